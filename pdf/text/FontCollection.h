#pragma once
// The font collection of one page extraction: every font the page's content selects is
// analysed once (simple fonts: glyph names, widths and Unicode of the 256 codes; composite
// fonts: encoding CMap, CID widths and maps) into a TPDFFontCollectionData record that text
// showing reads. The collection owns its records, their font-program holders and the encoding
// CMaps loaded for the page. FontAnalysis.cpp holds the analysis, ToUnicodeRanges.cpp the
// ToUnicode range scanner, CompositeFonts.cpp the CMap list and code splitting.

#include "pdf/reader/LibraryCollections.h"
#include "pdf/reader/PDFObjects.h"
#include "pdf/text/CMap.h"
#include "pdf/text/FontConstants.h"
#include "pdf/text/FontRasterizer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The codes of one shown string.
using TTamselCodeList = std::vector<std::uint16_t>;

// The UTF-16 units of a range's first code.
using TResultCodes = std::vector<std::int32_t>;

// One ToUnicode range: code c of StartCode..EndCode maps to ResultCodes, each unit increased
// by c - StartCode (modulo 65536).
struct TPDFCMapEntry
{
    std::uint16_t StartCode = 0;
    std::uint16_t EndCode = 0;
    TResultCodes ResultCodes;
};
using TPDFCMap = std::vector<TPDFCMapEntry>;

// One /W2 vertical metric range of a CIDFont.
struct TPDFW2Entry
{
    std::int32_t StartCID = 0;
    std::int32_t EndCID = 0;
    std::int32_t w1y = 0;
    std::int32_t v1x = 0;
    std::int32_t v1y = 0;
};

enum TPDFEncodingVector
{
    peStandard,
    peMacRoman,
    peWinAnsi,
    pePDFDoc,
    peMacExpertEncoding,
    peSymbol,
    peIdentityH
};

// Composite widths: "Default" and "CID:" + decimal CID, each with an integer width in glyph
// units. A key named twice keeps both entries and the first is found. CID keys are held as
// numbers and found through a sorted index, so a font with thousands of CIDs costs no more
// per glyph than one with ten, and listing them costs no text.
class TPDFCIDWidths
{
public:
    int Count() const { return int(FEntries.size()); }
    int Add(std::string_view Key, std::int32_t Width);
    // Add("CID:" + decimal CID, Width).
    int AddCID(std::int64_t CID, std::int32_t Width);
    void Insert(int Index, std::string_view Key, std::int32_t Width);
    // Index of the first entry with that key, -1 when none.
    int IndexOf(std::string_view Key) const;
    // Raise std::out_of_range outside 0..Count-1.
    std::string QGet(int Index) const;
    std::int32_t Width(int Index) const { return FEntries.at(std::size_t(Index)).Width; }
    // The first width of "CID:" + CID; false when absent.
    bool FindCID(std::int64_t CID, std::int32_t& Width) const;
    // The first width of "Default"; false when absent.
    bool FindDefault(std::int32_t& Width) const;

private:
    struct TEntry
    {
        std::int64_t CID;
        std::int32_t Width;
        // Position of another key in FNames; -1 for a CID key.
        std::int32_t Name;
    };
    // Index of the first entry of CID, -1 when none.
    int IndexOfCID(std::int64_t CID) const;
    std::vector<TEntry> FEntries;
    std::vector<std::string> FNames;
    // CID keys by CID and position, built at the first lookup after a change.
    mutable std::vector<std::pair<std::int64_t, int>> FCIDIndex;
    mutable bool FIndexValid = false;
};

struct TRect
{
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
};

// One analysed font dictionary; the defaults are those of a dictionary that says nothing.
class TPDFFontCollectionData
{
public:
    TPDFFontCollectionData();
    ~TPDFFontCollectionData();
    TPDFFontCollectionData(const TPDFFontCollectionData&) = delete;
    TPDFFontCollectionData& operator=(const TPDFFontCollectionData&) = delete;

    // Object number of the font dictionary when reached by reference, else 0.
    std::int32_t ObjNum = 0;
    // Advance of each one-byte code in glyph units (Type 3: units of the font matrix).
    TPDFCharsetWidths Widths{};
    std::int32_t DW2_v = 880;
    std::int32_t DW2_w1 = -1000;
    std::vector<TPDFW2Entry> W2;
    std::string FontName;
    std::unique_ptr<TPDFFontRasterizer> Rasterizer;
    TPDFCharsetNames Encoding;
    bool IsComposite = false;
    std::unique_ptr<TPDFCIDWidths> CIDWidths;
    double Ascent = 0;
    double Descent = 0;
    TRect Bound;
    // Unicode text of each one-byte code; a lone U+0000 marks a name without Unicode.
    TPDFCharsetWide DisplayCSW;
    TPDFCMap DisplayCS2;
    std::int32_t FirstChar = 0;
    std::int32_t LastChar = 255;
    // The font's own /CIDToGIDMap (owned, HasOwnCIDToGIDMap) or a shared CID-to-Unicode
    // table of its CJK collection (never freed here); nullptr otherwise.
    TZarnWordPairList* CIDToGIDMap = nullptr;
    bool HasOwnCIDToGIDMap = false;
    bool EncodingBuiltIn = false;
    // Position of the encoding CMap in the collection's CMapList; -1 for none.
    std::int32_t GIDToCIDMap = -1;
    std::unique_ptr<TPelmarPDFLibraryCMap> ToUnicodeMap;
    bool SingleByteCMap = false;
    std::string CIDEncoding;
    // Registry-Ordering-Supplement of a CIDFont; empty for simple fonts.
    std::string CIDSystemInfo;
    bool AdobeGIDType0 = false;
    TPDFEncodingVector Enc = peStandard;
    std::string Panose;
    bool Embedded = false;
    bool Subsetted = false;
    std::string SubType;

