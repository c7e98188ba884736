/*
 * Maps character codes in two independent ways. Sections keep sorted input codes, each with a
 * fixed-width byte target, and are saved to and loaded from a compact binary form with
 * little-endian numbers and code deltas. The CMap also keeps CID ranges and BF ranges, answered
 * through sorted, non-overlapping piece indexes that GetValue rebuilds on the first call after a
 * range is added. Section lookups take the first section whose input size matches. Where ranges
 * overlap, the range added earlier wins. Loading clears sections and ranges alike.
 */
#include "pdf/text/CMap.h"

#include <algorithm>
#include <queue>

// ---- Sections ----------------------------------------------------------------------------------

std::int64_t TPelmarPDFLibraryCMapSection::Find(std::uint32_t Code) const
{
    // Binary search over Inputs, which AddMapping keeps sorted. Returns the first position holding
    // Code, or -1.
    const auto It = std::lower_bound(Inputs.begin(), Inputs.end(), Code);
    return It != Inputs.end() && *It == Code ? It - Inputs.begin() : -1;
}

void TPelmarPDFLibraryCMapSection::AddMapping(std::uint32_t Code, const TZarnByteArray& Target)
{
    // The target is cut or padded with zeros to TargetSize; with TargetSize 2, the target 0x41 is
    // stored as 0x41 0x00.
    TZarnByteArray Bytes(TargetSize, 0);
    std::copy_n(Target.begin(), std::min<std::size_t>(Target.size(), TargetSize), Bytes.begin());
    // upper_bound places a repeated code after the copies already there, while Find returns the
    // first, so the mapping added first is the one answered.
    const std::size_t Index = std::upper_bound(Inputs.begin(), Inputs.end(), Code) - Inputs.begin();
    Inputs.insert(Inputs.begin() + std::ptrdiff_t(Index), Code);
    // Targets runs parallel to Inputs: entry i starts at byte i * TargetSize.
    Targets.insert(Targets.begin() + std::ptrdiff_t(Index * TargetSize), Bytes.begin(), Bytes.end());
}

bool TPelmarPDFLibraryCMapSection::ContainsCode(std::uint32_t Code) const
{
    return Find(Code) >= 0;
}

bool TPelmarPDFLibraryCMapSection::GetMappingToByteArray(std::uint32_t Code,
                                                         TZarnByteArray& Target) const
{
    const std::int64_t Index = Find(Code);
    if (Index < 0)
    {
        return false;
    }
    const auto First = Targets.begin() + std::ptrdiff_t(std::size_t(Index) * TargetSize);
    Target.assign(First, First + TargetSize);
    return true;
}

std::uint16_t TPelmarPDFLibraryCMapSection::GetMappingToWord(std::uint32_t Code) const
{
    TZarnByteArray Target;
    if (!GetMappingToByteArray(Code, Target))
    {
        return 0;
    }
    // A one-byte target is returned as it is and a two-byte one high byte first. Any other width,
    // or a missing code, gives 0, the same as a mapping to 0.
    if (Target.size() == 1)
    {
        return Target[0];
    }
    return Target.size() == 2 ? std::uint16_t(Target[0] << 8 | Target[1]) : 0;
}

std::u16string TPelmarPDFLibraryCMapSection::GetMappingToWideString(std::uint32_t Code) const
{
    TZarnByteArray Target;
    std::u16string Result;
    if (!GetMappingToByteArray(Code, Target))
    {
        return Result;
    }
    if (Target.size() == 1)
    {
        return std::u16string(1, char16_t(Target[0]));
    }
    // An odd last byte has no partner and is left out.
    for (std::size_t i = 0; i + 1 < Target.size(); i += 2)
    {
        // Bytes pair up high byte first, so 0x00 0x41 0x00 0x42 gives AB.
        Result += char16_t(Target[i] << 8 | Target[i + 1]);
    }
    return Result;
}

