/*
 * Checks the PDF text-string codecs and the general UTF-8/UTF-16 converter. ZarnDecodeTextString
 * reads bytes as UTF-16BE or UTF-16LE when they start with the matching two-byte mark. Otherwise
 * it maps each byte through the PDFDocEncoding table from InitPDFDocUnicode. ZarnEncodeTextString
 * uses PDFDocEncoding when every unit has a code and UTF-16BE otherwise, and ValidPDFDocWideChar
 * is the reverse lookup. The UnicodeConvert tests drive the 8To16, 16To16 and 16To8 converters
 * through their format, byte-order-mark and error modes, then round-trip every valid code point.
 */
#include "pdf/reader/TextStrings.h"
#include "pdf/reader/UnicodeConvert.h"

#include "TestBytes.h"

#include <gtest/gtest.h>

namespace {

TEST(TextStrings, PDFDocTable)
{
    // The table has 256 units indexed by byte. Unassigned codes hold U+FFFD, and codes 0x16 and
    // 0x17 both give U+0017, so the table is not one-to-one.
    const std::array<char16_t, 256>& table = InitPDFDocUnicode();
    const struct
    {
        int Code;
        char16_t Unit;
    } assigned[] = {{0x16, 0x0017}, {0x18, 0x02D8}, {0x1F, 0x02DC}, {0x7F, 0xFFFD},
                    {0x80, 0x2022}, {0x8F, 0x2018}, {0x90, 0x2019}, {0x9E, 0x017E},
                    {0x9F, 0xFFFD}, {0xA0, 0x20AC}, {0xAD, 0xFFFD}, {0x41, u'A'},
                    {0x17, 0x0017}, {0xE9, 0x00E9}, {0xFF, 0x00FF}, {0x00, 0x0000}};
    for (const auto& a : assigned) {
        EXPECT_EQ(table[a.Code], a.Unit) << std::hex << a.Code;
    }
}

TEST(TextStrings, Decode)
{
    const struct
    {
        std::string Bytes;
        std::u16string Expected;
        const char* Why;
    } cases[] = {
        {Bytes({0xFE, 0xFF, 0x00, 0x41, 0xD8, 0x3D, 0xDE, 0x00}), u"A\xD83D\xDE00",
         "UTF-16BE with a surrogate pair, mark dropped"},
        {Bytes({0xFE, 0xFF, 0xD8, 0x3D, 0x00, 0x41}), u"\xFFFD",
         "unpaired high surrogate takes the unit after it"},
        {Bytes({0xFE, 0xFF, 0x00}), std::u16string(1, u'\0'), "odd byte is a high half"},
        {Bytes({0xFE, 0xFF, 0x00, 0x41, 0x42}), u"A\x4200", "odd last byte 42 reads as 4200"},
        {Bytes({0xFE, 0xFF}), u"", "mark alone"},
        {Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0xDC, 0x00}), u"\xFFFD\xFFFD",
         "noncharacter and lone low surrogate"},
        {Bytes({0xFE, 0xFF, 0xFE, 0xFF, 0x00, 0x41}), u"A",
         "every mark before the first character is dropped"},
        {Bytes({0xFE, 0xFF, 0x00, 0x41, 0xFE, 0xFF}), u"A\xFEFF", "a later mark is a character"},
        {Bytes({0xFF, 0xFE, 0x41, 0x00, 0x42}), u"A", "UTF-16LE, odd last byte dropped"},
        {Bytes({0xFF, 0xFE, 0x00, 0xD8}), u"\xD800", "UTF-16LE is not validated"},
        {Bytes({0x80}), u"\x2022", "PDFDocEncoding bullet"},
        {Bytes({0x16, 0x7F}), u"\x0017\xFFFD", "reassigned control and unassigned code"},
        {Bytes({0xFE}), u"\x00FE", "one byte is never a mark"},
        {"", u"", "empty"},
        {Bytes({0xA0, 0x41, 0xFF}),
         u"\x20AC"
         u"A\x00FF",
         "euro sign, letter, ydieresis"},
    };
    for (const auto& c : cases) {
        // Odd lengths differ by byte order. A trailing byte in UTF-16BE becomes a high half, so 42
        // reads as 0x4200, while in UTF-16LE it is dropped. A lone FE is too short to be a mark
        // and goes through the table.
        EXPECT_EQ(ZarnDecodeTextString(c.Bytes), c.Expected) << c.Why;
    }
}

