#include "pdf/reader/SmartPDFCrypt.h"

#include "pdf/reader/AESCipher.h"
#include "pdf/reader/Digest.h"
#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/PDFObjects.h"
#include "pdf/reader/RC4Cipher.h"
#include "pdf/reader/ReaderLimits.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

namespace {

// The 32 bytes that pad a password in revisions 2 to 4.
constexpr std::string_view
    PasswordPadding("\x28\xBF\x4E\x5E\x4E\x75\x8A\x41\x64\x00\x4E\x56\xFF\xFA\x01\x08"
                    "\x2E\x2E\x00\xB6\xD0\x68\x3E\x80\x2F\x0C\xA9\xFE\x64\x53\x69\x7A",
                    32);

// The longest password of revisions 5 and 6, in UTF-8 bytes.
constexpr std::size_t MaxAES256Password = 127;

// Wipes a working buffer when it goes, whichever way the check ends.
class TWiped
{
public:
    TWiped() = default;
    explicit TWiped(std::string Value) : Bytes(std::move(Value)) {}
    ~TWiped() { WipeBytes(Bytes); }
    TWiped(const TWiped&) = delete;
    TWiped& operator=(const TWiped&) = delete;

    std::string Bytes;
};

// Replaces a buffer's content, wiping what it held (it may have held a password).
void Replace(std::string& Target, std::string Value)
{
    WipeBytes(Target);
    Target = std::move(Value);
}

// The parts one after another in a buffer allocated once, so no copy of a password is left
// behind in a freed, larger-grown buffer.
std::string Joined(std::initializer_list<std::string_view> Parts)
{
    std::size_t size = 0;
    for (std::string_view part : Parts) {
        size += part.size();
    }
    std::string result;
    result.reserve(size);
    for (std::string_view part : Parts) {
        result.append(part);
    }
    return result;
}

// x cut to 32 bytes, filled up to 32 with the padding string.
std::string Padded(std::string_view Password)
{
    const std::string_view head = Password.substr(0, 32);
    return Joined({head, PasswordPadding.substr(0, 32 - head.size())});
}

std::string MD5Bytes(std::string_view Data)
{
    return MD5DigestToString(MD5String(Data));
}

// Every key byte XORed with Value (the extra RC4 passes of revisions 3 and 4).
std::string XorKey(std::string_view Key, int Value)
{
    std::string result(Key);
    for (char& c : result) {
        c = char(std::uint8_t(c) ^ Value);
    }
    return result;
}

std::string RC4(std::string_view Key, std::string_view Data)
{
    std::string result;
    ARC4Encrypt(Key, Data, result);
    return result;
}

void AppendLowBytesFirst(std::string& Target, std::uint32_t Value, int Count)
{
    for (int i = 0; i < Count; ++i) {
        Target.push_back(char((Value >> (8 * i)) & 0xFF));
    }
}

// Bytes Offset to Offset + Count of an entry, or zeros when the entry is shorter than
// MinimumSize: the salts and the user entry of revisions 5 and 6.
std::string Part(std::string_view Entry, std::size_t MinimumSize, std::size_t Offset,
                 std::size_t Count)
{
    if (Entry.size() < MinimumSize) {
        return std::string(Count, '\0');
    }
    return std::string(Entry.substr(Offset, Count));
}

std::string SHA256Bytes(std::string_view Data)
{
    TSHA256Digest digest;
    SHA256ByteArray(Data, digest);
    return std::string(digest.begin(), digest.end());
}

// The hash of revision 6: SHA-256, then rounds of AES-128 and SHA-256/384/512 chosen by the
// AES output, at least 64 and at most 288 rounds (the last byte of E is at most 255).
std::string CalculateVer6Hash(std::string_view Buffer, std::string_view Password,
                              std::string_view UserEntry)
{
    TWiped k(SHA256Bytes(Buffer));
    TWiped round;
    TWiped e;
    // K grows to 64 bytes at most: room for the largest round at once.
    round.Bytes.reserve((Password.size() + 64 + UserEntry.size()) * 64);
    for (int i = 0;; ++i) {
        std::string& k1 = round.Bytes;
        k1.clear();
        for (int n = 0; n < 64; ++n) {
            k1.append(Password);
            k1.append(k.Bytes);
            k1.append(UserEntry);
        }
        AESEncryptStringNoPadding(std::string_view(k.Bytes).substr(0, 16),
                                  std::string_view(k.Bytes).substr(16, 16), k1, e.Bytes);
        std::array<std::uint32_t, 4> words{};
        for (int w = 0; w < 4; ++w) {
            for (int b = 0; b < 4; ++b) {
                words[3 - w] = (words[3 - w] << 8) | std::uint8_t(e.Bytes[w * 4 + b]);
            }
        }
        switch (QorvexInt128Mod(words, 3)) {
        case 0:
            Replace(k.Bytes, SHA256Bytes(e.Bytes));
            break;
        case 1: {
            TSHA384Digest digest;
            SHA384ByteArray(e.Bytes, digest);
            Replace(k.Bytes, std::string(digest.begin(), digest.end()));
            break;
        }
        default: {
            TSHA512Digest digest;
            SHA512ByteArray(e.Bytes, digest);
            Replace(k.Bytes, std::string(digest.begin(), digest.end()));
            break;
        }
        }
        if (i >= 63 && int(std::uint8_t(e.Bytes.back())) <= i - 31) {
            break;
        }
    }
    return k.Bytes.substr(0, 32);
}

} // namespace

