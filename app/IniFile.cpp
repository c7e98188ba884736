/*
 * Keeps an INI file as an ordered list of sections, each an ordered list of key/value entries, and
 * converts between that list and text. The constructor reads the file's bytes, decodes them as
 * UTF-8 or UTF-16 by their byte-order mark, and hands the text to SetText. Every Read and Write
 * then works only on the list, through FindSection and FindEntry, and UpdateFile writes Text()
 * back. Typed values are stored as text: integers also accept hexadecimal, booleans are integers,
 * and numbers and dates follow FormatSettings().
 */
#include "app/IniFile.h"

#include "conversion/WholeFiles.h"

#include <string>
#include <string_view>
#include <utility>

// ---- Values -------------------------------------------------------------------------------

String EncodeIniValue(const String& value)
{
    // For example a"b is written unchanged, while "x" (starting with a quote) becomes "\"x\"" so
    // that decoding gives it back.
    const bool needsQuotes =
        value.find_first_of(u"\r\n") != String::npos || (!value.empty() && value.front() == u'"');
    if (!needsQuotes) {
        return value;
    }
    String out = u"\"";
    for (char16_t c : value) {
        switch (c) {
        case u'\\':
            out += u"\\\\";
            break;
        case u'"':
            out += u"\\\"";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        default:
            out += c;
        }
    }
    out += u'"';
    return out;
}

String DecodeIniValue(const String& text)
{
    // Text that is not wrapped in quotes, including a lone quote, is the value itself.
    if (text.size() < 2 || text.front() != u'"' || text.back() != u'"') {
        return text;
    }
    String out;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        char16_t c = text[i];
        // A backslash just before the closing quote has nothing to escape and is kept as it is.
        if (c == u'\\' && i + 2 < text.size()) {
            const char16_t next = text[++i];
            switch (next) {
            case u'n':
                c = u'\n';
                break;
            case u'r':
                c = u'\r';
                break;
            default:
                c = next; // \\ and \" (and anything else) stand for the character
            }
        }
        out += c;
    }
    return out;
}

namespace {

// Names written by the program never hold line breaks; a name that did would split the file.
String OneLine(const String& s)
{
    String out = s;
    for (char16_t& c : out) {
        if (c == u'\r' || c == u'\n') {
            c = u' ';
        }
    }
    return out;
}

String DecodeFileText(const std::string& bytes)
{
    auto hasPrefix = [&](std::string_view prefix) {
        return bytes.size() >= prefix.size() &&
               std::string_view(bytes).substr(0, prefix.size()) == prefix;
    };
    // A UTF-8 byte-order mark is dropped before decoding; text without any mark is read as UTF-8
    // too.
    if (hasPrefix("\xEF\xBB\xBF")) {
        return FromUtf8(std::string_view(bytes).substr(3));
    }
    const bool le = hasPrefix("\xFF\xFE");
    if (le || hasPrefix("\xFE\xFF")) {
        String out;
        out.reserve(bytes.size() / 2);
        // Two bytes make one code unit, in the order the mark gives; e.g. FF FE 41 00 gives "A".
        // An odd last byte is dropped.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto b0 = static_cast<unsigned char>(bytes[i]);
            const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
            out += static_cast<char16_t>(le ? (b0 | (b1 << 8)) : ((b0 << 8) | b1));
        }
        return out;
    }
    return FromUtf8(bytes);
}

// The order of day, month and year in the short date format, e.g. "mdy".
std::string DateOrder(const String& format)
{
    std::string order;
    for (char16_t c : format) {
        char part = 0;
        if (c == u'd' || c == u'D') {
            part = 'd';
        } else if (c == u'm' || c == u'M') {
            part = 'm';
        } else if (c == u'y' || c == u'Y') {
            part = 'y';
        }
        if (part != 0 && order.find(part) == std::string::npos) {
            order += part;
        }
    }
    // E.g. "dd/MM/yyyy" gives "dmy"; a format missing one of the three letters gives "mdy".
    return order.size() == 3 ? order : "mdy";
}