namespace {

void WriteNumber(TStream& Stream, std::uint32_t Value, std::uint32_t Size)
{
    // Writes the low Size bytes, least significant first; 0x1234 with size 2 writes 0x34 then
    // 0x12. Size must be at most 4.
    std::uint8_t Bytes[4] = {std::uint8_t(Value), std::uint8_t(Value >> 8),
                             std::uint8_t(Value >> 16), std::uint8_t(Value >> 24)};
    Stream.Write(Bytes, Size);
}

// False when the stream ends first.
bool ReadNumber(TStream& Stream, std::uint32_t& Value, std::uint32_t Size)
{
    std::uint8_t Bytes[4] = {};
    if (Stream.Read(Bytes, Size) != std::int64_t(Size))
    {
        return false;
    }
    // Least significant byte first; with Size below 4 the higher bytes stay zero. Size must be at
    // most 4.
    Value = std::uint32_t(Bytes[0]) | std::uint32_t(Bytes[1]) << 8 |
            std::uint32_t(Bytes[2]) << 16 | std::uint32_t(Bytes[3]) << 24;
    return true;
}

} // namespace

// Writes the input size, target size and count, then each code as its difference from the previous
// one in InputSize bytes, then all targets raw. Codes 10, 12 and 20 with input size 1 write 10, 2
// and 8.
void TPelmarPDFLibraryCMapSection::SaveToStream(TStream& Stream) const
{
    WriteNumber(Stream, InputSize, 4);
    WriteNumber(Stream, TargetSize, 4);
    WriteNumber(Stream, std::uint32_t(Inputs.size()), 4);
    std::uint32_t Previous = 0;
    for (std::uint32_t Input : Inputs)
    {
        WriteNumber(Stream, Input - Previous, InputSize);
        Previous = Input;
    }
    Stream.Write(Targets.data(), std::int64_t(Targets.size()));
}

// Returns false only when the stream ends early, leaving the section empty. A header over the
// limits returns true with an empty section and reads nothing further.
bool TPelmarPDFLibraryCMapSection::LoadFromStream(TStream& Stream)
{
    Inputs.clear();
    Targets.clear();
    std::uint32_t Count = 0;
    if (!ReadNumber(Stream, InputSize, 4) || !ReadNumber(Stream, TargetSize, 4) ||
        !ReadNumber(Stream, Count, 4))
    {
        return false;
    }
    if (InputSize > 4 || TargetSize > 64 || Count > 65535)
    {
        return true;
    }
    std::uint32_t Code = 0;
    for (std::uint32_t i = 0; i < Count; ++i)
    {
        std::uint32_t Difference = 0;
        if (!ReadNumber(Stream, Difference, InputSize))
        {
            Inputs.clear();
            return false;
        }
        // Summing the differences rebuilds the sorted codes that SaveToStream wrote.
        Code += Difference;
        Inputs.push_back(Code);
    }
    // The limits cap this at 65,535 times 64, or 4,194,240 bytes.
    Targets.resize(std::size_t(Count) * TargetSize);
    if (Stream.Read(Targets.data(), std::int64_t(Targets.size())) != std::int64_t(Targets.size()))
    {
        Inputs.clear();
        Targets.clear();
        return false;
    }
    return true;
}

// ---- CMap --------------------------------------------------------------------------------------

void TPelmarPDFLibraryCMap::ClearSections()
{
    // Empties sections and all three range lists and marks the indexes stale. FIdentityMapping and
    // FCMapType are not touched.
    FSections.clear();
    FCodespaceRanges.clear();
    FCIDRanges.clear();
    FBFRanges.clear();
    FIndexValid = false;
}

void TPelmarPDFLibraryCMap::Sort(std::vector<TPelmarPDFLibraryCMapRange>& Ranges, std::size_t Count)
{
    const auto end = Ranges.begin() + std::ptrdiff_t(std::min(Count, Ranges.size()));
    // A stable sort of the first Count ranges by start code, so ranges with equal starts keep the
    // order they were added in, the order that decides which one wins.
    std::stable_sort(Ranges.begin(), end,
                     [](const TPelmarPDFLibraryCMapRange& A, const TPelmarPDFLibraryCMapRange& B) {
                         return A.StartCode < B.StartCode;
                     });
}

