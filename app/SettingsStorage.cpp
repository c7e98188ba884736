/*
 * Keeps per-user settings in one in-memory INI object that writes through to its file: each write
 * method changes section Section and then calls Flush, which rewrites the whole file and logs a
 * failure instead of throwing. Until AssignFile has run (usually through InitStorage or
 * InitStorageAt, which choose the path), writes are dropped and reads return the caller's default.
 * String lists are stored as a count under their key plus a companion section holding the items.
 * One process-wide instance comes from Storage() and flushes again when it is destroyed.
 */
#include "app/SettingsStorage.h"

#include "model/AppLog.h"

#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

TStorage::~TStorage()
{
    // The process-wide store goes at program end, after the log may have gone: no logging.
    if (FIni) {
        // UpdateFile can throw, for example on a read-only folder, and an exception must not leave
        // a destructor, so a failure here is ignored.
        try {
            FIni->UpdateFile();
        } catch (const Exception&) {
        }
    }
}

void TStorage::AssignFile(const String& aFileName)
{
    // The old file is flushed before the switch, so changes not yet saved there are not lost when
    // another file is assigned.
    ReleaseIni();
    FIniFileName = aFileName;
    FIni = std::make_unique<TMemIniFile>(aFileName);
    Flush();
}

void TStorage::WriteString(const String& key, const String& value)
{
    // With no file assigned the value is dropped, not buffered for a later AssignFile.
    if (FIni) {
        FIni->WriteString(Section, key, value);
        Flush();
    }
}

void TStorage::WriteInteger(const String& key, int value)
{
    if (FIni) {
        FIni->WriteInteger(Section, key, value);
        Flush();
    }
}

void TStorage::WriteBoolean(const String& key, bool value)
{
    if (FIni) {
        FIni->WriteBool(Section, key, value);
        Flush();
    }
}

void TStorage::WriteDate(const String& key, TDateTime value)
{
    if (FIni) {
        FIni->WriteDate(Section, key, value);
        Flush();
    }
}

void TStorage::WriteFloat(const String& key, double value)
{
    if (FIni) {
        FIni->WriteFloat(Section, key, value);
        Flush();
    }
}

String TStorage::ReadString(const String& key, const String& value) const
{
    // With no file assigned the caller's default comes back unchanged.
    return FIni ? FIni->ReadString(Section, key, value) : value;
}

int TStorage::ReadInteger(const String& key, int value) const
{
    return FIni ? FIni->ReadInteger(Section, key, value) : value;
}

bool TStorage::ReadBoolean(const String& key, bool value) const
{
    return FIni ? FIni->ReadBool(Section, key, value) : value;
}

TDateTime TStorage::ReadDate(const String& key, TDateTime value) const
{
    return FIni ? FIni->ReadDate(Section, key, value) : value;
}

double TStorage::ReadFloat(const String& key, double value) const
{
    return FIni ? FIni->ReadFloat(Section, key, value) : value;
}

void TStorage::WriteStringList(const String& key, const TStringList& value)
{
    if (!FIni) {
        return;
    }
    // An empty list deletes the count key rather than storing 0, so ValueStored reports false for
    // it.
    if (value.Count() > 0) {
        FIni->WriteInteger(Section, key, value.Count());
    } else {
        FIni->DeleteKey(Section, key);
    }
    // For key "Recent" the items go to section "main_Recent".
    const String listSection = String(Section) + u"_" + key;
    // The item section is erased first, so writing 3 items over an earlier 5 leaves only "0", "1"
    // and "2".
    FIni->EraseSection(listSection);
    for (int i = 0; i < value.Count(); ++i) {
        FIni->WriteString(listSection, IntToStr(i), value[i]);
    }
    Flush();
}

void TStorage::ReadStringList(const String& key, TStringList& value) const
{
    if (!FIni) {
        return;
    }
    // The list is cleared only when a file is assigned; otherwise the caller's list stays as it
    // was.
    value.Clear();
    const String listSection = String(Section) + u"_" + key;
    // A damaged count must not make us add millions of empty items.
    const int count = std::min(FIni->ReadInteger(Section, key, 0), MaxListItems);
    // A negative stored count gives no items, because min keeps it negative and the loop never
    // runs.
    for (int i = 0; i < count; ++i) {
        value.Add(FIni->ReadString(listSection, IntToStr(i), String()));
    }
}

void TStorage::DeleteValue(const String& key)
{
    if (FIni) {
        FIni->DeleteKey(Section, key);
        Flush();
    }
}

bool TStorage::ValueStored(const String& key) const
{
    return FIni && FIni->ValueExists(Section, key);
}

bool TStorage::Flush()
{
    if (!FIni) {
        return false;
    }
    try {
        FIni->UpdateFile();
        return true;
    } catch (const Exception& e) {
        // Settings are a convenience: a read-only or missing folder must not stop the program.
        log(u"settings not saved: " + e.Message());
        return false;
    }
}

void TStorage::Reload()
{
    // Content still held only in memory, such as writes whose Flush failed, is discarded and the
    // file is read again.
    FIni.reset();
    FIni = std::make_unique<TMemIniFile>(FIniFileName);
}

String TStorage::StorageFolder() const
{
    // "/home/u/.config/x/app.ini" gives "/home/u/.config/x/".
    const fs::path folder = fs::path(ToUtf8(FIniFileName)).parent_path();
    String out = FromUtf8(folder.string());
    if (out.empty() || out.back() != u'/') {
        out += u'/';
    }
    return out;
}

void TStorage::ReleaseIni()
{
    if (FIni) {
        Flush();
        FIni.reset();
    }
}

TStorage& Storage()
{
    // A function-local static is built on the first call and destroyed at program exit, and that
    // destruction runs the final flush.
    static TStorage store;
    return store;
}

String LocateStorageFile(const String& baseFolder, const String& name)
{
    String folder = baseFolder;
    // The separator is added so that "/cfg" and "/cfg/" give the same path.
    if (folder.empty() || folder.back() != u'/') {
        folder += u'/';
    }
    const String direct = folder + name + u".ini";
    std::error_code ec;
    // A file directly under the base folder takes precedence; the error_code overload turns an
    // inaccessible path into "absent" instead of an exception.
    if (fs::exists(fs::path(ToUtf8(direct)), ec)) {
        return direct;
    }
    const String vendorFolder = folder + u"Halvorn";
    fs::create_directories(fs::path(ToUtf8(vendorFolder)),
                           ec); // failure: the store works in memory
    return vendorFolder + u"/" + name + u".ini";
}

void InitStorageAt(const String& baseFolder, const String& name)
{
    Storage().AssignFile(LocateStorageFile(baseFolder, name));
}

void InitStorage(const String& name)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    InitStorageAt(config.toStdU16String(), name);
}
