#pragma once
// zlib-compressed bytes for the PDF library's tests: zlib's own deflate, the independent
// side of every Flate test.

#include <string>
#include <string_view>

#include <zlib.h>

inline std::string Deflate(std::string_view Data)
{
    uLongf size = compressBound(uLong(Data.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(Data.data()), uLong(Data.size()), 9);
    out.resize(size);
    return out;
}
