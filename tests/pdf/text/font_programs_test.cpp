// Embedded font programs built byte by byte in the tests: sfnt tables, Type 1 text with its
// eexec portion, CFF INDEXes and DICTs.

#include "SfntBytes.h"
#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/ReaderLimits.h"
#include "pdf/text/FontCollection.h"
#include "pdf/text/TrueTypeParser.h"
#include "pdf/text/Type1Decoder.h"
#include "support/TestPdf.h"
#include "tests/pdf/reader/TestBytes.h"
#include "tests/pdf/reader/TestStreamData.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Loads Font into a fresh parser; an EPDFFontError thrown by the load reaches the caller, as the
// damaged-head case expects.
TPDFTrueTypeParser Load(const std::string& Font)
{
    TPDFTrueTypeParser Parser;
    Parser.LoadFromString(Font);
    return Parser;
}

TEST(TrueTypeParser, WidthsInThousandthsOfAnEm)
{
    // Without a head table unitsPerEm is 2048.
    const auto NoHead = Load(Sfnt({{"hhea", Hhea(1)}, {"hmtx", Hmtx({1024})}, {"maxp", Maxp(1)}}));
    // The hmtx advance 1024 at the default 2048 units per em scales to 1024 * 1000 / 2048 = 500.
    EXPECT_EQ(NoHead.GetWidth(0), 500);
    // With unitsPerEm 1000, advances are already in thousandths and come back as stored.
    const auto Two = Load(Sfnt({{"head", Head(1000)}, {"hhea", Hhea(2)}, {"hmtx", Hmtx({500, 600})}}));
    EXPECT_EQ(Two.GetWidth(0), 500);
    EXPECT_EQ(Two.GetWidth(1), 600);
    EXPECT_EQ(Two.GetWidth(7), 600) << "glyphs past the long metrics share the last advance";
    // A negative glyph index gives the default 750, as does a font with head but no hhea or hmtx.
    EXPECT_EQ(Two.GetWidth(-1), 750);
    EXPECT_EQ(Load(Sfnt({{"head", Head(1000)}})).GetWidth(0), 750);
}

TEST(TrueTypeParser, PostNamesLastMatchWins)
{
    // Post format 2 indices below 258 select standard Macintosh names (0 is .notdef, 36 is A); 258
    // and 259 select the two names stored in the table.
    const auto Parser = Load(Sfnt({{"head", Head(1000)},
                                   {"maxp", Maxp(10)},
                                   {"post", Post2({0, 3, 36, 258, 259, 258, 0, 0, 0, 259}, {"Euro", "uni20AC"})}}));
    // The last glyph with each name wins. .notdef sits at glyphs 0, 6, 7 and 8, so 8; Euro at 3
    // and 5 gives 5; uni20AC at 4 and 9 gives 9.
    EXPECT_EQ(Parser.HasPostName(".notdef"), 8);
    EXPECT_EQ(Parser.HasPostName("A"), 2);
    EXPECT_EQ(Parser.HasPostName("Euro"), 5);
    EXPECT_EQ(Parser.HasPostName("uni20AC"), 9);
    EXPECT_EQ(Parser.HasPostName("B"), -1);
}

TEST(TrueTypeParser, CmapFormat4)
{
    // Segments 0x20..0x22 (delta 3) and 0x41..0x42 through glyphIdArray (delta 5), then 0xFFFF.
    const std::string Ends = U16(0x22) + U16(0x42) + U16(0xFFFF);
    const std::string Starts = U16(0x20) + U16(0x41) + U16(0xFFFF);
    const std::string Deltas = U16(3) + U16(5) + U16(1);
    const std::string Offsets = U16(0) + U16(4) + U16(0);
    const std::string Glyphs = U16(7) + U16(0);
    // Format 4 subtable: format, length 44 (16 fixed bytes, four arrays for three segments, two
    // glyphIdArray entries), language, segCountX2 6 and three zeroed search fields. The reserved
    // pad sits between endCode and startCode.
    const std::string Sub = U16(4) + U16(std::uint16_t(16 + 8 * 3 + 4)) + U16(0) + U16(6) + U16(0) + U16(0) +
                            U16(0) + Ends + U16(0) + Starts + Deltas + Offsets + Glyphs;
    // One encoding record, platform 3 and encoding 1, whose subtable starts 12 bytes into cmap:
    // after the 4-byte header and one 8-byte record.
    const auto Parser = Load(Sfnt({{"cmap", U16(0) + U16(1) + U16(3) + U16(1) + U32(12) + Sub},
                                   {"head", Head(1000)}}));
    const TPDFTTEncodingRecord Record = Parser.Getcmap(Parser.Findcmap(3, 1));
    std::vector<std::pair<int, int>> Pairs;
    for (std::size_t i = 0; i < Record.Codes.size(); ++i)
    {
        Pairs.emplace_back(Record.Codes[i], Record.GlyfID[i]);
    }
    // Segment one adds delta 3, taking 0x20 to 0x23. Segment two's range offset 4 leads from its
    // own slot past the third slot into glyphIdArray, so 0x41 reads 7 and adds 5 to give 12. 0x42
    // reads 0 and stays 0. The closing 0xFFFF segment yields no pair.
    const std::vector<std::pair<int, int>> Expected = {{0x20, 0x23}, {0x21, 0x24}, {0x22, 0x25},
                                                       {0x41, 12}, {0x42, 0}};
    EXPECT_EQ(Pairs, Expected);
}

