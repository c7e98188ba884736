/*
 * Tests TPDFFontCollection. It analyses font objects into TPDFFontCollectionData records holding
 * name, metrics, widths, encoding, Unicode maps and CID data. It selects one record as
 * FFoundFontData, which GetWideMap, GetCodeList and the CMap lookups then use. TFontFixture
 * decodes PDF source into numbered objects and serves them through the collection's FOnFindObject;
 * Select and Analyse return the selected record. Later tests cover the static CMap helpers, CID
 * width arrays, Type0 fonts with their descendants, and TPDFFontStore, through which page
 * collections share analysed fonts while each keeps its own selection.
 */
#include "pdf/text/FontCollection.h"

#include "pdf/reader/PDFObjects.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>
#include "pdf/text/CMapParser.h"

namespace {

// Objects written as PDF source, found by number through the collection's lookup.
class TFontFixture
{
public:
    TFontFixture() { Connect(Fonts); }
    // Settings and object lookup of a page's collection.
    void Connect(TPDFFontCollection& Collection)
    {
        Collection.FInstallFonts = true;
        Collection.FUsingTextFunnel = true;
        Collection.FOnFindObject = [this](TPDFIndRef* Ref) -> TPDFObject* {
            const auto It = Objects.find(Ref->ObjNum);
            return It == Objects.end() ? nullptr : It->second;
        };
    }
    TPDFObject* Add(int Number, std::string_view Source)
    {
        // Assigning replaces any object already stored under that number.
        return Objects[Number] = Structure.Decode(Source);
    }
    // A stream object with the given dictionary source and data.
    TPDFStream* AddStream(int Number, std::string_view Dict, std::string Data)
    {
        auto* Stream = Structure.NewStreamWithDict(std::move(Data), PDFCast<TPDFDictionary>(Structure.Decode(Dict)));
        Objects[Number] = Stream;
        return Stream;
    }
    TPDFFontCollectionData& Select(int Number)
    {
        Fonts.GetFontData(Structure.NewIndirectRef(Number, 0));
        return *Fonts.FFoundFontData;
    }
    // Always uses object number 1, so each fixture analyses one font this way.
    TPDFFontCollectionData& Analyse(std::string_view Source)
    {
        Add(1, Source);
        return Select(1);
    }

