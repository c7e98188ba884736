#include "pdf/reader/Flate.h"

#include "pdf/reader/ReaderLimits.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <zlib.h>

namespace {

// TIFF predictor 2 on one row of Columns pixels of Colors samples of Bits bits: every sample
// adds the same component of the pixel before it, modulo 2^Bits.
void UndoTiffRow(std::uint8_t* Row, std::int64_t Columns, std::int64_t Colors, int Bits)
{
    const std::int64_t samples = Columns * Colors;
    switch (Bits) {
    case 8:
        for (std::int64_t i = Colors; i < samples; ++i) {
            Row[i] = std::uint8_t(Row[i] + Row[i - Colors]);
        }
        return;
    case 16:
        for (std::int64_t i = Colors; i < samples; ++i) {
            const unsigned value = unsigned(Row[2 * i] << 8 | Row[2 * i + 1]) +
                                   unsigned(Row[2 * (i - Colors)] << 8 | Row[2 * (i - Colors) + 1]);
            Row[2 * i] = std::uint8_t(value >> 8);
            Row[2 * i + 1] = std::uint8_t(value);
        }
        return;
    case 1:
    case 2:
    case 4:
        break;
    default:
        return; // no rule for other widths: the samples stay as they are
    }
    const unsigned mask = (1u << Bits) - 1;
    const std::int64_t perByte = 8 / Bits;
    const auto sampleAt = [&](std::int64_t s) {
        const int shift = int(8 - Bits - (s % perByte) * Bits);
        return std::pair<std::uint8_t*, int>(Row + s / perByte, shift);
    };
    for (std::int64_t s = Colors; s < samples; ++s) {
        const auto [byte, shift] = sampleAt(s);
        const auto [leftByte, leftShift] = sampleAt(s - Colors);
        const unsigned value = ((*byte >> shift) + (*leftByte >> leftShift)) & mask;
        *byte = std::uint8_t((*byte & ~(mask << shift)) | value << shift);
    }
}

// One PNG row undone in place; Previous is the row before, already undone (nullptr first).
void UndoPngRow(std::uint8_t Type, std::uint8_t* Row, const std::uint8_t* Previous,
                std::int64_t Length, std::int64_t Bpp)
{
    switch (Type) {
    case 1: // Sub
        for (std::int64_t j = Bpp; j < Length; ++j) {
            Row[j] = std::uint8_t(Row[j] + Row[j - Bpp]);
        }
        break;
    case 2: // Up
        if (Previous) {
            for (std::int64_t j = 0; j < Length; ++j) {
                Row[j] = std::uint8_t(Row[j] + Previous[j]);
            }
        }
        break;
    case 3: // Average
        for (std::int64_t j = 0; j < Length; ++j) {
            const unsigned left = j >= Bpp ? Row[j - Bpp] : 0;
            const unsigned up = Previous ? Previous[j] : 0;
            Row[j] = std::uint8_t(Row[j] + (left + up) / 2);
        }
        break;
    case 4: // Paeth
        for (std::int64_t j = 0; j < Length; ++j) {
            const std::uint8_t left = j >= Bpp ? Row[j - Bpp] : 0;
            const std::uint8_t up = Previous ? Previous[j] : 0;
            const std::uint8_t upperLeft = Previous && j >= Bpp ? Previous[j - Bpp] : 0;
            Row[j] = std::uint8_t(Row[j] + PaethPredictor(left, up, upperLeft));
        }
        break;
    default:
        break; // 0 and unknown types: unchanged
    }
}

} // namespace

