#pragma once
// One PDF file opened for direct access: the file stream, its object reader, the document
// information with the security handler, and the document; or, when the open failed, why.

#include "pdf/reader/FileStreams.h"
#include "pdf/reader/SmartPDFDocument.h"
#include "pdf/reader/SmartPDFInfo.h"
#include "pdf/reader/SmartPDFReader.h"

#include <memory>
#include <string>
#include <string_view>

class TSmartPDFLink
{
public:
    // Opens the file; Okay() tells whether that worked, OpenProblem() why not: "FileNotFound",
    // "CouldNotOpen", "NotPDF" (no header), "BadStructure" (no cross-reference data or
    // trailer), "BadPassword", "UnsupportedEncryption" (a security scheme this library does not
    // know), "PublicKeySecurity" (certificates instead of passwords), or empty for any other
    // failure. A password that opens the file stays with the document information until the
    // link goes.
    TSmartPDFLink(const std::u16string& InputFile, bool ReadOnly, std::u16string_view Password);
    ~TSmartPDFLink();
    TSmartPDFLink(const TSmartPDFLink&) = delete;
    TSmartPDFLink& operator=(const TSmartPDFLink&) = delete;

    bool Okay() const { return FOkay; }
    const std::string& OpenProblem() const { return FOpenProblem; }
    bool ReadOnlyAccess() const { return FReadOnlyAccess; }
    // Present only when the file is open.
    TSmartPDFDocument* Doc() const { return FDoc.get(); }
    TSmartPDFInfo* Info() const { return FInfo.get(); }
    TSmartPDFReader* Reader() const { return FReader.get(); }

private:
    void Open(bool ReadOnly, std::u16string_view Password);

    std::u16string FInputFile;
    // Declared in the reverse order of freeing: the document first, the stream last.
    std::unique_ptr<TStream> FInputStream;
    std::unique_ptr<TSmartPDFReader> FReader;
    std::unique_ptr<TSmartPDFInfo> FInfo;
    std::unique_ptr<TSmartPDFDocument> FDoc;
    bool FOkay = false;
    bool FReadOnlyAccess = false;
    std::string FOpenProblem;
};