TEST(TrueTypeParser, CmapRecordsSharingOneLargeSubtableWalkItWithinABound)
{
    // 32,767 segments: 32,765 empty ones (end below start), 0x41 to glyph 9, then 0xFFFF.
    const std::size_t Segments = 32767;
    std::string Ends, Starts, Deltas, Offsets;
    // Each filler segment ends at 1 and starts at 2, so it holds no codes but still costs a step
    // of the walk.
    for (std::size_t k = 0; k + 2 < Segments; ++k)
    {
        Ends += U16(1);
        Starts += U16(2);
        Deltas += U16(0);
        Offsets += U16(0);
    }
    Ends += U16(0x41) + U16(0xFFFF);
    Starts += U16(0x41) + U16(0xFFFF);
    // 9 - 0x41 wraps to a 16-bit delta that takes 0x41 to glyph 9 modulo 65536.
    Deltas += U16(9 - 0x41) + U16(1);
    Offsets += U16(0) + U16(0);
    const std::string Sub = U16(4) + U16(0) + U16(0) + U16(2 * Segments) + U16(0) + U16(0) + U16(0) +
                            Ends + U16(0) + Starts + Deltas + Offsets;
    // Twelve records point at it; eight walks of it fill the bound for the whole table.
    const int Records = 12;
    std::string Cmap = U16(0) + U16(Records);
    for (int r = 0; r < Records; ++r)
    {
        // All twelve records share the subtable at offset 100, just after the 4-byte header and
        // twelve 8-byte records.
        Cmap += U16(3) + U16(1) + U32(4 + 8 * Records);
    }
    const auto Parser = Load(Sfnt({{"cmap", Cmap + Sub}, {"head", Head(1000)}}));
    // Records 0 to 7 each walk the full subtable. From record 8 on, the bound is used up and no
    // codes are returned, though the format is still read as 4.
    ASSERT_EQ(Parser.Getcmap(0).Codes, std::vector<std::uint16_t>{0x41});
    EXPECT_EQ(Parser.Getcmap(0).GlyfID[0], 9);
    EXPECT_EQ(Parser.Getcmap(7).Codes.size(), 1u);
    EXPECT_TRUE(Parser.Getcmap(8).Codes.empty()) << "past the bound a record walks no further";
    EXPECT_EQ(Parser.Getcmap(11).format, 4);
}

TEST(TrueTypeParser, CmapFormat12GroupsAreCompleteOnes)
{
    // Five groups claimed, two there and eight bytes of a third.
    const std::string Groups = U32(0x41) + U32(0x42) + U32(3) + U32(0x1F600) + U32(0x1F600) + U32(9) +
                               U32(0x50) + U32(0x50);
    // Format 12 header: format, reserved, length and language left 0, then numGroups 5. Only 32
    // bytes of groups follow: two 12-byte groups and part of a third.
    const std::string Sub = U16(12) + U16(0) + U32(0) + U32(0) + U32(5) + Groups;
    const auto Parser = Load(Sfnt({{"head", Head(1000)},
                                   {"cmap", U16(0) + U16(1) + U16(3) + U16(10) + U32(12) + Sub}}));
    const auto Record = Parser.Getcmap(Parser.Findcmap(3, 10));
    // Only whole groups are kept, so the eight trailing bytes do not form a third record.
    ASSERT_EQ(Record.Format12Records.size(), 2u);
    EXPECT_EQ(Record.Format12Records[1].startCharCode, 0x1F600u);
    EXPECT_EQ(Record.Format12Records[1].startGlyphID, 9u);
}

TEST(TrueTypeParser, VersionsAndDamage)
{
    // A version tag of abcd is not read as a font: widths fall back to 750 and no post names are
    // found.
    const auto Other = Load(Sfnt({{"head", Head(1000)}, {"hhea", Hhea(1)}, {"hmtx", Hmtx({500})}}, "abcd"));
    EXPECT_EQ(Other.GetWidth(0), 750);
    EXPECT_EQ(Other.HasPostName(".notdef"), -1);
    const auto Otto = Load(Sfnt({{"CFF ", "xxxx"}, {"head", Head(1000)}}, "OTTO"));
    // The CFF table data begins after the 12-byte offset table and two 16-byte directory entries,
    // at 44. A font without a CFF table reports 0.
    EXPECT_EQ(Otto.GetCFFDataPosition(), 12 + 32);
    EXPECT_EQ(Load(Sfnt({{"head", Head(1000)}})).GetCFFDataPosition(), 0);
    // A head with unitsPerEm 0 alongside hhea makes the load throw EPDFFontError.
    EXPECT_THROW(Load(Sfnt({{"head", Head(0)}, {"hhea", Hhea(1)}})), EPDFFontError);
    // A directory that claims 65535 tables in a few bytes, and tables past the end.
    TPDFTrueTypeParser Hostile;
    // Offset table claiming 65535 tables, then one head entry with checksum 0, offset 0x7FFFFFF0
    // and length 0xFFFFFFFF.
    Hostile.LoadFromString(U32(0x10000) + U16(0xFFFF) + std::string(6, '\0') + "head" + U32(0) +
                           U32(0x7FFFFFF0) + U32(0xFFFFFFFF));
    // The directory keeps only the one entry the bytes hold, and the unreachable head leaves the
    // default width of 750.
    EXPECT_EQ(Hostile.TableDirectory().size(), 1u);
    EXPECT_EQ(Hostile.GetWidth(0), 750);
}

TEST(TrueTypeParser, CollectionWithIndexOutOfRangeReadsTheFirstFont)
{
    const std::string Font = Sfnt({{"head", Head(1000)}, {"hhea", Hhea(1)}, {"hmtx", Hmtx({400})}});
    // Table offsets count from the start of the file, so the fonts follow the header.
    std::string File = "ttcf" + U32(0x10000) + U32(2) + U32(20) + U32(20);
    std::string Shifted = Sfnt({{"head", Head(1000)}, {"hhea", Hhea(1)}, {"hmtx", Hmtx({400})}});
    TPDFTrueTypeParser Parser;
    TTamselMemoryStream Stream(File + Shifted);
    Parser.TableOffset = 0;
    // Index 5 is past the two fonts the header declares; the load still reads the font at offset
    // 20, and its three tables appear in the directory.
    Parser.LoadFromStream(Stream, 5);
    EXPECT_EQ(Parser.FontCollectionCount(), 2);
    EXPECT_EQ(Parser.TableDirectory().size(), 3u);
    (void)Font;
}

// What a head-only load of Data reads: the directory, unitsPerEm, or that it is damaged.
struct THeadLoad
{
    // Table tags with their offsets, in directory order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Directory;
    std::uint16_t UnitsPerEm = 0;
    bool Damaged = false;
    // How many bytes the load reports it needed to reach the head; the test below compares this
    // with the prefix length.
    std::int64_t Extent = 0;
    // Extent is left out so that a prefix load and the whole load compare by what they read, not
    // by how far each reports having looked.
    bool operator==(const THeadLoad& Other) const
    {
        return Directory == Other.Directory && UnitsPerEm == Other.UnitsPerEm &&
               Damaged == Other.Damaged;
    }
};

