/*
 * Keeps per-font records for a PDF text reader: CID widths keyed either by "CID:n" or by names,
 * records analysed from font objects or from direct dictionaries, and encoding CMaps parsed from a
 * font's own stream or from predefined resources. A collection works on top of a store that holds
 * the records, the CMap list, the reuse table and a running weight. GetFontData tries the
 * collection's sorted object-number map first, then the store's reuse table, and only then
 * analyses the font inside a TWeighing, which adds the cost of the new records to the store's
 * weight. CMaps are appended to the store's list and made visible to the collection along their
 * usecmap chains; once a font's own CMap is visible, reuse and the shared predefined copies are
 * turned off. Code splitting then turns string bytes into one- or two-byte codes through the found
 * record's CMap.
 */
#include "pdf/text/FontCollection.h"

#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/ReaderLimits.h"
#include "pdf/text/CMapParser.h"
#include "pdf/text/Type1Decoder.h"

#include <algorithm>
#include <numeric>

// ---- CID widths --------------------------------------------------------------------------------

namespace {

// The CID of a key "CID:" + decimal number as ZarnInt64ToStr writes it; false for other keys,
// which are then names that no CID lookup finds.
bool KeyCID(std::string_view Key, std::int64_t& CID)
{
    // Keys shorter than "CID:" fail the compare, and the cap keeps at most 20 digit characters,
    // enough for any int64 with its sign.
    if (Key.substr(0, 4) != "CID:" || Key.size() > 4 + 20)
    {
        return false;
    }
    const std::string_view Digits = Key.substr(4);
    std::int64_t Value = 0;
    try
    {
        // std::stoll throws invalid_argument or out_of_range, both derived from logic_error, so
        // any non-number or overflow ends as a name.
        Value = std::stoll(std::string(Digits));
    }
    catch (const std::logic_error&)
    {
        return false;
    }
    // The round trip rejects what stoll tolerates: "CID:007" parses to 7 but "7" differs from
    // "007", and "CID:5x" parses to 5 but "5" differs from "5x", so both stay names.
    if (ZarnInt64ToStr(Value) != Digits)
    {
        return false;
    }
    CID = Value;
    return true;
}

} // namespace

// Goes through Insert so that key parsing and name interning happen in one place; the new entry is
// the last, so its index is Count() - 1.
int TPDFCIDWidths::Add(std::string_view Key, std::int32_t Width)
{
    Insert(Count(), Key, Width);
    return Count() - 1;
}

// Skips key parsing; a Name of -1 marks the entry as keyed by CID. The lazy CID index is dropped
// and rebuilt on the next lookup.
int TPDFCIDWidths::AddCID(std::int64_t CID, std::int32_t Width)
{
    FEntries.push_back({CID, Width, -1});
    FIndexValid = false;
    return Count() - 1;
}

// Index may equal Count(), which appends. A name key is interned: Entry.Name is its position in
// FNames, and duplicate names share one position.
void TPDFCIDWidths::Insert(int Index, std::string_view Key, std::int32_t Width)
{
    if (Index < 0 || Index > Count())
    {
        throw std::out_of_range("TPDFCIDWidths::Insert");
    }
    TEntry Entry{0, Width, -1};
    if (!KeyCID(Key, Entry.CID))
    {
        const auto Known = std::find(FNames.begin(), FNames.end(), Key);
        // When the name is not found, this distance equals FNames.size(), which is exactly the
        // position the emplace below gives it.
        Entry.Name = std::int32_t(Known - FNames.begin());
        if (Known == FNames.end())
        {
            FNames.emplace_back(Key);
        }
    }
    FEntries.insert(FEntries.begin() + Index, Entry);
    FIndexValid = false;
}

// CID entries give their key back as "CID:" plus the decimal, so Add("CID:5", w) followed by QGet
// returns "CID:5"; at() throws for a bad index.
std::string TPDFCIDWidths::QGet(int Index) const
{
    const TEntry& Entry = FEntries.at(std::size_t(Index));
    return Entry.Name < 0 ? "CID:" + ZarnInt64ToStr(Entry.CID) : FNames[std::size_t(Entry.Name)];
}

