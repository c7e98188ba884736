#include "pdf/reader/SmartPDFInfo.h"

#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/PDFObjects.h"
#include "pdf/reader/SmartPDFReader.h"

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
    if (NoBasic &&
        (FEncrypted == spDecrypted || (FEncrypted == spEncrypted && CheckPassword(InitialPassword)))) {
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
    // The crypt filter of a /V 4 or 5 dictionary, when strings and streams both use StdCF.
    auto standardFilter = [&]() -> const TPDFDictionary* {
        if (const auto* flag = PDFCast<TPDFBoolean>(dict.FindValueByKeyName("EncryptMetadata"))) {
            FEncryption.EncryptMetadata = flag->AsBoolean();
        }
        if (DirectName(&dict, "StrF") != "StdCF" || DirectName(&dict, "StmF") != "StdCF") {
            return nullptr;
        }
        // Like an indirect /Encrypt, indirect crypt filter dictionaries are fetched.
        auto resolved = [this](TPDFObject* Obj) {
            const auto* ref = PDFCast<TPDFIndRef>(Obj);
            return PDFCast<TPDFDictionary>(ref ? FReader.GetObject(ref->ObjNum, nullptr) : Obj);
        };
        const auto* filters = resolved(dict.FindValueByKeyName("CF"));
        return filters ? resolved(filters->FindValueByKeyName("StdCF")) : nullptr;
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
        } else if (v == 4 && r == 4) {
            if (const TPDFDictionary* filter = standardFilter()) {
                const std::string method = DirectName(filter, "CFM");
                if (method == "AESV2") {
                    storeCommon();
                    FEncryption.Algorithm = eaAES;
                    FEncryption.Length = filterLength(*filter, 128);
                } else if (method == "V2") {
                    // A crypt filter without a key length of its own takes the dictionary's,
                    // as writers that state it once expect.
                    storeCommon();
                    FEncryption.Length = filterLength(*filter, hasLength ? length : 40);
                }
            }
        } else if (v == 5 && (r == 5 || r == 6)) {
            const TPDFDictionary* filter = standardFilter();
            if (filter && DirectName(filter, "CFM") == "AESV3") {
                storeCommon();
                FEncryption.OE = DirectBytes(dict, "OE");
                FEncryption.UE = DirectBytes(dict, "UE");
                FEncryption.Perms = DirectBytes(dict, "Perms");
                FEncryption.Algorithm = eaAES;
                FEncryption.Length = filterLength(*filter, 32);
                if (FEncryption.Length == 256) {
                    FEncryption.Length = 32;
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
    if (FCrypt && FCrypt->Encrypted() == spEncrypted) {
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