TEST(TextStrings, Encode)
{
    const struct
    {
        std::u16string Text;
        bool Force;
        std::string Expected;
        const char* Why;
    } cases[] = {
        {u"Caf\x00E9 \x20AC", false, Bytes({0x43, 0x61, 0x66, 0xE9, 0x20, 0xA0}),
         "every unit has a PDFDocEncoding code"},
        {u"Caf\x00E9 \x20AC", true,
         Bytes(
             {0xFE, 0xFF, 0x00, 0x43, 0x00, 0x61, 0x00, 0x66, 0x00, 0xE9, 0x00, 0x20, 0x20, 0xAC}),
         "forced UTF-16BE"},
        {u"A\x0416", false, Bytes({0xFE, 0xFF, 0x00, 0x41, 0x04, 0x16}),
         "Cyrillic has no PDFDocEncoding code"},
        {u"\xD83D\xDE00", false, Bytes({0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x00}), "pair kept"},
        {u"\xD800"
         u"A",
         false, Bytes({0xFE, 0xFF, 0xFF, 0xFD}),
         "unpaired surrogate becomes U+FFFD and takes the next unit"},
        {u"\x00FE\x00FF"
         u"A",
         false, Bytes({0xFE, 0xFF, 0x00, 0xFE, 0x00, 0xFF, 0x00, 0x41}),
         "PDFDocEncoding bytes FE FF would read back as UTF-16"},
        {u"\x00FF\x00FE", false, Bytes({0xFE, 0xFF, 0x00, 0xFF, 0x00, 0xFE}), "likewise FF FE"},
        {u"\x00FE"
         u"A",
         false, Bytes({0xFE, 0x41}), "FE alone is no mark"},
        {u"", false, "", "empty"},
        {u"", true, "", "empty even when forced"},
        {u"\xE702\xF800XYZ", false, "XY", "length prefix keeps two units"},
        {u"\xE700\xF800XYZ", true, "", "length prefix of zero"},
    };
    for (const auto& c : cases) {
        // The encoder avoids PDFDocEncoding when the bytes would begin FE FF or FF FE, since
        // decoding would take those as a mark; it writes UTF-16BE instead. The last two rows show
        // a leading U+E7xx U+F8xx pair limiting how many units are encoded: E702 F800 keeps XY.
        EXPECT_EQ(ZarnEncodeTextString(c.Text, c.Force), c.Expected) << c.Why;
    }
}

// Every text made of PDFDocEncoding characters survives encoding and decoding.
TEST(TextStrings, RoundTripThroughBothForms)
{
    // The loop collects every table entry except those equal to U+FFFD. Code 0 gives a leading NUL
    // unit, which std::u16string carries like any other.
    std::u16string all;
    for (int code = 0; code < 256; ++code) {
        const char16_t unit = InitPDFDocUnicode()[code];
        if (unit != 0xFFFD) {
            all.push_back(unit);
        }
    }
    const std::u16string texts[] = {all, u"\x0416\xD83D\xDE00 \x4E2D",
                                    u"\x00FF\x00FE"
                                    u"x"};
    for (const std::u16string& text : texts) {
        // Both forms must round-trip: false lets the encoder choose, true forces UTF-16BE.
        EXPECT_EQ(ZarnDecodeTextString(ZarnEncodeTextString(text, false)), text);
        EXPECT_EQ(ZarnDecodeTextString(ZarnEncodeTextString(text, true)), text);
    }
}

TEST(TextStrings, ValidPDFDocWideCharAndEncodePDFDoc)
{
    const struct
    {
        char16_t Ch;
        int Code;
    } cases[] = {{0x2022, 0x80}, {0x0416, -1}, {0x0016, -1},   {0xFFFD, 0x7F}, {0x0017, 0x17},
                 {0x20AC, 0xA0}, {0x00A0, -1}, {0x0041, 0x41}, {0x017E, 0x9E}, {0x00FF, 0xFF}};
    // The lookup returns the byte or -1. U+0016 gives -1 because code 0x16 decodes to U+0017, and
    // U+00A0 gives -1 because code 0xA0 is the euro sign; U+FFFD finds 0x7F.
    for (const auto& c : cases) {
        EXPECT_EQ(ValidPDFDocWideChar(c.Ch), c.Code) << std::hex << int(c.Ch);
    }
    // Units with no code become '?' rather than switching the output to UTF-16.
    EXPECT_EQ(ZarnEncodePDFDoc(u"a\x2022\x0416\x20AC"), Bytes({'a', 0x80, '?', 0xA0}));
    EXPECT_EQ(ZarnEncodePDFDoc(u""), "");
}