    // Text of the glyphs of a CIDFontType2 program without ToUnicode, by glyph id.
    std::unordered_map<std::uint16_t, char16_t> GlyphText;
    // Holds CIDToGIDMap when HasOwnCIDToGIDMap.
    std::unique_ptr<TZarnWordPairList> FOwnCIDToGIDMap;
};

// Analysed font records and encoding CMaps of one document, shared by the font collections
// of its pages so that a font used on every page is analysed once. A page's collection still
// selects only what its own content selects and finds CMaps by name only among those its
// own fonts brought; a record is reused on another page only where analysing it again there
// would give the same record. What the store holds is weighed (roughly the bytes analysis
// decoded and kept), so that its owner can start a new store once it is full.
class TPDFFontStore
{
public:
    TPDFFontStore();
    ~TPDFFontStore();
    TPDFFontStore(const TPDFFontStore&) = delete;
    TPDFFontStore& operator=(const TPDFFontStore&) = delete;

    bool Full() const;

private:
    friend class TPDFFontCollection;
    struct TKey
    {
        std::int32_t ObjNum;
        std::int32_t GenNum;
        std::uint32_t Settings;
        bool operator==(const TKey&) const = default;
    };
    struct TKeyHash
    {
        std::size_t operator()(const TKey& Key) const
        {
            return std::hash<std::uint64_t>()(std::uint64_t(std::uint32_t(Key.ObjNum)) << 32 ^
                                              std::uint64_t(std::uint32_t(Key.GenNum)) << 8 ^
                                              Key.Settings);
        }
    };
    // A record that can be reused, and the CMaps its analysis made visible, in that order.
    struct TReusable
    {
        std::int32_t Index;
        std::vector<std::int32_t> CMaps;
    };

    std::vector<std::unique_ptr<TPDFFontCollectionData>> FFontData;
    std::vector<std::unique_ptr<TPelmarPDFLibraryCMap>> FCMapList;
    // Per CMap of FCMapList: read from a font's own stream rather than the predefined ones.
    std::vector<bool> FEmbeddedCMaps;
    std::unordered_map<TKey, TReusable, TKeyHash> FReusable;
    // Predefined CMaps whose usecmap chains hold predefined CMaps only, by name.
    std::unordered_map<std::string, std::int32_t> FPredefinedCMaps;
    std::size_t FWeight = 0;
};

class TPDFFontCollection
{
public:
    // A collection with a store of its own.
    TPDFFontCollection();
    // A collection of one page whose records and CMaps go to a document's store.
    explicit TPDFFontCollection(std::shared_ptr<TPDFFontStore> Store);
    ~TPDFFontCollection();
    TPDFFontCollection(const TPDFFontCollection&) = delete;
    TPDFFontCollection& operator=(const TPDFFontCollection&) = delete;

    // FOnFindObject(Ref) when assigned, else the reference's own lookup.
    TPDFObject* FindObject(TPDFIndRef* Ref);
    // Makes the record of the font Ref names current, analysing it on first use.
    void GetFontData(TPDFIndRef* Ref);
    // A font dictionary written directly in the resources: analysed at every call.
    void GetFontDataFromDict(TPDFDictionary* Dict);
    // A standard font (Helvetica, WinAnsiEncoding) becomes current: for text whose font the
    // resources do not define, which other readers show in such a font.
    void GetStandardFontData();
    // The cached record of ObjNum becomes current; unchanged when not cached.
    void FastGetFontData(std::int32_t ObjNum);
    // Index in FFontData of the record of ObjNum selected on this page, -1 when none.
    std::int32_t FindMapObjNum(std::int32_t ObjNum) const;
    // Analyses one font dictionary (or a reference to one) and appends its record. ParentDict
    // is the Type0 dictionary while its descendant is analysed.
    void AnalyseFont(TPDFObject* RefOrDict, TPDFDictionary* ParentDict);

