// The stream filters on arbitrary bytes. The first line is a stream dictionary (so /Filter
// chains and /DecodeParms come from the input too), the rest the stored data; the data also
// go through each decoder directly with parameters taken from the first bytes.

#include "fuzz/FuzzCheck.h"
#include "pdf/reader/Ascii85.h"
#include "pdf/reader/Flate.h"
#include "pdf/reader/LZWDecompressor.h"
#include "pdf/reader/PDFObjects.h"
#include "pdf/reader/ReaderLimits.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto lineEnd = input.find('\n');
    const std::string_view dictionary = input.substr(0, lineEnd);
    const std::string_view stored =
        lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);

    TPDFStructure structure;
    auto* dict = PDFCast<TPDFDictionary>(structure.Decode(dictionary));
    TPDFStream* stream =
        structure.NewStreamWithDict(std::string(stored), dict ? dict : structure.NewDictionary());
    bool damaged = false;
    Check(stream->GetDecodedStreamWithLookup(nullptr, &damaged).size() <=
          ReaderLimits::MaxDecodedStream);

    // Parameters from the first four bytes, small enough to be interesting.
    const auto at = [&](std::size_t i) { return i < size ? int(data[i]) : 0; };
    TPDFFlateParms parms;
    parms.Predictor = at(0) % 16;
    parms.Colors = at(1) % 6 - 1;
    parms.BitsPerComponent = (at(2) & 0x80) ? at(2) % 20 : (1 << (at(2) % 5));
    parms.Columns = at(3) % 40 - 1;
    Check(InflateStr(stored, ReaderLimits::MaxDecodedStream, &damaged).size() <=
          ReaderLimits::MaxDecodedStream);
    InflateStrParms(stored, parms, &damaged);
    Check(Ascii85Decode(stored).size() <= ReaderLimits::MaxDecodedStream);
    for (const bool early : {false, true}) {
        TPDFLZWDecompressor decoder;
        decoder.FEarlyChange = early;
        Check(decoder.Decompress(stored, parms).size() <= ReaderLimits::MaxDecodedStream);
    }
    return 0;
}
