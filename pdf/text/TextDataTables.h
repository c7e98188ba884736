#pragma once
// Constant tables of text extraction that tools/generate_text_data.py writes into
// TextDataTables.cpp from Adobe's font metrics and glyph list: the standard Latin and Symbol
// glyph sets, the MacExpert codes, the ZapfDingbats widths, the ISO-Adobe glyph values, the
// standard fonts' metrics and the names of the predefined CMaps.

#include <array>
#include <cstdint>

// One glyph of the standard Latin character set.
struct TStandardLatinGlyph
{
    const char* Name;
    // StandardEncoding, MacRomanEncoding, WinAnsiEncoding, PDFDocEncoding; -1 for none.
    std::int16_t Codes[4];
    std::uint16_t Unicode;
    // Standard fonts 1 to 12 (Courier ... Times-BoldItalic), thousandths of an em.
    std::uint16_t Widths[12];
};

struct TSymbolGlyph
{
    const char* Name;
    std::uint8_t Code;
    std::uint16_t Unicode; // 0 when the glyph list gives the name none
    std::uint16_t Width;
};

struct TMacExpertCode
{
    const char* Name;
    std::uint8_t Code;
};

struct TStandardFontMetrics
{
    int Left;
    int Bottom;
    int Right;
    int Top;
    int Ascender;
    int Descender;
};

extern const std::array<TStandardLatinGlyph, 229> StandardLatinGlyphs;
extern const std::array<TSymbolGlyph, 189> SymbolGlyphs;
extern const std::array<TMacExpertCode, 93> MacExpertCodes;
// Codes 32 to 254; 0 where ZapfDingbats has no glyph.
extern const std::array<std::uint16_t, 223> DingbatsWidths;
// Indexed by CFF standard string number; -1 for no value.
extern const std::array<std::int32_t, 355> ISOAdobeGlyphs;
// Standard fonts 1 to 14.
extern const std::array<TStandardFontMetrics, 14> StandardFontMetrics;
// In resource order: the name at index i is resource 11001 + i.
extern const std::array<const char*, 165> PredefinedCMapNames;
