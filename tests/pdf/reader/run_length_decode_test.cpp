#include "pdf/reader/RunLengthDecode.h"

#include "TestBytes.h"

#include <gtest/gtest.h>

namespace {

TEST(RunLengthDecode, Runs)
{
    const struct
    {
        std::string Input;
        std::string Expected;
        const char* Why;
    } cases[] = {
        {Bytes({0x02, 'A', 'B', 'C', 0xFE, 'D', 0x80}), "ABCDDD", "literal then repeat"},
        {Bytes({0x00, 'A', 0x81, 'B'}), "A" + std::string(128, 'B'),
         "no end marker: decodes to the end; 129 repeats 128 times"},
        {Bytes({0x00, 'A', 0x80, 0x00, 'B'}), "A", "bytes after the marker ignored"},
        {Bytes({0x05, 'A', 'B'}), "AB", "literal run cut short"},
        {Bytes({0x00, 'A', 0xFF}), "A", "repeat without its byte"},
        {Bytes({0xFF, 0x00}), std::string(2, '\0'), "NUL bytes are data"},
        {Bytes({0x80}), "", "marker alone"},
        {"", "", "empty"},
    };
    for (const auto& c : cases) {
        std::string out = "stale";
        EXPECT_TRUE(RLEDecode(c.Input, out)) << c.Why;
        EXPECT_EQ(out, c.Expected) << c.Why;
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
