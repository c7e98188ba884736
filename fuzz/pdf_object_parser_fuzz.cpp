// The PDF object parser and the object model on arbitrary bytes: every parse ends without a
// crash, within the source, and every object it made prints.

#include "fuzz/FuzzCheck.h"
#include "pdf/reader/PDFObjects.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    TPDFStructure structure;
    std::int64_t length = -1;
    TPDFObject* object = structure.DecodeWithLength(source, length, 1);
    Check(object != nullptr);
    Check(length >= 0 && length <= std::int64_t(size));

    // From a later start, as the reader parses an object body inside a larger text.
    const std::int64_t start = size > 0 ? 1 + data[0] % std::int64_t(size) : 1;
    Check(structure.DecodeWithLength(source, length, start) != nullptr);
    Check(length >= 0 && start + length <= std::int64_t(size) + 1);

    // What was parsed prints, and its text parses again.
    for (int i = 0; i < structure.ObjectCount(); ++i) {
        structure.GetObject(i)->Output();
    }
    TPDFStructure again;
    again.Decode(object->Output())->Output();

    structure.DecodeString(source);
    structure.DecodeHex(source);
    structure.KillWhitespace(source);
    return 0;
}
