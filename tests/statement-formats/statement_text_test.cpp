// Reading a statement's text: the search for either of two units (eight at a time) and line
// splitting, each against a plain character loop over random texts.

#include "statement-formats/StatementText.h"
#include "support/TestRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace std::literals;

// Texts of the given units, of every length up to a few blocks of eight.
String RandomText(TTestRandom& random, std::u16string_view units)
{
    String text;
    const uint32_t length = random.Below(40);
    for (uint32_t k = 0; k < length; ++k) {
        text += units[random.Below(static_cast<uint32_t>(units.size()))];
    }
    return text;
}

TEST(StatementTextTest, FindsEitherUnitAsACharacterLoopDoes)
{
    TTestRandom random(7);
    for (int i = 0; i < 3000; ++i) {
        // Mostly other units; 0xFF3C shares its low byte with "<".
        const String text = RandomText(random, u"aaaaaaaaaaaaaaaa<>\u0000\uFF3C\u3C00"sv);
        for (size_t from = 0; from <= text.size() + 1; ++from) {
            for (const auto& [a, b] : {std::pair{u'<', u'>'}, std::pair{u'>', u'>'}}) {
                size_t expected = std::u16string_view::npos;
                for (size_t k = from; k < text.size(); ++k) {
                    if (text[k] == a || text[k] == b) {
                        expected = k;
                        break;
                    }
                }
                ASSERT_EQ(FindEitherUnit(text, from, a, b), expected) << i << " from " << from;
            }
        }
    }
}

TEST(StatementTextTest, ChecksUtf8InBlocksAsByteByByte)
{
    // Valid pieces and pieces that make the text invalid, with ASCII runs around the blocks.
    const std::string_view valid[] = {"a", "0123456", "ABCDEFGHIJKLMNOPQRSTU", "\xC3\xA9",
                                      "\xF0\x9F\x98\x80"};
    const std::string_view invalid[] = {"\x80", "\xC3z", "\xED\xA0\x80", "\xC0\xAF"};
    TTestRandom random(13);
    for (int i = 0; i < 3000; ++i) {
        std::string bytes;
        bool expected = true;
        const uint32_t count = random.Below(12);
        for (uint32_t k = 0; k < count; ++k) {
            if (random.Below(20) == 0) {
                bytes += invalid[random.Below(std::size(invalid))];
                expected = false;
            } else {
                bytes += valid[random.Below(random.Below(5) == 0 ? 5 : 3)];
            }
        }
        ASSERT_EQ(IsValidUtf8(bytes), expected) << i;
    }
}

TEST(StatementTextTest, SplitsLinesAsACharacterLoopDoes)
{
    TTestRandom random(11);
    for (int i = 0; i < 3000; ++i) {
        const String text = RandomText(random, u"aaaaaaaa\r\n\n\r "sv);
        std::vector<std::u16string_view> expected;
        size_t start = 0;
        while (start < text.size()) {
            size_t stop = start;
            while (stop < text.size() && text[stop] != u'\n' && text[stop] != u'\r') {
                ++stop;
            }
            expected.push_back(std::u16string_view(text).substr(start, stop - start));
            if (stop + 1 < text.size() && text[stop] == u'\r' && text[stop + 1] == u'\n') {
                ++stop;
            }
            start = stop + 1;
        }
        const TLineViews lines = SplitLines(text);
        ASSERT_EQ(lines.size(), expected.size()) << i;
        for (size_t k = 0; k < lines.size(); ++k) {
            // The same views into the text, not only equal texts.
            EXPECT_EQ(lines[k].data(), expected[k].data()) << i;
            EXPECT_EQ(lines[k].size(), expected[k].size()) << i;
        }
    }
}

} // namespace
