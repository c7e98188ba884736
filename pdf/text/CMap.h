#pragma once
// CMap objects: a font's ToUnicode map (code to up to four UTF-16 units), a composite font's
// encoding CMap (code to CID) and the identity map; with the code-to-bytes sections of the
// font-writing side.

#include "pdf/text/ByteBuffer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum TPDFPelmarPDFLibraryCMapType
{
    cmapToCode = 0,
    cmapToUnicode = 1,
    cmapGIDToCID = 2
};

struct TPelmarPDFLibraryCMapRange
{
    std::uint32_t StartCode = 0;
    std::uint32_t EndCode = 0; // inclusive
    // A CID range: the first CID in unit 0. A BF range: the first four UTF-16 units of the
    // destination, zero-filled.
    std::array<std::uint16_t, 4> Value{};
};

using TCMapUnits = std::array<std::uint16_t, 4>;

// Single codes of one length, each with a target of TargetSize bytes, in ascending order.
class TPelmarPDFLibraryCMapSection
{
public:
    TPelmarPDFLibraryCMapSection(std::uint32_t InputSize, std::uint32_t TargetSize)
        : InputSize(InputSize), TargetSize(TargetSize)
    {
    }

    // Takes TargetSize bytes of Target (missing bytes as 0); an equal code goes after the
    // ones already there.
    void AddMapping(std::uint32_t Code, const TZarnByteArray& Target);
    bool ContainsCode(std::uint32_t Code) const;
    bool GetMappingToByteArray(std::uint32_t Code, TZarnByteArray& Target) const;
    // A one-byte target as it is, a two-byte one read high byte first; 0 otherwise.
    std::uint16_t GetMappingToWord(std::uint32_t Code) const;
    // A one-byte target as one character; an even-sized one as UTF-16BE; empty otherwise.
    std::u16string GetMappingToWideString(std::uint32_t Code) const;

    void SaveToStream(TStream& Stream) const;
    // A section whose sizes or count are out of bounds is left empty. False when the stream
    // ends before the section does (the section is then empty too).
    bool LoadFromStream(TStream& Stream);

    std::vector<std::uint32_t> Inputs;
    TZarnByteArray Targets;
    std::uint32_t InputSize;
    std::uint32_t TargetSize;

private:
    // Index of the first input equal to Code, or -1.
    std::int64_t Find(std::uint32_t Code) const;
};

class TPelmarPDFLibraryCMap
{
public:
    TPelmarPDFLibraryCMap() = default;
    virtual ~TPelmarPDFLibraryCMap() = default;
    TPelmarPDFLibraryCMap(const TPelmarPDFLibraryCMap&) = delete;
    TPelmarPDFLibraryCMap& operator=(const TPelmarPDFLibraryCMap&) = delete;

    // Frees the sections and empties the three range lists.
    void ClearSections();
    void SetIdentityMapping() { FIdentityMapping = true; }

    void AddCodespaceRange(std::uint32_t StartCode, std::uint32_t EndCode, int CodeSize);
    void AddCIDRange(std::uint32_t StartCode, std::uint32_t EndCode, std::uint32_t CID);
    void AddBFRange(std::uint32_t StartCode, std::uint32_t EndCode, std::u16string_view Target);

    // Units of Code: the identity, the first CID range holding it, or the first BF range
    // holding it that gives a unit. The result is the number of units (1 to 4), -1 for none.
    int GetValue(std::uint32_t Code, TCMapUnits& Units) const;

    void AddMapping(std::uint32_t InputSize, std::uint32_t Code, const TZarnByteArray& Target);
    bool ContainsCode(std::uint32_t InputSize, std::uint32_t Code) const;
    bool GetMappingToByteArray(std::uint32_t InputSize, std::uint32_t Code,
                               TZarnByteArray& Target) const;
    // InputSize 0 asks sections of any size.
    std::uint16_t GetMappingToWord(std::uint32_t InputSize, std::uint32_t Code) const;
    std::u16string GetMappingToWideString(std::uint32_t InputSize, std::uint32_t Code) const;

    // The sections in a compact form: numbers little-endian, inputs as differences.
    void SaveToStream(TStream& Stream) const;
    void LoadFromStream(TStream& Stream);

    // Puts the first Count ranges (all of them when Count is larger) in order of their first
    // code; ranges with the same first code keep their order. The lookups never need it: the
    // first range added that holds a code wins, so a CMap's own lists stay as they were made.
    static void Sort(std::vector<TPelmarPDFLibraryCMapRange>& Ranges, std::size_t Count);

    const std::vector<std::unique_ptr<TPelmarPDFLibraryCMapSection>>& Sections() const
    {
        return FSections;
    }
    const std::vector<TPelmarPDFLibraryCMapRange>& CodespaceRanges() const
    {
        return FCodespaceRanges;
    }
    const std::vector<TPelmarPDFLibraryCMapRange>& CIDRanges() const { return FCIDRanges; }
    const std::vector<TPelmarPDFLibraryCMapRange>& BFRanges() const { return FBFRanges; }

    const std::string& CMapName() const { return FCMapName; }
    void SetCMapName(const std::string& Value) { FCMapName = Value; }
    bool IdentityMapping() const { return FIdentityMapping; }
    TPDFPelmarPDFLibraryCMapType CMapType() const { return FCMapType; }
    void SetCMapType(TPDFPelmarPDFLibraryCMapType Value) { FCMapType = Value; }
    bool SingleByteCMap() const { return FSingleByteCMap; }
    void SetSingleByteCMap(bool Value) { FSingleByteCMap = Value; }
    // Position of the usecmap parent in the font collection's CMap list; -1 for none.
    int UseCMap() const { return FUseCMap; }
    void SetUseCMap(int Value) { FUseCMap = Value; }
    const std::string& UseCMapName() const { return FUseCMapName; }
    void SetUseCMapName(const std::string& Value) { FUseCMapName = Value; }
    int CIDCount = 0;
    int BFCount = 0;

private:
    // A sorted view of a range list: disjoint pieces in code order, each naming the first
    // range (in insertion order) that holds its codes. Lookups take O(log ranges) and give
    // the same answers as a scan of the list in insertion order.
    struct TRangePiece
    {
        std::uint32_t StartCode;
        std::uint32_t EndCode;
        std::uint32_t Range;
    };
    using TRangeIndex = std::vector<TRangePiece>;
    static TRangeIndex BuildIndex(const std::vector<TRangePiece>& Ranges);
    // Index of the first range that holds Code according to Index, or -1.
    static std::int64_t FindInIndex(const TRangeIndex& Index, std::uint32_t Code);
    int GetBFValue(std::uint32_t Code, TCMapUnits& Units) const;

    std::vector<std::unique_ptr<TPelmarPDFLibraryCMapSection>> FSections;
    std::vector<TPelmarPDFLibraryCMapRange> FCodespaceRanges;
    std::vector<TPelmarPDFLibraryCMapRange> FCIDRanges;
    std::vector<TPelmarPDFLibraryCMapRange> FBFRanges;
    std::string FCMapName;
    bool FIdentityMapping = false;
    TPDFPelmarPDFLibraryCMapType FCMapType = cmapToCode;
    bool FSingleByteCMap = false;
    int FUseCMap = -1;
    std::string FUseCMapName;

    // Built on the first lookup after a change.
    mutable TRangeIndex FCIDIndex;
    mutable TRangeIndex FBFIndex;
    mutable bool FIndexValid = false;
};
