#pragma once
// Sfnt (TrueType) programs built byte by byte: the table directory and the tables the
// reader takes, for the font program and page text tests.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

inline std::string U16(std::uint32_t V)
{
    return {char(V >> 8 & 0xFF), char(V & 0xFF)};
}

inline std::string U32(std::uint32_t V)
{
    return U16(V >> 16) + U16(V & 0xFFFF);
}

using TTables = std::vector<std::pair<std::string, std::string>>;

// Base: where the font starts in its file (table offsets count from the file's start).
inline std::string Sfnt(const TTables& Tables, const std::string& Version = U32(0x10000),
                        std::size_t Base = 0)
{
    std::string Dir, Body;
    const std::size_t Start = Base + 12 + 16 * Tables.size();
    for (const auto& [Tag, Data] : Tables) {
        Dir += Tag + U32(0) + U32(std::uint32_t(Start + Body.size())) +
               U32(std::uint32_t(Data.size()));
        Body += Data + std::string((4 - Data.size() % 4) % 4, '\0');
    }
    return Version + U16(std::uint16_t(Tables.size())) + std::string(6, '\0') + Dir + Body;
}

inline std::string Head(std::uint16_t UnitsPerEm)
{
    return U32(0x10000) + U32(0x10000) + U32(0) + U32(0x5F0F3CF5) + U16(0) + U16(UnitsPerEm) +
           std::string(16, '\0') + std::string(8, '\0') + std::string(10, '\0');
}

inline std::string Maxp(std::uint16_t Glyphs)
{
    return U32(0x5000) + U16(Glyphs);
}

inline std::string Hhea(std::uint16_t Metrics)
{
    return U32(0x10000) + std::string(30, '\0') + U16(Metrics);
}

inline std::string Hmtx(const std::vector<std::uint16_t>& Advances)
{
    std::string Data;
    for (const std::uint16_t A : Advances) {
        Data += U16(A) + U16(0);
    }
    return Data;
}

// Version 2 names: indices and the length-prefixed strings after them.
inline std::string Post2(const std::vector<std::uint16_t>& Indices,
                         const std::vector<std::string>& Strings)
{
    std::string Data = U32(0x20000) + std::string(28, '\0') + U16(std::uint16_t(Indices.size()));
    for (const std::uint16_t I : Indices) {
        Data += U16(I);
    }
    for (const std::string& S : Strings) {
        Data += char(S.size()) + S;
    }
    return Data;
}

// A cmap table of one Windows Unicode subtable (format 4) mapping each code to its glyph,
// one segment a code.
inline std::string
UnicodeCmap(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& CodeGlyphs)
{
    std::string Ends, Starts, Deltas, Offsets;
    for (const auto& [Code, Glyph] : CodeGlyphs) {
        Ends += U16(Code);
        Starts += U16(Code);
        Deltas += U16(std::uint16_t(Glyph - Code));
        Offsets += U16(0);
    }
    Ends += U16(0xFFFF);
    Starts += U16(0xFFFF);
    Deltas += U16(1);
    Offsets += U16(0);
    const std::uint16_t Segments = std::uint16_t(CodeGlyphs.size() + 1);
    const std::string Sub = U16(4) + U16(std::uint16_t(16 + 8 * Segments)) + U16(0) +
                            U16(std::uint16_t(2 * Segments)) + U16(0) + U16(0) + U16(0) + Ends +
                            U16(0) + Starts + Deltas + Offsets;
    return U16(0) + U16(1) + U16(3) + U16(1) + U32(12) + Sub;
}
