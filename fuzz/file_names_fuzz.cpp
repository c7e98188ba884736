// File names as the system gives them (any bytes) carried as text: the bytes to open come back
// whole, and a name in valid UTF-8 reads as any UTF-8 text.

#include "FuzzCheck.h"
#include "model/Runtime.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const String name = FileNameFromSystem(bytes);
    Check(SystemFileName(name) == bytes);
    const String text = FromUtf8(bytes);
    if (text.find(u'\uFFFD') == String::npos) {
        Check(name == text);
    }
    return 0;
}
