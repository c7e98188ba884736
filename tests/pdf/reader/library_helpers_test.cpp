/*
 * Checks the library's helper routines: PDF number parsing and formatting, rounding, integer text
 * conversion, 128-bit remainders, byte and UTF-16 string routines, PDF date strings in several
 * time zones, file paths and file streams, page range lists, and UTF-8 and XMP text decoding.
 * Tests that touch process-wide state, such as the numeric locale, the TZ variable or a temporary
 * folder, change it only for their checks and reset it afterwards.
 */
#include "pdf/reader/LibraryHelpers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <unistd.h>

TEST(LibraryNumbers, ParseFloatIsLocaleFreeAndStopsAtTheFirstStrangeByte)
{
    // A decimal comma locale must change nothing.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    struct TCase
    {
        const char* Text;
        double Expected;
        const char* Why;
    };
    // PDFStrToFloat reads leading spaces, minus signs, digits and one point, stops at the first
    // other byte and gives 0 when nothing is read; a plus sign and an exponent are not read, so
    // "+5" is 0 and "5e3" is 5.
    const TCase cases[] = {
        {"  -12.50xyz", -12.5, "spaces, sign, trailing garbage"},
        {".5", 0.5, "no integer digits"},
        {"1,5", 1, "a comma is not a decimal separator"},
        {"", 0, "empty"},
        {"+5", 0, "no plus sign"},
        {"5e3", 5, "no exponent"},
        {"--7", -7, "several minus signs"},
        {"5.", 5, "point without digits"},
        {"0.015", 0.015, "fraction in extended precision"},
        {"123456789.123456789", 123456789.123456789, "long fraction"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PDFStrToFloat(c.Text), c.Expected) << c.Why;
    }
    // In "- 7" the space ends the number before any digit, leaving negative zero, which an
    // equality with 0 could not tell apart; signbit can.
    EXPECT_TRUE(std::signbit(PDFStrToFloat("- 7"))) << "no space after the sign: -0";
    // Hundreds of fraction digits must not turn the value into infinity or NaN.
    EXPECT_DOUBLE_EQ(PDFStrToFloat("1." + std::string(400, '5')), 1.5555555555555556);
    // The locale is reset only when the setlocale call above succeeded.
    if (previous) {
        std::setlocale(LC_NUMERIC, "C");
    }
}

TEST(LibraryNumbers, IsFloatAndExponents)
{
    // Spaces around a number are allowed, while a second point, a letter, or a '-' after a digit
    // as in "1-2" fails; the empty text and a lone "-" pass.
    EXPECT_TRUE(PDFIsFloat(" 1.4 "));
    EXPECT_FALSE(PDFIsFloat("1.4.2"));
    EXPECT_FALSE(PDFIsFloat("1.4a"));
    EXPECT_TRUE(PDFIsFloat(""));
    EXPECT_TRUE(PDFIsFloat("-"));
    EXPECT_FALSE(PDFIsFloat("1-2"));
    EXPECT_TRUE(PDFIsFloat("-1-")) << "only the first '-' is placed";

    // Only an upper-case E starts an exponent, so "1E3" is 1 × 10^3; with lower-case e the result
    // is 0, and a bare trailing E leaves the mantissa, 7.
    EXPECT_EQ(ExpToFloatVar("1E3"), 1000);
    EXPECT_DOUBLE_EQ(ExpToFloatVar("2.5E-2"), 0.025);
    EXPECT_EQ(ExpToFloatVar("1e3"), 0) << "lower-case e is not an exponent";
    EXPECT_EQ(ExpToFloatVar("7E"), 7);
}

