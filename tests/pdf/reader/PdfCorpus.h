#pragma once
// The shared corpus for the reader's tests: its PDF files, the passwords its catalogue lists,
// and what the reader makes of a file's objects.

#include "QpdfOracle.h"
#include "pdf/reader/SmartPDFLink.h"
#include "support/TestPdf.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

inline const fs::path Corpus = TALLOWBY_CORPUS_DIR;

inline std::vector<std::string> CorpusFiles(const std::vector<std::string>& Folders)
{
    std::vector<std::string> files;
    for (const std::string& folder : Folders) {
        if (!fs::is_directory(Corpus / folder)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(Corpus / folder)) {
            std::string extension = entry.path().extension().string();
            std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
            if (entry.is_regular_file() && extension == ".pdf") {
                files.push_back(entry.path().string());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

inline std::u16string Wide(const std::string& Path)
{
    return fs::path(Path).u16string();
}

inline std::u16string Utf16(const std::string& Utf8)
{
    return fs::path(std::u8string(Utf8.begin(), Utf8.end())).u16string();
}

// The first content stream's object number of page 1, 0 when there is none.
inline int FirstContentObject(TSmartPDFDocument& Doc)
{
    TPDFDictionary* page = Doc.PageDictFromRef(Doc.FindPage(1));
    TPDFObject* contents = page ? page->FindValueByKeyName("Contents") : nullptr;
    if (const auto* array = PDFCast<TPDFArray>(contents)) {
        contents = array->GetItem(0);
    }
    const auto* ref = PDFCast<TPDFIndRef>(contents);
    return ref ? ref->ObjNum : 0;
}

// A stream object's data decrypted and decoded, as text extraction gets it; nullopt when the
// object is no stream.
inline std::optional<std::string> DecodedStream(TSmartPDFLink& Link, int ObjNum)
{
    TPDFStructure structure;
    TSmartPDFDocument& doc = *Link.Doc();
    auto* stream = PDFCast<TPDFStream>(doc.GetObject(ObjNum, &structure));
    if (!stream) {
        return std::nullopt;
    }
    if (Link.Info()->Encrypted() == spEncrypted && !doc.IsCompact(ObjNum)) {
        Link.Info()->DecryptObject(stream, ObjNum, Link.Reader()->GetGenNum(ObjNum));
    }
    return stream->GetDecodedStreamWithLookup(
        [&](TPDFIndRef* Ref) { return doc.DirectFindObject(Ref); });
}

// Files and passwords of the catalogue's table of the PDF corpus.
struct TProtected
{
    std::string File;
    std::vector<std::string> Passwords; // empty text for "(empty)"
};

inline std::vector<TProtected> CatalogPasswords()
{
    std::ifstream in(Corpus / "CATALOG.md");
    std::vector<TProtected> result;
    const std::regex row(R"(^\| `((?:pdf|statements)/[^`]+)` \|)");
    const std::regex password(R"((user|owner)=(`([^`]*)`|\(empty\)))");
    std::string line;
    while (std::getline(in, line)) {
        std::smatch match;
        if (!std::regex_search(line, match, row)) {
            continue;
        }
        // The password column is the fifth.
        std::vector<std::string> columns;
        std::stringstream split(line);
        std::string column;
        while (std::getline(split, column, '|')) {
            columns.push_back(column);
        }
        if (columns.size() < 6) {
            continue;
        }
        TProtected entry{match[1].str(), {}};
        const std::string& cell = columns[5];
        for (auto it = std::sregex_iterator(cell.begin(), cell.end(), password);
             it != std::sregex_iterator(); ++it) {
            entry.Passwords.push_back((*it)[3].matched ? (*it)[3].str() : std::string());
        }
        if (!entry.Passwords.empty()) {
            result.push_back(entry);
        }
    }
    return result;
}