namespace {

template <class TText> void WipeWhole(TText& Text)
{
    // The whole capacity: a shorter value may sit in a buffer that held a longer one.
    Text.resize(Text.capacity());
    OPENSSL_cleanse(Text.data(), Text.size() * sizeof(typename TText::value_type));
    Text.clear();
}

} // namespace

void WipeBytes(std::string& Bytes)
{
    WipeWhole(Bytes);
}

void WipeText(std::u16string& Text)
{
    WipeWhole(Text);
}

std::uint32_t PDFPermissionWord(const TPDFObject* P)
{
    const auto* number = PDFCast<TPDFNumeric>(P);
    return number ? std::uint32_t(number->AsInteger()) : 0;
}

std::string PDFPasswordToCodePage(std::u16string_view Password)
{
    // Code page 1252 at 0x80..0x9F; the five places it leaves free keep the C1 controls.
    static constexpr char16_t HighHalf[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string result;
    result.reserve(Password.size());
    for (std::size_t i = 0; i < Password.size(); ++i) {
        const char16_t c = Password[i];
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            result.push_back(char(c));
            continue;
        }
        const auto* found = std::find(std::begin(HighHalf), std::end(HighHalf), c);
        if (found != std::end(HighHalf)) {
            result.push_back(char(0x80 + (found - std::begin(HighHalf))));
            continue;
        }
        // One "?" for a character outside the code page, also for a surrogate pair.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < Password.size() && Password[i + 1] >= 0xDC00 &&
            Password[i + 1] <= 0xDFFF) {
            ++i;
        }
        result.push_back('?');
    }
    return result;
}

std::string PDFPasswordToUTF8(std::u16string_view Password)
{
    std::string result = ZarnUTF8Encode(Password);
    if (result.size() > MaxAES256Password) {
        result.resize(MaxAES256Password);
    }
    return result;
}

// ---- Passwords and keys -----------------------------------------------------------------------

TSmartPDFCrypt::TSmartPDFCrypt(const TSmartPDFEncryption& Parm, TSmartPDFEncrypted Encrypted,
                               std::string_view FileID)
    : FEncryption(Parm), FEncrypted(Encrypted), FFileID(FileID)
{
    DecodePermKey(Parm.P);
}

TSmartPDFCrypt::~TSmartPDFCrypt()
{
    WipeBytes(FIndObjEncKey);
    WipeBytes(FEncryptionKey);
    WipeBytes(FOwnerKey);
    WipeBytes(FUserKey);
    WipeBytes(FOwnerEncKey);
    WipeBytes(FUserEncKey);
    WipeBytes(FPermsKey);
}

