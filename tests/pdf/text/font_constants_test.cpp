/*
 * Checks the font constant tables against worked values and against independent sources.
 * Per-charset glyph-name tables are compared code by code with ICU's converters and with the
 * PDFDocEncoding text table, and glyph names are resolved to Unicode and back. Differences arrays,
 * WinAnsi recoding, built-in font widths, PDFDoc text decoding and the CID width table are each
 * probed at chosen codes. The tests share no state; each builds its tables fresh through the Names
 * helper.
 */
#include "pdf/text/FontConstants.h"

#include "pdf/reader/PDFObjects.h"
#include "pdf/reader/TextStrings.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <set>

namespace {

// Wraps GetCharsetNames, which fills an out-parameter, so that a charset's table can be indexed
// inline.
TPDFCharsetNames Names(int Charset)
{
    TPDFCharsetNames Result;
    GetCharsetNames(Charset, Result);
    return Result;
}

TEST(FontConstants, CharsetNames)
{
    struct TCase
    {
        int Charset;
        int Code;
        const char* Name;
    };
    // Codes a charset leaves unassigned do not all give .notdef. In charset 2 the gaps 127, 129,
    // 141, 143, 144 and 157 read as bullet, both 32 and 160 read as space, and both 45 and 173
    // read as hyphen. Charset 5 gives an empty name, not .notdef, at 0 and 240.
    const TCase Cases[] = {
        {2, 127, "bullet"},   {2, 129, "bullet"},    {2, 141, "bullet"},      {2, 143, "bullet"},
        {2, 144, "bullet"},   {2, 157, "bullet"},    {2, 32, "space"},        {2, 160, "space"},
        {2, 45, "hyphen"},    {2, 173, "hyphen"},    {2, 128, "Euro"},        {2, 0, ".notdef"},
        {2, 31, ".notdef"},   {1, 32, "space"},      {1, 202, "space"},       {1, 219, "currency"},
        {1, 128, "Adieresis"}, {3, 160, "Euro"},     {3, 127, ".notdef"},     {3, 159, ".notdef"},
        {3, 173, ".notdef"},  {3, 24, "breve"},      {5, 160, "Euro"},        {5, 240, ""},
        {5, 0, ""},           {5, 65, "Alpha"},      {4, 190, "AEsmall"},     {4, 55, "sevenoldstyle"},
        {4, 36, ".notdef"},   {4, 32, "space"},      {9, 65, ".notdef"},      {0, 39, "quoteright"},
        {0, 96, "quoteleft"}, {0, 174, "fi"},        {0, 232, "Lslash"},      {0, 251, "germandbls"},
        {0, 128, ".notdef"},
    };
    for (const TCase& Case : Cases)
    {
        EXPECT_EQ(Names(Case.Charset)[std::size_t(Case.Code)], Case.Name)
            << "charset " << Case.Charset << " code " << Case.Code;
    }
}

// Every code of WinAnsiEncoding and MacRomanEncoding against the platform's converters of
// Windows-1252 and Mac Roman, and every PDFDocEncoding code against the text-string table.
TEST(FontConstants, EncodingsAgreeWithIndependentTables)
{
    struct TCase
    {
        int Charset;
        const char* Converter;
    };
    // Charset 2 is checked against Windows-1252 and charset 1 against Mac Roman; each converter is
    // opened once and closed after its 224 codes.
    for (const TCase& Case : {TCase{2, "windows-1252"}, TCase{1, "macintosh"}})
    {
        UErrorCode Status = U_ZERO_ERROR;
        UConverter* Converter = ucnv_open(Case.Converter, &Status);
        ASSERT_TRUE(U_SUCCESS(Status)) << Case.Converter;
        // With the stop callback, a byte the converter cannot map sets an error status instead of
        // yielding a substitute character, so the assertion below fails on that code.
        ucnv_setToUCallBack(Converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &Status);
        const TPDFCharsetNames Charset = Names(Case.Charset);
        for (int Code = 32; Code < 256; ++Code)
        {
            const char Byte = char(Code);
            UChar Unit = 0;
            // Status is reset for every byte because ICU calls do nothing when handed a status
            // that already holds an error.
            Status = U_ZERO_ERROR;
            // One byte goes into a one-unit buffer; any Length other than 1 means the byte did not
            // become a single UTF-16 unit.
            const int Length = ucnv_toUChars(Converter, &Unit, 1, &Byte, 1, &Status);
            const std::string& Name = Charset[std::size_t(Code)];
            const std::uint16_t Value = GetGlyphUnicode(Name);
            // These names sit at more than one code (the gap codes as bullet, 32 and 160 as
            // space), so one glyph value cannot match every code the converter maps. Code 149 is
            // the one bullet code compared, and 173 is left out because it shares code 45's name.
            if (Name == ".notdef" || (Name == "bullet" && Code != 149) || Name == "space" ||
                (Name == "hyphen" && Code == 173))
            {
                continue; // codes without a glyph of their own
            }
            // Mac Roman code 219 carries the name currency here while the converter gives the Euro
            // sign, so that code is checked by name only.
            if (Case.Charset == 1 && Code == 219)
            {
                EXPECT_EQ(Name, "currency") << "the PDF encoding predates the Euro";
                continue;
            }
            ASSERT_TRUE(U_SUCCESS(Status) && Length == 1) << Case.Converter << " " << Code;
            EXPECT_EQ(Value, Unit) << Case.Converter << " code " << Code << " " << Name;
        }
        ucnv_close(Converter);
    }
    // Every named PDFDocEncoding code must resolve through the glyph list to the value the
    // text-string decoder uses; the count of 229 shows no named code was lost.
    const TPDFCharsetNames PDFDoc = Names(3);
    int Named = 0;
    for (int Code = 0; Code < 256; ++Code)
    {
        if (PDFDoc[std::size_t(Code)] != ".notdef")
        {
            EXPECT_EQ(GetGlyphUnicode(PDFDoc[std::size_t(Code)]), InitPDFDocUnicode()[Code]) << Code;
            ++Named;
        }
    }
    EXPECT_EQ(Named, 229) << "PDFDocEncoding holds the whole Latin set";

    // The recoding sends each WinAnsi code to the PDFDoc code of the same glyph.
    std::set<int> Seen;
    // Codes[2] is the glyph's WinAnsi code and Codes[3] its PDFDoc code; a negative WinAnsi code
    // is passed over.
    for (const TStandardLatinGlyph& Glyph : StandardLatinGlyphs)
    {
        if (Glyph.Codes[2] >= 0)
        {
            EXPECT_EQ(WinAnsiToPDFDoc[std::size_t(Glyph.Codes[2])], Glyph.Codes[3]) << Glyph.Name;
        }
    }
    // Every byte the table yields goes into a set; 256 distinct uint8_t values mean each byte
    // occurs exactly once, so the recoding can be reversed.
    for (std::uint8_t Code : WinAnsiToPDFDoc)
    {
        Seen.insert(Code);
    }
    EXPECT_EQ(Seen.size(), 256u) << "a permutation";
}

TEST(FontConstants, GlyphNames)
{
    struct TCase
    {
        const char* Name;
        std::uint16_t Value;
        const char* Why;
    };
    // Names resolve first through the glyph list, then by a C-plus-decimal rule that keeps the low
    // 16 bits (70000 gives 4464), then by the U+ form with four upper-case hex digits. uniXXXX,
    // uXXXXX and suffixed names give 0, as does any name whose first byte lies outside A to z.
    const TCase Cases[] = {
        {"A", 65, "first entry of A"},
        {"AEacute", 0x01FC, "table entry"},
        {"Delta", 0x2206, "table entry"},
        {"dalethatafpatah", 0x05D3, "a sequence keeps its first value"},
        {"zukatakana", 0x30BA, "last letter"},
        {"C65", 65, "C and decimal digits"},
        {"C6x", 0, "not all digits"},
        {"C", 'C', "the glyph list's C; no digits, so no C number"},
        {"C70000", 70000 & 0xFFFF, "low 16 bits"},
        {"uni0041", 0, "no rule for uniXXXX"},
        {"u1F600", 0, "no rule for uXXXXX"},
        {"a.sc", 0, "no rule for suffixes"},
        {"", 0, "empty"},
        {"_A", 0, "first byte outside A to z"},
        {"Aa", 0, "absent name"},
        {"U+0391", 0x0391, "a Symbol name as GetUnicodeNames writes it"},
        {"U+03b1", 0, "GetUnicodeNames writes upper-case digits"},
        {"U+391", 0, "four digits"},
    };
    for (const TCase& Case : Cases)
    {
        EXPECT_EQ(GetGlyphUnicode(Case.Name), Case.Value) << Case.Why << ": " << Case.Name;
    }

    // GetUnicodeNames writes U+ names for charset 5 but leaves code 65 empty for charset 2; code
    // 240 of charset 5 stays empty, as its name does in GetCharsetNames.
    TPDFCharsetNames Symbol;
    GetUnicodeNames(5, Symbol);
    EXPECT_EQ(Symbol[65], "U+0391");
    EXPECT_EQ(Symbol[240], "");
    GetUnicodeNames(2, Symbol);
    EXPECT_EQ(Symbol[65], "");

    // GetUnicode turns each name into a UTF-16 string; a name without a value, such as uni0042,
    // becomes one NUL unit, so the code still holds a character.
    TPDFCharsetWide Wide;
    TPDFCharsetNames Custom = Names(2);
    Custom[66] = "uni0042";
    GetUnicode(Custom, Wide);
    EXPECT_EQ(Wide[65], u"A");
    EXPECT_EQ(Wide[66], std::u16string(1, u'\0')) << "no value: U+0000, not empty";

    // GetUnicodeGlyph writes only when it finds the value, searching the Symbol set too (0x0391
    // gives Alpha). For 0xE000, Name keeps its previous value A.
    std::string Name = "unchanged";
    GetUnicodeGlyph(0x0391, Name);
    EXPECT_EQ(Name, "Alpha") << "from the Symbol set";
    GetUnicodeGlyph(0x0041, Name);
    EXPECT_EQ(Name, "A");
    GetUnicodeGlyph(0xE000, Name);
    EXPECT_EQ(Name, "A") << "left as it was";
    // A is 1 and zero is 229; a name outside that set, such as Alpha, gives 0.
    EXPECT_EQ(GetCharID("A"), 1);
    EXPECT_EQ(GetCharID("zero"), 229);
    EXPECT_EQ(GetCharID("Alpha"), 0);
}

TEST(FontConstants, DifferencesArray)
{
    TPDFStructure Structure;
    // Trace: 300 puts a at 300 and b at 301, both dropped; 255 puts c at 255 and d at 256,
    // dropped. The string is passed over. Then -1 puts e at -1, dropped, and f lands on code 0.
    TPDFArray* Differences = Structure.NewArray(
        {Structure.NewNumeric(300), Structure.NewName("a"), Structure.NewName("b"),
         Structure.NewNumeric(255), Structure.NewName("c"), Structure.NewName("d"),
         Structure.NewString("x", smLiteral), Structure.NewNumeric(-1), Structure.NewName("e"),
         Structure.NewName("f")});
    TPDFCharsetNames Result = Names(2);
    ApplyDifferencesArray(Result, *Differences);
    EXPECT_EQ(Result[255], "c") << "only codes 0 to 255 are stored";
    EXPECT_EQ(Result[0], "f") << "a name out of range still moves the code on";
    EXPECT_EQ(Result[44], "comma") << "the rest stays";
}

TEST(FontConstants, WinAnsiCodes)
{
    // The minus sign U+2212, Lslash U+0141 and private-use U+E000 have no WinAnsi code and give 0;
    // hyphen, Euro and e-acute give 45, 128 and 233.
    const std::pair<std::uint16_t, std::uint8_t> Cases[] = {
        {0x2212, 0}, {0x0141, 0}, {0x002D, 45}, {0x20AC, 128}, {0x00E9, 233}, {0xE000, 0}};
    for (const auto& [Value, Code] : Cases)
    {
        EXPECT_EQ(GetWinAnsiFromUnicode(Value), Code) << Value;
    }
    // GetWinAnsiDisplay turns each name into the one-byte WinAnsi string of its glyph. Euro gives
    // 0x80 and CID:n gives byte n. A name that does not read gives a single NUL byte, not an empty
    // string.
    TPDFCharsetNames In;
    In.fill(".notdef");
    In[1] = "Euro";
    In[2] = "CID:233";
    In[3] = "CID:x"; // from a file: does not read, gives no code
    TPDFCharsetNames Display;
    GetWinAnsiDisplay(In, Display);
    EXPECT_EQ(Display[1], "\x80");
    EXPECT_EQ(Display[2], "\xE9");
    EXPECT_EQ(Display[3], std::string(1, '\0'));
}

TEST(FontConstants, StandardFontWidths)
{
    struct TCase
    {
        int Font;
        const char* Name;
        double Width;
    };
    // A name a font lacks takes a default width: uni0041 in font 5 and A in font 13 both give 750.
    // Font 13 finds U+0391 just as it finds Alpha.
    const TCase Cases[] = {
        {1, "A", 600},         {3, "Euro", 600},       {5, "space", 278},   {5, "A", 667},
        {5, "degree", 400},    {5, "onehalf", 834},    {5, "uni0041", 750}, {6, "A", 722},
        {7, "Euro", 556},      {9, "space", 250},      {9, "A", 722},       {9, "onehalf", 750},
        {11, "A", 611},        {12, "Euro", 500},      {13, "Alpha", 722},  {13, "Euro", 750},
        {13, "A", 750},        {10, "Alpha", 750},     {13, "U+0391", 722}, {13, "U+0041", 750},
    };
    for (const TCase& Case : Cases)
    {
        TPDFCharsetNames In;
        In.fill(".notdef");
        In[65] = Case.Name;
        // Widths is zeroed for each case, so a missing write shows as 0 rather than a value left
        // from an earlier case.
        TPDFCharsetWidths Widths{};
        GetAFMWidths(Case.Font, In, Widths);
        EXPECT_EQ(Widths[65], Case.Width) << "font " << Case.Font << " " << Case.Name;
    }

    TPDFCharsetWidths Widths;
    // Prefilling with -1 shows which codes GetAFMWidths writes. For font 14 with charset 2 names,
    // codes 0 to 31 and 255 stay untouched, while 127 and 142 get 0.
    Widths.fill(-1);
    GetAFMWidths(14, Names(2), Widths);
    const std::pair<int, double> Dingbats[] = {{0, -1},    {31, -1},  {32, 278}, {33, 974},
                                               {127, 0},   {128, 390}, {141, 334}, {142, 0},
                                               {161, 732}, {254, 918}, {255, -1}};
    for (const auto& [Code, Width] : Dingbats)
    {
        EXPECT_EQ(Widths[std::size_t(Code)], Width) << "ZapfDingbats code " << Code;
    }
    Widths.fill(-1);
    GetAFMWidths(15, Names(2), Widths);
    EXPECT_EQ(Widths[65], -1) << "unknown font number changes nothing";

    EXPECT_EQ(StandardFontMetrics[4].Top, 931);
    EXPECT_EQ(StandardFontMetrics[13].Ascender, 699);
}

TEST(FontConstants, PDFDocText)
{
    // After the FE FF mark, bytes are read in big-endian pairs, and a trailing odd byte becomes
    // the high byte of a final unit. So 00 41 00 gives A then U+0000, and 00 41 20 gives A then
    // U+2000.
    EXPECT_EQ(GetWideStringFromPDFDoc(std::string("\xFE\xFF\x00\x41\x00", 5)),
              std::u16string(u"A") + char16_t(0));
    EXPECT_EQ(GetWideStringFromPDFDoc(std::string("\xFE\xFF\x00\x41\x20", 5)), u"A\u2000")
        << "an odd last byte is a high byte";
    // Without the mark, each byte goes through the PDFDoc table: 0x80 is U+2022 and 0x16 is
    // U+0017. The UTF-8 form of U+2022 is E2 80 A2.
    EXPECT_EQ(GetWideStringFromPDFDoc("\x80"), u"\u2022");
    EXPECT_EQ(GetWideStringFromPDFDoc("\x16"), u"\u0017");
    EXPECT_EQ(GetUTF8FromPDFDoc("\x80"), "\xE2\x80\xA2");
    // WinAnsi bytes 0x80, 0x95 and 0xAD become PDFDoc 0xA0, 0x80 and 0x9B. A string beginning with
    // FE FF is returned unchanged.
    EXPECT_EQ(GetPDFDocFromWinAnsi("\x80\x95\xAD"), "\xA0\x80\x9B");
    EXPECT_EQ(GetPDFDocFromWinAnsi("\xFE\xFF\x80"), "\xFE\xFF\x80");
}

TEST(FontConstants, ISOAdobeAndCJKTables)
{
    // ISOAdobeGlyphs maps an index of the ISO Adobe set to a Unicode value, with -1 where there is
    // none: at 0, 99 and 229.
    const std::pair<int, std::int32_t> Cases[] = {
        {0, -1},    {1, 0x20},  {8, 0x2019}, {34, 'A'},  {99, -1} /* fraction */,
        {228, 0x017E}, {229, -1}, {253, 0x20AC}, {330, 0x00AD}, {354, 0x20}};
    for (const auto& [Index, Value] : Cases)
    {
        EXPECT_EQ(ISOAdobeGlyphs[std::size_t(Index)], Value) << Index;
    }

    const std::string& Table = GetCJKWidthTable();
    // The table is six blocks of 513 bytes. Each block has one byte naming the high byte of the
    // key, then 256 big-endian two-byte widths.
    ASSERT_EQ(Table.size(), 3078u);
    auto Width = [&Table](int Key) {
        for (std::size_t Block = 0; Block < 6; ++Block)
        {
            const std::size_t At = Block * 513;
            // Finds the block for the key's high byte. For 0x2044, the block headed 0x20 is chosen
            // and the width read from bytes At+137 and At+138. If no block carries that high byte,
            // the result is -1.
            if (std::uint8_t(Table[At]) == Key >> 8)
            {
                const std::size_t W = At + 1 + 2 * std::size_t(Key & 0xFF);
                return std::uint8_t(Table[W]) << 8 | std::uint8_t(Table[W + 1]);
            }
        }
        return -1;
    };
    const std::pair<int, int> Widths[] = {{0x20, 278},  {0x30, 556},   {0x41, 667},
                                          {0x61, 556},  {0x69, 222},   {0x6D, 833},
                                          {0x2044, 167}, {0xFF61, 500}, {0xFFA0, 500}};
    for (const auto& [Key, Expected] : Widths)
    {
        EXPECT_EQ(Width(Key), Expected) << Key;
    }
    // ScreenFonts returns the same object on every call, and that collection is empty.
    EXPECT_TRUE(ScreenFonts() == ScreenFonts() && ScreenFonts()->Count() == 0);
}

} // namespace
