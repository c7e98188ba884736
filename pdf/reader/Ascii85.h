#pragma once
// ASCII85Decode: groups of five digits "!" to "u" into four bytes.

#include "pdf/reader/ReaderLimits.h"

#include <cstddef>
#include <string>
#include <string_view>

// Decodes up to the first byte that is neither a digit, "z" nor white space (the end marker
// "~>" stops it there); a final group of n digits gives n - 1 bytes. Stops at MaxSize bytes
// (the decoded-stream limit). Never fails; Damaged (when given) is set where the data stop on
// anything but the end marker or their end, or hold a "z" inside a group or a group of one
// digit: what follows such a byte is lost.
std::string Ascii85Decode(std::string_view Source,
                          std::size_t MaxSize = ReaderLimits::MaxDecodedStream,
                          bool* Damaged = nullptr);