TEST(TextStrings, SmallConversions)
{
    EXPECT_EQ(ZarnLatin1ToWideString(Bytes({0x41, 0x7E, 0x7F, 0xE9})), u"A~\xFFFD\xFFFD");
    // U+0100 has no Latin-1 byte and is dropped, not replaced.
    EXPECT_EQ(ZarnWideStringToLatin1(u"A\x00E9\x0100Z"), Bytes({0x41, 0xE9, 0x5A}));

    EXPECT_EQ(ZarnUTF16ToCodeList(u"\xD83D\xDE00\x0041"), (TZarnCardinalArray{0x1F600, 0x41}));
    // A trailing high surrogate has no partner and is dropped, and a lone low surrogate stays as
    // its own code. Pairing does no check: D800 with 0041 gives 0x10000 + (0 << 10) + (0x41 -
    // 0xDC00) = 0x2441.
    EXPECT_EQ(ZarnUTF16ToCodeList(u"A\xD83D"), (TZarnCardinalArray{0x41}));
    EXPECT_EQ(ZarnUTF16ToCodeList(u"\xDE00"), (TZarnCardinalArray{0xDE00}));
    // The unit after a high surrogate is combined whatever it is.
    EXPECT_EQ(ZarnUTF16ToCodeList(u"\xD800\x0041"), (TZarnCardinalArray{0x2441}));

    EXPECT_EQ(ZarnEncodeUTF16Code(0x41), u"A");
    EXPECT_EQ(ZarnEncodeUTF16Code(0xFFFF), u"\xFFFF");
    // 0x1F600 - 0x10000 = 0xF600. Its top ten bits, 0x3D, go on 0xD800 and its low ten bits,
    // 0x200, on 0xDC00, giving D83D DE00.
    EXPECT_EQ(ZarnEncodeUTF16Code(0x1F600), u"\xD83D\xDE00");
    EXPECT_EQ(ZarnEncodeUTF16Code(0x10FFFF), u"\xDBFF\xDFFF");

    const std::u16string ten = u"\xE703\xF800"
                               u"abcdefgh";
    // A leading U+E7nn U+F8mm pair counts the units that follow. Here the count is 3, so abc of
    // the eight letters is kept and the pair is removed. A lone first unit, or U+F900 as the
    // second, leaves the text unchanged.
    EXPECT_EQ(ZarnLengthAdjustment(ten), u"abc");
    EXPECT_EQ(ZarnLengthAdjustment(u"\xE7FF\xF8FF"
                                   u"ab"),
              u"ab"); // count cut to the text
    EXPECT_EQ(ZarnLengthAdjustment(u"\xE703"), u"\xE703");
    EXPECT_EQ(ZarnLengthAdjustment(u"\xE703\xF900"
                                   u"abc"),
              u"\xE703\xF900"
              u"abc");
}

// Each row gives ZarnUnicodeConvert8To16 its UTF-8 input, mark mode and error mode, then states
// the expected output and return value.
struct TConvertCase
{
    std::string Utf8;
    uint8_t BOMMode;
    uint8_t ErrorMode;
    std::u16string Expected;
    bool Result;
    const char* Why;
};

