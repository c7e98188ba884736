#pragma once
// The standard security handler on the reading side: checks user and owner passwords of
// revisions 2 to 6 (RC4, AES-128, AES-256), derives the file key, and decrypts the strings and
// streams of one object in place with a key made for that object.
//
// Passwords are used only while a check runs: the handler keeps no copy of a password, and
// every buffer that held one (or a padded form of it) is wiped before it is freed. The keys
// it keeps are wiped when the handler goes.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TPDFObject;
class TPDFStream;

enum TSmartPDFEncrypted
{
    spDecrypted,        // no /Encrypt dictionary
    spEncrypted,        // an /Encrypt dictionary whose /V is a non-zero number
    spUnknownEncryption // an /Encrypt dictionary whose /V is 0, absent, indirect or no number
};

enum TSmartPDFEncryptionAlgorithm
{
    eaRC4,
    eaAES
};

enum TSmartPDFEncryptionStrength
{
    ssStd,           // 40-bit RC4
    ss128Bit,        // RC4 with a 16-byte key
    ssAES128Bit,     // revision 4 with AESV2
    ssAES256Bit,     // revision 5
    ssVariable,      // RC4 with a key of 41 to 127 bits
    ssAES256BitAcroX // revision 6
};

enum TSmartPDFPermission
{
    spCanPrint,
    spCanCopy,
    spCanChange,
    spCanAddNotes
};

enum TSmartPDFExtraPermission
{
    spCanFillFields,
    spCanCopyAccess,
    spCanAssemble,
    spCanPrintFull
};

// Sets indexed by the enumerations above: Permissions().test(spCanPrint).
using TSmartPDFPermissions = std::bitset<4>;
using TSmartPDFExtraPermissions = std::bitset<4>;

// The values of the /Encrypt dictionary that the handler uses. Where the dictionary is not
// one the handler supports, R and V stay 0 and O and U empty, so every password fails.
struct TSmartPDFEncryption
{
    // Key length as the dictionary gives it: bits for RC4 and AES-128, 32 (bytes) for AES-256.
    std::int32_t Length = 0;
    std::int32_t R = 0;
    std::int32_t V = 0;
    std::string O;
    std::string U;
    // The low 32 bits of /P: -4 and 4294967292 are the same word.
    std::uint32_t P = 0;
    TSmartPDFEncryptionAlgorithm Algorithm = eaRC4;
    std::string OE;
    std::string UE;
    std::string Perms;
    // False only when a /V 4 or /V 5 dictionary says /EncryptMetadata false.
    bool EncryptMetadata = true;
    // A /V 4 or /V 5 dictionary names the crypt filter of strings (/StrF) and of streams
    // (/StmF); false where that is /Identity, which leaves them as they are stored.
    bool StringsEncrypted = true;
    bool StreamsEncrypted = true;
    // The entries of /CF that decrypt with the file's cipher: a stream whose own /Crypt filter
    // names one of them is decrypted, one naming any other (/Identity) is left as it is.
    // Empty below /V 4, where a stream's own crypt filter is not looked at.
    std::vector<std::string> CipherFilters;

    // Whether any string or stream of the document is encrypted; when none is (only embedded
    // files are), the document reads without a password.
    bool EncryptsDocument() const { return StringsEncrypted || StreamsEncrypted; }
};

class TSmartPDFCrypt
{
public:
    // FileID: the first element of the file identifier /ID (empty when the file has none).
    TSmartPDFCrypt(const TSmartPDFEncryption& Parm, TSmartPDFEncrypted Encrypted,
                   std::string_view FileID);
    ~TSmartPDFCrypt();
    TSmartPDFCrypt(const TSmartPDFCrypt&) = delete;
    TSmartPDFCrypt& operator=(const TSmartPDFCrypt&) = delete;

    // ---- Passwords and keys -----------------------------------------------------------------

    // Tries NewPassword as user password, then as owner password. Accepted: the file key
    // becomes the key objects are decrypted with (IndObjEncKey) and HasPassword is true.
    // Rejected: HasPassword is false and IndObjEncKey keeps its earlier value.
    void SetPassword(std::u16string_view NewPassword);
    // Each check sets EncryptionStrength; an accepted one leaves the file key in
    // EncryptionKey. In a file without /Encrypt (spDecrypted) exactly the empty password is
    // accepted, and no key changes.
    bool IsUserPassword(std::u16string_view Password);
    bool IsOwnerPassword(std::u16string_view Password);

    // The first /ID element; the reader calls this when it gives its trailer a new /ID. No
    // key is derived again.
    void SetFileID(std::string_view FileID);

    // ---- Objects ------------------------------------------------------------------------------