void TPelmarPDFLibraryCMap::AddCodespaceRange(std::uint32_t StartCode, std::uint32_t EndCode,
                                              int CodeSize)
{
    // CodeSize is not stored, and the indexes stay valid because codespace ranges are not part of
    // them.
    FCodespaceRanges.push_back({StartCode, EndCode, {}});
}

void TPelmarPDFLibraryCMap::AddCIDRange(std::uint32_t StartCode, std::uint32_t EndCode,
                                        std::uint32_t CID)
{
    // The start CID goes in the first unit; GetValue adds the code's offset within the range.
    FCIDRanges.push_back({StartCode, EndCode, {std::uint16_t(CID), 0, 0, 0}});
    FIndexValid = false;
}

void TPelmarPDFLibraryCMap::AddBFRange(std::uint32_t StartCode, std::uint32_t EndCode,
                                       std::u16string_view Target)
{
    TPelmarPDFLibraryCMapRange Range{StartCode, EndCode, {}};
    // Units past the target's length stay 0, and target units beyond the four slots are dropped.
    for (std::size_t i = 0; i < Target.size() && i < Range.Value.size(); ++i)
    {
        Range.Value[i] = Target[i];
    }
    FBFRanges.push_back(Range);
    FIndexValid = false;
}

TPelmarPDFLibraryCMap::TRangeIndex
TPelmarPDFLibraryCMap::BuildIndex(const std::vector<TRangePiece>& Ranges)
{
    // A sweep over the range borders; the active range with the lowest number covers each
    // stretch between two borders.
    std::vector<TRangePiece> ByStart = Ranges;
    std::stable_sort(ByStart.begin(), ByStart.end(),
                     [](const TRangePiece& A, const TRangePiece& B) {
                         return A.StartCode < B.StartCode;
                     });
    // EndCode + 1 is taken in 64 bits, so a range ending at the largest code does not wrap to 0.
    std::vector<std::uint64_t> Borders;
    Borders.reserve(Ranges.size() * 2);
    for (const TRangePiece& R : Ranges)
    {
        Borders.push_back(R.StartCode);
        Borders.push_back(std::uint64_t(R.EndCode) + 1);
    }
    std::sort(Borders.begin(), Borders.end());
    Borders.erase(std::unique(Borders.begin(), Borders.end()), Borders.end());

    using TActive = std::pair<std::uint32_t, std::uint32_t>; // range number, last code
    // A min-heap on range number keeps the lowest-numbered range on top. Ranges already past their
    // end are removed only when they reach the top.
    std::priority_queue<TActive, std::vector<TActive>, std::greater<TActive>> Active;
    TRangeIndex Index;
    std::size_t Next = 0;
    for (std::size_t k = 0; k + 1 < Borders.size(); ++k)
    {
        const std::uint64_t From = Borders[k];
        while (Next < ByStart.size() && ByStart[Next].StartCode == From)
        {
            Active.push({ByStart[Next].Range, ByStart[Next].EndCode});
            ++Next;
        }
        while (!Active.empty() && Active.top().second < From)
        {
            Active.pop();
        }
        if (Active.empty())
        {
            continue;
        }
        const std::uint32_t Range = Active.top().first;
        const std::uint32_t Last = std::uint32_t(Borders[k + 1] - 1);
        // Example: range 0 covering 10 to 20 and range 1 covering 15 to 30 give the borders 10,
        // 15, 21 and 31. The pieces are 10 to 20 for range 0, merged from two stretches, and 21 to
        // 30 for range 1.
        if (!Index.empty() && Index.back().Range == Range &&
            std::uint64_t(Index.back().EndCode) + 1 == From)
        {
            Index.back().EndCode = Last;
        }
        else
        {
            Index.push_back({std::uint32_t(From), Last, Range});
        }
    }
    return Index;
}

std::int64_t TPelmarPDFLibraryCMap::FindInIndex(const TRangeIndex& Index, std::uint32_t Code)
{
    // The pieces are sorted and do not overlap, so only the piece before the first one starting
    // above Code can hold it. In the example above, code 25 gives range 1 and code 5 gives -1.
    auto It = std::upper_bound(Index.begin(), Index.end(), Code,
                               [](std::uint32_t C, const TRangePiece& P) {
                                   return C < P.StartCode;
                               });
    if (It == Index.begin())
    {
        return -1;
    }
    --It;
    return Code <= It->EndCode ? std::int64_t(It->Range) : -1;
}