// The index holds (CID, entry position) pairs of CID entries only, sorted by CID and then
// position. Searching with -1, below any position, lands on the lowest position for a CID, so with
// duplicates the first entry added wins.
int TPDFCIDWidths::IndexOfCID(std::int64_t CID) const
{
    if (!FIndexValid)
    {
        FCIDIndex.clear();
        for (std::size_t i = 0; i < FEntries.size(); ++i)
        {
            if (FEntries[i].Name < 0)
            {
                FCIDIndex.emplace_back(FEntries[i].CID, int(i));
            }
        }
        std::sort(FCIDIndex.begin(), FCIDIndex.end());
        FIndexValid = true;
    }
    const auto It = std::lower_bound(FCIDIndex.begin(), FCIDIndex.end(), std::pair(CID, -1));
    return It != FCIDIndex.end() && It->first == CID ? It->second : -1;
}

// Keys that parse as CIDs use the sorted index; any other key is a linear search of FNames and
// then of the entries, giving the first entry with that name.
int TPDFCIDWidths::IndexOf(std::string_view Key) const
{
    std::int64_t CID = 0;
    if (KeyCID(Key, CID))
    {
        return IndexOfCID(CID);
    }
    const auto Known = std::find(FNames.begin(), FNames.end(), Key);
    if (Known == FNames.end())
    {
        return -1;
    }
    const std::int32_t Name = std::int32_t(Known - FNames.begin());
    for (std::size_t i = 0; i < FEntries.size(); ++i)
    {
        if (FEntries[i].Name == Name)
        {
            return int(i);
        }
    }
    return -1;
}

// Width is left untouched when the CID has no entry.
bool TPDFCIDWidths::FindCID(std::int64_t CID, std::int32_t& Width) const
{
    const int Index = IndexOfCID(CID);
    if (Index >= 0)
    {
        Width = FEntries[std::size_t(Index)].Width;
    }
    return Index >= 0;
}

bool TPDFCIDWidths::FindDefault(std::int32_t& Width) const
{
    // "Default" is not a CID key, so this is a name lookup; DecodeCIDWidths and DecodeCJKCIDWidths
    // add it first, at position 0.
    const int Index = IndexOf("Default");
    if (Index >= 0)
    {
        Width = FEntries[std::size_t(Index)].Width;
    }
    return Index >= 0;
}

// ---- Records -----------------------------------------------------------------------------------

TPDFFontCollectionData::TPDFFontCollectionData() = default;
TPDFFontCollectionData::~TPDFFontCollectionData() = default;

// Copies each slot of Dest from the same slot of Source, over the length of Dest.
void CopyCharsetNames(TPDFCharsetNames& Dest, const TPDFCharsetNames& Source)
{
    for (std::size_t i = 0; i < Dest.size(); ++i)
    {
        Dest[i] = Source[i];
    }
}

// ---- Store -------------------------------------------------------------------------------------

TPDFFontStore::TPDFFontStore() = default;
TPDFFontStore::~TPDFFontStore() = default;

bool TPDFFontStore::Full() const
{
    // Strictly greater: a store whose weight equals the limit is not yet full.
    return FWeight > ReaderLimits::MaxStoredFontBytes;
}

namespace {

std::size_t ListWeight(const TTamselStringList& List)
{
    std::size_t Weight = 0;
    for (int i = 0; i < List.Count(); ++i)
    {
        // Counts the characters plus one std::string object for each entry, as an estimate of the
        // list's memory.
        Weight += List.QGet(i).size() + sizeof(std::string);
    }
    return Weight;
}

// What a record keeps beyond the bytes decoded for it: its 256 names, texts and widths, its
// lists, and what a Type 1 or CFF program decoder holds of its program.
std::size_t RecordWeight(const TPDFFontCollectionData& Record)
{
    // 16 << 10 is 16384 bytes charged to every record, whatever it holds.
    constexpr std::size_t Fixed = std::size_t{16} << 10;
    std::size_t Weight = Fixed + Record.W2.size() * sizeof(TPDFW2Entry) +
                         Record.DisplayCS2.size() * sizeof(TPDFCMapEntry);
    if (Record.CIDWidths)
    {
        // Each width entry is charged 40 bytes.
        Weight += std::size_t(Record.CIDWidths->Count()) * 40;
    }
    Weight += Record.GlyphText.size() * 32;
    if (Record.FOwnCIDToGIDMap)
    {
        // A record's own CID-to-GID map is charged as a full table of MaxCID + 1 four-byte
        // entries, whatever it holds.
        Weight += std::size_t(ReaderLimits::MaxCID + 1) * 4;
    }
    // dynamic_cast yields null for any other rasterizer type and for no rasterizer, which then
    // adds nothing for a program.
    if (const auto* Program = dynamic_cast<const TPDFType1Decoder*>(Record.Rasterizer.get()))
    {
        Weight += Program->FClearTextPortion.size() + Program->FEncryptedPortion.size() +
                  Program->FFixedContentPortion.size() + ListWeight(Program->FSubrs) +
                  ListWeight(Program->FGlobalSubrs) + ListWeight(Program->FCharStringValues);
        for (const auto& Subrs : Program->FCIDSubrs)
        {
            Weight += Subrs ? ListWeight(*Subrs) : 0;
        }
    }
    return Weight;
}

} // namespace