    // The key of object ObjNum GenNum (an object stream's uses generation 0): the file key
    // itself for AES-256, else the first n + 5 (at most 16) bytes of the MD5 of the file key,
    // the object's number and generation and, for AES, "sAlT".
    std::string MakeKey(std::int32_t ObjNum, std::int32_t GenNum) const;
    // Decrypts every string and stream in Obj (recursively through dictionaries, arrays and
    // stream dictionaries) in place, with one object's key. Streams of /Type /XRef, and of
    // /Type /Metadata when metadata is not encrypted, are left alone with their dictionaries.
    // Strings and streams whose crypt filter is /Identity keep their bytes (a stream still has
    // the strings of its dictionary decrypted). A stream that is already decrypted (its
    // Decrypted flag) is left alone, so an object stream reached both as an object stream and
    // as an object is decrypted once.
    void DecryptObject(std::string_view Key, TPDFObject* Obj) const;
    // The reverse of DecryptObject, for a stream that was decrypted for one use and must go
    // back to its stored form (the reader's cache shares it). With RC4 the bytes return
    // exactly; with AES they decrypt to the same plaintext under a new IV.
    void EncryptObject(std::string_view Key, TPDFObject* Obj) const;

    // ---- State ------------------------------------------------------------------------------

    TSmartPDFEncrypted Encrypted() const { return FEncrypted; }
    // True once SetPassword has accepted a password (and until it rejects one).
    bool HasPassword() const { return FHasPassword; }
    const TSmartPDFEncryption& Encryption() const { return FEncryption; }
    TSmartPDFEncryptionStrength EncryptionStrength() const { return FEncryptionStrength; }
    // The file key of the last check (for revisions 2 to 4 possibly derived from a rejected
    // password), and the key objects are decrypted with.
    const std::string& EncryptionKey() const { return FEncryptionKey; }
    const std::string& IndObjEncKey() const { return FIndObjEncKey; }
    const std::string& FileID() const { return FFileID; }
    std::uint32_t GetPermKey() const { return FPermKey; }
    bool MalformedPermKey() const { return FMalformedPermKey; }
    TSmartPDFPermissions Permissions() const { return FPermissions; }
    TSmartPDFExtraPermissions ExtraPermissions() const { return FExtraPermissions; }
    // Working values of the revision 2 to 4 checks: the owner entry and the computed user
    // entry of the last check.
    const std::string& GetOwnerKey() const { return FOwnerKey; }
    const std::string& GetUserKey() const { return FUserKey; }
    // The /OE, /UE and /Perms values of revisions 5 and 6 that writing an encrypted file
    // computes. This library only reads, so they stay empty.
    const std::string& GetOwnerEncKey() const { return FOwnerEncKey; }
    const std::string& GetUserEncKey() const { return FUserEncKey; }
    const std::string& GetPermsKey() const { return FPermsKey; }

private:
    void DecodePermKey(std::uint32_t P);
    int KeyLength() const;
    void SetStrength();
    bool UsesAES256Checks() const;
    bool CheckPassword(std::u16string_view Password, bool Owner);
    void GenerateEncryptionKeys(std::string_view OwnerPassword, std::string_view UserPassword);
    bool MatchesUserEntry() const;
    bool IsUserPasswordRC4(std::string_view Password);
    bool IsOwnerPasswordRC4(std::string_view Password);
    bool IsUserPasswordAES256(std::string_view Password);
    bool IsOwnerPasswordAES256(std::string_view Password);
    std::string AES256Hash(std::string_view Buffer, std::string_view Password,
                           std::string_view UserEntry) const;
    void CheckPerms();
    void CryptObject(std::string_view Key, TPDFObject* Obj, bool Decrypt, int Depth) const;
    void CryptStream(std::string_view Key, TPDFStream* Stream, bool Decrypt, int Depth) const;
    bool StreamDataEncrypted(const TPDFStream& Stream) const;
    std::string CryptBytes(std::string_view Key, std::string_view Data, bool Decrypt) const;

    std::string FIndObjEncKey;
    std::string FEncryptionKey;
    bool FHasPassword = false;
    TSmartPDFEncryption FEncryption;
    TSmartPDFEncrypted FEncrypted;
    std::uint32_t FPermKey = 0;
    TSmartPDFPermissions FPermissions;
    TSmartPDFExtraPermissions FExtraPermissions;
    TSmartPDFEncryptionStrength FEncryptionStrength = ssStd;
    std::string FOwnerKey;
    std::string FUserKey;
    bool FMalformedPermKey = false;
    std::string FOwnerEncKey;
    std::string FUserEncKey;
    std::string FPermsKey;
    std::string FFileID;
};

// The permission word of a /P value: the low 32 bits of a number rounded half to even, so
// that -4 and 4294967292 give the same word; 0 for anything else (nullptr included).
std::uint32_t PDFPermissionWord(const TPDFObject* P);
// Password bytes of revisions 2 to 4: Windows code page 1252 (the code page of English and
// most Western locales); a character it cannot hold becomes "?". Wipe the result after use.
std::string PDFPasswordToCodePage(std::u16string_view Password);
// Password bytes of revisions 5 and 6: UTF-8, cut to 127 bytes. Wipe the result after use.
std::string PDFPasswordToUTF8(std::u16string_view Password);
// Overwrites the bytes before the buffer is freed or reused (a password, a key).
void WipeBytes(std::string& Bytes);
// The same for a password kept as text.
void WipeText(std::u16string& Text);
