#include "pdf/reader/SmartPDFInfo.h"

#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/PDFObjects.h"
#include "pdf/reader/SmartPDFReader.h"

#include <algorithm>
#include <vector>

namespace {

// Values of the /Encrypt dictionary count only as direct values of the expected kind.
std::int32_t DirectInteger(const TPDFDictionary& Dict, std::string_view Key, bool& Present)
{
    const auto* number = PDFCast<TPDFNumeric>(Dict.FindValueByKeyName(Key));
    Present = number != nullptr;
    return number ? std::int32_t(ZarnRound(number->AsDouble())) : 0;
}

std::int32_t DirectInteger(const TPDFDictionary& Dict, std::string_view Key)
{
    bool present = false;
    return DirectInteger(Dict, Key, present);
}

std::string DirectBytes(const TPDFDictionary& Dict, std::string_view Key)
{
    const auto* string = PDFCast<TPDFString>(Dict.FindValueByKeyName(Key));
    return string ? string->AsString() : std::string();
}

std::string DirectName(const TPDFDictionary* Dict, std::string_view Key)
{
    const auto* name = Dict ? PDFCast<TPDFName>(Dict->FindValueByKeyName(Key)) : nullptr;
    return name ? name->Name() : std::string();
}

// The crypt filters of a /V 4 or /V 5 dictionary as the handler uses them.
struct TCryptFilters
{
    // False when strings or streams name a crypt filter the handler does not know (no /CF
    // entry of that name, a method other than V2, AESV2 and AESV3), or when the entries of
    // /CF do not share one cipher.
    bool Readable = true;
    bool Strings = false; // /StrF names a filter that encrypts
    bool Streams = false; // /StmF likewise
    // The file's cipher (V2, AESV2 or AESV3); empty when no entry of /CF has one.
    std::string Method;
    // The filter whose /Length gives the file key's: that of streams, else of strings, else
    // of embedded files (/EFF), else the first entry of /CF with a cipher.
    const TPDFDictionary* KeyFilter = nullptr;
    std::vector<std::string> CipherFilters;
};

TCryptFilters ReadCryptFilters(const TPDFDictionary& Dict, TSmartPDFReader& Reader)
{
    // Like an indirect /Encrypt, indirect crypt filter dictionaries are fetched.
    auto resolved = [&Reader](TPDFObject* Obj) {
        const auto* ref = PDFCast<TPDFIndRef>(Obj);
        return PDFCast<TPDFDictionary>(ref ? Reader.GetObject(ref->ObjNum, nullptr) : Obj);
    };
    TCryptFilters result;
    std::vector<const TPDFDictionary*> known; // beside CipherFilters, the same order
    if (const TPDFDictionary* entries = resolved(Dict.FindValueByKeyName("CF"))) {
        for (int i = 0; i < entries->GetCount(); ++i) {
            const TPDFEntry entry = entries->GetEntry(i);
            const TPDFDictionary* filter = entry.Key ? resolved(entry.Value) : nullptr;
            const std::string method = DirectName(filter, "CFM");
            if (method != "V2" && method != "AESV2" && method != "AESV3") {
                continue;
            }
            result.Readable = result.Readable && (result.Method.empty() || method == result.Method);
            result.Method = method;
            result.CipherFilters.push_back(entry.Key->Name());
            known.push_back(filter);
        }
    }
    // The filter an entry names: a /CF entry with a cipher, or /Identity (also when the entry
    // is absent), which leaves the data as it is stored (nullptr).
    auto named = [&](std::string_view Key, bool& Known) -> const TPDFDictionary* {
        const TPDFObject* value = Dict.FindValueByKeyName(Key);
        const auto* name = PDFCast<TPDFName>(value);
        Known = value == nullptr || name != nullptr;
        const std::string text = name ? name->Name() : std::string("Identity");
        const auto& names = result.CipherFilters;
        const auto found = std::find(names.begin(), names.end(), text);
        if (found != names.end()) {
            return known[std::size_t(found - names.begin())];
        }
        Known = Known && text == "Identity";
        return nullptr;
    };
    bool streamsKnown = false;
    bool stringsKnown = false;
    bool filesKnown = false;
    const TPDFDictionary* streams = named("StmF", streamsKnown);
    const TPDFDictionary* strings = named("StrF", stringsKnown);
    // Embedded files, which are not read, count only for the key; absent, they take /StmF.
    const TPDFDictionary* files =
        Dict.FindIndexByKeyName("EFF") >= 0 ? named("EFF", filesKnown) : streams;
    result.Readable = result.Readable && streamsKnown && stringsKnown;
    result.Streams = streams != nullptr;
    result.Strings = strings != nullptr;
    result.KeyFilter = streams         ? streams
                       : strings       ? strings
                       : files         ? files
                       : known.empty() ? nullptr
                                       : known.front();
    return result;
}

} // namespace

