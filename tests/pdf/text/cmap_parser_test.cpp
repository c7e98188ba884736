/*
 * Tests the CMap parser, the predefined CMaps and the CID-to-Unicode tables. CMap text is wrapped,
 * parsed into a TPelmarPDFLibraryCMap and probed code by code through GetValue. Other tests cover
 * tokens and hex numbers on their own. When poppler-data is installed, sampled predefined CMaps
 * are compared with it. Finally, chains of usecmap links must end even when they loop.
 */
#include "pdf/text/CMapParser.h"

#include "pdf/text/TextDataTables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

std::unique_ptr<TPelmarPDFLibraryCMap> Parse(const std::string& Text)
{
    return ResourcesAddToUnicodeCMapFromString("0", Text);
}

// Wraps Body in the standard CMap header and trailer, so its sections fall between begincmap and
// endcmap, the only place sections are read.
std::string CMapText(const std::string& Body)
{
    return "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
           "/CMapName /Test def\n" +
           Body + "\nendcmap CMapName currentdict /CMap defineresource pop end end\n";
}

// Code -> units as text, "-" when the code maps to nothing.
std::u16string Lookup(const TPelmarPDFLibraryCMap& CMap, std::uint32_t Code)
{
    // GetValue returns the number of units found, or a negative count for an unmapped code; only
    // that many units of Units are used.
    TCMapUnits Units;
    const int Count = CMap.GetValue(Code, Units);
    return Count < 0 ? u"-" : std::u16string(Units.begin(), Units.begin() + Count);
}

struct TParseCase
{
    const char* Why;
    std::string Body;
    std::vector<std::pair<std::uint32_t, std::u16string>> Expected;
};

TEST(CMapParser, ToUnicodeCMaps)
{
    // Range cases traced: <0003>..<0005> from 0x61 gives code 4 the value 0x61 + 1 = 'b'. With an
    // array, code 0x11 takes its second element. With a multi-unit destination, code 0x11 adds 1
    // to every unit: "AB" becomes "BC". A five-unit destination keeps only "ABCD".
    const TParseCase Cases[] = {
        {"bfchar, one-byte codes",
         "1 begincodespacerange <00> <FF> endcodespacerange\n"
         "2 beginbfchar <01> <0041> <02> <00660066> endbfchar",
         {{1, u"A"}, {2, u"ff"}, {3, u"-"}}},
        {"bfrange with one destination moves it by the offset",
         "1 beginbfrange <0003> <0005> <0061> endbfrange",
         {{4, u"b"}, {5, u"c"}, {6, u"-"}}},
        {"bfrange with an array, then a plain entry of the same section",
         "2 beginbfrange <0010> <0012> [<0041> <0042> <0043>] <0020> <0021> <0078> endbfrange",
         {{0x11, u"B"}, {0x12, u"C"}, {0x21, u"y"}}},
        {"every destination unit moves, up to four are kept",
         "2 beginbfchar <0001> <0066006600690000> <0002> <00410042004300440045> endbfchar\n"
         "1 beginbfrange <0010> <0011> <00410042> endbfrange",
         {{1, u"ffi"}, {2, u"ABCD"}, {0x11, u"BC"}}},
        {"a two-digit destination gives no units",
         "1 beginbfchar <0005> <41> endbfchar", {{5, u"-"}}},
        {"mixed-byte codespace: one- and two-byte codes side by side",
         "2 begincodespacerange <00> <80> <8140> <9FFC> endcodespacerange\n"
         "2 beginbfchar <41> <0041> <8140> <3000> endbfchar",
         {{0x41, u"A"}, {0x8140, u"\u3000"}}},
        {"a count below the entries read leaves the rest",
         "2 beginbfchar <01> <0041> <02> <0042> <03> <0043> endbfchar",
         {{1, u"A"}, {2, u"B"}, {3, u"-"}}},
        {"decimal destinations give one unit",
         "1 beginbfchar <0007> 65 endbfchar", {{7, u"A"}}},
        {"entries of unequal source length are dropped one by one",
         "2 beginbfrange <01> <0002> <0041> <0003> <0004> <0061> endbfrange",
         {{1, u"-"}, {3, u"a"}}},
        {"notdef sections pass by as ordinary tokens",
         "1 beginnotdefrange <00> <1f> 1 endnotdefrange 1 beginbfchar <0005> <0035> endbfchar",
         {{0, u"-"}, {5, u"5"}}},
    };
    for (const TParseCase& Case : Cases)
    {
        const auto CMap = Parse(CMapText(Case.Body));
        for (const auto& [Code, Text] : Case.Expected)
        {
            EXPECT_EQ(Lookup(*CMap, Code), Text) << Case.Why << ", code " << Code;
        }
    }
}