void TSmartPDFCrypt::SetFileID(std::string_view FileID)
{
    FFileID = FileID;
}

void TSmartPDFCrypt::DecodePermKey(std::uint32_t P)
{
    FPermKey = P;
    FMalformedPermKey = P < 65536;
    FPermissions.reset();
    FPermissions.set(spCanPrint, P & 4);
    FPermissions.set(spCanChange, P & 8);
    FPermissions.set(spCanCopy, P & 16);
    FPermissions.set(spCanAddNotes, P & 32);
    FExtraPermissions.reset();
    FExtraPermissions.set(spCanFillFields, P & 256);
    FExtraPermissions.set(spCanCopyAccess, P & 512);
    FExtraPermissions.set(spCanAssemble, P & 1024);
    FExtraPermissions.set(spCanPrintFull, P & 2048);
}

void TSmartPDFCrypt::SetStrength()
{
    const std::int32_t length = FEncryption.Length;
    if (length == 40) {
        FEncryptionStrength = ssStd;
    } else if (length > 40 && length < 128) {
        FEncryptionStrength = ssVariable;
    } else {
        FEncryptionStrength = ss128Bit;
    }
    if (FEncryption.Algorithm == eaAES) {
        FEncryptionStrength = ssAES128Bit;
        if (length == 32) {
            FEncryptionStrength = FEncryption.R == 6 ? ssAES256BitAcroX : ssAES256Bit;
        }
    }
}

bool TSmartPDFCrypt::UsesAES256Checks() const
{
    return FEncryption.Algorithm == eaAES && FEncryption.Length == 32;
}

int TSmartPDFCrypt::KeyLength() const
{
    switch (FEncryptionStrength) {
    case ssStd:
        return 5;
    case ssVariable:
        // Length is 41..127 here, so 5 to 15 bytes.
        return FEncryption.Length / 8;
    default:
        return 16;
    }
}

void TSmartPDFCrypt::SetPassword(std::u16string_view NewPassword)
{
    if (IsUserPassword(NewPassword) || IsOwnerPassword(NewPassword)) {
        FHasPassword = true;
        FIndObjEncKey = FEncryptionKey;
    } else {
        FHasPassword = false;
    }
}

bool TSmartPDFCrypt::IsUserPassword(std::u16string_view Password)
{
    return CheckPassword(Password, false);
}

bool TSmartPDFCrypt::IsOwnerPassword(std::u16string_view Password)
{
    return CheckPassword(Password, true);
}

bool TSmartPDFCrypt::CheckPassword(std::u16string_view Password, bool Owner)
{
    if (FEncrypted == spDecrypted) {
        return Password.empty();
    }
    SetStrength();
    if (UsesAES256Checks()) {
        const TWiped bytes(PDFPasswordToUTF8(Password));
        return Owner ? IsOwnerPasswordAES256(bytes.Bytes) : IsUserPasswordAES256(bytes.Bytes);
    }
    const TWiped bytes(PDFPasswordToCodePage(Password));
    return Owner ? IsOwnerPasswordRC4(bytes.Bytes) : IsUserPasswordRC4(bytes.Bytes);
}

