#pragma once
// Encrypted PDF files for the security handler's tests, read without the object reader, the
// /Encrypt values taken as the document information object takes them, and qpdf as the
// oracle.

#include "pdf/reader/PDFObjects.h"
#include "pdf/reader/SmartPDFCrypt.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace crypt_test {

inline std::string ToHex(std::string_view Bytes)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : Bytes) {
        hex += Digits[c >> 4];
        hex += Digits[c & 15];
    }
    return hex;
}

inline std::string ReadFile(const std::string& Path)
{
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Runs a program and answers its standard output; Code gets the exit status (-1 when it
// could not run).
inline std::string Capture(const std::vector<std::string>& Arguments, int& Code)
{
    const std::string outPath =
        (std::filesystem::temp_directory_path() / ("tallowby-crypt-" + std::to_string(getpid())))
            .string();
    std::vector<char*> argv;
    for (const std::string& a : Arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    Code = started == 0 && waitpid(pid, &status, 0) >= 0 && WIFEXITED(status)
               ? WEXITSTATUS(status)
               : -1;
    std::string out = ReadFile(outPath);
    std::filesystem::remove(outPath);
    return out;
}

inline std::string Qpdf(std::vector<std::string> Arguments)
{
    Arguments.insert(Arguments.begin(), "qpdf");
    int code = 0;
    std::string out = Capture(Arguments, code);
    // 3: done, with warnings.
    return code == 0 || code == 3 ? out : std::string();
}

// The file key qpdf derives with a password, in hexadecimal; empty when it rejects it.
inline std::string QpdfFileKey(const std::string& Path, const std::string& Password)
{
    const std::string out = Qpdf({"--show-encryption", "--show-encryption-key",
                                  "--password=" + Password, Path});
    const std::string label = "Encryption key = ";
    const std::size_t at = out.find(label);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t start = at + label.size();
    return out.substr(start, out.find('\n', start) - start);
}

// Just enough of a PDF reader for these tests, which must not depend on the object reader:
// each "N G obj" of the file (the last one of a number wins), streams with a direct /Length,
// the /Encrypt dictionary and the first /ID string of the last trailer that names them.
class TRawPdf
{
public:
    explicit TRawPdf(const std::string& Path) : FData(ReadFile(Path))
    {
        std::size_t at = 0;
        while ((at = FData.find("obj", at)) != std::string::npos) {
            ReadObjectAt(at);
            at += 3;
        }
        std::size_t encrypt = FData.size();
        while ((encrypt = FData.rfind("/Encrypt", encrypt - 1)) != std::string::npos &&
               std::isalpha(std::uint8_t(FData[encrypt + 8]))) {
        }
        if (encrypt != std::string::npos) {
            TPDFObject* value = S.Decode(std::string_view(FData).substr(encrypt + 8));
            Encrypt = PDFCast<TPDFDictionary>(value);
            if (auto* ref = PDFCast<TPDFIndRef>(value)) {
                Encrypt = PDFCast<TPDFDictionary>(Find(ref->ObjNum));
                EncryptNum = ref->ObjNum;
            }
        }
        const std::size_t id = FData.rfind("/ID");
        if (id != std::string::npos) {
            auto* array = PDFCast<TPDFArray>(S.Decode(std::string_view(FData).substr(id + 3)));
            if (auto* first = array ? PDFCast<TPDFString>(array->GetItem(0)) : nullptr) {
                FileID = first->AsString();
            }
        }
    }

    TPDFObject* Find(int Num) const
    {
        const auto found = Objects.find(Num);
        return found == Objects.end() ? nullptr : found->second.first;
    }
    int Generation(int Num) const { return Objects.at(Num).second; }

    TPDFStructure S;
    std::map<int, std::pair<TPDFObject*, int>> Objects;
    TPDFDictionary* Encrypt = nullptr;
    int EncryptNum = 0;
    std::string FileID;

private:
    // "N G obj" ends at At: read the two numbers before it and the object after it.
    void ReadObjectAt(std::size_t At)
    {
        std::size_t p = At;
        auto skipSpaceBack = [&] {
            while (p > 0 && std::isspace(std::uint8_t(FData[p - 1]))) {
                --p;
            }
        };
        auto numberBack = [&]() -> long {
            const std::size_t end = p;
            while (p > 0 && std::isdigit(std::uint8_t(FData[p - 1]))) {
                --p;
            }
            return p == end || end - p > 9 ? -1 : std::stol(FData.substr(p, end - p));
        };
        skipSpaceBack();
        const long gen = numberBack();
        skipSpaceBack();
        const long num = numberBack();
        if (gen < 0 || num <= 0 || (At + 3 < FData.size() && std::isalpha(FData[At + 3]))) {
            return;
        }
        std::int64_t length = 0;
        TPDFObject* obj = S.DecodeWithLength(FData, length, std::int64_t(At) + 4);
        std::size_t after = At + 3 + std::size_t(length);
        while (after < FData.size() && std::isspace(std::uint8_t(FData[after]))) {
            ++after;
        }
        if (auto* dict = PDFCast<TPDFDictionary>(obj); dict && FData.compare(after, 6, "stream") == 0) {
            after += 6;
            after += FData.compare(after, 2, "\r\n") == 0 ? 2 : 1;
            auto* lengthValue = PDFCast<TPDFNumeric>(dict->FindValueByKeyName("Length"));
            if (!lengthValue) {
                return;
            }
            obj = S.NewStreamWithDict(FData.substr(after, std::size_t(lengthValue->AsInteger())),
                                      dict);
        }
        Objects[int(num)] = {obj, int(gen)};
    }

    std::string FData;
};

inline std::int32_t DirectInteger(const TPDFDictionary* Dict, std::string_view Key, std::int32_t Default)
{
    auto* number = PDFCast<TPDFNumeric>(Dict->FindValueByKeyName(Key));
    return number ? number->AsInteger() : Default;
}

inline std::string DirectString(const TPDFDictionary* Dict, std::string_view Key)
{
    auto* string = PDFCast<TPDFString>(Dict->FindValueByKeyName(Key));
    return string ? string->AsString() : std::string();
}

inline std::string DirectName(const TPDFDictionary* Dict, std::string_view Key)
{
    auto* name = PDFCast<TPDFName>(Dict->FindValueByKeyName(Key));
    return name ? name->Name() : std::string();
}

// The values of an /Encrypt dictionary as the document information object reads them.
inline TSmartPDFEncryption ReadEncryption(const TPDFDictionary* Dict)
{
    TSmartPDFEncryption e;
    const std::int32_t v = DirectInteger(Dict, "V", 0);
    const std::int32_t r = DirectInteger(Dict, "R", 0);
    if (DirectName(Dict, "Filter") != "Standard") {
        return e;
    }
    auto store = [&] {
        e.R = r;
        e.V = v;
        e.O = DirectString(Dict, "O");
        e.U = DirectString(Dict, "U");
        e.P = PDFPermissionWord(Dict->FindValueByKeyName("P"));
    };
    if ((v == 1 || v == 2) && (r == 2 || r == 3)) {
        store();
        e.Length = v == 2 || r == 3 ? DirectInteger(Dict, "Length", 0) : 40;
        return e;
    }
    if ((v == 4 && r == 4) || (v == 5 && (r == 5 || r == 6))) {
        if (auto* flag = PDFCast<TPDFBoolean>(Dict->FindValueByKeyName("EncryptMetadata"))) {
            e.EncryptMetadata = flag->AsBoolean();
        }
        auto* cf = PDFCast<TPDFDictionary>(Dict->FindValueByKeyName("CF"));
        auto* std = cf ? PDFCast<TPDFDictionary>(cf->FindValueByKeyName("StdCF")) : nullptr;
        if (DirectName(Dict, "StrF") != "StdCF" || DirectName(Dict, "StmF") != "StdCF" || !std) {
            return e;
        }
        const std::string method = DirectName(std, "CFM");
        if (v == 4 && method == "AESV2") {
            store();
            e.Algorithm = eaAES;
            e.Length = DirectInteger(std, "Length", 128);
        } else if (v == 4 && method == "V2") {
            store();
            e.Length = DirectInteger(std, "Length", 40);
        } else if (v == 5 && method == "AESV3") {
            store();
            e.OE = DirectString(Dict, "OE");
            e.UE = DirectString(Dict, "UE");
            e.Perms = DirectString(Dict, "Perms");
            e.Algorithm = eaAES;
            e.Length = DirectInteger(std, "Length", 32);
            if (e.Length == 256) {
                e.Length = 32;
            }
        }
    }
    return e;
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

// UTF-8 to UTF-16, for passwords written in the source.
inline std::u16string Utf16(const std::string& Utf8)
{
    std::u16string out;
    for (std::size_t i = 0; i < Utf8.size();) {
        const std::uint8_t c = std::uint8_t(Utf8[i]);
        char32_t cp = c;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra) {
            cp = c & (0x3F >> extra);
        }
        for (int k = 1; k <= extra; ++k) {
            cp = (cp << 6) | (std::uint8_t(Utf8[i + k]) & 0x3F);
        }
        i += 1 + extra;
        if (cp >= 0x10000) {
            out += char16_t(0xD800 + ((cp - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}


} // namespace crypt_test
