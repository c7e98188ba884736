#include "pdf/reader/EncryptionRestatement.h"

#include "pdf/reader/FileStreams.h"
#include "pdf/reader/PDFObjects.h"
#include "pdf/reader/SmartPDFInfo.h"
#include "pdf/reader/SmartPDFReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

const TPDFName* NameOf(const TPDFDictionary& Dict, std::string_view Key)
{
    return PDFCast<TPDFName>(Dict.FindValueByKeyName(Key));
}

// Adjusts Restated (a copy of the file's dictionary); false when PDFium reads the file's as
// it is meant.
bool Restate(TSmartPDFInfo& Info, TPDFStructure& Structure, TPDFDictionary& Restated)
{
    const TSmartPDFEncryption& encryption = Info.Encryption();
    if (encryption.V < 4) {
        // Every check leaves a key of the length the handler derives, also for a password it
        // rejects.
        const std::int32_t bits = std::int32_t(Info.Crypt().EncryptionKey().size()) * 8;
        const auto* v = PDFCast<TPDFNumeric>(Restated.FindValueByKeyName("V"));
        const auto* length = PDFCast<TPDFNumeric>(Restated.FindValueByKeyName("Length"));
        if (bits == 0 || (v && v->AsInteger() == 2 && length && length->AsInteger() == bits)) {
            return false;
        }
        Restated.Add("V", Structure.NewNumeric(2));
        Restated.Add("Length", Structure.NewNumeric(bits));
        return true;
    }
    const TPDFName* streams = NameOf(Restated, "StmF");
    const TPDFName* strings = NameOf(Restated, "StrF");
    const std::string filter = streams ? streams->Name() : "Identity";
    if (strings && strings->Name() == filter && streams) {
        return false;
    }
    Restated.Add("StmF", Structure.NewName(filter));
    Restated.Add("StrF", Structure.NewName(filter));
    return true;
}

} // namespace

std::string RestatedEncryption(TStream& File)
{
    File.SetPosition(0);
    std::string bytes = File.ReadString(File.GetSize());
    TTamselMemoryStream stream(bytes);
    TSmartPDFReader reader(stream);
    if (reader.ErrorCode() != ecNone || !reader.TrailerDict()) {
        return {};
    }
    TSmartPDFInfo info(reader, u"", false);
    // A dictionary the handler does not read opens nowhere; restating it would open nothing.
    if (info.Encrypted() != spEncrypted || info.Encryption().R == 0 || !info.EncryptDict()) {
        return {};
    }
    TPDFStructure structure;
    TPDFDictionary* restated = structure.NewDictionary();
    restated->Assign(info.EncryptDict());
    if (!Restate(info, structure, *restated)) {
        return {};
    }
    // Passwords and keys are bytes of any value: written in hexadecimal, they stay as they are.
    for (int i = 0; i < restated->GetCount(); ++i) {
        if (auto* value = PDFCast<TPDFString>(restated->GetEntry(i).Value)) {
            value->StringMode = smHex;
        }
    }

    // The update: the restated dictionary as a new object, a cross-reference section for it
    // and a trailer that names it and goes on to the file's own sections. Offsets count as the
    // file's do (from a header further in, where they do).
    const std::int64_t base = reader.ShiftedHeader() ? reader.HeaderPosition() : 0;
    const TPDFDictionary& trailer = *reader.TrailerDict();
    const std::int32_t number = std::max(trailer.IntValue("Size", 0), reader.GetObjectCount() + 1);
    if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') {
        bytes += '\n';
    }
    const std::int64_t objectAt = std::int64_t(bytes.size()) - base;
    bytes += std::to_string(number) + " 0 obj\n" + restated->Output() + "\nendobj\n";
    const std::int64_t sectionAt = std::int64_t(bytes.size()) - base;
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(objectAt));
    bytes += "xref\n" + std::to_string(number) + " 1\n" + entry + "trailer\n<< /Size " +
             std::to_string(number + 1);
    for (const char* key : {"Root", "Info", "ID"}) {
        if (const TPDFObject* value = trailer.FindValueByKeyName(key)) {
            bytes += std::string(" /") + key + " " + value->Output();
        }
    }
    bytes += " /Encrypt " + std::to_string(number) + " 0 R /Prev " +
             std::to_string(reader.LastXRefPos()) + " >>\nstartxref\n" + std::to_string(sectionAt) +
             "\n%%EOF\n";
    return bytes;
}