// One bad entry, where a number must stand, costs that entry only: the rest of the CMap (and
// of the page's text) is still read.
TEST(CMapParser, BadEntriesAreSkipped)
{
    // Each case puts one malformed entry among good ones. Parsing must not throw, and the entries
    // after the bad one must still map.
    const TParseCase Cases[] = {
        {"a name in a number position",
         "3 beginbfchar <01> /A <02> <0042> <03> <0043> endbfchar", {{1, u"-"}, {2, u"B"}}},
        {"a keyword as destination",
         "2 beginbfrange <01> <02> def <03> <04> <0061> endbfrange", {{1, u"-"}, {4, u"b"}}},
        {"a comment inside a section",
         "2 beginbfchar <01> % note\n<0041> <02> <0042> endbfchar", {{2, u"B"}}},
        {"a bfrange array with fewer destinations than codes",
         "2 beginbfrange <10> <14> [<0041> <0042>] <20> <20> <0058> endbfrange",
         {{0x10, u"A"}, {0x11, u"B"}, {0x12, u"-"}, {0x20, u"X"}}},
        {"a cidrange with an array of CIDs passes the rest of its section",
         "/CMapType 1 def 2 begincidrange <00> <01> [1 2] <02> <03> 9 endcidrange "
         "1 begincidchar <05> 7 endcidchar",
         {{2, u"-"}, {5, u"\u0007"}}},
    };
    for (const TParseCase& Case : Cases)
    {
        std::unique_ptr<TPelmarPDFLibraryCMap> CMap;
        ASSERT_NO_THROW(CMap = Parse(CMapText(Case.Body))) << Case.Why;
        for (const auto& [Code, Text] : Case.Expected)
        {
            EXPECT_EQ(Lookup(*CMap, Code), Text) << Case.Why << ", code " << Code;
        }
    }
}

// The text ends inside the array, with no endbfrange or endcmap. Parsing must stop at the end of
// the data and keep one range per destination actually given, instead of one per code in the
// range.
TEST(CMapParser, RangesThatCoverEveryCodeStayBounded)
{
    // An array that announces four billion destinations ends with the data.
    auto CMap = Parse("begincmap 1 beginbfrange <00000000> <FFFFFFFF> [<0041> <0042>");
    EXPECT_EQ(Lookup(*CMap, 1), u"B");
    EXPECT_EQ(CMap->BFRanges().size(), 2u);

    // The range starts at CID 0, so the last code's CID is 0xFFFFFFFF, and it comes back as the
    // single 16-bit unit 0xFFFF.
    CMap = Parse(CMapText("1 begincidrange <00000000> <FFFFFFFF> 0 endcidrange"));
    EXPECT_EQ(Lookup(*CMap, 0xFFFFFFFF), u"\uFFFF");
}