TEST(UnicodeConvert, Utf8To16)
{
    // These rows pin down the modes. Mark mode 0 keeps marks, 1 drops leading ones and 2 writes
    // one first. Error mode 0 stops, returns false and clears the output except a written mark.
    // Mode 1 stops but keeps earlier output, 2 skips bad bytes and 3 writes U+FFFD. Mode 4 keeps
    // nothing from bad UTF-8, so it also replaces.
    const TConvertCase cases[] = {
        {Bytes({0xC3, 0x28}), 1, 3, u"\xFFFD", true, "bad pair consumes the 0x28"},
        {Bytes({0xE2, 0x82}), 1, 3, u"\xFFFD\xFFFD", true, "three-byte lead cut short"},
        {Bytes({0xED, 0xA0, 0x80}), 1, 3, u"\xFFFD\xFFFD", true, "encoded surrogate"},
        {Bytes({0xEF, 0xBB, 0xBF, 0x41}), 1, 3, u"A", true, "leading mark dropped"},
        {Bytes({0x41, 0xEF, 0xBB, 0xBF}), 1, 3, u"A\xFEFF", true, "later mark kept"},
        {Bytes({0xEF, 0xBB, 0xBF, 0x41}), 0, 3,
         u"\xFEFF"
         u"A",
         true, "mode 0 keeps marks"},
        {Bytes({0x41}), 2, 3,
         u"\xFEFF"
         u"A",
         true, "mark written first"},
        {"", 2, 3, u"\xFEFF", true, "empty source gives the mark alone"},
        {"", 1, 3, u"", true, "empty source"},
        {Bytes({0xE0, 0x41, 0x42}), 1, 2,
         u"\x00E0"
         u"AB",
         true, "lead byte as a letter"},
        {Bytes({0xE0, 0x41}), 1, 2, u"A", true, "short lead skipped"},
        {Bytes({0xE0, 0x41, 0x42}), 1, 3,
         u"\xFFFD"
         u"B",
         true, "same with replacement"},
        {Bytes({0x41, 0xC3, 0x28}), 1, 0, u"", false, "mode 0 stops and cuts"},
        {Bytes({0x41, 0xC3, 0x28}), 2, 0, u"\xFEFF", false, "mode 0 keeps the mark"},
        {Bytes({0x41, 0xC3, 0x28, 0x42}), 1, 1, u"A", false, "mode 1 keeps output"},
        {Bytes({0x41, 0xEF, 0xBF, 0xBD}), 1, 2, u"A", true, "U+FFFD itself is invalid"},
        {Bytes({0xEF, 0xB7, 0x90, 0xEF, 0xBF, 0xBE}), 1, 3, u"\xFFFD\xFFFD", true,
         "noncharacters U+FDD0 and U+FFFE"},
        {Bytes({0xF0, 0x9F, 0x98, 0x80}), 1, 3, u"\xD83D\xDE00", true, "four-byte"},
        {Bytes({0xF4, 0x90, 0x80, 0x80}), 1, 3, u"\xFFFD\xFFFD\xFFFD", true,
         "beyond U+10FFFF: two bytes, then two strays"},
        {Bytes({0xF0, 0x9F, 0x41, 0x42}), 1, 3,
         u"\xFFFD"
         u"B",
         true, "third not a continuation: three bytes"},
        {Bytes({0xF0, 0x9F, 0x98, 0x41}), 1, 3, u"\xFFFD", true,
         "fourth not a continuation: four bytes"},
        {Bytes({0xF0, 0x41, 0x42}), 1, 3,
         u"\xFFFD"
         u"B",
         true, "two bytes left: two taken"},
        {Bytes({0xF0, 0x9F}), 1, 3, u"\xFFFD\xFFFD", true, "one byte left: one taken"},
        {Bytes({0xC0, 0xAF, 0xF5}), 1, 3, u"\xFFFD\xFFFD\xFFFD", true, "bytes never leads"},
        {Bytes({0xC3, 0xA9, 0xE2, 0x82, 0xAC}), 1, 3, u"\x00E9\x20AC", true, "two and three"},
        {Bytes({0xC3, 0x28}), 1, 4, u"\xFFFD", true, "unchanged mode, nothing to keep"},
    };
    for (const TConvertCase& c : cases) {
        // Starting from a non-empty string shows the converter replaces the output rather than
        // appending to it.
        std::u16string out = u"stale";
        // 0 and 1 are the source and destination formats; the Formats test varies them.
        const bool ok = ZarnUnicodeConvert8To16(c.Utf8, out, 0, 1, c.BOMMode, c.ErrorMode);
        EXPECT_EQ(out, c.Expected) << c.Why;
        EXPECT_EQ(ok, c.Result) << c.Why;
    }
}