// ---- Collection --------------------------------------------------------------------------------

TPDFFontCollection::TPDFFontCollection() : TPDFFontCollection(std::make_shared<TPDFFontStore>()) {}

TPDFFontCollection::TPDFFontCollection(std::shared_ptr<TPDFFontStore> Store)
    : FStore(Store ? std::move(Store) : std::make_shared<TPDFFontStore>()),
      FFontData(FStore->FFontData), CMapList(FStore->FCMapList)
{
}

TPDFFontCollection::~TPDFFontCollection()
{
    for (int i = 0; i < ResourceList.Count(); ++i)
    {
        // Each name in ResourceList is stored as UTF-8 and decoded before the file is deleted.
        ZarnDeleteFile(ZarnUTF8Decode(ResourceList.QGet(i)));
    }
}

TPDFObject* TPDFFontCollection::FindObject(TPDFIndRef* Ref)
{
    if (!Ref)
    {
        return nullptr;
    }
    // A null reference resolves to null; when FOnFindObject is set it replaces the reference's own
    // resolution.
    return FOnFindObject ? FOnFindObject(Ref) : Ref->Obj();
}

// Adds what an analysis left in the store to its weight, records of an analysis that failed
// half-way included.
TPDFFontCollection::TWeighing::TWeighing(TPDFFontCollection& Fonts)
    : FFonts(Fonts), FRecords(Fonts.FFontData.size()), FDecoded(Fonts.FDecodedBytes)
{
}

TPDFFontCollection::TWeighing::~TWeighing()
{
    // Counts only what came after construction: with 3 records then and 5 now, records 3 and 4 are
    // weighed, plus the growth of FDecodedBytes. Being a destructor, it also runs when the
    // analysis throws.
    std::size_t& Weight = FFonts.FStore->FWeight;
    Weight += FFonts.FDecodedBytes - FDecoded;
    for (std::size_t i = FRecords; i < FFonts.FFontData.size(); ++i)
    {
        Weight += RecordWeight(*FFonts.FFontData[i]);
    }
}

std::uint32_t TPDFFontCollection::Settings() const
{
    // Packs three flags into bits 0 to 2, e.g. install and direct fonts set give 1 | 4 = 5; the
    // value is part of the reuse key, so a record made under other settings is not reused.
    return std::uint32_t(FInstallFonts) | std::uint32_t(FUsingTextFunnel) << 1 |
           std::uint32_t(FDirectFonts) << 2;
}

TPDFFontCollectionData* TPDFFontCollection::Reuse(const TPDFIndRef& Ref)
{
    // With a CMap of a font's own on the page, names may find it instead of what the record's
    // analysis found.
    if (FEmbeddedCMapVisible)
    {
        return nullptr;
    }
    const auto It = FStore->FReusable.find({Ref.ObjNum, Ref.GenNum, Settings()});
    if (It == FStore->FReusable.end())
    {
        return nullptr;
    }
    // Shows again the CMaps the original analysis made visible, so this collection's visible list
    // matches what a fresh analysis would have left.
    for (const std::int32_t Position : It->second.CMaps)
    {
        ShowCMap(Position);
    }
    MapObjNum(Ref.ObjNum, It->second.Index);
    return FFontData[std::size_t(It->second.Index)].get();
}