TEST(CMapParser, TypesFlagsAndUseCMap)
{
    struct TCase
    {
        std::string Text;
        TPDFPelmarPDFLibraryCMapType Type;
        bool SingleByte;
        std::string UseCMapName;
        const char* Why;
    };
    // /CMapType 0 and 1 give cmapGIDToCID, 2 gives cmapToUnicode, and no type gives cmapToCode.
    // SingleByteCMap is set only when a section's source codes have two hex digits. The usecmap
    // name is the token before the keyword, even when it comes ahead of begincmap.
    const TCase Cases[] = {
        {CMapText("/CMapType 1 def 1 begincidrange <20> <7E> 1 endcidrange"), cmapGIDToCID, true,
         "", "CMapType 1, a two-digit source"},
        {CMapText("/CMapType 0 def"), cmapGIDToCID, false, "", "CMapType 0"},
        {CMapText("/CMapType 2 def 1 beginbfchar <0041> <0041> endbfchar"), cmapToUnicode, false,
         "", "CMapType 2, a four-digit source"},
        {CMapText("1 beginbfchar <41> <0041> endbfchar"), cmapToCode, true, "",
         "no CMapType; a two-digit bfchar source"},
        {CMapText("1 beginbfchar <4> <0041> endbfchar"), cmapToCode, false, "", "one digit"},
        {"/Adobe-Japan1-UCS2 usecmap " + CMapText(""), cmapToCode, false, "Adobe-Japan1-UCS2",
         "usecmap names the previous token"},
    };
    for (const TCase& Case : Cases)
    {
        const auto CMap = Parse(Case.Text);
        EXPECT_EQ(CMap->CMapType(), Case.Type) << Case.Why;
        EXPECT_EQ(CMap->SingleByteCMap(), Case.SingleByte) << Case.Why;
        EXPECT_EQ(CMap->UseCMapName(), Case.UseCMapName) << Case.Why;
    }
    // The range <20>..<7E> starts at CID 1, so code 0x41 maps to 1 + (0x41 - 0x20) = 0x22.
    const auto CMap = Parse(CMapText("/CMapType 1 def 1 begincidrange <20> <7E> 1 endcidrange"));
    EXPECT_EQ(Lookup(*CMap, 0x41), u"\u0022");
    EXPECT_EQ(CMap->CIDRanges().size(), 1u);
}

TEST(CMapParser, SectionsOnlyInsideBeginCMap)
{
    auto CMap = Parse("1 beginbfchar <01> <0041> endbfchar begincmap "
                      "1 beginbfchar <02> <0042> endbfchar endcmap "
                      "1 beginbfchar <03> <0043> endbfchar");
    // Only the middle section, between begincmap and endcmap, is kept.
    EXPECT_EQ(Lookup(*CMap, 1), u"-") << "before begincmap";
    EXPECT_EQ(Lookup(*CMap, 2), u"B");
    EXPECT_EQ(Lookup(*CMap, 3), u"-") << "after endcmap";

    CMap = Parse("");
    EXPECT_TRUE(CMap->BFRanges().empty());
}

TEST(CMapParser, Tokens)
{
    struct TCase
    {
        std::string Text;
        std::vector<std::string> Tokens;
        const char* Why;
    };
    const TCase Cases[] = {
        {"  abc def%x\n", {"abc", "def", "%x"}, "comment up to the line end"},
        {"a%unended", {"a"}, "a comment without line end is not read"},
        {"[<01 02>]<<x>> y ", {"[", "<01 02>", "]", "<<x>>", "y"}, "brackets and strings"},
        {"<<no end", {"<<", "no"}, "a dictionary opener without >"},
        {"<ab ", {"<", "ab"}, "a string opener without >"},
        {"last", {}, "a token without delimiter before the end is not read"},
    };
    for (const TCase& Case : Cases)
    {
        TZarnBuffer Buffer;
        Buffer.SetAnsiStringSource(Case.Text);
        TPelmarPDFLibraryCMapParser Parser;
        std::string UseCMap;
        // ParseBuffer is called only to bind the buffer to the parser. The text has no begincmap,
        // so it takes no entries, and tokens are then read from position 0.
        Parser.ParseBuffer(Buffer, UseCMap); // binds the buffer; nothing inside begincmap
        Buffer.SetPosition(0);
        std::vector<std::string> Tokens;
        std::string Token;
        // An empty token marks the end. A token still open when the data runs out is not returned.
        for (Parser.NextToken(Token); !Token.empty(); Parser.NextToken(Token))
        {
            Tokens.push_back(Token);
        }
        EXPECT_EQ(Tokens, Case.Tokens) << Case.Why;
    }
}