// Loads only as far as the head. A thrown EPDFFontError is recorded as Damaged, and the directory,
// unitsPerEm and extent are still read from the parser.
THeadLoad LoadHead(const std::string& Data)
{
    TPDFTrueTypeParser Parser;
    Parser.HeadOnly = true;
    THeadLoad Result;
    try
    {
        Parser.LoadFromString(Data);
    }
    catch (const EPDFFontError&)
    {
        Result.Damaged = true;
    }
    for (const auto& Entry : Parser.TableDirectory())
    {
        Result.Directory.emplace_back(Entry.tag, Entry.offset);
    }
    Result.UnitsPerEm = Parser.GetHeadTable().unitsPerEm;
    Result.Extent = Parser.HeadExtent();
    return Result;
}

TEST(TrueTypeParser, PrefixCoveringTheHeadExtentReadsAsTheWholeProgram)
{
    // 3000 bytes of outlines put a head placed after them far from the start of the file.
    const std::string Glyphs(3000, 'g');
    const std::string Collection = "ttcf" + U32(0x10000) + U32(1) + U32(16) +
                                   Sfnt({{"glyf", Glyphs}, {"head", Head(1000)}}, U32(0x10000), 16);
    struct TCase
    {
        std::string Font;
        bool HeadEarly; // the head is read from a prefix that leaves outlines out
        const char* Why;
    };
    // In the collection case the font follows a 16-byte ttcf header with one font. In the
    // 65535-table case the head data starts at 28, right after the 12-byte offset table and its
    // single 16-byte entry.
    const TCase Cases[] = {
        {Sfnt({{"head", Head(1000)}, {"glyf", Glyphs}}), true, "head before the outlines"},
        {Sfnt({{"glyf", Glyphs}, {"head", Head(1000)}}), false, "head after the outlines"},
        {Sfnt({{"glyf", Glyphs}, {"head", Head(0)}}), false, "unitsPerEm 0 after the outlines"},
        {Sfnt({{"head", Head(0)}, {"glyf", Glyphs}}), true, "unitsPerEm 0 at once"},
        {Sfnt({{"glyf", Glyphs}}), true, "no head"},
        {Collection, false, "a collection's font"},
        {U32(0x10000) + U16(0xFFFF) + std::string(6, '\0') + "head" + U32(0) + U32(28) + U32(54) +
             Head(1000),
         false, "65535 tables claimed in a few bytes"},
        {"abcd" + Glyphs, true, "no sfnt"},
    };
    for (const TCase& Case : Cases)
    {
        const THeadLoad Whole = LoadHead(Case.Font);
        bool ShorterSuffices = false;
        // Every prefix from empty to whole is loaded. Whenever a prefix covers the extent it asked
        // for, its result must equal the whole load, so Extent may never stop short of the bytes
        // the head depends on.
        for (std::size_t Length = 0; Length <= Case.Font.size(); ++Length)
        {
            const THeadLoad Prefix = LoadHead(Case.Font.substr(0, Length));
            if (Prefix.Extent <= std::int64_t(Length))
            {
                ASSERT_EQ(Prefix, Whole) << Case.Why << ", prefix of " << Length;
                // A case counts as early when some prefix more than 100 bytes shorter than the
                // file already suffices; with the head after 3000 bytes of outlines, none can.
                ShorterSuffices = ShorterSuffices || Length + 100 < Case.Font.size();
            }
        }
        EXPECT_EQ(ShorterSuffices, Case.HeadEarly) << Case.Why;
    }
}

// Font dictionaries whose program is an object of the fixture, as a page's resources give it.
class TProgramFixture
{
public:
    // The collection installs fonts and uses the text funnel. It resolves each indirect reference
    // from Objects, giving nullptr for a number the map lacks.
    TProgramFixture()
    {
        Fonts.FInstallFonts = true;
        Fonts.FUsingTextFunnel = true;
        Fonts.FOnFindObject = [this](TPDFIndRef* Ref) -> TPDFObject* {
            const auto It = Objects.find(Ref->ObjNum);
            return It == Objects.end() ? nullptr : It->second;
        };
    }
    const TPDFFontCollectionData& TrueType(const std::string& Program, std::string_view Filter)
    {
        // Object numbers follow the map's size, so the program and the font dictionary take the
        // next two numbers, 1 and 2 in a fresh fixture.
        const int Number = int(Objects.size()) + 1;
        // The stream dictionary is decoded from the Filter text, so the stored bytes must already
        // be encoded as that filter states.
        Objects[Number] = Structure.NewStreamWithDict(
            Program, PDFCast<TPDFDictionary>(Structure.Decode(std::string(Filter))));
        // MissingWidth 100 is the width expected for A whenever the program's head is usable;
        // FontFile2 points at the stream stored just before.
        Objects[Number + 1] = Structure.Decode(
            "<< /Subtype /TrueType /BaseFont /X /FontDescriptor << /Flags 32 /MissingWidth 100 "
            "/FontFile2 " + std::to_string(Number) + " 0 R >> >>");
        // GetFontData leaves its result in FFoundFontData inside the collection, so the returned
        // reference lives as long as the fixture.
        Fonts.GetFontData(Structure.NewIndirectRef(Number + 1, 0));
        return *Fonts.FFoundFontData;
    }

    TPDFStructure Structure;
    std::map<int, TPDFObject*> Objects;
    TPDFFontCollection Fonts;
};

