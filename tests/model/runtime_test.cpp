#include "model/Runtime.h"
#include "support/TestRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

TEST(Runtime, PositionsAreOneBasedAndClipped)
{
    EXPECT_EQ(Pos(u"b", u"abcb"), 2);
    EXPECT_EQ(Pos(u"b", u"abcb", 3), 4);
    EXPECT_EQ(Pos(u"", u"abc"), 0);
    EXPECT_EQ(Copy(u"abcdef", 2, 3), u"bcd");
    EXPECT_EQ(Copy(u"abc", 0, 2), u"ab");
    EXPECT_EQ(Copy(u"abc", 5, 2), u"");
    String s = u"abcdef";
    Delete(s, 2, 100);
    EXPECT_EQ(s, u"a");
}

TEST(Runtime, RoundIsHalfToEvenAndTruncTowardZero)
{
    EXPECT_EQ(Round(2.5), 2);
    EXPECT_EQ(Round(3.5), 4);
    EXPECT_EQ(Round(-2.5), -2);
    EXPECT_EQ(Trunc(-2.7), -2);
    EXPECT_EQ(Trunc(2.7), 2);
}

TEST(Runtime, DatesAreDayNumbersFrom1899)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(2019, 1, 15), 43480.0);
    TDateTime d = 0;
    EXPECT_FALSE(TryEncodeDate(2019, 2, 29, d));
    EXPECT_TRUE(TryEncodeDate(2020, 2, 29, d));
    int y, m, day;
    DecodeDate(43480.5416, y, m, day);
    EXPECT_EQ(y * 10000 + m * 100 + day, 20190115);
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 14)), 2);  // a Monday
    EXPECT_EQ(FormatDateTime(u"dd/mm/yyyy", EncodeDate(2018, 3, 14)), u"14/03/2018");
    EXPECT_EQ(FormatDateTime(u"mmm d, yy", EncodeDate(2018, 3, 4)), u"Mar 4, 18");
}

// A date in full as each locale writes it: the month by name, so day and month cannot be taken
// for one another, and the locale's own order of the three.
TEST(Runtime, LongDatesFollowTheLocale)
{
    struct TCase
    {
        const char* Locale;
        const char16_t* Expected;
    };
    const TCase cases[] = {
        {"en_US", u"February 1, 2025"}, {"en_GB", u"1 February 2025"},
        {"de_DE", u"1. Februar 2025"},  {"pt_BR", u"1 de fevereiro de 2025"},
        {"ja_JP", u"2025年2月1日"},     {"th_TH", u"1 กุมภาพันธ์ ค.ศ. 2025"},
    };
    // The time of day, however late, leaves the day as it is.
    const TDateTime date = EncodeDate(2025, 2, 1) + 0.99;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Locale);
        EXPECT_EQ(FormatLongDate(date, TFormatSettings::FromLocale(c.Locale)), c.Expected);
    }
}

TEST(Runtime, NumbersIgnoreTheCLocale)
{
    double v = 0;
    EXPECT_TRUE(TryStrToFloat(u" 12.50 ", v));
    EXPECT_DOUBLE_EQ(v, 12.5);
    EXPECT_FALSE(TryStrToFloat(u"1,234.50", v));
    TFormatSettings german = TFormatSettings::EnglishUS();
    german.DecimalSeparator = u',';
    EXPECT_TRUE(TryStrToFloat(u"12,5", v, german));
    EXPECT_DOUBLE_EQ(v, 12.5);
    EXPECT_EQ(FloatToStr(12.5), u"12.5");
    EXPECT_EQ(FloatToStr(1e20), u"1E20");
    EXPECT_EQ(FloatToStr(0.1 + 0.2), u"0.3");
    EXPECT_EQ(FloatToStrF(-0.001, 2, FormatSettings()), u"0.00");
    int i = 0;
    EXPECT_FALSE(TryStrToInt(u"99999999999", i));
    EXPECT_TRUE(TryStrToInt(u" -42", i));
    EXPECT_EQ(i, -42);
}

TEST(Runtime, UpperCaseIsAsciiOrLocaleAware)
{
    EXPECT_EQ(UpperCase(u"straße é"), u"STRAßE é");
    EXPECT_EQ(AnsiUpperCase(u"café"), u"CAFÉ");
    EXPECT_TRUE(AnsiSameText(u"CAFÉ", u"café"));
    EXPECT_EQ(StringReplace(u"a.b.c", u".", u"", rfReplaceAll), u"abc");
    EXPECT_EQ(StringReplace(u"Payment S", u"payment s", u"x", rfIgnoreCase), u"x");
}