TEST(CMapParser, NumberTokens)
{
    struct TCase
    {
        const char* Token;
        bool Ok;
        std::uint32_t Value;
    };
    // Hex tokens wider than 32 bits are clamped to 0xFFFFFFFF while they fit a signed 64-bit
    // value; <8000000000000000> does not and fails. Decimal tokens must fit 32 bits and must not
    // be negative.
    const TCase Cases[] = {
        {"<00ff>", true, 255},          {"<1FFFFFFFF>", true, 0xFFFFFFFF},
        {"<7FFFFFFFFFFFFFFF>", true, 0xFFFFFFFF}, {"<8000000000000000>", false, 0},
        {"<0000000000000000041>", true, 0x41}, {"<>", false, 0},
        {"<1 2>", false, 0},            {"<xy>", false, 0},
        {"34", true, 34},               {"-1", false, 0},
        {"/Name", false, 0},            {"99999999999", false, 0},
    };
    for (const TCase& Case : Cases)
    {
        // Value starts at 7, so each case also shows that a failure resets it to 0.
        std::uint32_t Value = 7;
        EXPECT_EQ(TPelmarPDFLibraryCMapParser::HexToCardinal(Case.Token, Value), Case.Ok)
            << Case.Token;
        EXPECT_EQ(Value, Case.Value) << Case.Token;
    }
}

// ---- Predefined CMaps and CID-to-Unicode tables --------------------------------------------

TEST(PredefinedCMaps, FoundByExactName)
{
    EXPECT_EQ(PredefinedCMapResource("78-EUC-H"), 11001);
    EXPECT_EQ(PredefinedCMapResource("WP-Symbol"), 11165);
    // Each predefined name must give text with a cmap body whose /CMapName is that same name.
    for (const char* Name : PredefinedCMapNames)
    {
        const std::string Text = GetCMapAsString(Name);
        ASSERT_NE(Text.find("begincmap"), std::string::npos) << Name;
        EXPECT_NE(Text.find(std::string("/CMapName /") + Name + " def"), std::string::npos) << Name;
    }
    // The look-up takes exact names only: a different letter case, an unknown name and the empty
    // name all give empty text.
    EXPECT_EQ(GetCMapAsString("identity-h"), "") << "names are case-sensitive";
    EXPECT_EQ(GetCMapAsString("Adobe-Japan1-UCS2"), "") << "not predefined";
    EXPECT_EQ(GetCMapAsString(""), "");
}

// Parses a predefined CMap's text under its own name.
std::unique_ptr<TPelmarPDFLibraryCMap> Predefined(const char* Name)
{
    return ResourcesAddToUnicodeCMapFromString(Name, GetCMapAsString(Name));
}