TEST(FontAnalysis, TrueTypeProgramIsUsableByItsHeadWhereverItLies)
{
    // A program without usable head (unitsPerEm 0) counts as none: widths 750 from code 29.
    // Outlines of 20,000 bytes put a late head beyond the first bytes decoded.
    const std::string Glyphs(20000, 'g');
    struct TCase
    {
        std::string Program;
        double Width;
        const char* Why;
    };
    const TCase Cases[] = {
        {Sfnt({{"head", Head(1000)}, {"glyf", Glyphs}}), 100, "head first"},
        {Sfnt({{"glyf", Glyphs}, {"head", Head(1000)}}), 100, "head last"},
        {Sfnt({{"glyf", Glyphs}, {"head", Head(0)}}), 750, "damaged head last"},
        {Sfnt({{"head", Head(0)}, {"glyf", Glyphs}}), 750, "damaged head first"},
    };
    for (const TCase& Case : Cases)
    {
        // Each program is stored plain, deflated, and as hex text that is then deflated.
        for (const char* Filter : {"<< >>", "<< /Filter /FlateDecode >>",
                                   "<< /Filter [/FlateDecode /ASCIIHexDecode] >>"})
        {
            // A new fixture per filter keeps object numbers and found font data from one run out
            // of the next.
            TProgramFixture F;
            std::string Stored = Case.Program;
            if (std::string_view(Filter).find("Flate") != std::string_view::npos)
            {
                Stored = Deflate(Case.Program);
            }
            if (std::string_view(Filter).find("Hex") != std::string_view::npos)
            {
                // The third filter contains both Flate and Hex, so this replaces the line above:
                // the hex text is deflated, matching FlateDecode applied first and ASCIIHexDecode
                // second.
                Stored = Deflate(ToHex(Case.Program));
            }
            const auto& Font = F.TrueType(Stored, Filter);
            EXPECT_TRUE(Font.Embedded);
            EXPECT_EQ(Font.Widths['A'], Case.Width) << Case.Why << ", " << Filter;
        }
    }
}

// ---- Type 1 ------------------------------------------------------------------------------------

std::string Encrypt(std::string_view Plain, std::uint16_t Key = 55665)
{
    std::string Out;
    // The Type 1 eexec cipher: each byte is XORed with the high byte of R, then R advances from
    // the cipher byte with 52845 and 22719. The default Key 55665 is the eexec key.
    std::uint32_t R = Key;
    for (const char P : Plain)
    {
        const std::uint8_t C = std::uint8_t(std::uint8_t(P) ^ (R >> 8));
        R = ((C + R) * 52845u + 22719u) & 0xFFFF;
        Out.push_back(char(C));
    }
    return Out;
}

// Runs only the clear-text part of a Type 1 program and returns the encoding it builds.
TPDFCharsetNames Encoding(const std::string& ClearText)
{
    TPDFType1Decoder Decoder;
    Decoder.FClearTextPortion = ClearText;
    Decoder.DecodeFontDict();
    TPDFCharsetNames Names;
    Decoder.GetEncoding(Names);
    return Names;
}

TEST(Type1Decoder, ClearTextEncodings)
{
    // The array starts as .notdef, then codes 65 and 66 are swapped to B and A.
    const auto Own = Encoding("10 dict begin /FontName /T def /Encoding 256 array 0 1 255 {1 index exch /.notdef put} "
                              "for dup 65 /B put dup 66 /A put readonly def currentdict end");
    EXPECT_EQ(Own['A'], "B");
    EXPECT_EQ(Own['B'], "A");
    EXPECT_EQ(Own['C'], "C") << "codes the program leaves keep their StandardEncoding name";
    EXPECT_EQ(Encoding("1 dict begin /Encoding StandardEncoding def end")['a'], "a");
    TPDFType1Decoder NoDup;
    NoDup.FClearTextPortion = "2 dict begin /Encoding 256 array 0 1 255 {1 index exch /.notdef put} for readonly def end";
    NoDup.DecodeFontDict();
    TPDFCharsetNames Names;
    NoDup.GetEncoding(Names);
    EXPECT_EQ(Names['A'], "A") << "an array without dup entries sets no code";
    const auto NoNumbers = Encoding("1 dict begin /Encoding 256 array dup /A put dup /B put readonly def end");
    EXPECT_EQ(NoNumbers[0], "B") << "names without codes go to code 0, the last one winning";
    // Code 65 is not touched by these entries and keeps its StandardEncoding name.
    EXPECT_EQ(NoNumbers['A'], "A");
    TPDFType1Decoder Directory;
    Directory.FClearTextPortion = "FontDirectory /T known { /T findfont } if 1 begin /Encoding StandardEncoding def end";
    EXPECT_FALSE(Directory.DecodeFontDict()) << "FontDirectory without a dict after it removes the rest";
}

TEST(Type1Decoder, NestedDictionariesAndManyUnclosedOnes)
{
    // Each dict opens at the first begin after it that no earlier dict took; each Encoding
    // array closes at its own readonly or def. Thousands of dict and Encoding tokens with
    // nothing after them follow the font dictionary.
    std::string Text = "10 dict begin /Encoding 256 array 0 1 255 {1 index exch /.notdef put} for dup 65 /B put "
                       "readonly def /FontInfo 2 dict dup begin /Notice (x) readonly def end readonly def "
                       "currentdict end 0 ";
    for (int i = 0; i < 10000; ++i)
    {
        Text += "dict /Encoding 1 array dup ";
    }
    TPDFType1Decoder Decoder;
    Decoder.FClearTextPortion = Text;
    ASSERT_TRUE(Decoder.DecodeFontDict());
    TPDFCharsetNames Names;
    Decoder.GetEncoding(Names);
    EXPECT_EQ(Names['A'], "B");
    // FontInfo is kept as a nested dictionary in FFontDict, and its Notice string is read without
    // the parentheses.
    const auto* Info = PDFCast<TPDFDictionary>(Decoder.FFontDict->FindValueByKeyName("FontInfo"));
    ASSERT_NE(Info, nullptr);
    EXPECT_EQ(Info->StringValue("Notice"), "x");
}

