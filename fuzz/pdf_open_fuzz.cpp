// Opening a PDF file and walking its pages as the built-in text engine does, on arbitrary
// bytes: the file link (reader, document information, security handler, document), the page
// count, every page's lookup, size, turn and contents. The bytes are handed over as an in-memory
// file, so the path through the file link is the real one. An encryption dictionary restated
// for another reader is made too, and its file walked again.

#include "pdf/reader/EncryptionRestatement.h"
#include "pdf/reader/FileStreams.h"
#include "pdf/reader/SmartPDFLink.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Pages walked per input: enough for every road, and a fuzzer input stays quick.
constexpr int MaxPagesWalked = 64;

void Walk(const std::string& Path, const std::u16string& Password)
{
    TSmartPDFLink link(std::u16string(Path.begin(), Path.end()), true, Password);
    if (!link.Okay()) {
        return;
    }
    TSmartPDFDocument& doc = *link.Doc();
    const int count = std::min(doc.PageCount(), MaxPagesWalked);
    for (int page = 1; page <= count; ++page) {
        TPDFIndRef* ref = doc.FindPage(page);
        doc.GetPageWidth(ref);
        doc.GetPageHeight(ref);
        doc.GetPageRotation(ref);
        doc.GetPageContents(ref);
        doc.GetPageInheritedValue(ref, "Resources");
    }
    doc.FindPage(count + 1);
    doc.FindPage(1);
}

// Walks Bytes as a file with each password.
void WalkBytes(const std::string& Bytes, bool WithUserPassword)
{
    const int handle = memfd_create("pdf_open_fuzz", 0);
    if (handle < 0) {
        return;
    }
    if (write(handle, Bytes.data(), Bytes.size()) == ssize_t(Bytes.size())) {
        const std::string path = "/proc/self/fd/" + std::to_string(handle);
        Walk(path, u"");
        if (WithUserPassword) {
            Walk(path, u"user");
        }
    }
    close(handle);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    WalkBytes(bytes, true);
    TTamselMemoryStream file(bytes);
    const std::string restated = RestatedEncryption(file);
    if (!restated.empty()) {
        WalkBytes(restated, false);
    }
    return 0;
}