namespace {

// The units a BF range gives Code: each non-zero unit moved by Code's offset in the range.
int BFUnits(const TPelmarPDFLibraryCMapRange& Range, std::uint32_t Code, TCMapUnits& Units)
{
    // The result is the count of units up to the last non-zero one, or -1 when all are zero.
    // Example: value 0x41, start 0x20 and code 0x22 give the unit 0x43 and the result 1. A unit of
    // 0xFFFF moved by 1 wraps to 0.
    int Result = -1;
    for (std::size_t i = 0; i < Units.size(); ++i)
    {
        Units[i] = 0;
        if (Range.Value[i] != 0)
        {
            Units[i] = std::uint16_t(Range.Value[i] + (Code - Range.StartCode));
        }
        if (Units[i] != 0)
        {
            Result = int(i) + 1;
        }
    }
    return Result;
}

bool Holds(const TPelmarPDFLibraryCMapRange& Range, std::uint32_t Code)
{
    return Range.StartCode <= Code && Code <= Range.EndCode;
}

} // namespace

int TPelmarPDFLibraryCMap::GetBFValue(std::uint32_t Code, TCMapUnits& Units) const
{
    // The index yields the lowest-numbered range covering Code that has any non-zero unit.
    const std::int64_t First = FindInIndex(FBFIndex, Code);
    if (First < 0)
    {
        return -1;
    }
    int Result = BFUnits(FBFRanges[std::size_t(First)], Code, Units);
    // Units that wrap round to 0 give nothing: the later ranges are asked in order, as a
    // scan of the list would.
    for (std::size_t i = std::size_t(First) + 1; Result < 0 && i < FBFRanges.size(); ++i)
    {
        if (Holds(FBFRanges[i], Code))
        {
            Result = BFUnits(FBFRanges[i], Code, Units);
        }
    }
    if (Result < 0)
    {
        // On failure Units is left all zero.
        Units.fill(0);
    }
    return Result;
}

int TPelmarPDFLibraryCMap::GetValue(std::uint32_t Code, TCMapUnits& Units) const
{
    Units.fill(0);
    // Identity mapping returns the code's low 16 bits as one unit.
    if (FIdentityMapping)
    {
        Units[0] = std::uint16_t(Code);
        return 1;
    }
    if (!FIndexValid)
    {
        std::vector<TRangePiece> Ranges;
        for (std::size_t i = 0; i < FCIDRanges.size(); ++i)
        {
            Ranges.push_back({FCIDRanges[i].StartCode, FCIDRanges[i].EndCode, std::uint32_t(i)});
        }
        FCIDIndex = BuildIndex(Ranges);
        Ranges.clear();
        // A range without units never answers, so the index leaves it out.
        for (std::size_t i = 0; i < FBFRanges.size(); ++i)
        {
            const TCMapUnits& V = FBFRanges[i].Value;
            if (V[0] || V[1] || V[2] || V[3])
            {
                Ranges.push_back({FBFRanges[i].StartCode, FBFRanges[i].EndCode, std::uint32_t(i)});
            }
        }
        FBFIndex = BuildIndex(Ranges);
        FIndexValid = true;
    }
    // CID ranges answer only for these two types and only when there are any. A code outside all
    // of them then gives -1 without the BF ranges being tried.
    if ((FCMapType == cmapGIDToCID || FCMapType == cmapToCode) && !FCIDRanges.empty())
    {
        const std::int64_t Range = FindInIndex(FCIDIndex, Code);
        if (Range < 0)
        {
            return -1;
        }
        const TPelmarPDFLibraryCMapRange& R = FCIDRanges[std::size_t(Range)];
        // Example: a range from 0x100 to 0x1FF starting at CID 50 maps code 0x105 to 55.
        Units[0] = std::uint16_t(R.Value[0] + (Code - R.StartCode));
        return 1;
    }
    return GetBFValue(Code, Units);
}