TEST(Type1Decoder, Tokens)
{
    struct TCase
    {
        const char* Text;
        std::vector<std::string> Tokens;
    };
    // Numbers end at a second dot and bare words get the ps: prefix. Strings keep balanced inner
    // parentheses, an unclosed string gives no tokens at all, and a comment runs to the end of the
    // line.
    const TCase Cases[] = {
        {"-.5 1.2.3", {"-.5", "1.2", ".3"}},
        {"(a(b)c) x", {"(a(b)c)", "/ps:x"}},
        {"(abc x", {}},
        {"/a % note\n b", {"/a", "/ps:b"}},
        // The << reads as a hexadecimal token up to the first >; the second ends the reading.
        {"<< /a 1 >> x", {"< /a 1 "}},
    };
    for (const TCase& Case : Cases)
    {
        TPDFType1Decoder Decoder;
        TTamselStringList List;
        Decoder.Tokenize(Case.Text, List);
        std::vector<std::string> Tokens;
        for (int i = 0; i < List.Count(); ++i)
        {
            Tokens.push_back(List.QGet(i));
        }
        EXPECT_EQ(Tokens, Case.Tokens) << Case.Text;
    }
}

TEST(Type1Decoder, EncryptedPortionWithOwnRDName)
{
    // Raw glyph data holds the bytes of a name token; it is skipped by its length.
    const std::string Private =
        "dup /Private 8 dict dup begin /-| {string currentfile exch readstring pop} executeonly def "
        "/|- {noaccess def} executeonly def /| {noaccess put} executeonly def /lenIV 4 def "
        "/Subrs 1 array dup 0 5 -| \x01\x02\x03\x04\x0b | |- "
        "2 index /CharStrings 2 dict dup begin /A 6 -| /B -| x |- /B 5 -| \x01\x02\x03\x04\x0e |- end end";
    TPDFType1Decoder Decoder;
    // The first four plaintext bytes are the leading bytes the decoder drops after decryption, as
    // lenIV 4 does for each charstring.
    Decoder.FEncryptedPortion = Encrypt("abcd" + Private);
    // -| is defined as the read-string procedure, so the count before each use says how many raw
    // bytes follow it.
    ASSERT_TRUE(Decoder.DecodeEncryptedPortion());
    // The /B inside A's six raw bytes is not read as a name, so the list holds A and the real B
    // once each.
    ASSERT_EQ(Decoder.FCharStringNames.Count(), 2);
    EXPECT_EQ(Decoder.FCharStringNames.QGet(0), "A");
    EXPECT_EQ(Decoder.FCharStringNames.QGet(1), "B");
    EXPECT_EQ(Decoder.FSubrs.Count(), 1);
    TPDFType1Decoder Noise;
    Noise.FEncryptedPortion = "0123456789abcdef0123456789abcdef";
    // These 32 bytes yield no usable encrypted portion, and the call returns false.
    EXPECT_FALSE(Noise.DecodeEncryptedPortion());
}

TEST(Type1Decoder, FontFileLengths)
{
    TPDFStructure S;
    // Builds a stream whose dictionary is parsed from the Dict text.
    const auto Make = [&S](const char* Dict, std::string Data) {
        return S.NewStreamWithDict(std::move(Data), PDFCast<TPDFDictionary>(S.Decode(Dict)));
    };
    TPDFType1Decoder Decoder;
    // Without Length1 the stream is refused and no clear text is set.
    EXPECT_FALSE(Decoder.LoadPFBFromPDFStream(Make("<< /Length2 4 >>", "abcdefgh")));
    EXPECT_TRUE(Decoder.FClearTextPortion.empty());
    // Length1 2, Length2 3 and Length3 1 split abcdef into ab, cde and f.
    EXPECT_TRUE(Decoder.LoadPFBFromPDFStream(Make("<< /Length1 2 /Length2 3 /Length3 1 >>", "abcdef")));
    EXPECT_EQ(Decoder.FEncryptedPortion, "cde");
    // A Length2 of 9 is past the data, so the encrypted part takes the four bytes that remain,
    // cdef; the negative Length3 still makes the call fail.
    EXPECT_FALSE(Decoder.LoadPFBFromPDFStream(Make("<< /Length1 2 /Length2 9 /Length3 -5 >>", "abcdef")));
    EXPECT_EQ(Decoder.FEncryptedPortion, "cdef");
}

// One PFB segment: the marker, its type and, for text and binary segments, the length low byte
// first and the bytes; Length overrides the length written.
std::string PFBSegment(char Type, const std::string& Bytes = "", std::int64_t Length = -1)
{
    // Marker byte 0x80, then the segment type; type 3, the end marker, carries no length.
    std::string Segment = {'\x80', Type};
    if (Type == 1 || Type == 2) {
        const std::uint32_t Written =
            std::uint32_t(Length < 0 ? std::int64_t(Bytes.size()) : Length);
        // Four length bytes, low byte first: the 21-byte header text writes 15 00 00 00.
        for (int i = 0; i < 4; ++i) {
            Segment.push_back(char((Written >> (8 * i)) & 0xFF));
        }
    }
    return Segment + Bytes;
}

TEST(Type1Decoder, PFBFiles)
{
    struct TCase
    {
        std::string Bytes;
        bool Result;
        std::string ClearText, Encrypted, Fixed;
        const char* Why;
    };
    // In the third case the length 0xFFFFFFFF runs past the file, so the segment takes the five
    // bytes there; the load fails since no end segment follows. A file without the 0x80 marker
    // fills nothing.
    const TCase Cases[] = {
        {PFBSegment(1, "%!PS-AdobeFont-1.0: T") + PFBSegment(2, std::string("\x00\xff eexec", 8)) +
             PFBSegment(1, "0000 cleartomark") + PFBSegment(3),
         true, "%!PS-AdobeFont-1.0: T", std::string("\x00\xff eexec", 8), "0000 cleartomark",
         "three segments and the end"},
        {PFBSegment(1, "a") + PFBSegment(2, "b") + PFBSegment(1, "c") + PFBSegment(1, "dropped") +
             PFBSegment(3),
         true, "a", "b", "c", "a fourth segment is read and dropped"},
        {PFBSegment(1, "head") + PFBSegment(2, "short", 0xFFFFFFFF), false, "head", "short", "",
         "a length past the end takes what the file holds"},
        {PFBSegment(1, "head"), false, "head", "", "", "no end segment"},
        {"%!PS-AdobeFont-1.0: T", false, "", "", "", "a PFA file is no PFB file"},
    };
    for (const TCase& Case : Cases) {
        // Each case goes through a real temporary file, since the loader takes a path.
        const TTempPdf File = WriteTempFile(Case.Bytes, "tallowby-font", ".pfb");
        TPDFType1Decoder Decoder;
        EXPECT_EQ(Decoder.LoadPFBFromFile(ZarnUTF8Decode(File.Path())), Case.Result) << Case.Why;
        EXPECT_EQ(Decoder.FClearTextPortion, Case.ClearText) << Case.Why;
        EXPECT_EQ(Decoder.FEncryptedPortion, Case.Encrypted) << Case.Why;
        EXPECT_EQ(Decoder.FFixedContentPortion, Case.Fixed) << Case.Why;
    }
    TPDFType1Decoder Decoder;
    const TTempPdf Gone = WriteTempFile("", "tallowby-font", ".pfb");
    const std::u16string GonePath = ZarnUTF8Decode(Gone.Path());
    // The file is deleted before loading, leaving a path that names nothing.
    ZarnDeleteFile(GonePath);
    EXPECT_FALSE(Decoder.LoadPFBFromFile(GonePath)) << "a file that does not exist";
    EXPECT_FALSE(Decoder.LoadPFBFromFile(ZarnGetTempFolder())) << "a folder";
}

