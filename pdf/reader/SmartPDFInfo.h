#pragma once
// What an open file says about itself before its pages are read: the /Encrypt dictionary and
// the file identifier, whether the file is encrypted (with the security handler that decrypts
// it), and, once a password is accepted, the catalog, document information and root of the
// page tree. Binds the reader's two hooks: the identifier changed, and an object stream is
// about to be decoded.

#include "pdf/reader/SmartPDFCrypt.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TPDFDictionary;
class TPDFIndRef;
class TPDFObject;
class TPDFStream;
class TSmartPDFReader;

class TSmartPDFInfo
{
public:
    // NoBasic true reads the basic properties and form fields at once when the file is not
    // encrypted or InitialPassword opens it; false leaves them to SetPassword. A password that
    // opens the file becomes Password at once, so opening needs no second round of checks.
    TSmartPDFInfo(TSmartPDFReader& Reader, std::u16string_view InitialPassword, bool NoBasic);
    ~TSmartPDFInfo();
    TSmartPDFInfo(const TSmartPDFInfo&) = delete;
    TSmartPDFInfo& operator=(const TSmartPDFInfo&) = delete;

    // The user check, then (only when it rejects) the owner check.
    bool CheckPassword(std::u16string_view Password);
    // Password becomes this password, the security handler takes it, and the basic properties
    // are read.
    void SetPassword(std::u16string_view Password);
    // Whether Password is the owner password: the security handler's owner check.
    bool IsOwnerPassword();

    void GetEncryption();
    // The first /ID element of the newest trailer, empty when there is none.
    std::string GetFileID() const;
    void GetBasicProperties();
    void GetFormFields();

    void ReaderIDChange();
    void ReaderObjStreamDecrypt(std::int32_t ObjNum, TPDFStream* Stream);
    // Decrypts the strings and streams of one whole object in place.
    void DecryptObject(TPDFObject* Obj, std::int32_t ObjNum, std::int32_t GenNum);
    // The reverse: encrypts them again with the same object's key.
    void CryptObject(TPDFObject* Obj, std::int32_t ObjNum, std::int32_t GenNum);

    TSmartPDFCrypt& Crypt() { return *FCrypt; }
    TSmartPDFEncrypted Encrypted() const { return FEncrypted; }
    const TSmartPDFEncryption& Encryption() const { return FEncryption; }
    std::int32_t PageCount() const { return FPageCount; }
    std::int32_t FormFieldCount() const { return FFieldCount; }
    const std::string& Version() const { return FVersion; }
    // The password the file was opened with, or last given to SetPassword. Held in memory
    // only, never shown, and wiped when the document closes.
    const std::u16string& Password() const { return FPassword; }
    // A document identifier of the writing side; reading never sets it, so it is empty. The
    // file identifier that the keys are made with is GetFileID.
    const std::string& DocID() const { return FDocID; }
    TPDFDictionary* RootDict() const { return FRootDict; }
    TPDFIndRef* RootRef() const { return FRootRef; }
    TPDFDictionary* InfoDict() const { return FInfoDict; }
    TPDFIndRef* InfoRef() const { return FInfoRef; }
    TPDFDictionary* PagesDict() const { return FPagesDict; }
    TPDFIndRef* PagesRef() const { return FPagesRef; }
    TPDFDictionary* EncryptDict() const { return FEncryptDict; }
    TPDFDictionary* AcroFormDict() const { return FAcroFormDict; }

private:
    std::int32_t FPageCount = 0;
    TPDFDictionary* FRootDict = nullptr;
    TPDFIndRef* FRootRef = nullptr;
    TPDFDictionary* FInfoDict = nullptr;
    TPDFIndRef* FInfoRef = nullptr;
    TPDFDictionary* FPagesDict = nullptr;
    TPDFIndRef* FPagesRef = nullptr;
    TPDFDictionary* FEncryptDict = nullptr;
    TPDFDictionary* FAcroFormDict = nullptr;
    TSmartPDFReader& FReader;
    std::string FVersion;
    TSmartPDFEncrypted FEncrypted = spDecrypted;
    TSmartPDFEncryption FEncryption;
    std::u16string FPassword;
    std::int32_t FFieldCount = 0;
    std::unique_ptr<TSmartPDFCrypt> FCrypt;
    std::string FDocID;
};
