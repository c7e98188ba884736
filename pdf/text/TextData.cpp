#include "pdf/text/TextData.h"

#include "pdf/reader/Flate.h"

#include <cstdint>
#include <cstring>

// The archive is assembled into the read-only data of this object file. Its path comes from
// the build, together with a hash of its content so that a compiler cache never serves an
// object built from older data.
#ifndef TALLOWBY_TEXT_DATA_FILE
#error "TALLOWBY_TEXT_DATA_FILE must name data/TextData.bin"
#endif
asm(".section .rodata\n"
    ".balign 16\n"
    ".globl TallowbyTextDataBegin\n"
    ".hidden TallowbyTextDataBegin\n"
    ".globl TallowbyTextDataEnd\n"
    ".hidden TallowbyTextDataEnd\n"
    "TallowbyTextDataBegin:\n"
    ".incbin \"" TALLOWBY_TEXT_DATA_FILE "\"\n"
    "TallowbyTextDataEnd:\n"
    ".byte 0\n"
    ".previous\n");

extern "C" {
__attribute__((visibility("hidden"))) extern const unsigned char TallowbyTextDataBegin[];
__attribute__((visibility("hidden"))) extern const unsigned char TallowbyTextDataEnd[];
}

namespace {

std::uint32_t ReadLittleEndian32(const unsigned char* Bytes)
{
    return std::uint32_t(Bytes[0]) | std::uint32_t(Bytes[1]) << 8 |
           std::uint32_t(Bytes[2]) << 16 | std::uint32_t(Bytes[3]) << 24;
}

} // namespace

std::string_view TextDataResource(int Number)
{
    const unsigned char* Data = TallowbyTextDataBegin;
    const std::size_t Size = std::size_t(TallowbyTextDataEnd - TallowbyTextDataBegin);
    if (Size < 12 || std::memcmp(Data, "TLBYDAT1", 8) != 0)
    {
        return {};
    }
    const std::uint32_t Count = ReadLittleEndian32(Data + 8);
    for (std::uint32_t i = 0; i < Count && 12 + 12 * std::size_t(i + 1) <= Size; ++i)
    {
        const unsigned char* Entry = Data + 12 + 12 * std::size_t(i);
        if (ReadLittleEndian32(Entry) != std::uint32_t(Number))
        {
            continue;
        }
        const std::size_t Offset = ReadLittleEndian32(Entry + 4);
        const std::size_t Length = ReadLittleEndian32(Entry + 8);
        if (Offset > Size || Length > Size - Offset)
        {
            return {};
        }
        return {reinterpret_cast<const char*>(Data + Offset), Length};
    }
    return {};
}

std::string InflateTextDataResource(int Number)
{
    return InflateStr(TextDataResource(Number));
}