// ---- CFF ---------------------------------------------------------------------------------------

std::string Index(const std::vector<std::string>& Items)
{
    // An empty INDEX is just its count of 0, with no offset size or offsets.
    if (Items.empty())
    {
        return U16(0);
    }
    // Count, then offset size 4. Offsets start at 1 and each adds an item's length, so
    // Index({"T"}) is 00 01 04, 00 00 00 01, 00 00 00 02, then T.
    std::string Data = U16(std::uint16_t(Items.size())) + char(4);
    std::uint32_t Offset = 1;
    Data += U32(Offset);
    for (const std::string& Item : Items)
    {
        Offset += std::uint32_t(Item.size());
        Data += U32(Offset);
    }
    for (const std::string& Item : Items)
    {
        Data += Item;
    }
    return Data;
}

std::string Int(std::int32_t V)
{
    // DICT operand byte 29 followed by the 32-bit value, always five bytes, so an offset written
    // this way never changes the size of what it sits in.
    return char(29) + U32(std::uint32_t(V));
}

// A font of three glyphs (.notdef and SIDs 391, 36) with the given extra Top DICT bytes;
// Charset and Encoding are placed after the CharStrings and their offsets filled in.
std::string Cff(const std::string& TopExtra, const std::string& EncodingData,
                const std::vector<std::string>& Strings = {"Glyph1"},
                const std::string& Header = std::string("\x01\x00\x04\x04", 4))
{
    // Charset format 0: the format byte, then SIDs for glyphs 1 and 2; glyph 0 is not listed.
    const std::string Charset = std::string(1, '\0') + U16(391) + U16(36);
    // Three glyph programs, each the single byte 14.
    const std::string CharStrings = Index({"\x0e", "\x0e", "\x0e"});
    std::string Result;
    // The first pass writes offsets of 0 and measures the parts. Because Int is fixed width, the
    // second pass has the same sizes and writes the right offsets.
    for (int Pass = 0, CharStringsAt = 0, CharsetAt = 0, EncodingAt = 0; Pass < 2; ++Pass)
    {
        // TopExtra comes first, then the charset offset with operator 15 and the CharStrings
        // offset with operator 17.
        std::string Top = TopExtra + Int(CharsetAt) + "\x0f" + Int(CharStringsAt) + "\x11";
        if (!EncodingData.empty())
        {
            // Operator 16 carries the Encoding offset; without it the standard encoding applies,
            // as the Standard case below shows.
            Top += Int(EncodingAt) + "\x10";
        }
        // Header, Name INDEX, Top DICT INDEX, String INDEX and an empty Global Subr INDEX, in that
        // order.
        const std::string Front = Header + Index({"T"}) + Index({Top}) + Index(Strings) + Index({});
        CharStringsAt = int(Front.size());
        CharsetAt = CharStringsAt + int(CharStrings.size());
        EncodingAt = CharsetAt + int(Charset.size());
        Result = Front + CharStrings + Charset + EncodingData;
    }
    return Result;
}

TPDFCharsetNames CffEncoding(const std::string& Data, TPDFType1Decoder* Out = nullptr)
{
    TPDFType1Decoder Local;
    // A caller may pass its own decoder to inspect what the load left in it.
    TPDFType1Decoder& Decoder = Out ? *Out : Local;
    TTamselMemoryStream Stream(Data);
    Decoder.LoadCFFFromStream(Stream);
    TPDFCharsetNames Names;
    Decoder.GetEncoding(Names);
    return Names;
}

TEST(CFFReader, Encodings)
{
    // Encoding format 0 with two codes: 0x41 for glyph 1 and 0x42 for glyph 2. SID 391 is the
    // first entry of the String INDEX, Glyph1.
    const auto Own = CffEncoding(Cff("", std::string("\x00\x02\x41\x42", 4)));
    EXPECT_EQ(Own['A'], "Glyph1");
    EXPECT_EQ(Own['B'], "C") << "standard string 36";
    EXPECT_EQ(Own['D'], ".notdef");
    const auto Standard = CffEncoding(Cff("", ""));
    EXPECT_EQ(Standard['a'], "a");
    // With no Encoding operand, 0xE8 is Lslash and 0x80 has no glyph.
    EXPECT_EQ(Standard[0xE8], "Lslash");
    EXPECT_EQ(Standard[0x80], ".notdef");
    // The header's size byte of 5 makes the reader skip the extra byte before the Name INDEX.
    EXPECT_EQ(CffEncoding(Cff("", std::string("\x00\x01\x41", 3), {"Glyph1"}, std::string("\x01\x00\x05\x04x", 5)))['A'],
              "Glyph1")
        << "a header of five bytes";
}

