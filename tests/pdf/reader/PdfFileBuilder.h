#pragma once
// Hand-laid PDF files for the reader's tests: objects, tables and streams written one after
// another, each offset taken as it is written, so a test can break exactly one thing.
//
//   TPdfFileBuilder f;                       // "%PDF-1.4\n"
//   f.Object(1, "<< /Type /Catalog >>");
//   const auto xref = f.Table({{0, 2}});     // "xref" + one subsection for objects 0 and 1
//   f.Trailer("/Size 2 /Root 1 0 R", xref);  // trailer, startxref, %%EOF

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class TPdfFileBuilder
{
public:
    explicit TPdfFileBuilder(std::string Header = "%PDF-1.4\n") : Text(std::move(Header)) {}

    std::int64_t Pos() const { return std::int64_t(Text.size()); }
    void Raw(const std::string& S) { Text += S; }

    void Object(int Num, const std::string& Body, int Gen = 0)
    {
        Offsets[Num] = Pos();
        Text += std::to_string(Num) + " " + std::to_string(Gen) + " obj\n" + Body + "\nendobj\n";
    }

    // A stream object with the given dictionary entries and data; /Length is added.
    void Stream(int Num, const std::string& DictEntries, const std::string& Data)
    {
        Object(Num, "<< " + DictEntries + " /Length " + std::to_string(Data.size()) +
                        " >>\nstream\n" + Data + "\nendstream");
    }

    // 20-byte entry of a classic table.
    static std::string Entry(std::int64_t Offset, int Gen, char Type)
    {
        char line[32];
        std::snprintf(line, sizeof line, "%010lld %05d %c\r\n", static_cast<long long>(Offset),
                      Gen, Type);
        return line;
    }

    // "xref" and one subsection for each (first, count): objects written so far are in use,
    // others free (object 0 the free-list head). Returns the offset of "xref".
    std::int64_t Table(const std::vector<std::pair<int, int>>& Subsections)
    {
        const std::int64_t at = Pos();
        Text += "xref\n";
        for (const auto& [first, count] : Subsections) {
            Text += std::to_string(first) + " " + std::to_string(count) + "\n";
            for (int n = first; n < first + count; ++n) {
                const auto found = Offsets.find(n);
                Text += found != Offsets.end() ? Entry(found->second, 0, 'n')
                                               : Entry(0, n == 0 ? 65535 : 0, 'f');
            }
        }
        return at;
    }

    void Trailer(const std::string& Entries, std::int64_t XRefPos)
    {
        Text += "trailer\n<< " + Entries + " >>\n";
        StartXRef(XRefPos);
    }

    void StartXRef(std::int64_t XRefPos)
    {
        Text += "startxref\n" + std::to_string(XRefPos) + "\n%%EOF\n";
    }

    // Entry bytes of a cross-reference stream with /W [1 4 2]: type, offset (or object
    // stream), generation (or index).
    static std::string StreamEntry(int Type, std::uint32_t Field2, std::uint16_t Field3)
    {
        std::string s(1, char(Type));
        for (int shift = 24; shift >= 0; shift -= 8) {
            s += char((Field2 >> shift) & 0xFF);
        }
        s += char(Field3 >> 8);
        s += char(Field3 & 0xFF);
        return s;
    }

    // A cross-reference stream object (unfiltered) whose entries describe every object
    // written so far plus itself, for objects 0 to Size-1; Compressed gives objects that live
    // in an object stream as (stream number, index). Returns its offset.
    std::int64_t XRefStream(int Num, int Size, const std::string& Extra,
                            const std::map<int, std::pair<int, int>>& Compressed = {})
    {
        const std::int64_t at = Pos();
        Offsets[Num] = at;
        std::string data;
        for (int n = 0; n < Size; ++n) {
            const auto packed = Compressed.find(n);
            const auto found = Offsets.find(n);
            if (packed != Compressed.end()) {
                data += StreamEntry(2, std::uint32_t(packed->second.first),
                                    std::uint16_t(packed->second.second));
            } else if (found != Offsets.end()) {
                data += StreamEntry(1, std::uint32_t(found->second), 0);
            } else {
                data += StreamEntry(0, 0, n == 0 ? 65535 : 0);
            }
        }
        Text += std::to_string(Num) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(Size) +
                " /W [1 4 2] " + Extra + " /Length " + std::to_string(data.size()) +
                " >>\nstream\n" + data + "\nendstream\nendobj\n";
        return at;
    }

    std::string Text;
    std::map<int, std::int64_t> Offsets;
};
