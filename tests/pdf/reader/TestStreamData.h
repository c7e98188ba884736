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

// zlib data that hold Data whole and then turn to damage: a block of a type deflate does not
// have, where the next block would start.
inline std::string DeflateThenDamage(std::string_view Data)
{
    z_stream zs{};
    deflateInit(&zs, 9);
    std::string out(compressBound(uLong(Data.size())) + 16, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data.data()));
    zs.avail_in = uInt(Data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    // A full flush ends on a byte boundary, so the next byte starts a block header.
    deflate(&zs, Z_FULL_FLUSH);
    out.resize(out.size() - zs.avail_out);
    deflateEnd(&zs);
    return out + "\xFF\xFF\xFF\xFF";
}