TEST(CFFReader, EncodingRanges)
{
    // Format 1: ranges of a first code and a count of further codes over glyphs 1 and 2
    // ("Glyph1" and "C"); codes past 255 are passed over, their glyphs still counted.
    struct TCase
    {
        std::string Ranges;
        std::vector<std::pair<int, std::string>> Codes;
    };
    // Traces: (0xFF, 0) gives glyph 1 to 255 and (0x41, 0) gives glyph 2 to 0x41. With (0xFF, 1),
    // code 256 uses up glyph 2, so 0x41 falls to a glyph 3 that does not exist. (0x41, 0xFF) runs
    // out after two glyphs, leaving 0x43 as .notdef.
    const std::vector<TCase> Cases = {
        {std::string("\x01\x01\x41\x01", 4), {{0x41, "Glyph1"}, {0x42, "C"}, {0x43, ".notdef"}}},
        {std::string("\x01\x02\xff\x00\x41\x00", 6), {{0xFF, "Glyph1"}, {0x41, "C"}}},
        {std::string("\x01\x02\xff\x01\x41\x00", 6), {{0xFF, "Glyph1"}, {0x41, ".notdef"}}},
        {std::string("\x01\x01\x41\xff", 4), {{0x41, "Glyph1"}, {0x42, "C"}, {0x43, ".notdef"}}},
    };
    for (const TCase& Case : Cases)
    {
        const auto Names = CffEncoding(Cff("", Case.Ranges));
        for (const auto& [Code, Name] : Case.Codes)
        {
            EXPECT_EQ(Names[std::size_t(Code)], Name) << Code;
        }
    }
}

TEST(CFFReader, StringWithParenthesisKeepsTheEncoding)
{
    // /FullName names a string with a stray parenthesis; unescaped it would swallow the rest
    // of the dictionary text, CharStrings and Encoding with it.
    const auto Names = CffEncoding(Cff(Int(392) + "\x02", std::string("\x00\x02\x41\x42", 4),
                                       {"Glyph1", "a) /Broken ("}));
    EXPECT_EQ(Names['A'], "Glyph1");
}

TEST(CFFReader, CIDKeyedNamesAndDictNumbers)
{
    TPDFType1Decoder Decoder;
    // ROS (12 30) makes the program CID-keyed; 28 255 156 is -100 and 30 1A 2F is 1.2.
    CffEncoding(Cff(Int(391) + Int(391) + Int(0) + "\x0c\x1e" + std::string("\x1c\xff\x9c\x0c\x02", 5) +
                        std::string("\x1e\x1a\x2f\x0c\x03", 5),
                    ""),
                &Decoder);
    // In a CID-keyed program the charset values are CIDs, so names come out as CID:n in charset
    // order, with CID 0 for glyph 0.
    EXPECT_TRUE(Decoder.FIsCIDFont);
    ASSERT_EQ(Decoder.FCharStringNames.Count(), 3);
    EXPECT_EQ(Decoder.FCharStringNames.QGet(0), "CID:0");
    EXPECT_EQ(Decoder.FCharStringNames.QGet(1), "CID:391");
    EXPECT_EQ(Decoder.FCharStringNames.QGet(2), "CID:36");
}

TEST(CFFReader, EmptyCharStringsLeaveTheEncodingEmpty)
{
    // Front's size does not depend on At, because Int is fixed width, so Front(Front(0).size())
    // places CharStrings right after the front.
    const auto Front = [](std::int32_t At) {
        return std::string("\x01\x00\x04\x04", 4) + Index({"T"}) + Index({Int(At) + "\x11"}) +
               Index({}) + Index({});
    };
    // The CharStrings INDEX is empty, so no glyph exists and code 65 gets an empty name rather
    // than .notdef.
    const std::string Data = Front(std::int32_t(Front(0).size())) + Index({});
    EXPECT_EQ(CffEncoding(Data)['A'], "");
}

TEST(CFFReader, CopiesOutOfTheProgramAreBounded)
{
    // A long string named by /FullName over and over: past the bound it is written empty,
    // and the dictionary still reads on to CharStrings and Encoding.
    std::string Names;
    // Fifty FullName entries, each naming SID 392, the 10,000-byte string.
    for (int i = 0; i < 50; ++i)
    {
        Names += Int(392) + "\x02";
    }
    EXPECT_EQ(CffEncoding(Cff(Names, std::string("\x00\x02\x41\x42", 4), {"Glyph1", std::string(10000, 'n')}))['A'],
              "Glyph1");

    // A CID-keyed program whose 40 Font DICTs share one Private DICT and its subroutine
    // INDEX of 20,000 bytes: the lists kept for them hold about twice the program, not 40
    // copies.
    const int FontDicts = 40;
    std::string Program;
    // Two passes as in Cff: the offsets measured in the first pass are written in the second.
    for (int Pass = 0, CharStringsAt = 0, FDArrayAt = 0, PrivateAt = 0; Pass < 2; ++Pass)
    {
        // ROS makes the program CID-keyed; 12 36 gives the FDArray offset.
        const std::string Top = Int(391) + Int(391) + Int(0) + "\x0c\x1e" + Int(CharStringsAt) + "\x11" +
                                Int(FDArrayAt) + "\x0c\x24";
        // A six-byte Private DICT whose Subrs operand 6 counts from its own start, so the
        // subroutine INDEX begins right after it.
        const std::string Private = Int(6) + "\x13";
        // Each Font DICT gives the Private DICT's size and offset with operator 18; all forty hold
        // the same bytes.
        const std::string FontDict = Int(std::int32_t(Private.size())) + Int(PrivateAt) + "\x12";
        const std::string Front =
            std::string("\x01\x00\x04\x04", 4) + Index({"T"}) + Index({Top}) + Index({}) + Index({});
        const std::string CharStrings = Index({"\x0e", "\x0e"});
        const std::string FDArray = Index(std::vector<std::string>(FontDicts, FontDict));
        CharStringsAt = std::int32_t(Front.size());
        FDArrayAt = CharStringsAt + std::int32_t(CharStrings.size());
        PrivateAt = FDArrayAt + std::int32_t(FDArray.size());
        Program = Front + CharStrings + FDArray + Private + Index({std::string(20000, 's')});
    }
    TPDFType1Decoder Decoder;
    CffEncoding(Program, &Decoder);
    // One subroutine list per Font DICT; the first holds the whole 20,000-byte subroutine.
    ASSERT_EQ(Decoder.FCIDSubrs.size(), std::size_t(FontDicts));
    ASSERT_EQ(Decoder.FCIDSubrs[0]->Count(), 1);
    EXPECT_EQ(Decoder.FCIDSubrs[0]->QGet(0).size(), 20000u);
    // Adds up the bytes the lists actually hold; once the bound is reached, later lists stay
    // empty, as the last one shows.
    std::int64_t Held = 0;
    for (const auto& Subrs : Decoder.FCIDSubrs)
    {
        Held += Subrs->Count() ? std::int64_t(Subrs->QGet(0).size()) : 0;
    }
    EXPECT_LE(Held, ReaderLimits::MaxCFFCopyBytes(std::int64_t(Program.size())));
    EXPECT_TRUE(Decoder.FCIDSubrs.back()->Count() == 0);
}

