#pragma once
// The PDF library's three Unicode converters (UTF-8 to UTF-16, UTF-16 to UTF-16, UTF-16 to
// UTF-8). Text strings and the UTF-8 routines go through them with fixed modes.
//
// Formats. UTF-8 side: 0 = UTF-8; any other value converts nothing.
//   UTF-16 source: 1 = units in native order, 2 = swapped units, 3 = native order without
//   surrogate pairing, any other value but 0 = swapped without pairing; 0 converts nothing.
//   UTF-16 destination: 1 = native order up to U+10FFFF, 2 = the same swapped, 3 = native
//   order up to U+FFFF, 4 = the same swapped; 0 converts nothing; any other value makes
//   every code point invalid.
// BOMMode: 2 = the output starts with a byte-order mark; 1 = a U+FEFF met before anything
//   has been output is dropped; other values treat U+FEFF as a character.
// ErrorMode for an invalid sequence or code point (U+FFFD itself, noncharacters, surrogates,
//   code points above the destination's range): 0 = stop, output cut back to the mark (or
//   nothing), false; 1 = stop, output kept, false; 2 = skip; 3 = write U+FFFD; other values
//   = write it unchanged.
// Each answers false when a format converts nothing or ErrorMode 0 or 1 stopped it.

#include <cstdint>
#include <string>
#include <string_view>

bool ZarnUnicodeConvert8To16(std::string_view Source, std::u16string& Dest, uint8_t SrcFormat,
                             uint8_t DestFormat, uint8_t BOMMode, uint8_t ErrorMode);
bool ZarnUnicodeConvert16To16(std::u16string_view Source, std::u16string& Dest, uint8_t SrcFormat,
                              uint8_t DestFormat, uint8_t BOMMode, uint8_t ErrorMode);
bool ZarnUnicodeConvert16To8(std::u16string_view Source, std::string& Dest, uint8_t SrcFormat,
                             uint8_t DestFormat, uint8_t BOMMode, uint8_t ErrorMode);
