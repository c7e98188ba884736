#pragma once
// zlib-compressed bytes for the PDF library's tests: zlib's own deflate, the independent
// side of every Flate test.

#include <string>
#include <string_view>

#include <zlib.h>

// Level 0 stores the bytes as they are, inside zlib's framing.
inline std::string Deflate(std::string_view Data, int Level = 9)
{
    uLongf size = compressBound(uLong(Data.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(Data.data()), uLong(Data.size()), Level);
    out.resize(size);
    return out;
}
