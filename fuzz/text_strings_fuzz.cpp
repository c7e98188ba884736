// PDF text strings and the Unicode converters on arbitrary bytes: no crash, and what they
// produce converts back to itself.

#include "fuzz/FuzzCheck.h"
#include "pdf/reader/TextStrings.h"
#include "pdf/reader/UnicodeConvert.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool StartsWithLengthPrefix(const std::u16string& text)
{
    return text.size() >= 2 && (text[0] >> 8) == 0xE7 && (text[1] >> 8) == 0xF8;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // Replaced UTF-8 holds only valid code points and U+FFFD, so it survives both ways.
    std::u16string wide;
    Check(ZarnUnicodeConvert8To16(bytes, wide, 0, 1, 1, 3));
    std::string utf8;
    Check(ZarnUnicodeConvert16To8(wide, utf8, 1, 0, 1, 3));
    std::u16string again;
    Check(ZarnUnicodeConvert8To16(utf8, again, 0, 1, 1, 3));
    Check(again == wide);
    for (uint8_t errorMode = 0; errorMode < 5; ++errorMode) {
        ZarnUnicodeConvert8To16(bytes, wide, 0, 1 + errorMode % 4, 2, errorMode);
    }

    // A decoded text string, once its bad surrogates and noncharacters are replaced as the
    // UTF-16 form does, encodes to bytes that decode to it again.
    const std::u16string text = ZarnDecodeTextString(bytes);
    std::u16string clean;
    ZarnUnicodeConvert16To16(text, clean, 1, 1, 1, 3);
    if (!StartsWithLengthPrefix(clean)) {
        Check(ZarnDecodeTextString(ZarnEncodeTextString(clean, false)) == clean);
        Check(ZarnDecodeTextString(ZarnEncodeTextString(clean, true)) == clean);
    }
    ZarnEncodePDFDoc(text);
    ZarnUTF16ToCodeList(text);
    return 0;
}