bool TryStrToDate(const String& text, TDateTime& date, const TFormatSettings& settings)
{
    std::vector<String> parts;
    String current;
    // Splitting at the separator must give exactly three parts: "1/2/24" with "/" gives "1", "2"
    // and "24".
    for (char16_t c : Trim(text)) {
        if (c == settings.DateSeparator) {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    if (parts.size() != 3) {
        return false;
    }
    int values[3] = {};
    for (size_t i = 0; i < 3; ++i) {
        if (!TryStrToInt(parts[i], values[i])) {
            return false;
        }
    }
    const std::string order = DateOrder(settings.ShortDateFormat);
    int year = 0;
    int month = 0;
    int day = 0;
    // Each value goes to the field at its position in the order.
    for (size_t i = 0; i < 3; ++i) {
        (order[i] == 'y' ? year : order[i] == 'm' ? month : day) = values[i];
    }
    if (year >= 0 && year < 100) {
        // Two-digit years: 0 to 49 fall in the 2000s, 50 to 99 in the 1900s; "24" becomes 2024,
        // "75" becomes 1975.
        year += year < 50 ? 2000 : 1900;
    }
    // Whether the three fields make a date is left to TryEncodeDate.
    return TryEncodeDate(year, month, day, date);
}

} // namespace

// ---- TMemIniFile ----------------------------------------------------------------------------

TMemIniFile::TMemIniFile(const String& fileName) : FFileName(fileName)
{
    std::string bytes;
    // An empty name reads nothing; a file that cannot be read leaves no sections.
    if (!fileName.empty() && ReadWholeFile(fileName, bytes, MaxFileSize)) {
        SetText(DecodeFileText(bytes));
    }
}

const TMemIniFile::TSection* TMemIniFile::FindSection(const String& section) const
{
    for (const TSection& s : FSections) {
        // The first section whose name matches without regard to case is found.
        if (SameText(s.Name, section)) {
            return &s;
        }
    }
    return nullptr;
}

TMemIniFile::TSection* TMemIniFile::FindSection(const String& section)
{
    // The const lookup serves both; casting the result back is allowed because this object is not
    // const here.
    return const_cast<TSection*>(std::as_const(*this).FindSection(section));
}

const TMemIniFile::TEntry* TMemIniFile::FindEntry(const String& section, const String& key) const
{
    const TSection* s = FindSection(section);
    if (s == nullptr) {
        return nullptr;
    }
    for (const TEntry& e : s->Entries) {
        if (SameText(e.Key, key)) {
            return &e;
        }
    }
    return nullptr;
}

bool TMemIniFile::SectionExists(const String& section) const
{
    return FindSection(section) != nullptr;
}

bool TMemIniFile::ValueExists(const String& section, const String& key) const
{
    return FindEntry(section, key) != nullptr;
}

String TMemIniFile::ReadString(const String& section, const String& key, const String& def) const
{
    const TEntry* e = FindEntry(section, key);
    return e != nullptr ? e->Value : def;
}

void TMemIniFile::WriteString(const String& section, const String& key, const String& value)
{
    const String sectionName = OneLine(section);
    // The key is trimmed as SetText trims the keys it reads, so a written key matches the one read
    // back.
    const String keyName = Trim(OneLine(key));
    TSection* s = FindSection(sectionName);
    if (s == nullptr) {
        FSections.push_back(TSection{sectionName, {}});
        // A new section goes last, keeping the order of first appearance.
        s = &FSections.back();
    }
    for (TEntry& e : s->Entries) {
        if (SameText(e.Key, keyName)) {
            e.Value = value;
            return;
        }
    }
    s->Entries.push_back(TEntry{keyName, value});
}

int TMemIniFile::ReadInteger(const String& section, const String& key, int def) const
{
    const TEntry* e = FindEntry(section, key);
    int value = 0;
    if (e == nullptr) {
        return def;
    }
    // Hexadecimal as the run time also accepts it ("$1F", "0x1F").
    String text = Trim(e->Value);
    if (!text.empty() && text[0] == u'$') {
        // "$1F" is turned into "0x1F" so that one loop reads both forms.
        text = u"0x" + text.substr(1);
    }
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        int64_t v = 0;
        // More than eight hexadecimal digits cannot fit in 32 bits.
        if (text.size() > 10) {
            return def;
        }
        for (size_t i = 2; i < text.size(); ++i) {
            const char16_t c = text[i];
            int digit = 0;
            if (c >= u'0' && c <= u'9') {
                digit = c - u'0';
            } else if (c >= u'a' && c <= u'f') {
                digit = c - u'a' + 10;
            } else if (c >= u'A' && c <= u'F') {
                digit = c - u'A' + 10;
            } else {
                return def;
            }
            v = v * 16 + digit;
        }
        // Eight digits wrap through 32 bits: "0xFFFFFFFF" reads as -1.
        return static_cast<int>(static_cast<uint32_t>(v));
    }
    // Decimal text is parsed from the stored value by TryStrToInt.
    return TryStrToInt(e->Value, value) ? value : def;
}

void TMemIniFile::WriteInteger(const String& section, const String& key, int value)
{
    WriteString(section, key, IntToStr(value));
}

bool TMemIniFile::ReadBool(const String& section, const String& key, bool def) const
{
    if (!ValueExists(section, key)) {
        return def;
    }
    // An integer of either default tells whether the text was a number at all.
    const int asZero = ReadInteger(section, key, 0);
    const int asOne = ReadInteger(section, key, 1);
    // E.g. "yes" reads 0 and 1, which differ, so def; "0" reads 0 both times, so false; "$10"
    // reads 16, so true.
    if (asZero != asOne) {
        return def;
    }
    return asZero != 0;
}