TSmartPDFInfo::TSmartPDFInfo(TSmartPDFReader& Reader, std::u16string_view InitialPassword,
                             bool NoBasic)
    : FReader(Reader), FVersion(Reader.Version())
{
    FReader.FOnIDChange = [this] { ReaderIDChange(); };
    FReader.FOnObjStreamDecrypt = [this](std::int32_t ObjNum, TPDFStream* Stream) {
        ReaderObjStreamDecrypt(ObjNum, Stream);
    };
    GetEncryption();
    FCrypt = std::make_unique<TSmartPDFCrypt>(FEncryption, FEncrypted, GetFileID());
    FCrypt->SetPassword(InitialPassword);
    if (FEncrypted == spDecrypted || (FEncrypted == spEncrypted && FCrypt->HasPassword())) {
        FPassword = InitialPassword;
    }
    if (NoBasic && (FEncrypted == spDecrypted ||
                    (FEncrypted == spEncrypted && CheckPassword(InitialPassword)))) {
        GetBasicProperties();
        GetFormFields();
    }
}

TSmartPDFInfo::~TSmartPDFInfo()
{
    // The reader outlives this object when the document replaces it.
    FReader.FOnIDChange = nullptr;
    FReader.FOnObjStreamDecrypt = nullptr;
    WipeText(FPassword);
}

bool TSmartPDFInfo::CheckPassword(std::u16string_view Password)
{
    return FCrypt->IsUserPassword(Password) || FCrypt->IsOwnerPassword(Password);
}

void TSmartPDFInfo::SetPassword(std::u16string_view Password)
{
    WipeText(FPassword);
    FPassword = Password;
    FCrypt->SetPassword(Password);
    GetBasicProperties();
}

bool TSmartPDFInfo::IsOwnerPassword()
{
    return FCrypt->IsOwnerPassword(FPassword);
}

void TSmartPDFInfo::GetEncryption()
{
    FEncryption = TSmartPDFEncryption{};
    // The trailers are searched newest first; an indirect /Encrypt is fetched.
    FEncryptDict = FReader.FindDict("Encrypt");
    if (!FEncryptDict) {
        FEncrypted = spDecrypted;
        return;
    }
    const TPDFDictionary& dict = *FEncryptDict;
    bool hasV = false;
    const std::int32_t v = DirectInteger(dict, "V", hasV);
    const std::int32_t r = DirectInteger(dict, "R");
    bool hasLength = false;
    const std::int32_t length = DirectInteger(dict, "Length", hasLength);
    // Only the low 32 bits count: -4 and 4294967292 are the same word.
    const std::uint32_t p = PDFPermissionWord(dict.FindValueByKeyName("P"));
    auto storeCommon = [&] {
        FEncryption.R = r;
        FEncryption.V = v;
        FEncryption.O = DirectBytes(dict, "O");
        FEncryption.U = DirectBytes(dict, "U");
        FEncryption.P = p;
    };
    auto filterLength = [](const TPDFDictionary& Filter, std::int32_t Default) {
        bool present = false;
        const std::int32_t value = DirectInteger(Filter, "Length", present);
        return present ? value : Default;
    };

    if (DirectName(&dict, "Filter") == "Standard") {
        if ((v == 1 || v == 2) && (r == 2 || r == 3)) {
            storeCommon();
            FEncryption.Length = v == 2 || r == 3 ? length : 40;
        } else if ((v == 4 && r == 4) || (v == 5 && (r == 5 || r == 6))) {
            if (const auto* flag =
                    PDFCast<TPDFBoolean>(dict.FindValueByKeyName("EncryptMetadata"))) {
                FEncryption.EncryptMetadata = flag->AsBoolean();
            }
            const TCryptFilters filters = ReadCryptFilters(dict, FReader);
            // One cipher for the whole file: /V 4 takes RC4 (V2) or AES-128 (AESV2), /V 5
            // AES-256 (AESV3).
            const bool fits = v == 4 ? filters.Method == "V2" || filters.Method == "AESV2"
                                     : filters.Method == "AESV3";
            if (filters.Readable && (fits || filters.Method.empty())) {
                storeCommon();
                FEncryption.StringsEncrypted = filters.Strings;
                FEncryption.StreamsEncrypted = filters.Streams;
                FEncryption.CipherFilters = filters.CipherFilters;
                const TPDFDictionary* filter = filters.KeyFilter;
                if (v == 5) {
                    FEncryption.OE = DirectBytes(dict, "OE");
                    FEncryption.UE = DirectBytes(dict, "UE");
                    FEncryption.Perms = DirectBytes(dict, "Perms");
                    FEncryption.Algorithm = eaAES;
                    FEncryption.Length = filter ? filterLength(*filter, 32) : 32;
                    if (FEncryption.Length == 256) {
                        FEncryption.Length = 32;
                    }
                } else if (filters.Method == "AESV2") {
                    FEncryption.Algorithm = eaAES;
                    FEncryption.Length = filterLength(*filter, 128);
                } else {
                    // A crypt filter without a key length of its own takes the dictionary's,
                    // as writers that state it once expect.
                    FEncryption.Length =
                        filter ? filterLength(*filter, hasLength ? length : 40) : 40;
                }
            }
        }
    }
    FEncrypted = hasV && v != 0 ? spEncrypted : spUnknownEncryption;
}