std::string InflateStr(std::string_view Source, std::size_t MaxSize, bool* Damaged,
                       bool* ChecksumWrong)
{
    if (Source.empty() || MaxSize == 0) {
        return {};
    }
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        return {};
    }
    std::string out;
    // Room for four times the input (Flate rarely does better on page content and fonts),
    // grown by doubling: a larger first guess is zero-filled for nothing on small streams.
    out.resize(std::min(MaxSize, std::max<std::size_t>(Source.size() * 4, 4 * 1024)));
    std::size_t produced = 0;
    std::size_t consumed = 0;
    bool failed = false;
    for (;;) {
        if (produced == out.size()) {
            if (out.size() >= MaxSize) {
                break; // a Flate bomb: keep what fits
            }
            out.resize(std::min(MaxSize, out.size() * 2));
        }
        // zlib counts in 32 bits: hand it at most 1 GiB at a time.
        const std::size_t inChunk = std::min<std::size_t>(Source.size() - consumed, 1u << 30);
        const std::size_t outChunk = std::min<std::size_t>(out.size() - produced, 1u << 30);
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Source.data() + consumed));
        zs.avail_in = uInt(inChunk);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        zs.avail_out = uInt(outChunk);
        const int result = inflate(&zs, Z_NO_FLUSH);
        const std::size_t used = inChunk - zs.avail_in;
        const std::size_t made = outChunk - zs.avail_out;
        consumed += used;
        produced += made;
        if (result == Z_STREAM_END || result == Z_DATA_ERROR || result == Z_NEED_DICT) {
            // The end, or damage: keep what came before. A checksum that does not match comes
            // after all the data, and some writers get it wrong.
            const bool checksum = zs.msg && std::string_view(zs.msg) == "incorrect data check";
            if (Damaged && result != Z_STREAM_END && !checksum) {
                *Damaged = true;
            }
            if (ChecksumWrong && result != Z_STREAM_END && checksum) {
                *ChecksumWrong = true;
            }
            break;
        }
        if (result < 0 && result != Z_BUF_ERROR) {
            failed = true;
            break;
        }
        if (used == 0 && made == 0) {
            break; // truncated data: nothing more will come
        }
    }
    inflateEnd(&zs);
    if (failed) {
        return {};
    }
    out.resize(produced);
    return out;
}

std::uint8_t PaethPredictor(std::uint8_t Left, std::uint8_t Up, std::uint8_t UpperLeft)
{
    const int p = int(Left) + Up - UpperLeft;
    const int pa = std::abs(p - Left);
    const int pb = std::abs(p - Up);
    const int pc = std::abs(p - UpperLeft);
    if (pa <= pb && pa <= pc) {
        return Left;
    }
    return pb <= pc ? Up : UpperLeft;
}

std::string InflateStrParms(std::string_view Source, const TPDFFlateParms& Parms, bool* Damaged,
                            bool* ChecksumWrong)
{
    std::string data = InflateStr(Source, ReaderLimits::MaxDecodedStream, Damaged, ChecksumWrong);
    if (data.empty()) {
        return data;
    }
    const std::int64_t colors = Parms.Colors;
    const std::int64_t bits = Parms.BitsPerComponent;
    const std::int64_t columns = Parms.Columns;
    const bool png = Parms.Predictor >= 10;
    // Row length in bytes, computed wide: three 32-bit factors overflow 64 bits.
    const __int128 rowBits = __int128(bits) * colors * columns;
    if (colors <= 0 || bits <= 0 || columns <= 0) {
        return png ? std::string() : data;
    }
    if (rowBits > __int128(ReaderLimits::MaxPredictorRow) * 8) {
        return data; // damage, not an image: keep the inflated bytes
    }
    const std::int64_t rowLength = std::int64_t((rowBits + 7) / 8);
    // Bytes per complete pixel, rounded up (the PNG rule; 12-bit RGB pixels take 2).
    const std::int64_t bpp = std::max<std::int64_t>(1, (bits * colors + 7) / 8);
    const std::int64_t stride = png ? rowLength + 1 : rowLength;
    const std::int64_t length = std::int64_t(data.size());
    const std::int64_t rows = (length + stride - 1) / stride;

    std::string result(std::size_t(rows * rowLength), '\0');
    auto* out = reinterpret_cast<std::uint8_t*>(result.data());
    for (std::int64_t row = 0; row < rows; ++row) {
        const std::int64_t start = row * stride + (png ? 1 : 0);
        std::uint8_t* target = out + row * rowLength;
        if (start < length) {
            std::copy_n(data.data() + start, std::min(rowLength, length - start), target);
        }
        if (png) {
            const auto type = static_cast<std::uint8_t>(data[std::size_t(row * stride)]);
            UndoPngRow(type, target, row > 0 ? target - rowLength : nullptr, rowLength, bpp);
        } else if (Parms.Predictor == 2) {
            UndoTiffRow(target, columns, colors, int(bits));
        }
    }
    return result;
}
