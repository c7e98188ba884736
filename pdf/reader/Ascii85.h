#pragma once
// ASCII85Decode: groups of five digits "!" to "u" into four bytes.

#include "pdf/reader/ReaderLimits.h"

#include <cstddef>
#include <string>
#include <string_view>

// Decodes up to the first byte that is neither a digit, "z" nor white space (the end marker
// "~>" stops it there); a final group of n digits gives n - 1 bytes. Stops at MaxSize bytes
// (the decoded-stream limit). Never fails.
std::string Ascii85Decode(std::string_view Source,
                          std::size_t MaxSize = ReaderLimits::MaxDecodedStream);
