#include "pdf/reader/SmartPDFLink.h"

#include "pdf/reader/LibraryHelpers.h"

#include <new>

namespace {

// Probes the mode first, as a failed open must not raise from here.
std::unique_ptr<TStream> OpenStream(const std::u16string& FileName, std::uint16_t Mode)
{
    if (!ZarnCanCreateFileStream(FileName, Mode)) {
        return nullptr;
    }
    try {
        return ZarnCreateFileStream(FileName, Mode);
    } catch (const EZarnFileError&) {
        return nullptr;
    }
}

} // namespace

TSmartPDFLink::TSmartPDFLink(const std::u16string& InputFile, bool ReadOnly,
                             std::u16string_view Password)
    : FInputFile(InputFile)
{
    if (!ZarnFileExists(FInputFile)) {
        FOpenProblem = "FileNotFound";
        return;
    }
    try {
        Open(ReadOnly, Password);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        // Any other failure ends the open without a reason; what was made goes with the link.
        FOkay = false;
    }
    if (!FOkay) {
        FDoc.reset();
        FInfo.reset();
        FReader.reset();
    }
}

TSmartPDFLink::~TSmartPDFLink()
{
    FDoc.reset();
    FInfo.reset();
    FReader.reset();
    FInputStream.reset();
}

void TSmartPDFLink::Open(bool ReadOnly, std::u16string_view Password)
{
    if (ReadOnly) {
        FInputStream = OpenStream(FInputFile, fmOpenRead | fmShareDenyWrite);
    } else {
        FInputStream = OpenStream(FInputFile, fmOpenReadWrite | fmShareDenyWrite);
        if (!FInputStream) {
            FInputStream = OpenStream(FInputFile, fmOpenRead | fmShareDenyWrite);
            FReadOnlyAccess = FInputStream != nullptr;
        }
    }
    if (!FInputStream) {
        FOpenProblem = "CouldNotOpen";
        return;
    }
    FReader = std::make_unique<TSmartPDFReader>(*FInputStream);
    if (FReader->ErrorCode() != ecNone) {
        FOpenProblem = "BadStructure";
        return;
    }
    // Making the information object already ran the user and owner checks with this password
    // (they take a noticeable time for AES-256): their verdict stands, and checking again
    // would leave the same keys.
    FInfo = std::make_unique<TSmartPDFInfo>(*FReader, Password, false);
    switch (FInfo->Encrypted()) {
    case spEncrypted:
        FOkay = FInfo->Crypt().HasPassword();
        if (!FOkay) {
            FOpenProblem = "BadPassword";
        }
        break;
    case spDecrypted:
        FOkay = true;
        break;
    case spUnknownEncryption:
        break;
    }
    if (!FOkay) {
        return;
    }
    FInfo->GetBasicProperties();
    FDoc = std::make_unique<TSmartPDFDocument>(*FReader);
    FDoc->SetSmartInfo(FInfo.get());
    // Without an identifier every object is decrypted once up front; the file then reads
    // as if it had never been encrypted.
    if (FInfo->Encrypted() == spEncrypted && FInfo->GetFileID().empty()) {
        FDoc->PartialDecrypt();
        FDoc->SetFileID();
        FDoc->SetSmartInfo(nullptr);
        FInfo.reset();
        FInfo = std::make_unique<TSmartPDFInfo>(*FReader, Password, false);
        FDoc->SetSmartInfo(FInfo.get());
    }
}
