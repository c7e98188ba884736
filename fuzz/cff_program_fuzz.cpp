// The CFF program reader (also inside an OpenType wrapper) on arbitrary bytes.

#include "pdf/reader/FileStreams.h"
#include "pdf/text/Type1Decoder.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TTamselMemoryStream Stream(std::string(reinterpret_cast<const char*>(data), size));
    TPDFType1Decoder Decoder;
    Decoder.LoadCFFFromStream(Stream);
    TPDFCharsetNames Names;
    Decoder.GetEncoding(Names);
    return 0;
}
