#include "pdf/reader/SmartPDFLink.h"

#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/PDFObjects.h"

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

// Why an encrypted file that no password opens cannot be read: certificates instead of
// passwords, or a security scheme this library does not know.
std::string SecurityProblem(const TSmartPDFInfo& Info)
{
    const TPDFDictionary* dict = Info.EncryptDict();
    auto name = [&](std::string_view Key) {
        const auto* value = dict ? PDFCast<TPDFName>(dict->FindValueByKeyName(Key)) : nullptr;
        return value ? value->Name() : std::string();
    };
    const bool publicKey = name("Filter") == "Adobe.PubSec" ||
                           name("SubFilter").rfind("adbe.pkcs7.", 0) == 0 ||
                           (dict && dict->FindIndexByKeyName("Recipients") >= 0);
    return publicKey ? "PublicKeySecurity" : "UnsupportedEncryption";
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
        FOpenProblem = FReader->ErrorCode() == ecBadHeader ? "NotPDF" : "BadStructure";
        return;
    }
    // Making the information object already ran the user and owner checks with this password
    // (they take a noticeable time for AES-256): their verdict stands, and checking again
    // would leave the same keys.
    FInfo = std::make_unique<TSmartPDFInfo>(*FReader, Password, false);
    switch (FInfo->Encrypted()) {
    case spEncrypted:
        // Where only embedded files are encrypted (the crypt filter of strings and streams
        // is /Identity), the document reads without their password.
        FOkay = FInfo->Crypt().HasPassword() || !FInfo->Encryption().EncryptsDocument();
        if (!FOkay) {
            // A dictionary the handler does not support rejects every password: no password
            // the user could give would open it.
            FOpenProblem = FInfo->Encryption().R != 0 ? "BadPassword" : SecurityProblem(*FInfo);
        }
        break;
    case spDecrypted:
        FOkay = true;
        break;
    case spUnknownEncryption:
        FOpenProblem = SecurityProblem(*FInfo);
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
    if (FInfo->Encrypted() == spEncrypted && FInfo->Crypt().HasPassword() &&
        FInfo->GetFileID().empty()) {
        FDoc->PartialDecrypt();
        FDoc->SetFileID();
        FDoc->SetSmartInfo(nullptr);
        FInfo.reset();
        FInfo = std::make_unique<TSmartPDFInfo>(*FReader, Password, false);
        FDoc->SetSmartInfo(FInfo.get());
    }
}
