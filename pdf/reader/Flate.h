#pragma once
// FlateDecode: zlib inflate of stream data, and the PNG and TIFF predictors that image and
// cross-reference streams are stored with.

#include "pdf/reader/ReaderLimits.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Decode parameters of FlateDecode and LZWDecode. The filters read the first four; the last
// two serve image decoding.
struct TPDFFlateParms
{
    std::int32_t Predictor = 1;
    std::int32_t Colors = 1;
    std::int32_t BitsPerComponent = 8;
    std::int32_t Columns = 1;
    bool ExpandedTo8Bit = false;
    std::string ColorSpace;
};

// The inflated bytes of zlib-format data. Damaged or truncated data give the bytes inflated
// before the damage; past MaxSize bytes (the decoded-stream limit) the rest is dropped; any
// other zlib failure gives an empty result. Bytes after the end of the compressed data are
// ignored. Damaged, when given, is set when the data are damaged (not merely cut short or
// without their checksum: the bytes are then all there, or as many as the file holds);
// ChecksumWrong, when given, when all the data came but their checksum does not match them.
std::string InflateStr(std::string_view Source,
                       std::size_t MaxSize = ReaderLimits::MaxDecodedStream,
                       bool* Damaged = nullptr, bool* ChecksumWrong = nullptr);
// InflateStr, then the predictor undone: Predictor 2 the TIFF rule, 10 and above the PNG rule
// named by each row's type byte. Rows come out whole, a short last row padded with zeros.
std::string InflateStrParms(std::string_view Source, const TPDFFlateParms& Parms,
                            bool* Damaged = nullptr, bool* ChecksumWrong = nullptr);
// The PNG rule: whichever of Left, Up and UpperLeft is nearest Left + Up - UpperLeft.
std::uint8_t PaethPredictor(std::uint8_t Left, std::uint8_t Up, std::uint8_t UpperLeft);
