// The Type 1 program reader on arbitrary bytes: as PFB segments, else as both the clear-text
// and the encrypted portion.

#include "pdf/text/Type1Decoder.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string Bytes(reinterpret_cast<const char*>(data), size);
    TPDFType1Decoder Decoder;
    if (!Decoder.LoadPFBFromString(Bytes))
    {
        Decoder.FClearTextPortion = Bytes;
        Decoder.FEncryptedPortion = Bytes;
    }
    Decoder.DecodeFontDict();
    Decoder.DecodeEncryptedPortion();
    TPDFCharsetNames Names;
    Decoder.GetEncoding(Names);
    return 0;
}