TEST(PredefinedCMaps, KnownCIDs)
{
    struct TCase
    {
        const char* CMap;
        std::uint32_t Code;
        int CID;
    };
    // In each collection's Unicode CMap, 'A' (0x41) maps to CID 34. Identity-H maps every code to
    // itself.
    const TCase Cases[] = {
        {"Identity-H", 0x1234, 0x1234}, {"UniJIS-UCS2-H", 0x41, 34}, {"UniGB-UCS2-H", 0x41, 34},
        {"UniKS-UCS2-H", 0x41, 34},     {"UniCNS-UCS2-H", 0x41, 34}, {"90ms-RKSJ-H", 0x8140, 633},
        {"90ms-RKSJ-H", 0x41, 264},
    };
    for (const TCase& Case : Cases)
    {
        const auto CMap = Predefined(Case.CMap);
        EXPECT_EQ(CMap->CMapType(), cmapGIDToCID) << Case.CMap;
        TCMapUnits Units;
        EXPECT_EQ(CMap->GetValue(Case.Code, Units), 1) << Case.CMap;
        EXPECT_EQ(Units[0], Case.CID) << Case.CMap << " " << Case.Code;
    }
    // Vertical CMaps keep only their differences and name the horizontal CMap through usecmap.
    EXPECT_EQ(Predefined("Identity-V")->UseCMapName(), "Identity-H");
    EXPECT_EQ(Predefined("CNS2-V")->UseCMapName(), "CNS2-H");
}

// Where the source files are installed, a sample of CMaps is checked entry by entry against
// them with a scanner of the test's own.
TEST(PredefinedCMaps, SampleMatchesTheSourceFiles)
{
    // Without the installed source files there is nothing to compare, so the test is skipped
    // rather than failed.
    const std::filesystem::path Root = "/usr/share/poppler/cMap";
    if (!std::filesystem::exists(Root))
    {
        GTEST_SKIP() << "poppler-data is not installed";
    }
    const char* Sample[][2] = {{"Adobe-Japan1", "UniJIS-UCS2-H"}, {"Adobe-Japan1", "90ms-RKSJ-H"},
                               {"Adobe-GB1", "GBK-EUC-H"},       {"Adobe-Korea1", "KSCms-UHC-H"},
                               {"Adobe-CNS1", "ETen-B5-H"},      {"Adobe-Japan1", "Hankaku"}};
    // Range matches "<low> <high> CID" in cidrange sections, and Char matches "<code> CID" in
    // cidchar sections.
    const std::regex Range("<([0-9a-fA-F]+)>\\s*<([0-9a-fA-F]+)>\\s*(\\d+)");
    const std::regex Char("<([0-9a-fA-F]+)>\\s*(\\d+)");
    for (const auto& [Collection, Name] : Sample)
    {
        std::ifstream File(Root / Collection / Name, std::ios::binary);
        std::stringstream Source;
        Source << File.rdbuf();
        const std::string Text = Source.str();
        EXPECT_EQ(GetCMapAsString(Name), Text) << Name << " is carried unchanged";
        const auto CMap = Predefined(Name);
        int Checked = 0;
        auto Check = [&](std::uint32_t Code, int CID) {
            TCMapUnits Units;
            EXPECT_EQ(CMap->GetValue(Code, Units), 1) << Name << " " << Code;
            EXPECT_EQ(Units[0], std::uint16_t(CID)) << Name << " " << Code;
            ++Checked;
        };
        // Each section is cut from its begin keyword to the next matching end keyword, so entries
        // of other sections are never scanned.
        for (std::size_t At = Text.find("begincidrange"); At != std::string::npos;
             At = Text.find("begincidrange", At + 1))
        {
            const std::string Section = Text.substr(At, Text.find("endcidrange", At) - At);
            for (std::sregex_iterator It(Section.begin(), Section.end(), Range), End; It != End;
                 ++It)
            {
                const std::uint32_t Lo = std::stoul((*It)[1], nullptr, 16);
                const std::uint32_t Hi = std::stoul((*It)[2], nullptr, 16);
                const int CID = std::stoi((*It)[3]);
                // Both ends of each range are checked. The high code's CID is the start plus the
                // range's width: <20> <7e> 1 gives 0x7E the CID 1 + 0x5E = 95.
                Check(Lo, CID);
                Check(Hi, CID + int(Hi - Lo));
            }
        }
        for (std::size_t At = Text.find("begincidchar"); At != std::string::npos;
             At = Text.find("begincidchar", At + 1))
        {
            const std::string Section = Text.substr(At, Text.find("endcidchar", At) - At);
            for (std::sregex_iterator It(Section.begin(), Section.end(), Char), End; It != End;
                 ++It)
            {
                Check(std::stoul((*It)[1], nullptr, 16), std::stoi((*It)[2]));
            }
        }
        // More than ten checks are required, so a file whose sections were not found cannot pass.
        EXPECT_GT(Checked, 10) << Name;
    }
}