// Revisions 2 to 4: the owner entry when it is not given (its RC4 key becomes the file key
// when the user entry is given: the owner check), the file key, and the user entry expected
// for that key. The extra rounds of revision 3 apply to every key longer than 40 bits too.
void TSmartPDFCrypt::GenerateEncryptionKeys(std::string_view OwnerPassword,
                                            std::string_view UserPassword)
{
    const bool extraRounds = FEncryptionStrength != ssStd || FEncryption.R >= 3;
    const std::size_t n = std::size_t(KeyLength());
    WipeBytes(FEncryptionKey);
    bool keySet = false;

    if (FOwnerKey.empty()) {
        TWiped padded(Padded(OwnerPassword.empty() ? UserPassword : OwnerPassword));
        TWiped digest(MD5Bytes(padded.Bytes));
        if (extraRounds) {
            for (int i = 0; i < 50; ++i) {
                Replace(digest.Bytes, MD5Bytes(digest.Bytes));
            }
        }
        const TWiped rc4Key(digest.Bytes.substr(0, n));
        if (!FUserKey.empty()) {
            FEncryptionKey = rc4Key.Bytes;
            keySet = true;
        } else {
            Replace(FUserKey, std::string(UserPassword));
        }
        const TWiped paddedUserKey(Padded(FUserKey));
        Replace(FOwnerKey, RC4(rc4Key.Bytes, paddedUserKey.Bytes));
        if (extraRounds) {
            for (int i = 1; i <= 19; ++i) {
                Replace(FOwnerKey, RC4(XorKey(rc4Key.Bytes, i), FOwnerKey));
            }
        }
    }

    const TWiped paddedUser(Padded(UserPassword));
    std::string permissions;
    AppendLowBytesFirst(permissions, FPermKey, 4);
    const std::string_view metadata = FEncryption.EncryptMetadata ? "" : "\xFF\xFF\xFF\xFF";
    const TWiped input(Joined({paddedUser.Bytes, FOwnerKey, permissions, FFileID, metadata}));
    std::string digest = MD5Bytes(input.Bytes);
    if (extraRounds) {
        for (int i = 0; i < 50; ++i) {
            digest = MD5Bytes(std::string_view(digest).substr(0, n));
        }
    }
    const std::string key = digest.substr(0, n);
    if (!keySet) {
        FEncryptionKey = key;
    }

    if (FEncryptionStrength == ssStd && FEncryption.R < 3) {
        Replace(FUserKey, RC4(key, PasswordPadding));
    } else {
        std::string entry = RC4(key, MD5Bytes(std::string(PasswordPadding) + FFileID));
        for (int i = 1; i <= 19; ++i) {
            entry = RC4(XorKey(key, i), entry);
        }
        entry.append(16, '\0');
        Replace(FUserKey, std::move(entry));
    }
}

bool TSmartPDFCrypt::MatchesUserEntry() const
{
    if (FEncryption.Length == 40 && FEncryption.R < 3) {
        return FUserKey == FEncryption.U;
    }
    return FUserKey.substr(0, 16) == std::string_view(FEncryption.U).substr(0, 16);
}

bool TSmartPDFCrypt::IsUserPasswordRC4(std::string_view Password)
{
    Replace(FOwnerKey, FEncryption.O);
    WipeBytes(FUserKey);
    GenerateEncryptionKeys({}, Password);
    return MatchesUserEntry();
}

bool TSmartPDFCrypt::IsOwnerPasswordRC4(std::string_view Password)
{
    WipeBytes(FOwnerKey);
    Replace(FUserKey, FEncryption.U);
    GenerateEncryptionKeys(Password, Password);
    // The owner password's RC4 key unlocks /O, which holds the padded user password.
    TWiped userPassword{std::string(Password)};
    if (FEncryption.R == 2) {
        Replace(userPassword.Bytes, RC4(FEncryptionKey, FEncryption.O));
    } else if (FEncryption.R == 3 || FEncryption.R == 4) {
        Replace(userPassword.Bytes, FEncryption.O);
        for (int c = 19; c >= 0; --c) {
            Replace(userPassword.Bytes, RC4(XorKey(FEncryptionKey, c), userPassword.Bytes));
        }
    }
    Replace(FOwnerKey, FEncryption.O);
    WipeBytes(FUserKey);
    GenerateEncryptionKeys(Password, userPassword.Bytes);
    return MatchesUserEntry();
}

// SHA-256 for revision 5, the iterated hash for revision 6, nothing for any other.
std::string TSmartPDFCrypt::AES256Hash(std::string_view Buffer, std::string_view Password,
                                       std::string_view UserEntry) const
{
    if (FEncryption.R == 5) {
        return SHA256Bytes(Buffer);
    }
    if (FEncryption.R == 6) {
        return CalculateVer6Hash(Buffer, Password, UserEntry);
    }
    return {};
}