void TPelmarPDFLibraryCMap::AddMapping(std::uint32_t InputSize, std::uint32_t Code,
                                       const TZarnByteArray& Target)
{
    // A section is keyed by input size and target byte count together, so targets of different
    // widths for the same input size go to separate sections.
    for (const auto& Section : FSections)
    {
        if (Section->InputSize == InputSize && Section->TargetSize == Target.size())
        {
            Section->AddMapping(Code, Target);
            return;
        }
    }
    FSections.push_back(
        std::make_unique<TPelmarPDFLibraryCMapSection>(InputSize, std::uint32_t(Target.size())));
    FSections.back()->AddMapping(Code, Target);
}

bool TPelmarPDFLibraryCMap::ContainsCode(std::uint32_t InputSize, std::uint32_t Code) const
{
    if (FIdentityMapping)
    {
        // Identity mapping holds every code.
        return true;
    }
    return std::any_of(FSections.begin(), FSections.end(), [&](const auto& Section) {
        return Section->InputSize == InputSize && Section->ContainsCode(Code);
    });
}

bool TPelmarPDFLibraryCMap::GetMappingToByteArray(std::uint32_t InputSize, std::uint32_t Code,
                                                  TZarnByteArray& Target) const
{
    if (!FIdentityMapping)
    {
        // The first section of matching input size answers with either the code's own target or
        // the space's target. Later sections are asked only when both are missing.
        for (const auto& Section : FSections)
        {
            if (Section->InputSize != InputSize)
            {
                continue;
            }
            if (Section->GetMappingToByteArray(Code, Target))
            {
                return true;
            }
            // The space's target stands in for a code the section lacks.
            if (Section->GetMappingToByteArray(32, Target))
            {
                return true;
            }
        }
    }
    // For two-byte input, including identity mapping, a code found nowhere maps to its own two
    // bytes, high byte first.
    if (InputSize == 2)
    {
        Target = {std::uint8_t(Code >> 8), std::uint8_t(Code)};
        return true;
    }
    return false;
}

std::uint16_t TPelmarPDFLibraryCMap::GetMappingToWord(std::uint32_t InputSize,
                                                      std::uint32_t Code) const
{
    for (const auto& Section : FSections)
    {
        // An input size of 0 matches a section of any input size. The first section holding the
        // code answers, and 0 comes back when none does.
        if ((InputSize == 0 || Section->InputSize == InputSize) && Section->ContainsCode(Code))
        {
            return Section->GetMappingToWord(Code);
        }
    }
    return 0;
}

std::u16string TPelmarPDFLibraryCMap::GetMappingToWideString(std::uint32_t InputSize,
                                                             std::uint32_t Code) const
{
    for (const auto& Section : FSections)
    {
        if (Section->InputSize == InputSize && Section->ContainsCode(Code))
        {
            return Section->GetMappingToWideString(Code);
        }
    }
    return {};
}

void TPelmarPDFLibraryCMap::SaveToStream(TStream& Stream) const
{
    // Only the sections are written, after their count; ranges and the identity flag are not
    // saved.
    WriteNumber(Stream, std::uint32_t(FSections.size()), 4);
    for (const auto& Section : FSections)
    {
        Section->SaveToStream(Stream);
    }
}

void TPelmarPDFLibraryCMap::LoadFromStream(TStream& Stream)
{
    // ClearSections also empties every range list and marks the indexes stale.
    ClearSections();
    std::uint32_t Count = 0;
    if (!ReadNumber(Stream, Count, 4))
    {
        return;
    }
    // A count larger than the stream can hold ends where the stream does.
    for (std::uint32_t i = 0; i < Count; ++i)
    {
        auto Section = std::make_unique<TPelmarPDFLibraryCMapSection>(0, 0);
        if (!Section->LoadFromStream(Stream))
        {
            // The section that failed is discarded, and the ones already read are kept. A section
            // refused for its header limits loads as empty and is still added.
            break;
        }
        FSections.push_back(std::move(Section));
    }
}
