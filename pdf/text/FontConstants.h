#pragma once
// The fixed character-set knowledge of font analysis: the base encodings a simple font may
// name, glyph names to Unicode, the widths and metrics of the standard 14 fonts, the
// PDFDocEncoding and WinAnsi recodings, and the width table of the built-in CJK font.
// Standard font numbers: 1 Courier, 2 Courier-Bold, 3 Courier-BoldOblique, 4 Courier-Oblique,
// 5 Helvetica, 6 Helvetica-Bold, 7 Helvetica-BoldOblique, 8 Helvetica-Oblique, 9 Times-Roman,
// 10 Times-Bold, 11 Times-Italic, 12 Times-BoldItalic, 13 Symbol, 14 ZapfDingbats.

#include "pdf/reader/LibraryCollections.h"
#include "pdf/text/TextDataTables.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class TPDFArray;

using TPDFCharsetNames = std::array<std::string, 256>;
using TPDFCharsetWide = std::array<std::u16string, 256>;
using TPDFCharsetWidths = std::array<double, 256>;

// Charset 0 StandardEncoding, 1 MacRomanEncoding, 2 WinAnsiEncoding, 3 PDFDocEncoding,
// 4 MacExpertEncoding, 5 the Symbol font's own encoding; any other gives ".notdef" throughout.
void GetCharsetNames(int Charset, TPDFCharsetNames& Names);
// Empty, except for charset 5: "U+" and the glyph's UTF-16 value (at least four digits).
void GetUnicodeNames(int Charset, TPDFCharsetNames& Names);
// One character per code: the glyph name's value, U+0000 when it has none.
void GetUnicode(const TPDFCharsetNames& Names, TPDFCharsetWide& Unicode);
// One byte per code: the WinAnsiEncoding code of the name's value; a name "CID:n" without one
// takes that of n.
void GetWinAnsiDisplay(const TPDFCharsetNames& Names, TPDFCharsetNames& Display);
// A font's /Differences: a number sets the current code, a name is stored there (codes 0 to
// 255 only) and moves the code on by one; other items are skipped.
void ApplyDifferencesArray(TPDFCharsetNames& Names, const TPDFArray& Differences);
// Fonts 1 to 12 and 13: the font's width of each name, 750 for a name it lacks (font 13 also
// knows its glyphs by the "U+" names of GetUnicodeNames); font 14: the ZapfDingbats widths of
// codes 32 to 254 whatever the names; other numbers change nothing.
void GetAFMWidths(int FontNumber, const TPDFCharsetNames& Names, TPDFCharsetWidths& Widths);

// The UTF-16 value of a glyph name of the Adobe Glyph List, of "C" and decimal digits (the
// number's low 16 bits), or of a "U+" name of GetUnicodeNames; 0 for any other name.
std::uint16_t GetGlyphUnicode(std::string_view Name);
// The name of the first Latin glyph, else the first Symbol glyph, with that value; Name is
// left as it was when none has it.
void GetUnicodeGlyph(std::uint16_t Value, std::string& Name);
// 0 when no Latin glyph has the value or WinAnsiEncoding lacks it.
std::uint8_t GetWinAnsiFromUnicode(std::uint16_t Value);
// 1-based position among the 229 Latin names, 0 when absent.
int GetCharID(std::string_view Name);

// FE FF and UTF-16BE (an odd last byte as the high byte of one more unit), else
// PDFDocEncoding byte by byte.
std::u16string GetWideStringFromPDFDoc(std::string_view Bytes);
std::string GetUTF8FromPDFDoc(std::string_view Bytes);
// Every byte recoded from WinAnsiEncoding to PDFDocEncoding, unless the text starts FE FF.
std::string GetPDFDocFromWinAnsi(std::string_view Bytes);
// WinAnsiEncoding code to the PDFDocEncoding code of the same glyph.
extern const std::array<std::uint8_t, 256> WinAnsiToPDFDoc;

// The process-wide screen-font list of the drawing side; nothing on the text road fills it.
TTamselStringList* ScreenFonts();

// The width table of the HeiseiKakuGo-W5 font, inflated: six blocks of a high byte H and 256
// big-endian 16-bit widths of the keys H x 256 + 0 to H x 256 + 255; 0 means no width.
const std::string& GetCJKWidthTable();