TEST(Runtime, Utf8RoundTripAndDamage)
{
    const String text = u"€ 12,50 \U0001F600";
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    EXPECT_EQ(FromUtf8("\xC3"), u"\uFFFD");
    EXPECT_EQ(FromUtf8("a\xE2\x82"), u"a\uFFFD\uFFFD");
    // Each byte of a refused sequence is one replacement; the text written in place keeps
    // exactly the units decoded.
    EXPECT_EQ(FromUtf8("\x80x"), u"\uFFFDx");
    EXPECT_EQ(FromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");              // overlong "/"
    EXPECT_EQ(FromUtf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");    // a surrogate
    EXPECT_EQ(FromUtf8("\xF4\x90\x80\x80"), String(4, u'\uFFFD')); // past U+10FFFF
    EXPECT_EQ(FromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98"), u"\U0001F600\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(FromUtf8(""), u"");
}

// A file name is carried as text but opened as the system's bytes: every byte string, valid
// UTF-8 or not, comes back whole, and valid UTF-8 reads as FromUtf8 reads it.
TEST(Runtime, FileNamesKeepTheSystemsBytes)
{
    struct TCase
    {
        std::string Bytes;
        String Text;
        const char* Why;
    };
    const TCase cases[] = {
        {"/tmp/statement.pdf", u"/tmp/statement.pdf", "ASCII"},
        {"/tmp/r\xC3\xA9sum\xC3\xA9 \xF0\x9F\x98\x80.qif", u"/tmp/r\u00E9sum\u00E9 \U0001F600.qif",
         "valid UTF-8 as any text"},
        {"bad-name-\xFF\xFE.pdf", u"bad-name-\xDCFF\xDCFE.pdf", "bytes no UTF-8 sequence holds"},
        {"\xE9t\xE9.qif", u"\xDCE9t\xDCE9.qif", "a Latin-1 name"},
        {"\xC3", u"\xDCC3", "a sequence cut short"},
        {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80", "an encoded surrogate"},
        {"\xF0\x9F\x98\x80\xDC", u"\U0001F600\xDCDC", "an escaped byte after a pair"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(FileNameFromSystem(c.Bytes), c.Text) << c.Why;
        EXPECT_EQ(SystemFileName(FileNameFromSystem(c.Bytes)), c.Bytes) << c.Why;
    }
    // Shown to a user, an escaped byte is a replacement character; text never holds one.
    EXPECT_EQ(ToUtf8(FileNameFromSystem("a\xFF")), "a\xEF\xBF\xBD");
    EXPECT_EQ(SystemFileName(u"\xD800x"), "\xEF\xBF\xBDx");

    TTestRandom random(5);
    for (int i = 0; i < 2000; ++i) {
        std::string bytes;
        for (uint32_t n = random.Below(24); n > 0; --n) {
            bytes += static_cast<char>(random.Below(4) == 0 ? random.Below(256)
                                                            : 'a' + random.Below(26));
        }
        ASSERT_EQ(SystemFileName(FileNameFromSystem(bytes)), bytes);
    }
}

TEST(Runtime, Utf8DecodesLongTextsAsTheirPieces)
{
    // ASCII runs of every length around the blocks the decoder takes at once, between
    // sequences and bytes that stop a block anywhere in it.
    struct TPiece
    {
        const char* Bytes;
        const char16_t* Text;
    };
    const TPiece pieces[] = {{"a", u"a"},
                             {"0123456", u"0123456"},
                             {"ABCDEFGHIJKLMNOPQRSTU", u"ABCDEFGHIJKLMNOPQRSTU"},
                             {"\xC3\xA9", u"\u00E9"},
                             {"\xE2\x82\xAC", u"\u20AC"},
                             {"\xF0\x9F\x98\x80", u"\U0001F600"},
                             {"\x80", u"\uFFFD"},
                             {"\xFF", u"\uFFFD"}};
    TTestRandom random(21);
    for (int i = 0; i < 3000; ++i) {
        std::string bytes;
        String expected;
        const uint32_t count = random.Below(12);
        for (uint32_t k = 0; k < count; ++k) {
            // ASCII most of the time, so that long runs come about.
            const TPiece& piece =
                pieces[random.Below(4) == 0 ? random.Below(std::size(pieces)) : random.Below(3)];
            bytes += piece.Bytes;
            expected += piece.Text;
        }
        ASSERT_EQ(FromUtf8(bytes), expected) << bytes;
    }
}

TEST(Runtime, SortedStringListIgnoresCaseAndDuplicates)
{
    TStringList list;
    list.SetSorted(true);
    list.Add(u"b");
    list.Add(u"A");
    list.Add(u"a");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], u"A");
    EXPECT_EQ(list.IndexOf(u"B"), 1);
    list.SetText(u"x\r\ny\nz");
    EXPECT_EQ(list.Count(), 3);
}

TEST(Runtime, AmPmFormatsUseTheTwelveHourClock)
{
    const TDateTime afternoon = EncodeDate(2020, 1, 2) + EncodeTime(14, 5, 33, 0);
    EXPECT_EQ(FormatDateTime(u"h:nn:ss AMPM", afternoon), u"2:05:33 PM");
    EXPECT_EQ(FormatDateTime(u"hh:nn", afternoon), u"14:05");
    EXPECT_EQ(FormatDateTime(u"h am/pm", EncodeDate(2020, 1, 2)), u"12 am");
}