void TPDFFontCollection::GetFontData(TPDFIndRef* Ref)
{
    if (!Ref)
    {
        return;
    }
    // Order of lookup: this collection's own map, then the store's reuse table, then a full
    // analysis.
    const std::int32_t Index = FindMapObjNum(Ref->ObjNum);
    if (Index >= 0)
    {
        FFoundFontData = FFontData[std::size_t(Index)].get();
        return;
    }
    if (TPDFFontCollectionData* Known = Reuse(*Ref))
    {
        FFoundFontData = Known;
        return;
    }
    const std::size_t VisibleBefore = FVisibleCMaps.size();
    const bool EmbeddedBefore = FEmbeddedCMapVisible;
    // Cleared so that ResourcesAddCMapFromString, if analysis reaches it, marks the record as
    // depending on the page.
    FOwnCMapMet = false;
    const std::size_t Before = FFontData.size();
    {
        const TWeighing Weighing(*this);
        AnalyseFont(Ref, nullptr);
    }
    // Analysis that adds no record leaves FFoundFontData as it was.
    if (FFontData.size() == Before)
    {
        return;
    }
    // The last record added is taken as the font's record and mapped under its object number.
    TPDFFontCollectionData& Record = *FFontData.back();
    Record.ObjNum = Ref->ObjNum;
    const std::int32_t Position = std::int32_t(FFontData.size()) - 1;
    MapObjNum(Ref->ObjNum, Position);
    FFoundFontData = &Record;
    // A record whose analysis met no CMap of a font's own depends on nothing but its
    // objects, and is the same wherever it is analysed again.
    if (!EmbeddedBefore && !FEmbeddedCMapVisible && !FOwnCMapMet)
    {
        // The key also holds the generation number and the settings; the stored CMaps are the
        // slice of the visible list added during this analysis.
        FStore->FReusable[{Ref->ObjNum, Ref->GenNum, Settings()}] = {
            Position, std::vector<std::int32_t>(FVisibleCMaps.begin() + std::ptrdiff_t(VisibleBefore),
                                                FVisibleCMaps.end())};
    }
}

void TPDFFontCollection::GetFontDataFromDict(TPDFDictionary* Dict)
{
    // A direct dictionary selected again is the same font: analysing it at every selection
    // would let a content stream of a million Tf operators make a million records.
    const auto It = FDirectFontRecords.find(Dict);
    if (It != FDirectFontRecords.end())
    {
        FFoundFontData = It->second;
        return;
    }
    const std::size_t Before = FFontData.size();
    {
        const TWeighing Weighing(*this);
        AnalyseFont(Dict, nullptr);
    }
    if (FFontData.size() > Before)
    {
        FDirectFontRecords[Dict] = FFontData.back().get();
    }
    // When analysis added nothing, the last record in the list, if any, is taken as found.
    if (!FFontData.empty())
    {
        FFoundFontData = FFontData.back().get();
    }
}

