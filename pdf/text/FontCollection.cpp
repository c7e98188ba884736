#include "pdf/text/FontCollection.h"

#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/ReaderLimits.h"
#include "pdf/text/CMapParser.h"

#include <algorithm>
#include <numeric>

// ---- CID widths --------------------------------------------------------------------------------

int TPDFCIDWidths::Add(std::string_view Key, std::int32_t Width)
{
    FKeys.emplace_back(Key);
    FWidths.push_back(Width);
    FFirst.try_emplace(std::string(Key), int(FKeys.size()) - 1);
    return int(FKeys.size()) - 1;
}

void TPDFCIDWidths::Insert(int Index, std::string_view Key, std::int32_t Width)
{
    if (Index < 0 || Index > Count())
    {
        throw std::out_of_range("TPDFCIDWidths::Insert");
    }
    FKeys.emplace(FKeys.begin() + Index, Key);
    FWidths.insert(FWidths.begin() + Index, Width);
    Reindex();
}

void TPDFCIDWidths::Reindex()
{
    FFirst.clear();
    for (std::size_t i = 0; i < FKeys.size(); ++i)
    {
        FFirst.try_emplace(FKeys[i], int(i));
    }
}

int TPDFCIDWidths::IndexOf(std::string_view Key) const
{
    const auto It = FFirst.find(std::string(Key));
    return It == FFirst.end() ? -1 : It->second;
}

bool TPDFCIDWidths::FindCID(std::int64_t CID, std::int32_t& Width) const
{
    const int Index = IndexOf("CID:" + ZarnInt64ToStr(CID));
    if (Index >= 0)
    {
        Width = FWidths[std::size_t(Index)];
    }
    return Index >= 0;
}

bool TPDFCIDWidths::FindDefault(std::int32_t& Width) const
{
    const int Index = IndexOf("Default");
    if (Index >= 0)
    {
        Width = FWidths[std::size_t(Index)];
    }
    return Index >= 0;
}

// ---- Records -----------------------------------------------------------------------------------

TPDFFontCollectionData::TPDFFontCollectionData() = default;
TPDFFontCollectionData::~TPDFFontCollectionData() = default;

void CopyCharsetNames(TPDFCharsetNames& Dest, const TPDFCharsetNames& Source)
{
    for (std::size_t i = 0; i < Dest.size(); ++i)
    {
        Dest[i] = Source[i];
    }
}

// ---- Collection --------------------------------------------------------------------------------

TPDFFontCollection::TPDFFontCollection() = default;

TPDFFontCollection::~TPDFFontCollection()
{
    for (int i = 0; i < ResourceList.Count(); ++i)
    {
        ZarnDeleteFile(ZarnUTF8Decode(ResourceList.QGet(i)));
    }
}

TPDFObject* TPDFFontCollection::FindObject(TPDFIndRef* Ref)
{
    if (!Ref)
    {
        return nullptr;
    }
    return FOnFindObject ? FOnFindObject(Ref) : Ref->Obj();
}

void TPDFFontCollection::GetFontData(TPDFIndRef* Ref)
{
    if (!Ref)
    {
        return;
    }
    const std::int32_t Index = FindMapObjNum(Ref->ObjNum);
    if (Index >= 0)
    {
        FFoundFontData = FFontData[std::size_t(Index)].get();
        return;
    }
    const std::size_t Before = FFontData.size();
    AnalyseFont(Ref, nullptr);
    if (FFontData.size() == Before)
    {
        return;
    }
    FFontData.back()->ObjNum = Ref->ObjNum;
    UpdateMapObjNum();
    FFoundFontData = FFontData.back().get();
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
    AnalyseFont(Dict, nullptr);
    if (FFontData.size() > Before)
    {
        FDirectFontRecords[Dict] = FFontData.back().get();
    }
    if (!FFontData.empty())
    {
        FFoundFontData = FFontData.back().get();
    }
}

void TPDFFontCollection::FastGetFontData(std::int32_t ObjNum)
{
    const std::int32_t Index = FindMapObjNum(ObjNum);
    if (Index >= 0)
    {
        FFoundFontData = FFontData[std::size_t(Index)].get();
    }
}

std::int32_t TPDFFontCollection::FindMapObjNum(std::int32_t ObjNum) const
{
    const auto It = std::lower_bound(FMapObjNum.begin(), FMapObjNum.end(), ObjNum);
    if (It == FMapObjNum.end() || *It != ObjNum)
    {
        return -1;
    }
    return FMapIndex[std::size_t(It - FMapObjNum.begin())];
}