bool TSmartPDFCrypt::IsUserPasswordAES256(std::string_view Password)
{
    const std::string_view u = FEncryption.U;
    TWiped buffer(Joined({Password, Part(u, 48, 32, 8)}));
    const std::string hash = AES256Hash(buffer.Bytes, Password, {});
    // An empty hash (a revision without these checks) never matches, not even an empty /U:
    // no key could be made from it.
    if (hash.empty() || hash != u.substr(0, 32)) {
        return false;
    }
    Replace(buffer.Bytes, Joined({Password, Part(u, 48, 40, 8)}));
    const TWiped intermediate(AES256Hash(buffer.Bytes, Password, {}));
    AES256DecryptString(intermediate.Bytes, std::string(16, '\0'), FEncryption.UE, FEncryptionKey);
    CheckPerms();
    return true;
}

bool TSmartPDFCrypt::IsOwnerPasswordAES256(std::string_view Password)
{
    const std::string_view o = FEncryption.O;
    const std::string_view u = FEncryption.U;
    const std::string userPart = Part(u, 48, 0, 48);
    const std::string_view userEntry = u.substr(0, 48);
    TWiped buffer(Joined({Password, Part(o, 48, 32, 8), userPart}));
    const std::string hash = AES256Hash(buffer.Bytes, Password, userEntry);
    if (hash.empty() || hash != o.substr(0, 32)) {
        return false;
    }
    Replace(buffer.Bytes, Joined({Password, Part(o, 48, 40, 8), userPart}));
    const TWiped intermediate(AES256Hash(buffer.Bytes, Password, userEntry));
    AES256DecryptString(intermediate.Bytes, std::string(16, '\0'), FEncryption.OE, FEncryptionKey);
    CheckPerms();
    return true;
}

// /Perms holds the permission word again under the file key; "adb" at bytes 9 to 11 marks a
// good decryption. A /Perms that fails the test changes nothing.
void TSmartPDFCrypt::CheckPerms()
{
    std::string perms;
    AES256DecryptString(FEncryptionKey, std::string(16, '\0'), FEncryption.Perms, perms);
    if (perms.empty() || perms.find("adb") != 9) {
        return;
    }
    std::uint32_t p = 0;
    for (int i = 3; i >= 0; --i) {
        p = (p << 8) | std::uint8_t(perms[i]);
    }
    FEncryption.P = p;
}

// ---- Objects ------------------------------------------------------------------------------

std::string TSmartPDFCrypt::MakeKey(std::int32_t ObjNum, std::int32_t GenNum) const
{
    if (FEncryptionStrength == ssAES256Bit || FEncryptionStrength == ssAES256BitAcroX) {
        return FEncryptionKey;
    }
    std::string input = FIndObjEncKey;
    AppendLowBytesFirst(input, std::uint32_t(ObjNum), 3);
    AppendLowBytesFirst(input, std::uint32_t(GenNum), 2);
    if (FEncryption.Algorithm == eaAES) {
        input.append("sAlT");
    }
    const std::size_t length = std::min<std::size_t>(FIndObjEncKey.size() + 5, 16);
    return MD5Bytes(input).substr(0, length);
}

void TSmartPDFCrypt::DecryptObject(std::string_view Key, TPDFObject* Obj) const
{
    CryptObject(Key, Obj, true, 0);
}

void TSmartPDFCrypt::EncryptObject(std::string_view Key, TPDFObject* Obj) const
{
    CryptObject(Key, Obj, false, 0);
}

std::string TSmartPDFCrypt::CryptBytes(std::string_view Key, std::string_view Data,
                                       bool Decrypt) const
{
    std::string result;
    if (FEncryption.Algorithm == eaRC4) {
        ARC4Encrypt(Key, Data, result);
    } else if (Decrypt) {
        AESDecryptString(Key, Data, result);
    } else {
        AESEncryptString(Key, Data, result);
    }
    return result;
}

