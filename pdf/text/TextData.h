#pragma once
// The constant data carried inside the program (data/TextData.bin, written by
// tools/generate_text_data.py): zlib-compressed resources found by number.
//   11001 + i      the predefined CMap PredefinedCMapNames[i] (TextDataTables.h)
//   11000 + cp     the CID-to-Unicode table of code page cp (932, 936, 949, 950): one
//                  16-bit little-endian unit per CID
//   15902          the glyph-name table
//   15904          the width table of the HeiseiKakuGo-W5 font

#include <string>
#include <string_view>

inline constexpr int PredefinedCMapResourceBase = 11000;
inline constexpr int CIDToUnicodeResourceBase = 11000;
inline constexpr int GlyphNameTableResource = 15902;
inline constexpr int CJKWidthTableResource = 15904;

// The compressed bytes of a resource; empty when the program carries no such resource.
std::string_view TextDataResource(int Number);
// The resource inflated; empty when absent.
std::string InflateTextDataResource(int Number);