    // Text of a code of the current record from its ToUnicode ranges or one-byte texts.
    void GetWideMap(std::int32_t CharCode, std::u16string& Text) const;
    // The codes of a shown string in the current font.
    void GetCodeList(std::string_view Text, TTamselCodeList& CodeList);

    // Encoding CMaps of the page.
    std::int32_t ResourcesAddCMapFromString(const std::string& Encoding, std::string CMapAsString);
    std::int32_t GetCMAP(const std::string& Encoding);
    // First unit the CMap at CMapId (or its usecmap parents) gives Code; -1 for none.
    std::int32_t ResourceCMapGetValue(std::int32_t CMapId, std::int32_t Code) const;
    bool ResourceCMapCodeSplit(std::int32_t GIDToCIDMap, std::string_view Text,
                               TTamselCodeList& CodeList) const;
    std::int32_t CMapCount() const { return std::int32_t(CMapList.size()); }
    // CMaps the page's fonts brought, by position in CMapList, in the order they came.
    const std::vector<std::int32_t>& VisibleCMaps() const { return FVisibleCMaps; }

    // /W of a CIDFont; CIDs outside 0..65535 are dropped, and each CID is listed once (the
    // first width given wins), so a hostile range costs at most 65536 entries.
    std::unique_ptr<TPDFCIDWidths> DecodeCIDWidths(TPDFArray* W, std::int32_t DW, double Scale);
    // The built-in CJK width table (blocks of a high byte and 256 big-endian widths).
    static std::unique_ptr<TPDFCIDWidths> DecodeCJKCIDWidths(std::string_view Table,
                                                             std::int32_t DW);

    // ToUnicode text read into flat ranges; OneByte tells that the first codespace range is
    // one byte long.
    static void ProcessCMap(std::string_view CMapText, bool& OneByte, TPDFCMap& Ranges);
    static void ConvertCMapWideBase(const TPDFCMap& Ranges, const TPDFCharsetWide& Source,
                                    TPDFCharsetWide& Dest);

private:
    std::shared_ptr<TPDFFontStore> FStore;

public:
    std::vector<std::int32_t> FMapObjNum;
    std::vector<std::int32_t> FMapIndex;
    // Records of the store: this page's and, with a document's store, other pages' too.
    std::vector<std::unique_ptr<TPDFFontCollectionData>>& FFontData;
    TPDFFindObjectEvent FOnFindObject;
    TPDFCryptStreamEvent FOnDecrypt;
    TPDFCryptStreamEvent FOnEncrypt;
    // The current record; nullptr until a font was selected.
    TPDFFontCollectionData* FFoundFontData = nullptr;
    bool FInstallFonts = false;
    // Paths (UTF-8) of temporary font files, deleted with the collection.
    TTamselStringList ResourceList;
    bool FUsingTextFunnel = false;
    // Encoding CMaps of the store; a usecmap parent is named by its position here.
    std::vector<std::unique_ptr<TPelmarPDFLibraryCMap>>& CMapList;
    bool FDirectFonts = false;
    // Bytes of font programs, CMaps and other streams decoded by analysis, for the store's
    // weight.
    std::size_t FDecodedBytes = 0;
    // Glyph texts read from TrueType programs for composite fonts without ToUnicode.
    std::int64_t FGlyphTextsRead = 0;

private:
    class TAnalysis;
    friend class TAnalysis;
    class TWeighing
    {
    public:
        explicit TWeighing(TPDFFontCollection& Fonts);
        ~TWeighing();
        TWeighing(const TWeighing&) = delete;
        TWeighing& operator=(const TWeighing&) = delete;

    private:
        TPDFFontCollection& FFonts;
        std::size_t FRecords;
        std::size_t FDecoded;
    };
    void MapObjNum(std::int32_t ObjNum, std::int32_t Index);
    // The record of Ref from the store when it may be reused on this page, else nullptr.
    TPDFFontCollectionData* Reuse(const TPDFIndRef& Ref);
    std::uint32_t Settings() const;
    std::int32_t AddCMap(const std::string& Encoding, std::string CMapAsString, bool Embedded);
    // Makes the CMap at Position and its usecmap parents visible on this page.
    void ShowCMap(std::int32_t Position);
    // Position in CMapList of the first (or last) CMap visible on this page named Name, -1 for
    // none.
    std::int32_t FindVisibleCMap(const std::string& Name, bool Last) const;
    std::vector<std::int32_t> FVisibleCMaps;
    bool FEmbeddedCMapVisible = false;
    // A font's own CMap was looked for since the analysis began.
    bool FOwnCMapMet = false;
    // Records of direct font dictionaries, by dictionary.
    std::unordered_map<const TPDFDictionary*, TPDFFontCollectionData*> FDirectFontRecords;
    // The standard font's dictionary, made on first use.
    TPDFStructure FStandardFontSource;
    TPDFDictionary* FStandardFont = nullptr;
};

void CopyCharsetNames(TPDFCharsetNames& Dest, const TPDFCharsetNames& Source);