TEST(LibraryNumbers, DoubleToStrRoundsHalfToEvenWithTrimmedZeros)
{
    struct TCase
    {
        double Value;
        int Decimals;
        const char* Expected;
    };
    // Rounding is half to even and trailing zeros and the point are dropped: 0.125 to 2 places
    // gives 0.12, 0.375 gives 0.38, 2.5 to 0 places gives 2; a result that rounds to zero prints
    // "0" without a sign, as -0.04 to one place shows.
    const TCase cases[] = {
        {612, 4, "612"},     {0.00001, 4, "0"},      {-3.14159, 4, "-3.1416"},
        {0.5, 4, "0.5"},     {1.5, 2, "1.5"},        {100, 2, "100"},
        {-0.25, 2, "-0.25"}, {0.125, 2, "0.12"},     {0.375, 2, "0.38"},
        {0.015, 2, "0.01"},  {2.5, 0, "2"},          {3.5, 0, "4"},
        {-0.04, 1, "0"},     {1.23456, 4, "1.2346"}, {1.0 / 3, 4, "0.3333"},
        {0.00004, 4, "0"},   {-0.00004, 4, "0"},     {123456789, 4, "123456789"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZarnDoubleToStr(c.Value, c.Decimals), c.Expected) << c.Value;
    }
    // Past 64 bits: the exact integer, never a failure; NaN and infinity print "0".
    EXPECT_EQ(ZarnDoubleToStr(1e30, 4), "1000000000000000019884624838656");
    EXPECT_EQ(ZarnDoubleToStr(std::nan(""), 4), "0");
    EXPECT_EQ(ZarnDoubleToStr(-INFINITY, 4), "0");

    // Zeros pad to the width and a longer number is never cut; a negative value gives zeros of the
    // width. In ZarnPaddedDouble the width of 6 counts the sign and the point: "-001.5".
    EXPECT_EQ(ZarnPaddedInt(7, 3), "007");
    EXPECT_EQ(ZarnPaddedInt(-7, 3), "000");
    EXPECT_EQ(ZarnPaddedInt(12345, 3), "12345");
    EXPECT_EQ(ZarnPaddedDouble(-1.5, 6, 1), "-001.5");
}

TEST(LibraryNumbers, RoundIsHalfToEvenWhateverTheModeAndZeroOutsideInt64)
{
    // ZarnSetRoundMode returns the mode it replaces, so it can be restored, yet ZarnRound ignores
    // it and rounds halves to even; values beyond int64 and NaN give 0, while exactly -2^63 still
    // gives INT64_MIN.
    const TZarnRoundMode previous = ZarnSetRoundMode(zrmUp);
    EXPECT_EQ(ZarnRound(2.5), 2);
    EXPECT_EQ(ZarnRound(3.5), 4);
    EXPECT_EQ(ZarnRound(-2.5), -2);
    EXPECT_EQ(ZarnRound(-2.4), -2);
    EXPECT_EQ(ZarnSetRoundMode(previous), zrmUp);
    EXPECT_EQ(ZarnRound(1e30), 0);
    EXPECT_EQ(ZarnRound(NAN), 0);
    EXPECT_EQ(ZarnRound(-9223372036854775808.0L), INT64_MIN);

    // Values 1e-13 apart count as equal and 1e-9 apart as different, so the tolerance lies between
    // the two.
    EXPECT_TRUE(ZarnSameValue(1.0, 1.0 + 1e-13));
    EXPECT_FALSE(ZarnSameValue(1.0, 1.0 + 1e-9));
}

TEST(LibraryNumbers, IntegerTextConversions)
{
    struct TCase
    {
        const char* Text;
        std::int32_t Expected; // -999 = invalid
    };
    // Leading spaces, one sign, and hex after $, 0x or X are accepted, so "-$10" is -16; a
    // trailing space, a point, no digits or a value outside int32 give the default.
    const TCase cases[] = {
        {"42", 42},
        {"  -42", -42},
        {"+7", 7},
        {"$1F", 31},
        {"0x1f", 31},
        {"X10", 16},
        {"-$10", -16},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", -999},
        {"", -999},
        {"-", -999},
        {"12 ", -999},
        {"1.5", -999},
        {"$", -999},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZarnStrToIntDef(c.Text, -999), c.Expected) << c.Text;
    }
    // The form without a default raises EZarnConvertError where ZarnStrToIntDef would return its
    // default.
    EXPECT_THROW(ZarnStrToInt("12a"), EZarnConvertError);
    EXPECT_EQ(ZarnStrToInt64Def("9223372036854775807", 0), INT64_MAX);
    EXPECT_EQ(ZarnStrToInt64Def("9223372036854775808", -1), -1);

    EXPECT_EQ(ZarnIntToStr(-12), "-12");
    EXPECT_EQ(ZarnIntToHex(255, 4), "00FF");
    // A negative number is written as its 32-bit two's complement, eight digits even when the
    // width asked is 2.
    EXPECT_EQ(ZarnIntToHex(-1, 2), "FFFFFFFF");
    EXPECT_EQ(ZarnFloatToStr(12.5), "12.5");
    // 1e20 prints as "1E20" and 0.1 + 0.2 as "0.3", so the binary error of the sum is rounded
    // away; in ZarnFormatFloat '0' forces a digit, '#' shows one only when needed, and -0.125 to
    // two places becomes -.13.
    EXPECT_EQ(ZarnFloatToStr(1e20), "1E20");
    EXPECT_EQ(ZarnFloatToStr(0.1 + 0.2), "0.3");
    EXPECT_EQ(ZarnFormatFloat("00", 5), "05");
    EXPECT_EQ(ZarnFormatFloat("0.0#", 2.5), "2.5");
    EXPECT_EQ(ZarnFormatFloat("#.00", -0.125), "-.13");
}

