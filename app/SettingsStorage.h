#pragma once
// The settings store: options, dialog paths, window bounds and account mapping defaults kept
// between runs, all in section "main" of one INI file per user. Every write rewrites the
// file. A file that cannot be written never stops the program: reads then give what the
// store holds in memory (or the defaults) and writes are kept in memory only.

#include "app/IniFile.h"
#include "model/Runtime.h"

#include <memory>

class TStorage
{
public:
    TStorage() = default;
    virtual ~TStorage();

    TStorage(const TStorage&) = delete;
    TStorage& operator=(const TStorage&) = delete;

    const String& FileName() const { return FIniFileName; }
    // Loads aFileName (absent: empty) and flushes, so that the file exists afterwards.
    void AssignFile(const String& aFileName);

    void WriteString(const String& key, const String& value);
    void WriteInteger(const String& key, int value);
    void WriteBoolean(const String& key, bool value);
    void WriteDate(const String& key, TDateTime value);
    void WriteFloat(const String& key, double value);

    String ReadString(const String& key, const String& value) const;
    int ReadInteger(const String& key, int value) const;
    bool ReadBoolean(const String& key, bool value) const;
    TDateTime ReadDate(const String& key, TDateTime value) const;
    double ReadFloat(const String& key, double value) const;

    // The count under key, the items in section "main_" + key under "0", "1", ...
    void WriteStringList(const String& key, const TStringList& value);
    void ReadStringList(const String& key, TStringList& value) const;

    void DeleteValue(const String& key);
    bool ValueStored(const String& key) const;

    // Writes the whole content to the file; false when that failed (the content stays in
    // memory and the next flush tries again).
    bool Flush();
    void Reload();
    // The folder of the file, with a trailing delimiter.
    String StorageFolder() const;
    void ReleaseIni();

    static constexpr const char16_t* Section = u"main";
    // No list the program keeps comes near this; a larger count is damage.
    static constexpr int MaxListItems = 65536;

private:
    String FIniFileName;
    std::unique_ptr<TMemIniFile> FIni;
};

// The process-wide store, created on the first call; it flushes when the program ends.
TStorage& Storage();

// Finds or makes the settings file name + ".ini" under the user's configuration folder
// (XDG config, e.g. ~/.config): that file when it exists there, else the one in the folder
// "Halvorn" (created when missing), and assigns it to Storage().
void InitStorage(const String& name);
// The same under another base folder (tests, or a program told where to keep settings).
void InitStorageAt(const String& baseFolder, const String& name);
// The file InitStorageAt would use; creates the "Halvorn" folder when needed.
String LocateStorageFile(const String& baseFolder, const String& name);
