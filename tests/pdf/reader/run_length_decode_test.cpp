#include "pdf/reader/RunLengthDecode.h"

#include "TestBytes.h"

#include <gtest/gtest.h>

namespace {

// Damage is a length byte that promises more than the data hold, or data after the end marker:
// either is what a damaged length byte makes of the runs after it.
TEST(RunLengthDecode, Runs)
{
    const struct
    {
        std::string Input;
        std::string Expected;
        bool Damaged;
        const char* Why;
    } cases[] = {
        {Bytes({0x02, 'A', 'B', 'C', 0xFE, 'D', 0x80}), "ABCDDD", false, "literal then repeat"},
        {Bytes({0x00, 'A', 0x81, 'B'}), "A" + std::string(128, 'B'), false,
         "no end marker: decodes to the end; 129 repeats 128 times"},
        {Bytes({0x00, 'A', 0x80, 0x00, 'B'}), "A", true, "bytes after the marker ignored"},
        {Bytes({0x00, 'A', 0x80, '\r', '\n'}), "A", false, "a line end after the marker"},
        {Bytes({0x05, 'A', 'B'}), "AB", true, "literal run cut short"},
        {Bytes({0x00, 'A', 0xFF}), "A", true, "repeat without its byte"},
        {Bytes({0xFF, 0x00}), std::string(2, '\0'), false, "NUL bytes are data"},
        {Bytes({0x80}), "", false, "marker alone"},
        {"", "", false, "empty"},
    };
    for (const auto& c : cases) {
        std::string out = "stale";
        bool damaged = false;
        EXPECT_TRUE(RLEDecode(c.Input, out, std::string::npos, &damaged)) << c.Why;
        EXPECT_EQ(out, c.Expected) << c.Why;
        EXPECT_EQ(damaged, c.Damaged) << c.Why;
    }
    std::string longLiteral(1, char(0x7F));
    for (int i = 0; i < 128; ++i) {
        longLiteral.push_back(char(i));
    }
    std::string out;
    RLEDecode(longLiteral + longLiteral, out);
    EXPECT_EQ(out, longLiteral.substr(1) + longLiteral.substr(1)) << "128-byte literals";
}

// A caller's size cap stops the output exactly there and keeps what came before.
TEST(RunLengthDecode, StopsAtCap)
{
    const std::string data = Bytes({0x02, 'A', 'B', 'C', 0xFE, 'D', 0x01, 'E', 'F'});
    const struct
    {
        std::size_t Cap;
        bool Complete;
        std::string Expected;
    } cases[] = {{0, false, ""},         {2, false, "AB"},      {4, false, "ABCD"},
                 {6, false, "ABCDDD"},   {7, false, "ABCDDDE"}, {8, true, "ABCDDDEF"},
                 {100, true, "ABCDDDEF"}};
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(RLEDecode(data, out, c.Cap), c.Complete) << c.Cap;
        EXPECT_EQ(out, c.Expected) << c.Cap;
    }
}

} // namespace