TEST(LibraryNumbers, Int128RemainderIsExact)
{
    // The four 32-bit words come lowest first: 2^96 leaves 1 modulo 3 because 96 is even, so 2^96
    // + 5 leaves 6, that is 0; all ones is 2^128 - 1, also divisible by 3; a divisor of 0 gives 0.
    EXPECT_EQ(QorvexInt128Mod({5, 0, 0, 1}, 3), 0u) << "2^96 + 5";
    EXPECT_EQ(QorvexInt128Mod({0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 3), 0u);
    EXPECT_EQ(QorvexInt128Mod({7, 0, 0, 0}, 0xFFFFFFFF), 7u);
    EXPECT_EQ(QorvexInt128Mod({1, 2, 3, 4}, 0), 0u) << "no division by zero";
    std::uint32_t remainder = 1;
    // The remainder argument enters as the high word and is replaced: 2^32 + 5 = 4294967301 = 3 ×
    // 1431655767 exactly, so the remainder becomes 0.
    EXPECT_EQ(QorvexDivideWithRemainder(5, 3, remainder), 1431655767u); // (2^32 + 5) div 3
    EXPECT_EQ(remainder, 0u);
}

TEST(LibraryStrings, ByteStringRoutines)
{
    // ZarnPos counts from 1 and gives 0 for an empty search text; ZarnCopy gives the empty string
    // for a start past the end or a negative count.
    EXPECT_EQ(ZarnPos("b", "abcb"), 2);
    EXPECT_EQ(ZarnPos("", "abc"), 0);
    EXPECT_EQ(ZarnCopy("abcdef", 2, 3), "bcd");
    EXPECT_EQ(ZarnCopy("abc", 0, 2), "ab") << "index below 1 counts as 1, count not reduced";
    EXPECT_EQ(ZarnCopy("abc", 4, 1), "");
    EXPECT_EQ(ZarnCopy("abc", 2, -1), "");
    // NUL, tab, CR and LF are trimmed as well as spaces.
    EXPECT_EQ(ZarnTrim(std::string("\t\0 ab \r\n", 7)), "ab");
    EXPECT_TRUE(ZarnStartsWith("abc", ""));
    EXPECT_TRUE(ZarnEndsWith("abc", "bc"));
    EXPECT_FALSE(ZarnEndsWith("c", "bc"));
    EXPECT_EQ(ZarnUpperCase("ab\xE9z"), "AB\xE9Z") << "ASCII letters only";
    EXPECT_EQ(ZarnStringReplace("a  b", " ", "", 0), "ab");
    EXPECT_EQ(ZarnStringReplace("a\\b\\", "\\", "\\\\", 0), "a\\\\b\\\\");
    // With flags 0 every match is replaced and the search resumes after the inserted text, so
    // "aaa" doubles only once; an empty search text changes nothing.
    EXPECT_EQ(ZarnStringReplace("aaa", "a", "aa", 0), "aaaaaa") << "search resumes after insert";
    EXPECT_EQ(ZarnStringReplace("abc", "", "x", 0), "abc");

    // Empty tokens count, so "a,b,,c" has four; GetTok numbers tokens from 1 and gives "" for
    // token 0 or past the last.
    EXPECT_EQ(GetTokCount("a,b,,c", ','), 4);
    EXPECT_EQ(GetTok("a,b,,c", ',', 3), "");
    EXPECT_EQ(GetTok("a,b,,c", ',', 4), "c");
    EXPECT_EQ(GetTok("a,b,,c", ',', 5), "");
    EXPECT_EQ(GetTok(",x", ',', 1), ",x") << "the first byte is never a separator";
    EXPECT_EQ(GetTok("abc", ',', 0), "");
}

TEST(LibraryStrings, WideStringRoutines)
{
    // Only spaces are trimmed here: the tab before the final space stays.
    EXPECT_EQ(ZarnWideStringTrim(u"  a b\t "), u"a b\t");
    // Positions count from 1, and an empty search text gives the length plus one, 4 for "abc",
    // unlike ZarnPos.
    EXPECT_EQ(ZarnWideStringPos(u"", u"abc"), 4);
    EXPECT_EQ(ZarnWideStringPos(u"c", u"abc"), 3);
    std::u16string s = u"ad";
    // The text goes before 1-based position 2, so "ad" becomes "abcd".
    ZarnWideStringInsert(u"bc", s, 2);
    EXPECT_EQ(s, u"abcd");
    EXPECT_EQ(ZarnWideStringReplace(u"aXax", u"x", u"-", zrfReplaceAll | zrfIgnoreCase), u"a-a-");
    // Without zrfReplaceAll only the first match changes; without zrfIgnoreCase "X" does not match
    // "x".
    EXPECT_EQ(ZarnWideStringReplace(u"aXax", u"x", u"-", zrfIgnoreCase), u"a-ax");
    EXPECT_EQ(ZarnWideStringReplace(u"aXax", u"x", u"-", zrfReplaceAll), u"aXa-");
    EXPECT_EQ(GetWideTok(u"a;b", u';', 2), u"b");
    EXPECT_EQ(ZarnAnsiToNative("\xE9"), u"\u00E9");
    // U+20AC has no single-byte form here and becomes '?'.
    EXPECT_EQ(ZarnWideStringToAnsiString(u"\u00E9\u20AC"), "\xE9?");
}

TEST(LibraryDates, PdfDateStringsCarryTheLocalZone)
{
    const char* previous = std::getenv("TZ");
    // The TZ value is copied because the pointer from getenv may not survive the setenv calls
    // below.
    const std::string saved = previous ? previous : "";
    const auto withZone = [](const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    };
    // Day 0 is 1899-12-30, as the ZarnFormatDateTime check shows; 15:45 is 945 minutes, 945 / 1440
    // = 0.65625 of a day.
    const TDateTime when = 46066 + (15 * 60 + 45) / 1440.0; // 13 February 2026, 15:45

    withZone("CET-1"); // one hour east of UTC, no summer time
    // The first argument marks the time as UTC: false prints it as given with the local offset,
    // true shifts it to local time first; a zero offset prints Z, and a zone 5 h 30 west prints
    // -05'30'.
    EXPECT_EQ(MakePDFDateTime(false, when), "D:20260213154500+01'00'");
    EXPECT_EQ(MakePDFDateTime(true, when), "D:20260213164500+01'00'") << "UTC moved to local";
    withZone("UTC0");
    EXPECT_EQ(MakePDFDateTime(true, when), "D:20260213154500Z");
    withZone("<-0530>5:30");
    EXPECT_EQ(MakePDFDateTime(false, when), "D:20260213154500-05'30'");
    // 0.75 of a day is 18:00 on day 0.
    EXPECT_EQ(ZarnFormatDateTime("yyyy-mm-dd hh:mm:ss", 0.75), "1899-12-30 18:00:00");

    if (previous) {
        withZone(saved.c_str());
    } else {
        unsetenv("TZ");
        tzset();
    }
    // GetPDFDateTime uses the current time, so only its prefix is fixed.
    EXPECT_EQ(GetPDFDateTime().substr(0, 2), "D:");
}

TEST(LibraryFiles, PathPartsAndFileStreams)
{
    // File names split at both '/' and '\', and the extension is the part from the last point
    // after the last separator.
    EXPECT_EQ(ZarnExtractFileName(u"/tmp/a.pdf"), u"a.pdf");
    EXPECT_EQ(ZarnExtractFileName(u"c:\\x\\b.pdf"), u"b.pdf");
    EXPECT_EQ(ZarnExtractFileName(u""), u"");
    EXPECT_EQ(ZarnExtractFileExt(u"archive.tar.gz"), u".gz");
    EXPECT_EQ(ZarnExtractFileExt(u"name"), u"");
    EXPECT_EQ(ZarnExtractFileExt(u"dir.d/name"), u"") << "a point in the folder does not count";
    EXPECT_EQ(ZarnChangeFileExt(u"a/b.pdf", u".qif"), u"a/b.qif");
    EXPECT_EQ(ZarnGetTempFolder(), u"/tmp/");

    // One folder per run: several test runs may share the machine.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tallowby_library_files_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::u16string name = (dir / "caf\u00e9.bin").u16string();
    EXPECT_FALSE(ZarnFileExists(name));
    // A missing file makes the probe return false and ZarnCreateFileStream raise EZarnFileError.
    EXPECT_FALSE(ZarnCanCreateFileStream(name, fmOpenRead | fmShareDenyWrite));
    EXPECT_THROW(ZarnCreateFileStream(name, fmOpenRead), EZarnFileError);
    {
        auto stream = ZarnCreateFileStream(name, fmCreate);
        stream->WriteString("abcdef");
    }
    EXPECT_TRUE(ZarnFileExists(name));
    EXPECT_TRUE(ZarnDirectoryExists(dir.u16string()));
    EXPECT_FALSE(ZarnFileExists(dir.u16string()));
    EXPECT_TRUE(ZarnCanCreateFileStream(name, fmOpenReadWrite | fmShareDenyWrite));
    // Mode 3 is no valid access value, and the probe refuses read access with fmShareDenyNone even
    // for an existing file.
    EXPECT_FALSE(ZarnCanCreateFileStream(name, 0x0003)) << "no such access";
    EXPECT_FALSE(ZarnCanCreateFileStream(name, fmOpenRead | fmShareDenyNone)) << "probe rule";
    {
        auto stream = ZarnCreateFileStream(name, fmOpenReadWrite | fmShareDenyWrite);
        EXPECT_EQ(stream->GetSize(), 6);
        stream->SetPosition(4);
        // The bytes go in at offset 2 and the rest moves up, so position 4 becomes 6 and still
        // points at 'e'.
        ZarnStreamInsert(*stream, "XY", 2);
        EXPECT_EQ(stream->GetPosition(), 6) << "the position stays on the same byte";
        stream->SetPosition(0);
        EXPECT_EQ(stream->ReadString(100), "abXYcdef");
    }
    EXPECT_TRUE(ZarnDeleteFile(name));
    // A second delete of the same file returns false.
    EXPECT_FALSE(ZarnDeleteFile(name));
    std::filesystem::remove_all(dir);
    // Dot segments are resolved without the folders having to exist.
    EXPECT_EQ(ZarnExpandFileName(u"/a/./b/../c"), u"/a/c");
}

TEST(LibraryFiles, StreamInsertMovesTailsLongerThanOneChunk)
{
    std::string data(200000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = char('a' + i % 26);
    }
    TTamselMemoryStream stream(data);
    stream.SetPosition(10);
    // Inserting at 5 moves the remaining 199995 bytes, and position 10 lies after the insertion
    // point, so it becomes 13; an empty insert leaves the size at 200003.
    ZarnStreamInsert(stream, "123", 5);
    EXPECT_EQ(stream.GetPosition(), 13);
    EXPECT_EQ(stream.DataString(), data.substr(0, 5) + "123" + data.substr(5));
    ZarnStreamInsert(stream, "", 0);
    EXPECT_EQ(stream.GetSize(), 200003);
}

TEST(LibraryPages, PageRangeLists)
{
    TTamselPageList list;
    // With all flags false a descending range is listed downwards and repeats are dropped, so
    // "3-1,2" gives 3, 2, 1; the fourth flag keeps the repeated 2, the fifth sorts, and the third
    // refuses the text and leaves the list empty.
    EXPECT_TRUE(ZarnParsePageRangeList("3-1,2", 1, 10, false, false, false, false, false, list));
    EXPECT_EQ(list, (TTamselPageList{3, 2, 1}));
    EXPECT_TRUE(ZarnParsePageRangeList("3-1,2", 1, 10, false, false, false, true, false, list));
    EXPECT_EQ(list, (TTamselPageList{3, 2, 1, 2}));
    EXPECT_TRUE(ZarnParsePageRangeList("3-1,2", 1, 10, false, false, false, false, true, list));
    EXPECT_EQ(list, (TTamselPageList{1, 2, 3}));
    EXPECT_FALSE(ZarnParsePageRangeList("3-1,2", 1, 10, false, false, true, false, false, list));
    EXPECT_TRUE(list.empty());

    EXPECT_TRUE(
        ZarnParsePageRangeList("p. 8-12, -5, 3-", 1, 10, false, false, false, false, false, list));
    EXPECT_EQ(list, (TTamselPageList{8, 9, 10})) << "out of range skipped, bad items skipped";
    // The first flag fails a range reaching past the last page, and the second fails a list
    // separated only by a space.
    EXPECT_FALSE(ZarnParsePageRangeList("8-12", 1, 10, true, false, false, false, false, list));
    EXPECT_FALSE(ZarnParsePageRangeList("1 2", 1, 10, false, true, false, false, false, list));
    // A range wholly outside 1..10 is no failure, just an empty list.
    EXPECT_TRUE(ZarnParsePageRangeList("20-30", 1, 10, false, false, false, false, false, list));
    EXPECT_TRUE(list.empty());
    // A huge range from a hostile text visits only the pages in range.
    EXPECT_TRUE(
        ZarnParsePageRangeList("1-2000000000", 1, 3, false, false, false, false, false, list));
    EXPECT_EQ(list, (TTamselPageList{1, 2, 3}));
}

TEST(LibraryUnicode, Utf8WrappersAndXmpPackets)
{
    // A leading byte-order mark is dropped and a broken sequence becomes U+FFFD, while
    // ZarnUTF8DecodeIgnore drops invalid bytes instead.
    EXPECT_EQ(ZarnUTF8Decode("\xEF\xBB\xBF"
                             "A\xC3\xA9"),
              u"A\u00E9")
        << "mark dropped";
    EXPECT_EQ(ZarnUTF8Decode("a\xC3("), u"a\uFFFD");
    EXPECT_EQ(ZarnUTF8DecodeIgnore("a\xFF"
                                   "b"),
              u"ab");
    EXPECT_TRUE(ZarnValidUTF8("\xE2\x82\xAC"));
    EXPECT_FALSE(ZarnValidUTF8("\xED\xA0\x80")) << "an encoded surrogate";
    // A lone surrogate U+D800 is written as the three bytes of U+FFFD.
    EXPECT_EQ(ZarnUTF8Encode(u"\u20AC\xD800"), "\xE2\x82\xAC\xEF\xBF\xBD");
    // Text starting FE FF is read as big-endian UTF-16, other text as UTF-8.
    EXPECT_EQ(ZarnUnicodeParm(std::string("\xFE\xFF\0A\0", 5)), std::u16string(u"A\0", 2))
        << "odd last byte gets a zero partner";
    EXPECT_EQ(ZarnUnicodeParm("\xC3\xA9"), u"\u00E9");

    const std::string header = "<?xpacket begin";
    // A packet starting "<?xpacket begin" is accepted as 8-bit, UTF-16 little-endian or big-endian
    // text; text starting otherwise, as in the last check, gives an empty string.
    EXPECT_EQ(QorvexXMPToWideString(header), u"<?xpacket begin");
    std::string little;
    std::string big;
    for (const char c : header) {
        // Each header byte is paired with a zero after it for little-endian and before it for
        // big-endian.
        little += {c, '\0'};
        big += {'\0', c};
    }
    EXPECT_EQ(QorvexXMPToWideString(little), u"<?xpacket begin");
    EXPECT_EQ(QorvexXMPToWideString(big + "\0"), u"<?xpacket begin") << "length cut to even";
    EXPECT_EQ(QorvexXMPToWideString("<x:xmpmeta>"), u"");
}

TEST(LibraryUnicode, RandomIdsAreEightHexDigitsAndDiffer)
{
    const std::string a = ZarnRandomID();
    const std::string b = ZarnRandomID();
    // ZarnRandomID gives eight lower-case hex digits, and two calls in a row must differ.
    EXPECT_EQ(a.size(), 8u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, b);
}
