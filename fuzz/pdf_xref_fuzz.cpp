// The cross-reference reader on arbitrary bytes taken as a whole file: the offset after
// "startxref" and the chain of sections behind it, then the object reader's analysis of the
// same bytes. No crash, hang or unbounded allocation, whatever the tables and streams say.

#include "pdf/reader/FileStreams.h"
#include "pdf/reader/PDFXRefReader.h"
#include "pdf/reader/SmartPDFReader.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TTamselMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
    const std::int64_t start = TPDFXRefReader(stream).FindXRefPos();
    TPDFXRefReader reader(stream);
    std::int64_t entries = 0;
    reader.FOnXRefItem = [&](std::int64_t, std::int64_t, std::int32_t, char) { ++entries; };
    reader.FOnXRefTrailer = [&](const std::string&) {};
    reader.ReadXRef(start);

    TSmartPDFReader objects(stream);
    if (objects.ErrorCode() == ecNone) {
        objects.FindDict("Root");
        objects.GetObject(objects.GetObjectCount(), nullptr);
    }
    return 0;
}
