#pragma once
// Stream data for the PDF library's tests: zlib-compressed bytes (zlib's own deflate, the
// independent side of every Flate test) and bytes written as ASCIIHex.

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

inline std::string HexOf(std::string_view Data)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char c : Data) {
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}
