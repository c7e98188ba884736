#pragma once
// An INI file held in memory: loaded once, changed in memory, written back as a whole by
// UpdateFile. Sections and keys keep the order in which they first appeared and are found
// without regard to (ASCII) case. The file is UTF-8 with a byte-order mark, one "key=value"
// per line, LF line ends.

#include "model/Runtime.h"

#include <cstddef>
#include <vector>

class TMemIniFile
{
public:
    // Loads fileName; an absent, unreadable or oversized file gives empty content.
    explicit TMemIniFile(const String& fileName);

    const String& FileName() const { return FFileName; }

    bool SectionExists(const String& section) const;
    bool ValueExists(const String& section, const String& key) const;

    String ReadString(const String& section, const String& key, const String& def) const;
    void WriteString(const String& section, const String& key, const String& value);
    // Text that is not a whole number (in int range) reads as def.
    int ReadInteger(const String& section, const String& key, int def) const;
    void WriteInteger(const String& section, const String& key, int value);
    // "0" is false, any other integer true; anything else reads as def.
    bool ReadBool(const String& section, const String& key, bool def) const;
    void WriteBool(const String& section, const String& key, bool value);
    // Numbers and dates as text of the current locale settings (FormatSettings()).
    double ReadFloat(const String& section, const String& key, double def) const;
    void WriteFloat(const String& section, const String& key, double value);
    TDateTime ReadDate(const String& section, const String& key, TDateTime def) const;
    void WriteDate(const String& section, const String& key, TDateTime value);

    void DeleteKey(const String& section, const String& key);
    void EraseSection(const String& section);
    // The keys of a section, in file order.
    void ReadSection(const String& section, TStringList& keys) const;
    void ReadSections(TStringList& sections) const;
    void Clear();

    // The file's text as UpdateFile writes it (without the byte-order mark).
    String Text() const;
    // Replaces the whole content by parsing text.
    void SetText(const String& text);
    // Writes the content to FileName(); raises Exception when that fails.
    void UpdateFile() const;

    // Longest settings file read; anything larger is damage, not settings.
    static constexpr std::size_t MaxFileSize = 16u << 20;

private:
    struct TEntry
    {
        String Key;
        String Value;
    };
    struct TSection
    {
        String Name;
        std::vector<TEntry> Entries;
    };

    const TSection* FindSection(const String& section) const;
    TSection* FindSection(const String& section);
    const TEntry* FindEntry(const String& section, const String& key) const;

    String FFileName;
    std::vector<TSection> FSections;
};

// A value as it is written after "key=": values holding a line break, or that begin with a
// double quote, are written in double quotes with \\, \", \n and \r escapes so that every
// key stays on one line; all others are written unchanged.
String EncodeIniValue(const String& value);
String DecodeIniValue(const String& text);
