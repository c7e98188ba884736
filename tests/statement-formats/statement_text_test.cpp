// Reading a statement's text: the search for either of two units (eight at a time) and line
// splitting, each against a plain character loop over random texts; decoding UTF-16 and NUL
// characters, the notes on what a reader goes on without, and the amounts of a file.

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
    // Below(40) gives lengths 0 to 39, so both empty texts and texts spanning several blocks of
    // eight occur.
    const uint32_t length = random.Below(40);
    for (uint32_t k = 0; k < length; ++k) {
        // Repeating a unit weights the draw toward it. In the search test, 16 of the 21 units are
        // "a".
        text += units[random.Below(static_cast<uint32_t>(units.size()))];
    }
    return text;
}

TEST(StatementTextTest, FindsEitherUnitAsACharacterLoopDoes)
{
    // A fixed seed makes each run repeat, so the index i in a failure message reproduces that
    // text.
    TTestRandom random(7);
    for (int i = 0; i < 3000; ++i) {
        // Mostly other units; 0xFF3C shares its low byte with "<".
        const String text = RandomText(random, u"aaaaaaaaaaaaaaaa<>\u0000\uFF3C\u3C00"sv);
        // from runs up to one past the end, so starts at and beyond the text's end must also
        // return npos.
        for (size_t from = 0; from <= text.size() + 1; ++from) {
            // The second pair repeats one unit, so the search must also work when both units are
            // the same.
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
            // About one piece in twenty is invalid, and a single invalid piece anywhere makes the
            // whole expected result false.
            if (random.Below(20) == 0) {
                bytes += invalid[random.Below(std::size(invalid))];
                expected = false;
            } else {
                // Mostly one of the first three (ASCII) pieces. When Below(5) gives 0, any of the
                // five can be drawn, including the multibyte ones.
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
        // Reference split: each CR, LF or CR LF ends a line, and a break at the very end adds no
        // empty line. For example, "a\r\n\rb" gives "a", "" and "b": the CR LF counts once, and
        // the lone CR ends an empty line.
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

TEST(StatementTextTest, DecodesUtf16AndLeavesOutNulCharacters)
{
    struct TCase
    {
        std::string Bytes;
        String Text;
        std::vector<String> Notes;
        const char* Why;
    };
    // A std::string holding one NUL byte, so NUL bytes can be joined with + into the cases below.
    const std::string nul(1, '\0');
    const TCase cases[] = {
        {"\xFF\xFE<\0O\0\xE9\0"s, u"<O\u00E9", {}, "little endian after its mark"},
        {"\xFE\xFF\0<\0O\0\xE9"s, u"<O\u00E9", {}, "big endian after its mark"},
        {"<\0O\0F\0X\0>\0"s, u"<OFX>", {}, "ASCII in little endian without a mark"},
        {"\0<\0O\0F\0X\0>"s, u"<OFX>", {}, "ASCII in big endian without a mark"},
        {"\xFF\xFE"
         "a\0\x00\xD8"
         "b\0\x3D\xD8\x00\xDE"
         "c"s,
         u"a\uFFFDb\U0001F600",
         {},
         "a lone surrogate is replaced, a pair kept, an odd last byte dropped"},
        {"\xEF\xBB\xBF"
         "a\nb" +
             nul + "c",
         u"a\nbc",
         {u"Line 2: a NUL character, which is no text, is left out."},
         "UTF-8"},
        {"a\r\n\rb\xE9" + nul + nul + "\n" + nul,
         u"a\r\n\rb\u00E9\n",
         {u"Line 3: 3 NUL characters, which are no text, are left out, the first on this line."},
         "Windows-1252; CR LF is one line break"},
        {"abc" + nul + nul + nul + nul + "defgh",
         u"abcdefgh",
         {u"Line 1: 4 NUL characters, which are no text, are left out, the first on this line."},
         "a run of NUL bytes is no UTF-16"},
    };
    for (const TCase& c : cases) {
        std::vector<String> notes;
        TReadNotes reader(&notes);
        EXPECT_EQ(DecodeStatementText(c.Bytes, &reader), c.Text) << c.Why;
        // Notes are compared only after Finish has been called.
        reader.Finish();
        EXPECT_EQ(notes, c.Notes) << c.Why;
        // Decoding with no notes reader must give the same text as decoding with one.
        EXPECT_EQ(DecodeStatementText(c.Bytes), c.Text) << c.Why;
    }
}

TEST(StatementTextTest, NotesKeepAFewOfEachKindAndCountTheRest)
{
    std::vector<String> notes;
    TReadNotes reader(&notes);
    for (size_t line = 1; line <= 9; ++line) {
        reader.Add(line == 4 ? 2 : 1, line, u"text");
    }
    reader.Add(0, 0, u"On the whole file.");
    reader.Finish();
    const std::vector<String> expected = {u"Line 1: text",
                                          u"Line 2: text",
                                          u"Line 3: text",
                                          u"Line 4: text",
                                          u"Line 5: text",
                                          u"Line 6: text",
                                          u"The same holds 3 more times, the last on line 9.",
                                          u"On the whole file."};
    EXPECT_EQ(notes, expected);

    // A reader given no notes vector must accept Add and Finish; nothing else is checked.
    TReadNotes nowhere(nullptr);
    nowhere.Add(1, 1, u"text");
    nowhere.Finish();
}

TEST(StatementTextTest, ReadsTheAmountsOfAFile)
{
    struct TCase
    {
        String Text;
        bool Read;
        double Value;
    };
    const TCase cases[] = {
        {u"-1,234.56", true, -1234.56},
        {u"12.5", true, 12.5},
        {u"-3.77000", true, -3.77},
        {u"$120", true, 120},
        {u"(5.00)", true, -5},
        {u"1.234,56", true, 1234.56},
        {u"999999999999.99", true, 999999999999.99},
        {u"-999999999999.99", true, -999999999999.99},
        {u"abc", false, 0},
        {u"1.2.3.4", false, 0},
        {u"12,3x4.56", false, 0},
        {u"1e999", false, 0},
        {u"--5", false, 0},
        {u"+-5", false, 0},
        {u"-(5)", false, 0},
        {u"1000000000000", false, 0},
        {String(26, u'9'), false, 0},
        {u"-" + String(26, u'9'), false, 0},
        {String(400, u'1'), false, 0},
        {u"", false, 0},
    };
    for (const TCase& c : cases) {
        // value starts at -99 so that each case shows what ReadFileAmount stores. Every rejected
        // case expects 0, so a failed read must still write 0. The accepted 999999999999.99 and
        // the rejected 1000000000000 mark the size limit.
        double value = -99;
        EXPECT_EQ(ReadFileAmount(c.Text, value), c.Read) << ToUtf8(c.Text);
        EXPECT_DOUBLE_EQ(value, c.Value) << ToUtf8(c.Text);
    }
}

} // namespace