void TPDFFontCollection::GetStandardFontData()
{
    // Parsed once and kept, so later calls hit the address key of GetFontDataFromDict and reuse
    // its record.
    if (!FStandardFont)
    {
        FStandardFont = PDFCast<TPDFDictionary>(FStandardFontSource.Decode(
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    }
    GetFontDataFromDict(FStandardFont);
}

void TPDFFontCollection::FastGetFontData(std::int32_t ObjNum)
{
    // No analysis here: an object number that is not mapped leaves FFoundFontData unchanged.
    const std::int32_t Index = FindMapObjNum(ObjNum);
    if (Index >= 0)
    {
        FFoundFontData = FFontData[std::size_t(Index)].get();
    }
}

std::int32_t TPDFFontCollection::FindMapObjNum(std::int32_t ObjNum) const
{
    // FMapObjNum is kept sorted and parallel to FMapIndex; lower_bound finds the first mapping of
    // an object number.
    const auto It = std::lower_bound(FMapObjNum.begin(), FMapObjNum.end(), ObjNum);
    if (It == FMapObjNum.end() || *It != ObjNum)
    {
        return -1;
    }
    return FMapIndex[std::size_t(It - FMapObjNum.begin())];
}

void TPDFFontCollection::MapObjNum(std::int32_t ObjNum, std::int32_t Index)
{
    // upper_bound inserts after equal numbers, so FindMapObjNum keeps returning the earliest
    // mapping, and both vectors grow at the same position to stay aligned.
    const auto It = std::upper_bound(FMapObjNum.begin(), FMapObjNum.end(), ObjNum);
    const std::ptrdiff_t At = It - FMapObjNum.begin();
    FMapObjNum.insert(It, ObjNum);
    FMapIndex.insert(FMapIndex.begin() + At, Index);
}

// ---- Encoding CMaps and codes ------------------------------------------------------------------

std::int32_t TPDFFontCollection::FindVisibleCMap(const std::string& Name, bool Last) const
{
    for (std::size_t i = 0; i < FVisibleCMaps.size(); ++i)
    {
        // With Last set the list is searched newest first, otherwise oldest first.
        const std::int32_t Position = FVisibleCMaps[Last ? FVisibleCMaps.size() - 1 - i : i];
        if (CMapList[std::size_t(Position)]->CMapName() == Name)
        {
            return Position;
        }
    }
    return -1;
}

void TPDFFontCollection::ShowCMap(std::int32_t Position)
{
    // A usecmap chain visits each CMap of the list once at most.
    for (std::size_t Steps = 0; Steps < CMapList.size(); ++Steps)
    {
        // Stops at a position outside the list, such as -1 when there is no parent, or at one
        // already visible, which also ends a cycle.
        if (Position < 0 || std::size_t(Position) >= CMapList.size() ||
            std::find(FVisibleCMaps.begin(), FVisibleCMaps.end(), Position) != FVisibleCMaps.end())
        {
            return;
        }
        FVisibleCMaps.push_back(Position);
        // Any visible CMap that came from a font's own stream disables reuse for the rest of this
        // collection.
        FEmbeddedCMapVisible = FEmbeddedCMapVisible || FStore->FEmbeddedCMaps[std::size_t(Position)];
        Position = CMapList[std::size_t(Position)]->UseCMap();
    }
}

std::int32_t TPDFFontCollection::AddCMap(const std::string& Encoding, std::string CMapAsString,
                                         bool Embedded)
{
    // Counted here so that TWeighing charges the CMap text to the store.
    FDecodedBytes += CMapAsString.size();
    TZarnBuffer Buffer;
    Buffer.SetAnsiStringSource(std::move(CMapAsString));
    TPelmarPDFLibraryCMapParser Parser;
    CMapList.push_back(Parser.ParseCMap(Buffer));
    CMapList.back()->SetCMapName(Encoding);
    // The embedded flag is kept at the same position as the parsed CMap, and the new CMap is
    // visible at once.
    FStore->FEmbeddedCMaps.push_back(Embedded);
    const std::int32_t Position = std::int32_t(CMapList.size()) - 1;
    FVisibleCMaps.push_back(Position);
    FEmbeddedCMapVisible = FEmbeddedCMapVisible || Embedded;
    return Position;
}

std::int32_t TPDFFontCollection::ResourcesAddCMapFromString(const std::string& Encoding,
                                                            std::string CMapAsString)
{
    // Which CMap a font's own CMap ends up as depends on what the page has shown before.
    FOwnCMapMet = true;
    // A CMap of the same name already visible is used instead, oldest first; an empty name always
    // adds a new CMap.
    if (!Encoding.empty())
    {
        const std::int32_t Found = FindVisibleCMap(Encoding, false);
        if (Found >= 0)
        {
            return Found;
        }
    }
    return AddCMap(Encoding, std::move(CMapAsString), true);
}

std::int32_t TPDFFontCollection::GetCMAP(const std::string& Encoding)
{
    // Visible CMaps are searched newest first, so the last one shown under a name wins.
    const std::int32_t Found = FindVisibleCMap(Encoding, true);
    if (Found >= 0)
    {
        return Found;
    }
    // When PredefinedCMapResource gives 0, the name is not resolved and -1 is returned.
    if (PredefinedCMapResource(Encoding) == 0)
    {
        return -1;
    }
    // Without a CMap of a font's own on the page, a name finds the predefined CMap and its
    // parents alike on every page: one parsed copy serves them all.
    const bool OnlyPredefined = !FEmbeddedCMapVisible;
    if (OnlyPredefined)
    {
        const auto Known = FStore->FPredefinedCMaps.find(Encoding);
        if (Known != FStore->FPredefinedCMaps.end())
        {
            ShowCMap(Known->second);
            return Known->second;
        }
    }
    // Parses the predefined text, then resolves its usecmap parent by name and links it by
    // position.
    const std::int32_t Position = AddCMap(Encoding, GetCMapAsString(Encoding), false);
    const std::string Parent = CMapList[std::size_t(Position)]->UseCMapName();
    // The predefined CMaps chain a few levels at most; a parent that names the CMap itself
    // was just added and is found above, so the recursion ends.
    if (!Parent.empty())
    {
        const std::int32_t ParentPosition = GetCMAP(Parent);
        CMapList[std::size_t(Position)]->SetUseCMap(ParentPosition);
    }
    // Cached only if no CMap of a font's own became visible while the parents were added;
    // try_emplace keeps the first position cached.
    if (OnlyPredefined && !FEmbeddedCMapVisible)
    {
        FStore->FPredefinedCMaps.try_emplace(Encoding, Position);
    }
    return Position;
}

std::int32_t TPDFFontCollection::ResourceCMapGetValue(std::int32_t CMapId, std::int32_t Code) const
{
    // Negative codes give -1 without a lookup.
    if (Code < 0)
    {
        return -1;
    }
    return CMapListGetValue(CMapList, CMapId, std::uint32_t(Code));
}

namespace {

void SplitTwoBytes(std::string_view Text, TTamselCodeList& CodeList)
{
    CodeList.clear();
    CodeList.reserve(Text.size() / 2);
    for (std::size_t i = 0; i + 1 < Text.size(); i += 2)
    {
        // Pairs are big-endian, e.g. bytes 0x12 0x34 give 0x1234; an odd trailing byte is dropped.
        CodeList.push_back(std::uint16_t(std::uint8_t(Text[i]) << 8 | std::uint8_t(Text[i + 1])));
    }
}

} // namespace

bool TPDFFontCollection::ResourceCMapCodeSplit(std::int32_t GIDToCIDMap, std::string_view Text,
                                               TTamselCodeList& CodeList) const
{
    // Returns false only for a bad CMap position or empty text, leaving CodeList untouched.
    if (GIDToCIDMap < 0 || GIDToCIDMap >= CMapCount() || Text.empty())
    {
        return false;
    }
    if (CMapList[std::size_t(GIDToCIDMap)]->SingleByteCMap())
    {
        TTamselCodeList Codes;
        for (std::size_t i = 0; i < Text.size(); ++i)
        {
            const std::uint8_t Byte = std::uint8_t(Text[i]);
            // A byte the single-byte CMap does not map joins the next byte as a two-byte code,
            // e.g. an unmapped 0x81 followed by 0x40 gives 0x8140; the final byte is always taken
            // alone.
            if (i + 1 < Text.size() && ResourceCMapGetValue(GIDToCIDMap, Byte) == -1)
            {
                Codes.push_back(std::uint16_t(Byte << 8 | std::uint8_t(Text[i + 1])));
                ++i;
            }
            else
            {
                Codes.push_back(Byte);
            }
        }
        if (!Codes.empty())
        {
            CodeList = std::move(Codes);
            return true;
        }
    }
    // Multi-byte CMaps are split into fixed two-byte codes.
    SplitTwoBytes(Text, CodeList);
    return true;
}

void TPDFFontCollection::GetCodeList(std::string_view Text, TTamselCodeList& CodeList)
{
    CodeList.clear();
    if (Text.empty() || !FFoundFontData)
    {
        return;
    }
    // Fonts without CIDSystemInfo always split into two-byte codes; otherwise a false result from
    // the CMap split leaves CodeList empty, as cleared above.
    if (FFoundFontData->CIDSystemInfo.empty())
    {
        SplitTwoBytes(Text, CodeList);
        return;
    }
    ResourceCMapCodeSplit(FFoundFontData->GIDToCIDMap, Text, CodeList);
}

// ---- CID widths from /W and the built-in table -------------------------------------------------

std::unique_ptr<TPDFCIDWidths> TPDFFontCollection::DecodeCIDWidths(TPDFArray* W, std::int32_t DW,
                                                                   double Scale)
{
    auto List = std::make_unique<TPDFCIDWidths>();
    // The DW entry comes first, at position 0, where FindDefault finds it.
    List->Add("Default", DW);
    if (!W)
    {
        return List;
    }
    // Array items that are references are resolved through FindObject, so FOnFindObject applies.
    const auto Item = [this, W](int i) -> TPDFObject* {
        TPDFObject* Obj = W->GetItem(i);
        if (auto* Ref = PDFCast<TPDFIndRef>(Obj))
        {
            return FindObject(Ref);
        }
        return Obj;
    };
    const auto Scaled = [Scale](const TPDFNumeric* Number) {
        // Rounds after scaling, e.g. width 1000 with Scale 0.5 gives 500.
        return std::int32_t(ZarnRound(Number->AsInteger() * Scale));
    };
    // Only the first width of a CID is ever found, so a CID is listed once.
    std::vector<bool> Listed(std::size_t(ReaderLimits::MaxCID) + 1);
    const auto AddCID = [&](std::int64_t CID, std::int32_t Width) {
        if (CID >= 0 && CID <= ReaderLimits::MaxCID && !Listed[std::size_t(CID)])
        {
            Listed[std::size_t(CID)] = true;
            List->AddCID(CID, Width);
        }
    };
    const int Count = W->GetCount();
    // Each step needs at least two items left: either "c [w1 w2 ...]" or "cFirst cLast w". Any
    // item of an unexpected kind stops parsing and keeps what was listed so far.
    for (int i = 0; i < Count - 1;)
    {
        const auto* First = PDFCast<TPDFNumeric>(Item(i));
        if (!First)
        {
            break;
        }
        const std::int64_t c1 = First->AsInteger();
        TPDFObject* Next = Item(i + 1);
        if (const auto* Last = PDFCast<TPDFNumeric>(Next))
        {
            const auto* Width = PDFCast<TPDFNumeric>(W->GetItem(i + 2));
            if (!Width)
            {
                break;
            }
            const std::int32_t w = Scaled(Width);
            // The range is clamped to 0..MaxCID, e.g. "-5 10 w" lists CIDs 0 to 10; a reversed
            // range lists nothing.
            const std::int64_t From = std::max<std::int64_t>(c1, 0);
            const std::int64_t To = std::min<std::int64_t>(Last->AsInteger(), ReaderLimits::MaxCID);
            for (std::int64_t n = From; n <= To; ++n)
            {
                AddCID(n, w);
            }
            i += 3;
        }
        else if (const auto* Widths = PDFCast<TPDFArray>(Next))
        {
            for (int k = 0; k < Widths->GetCount(); ++k)
            {
                if (const auto* Width = PDFCast<TPDFNumeric>(Widths->GetItem(k)))
                {
                    // Widths that are not numbers are skipped while their CID offset is kept; CIDs
                    // past MaxCID are dropped by AddCID.
                    AddCID(c1 + k, Scaled(Width));
                }
            }
            i += 2;
        }
        else
        {
            break;
        }
    }
    return List;
}

std::unique_ptr<TPDFCIDWidths> TPDFFontCollection::DecodeCJKCIDWidths(std::string_view Table,
                                                                      std::int32_t DW)
{
    (void)DW;
    auto List = std::make_unique<TPDFCIDWidths>();
    List->Add("Default", 0);
    // The table is a run of 513-byte blocks: one high byte, then 256 big-endian 16-bit widths; a
    // trailing partial block is ignored. DW is not used, and Default stays 0.
    constexpr std::size_t Block = 1 + 256 * 2;
    for (std::size_t At = 0; At + Block <= Table.size(); At += Block)
    {
        const std::uint32_t High = std::uint8_t(Table[At]);
        for (std::uint32_t Low = 0; Low < 256; ++Low)
        {
            const std::size_t P = At + 1 + 2 * Low;
            const std::int32_t Width = std::uint8_t(Table[P]) << 8 | std::uint8_t(Table[P + 1]);
            if (Width != 0)
            {
                // The CID is High * 256 + Low, e.g. high byte 1 and low 2 give CID 258; zero
                // widths are not listed.
                List->AddCID(std::int32_t(High << 8 | Low), Width);
            }
        }
    }
    return List;
}
