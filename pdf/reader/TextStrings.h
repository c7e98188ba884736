#pragma once
// PDF text strings: PDFDocEncoding or UTF-16 with a byte-order mark, to and from wide
// strings; the PDFDocEncoding table; small conversions between wide strings, Latin-1 bytes
// and lists of code points.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using TZarnCardinalArray = std::vector<uint32_t>;

// The PDFDocEncoding table, code to UTF-16 unit. It is a constant, ready before any use; codes
// the standard leaves unassigned map to themselves, except 0x7F, 0x9F and 0xAD (U+FFFD).
const std::array<char16_t, 256>& InitPDFDocUnicode();

// FE FF: UTF-16BE (mark dropped, bad surrogates and noncharacters become U+FFFD);
// FF FE: UTF-16LE taken as it is; otherwise PDFDocEncoding.
std::u16string ZarnDecodeTextString(std::string_view S);
// PDFDocEncoding when every unit has a code and Force is false (and the bytes do not begin
// like a byte-order mark); otherwise FE FF and UTF-16BE.
std::string ZarnEncodeTextString(std::u16string_view Text, bool Force);
// The PDFDocEncoding code of Ch (the code equal to its low byte when that maps to Ch, else
// the lowest code that does), or -1 when none maps to it.
int ValidPDFDocWideChar(char16_t Ch);
// One byte per unit; "?" for a unit without a PDFDocEncoding code.
std::string ZarnEncodePDFDoc(std::u16string_view Values);

// Bytes 0 to 126 as themselves, 127 to 255 as U+FFFD.
std::u16string ZarnLatin1ToWideString(std::string_view S);
// Units below 256 as one byte each; the others are left out.
std::string ZarnWideStringToLatin1(std::u16string_view Values);
// A high surrogate is combined with whatever unit follows it; one at the end is dropped.
TZarnCardinalArray ZarnUTF16ToCodeList(std::u16string_view Values);
std::u16string ZarnEncodeUTF16Code(uint32_t Code);
// A text that begins with the units E7xx F8yy carries its length yyxx there: the result is
// that many units after those two (as many as there are). Any other text comes back as it is.
std::u16string ZarnLengthAdjustment(std::u16string_view Text);