TEST(UnicodeConvert, Formats)
{
    std::u16string out;
    // Swapped destination and range-limited destination.
    EXPECT_TRUE(ZarnUnicodeConvert8To16("A", out, 0, 2, 2, 3));
    EXPECT_EQ(out, u"\xFFFE\x4100");
    // Destination 3 refuses a code above U+FFFF and gives one U+FFFD. Destination 4 with the
    // skipping error mode drops the code altogether.
    EXPECT_TRUE(ZarnUnicodeConvert8To16("\xF0\x9F\x98\x80", out, 0, 3, 1, 3));
    EXPECT_EQ(out, u"\xFFFD");
    EXPECT_TRUE(ZarnUnicodeConvert8To16("\xF0\x9F\x98\x80", out, 0, 4, 1, 2));
    EXPECT_EQ(out, u"");
    EXPECT_TRUE(ZarnUnicodeConvert8To16("AB", out, 0, 9, 1, 3));
    EXPECT_EQ(out, u"\xFFFD\xFFFD") << "an unknown destination takes nothing";
    // A source format of 1, or a destination of 0, makes the call fail, and the output is cleared
    // first.
    EXPECT_FALSE(ZarnUnicodeConvert8To16("A", out, 1, 1, 1, 3));
    EXPECT_EQ(out, u"");
    EXPECT_FALSE(ZarnUnicodeConvert8To16("A", out, 0, 0, 1, 3));

    // 16-bit sources: swapped, paired or not.
    EXPECT_TRUE(ZarnUnicodeConvert16To16(u"\x3DD8\x00DE\x4100", out, 2, 1, 1, 3));
    EXPECT_EQ(out, u"\xD83D\xDE00"
                   u"A");
    EXPECT_TRUE(ZarnUnicodeConvert16To16(u"\xD83D\xDE00"
                                         u"A",
                                         out, 3, 1, 1, 3));
    EXPECT_EQ(out, u"\xFFFD\xFFFD"
                   u"A")
        << "no pairing: each surrogate is invalid";
    EXPECT_TRUE(ZarnUnicodeConvert16To16(u"\x3DD8\x00DE", out, 7, 1, 1, 2));
    EXPECT_EQ(out, u"") << "swapped without pairing";
    // Error mode 4 copies lone or reversed surrogates as they are.
    EXPECT_TRUE(ZarnUnicodeConvert16To16(u"\xDE00\xD83D", out, 1, 1, 1, 4));
    EXPECT_EQ(out, u"\xDE00\xD83D") << "unchanged mode passes lone surrogates";
    // Mark mode 1 drops both leading marks, not just the first.
    EXPECT_TRUE(ZarnUnicodeConvert16To16(u"\xFEFF\xFEFF"
                                         u"A",
                                         out, 1, 1, 1, 3));
    EXPECT_EQ(out, u"A");
    EXPECT_FALSE(ZarnUnicodeConvert16To16(u"A", out, 0, 1, 1, 3));

    std::string utf8;
    // For 16To8 the source is 1 and the destination 0. Mark mode 2 writes EF BB BF even for empty
    // input.
    EXPECT_TRUE(ZarnUnicodeConvert16To8(u"", utf8, 1, 0, 2, 3));
    EXPECT_EQ(utf8, Bytes({0xEF, 0xBB, 0xBF}));
    EXPECT_TRUE(ZarnUnicodeConvert16To8(u"\x20AC", utf8, 1, 0, 1, 3));
    EXPECT_EQ(utf8, Bytes({0xE2, 0x82, 0xAC}));
    // The lone low surrogate at the end becomes EF BF BD, the UTF-8 form of U+FFFD.
    EXPECT_TRUE(ZarnUnicodeConvert16To8(u"A\x00E9\xD83D\xDE00\xDC00", utf8, 1, 0, 1, 3));
    EXPECT_EQ(utf8, Bytes({0x41, 0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80, 0xEF, 0xBF, 0xBD}));
    // Error mode 0 fails at the lone low surrogate and clears everything but the mark already
    // written.
    EXPECT_FALSE(ZarnUnicodeConvert16To8(u"A\xDC00"
                                         u"B",
                                         utf8, 1, 0, 2, 0));
    EXPECT_EQ(utf8, Bytes({0xEF, 0xBB, 0xBF}));
    // Destination 1 is not accepted here, so the call fails with empty output.
    EXPECT_FALSE(ZarnUnicodeConvert16To8(u"A", utf8, 1, 1, 1, 3));
    EXPECT_EQ(utf8, "");
}

// Every valid code point goes to UTF-8 and back unchanged.
TEST(UnicodeConvert, RoundTripEveryCodePoint)
{
    std::u16string all;
    // This skips what the converter rejects under error mode 0: surrogates, U+FFFD itself, the two
    // noncharacters ending each plane, and U+FDD0 to U+FDEF. Any one of them would make the
    // assertions below fail.
    for (uint32_t code = 1; code <= 0x10FFFF; ++code) {
        const bool invalid = (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFD ||
                             (code & 0xFFFE) == 0xFFFE || (code >= 0xFDD0 && code <= 0xFDEF);
        if (!invalid) {
            all += ZarnEncodeUTF16Code(code);
        }
    }
    std::string utf8;
    ASSERT_TRUE(ZarnUnicodeConvert16To8(all, utf8, 1, 0, 1, 0));
    std::u16string back;
    ASSERT_TRUE(ZarnUnicodeConvert8To16(utf8, back, 0, 1, 1, 0));
    // Comparing with == inside EXPECT_TRUE keeps a failure from printing both strings of over a
    // million units.
    EXPECT_TRUE(back == all);
}

} // namespace