TEST(CIDToUnicode, FourCollections)
{
    struct TCase
    {
        int CodePage;
        std::uint16_t CID;
        std::uint16_t Unicode;
    };
    // CID 0 maps to 0xFFFD in 932. CID 30284 in 936 maps to 0. Code page 1252 has no table of its
    // own.
    const TCase Cases[] = {
        {932, 0, 0xFFFD}, {932, 1, 0x20}, {932, 34, 'A'},  {932, 1125, 0x4E9C},
        {936, 1, 0x20},   {936, 34, 'A'}, {936, 30284, 0}, {949, 1, 0x20},
        {950, 1, 0x20},   {950, 34, 'A'}, {1252, 34, 'A'},
    };
    for (const TCase& Case : Cases)
    {
        EXPECT_EQ(LoadCPToUnicode(Case.CodePage)->GetValue(Case.CID), Case.Unicode)
            << Case.CodePage << " CID " << Case.CID;
    }
    // LoadCPToUnicode returns the same table object on every call for a code page, and code page
    // 1252 gets the 932 table.
    EXPECT_EQ(LoadCPToUnicode(932), LoadCPToUnicode(932)) << "loaded once";
    EXPECT_EQ(LoadCPToUnicode(1252), LoadCPToUnicode(932)) << "other code pages share 932";
    EXPECT_EQ(LoadCPToUnicode(932)->Count(), 23058);
    EXPECT_EQ(LoadCPToUnicode(936)->Count(), 65534);
    EXPECT_EQ(LoadCPToUnicode(949)->Count(), 18352);
    EXPECT_EQ(LoadCPToUnicode(950)->Count(), 19088);
}

// SetUseCMap links a CMap to another by its index in the list. CMapListGetValue searches the CMap
// at the index, then its parents, and returns -1 when no CMap in the chain maps the code.
TEST(CMapList, UseCMapChainsEndEvenWhenTheyLoop)
{
    std::vector<std::unique_ptr<TPelmarPDFLibraryCMap>> CMaps;
    for (int i = 0; i < 3; ++i)
    {
        CMaps.push_back(std::make_unique<TPelmarPDFLibraryCMap>());
    }
    CMaps[0]->AddCIDRange(0x10, 0x10, 100);
    CMaps[1]->AddCIDRange(0x20, 0x20, 200);
    CMaps[0]->SetUseCMap(1);
    CMaps[1]->SetUseCMap(0); // a loop
    CMaps[2]->SetUseCMap(2); // a CMap that names itself
    EXPECT_EQ(CMapListGetValue(CMaps, 0, 0x10), 100);
    EXPECT_EQ(CMapListGetValue(CMaps, 0, 0x20), 200) << "from the parent";
    EXPECT_EQ(CMapListGetValue(CMaps, 1, 0x10), 100);
    // 0x30 is in neither CMap: the 0 to 1 to 0 loop, and CMap 2 naming itself, end with -1 instead
    // of running forever.
    EXPECT_EQ(CMapListGetValue(CMaps, 0, 0x30), -1) << "the loop is followed once";
    EXPECT_EQ(CMapListGetValue(CMaps, 2, 0x30), -1);
    // Index 3 is past the end of the list and -1 is before its start; both give -1.
    EXPECT_EQ(CMapListGetValue(CMaps, 3, 0x10), -1);
    EXPECT_EQ(CMapListGetValue(CMaps, -1, 0x10), -1);
}

} // namespace