void TPDFFontCollection::UpdateMapObjNum()
{
    for (std::size_t i = FMapObjNum.size(); i < FFontData.size(); ++i)
    {
        FMapObjNum.push_back(FFontData[i]->ObjNum);
        FMapIndex.push_back(std::int32_t(i));
    }
    std::vector<std::size_t> Order(FMapObjNum.size());
    std::iota(Order.begin(), Order.end(), 0);
    std::stable_sort(Order.begin(), Order.end(),
                     [this](std::size_t A, std::size_t B) { return FMapObjNum[A] < FMapObjNum[B]; });
    std::vector<std::int32_t> Numbers, Indexes;
    Numbers.reserve(Order.size());
    Indexes.reserve(Order.size());
    for (const std::size_t i : Order)
    {
        Numbers.push_back(FMapObjNum[i]);
        Indexes.push_back(FMapIndex[i]);
    }
    FMapObjNum = std::move(Numbers);
    FMapIndex = std::move(Indexes);
}

// ---- Encoding CMaps and codes ------------------------------------------------------------------

std::int32_t TPDFFontCollection::ResourcesAddCMapFromString(const std::string& Encoding,
                                                            std::string CMapAsString)
{
    if (!Encoding.empty())
    {
        for (std::size_t i = 0; i < CMapList.size(); ++i)
        {
            if (CMapList[i]->CMapName() == Encoding)
            {
                return std::int32_t(i);
            }
        }
    }
    TZarnBuffer Buffer;
    Buffer.SetAnsiStringSource(std::move(CMapAsString));
    TPelmarPDFLibraryCMapParser Parser;
    CMapList.push_back(Parser.ParseCMap(Buffer));
    CMapList.back()->SetCMapName(Encoding);
    return std::int32_t(CMapList.size()) - 1;
}

std::int32_t TPDFFontCollection::GetCMAP(const std::string& Encoding)
{
    for (std::size_t i = CMapList.size(); i-- > 0;)
    {
        if (CMapList[i]->CMapName() == Encoding)
        {
            return std::int32_t(i);
        }
    }
    if (PredefinedCMapResource(Encoding) == 0)
    {
        return -1;
    }
    const std::int32_t Position = ResourcesAddCMapFromString(Encoding, GetCMapAsString(Encoding));
    const std::string Parent = CMapList[std::size_t(Position)]->UseCMapName();
    // The predefined CMaps chain a few levels at most; a parent that names the CMap itself
    // was just added and is found above, so the recursion ends.
    if (!Parent.empty())
    {
        const std::int32_t ParentPosition = GetCMAP(Parent);
        CMapList[std::size_t(Position)]->SetUseCMap(ParentPosition);
    }
    return Position;
}

std::int32_t TPDFFontCollection::ResourceCMapGetValue(std::int32_t CMapId, std::int32_t Code) const
{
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
        CodeList.push_back(std::uint16_t(std::uint8_t(Text[i]) << 8 | std::uint8_t(Text[i + 1])));
    }
}

} // namespace

bool TPDFFontCollection::ResourceCMapCodeSplit(std::int32_t GIDToCIDMap, std::string_view Text,
                                               TTamselCodeList& CodeList) const
{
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
    List->Add("Default", DW);
    if (!W)
    {
        return List;
    }
    const auto Item = [this, W](int i) -> TPDFObject* {
        TPDFObject* Obj = W->GetItem(i);
        if (auto* Ref = PDFCast<TPDFIndRef>(Obj))
        {
            return FindObject(Ref);
        }
        return Obj;
    };
    const auto Scaled = [Scale](const TPDFNumeric* Number) {
        return std::int32_t(ZarnRound(Number->AsInteger() * Scale));
    };
    // Only the first width of a CID is ever found, so a CID is listed once.
    std::vector<bool> Listed(std::size_t(ReaderLimits::MaxCID) + 1);
    const auto AddCID = [&](std::int64_t CID, std::int32_t Width) {
        if (CID >= 0 && CID <= ReaderLimits::MaxCID && !Listed[std::size_t(CID)])
        {
            Listed[std::size_t(CID)] = true;
            List->Add("CID:" + ZarnInt64ToStr(CID), Width);
        }
    };
    const int Count = W->GetCount();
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
                List->Add("CID:" + ZarnIntToStr(std::int32_t(High << 8 | Low)), Width);
            }
        }
    }
    return List;
}