std::string TSmartPDFInfo::GetFileID() const
{
    const TPDFDictionary* trailer = FReader.TrailerDict();
    const auto* id = trailer ? PDFCast<TPDFArray>(trailer->FindValueByKeyName("ID")) : nullptr;
    const auto* first = id ? PDFCast<TPDFString>(id->GetItem(0)) : nullptr;
    return first ? first->AsString() : std::string();
}

void TSmartPDFInfo::GetBasicProperties()
{
    if (!FReader.TrailerDict()) {
        return;
    }
    FRootRef = FReader.FindDictRef("Root");
    FRootDict = FReader.FindDict("Root");
    FInfoRef = FReader.FindDictRef("Info");
    FInfoDict = FReader.FindDict("Info");
    if (!FRootDict) {
        return;
    }
    TPDFObject* pages = FRootDict->FindValueByKeyName("Pages");
    if (auto* ref = PDFCast<TPDFIndRef>(pages)) {
        FPagesRef = ref;
        pages = FReader.GetObject(ref->ObjNum, nullptr);
    }
    if (auto* dict = PDFCast<TPDFDictionary>(pages)) {
        FPagesDict = dict;
        if (dict->DictType() == "Pages" || dict->FindIndexByKeyName("Kids") >= 0) {
            TPDFObject* count = dict->FindValueByKeyName("Count");
            if (const auto* ref = PDFCast<TPDFIndRef>(count)) {
                count = FReader.GetObject(ref->ObjNum, nullptr);
            }
            if (const auto* number = PDFCast<TPDFNumeric>(count)) {
                FPageCount = number->AsInteger();
            }
        }
    }
}

void TSmartPDFInfo::GetFormFields()
{
    if (!FRootDict) {
        return;
    }
    auto resolved = [this](TPDFObject* Obj) {
        const auto* ref = PDFCast<TPDFIndRef>(Obj);
        return ref ? FReader.GetObject(ref->ObjNum, nullptr) : Obj;
    };
    FAcroFormDict = PDFCast<TPDFDictionary>(resolved(FRootDict->FindValueByKeyName("AcroForm")));
    if (!FAcroFormDict) {
        return;
    }
    if (const auto* fields =
            PDFCast<TPDFArray>(resolved(FAcroFormDict->FindValueByKeyName("Fields")))) {
        FFieldCount = fields->GetCount();
    }
}

void TSmartPDFInfo::ReaderIDChange()
{
    if (FCrypt) {
        FCrypt->SetFileID(GetFileID());
    }
}

void TSmartPDFInfo::ReaderObjStreamDecrypt(std::int32_t ObjNum, TPDFStream* Stream)
{
    // An /Encrypt dictionary inside an object stream (which the format forbids) is read
    // before the security handler exists.
    if (FCrypt && FCrypt->Encrypted() == spEncrypted && FCrypt->HasPassword()) {
        FCrypt->DecryptObject(FCrypt->MakeKey(ObjNum, 0), Stream);
    }
}

void TSmartPDFInfo::DecryptObject(TPDFObject* Obj, std::int32_t ObjNum, std::int32_t GenNum)
{
    FCrypt->DecryptObject(FCrypt->MakeKey(ObjNum, GenNum), Obj);
}

void TSmartPDFInfo::CryptObject(TPDFObject* Obj, std::int32_t ObjNum, std::int32_t GenNum)
{
    FCrypt->EncryptObject(FCrypt->MakeKey(ObjNum, GenNum), Obj);
}