// A CID-keyed program of Glyphs empty glyph programs with the given Font DICT selection.
TFDSelect FontDictSelection(std::uint16_t Glyphs, const std::string& Select)
{
    // A CharStrings INDEX of Glyphs entries with offset size 1 and every offset 1, so each glyph
    // program is empty and no data bytes follow.
    std::string CharStrings = U16(Glyphs) + "\x01" + std::string(std::size_t(Glyphs) + 1, '\x01');
    std::string Program;
    for (int Pass = 0, CharStringsAt = 0, SelectAt = 0; Pass < 2; ++Pass)
    {
        // ROS, then the CharStrings offset, then 12 37 with the FDSelect offset.
        const std::string Top = Int(391) + Int(391) + Int(0) + "\x0c\x1e" + Int(CharStringsAt) + "\x11" +
                                Int(SelectAt) + "\x0c\x25";
        const std::string Front =
            std::string("\x01\x00\x04\x04", 4) + Index({"T"}) + Index({Top}) + Index({}) + Index({});
        CharStringsAt = std::int32_t(Front.size());
        SelectAt = CharStringsAt + std::int32_t(CharStrings.size());
        Program = Front + CharStrings + Select;
    }
    TPDFType1Decoder Decoder;
    CffEncoding(Program, &Decoder);
    // The Font DICT index chosen for each glyph.
    return Decoder.FCIDSelect;
}

// Format 3: the ranges as (Font DICT, first glyph of the next range) after the first glyph 0.
std::string Ranges(const std::vector<std::pair<int, int>>& List)
{
    // Format 3, the number of ranges, and first glyph 0 of the first range.
    std::string Data = "\x03" + U16(std::uint16_t(List.size())) + U16(0);
    for (const auto& [FD, Next] : List)
    {
        // Each Next is both the end of its range and the first glyph of the next range; the last
        // one is the sentinel.
        Data += char(FD) + U16(std::uint16_t(Next));
    }
    return Data;
}

TEST(CFFReader, FontDictSelection)
{
    // Format 0 lists one Font DICT per glyph: 2, 0, 1.
    EXPECT_EQ(FontDictSelection(3, std::string("\x00\x02\x00\x01", 4)), (TFDSelect{2, 0, 1}));
    // Glyphs 0 and 1 take Font DICT 0 and glyph 2 takes 1. In the next case, 5 covers glyphs 0 to
    // 2, the range from 3 back to 1 selects none, and 7 takes glyph 1 alone.
    EXPECT_EQ(FontDictSelection(3, Ranges({{0, 2}, {1, 3}})), (TFDSelect{0, 0, 1}));
    // A range going back selects nothing; the next one selects its glyphs again.
    EXPECT_EQ(FontDictSelection(3, Ranges({{5, 3}, {6, 1}, {7, 2}})), (TFDSelect{5, 7, 5}));
    // Twenty walks over 60,000 glyphs, there and back: the walks stop within the bound
    // (the glyph programs took 60,000 of it), after the sixteenth.
    std::vector<std::pair<int, int>> BackAndForth;
    // Each pair covers all 60,000 glyphs with one Font DICT, then goes back to glyph 0 under Font
    // DICT 99, which selects nothing.
    for (int FD = 1; FD <= 20; ++FD)
    {
        BackAndForth.emplace_back(FD, 60000);
        BackAndForth.emplace_back(99, 0);
    }
    const TFDSelect Select = FontDictSelection(60000, Ranges(BackAndForth));
    ASSERT_EQ(Select.size(), 60000u);
    // Font DICT 16 is the last one written across every glyph before the walks stop.
    EXPECT_EQ(Select[0], 16);
    EXPECT_EQ(Select[59999], 16);
}

TEST(CFFReader, IndexCountIsBoundedByTheBytesThatRemain)
{
    const auto Front = [](std::int32_t At) {
        return std::string("\x01\x00\x04\x04", 4) + Index({"T"}) + Index({Int(At) + "\x11"}) +
               Index({}) + Index({});
    };
    const std::string At = Front(std::int32_t(Front(0).size()));
    struct TCase
    {
        std::string Index;
        int Glyphs;
        std::string LastGlyph;
    };
    // Only the first case holds glyph data. In the others the claimed count is cut to entries
    // whose offsets fit in the bytes that remain, and those entries come out empty.
    const std::vector<TCase> Cases = {
        // Complete: three offsets of one byte, two glyph programs "ab" and "c".
        {U16(2) + "\x01\x01\x03\x04" "abc", 2, "c"},
        // 65,535 claimed, room for the offsets of five: every entry lies past the end.
        {U16(65535) + "\x01" + std::string(6, '\x01'), 5, ""},
        // 65,535 claimed with 4-byte offsets and 9 bytes: room for one entry.
        {U16(65535) + "\x04" + U32(1) + U32(2) + "x", 1, ""},
        // An unknown offset size reads no offsets; the count is still cut at the bytes there.
        {U16(65535) + "\x07" + "abc", 2, ""},
    };
    for (const TCase& Case : Cases)
    {
        TPDFType1Decoder Decoder;
        CffEncoding(At + Case.Index, &Decoder);
        ASSERT_EQ(Decoder.FCharStringValues.Count(), Case.Glyphs) << Case.Index.size();
        EXPECT_EQ(Decoder.FCharStringValues.QGet(Case.Glyphs - 1), Case.LastGlyph);
    }
}

} // namespace