    TPDFStructure Structure;
    std::map<int, TPDFObject*> Objects;
    TPDFFontCollection Fonts;
};

std::u16string Wide(TPDFFontCollection& Fonts, int Code)
{
    std::u16string Text;
    // Text starts empty, so a code that maps to nothing gives "".
    Fonts.GetWideMap(Code, Text);
    return Text;
}

TEST(FontCollection, CachesIndirectFontsAndFindsThemInAnyOrder)
{
    TFontFixture F;
    // Added in descending order and selected out of order. Selecting a number again returns the
    // same record rather than analysing it anew, so two selections make two records.
    F.Add(20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    F.Add(10, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>");
    TPDFFontCollectionData* Twenty = &F.Select(20);
    TPDFFontCollectionData* Ten = &F.Select(10);
    EXPECT_EQ(Twenty, &F.Select(20));
    EXPECT_EQ(Ten, &F.Select(10));
    EXPECT_EQ(F.Fonts.FFontData.size(), 2u);
    EXPECT_EQ(Twenty->FontName, "Arial");
    EXPECT_EQ(Ten->FontName, "CourierNew");
    EXPECT_EQ(F.Fonts.FindMapObjNum(99), -1);
}

TEST(FontCollection, DirectDictionaryIsOneFontHoweverOftenSelected)
{
    TFontFixture F;
    auto* Dict = PDFCast<TPDFDictionary>(F.Structure.Decode("<< /Subtype /Type1 /BaseFont /Times-Roman >>"));
    for (int i = 0; i < 1000; ++i)
    {
        // Selecting the same direct dictionary a thousand times still makes one record.
        F.Fonts.GetFontDataFromDict(Dict);
    }
    EXPECT_EQ(F.Fonts.FFontData.size(), 1u);
    EXPECT_EQ(F.Fonts.FFoundFontData->FontName, "TimesNewRoman");
}

TEST(FontCollection, StandardFonts)
{
    struct TCase
    {
        const char* BaseFont;
        const char* FontName;
        double Ascent;
        double Descent;
        double WidthOfA;
    };
    const TCase Cases[] = {
        {"Helvetica-Bold", "Arial,Bold", 718, -207, 722},
        {"Arial", "Arial", 718, -207, 667},
        {"ArialMT", "Arial", 718, -207, 667},
        // "Bold*" is last found in the Times-Bold row.
        {"Bold", "TimesNewRoman,Bold", 676, -205, 722},
        {"Courier", "CourierNew", 629, -157, 600},
    };
    for (const TCase& Case : Cases)
    {
        TFontFixture F;
        const auto& Font = F.Analyse(std::string("<< /Subtype /Type1 /BaseFont /") + Case.BaseFont + " >>");
        EXPECT_EQ(Font.FontName, Case.FontName) << Case.BaseFont;
        EXPECT_EQ(Font.Ascent, Case.Ascent) << Case.BaseFont;
        EXPECT_EQ(Font.Descent, Case.Descent) << Case.BaseFont;
        EXPECT_EQ(Font.Widths['A'], Case.WidthOfA) << Case.BaseFont;
        // Through the standard encoding, 'A' maps to the text "A" for every base font listed.
        EXPECT_EQ(Wide(F.Fonts, 'A'), u"A");
    }
}

// Symbol reads its own encoding: Greek letters and mathematical signs with the Symbol widths;
// /Differences still rename codes.
TEST(FontCollection, SymbolFontReadsItsOwnEncoding)
{
    TFontFixture F;
    const auto& Font = F.Analyse("<< /Subtype /Type1 /BaseFont /Symbol /Encoding << "
                                 "/Differences [98 /theta] >> >>");
    // Code 97 gets the name "U+03B1" from the Symbol encoding. /Differences [98 /theta] renames
    // only code 98, 'b', and its width follows the new name.
    EXPECT_EQ(Font.Encoding[97], "U+03B1");
    const std::pair<int, std::u16string> Texts[] = {
        {'a', u"\u03B1"}, {'A', u"\u0391"}, {'b', u"\u03B8"}, {0xA3, u"\u2264"}, {0xD6, u"\u221A"}};
    for (const auto& [Code, Text] : Texts)
    {
        EXPECT_EQ(Wide(F.Fonts, Code), Text) << Code;
    }
    EXPECT_EQ(Font.Widths['a'], 631) << "alpha";
    EXPECT_EQ(Font.Widths['A'], 722) << "Alpha";
    EXPECT_EQ(Font.Widths['b'], 521) << "theta by /Differences";
    EXPECT_EQ(Font.Widths[0xF0], 750) << "no Symbol glyph at 240";
}

TEST(FontCollection, WidthsArrayAndMissingWidth)
{
    TFontFixture F;
    // Widths cover 32..34, with null giving 0 at 33. The fourth entry falls past /LastChar and is
    // ignored. With no /MissingWidth, every other code gets 0.
    const auto& Font = F.Analyse("<< /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar 34 "
                                 "/Widths [250 null 500 600] >>");
    EXPECT_EQ(Font.Widths[32], 250);
    EXPECT_EQ(Font.Widths[33], 0);
    EXPECT_EQ(Font.Widths[34], 500);
    EXPECT_EQ(Font.Widths[35], 0) << "the fourth element lies past LastChar";
    EXPECT_EQ(Font.Widths['A'], 0) << "every other code gets MissingWidth";
}

TEST(FontCollection, FontWithoutWidthsOrProgramGets750FromCode29)
{
    TFontFixture F;
    // With neither /Widths nor a program, codes below 29 take /MissingWidth 100, and codes from 29
    // up get 750.
    const auto& Font = F.Analyse("<< /Subtype /TrueType /BaseFont /Unknown "
                                 "/FontDescriptor << /MissingWidth 100 >> >>");
    EXPECT_EQ(Font.Widths[28], 100);
    EXPECT_EQ(Font.Widths[29], 750);
    EXPECT_EQ(Font.Widths[255], 750);
}

TEST(FontCollection, EncodingsAndDifferences)
{
    TFontFixture F;
    // The prefix before '+' sets Subsetted, and the name is kept as written. In /Differences a
    // number sets the next code and each following name takes one code, so 65 /B /C gives 'A' as B
    // and 'B' as C. Unlisted codes such as 0x93 come from the WinAnsi base.
    const auto& Font = F.Analyse("<< /Subtype /Type1 /BaseFont /ABCDEF+Arial-BoldMT /Encoding "
                                 "<< /BaseEncoding /WinAnsiEncoding /Differences [128 /Euro 65 /B /C] >> "
                                 "/FontDescriptor << /Ascent 0.75 /Descent -200 >> >>");
    EXPECT_TRUE(Font.Subsetted);
    EXPECT_EQ(Font.FontName, "ABCDEF+Arial-BoldMT");
    EXPECT_EQ(Font.Encoding[128], "Euro");
    EXPECT_EQ(Font.Encoding['A'], "B");
    EXPECT_EQ(Font.Encoding['B'], "C");
    EXPECT_EQ(Font.Encoding[0x93], "quotedblleft");
    EXPECT_EQ(Font.Ascent, 750) << "descriptor metric in text-space units";
    EXPECT_EQ(Wide(F.Fonts, 'A'), u"B");
    EXPECT_EQ(Wide(F.Fonts, 128), u"\u20AC");
    // 300 does not fit a single-byte table and gives "".
    EXPECT_EQ(Wide(F.Fonts, 300), u"");
}

TEST(FontCollection, TrueTypeMetricsFromCapHeight)
{
    TFontFixture F;
    // An /Ascent of 0 falls back to /CapHeight 700 and /Descent stays 0. /FontBBox gives Left -10,
    // Bottom -20 and Top 950.
    const auto& Font = F.Analyse("<< /Subtype /TrueType /BaseFont /X /FontDescriptor "
                                 "<< /Ascent 0 /Descent 0 /CapHeight 700 /FontBBox [-10 -20 900 950] >> >>");
    EXPECT_EQ(Font.Ascent, 700);
    EXPECT_EQ(Font.Descent, 0);
    EXPECT_EQ(Font.Bound.Left, -10);
    EXPECT_EQ(Font.Bound.Top, 950);
    EXPECT_EQ(Font.Bound.Bottom, -20);
}

TEST(FontCollection, NonDictionaryYieldsDefaultRecord)
{
    TFontFixture F;
    // A non-dictionary still yields a record, with the name Arial and zero widths. A number with
    // no object behaves the same way.
    const auto& Font = F.Analyse("42");
    EXPECT_EQ(Font.FontName, "Arial");
    EXPECT_EQ(Font.Widths[65], 0);
    EXPECT_EQ(Font.DisplayCSW[65], u"");
    TFontFixture Missing;
    EXPECT_EQ(Missing.Select(7).FontName, "Arial");
}

TEST(FontCollection, ToUnicodeStreamOverridesGlyphNames)
{
    TFontFixture F;
    // bfchar maps 41 to one unit and 42 to two units, so 'B' reads as "YY". The one-byte codespace
    // sets SingleByteCMap, and 'C', which has no entry, keeps its encoding text.
    F.AddStream(5, "<< >>",
                "/CIDInit /ProcSet findresource begin 1 begincodespacerange <00> <FF> endcodespacerange\n"
                "2 beginbfchar <41> <0058> <42> <00590059> endbfchar endcmap");
    const auto& Font = F.Analyse("<< /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 5 0 R >>");
    ASSERT_TRUE(Font.ToUnicodeMap);
    EXPECT_TRUE(Font.SingleByteCMap);
    EXPECT_EQ(Font.DisplayCSW['A'], u"X");
    EXPECT_EQ(Font.DisplayCSW['B'], u"YY");
    EXPECT_EQ(Font.DisplayCSW['C'], u"C");
}

TEST(FontCollection, ToUnicodeNameGivesEmptyMap)
{
    TFontFixture F;
    // A name in place of a stream still creates a map, but GetValue finds nothing, so the encoding
    // text is used.
    const auto& Font = F.Analyse("<< /Subtype /Type1 /BaseFont /Helvetica /ToUnicode /Identity-H >>");
    ASSERT_TRUE(Font.ToUnicodeMap);
    TCMapUnits Units{};
    EXPECT_LE(Font.ToUnicodeMap->GetValue('A', Units), 0);
    EXPECT_EQ(Wide(F.Fonts, 'A'), u"A");
}

TEST(FontCollection, Type3FontMatrix)
{
    struct TCase
    {
        const char* Matrix;
        double M11;
        double M22;
    };
    // A full matrix is read as given. A missing matrix or one of five numbers gives 1 on the
    // diagonal. All zeros are kept. A string in the first slot leaves eM11 at 1 while eM22 = 2 is
    // still read.
    const TCase Cases[] = {
        {"/FontMatrix [0.001 0 0 0.001 0 0]", 0.001, 0.001},
        {"", 1, 1},
        {"/FontMatrix [0.001 0 0 0.001 0]", 1, 1},
        {"/FontMatrix [0 0 0 0 0 0]", 0, 0},
        {"/FontMatrix [(x) 0 0 2 0 0]", 1, 2},
    };
    for (const TCase& Case : Cases)
    {
        TFontFixture F;
        F.AddStream(6, "<< >>", "100 0 d0");
        const auto& Font = F.Analyse(std::string("<< /Subtype /Type3 ") + Case.Matrix +
                                     " /CharProcs << /a 6 0 R >> /FirstChar 97 /LastChar 97 /Widths [500] >>");
        auto* Type3 = dynamic_cast<TPDFType3Rasterizer*>(Font.Rasterizer.get());
        ASSERT_NE(Type3, nullptr);
        EXPECT_EQ(Type3->FontMatrix.eM11, Case.M11) << Case.Matrix;
        EXPECT_EQ(Type3->FontMatrix.eM22, Case.M22) << Case.Matrix;
        // /CharProcs /a points at stream 6, whose data comes back by glyph name.
        EXPECT_EQ(Type3->GetCharProc("a"), "100 0 d0");
        EXPECT_EQ(Font.Widths['a'], 500);
    }
}

TEST(FontCollection, ProcessCMapRanges)
{
    // Head declares a one-byte codespace. In the cases, 0x21 is offset 1 from 0x20, so 0041
    // becomes 'B'. With array targets, 0x62 takes the second element. Code 1 adds 1 to both units
    // of 00410042, giving "BC". The huge range ends with its single target, so code 0 is 'A'. With
    // the codespace after the sections, 0x41 maps to nothing.
    const std::string Head = "begincodespacerange <00> <FF> endcodespacerange\n";
    struct TCase
    {
        std::string Text;
        int Code;
        std::u16string Expected;
        const char* Why;
    };
    const TCase Cases[] = {
        {Head + "1 beginbfrange <20> <22> <0041> endbfrange", 0x21, u"B", "range offset"},
        {Head + "1 beginbfrange <61> <62> [<0041> <00420043>] endbfrange", 0x62, u"BC",
         "array targets"},
        {Head + "1 beginbfrange <0000> <0002> <00410042> endbfrange", 1, u"BC",
         "every unit increased"},
        {Head + "1 beginbfchar <41> <0058> endcmap", 0x41, u"X", "bfchar ended by endcmap"},
        {Head + "1 beginbfrange <00> <FFFFFFF> [<0041>] endbfrange", 0, u"A",
         "a range of billions of array targets ends with its targets"},
        {"1 beginbfchar <41> <0058> endbfchar " + Head, 0x41, u"", "codespace after the sections"},
    };
    for (const TCase& Case : Cases)
    {
        bool OneByte = false;
        TPDFCMap Ranges;
        // ProcessCMap parses the CMap text into ranges and sets OneByte from the codespace;
        // ConvertCMapWideBase then writes the text for each code into Dest.
        TPDFFontCollection::ProcessCMap(Case.Text, OneByte, Ranges);
        TPDFCharsetWide Base, Dest;
        TPDFFontCollection::ConvertCMapWideBase(Ranges, Base, Dest);
        EXPECT_EQ(Dest[std::size_t(Case.Code)], Case.Expected) << Case.Why;
    }
    // OneByte starts true, and a two-byte codespace clears it.
    bool OneByte = true;
    TPDFCMap Ranges;
    TPDFFontCollection::ProcessCMap("begincodespacerange <0000> <FFFF> endcodespacerange", OneByte,
                                    Ranges);
    EXPECT_FALSE(OneByte);
}

TEST(FontCollection, LaterRangeWinsForOneByteCodesEarlierForComposite)
{
    // Both ranges cover 65. The one-byte table takes the later range: 65 - 60 = 5, and '0' + 5 is
    // '5'. A composite record reads the ranges in order, so the first, X, wins.
    TPDFCMap Ranges = {{65, 65, {0x58}}, {60, 70, {0x30}}};
    TPDFCharsetWide Base, Dest;
    TPDFFontCollection::ConvertCMapWideBase(Ranges, Base, Dest);
    EXPECT_EQ(Dest[65], u"5");
    TPDFFontCollection Fonts;
    auto Record = std::make_unique<TPDFFontCollectionData>();
    Record->IsComposite = true;
    Record->DisplayCS2 = Ranges;
    // The record is built and selected by hand, with no analysis, so only DisplayCS2 and
    // IsComposite decide GetWideMap.
    Fonts.FFontData.push_back(std::move(Record));
    Fonts.FFoundFontData = Fonts.FFontData.back().get();
    EXPECT_EQ(Wide(Fonts, 65), u"X");
    // 1000 lies in no range and gives "".
    EXPECT_EQ(Wide(Fonts, 1000), u"");
}

std::vector<std::pair<std::string, int>> WidthEntries(const TPDFCIDWidths& W)
{
    std::vector<std::pair<std::string, int>> Entries;
    for (int i = 0; i < W.Count(); ++i)
    {
        Entries.emplace_back(W.QGet(i), W.Width(i));
    }
    return Entries;
}

TEST(CompositeFonts, CIDWidths)
{
    struct TCase
    {
        const char* W;
        std::vector<std::pair<std::string, int>> Expected;
    };
    // "c [w...]" gives consecutive CIDs from c, and "first last w" gives one width to a span. An
    // incomplete "[1 2]" adds nothing. The last case stops at CID 65535 although its end is two
    // billion, and the entries after it add nothing. "Default" is the 1000 passed in.
    const TCase Cases[] = {
        {"[1 [500 600] 10 12 700]",
         {{"Default", 1000}, {"CID:1", 500}, {"CID:2", 600}, {"CID:10", 700}, {"CID:11", 700}, {"CID:12", 700}}},
        {"[1 2 3]", {{"Default", 1000}, {"CID:1", 3}, {"CID:2", 3}}},
        {"[1 2]", {{"Default", 1000}}},
        {"[1 1 300 1 2 400]", {{"Default", 1000}, {"CID:1", 300}, {"CID:2", 400}}},
        {"[65534 2000000000 5 -5 [7]]", {{"Default", 1000}, {"CID:65534", 5}, {"CID:65535", 5}}},
    };
    for (const TCase& Case : Cases)
    {
        TFontFixture F;
        auto* W = PDFCast<TPDFArray>(F.Structure.Decode(Case.W));
        EXPECT_EQ(WidthEntries(*F.Fonts.DecodeCIDWidths(W, 1000, 1.0)), Case.Expected) << Case.W;
    }
}

TEST(CompositeFonts, IdentityHType0WithTrueTypeDescendant)
{
    TFontFixture F;
    // /W [3 [250]] gives CID 3 the width 250 and /DW gives 500 to all others. /W2 holds seven
    // numbers after 10, so only two complete triples, for CIDs 10 and 11, are kept.
    F.Add(2, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+Gothic "
             "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
             "/DW 500 /W [3 [250]] /DW2 [880 -1000] /W2 [10 [-1000 500 880 -1000 500 880 7]] "
             "/CIDToGIDMap /Identity >>");
    // A second Identity-H font, selected at the end to show that both fonts use the same CMap.
    F.Add(3, "<< /Type /Font /Subtype /Type0 /BaseFont /Other /Encoding /Identity-H /DescendantFonts [2 0 R] >>");
    const auto& Font = F.Analyse("<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+Gothic "
                                 "/Encoding /Identity-H /DescendantFonts [2 0 R] >>");
    EXPECT_TRUE(Font.IsComposite);
    EXPECT_EQ(Font.SubType, "CIDFontType2");
    EXPECT_EQ(Font.CIDSystemInfo, "Adobe-Identity-0");
    EXPECT_EQ(Font.CIDEncoding, "Identity-H");
    ASSERT_TRUE(Font.CIDWidths);
    std::int32_t Width = 0;
    EXPECT_TRUE(Font.CIDWidths->FindCID(3, Width));
    EXPECT_EQ(Width, 250);
    EXPECT_TRUE(Font.CIDWidths->FindDefault(Width));
    EXPECT_EQ(Width, 500);
    ASSERT_EQ(Font.W2.size(), 2u) << "only complete triples";
    EXPECT_EQ(Font.W2[1].StartCID, 11);
    TTamselCodeList Codes;
    // Identity-H reads two-byte big-endian codes: 00 41 gives 0x41 and 01 02 gives 0x102, and the
    // odd last byte is dropped.
    F.Fonts.GetCodeList(std::string("\x00\x41\x01\x02\x03", 5), Codes);
    EXPECT_EQ(Codes, (TTamselCodeList{0x41, 0x102}));
    const int CMaps = F.Fonts.CMapCount();
    F.Select(3);
    EXPECT_EQ(F.Fonts.CMapCount(), CMaps) << "a second Identity-H font shares the CMap";
}

TEST(CompositeFonts, Type0WithoutUsableDescendantIsAnalysedOnce)
{
    // The descendant reference does not resolve, the array is empty, or the key is absent. Each
    // case still gives one composite record that maps 0x41 to "".
    const char* Cases[] = {
        "<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [1 0 R] >>",
        "<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [] >>",
        "<< /Subtype /Type0 /Encoding /Identity-H >>",
    };
    for (const char* Case : Cases)
    {
        TFontFixture F;
        const auto& Font = F.Analyse(Case);
        EXPECT_TRUE(Font.IsComposite) << Case;
        EXPECT_EQ(F.Fonts.FFontData.size(), 1u) << Case;
        std::u16string Text;
        F.Fonts.GetWideMap(0x41, Text);
        EXPECT_EQ(Text, u"") << Case;
    }
}

// A CIDFont counts as composite only through the Type0 font that shows it: its default width
// and, for a TrueType-based one without program, the stand-in font come from there.
TEST(CompositeFonts, CIDFontsTakeTheirCompositeValuesThroughAType0Font)
{
    const char* Descendant =
        "<< /Subtype /CIDFontType2 /BaseFont /CourierStd /DW 500 "
        "/FontDescriptor << /Flags 4 /Ascent 800 /Descent -200 >> "
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> >>";
    {
        TFontFixture F;
        // Analysed on its own, the CIDFont ignores /DW and keeps the default 1000. It is not
        // composite and keeps the name it was given.
        const auto& Alone = F.Analyse(Descendant);
        EXPECT_FALSE(Alone.IsComposite);
        ASSERT_TRUE(Alone.CIDWidths);
        std::int32_t Width = 0;
        ASSERT_TRUE(Alone.CIDWidths->FindDefault(Width));
        EXPECT_EQ(Width, 1000) << "/DW is read only below a Type0 font";
        EXPECT_FALSE(Alone.AdobeGIDType0) << "no encoding CMap, no stand-in";
        EXPECT_EQ(Alone.FontName, "CourierStd");
    }
    struct TCase
    {
        const char* Type0;
        bool AdobeGIDType0;
        const char* FontName;
    };
    // With Identity-H, AdobeGIDType0 is set and the name becomes Courier. Without /Encoding
    // neither changes, but /DW 500 is read in both cases.
    const TCase Cases[] = {
        {"<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [2 0 R] >>", true, "Courier"},
        {"<< /Subtype /Type0 /DescendantFonts [2 0 R] >>", false, "CourierStd"},
    };
    for (const TCase& Case : Cases) {
        TFontFixture F;
        F.Add(2, Descendant);
        const auto& Font = F.Analyse(Case.Type0);
        EXPECT_TRUE(Font.IsComposite) << Case.Type0;
        std::int32_t Width = 0;
        ASSERT_TRUE(Font.CIDWidths && Font.CIDWidths->FindDefault(Width)) << Case.Type0;
        EXPECT_EQ(Width, 500) << Case.Type0;
        EXPECT_EQ(Font.AdobeGIDType0, Case.AdobeGIDType0) << Case.Type0;
        EXPECT_EQ(Font.FontName, Case.FontName) << Case.Type0;
    }
}

TEST(CompositeFonts, CJKCMapsAndSingleByteSplit)
{
    TFontFixture F;
    F.Add(2, "<< /Subtype /CIDFontType0 /BaseFont /MSGothic /FontDescriptor << /Flags 4 >> "
             "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> >>");
    // The Japan1 descendant with 90ms-RKSJ-H gets a CMap index of 0 or more. SingleByteCMap is
    // set, and CIDToGIDMap equals the table LoadCPToUnicode gives for 932, not one of its own.
    const auto& Font = F.Analyse("<< /Subtype /Type0 /Encoding /90ms-RKSJ-H /DescendantFonts [2 0 R] >>");
    ASSERT_GE(Font.GIDToCIDMap, 0);
    EXPECT_TRUE(Font.SingleByteCMap);
    EXPECT_EQ(Font.CIDToGIDMap, LoadCPToUnicode(932));
    EXPECT_FALSE(Font.HasOwnCIDToGIDMap);
    TTamselCodeList Codes;
    // Codes mix one and two bytes: 'A' and 'B' are read singly, and 82 A0 becomes one code.
    F.Fonts.GetCodeList("A\x82\xa0" "B", Codes);
    EXPECT_EQ(Codes, (TTamselCodeList{0x41, 0x82A0, 0x42}));
}

// ---- Fonts shared by the pages of a document ------------------------------------------------

TEST(FontStore, PagesShareAnalysedFontsButNotTheirSelection)
{
    TFontFixture F;
    F.Add(2, "<< /Subtype /CIDFontType2 /BaseFont /Gothic /DW 500 /W [65 [600]] "
             "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> >>");
    F.Add(3, "<< /Subtype /Type0 /BaseFont /Gothic /Encoding /Identity-H /DescendantFonts [2 0 R] >>");
    F.Add(4, "<< /Subtype /Type1 /BaseFont /Helvetica >>");
    auto Store = std::make_shared<TPDFFontStore>();
    // Both collections share Store but select fonts separately; each needs its own Connect.
    TPDFFontCollection First(Store), Second(Store);
    F.Connect(First);
    F.Connect(Second);
    First.GetFontData(F.Structure.NewIndirectRef(3, 0));
    const TPDFFontCollectionData* Gothic = First.FFoundFontData;
    First.GetFontData(F.Structure.NewIndirectRef(4, 0));
    const std::size_t Records = First.FFontData.size();

    EXPECT_EQ(Second.FFoundFontData, nullptr) << "a page starts without a font";
    Second.GetFontData(F.Structure.NewIndirectRef(3, 0));
    // Second gets the very record First made, so the font was analysed only once.
    EXPECT_EQ(Second.FFoundFontData, Gothic) << "analysed once";
    EXPECT_EQ(Second.FFontData.size(), Records);
    // The records are shared but the selection map is not: object 4 was selected only on First.
    EXPECT_EQ(Second.FindMapObjNum(4), -1) << "not selected on the second page";
    EXPECT_EQ(Second.VisibleCMaps(), First.VisibleCMaps()) << "the font brings its CMap along";
    TTamselCodeList Codes;
    Second.GetCodeList(std::string("\x00\x41", 2), Codes);
    EXPECT_EQ(Codes, TTamselCodeList{0x41});
    // On Second, Identity-H still maps 0x41 to CID 0x41 through the shared font's CMap index.
    EXPECT_EQ(Second.ResourceCMapGetValue(Gothic->GIDToCIDMap, 0x41), 0x41);
}

// A font's own CMap is found by name on its page only, even where it takes a predefined
// CMap's name: every page reads its fonts as a collection of its own would.
TEST(FontStore, PagesReadFontsAsCollectionsOfTheirOwn)
{
    TFontFixture F;
    F.Add(2, "<< /Subtype /CIDFontType2 /BaseFont /Gothic "
             "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> >>");
    F.Add(3, "<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [2 0 R] >>");
    // Object 5 is a CMap stream of its own, named Identity-H, that maps 0x41 to CID 7; font 6 uses
    // it, while font 3 uses the name.
    F.AddStream(5, "<< /Type /CMap /CMapName /Identity-H >>",
                "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                "1 begincidrange <0041> <0041> 7 endcidrange\n"
                "endcmap CMapName currentdict /CMap defineresource pop end end\n");
    F.Add(6, "<< /Subtype /Type0 /Encoding 5 0 R /DescendantFonts [2 0 R] >>");
    // CID of code 0x41 in each font selected, page by page.
    const auto Read = [&F](TPDFFontCollection& Page, const std::vector<int>& Selected) {
        std::vector<int> CIDs;
        for (const int Number : Selected)
        {
            Page.GetFontData(F.Structure.NewIndirectRef(Number, 0));
            CIDs.push_back(Page.ResourceCMapGetValue(Page.FFoundFontData->GIDToCIDMap, 0x41));
        }
        return CIDs;
    };
    // The orders vary which font a page meets first, so the shared store must not let one page's
    // CMap reach another.
    const std::vector<std::vector<int>> Pages = {{3}, {6, 3}, {3}, {3, 6}, {6}, {3, 6, 3}};
    auto Store = std::make_shared<TPDFFontStore>();
    for (const auto& Selected : Pages)
    {
        // Own has no store, so it is the reference each shared page must match.
        TPDFFontCollection Shared(Store), Own;
        F.Connect(Shared);
        F.Connect(Own);
        EXPECT_EQ(Read(Shared, Selected), Read(Own, Selected)) << Selected.size() << " fonts";
    }
    TPDFFontCollection Page(Store);
    F.Connect(Page);
    // With font 6 first, the page's own CMap named Identity-H also answers for font 3, so both
    // give 7.
    EXPECT_EQ(Read(Page, {6, 3}), (std::vector<int>{7, 7}));
}

TEST(FontStore, IsFullPastItsBound)
{
    TFontFixture F;
    auto Store = std::make_shared<TPDFFontStore>();
    TPDFFontCollection Page(Store);
    F.Connect(Page);
    int Number = 10;
    // Each font lists every CID.
    for (; !Store->Full() && Number < 1000; ++Number)
    {
        // Each font lists all 65,536 CIDs, and a new object number makes a new record each time;
        // the loop stops when the store is full or after 990 fonts.
        F.Add(Number, "<< /Subtype /CIDFontType2 /W [0 65535 500] >>");
        Page.GetFontData(F.Structure.NewIndirectRef(Number, 0));
    }
    EXPECT_TRUE(Store->Full());
    // More than one font fits before the store reports full.
    EXPECT_GT(Number - 10, 1) << "a single font of 65,536 widths does not fill it";
}

} // namespace
