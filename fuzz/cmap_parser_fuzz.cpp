// The CMap parser on arbitrary text, then lookups that exercise the sorted range search.

#include "pdf/text/CMapParser.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string Text(reinterpret_cast<const char*>(data), size);
    const auto CMap = ResourcesAddToUnicodeCMapFromString("0", Text);
    TCMapUnits Units;
    // The fixed codes sit on one-, two- and four-byte boundaries, up to the largest 32-bit value.
    for (std::uint32_t Code : {0u, 1u, 0x20u, 0x41u, 0xFFu, 0x100u, 0x8140u, 0xFFFFu, 0xFFFFFFFFu})
    {
        CMap->GetValue(Code, Units);
    }
    // Looking up both ends of every bfrange probes the edges of the sorted range search; CID
    // ranges are probed at their end codes.
    for (const auto& Range : CMap->BFRanges())
    {
        CMap->GetValue(Range.StartCode, Units);
        CMap->GetValue(Range.EndCode, Units);
    }
    for (const auto& Range : CMap->CIDRanges())
    {
        CMap->GetValue(Range.EndCode, Units);
    }
    return 0;
}
