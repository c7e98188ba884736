// Each bound of ReaderLimits.h holds where hostile data meet it (the nesting bound is shown
// with the parser's tests): what was decoded up to the bound is kept, nothing runs away.

#include "pdf/reader/Ascii85.h"
#include "pdf/reader/Flate.h"
#include "pdf/reader/LZWDecompressor.h"
#include "pdf/reader/PDFObjects.h"
#include "pdf/reader/ReaderLimits.h"

#include "TestBytes.h"
#include "TestStreamData.h"

#include <gtest/gtest.h>

namespace {

// zlib data that inflate to more than Size zero bytes. After a full flush the deflater
// starts afresh, so every further megabyte of zeros compresses to the same block; the
// stream has no end, which the decoder never reaches.
std::string ZeroBomb(std::size_t Size)
{
    z_stream zs{};
    deflateInit(&zs, Z_BEST_COMPRESSION);
    std::string zeros(1 << 20, '\0');
    const auto chunk = [&] {
        std::string out(1 << 16, '\0');
        zs.next_in = reinterpret_cast<Bytef*>(zeros.data());
        zs.avail_in = uInt(zeros.size());
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = uInt(out.size());
        deflate(&zs, Z_FULL_FLUSH);
        out.resize(out.size() - zs.avail_out);
        return out;
    };
    std::string bomb = chunk();
    const std::string block = chunk();
    deflateEnd(&zs);
    for (std::size_t done = 2 * zeros.size(); done <= Size; done += zeros.size()) {
        bomb += block;
    }
    return bomb;
}

} // namespace

TEST(ReaderLimits, AFlateBombStopsAtTheDecodedStreamLimit)
{
    const std::string bomb = ZeroBomb(ReaderLimits::MaxDecodedStream + (8u << 20));
    ASSERT_LT(bomb.size(), 1u << 20);
    TPDFStructure s;
    auto* dict = PDFCast<TPDFDictionary>(s.Decode("<</Filter /FlateDecode>>"));
    const std::string decoded = s.NewStreamWithDict(bomb, dict)->GetDecodedStream();
    EXPECT_EQ(decoded.size(), ReaderLimits::MaxDecodedStream);
    EXPECT_EQ(decoded.back(), '\0');
}

// The other decoders stop by the same rule; shown with a small limit, as 256 MiB of output
// a decoder costs seconds in a sanitizer build.
TEST(ReaderLimits, Ascii85StopsAtItsLimit)
{
    EXPECT_EQ(Ascii85Decode(std::string(1000, 'z'), 1001).size(), 1001u);
    EXPECT_EQ(Ascii85Decode("87cUR87cUR", 6), "HellHe");
}

TEST(ReaderLimits, AnLzwBombStopsAtItsLimit)
{
    // Once the code table is full, each repetition of code 4095 stores a string one byte
    // longer than the last in that slot: the output grows with the square of the input.
    std::string input;
    std::uint32_t bits = 0;
    int count = 0;
    const auto emit = [&](std::uint32_t code, int width) {
        bits = bits << width | code;
        count += width;
        while (count >= 8) {
            input += char(bits >> (count - 8));
            count -= 8;
        }
        bits &= (1u << count) - 1;
    };
    emit(256, 9);
    int width = 9;
    for (int code = 1; code < 10000; ++code) {
        // Early change: 10 bits after slot 510 is filled, 11 after 1022, 12 after 2046.
        const int slot = 256 + code;
        emit(code < 3900 ? 'a' : 4095, width);
        width = slot >= 2046 ? 12 : slot >= 1022 ? 11 : slot >= 510 ? 10 : 9;
    }
    TPDFLZWDecompressor decoder;
    EXPECT_EQ(decoder.FMaxOutput, ReaderLimits::MaxDecodedStream);
    decoder.FEarlyChange = true;
    decoder.FMaxOutput = 16 << 20;
    const std::string decoded = decoder.Decompress(input);
    EXPECT_EQ(decoded.size(), decoder.FMaxOutput);
    EXPECT_EQ(decoded.back(), 'a');
}

TEST(ReaderLimits, PredictorRowsBeyondTheLimitKeepTheInflatedBytes)
{
    const std::string flate = Deflate("abcdef");
    const std::int32_t huge = INT32_MAX;
    for (const int predictor : {2, 12}) {
        EXPECT_EQ(InflateStrParms(flate, {predictor, huge, 16, huge, false, {}}), "abcdef")
            << "no allocation for a row of 2^66 bits";
    }
    const auto rowOfLimit = std::int32_t(ReaderLimits::MaxPredictorRow);
    EXPECT_EQ(InflateStrParms(flate, {2, 1, 8, rowOfLimit, false, {}}).size(),
              std::size_t(rowOfLimit))
        << "a row at the limit is still a row";
}

TEST(ReaderLimits, FiltersPastTheChainLimitAreNotApplied)
{
    std::string data = "A";
    for (int i = 0; i <= ReaderLimits::MaxFilterChain; ++i) {
        data = ToHex(data);
    }
    std::string filters;
    for (int i = 0; i <= ReaderLimits::MaxFilterChain; ++i) {
        filters += "/ASCIIHexDecode ";
    }
    TPDFStructure s;
    auto* dict = PDFCast<TPDFDictionary>(s.Decode("<</Filter [" + filters + "]>>"));
    EXPECT_EQ(s.NewStreamWithDict(data, dict)->GetDecodedStream(), "41");
}
