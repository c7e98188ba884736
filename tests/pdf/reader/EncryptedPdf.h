#pragma once
// Encrypted PDF files for the security handler's tests: the library's object reader and
// document information give the objects and the /Encrypt values, qpdf the answers.

#include "pdf/reader/FileStreams.h"
#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/PDFObjects.h"
#include "pdf/reader/SmartPDFInfo.h"
#include "pdf/reader/SmartPDFReader.h"

#include "QpdfOracle.h"
#include "TestBytes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace crypt_test {

// What qpdf prints, or empty when it failed.
inline std::string Qpdf(const std::vector<std::string>& Arguments)
{
    std::string out;
    const int code = RunQpdf(Arguments, out);
    return code == 0 || code == 3 ? out : std::string();
}

// The file key qpdf derives with a password, in hexadecimal; empty when it rejects it.
inline std::string QpdfFileKey(const std::string& Path, const std::string& Password)
{
    const std::string out =
        Qpdf({"--show-encryption", "--show-encryption-key", "--password=" + Password, Path});
    const std::string label = "Encryption key = ";
    const std::size_t at = out.find(label);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t start = at + label.size();
    return out.substr(start, out.find('\n', start) - start);
}

// A file with its reader and document information, opened with the empty password. Objects
// come from the reader as the file stores them, still encrypted.
struct TOpenedPdf
{
    explicit TOpenedPdf(const std::string& Path)
        : Stream(ZarnCreateFileStream(ZarnUTF8Decode(Path), fmOpenRead | fmShareDenyWrite)),
          Reader(*Stream), Info(Reader, u"", false)
    {
    }

    // The object number of the /Encrypt dictionary; 0 when it is direct or absent.
    std::int32_t EncryptNum()
    {
        const TPDFIndRef* ref = Reader.FindDictRef("Encrypt");
        return ref ? ref->ObjNum : 0;
    }

    std::unique_ptr<TTamselWideFileStream> Stream;
    TSmartPDFReader Reader;
    TSmartPDFInfo Info;
};

inline std::string DirectString(const TPDFDictionary* Dict, std::string_view Key)
{
    auto* string = PDFCast<TPDFString>(Dict->FindValueByKeyName(Key));
    return string ? string->AsString() : std::string();
}

// Every string written the same way, so that two objects compare by their PDF text.
inline std::string Normalised(TPDFObject* Obj)
{
    std::vector<TPDFObject*> pending{Obj};
    while (!pending.empty()) {
        TPDFObject* o = pending.back();
        pending.pop_back();
        if (auto* string = PDFCast<TPDFString>(o)) {
            string->StringMode = smHex;
        } else if (auto* dict = PDFCast<TPDFDictionary>(o)) {
            for (int i = 0; i < dict->GetCount(); ++i) {
                pending.push_back(dict->GetEntry(i).Value);
            }
        } else if (auto* array = PDFCast<TPDFArray>(o)) {
            for (int i = 0; i < array->GetCount(); ++i) {
                pending.push_back(array->GetItem(i));
            }
        }
    }
    return Obj->Output();
}

// A dictionary's entries in key order (qpdf writes and shows them in different orders).
inline std::map<std::string, std::string> Entries(TPDFDictionary* Dict)
{
    std::map<std::string, std::string> entries;
    for (int i = 0; i < Dict->GetCount(); ++i) {
        entries[Dict->GetEntry(i).Key->Name()] = Normalised(Dict->GetEntry(i).Value);
    }
    return entries;
}

} // namespace crypt_test