void TMemIniFile::WriteBool(const String& section, const String& key, bool value)
{
    WriteString(section, key, value ? u"1" : u"0");
}

double TMemIniFile::ReadFloat(const String& section, const String& key, double def) const
{
    const TEntry* e = FindEntry(section, key);
    double value = 0;
    return e != nullptr && TryStrToFloat(e->Value, value, FormatSettings()) ? value : def;
}

void TMemIniFile::WriteFloat(const String& section, const String& key, double value)
{
    WriteString(section, key, FloatToStr(value, FormatSettings()));
}

TDateTime TMemIniFile::ReadDate(const String& section, const String& key, TDateTime def) const
{
    const TEntry* e = FindEntry(section, key);
    TDateTime value = 0;
    return e != nullptr && TryStrToDate(e->Value, value, FormatSettings()) ? value : def;
}

void TMemIniFile::WriteDate(const String& section, const String& key, TDateTime value)
{
    const TFormatSettings& settings = FormatSettings();
    // Written in ShortDateFormat, the same settings ReadDate parses with, so a date reads back
    // while the settings stay the same.
    WriteString(section, key, FormatDateTime(settings.ShortDateFormat, value, settings));
}

void TMemIniFile::DeleteKey(const String& section, const String& key)
{
    TSection* s = FindSection(section);
    if (s == nullptr) {
        return;
    }
    for (auto it = s->Entries.begin(); it != s->Entries.end(); ++it) {
        if (SameText(it->Key, key)) {
            // Only the first match goes; SetText and WriteString never store two keys that are
            // equal without regard to case.
            s->Entries.erase(it);
            return;
        }
    }
}

void TMemIniFile::EraseSection(const String& section)
{
    // Every section of that name is removed.
    std::erase_if(FSections, [&](const TSection& s) { return SameText(s.Name, section); });
}

void TMemIniFile::ReadSection(const String& section, TStringList& keys) const
{
    keys.Clear();
    if (const TSection* s = FindSection(section)) {
        for (const TEntry& e : s->Entries) {
            keys.Add(e.Key);
        }
    }
}

void TMemIniFile::ReadSections(TStringList& sections) const
{
    sections.Clear();
    for (const TSection& s : FSections) {
        sections.Add(s.Name);
    }
}

void TMemIniFile::Clear()
{
    FSections.clear();
}

String TMemIniFile::Text() const
{
    String out;
    for (const TSection& s : FSections) {
        out += u"[" + s.Name + u"]\n";
        for (const TEntry& e : s.Entries) {
            // Each value is encoded so that it stays on its line.
            out += e.Key + u"=" + EncodeIniValue(e.Value) + u"\n";
        }
    }
    return out;
}

void TMemIniFile::SetText(const String& text)
{
    FSections.clear();
    TSection* current = nullptr;
    size_t start = 0;
    // Running up to and including the text's size lets a last line without a line break be read.
    while (start <= text.size()) {
        size_t end = text.find_first_of(u"\r\n", start);
        if (end == String::npos) {
            end = text.size();
        }
        // Only the start is trimmed: a value keeps its trailing blanks.
        const String line = TrimLeft(text.substr(start, end - start));
        // A CR LF pair counts as one break; a lone CR or LF ends a line too.
        start = end + 1;
        if (end < text.size() && text[end] == u'\r' && start < text.size() &&
            text[start] == u'\n') {
            ++start;
        }
        // Blank lines and lines starting with ";" are skipped.
        if (line.empty() || line[0] == u';') {
            continue;
        }
        const String trimmed = TrimRight(line);
        // trimmed is never empty here, because line starts with a non-blank character. A repeated
        // section header continues the earlier section.
        if (trimmed[0] == u'[' && trimmed.back() == u']') {
            const String name = Trim(trimmed.substr(1, trimmed.size() - 2));
            current = FindSection(name);
            if (current == nullptr) {
                FSections.push_back(TSection{name, {}});
                current = &FSections.back();
            }
            continue;
        }
        // The key ends at the first "=", so a value may hold further "=" signs.
        const size_t eq = line.find(u'=');
        if (current == nullptr || eq == String::npos) {
            continue; // text outside a section, or a line that is no key
        }
        const String key = Trim(line.substr(0, eq));
        // The first of two equal keys is the one that is read and written.
        bool known = false;
        for (const TEntry& e : current->Entries) {
            known = known || SameText(e.Key, key);
        }
        if (!known) {
            // The value keeps its trailing blanks and is decoded from quotes if it has them.
            current->Entries.push_back(TEntry{key, DecodeIniValue(line.substr(eq + 1))});
        }
    }
}

void TMemIniFile::UpdateFile() const
{
    // The file is written as a whole, with a UTF-8 byte-order mark in front of Text().
    SaveFileAtomically(FFileName, "\xEF\xBB\xBF" + ToUtf8(Text()));
}