void TSmartPDFCrypt::CryptObject(std::string_view Key, TPDFObject* Obj, bool Decrypt,
                                 int Depth) const
{
    // Parsed objects nest at most MaxNesting deep (a stream adds its dictionary); deeper means
    // a structure built to loop.
    if (!Obj || Depth > ReaderLimits::MaxNesting + 1) {
        return;
    }
    if (auto* dict = PDFCast<TPDFDictionary>(Obj)) {
        for (int i = 0; i < dict->GetCount(); ++i) {
            CryptObject(Key, dict->GetEntry(i).Value, Decrypt, Depth + 1);
        }
    } else if (auto* array = PDFCast<TPDFArray>(Obj)) {
        for (int i = 0; i < array->GetCount(); ++i) {
            CryptObject(Key, array->GetItem(i), Decrypt, Depth + 1);
        }
    } else if (auto* string = PDFCast<TPDFString>(Obj)) {
        if (FEncryption.StringsEncrypted) {
            string->SetTo(CryptBytes(Key, string->AsString(), Decrypt));
        }
    } else if (auto* stream = PDFCast<TPDFStream>(Obj)) {
        CryptStream(Key, stream, Decrypt, Depth);
    }
}

void TSmartPDFCrypt::CryptStream(std::string_view Key, TPDFStream* Stream, bool Decrypt,
                                 int Depth) const
{
    const std::string type = Stream->Dictionary() ? Stream->Dictionary()->DictType() : "";
    if (type == "XRef" || (type == "Metadata" && !FEncryption.EncryptMetadata)) {
        return;
    }
    // Already in the wanted form: an object stream decrypted before decoding and then met as
    // an object again, or a stream given back twice.
    if (Stream->Decrypted == Decrypt) {
        return;
    }
    if (StreamDataEncrypted(*Stream)) {
        Stream->SetStream(CryptBytes(Key, Stream->Stream(), Decrypt));
    }
    Stream->Decrypted = Decrypt;
    CryptObject(Key, Stream->Dictionary(), Decrypt, Depth + 1);
}

// A stream's own /Crypt filter (any place in its /Filter list; its /DecodeParms /Name, or
// /Identity when it names none) decides for it; otherwise /StmF does.
bool TSmartPDFCrypt::StreamDataEncrypted(const TPDFStream& Stream) const
{
    const TPDFDictionary* dict = Stream.Dictionary();
    if (FEncryption.V < 4 || !dict) {
        return FEncryption.StreamsEncrypted;
    }
    const TPDFObject* filter = dict->FindValueByKeyName("Filter");
    const TPDFObject* parms = dict->FindValueByKeyName("DecodeParms");
    const TPDFObject* cryptParms = nullptr;
    bool ownFilter = false;
    if (const auto* name = PDFCast<TPDFName>(filter)) {
        ownFilter = name->Name() == "Crypt";
        cryptParms = parms;
    } else if (const auto* filters = PDFCast<TPDFArray>(filter)) {
        const auto* parmsList = PDFCast<TPDFArray>(parms);
        for (int i = 0; i < filters->GetCount() && !ownFilter; ++i) {
            const auto* name = PDFCast<TPDFName>(filters->GetItem(i));
            ownFilter = name && name->Name() == "Crypt";
            cryptParms = ownFilter && parmsList ? parmsList->GetItem(i) : nullptr;
        }
    }
    if (!ownFilter) {
        return FEncryption.StreamsEncrypted;
    }
    const auto* parmsDict = PDFCast<TPDFDictionary>(cryptParms);
    const auto* name =
        parmsDict ? PDFCast<TPDFName>(parmsDict->FindValueByKeyName("Name")) : nullptr;
    const std::vector<std::string>& ciphers = FEncryption.CipherFilters;
    return name && std::find(ciphers.begin(), ciphers.end(), name->Name()) != ciphers.end();
}
