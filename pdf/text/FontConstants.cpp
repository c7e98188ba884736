/*
 * Builds the name, width and recoding tables of font analysis from the static glyph tables and two
 * inflated resources. Glyph names resolve to UTF-16 in one of three ways: through a table that is
 * inflated and hashed once on first use, through a "C" plus digits rule, or through the "U+" names
 * that GetUnicodeNames writes for the Symbol font. A font's 256 names can be filled by
 * GetCharsetNames and edited by ApplyDifferencesArray, then read by GetUnicode, GetWinAnsiDisplay
 * and GetAFMWidths. The lookup indexes are function-local statics, built once and shared by every
 * caller.
 */
#include "pdf/text/FontConstants.h"

#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/PDFObjects.h"
#include "pdf/reader/TextStrings.h"
#include "pdf/text/TextData.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// The column numbers double as the charset numbers of GetCharsetNames and index the Codes of each
// Latin glyph row.
enum TEncodingColumn
{
    ecStandard = 0,
    ecMacRoman = 1,
    ecWinAnsi = 2,
    ecPDFDoc = 3
};

struct TGlyphName
{
    std::string_view Name;
    std::uint16_t Value;
};

// The glyph-name table: a 174-byte index by first character, then entries of a length byte,
// the name and a 16-bit little-endian value, sorted by the name's bytes.
class TGlyphNameTable
{
public:
    // The views in FEntries and FIndex point into FData's buffer, so FData is left unchanged after
    // this constructor.
    TGlyphNameTable() : FData(InflateTextDataResource(GlyphNameTableResource))
    {
        for (std::size_t At = 174; At < FData.size();)
        {
            const std::size_t Length = std::uint8_t(FData[At]);
            // An entry whose length byte runs past the end stops parsing, and the entries read so
            // far are kept.
            if (At + 1 + Length + 2 > FData.size())
            {
                break;
            }
            const std::string_view Name(FData.data() + At + 1, Length);
            const std::size_t V = At + 1 + Length;
            FEntries.push_back(
                {Name, std::uint16_t(std::uint8_t(FData[V]) | std::uint8_t(FData[V + 1]) << 8)});
            At = V + 2;
        }
        // Binary search needs the generator's byte order; a table out of order answers nothing.
        if (!std::is_sorted(FEntries.begin(), FEntries.end(), Less))
        {
            FEntries.clear();
        }
        // Every font's 256 names are looked up: hashed, as the first of equal names in order.
        FIndex.reserve(FEntries.size());
        for (const TGlyphName& Entry : FEntries)
        {
            FIndex.try_emplace(Entry.Name, Entry.Value);
        }
    }

    std::uint16_t Find(std::string_view Name) const
    {
        const auto It = FIndex.find(Name);
        // An absent name gives 0, the same value GetGlyphUnicode returns for names it cannot read.
        return It != FIndex.end() ? It->second : 0;
    }

private:
    static bool Less(const TGlyphName& A, const TGlyphName& B) { return A.Name < B.Name; }

    std::string FData;
    std::vector<TGlyphName> FEntries;
    std::unordered_map<std::string_view, std::uint16_t> FIndex;
};

const TGlyphNameTable& GlyphNames()
{
    // Built on the first call, which C++ makes thread-safe for a local static; later calls share
    // the same table.
    static const TGlyphNameTable Table;
    return Table;
}

// Maps each row's Name to its position; emplace keeps the first row when names repeat.
template <typename TRow, std::size_t N>
std::unordered_map<std::string_view, std::size_t> NameIndex(const std::array<TRow, N>& Rows)
{
    std::unordered_map<std::string_view, std::size_t> Index;
    for (std::size_t i = 0; i < N; ++i)
    {
        Index.emplace(Rows[i].Name, i);
    }
    return Index;
}

// Position in the table of a Latin glyph name, exact match; -1 when absent.
std::int64_t LatinIndex(std::string_view Name)
{
    static const auto Index = NameIndex(StandardLatinGlyphs);
    const auto It = Index.find(Name);
    return It == Index.end() ? -1 : std::int64_t(It->second);
}

// The value of a name as GetUnicodeNames writes it: "U+" and four upper-case hexadecimal
// digits; -1 for any other name.
std::int32_t UnicodeNameValue(std::string_view Name)
{
    // Example: "U+03B1" gives 3*256 + 11*16 + 1 = 945, while "u+03b1" and "U+3B1" give -1.
    if (Name.size() != 6 || !ZarnStartsWith(Name, "U+"))
    {
        return -1;
    }
    std::int32_t Value = 0;
    for (const char C : Name.substr(2))
    {
        const bool Digit = C >= '0' && C <= '9';
        if (!Digit && !(C >= 'A' && C <= 'F'))
        {
            return -1;
        }
        Value = Value * 16 + (Digit ? C - '0' : C - 'A' + 10);
    }
    return Value;
}

// Position of a Symbol glyph by its name, or by the value a "U+" name carries; -1 when absent.
std::int64_t SymbolIndex(std::string_view Name)
{
    if (const std::int32_t Value = UnicodeNameValue(Name); Value >= 0)
    {
        // The search by value is linear and returns the first glyph that carries the value.
        const auto It = std::find_if(SymbolGlyphs.begin(), SymbolGlyphs.end(),
                                     [Value](const TSymbolGlyph& Glyph) { return Glyph.Unicode == Value; });
        return It == SymbolGlyphs.end() ? -1 : std::int64_t(It - SymbolGlyphs.begin());
    }
    static const auto Index = NameIndex(SymbolGlyphs);
    const auto It = Index.find(Name);
    return It == Index.end() ? -1 : std::int64_t(It->second);
}

} // namespace

// Starts as the identity. Each pair then overwrites the entry of its first code with its second,
// and codes not listed keep their own value.
const std::array<std::uint8_t, 256> WinAnsiToPDFDoc = [] {
    std::array<std::uint8_t, 256> Table{};
    for (int i = 0; i < 256; ++i)
    {
        Table[std::size_t(i)] = std::uint8_t(i);
    }
    constexpr std::uint8_t Moves[][2] = {
        {26, 159},  {31, 135},  {128, 160}, {129, 138}, {130, 145}, {131, 134}, {132, 140},
        {133, 131}, {134, 129}, {135, 130}, {136, 26},  {137, 139}, {138, 151}, {139, 136},
        {140, 150}, {141, 147}, {142, 153}, {143, 148}, {144, 149}, {145, 143}, {146, 144},
        {147, 141}, {148, 142}, {149, 128}, {150, 133}, {151, 132}, {152, 31},  {153, 146},
        {154, 157}, {155, 137}, {157, 173}, {159, 152}, {160, 154}, {173, 155}};
    for (const auto& Move : Moves)
    {
        Table[Move[0]] = Move[1];
    }
    return Table;
}();

void GetCharsetNames(int Charset, TPDFCharsetNames& Names)
{
    // Charset 5 leaves the codes the Symbol table does not list as empty strings rather than
    // ".notdef", and a code listed twice keeps its later name.
    if (Charset == 5)
    {
        Names.fill(std::string());
        for (const TSymbolGlyph& Glyph : SymbolGlyphs)
        {
            Names[Glyph.Code] = Glyph.Name;
        }
        return;
    }
    Names.fill(".notdef");
    if (Charset >= ecStandard && Charset <= ecPDFDoc)
    {
        std::array<bool, 256> Named{};
        for (const TStandardLatinGlyph& Glyph : StandardLatinGlyphs)
        {
            // Codes outside 0 to 255 are skipped, and a later row at the same code replaces an
            // earlier name.
            const int Code = Glyph.Codes[Charset];
            if (Code >= 0 && Code <= 255)
            {
                Names[std::size_t(Code)] = Glyph.Name;
                Named[std::size_t(Code)] = true;
            }
        }
        // The codes the encodings give a second name: no-break space, soft hyphen and the
        // bullets WinAnsiEncoding shows for its unused codes.
        for (int Code = 0; Code < 256; ++Code)
        {
            if (Named[std::size_t(Code)])
            {
                continue;
            }
            std::string& Name = Names[std::size_t(Code)];
            // Unnamed codes 0 to 32 stay ".notdef" under WinAnsi; only codes from 33 up get a
            // second name.
            if (Charset == ecWinAnsi && Code >= 33)
            {
                Name = Code == 160 ? "space" : Code == 173 ? "hyphen" : "bullet";
            }
            else if (Charset == ecMacRoman && Code == 202)
            {
                Name = "space";
            }
        }
    }
    else if (Charset == 4)
    {
        // MacExpert names overwrite ".notdef" only at the codes the table lists.
        for (const TMacExpertCode& Glyph : MacExpertCodes)
        {
            Names[Glyph.Code] = Glyph.Name;
        }
    }
}

void GetUnicodeNames(int Charset, TPDFCharsetNames& Names)
{
    // Every other charset, and each code the Symbol table leaves out, gives an empty name.
    Names.fill(std::string());
    if (Charset != 5)
    {
        return;
    }
    for (const TSymbolGlyph& Glyph : SymbolGlyphs)
    {
        Names[Glyph.Code] = "U+" + ZarnIntToHex(Glyph.Unicode, 4);
    }
}

void GetUnicode(const TPDFCharsetNames& Names, TPDFCharsetWide& Unicode)
{
    for (std::size_t i = 0; i < Names.size(); ++i)
    {
        // GetGlyphUnicode returns 16 bits, so each entry is exactly one UTF-16 unit, and U+0000
        // stands for a name without a value.
        Unicode[i] = std::u16string(1, char16_t(GetGlyphUnicode(Names[i])));
    }
}

void GetWinAnsiDisplay(const TPDFCharsetNames& Names, TPDFCharsetNames& Display)
{
    for (std::size_t i = 0; i < Names.size(); ++i)
    {
        std::uint8_t Code = GetWinAnsiFromUnicode(GetGlyphUnicode(Names[i]));
        // The CID fallback runs only when the glyph name gave no WinAnsi code.
        if (Code == 0 && ZarnStartsWith(Names[i], "CID:"))
        {
            // A number that does not read (the name comes from the file) gives no code rather
            // than ending the font's analysis.
            const std::int32_t Value = ZarnStrToIntDef(std::string_view(Names[i]).substr(4), 0);
            // The cast keeps the low 16 bits: "CID:65601" looks up 65601 - 65536 = 65.
            Code = GetWinAnsiFromUnicode(std::uint16_t(Value));
        }
        // A code with no WinAnsi form yields a one-byte string holding 0, never an empty string.
        Display[i] = std::string(1, char(Code));
    }
}

void ApplyDifferencesArray(TPDFCharsetNames& Names, const TPDFArray& Differences)
{
    // The code starts at 0, so names before the first number fill codes 0, 1, and so on. Example:
    // [10 /a /b 300 /c] stores a at 10 and b at 11, and drops c.
    std::int64_t Code = 0;
    for (int i = 0; i < Differences.GetCount(); ++i)
    {
        const TPDFObject* Item = Differences.GetItem(i);
        if (const TPDFNumeric* Number = PDFCast<TPDFNumeric>(Item))
        {
            // Names at out-of-range codes are dropped but still advance the code: [-1 /x /y] drops
            // x and stores y at 0.
            Code = Number->AsInteger();
        }
        else if (const TPDFName* Name = PDFCast<TPDFName>(Item))
        {
            if (Code >= 0 && Code <= 255)
            {
                Names[std::size_t(Code)] = Name->Name();
            }
            ++Code;
        }
    }
}

void GetAFMWidths(int FontNumber, const TPDFCharsetNames& Names, TPDFCharsetWidths& Widths)
{
    // Font n reads column n - 1 of each Latin row's Widths.
    if (FontNumber >= 1 && FontNumber <= 12)
    {
        for (std::size_t i = 0; i < Names.size(); ++i)
        {
            const std::int64_t Row = LatinIndex(Names[i]);
            // Any name that LatinIndex cannot find by exact match gets 750.
            Widths[i] =
                Row < 0 ? 750 : StandardLatinGlyphs[std::size_t(Row)].Widths[FontNumber - 1];
        }
    }
    else if (FontNumber == 13)
    {
        for (std::size_t i = 0; i < Names.size(); ++i)
        {
            const std::int64_t Row = SymbolIndex(Names[i]);
            Widths[i] = Row < 0 ? 750 : SymbolGlyphs[std::size_t(Row)].Width;
        }
    }
    else if (FontNumber == 14)
    {
        // Codes 0 to 31 and 255 keep the widths the caller put there; DingbatsWidths is indexed
        // from code 32.
        for (std::size_t Code = 32; Code <= 254; ++Code)
        {
            Widths[Code] = DingbatsWidths[Code - 32];
        }
    }
}

std::uint16_t GetGlyphUnicode(std::string_view Name)
{
    if (Name.empty())
    {
        return 0;
    }
    std::uint16_t Result = 0;
    // The glyph table is consulted only for names whose first byte lies between 'A' and 'z' in
    // ASCII order, a range that also takes in the six punctuation bytes between 'Z' and 'a'.
    if (Name[0] >= 'A' && Name[0] <= 'z')
    {
        Result = GlyphNames().Find(Name);
    }
    // The later rules override the table result: "C65" gives 65 whatever the table holds for it.
    if (Name.size() >= 2 && Name[0] == 'C' &&
        std::all_of(Name.begin() + 1, Name.end(), [](char C) { return C >= '0' && C <= '9'; }))
    {
        // Any count of digits: the low 16 bits of the number they write.
        std::uint32_t Value = 0;
        for (char C : Name.substr(1))
        {
            // Masking at each step keeps the same low 16 bits as the whole number: "C70000" gives
            // 70000 - 65536 = 4464.
            Value = (Value * 10 + std::uint32_t(C - '0')) & 0xFFFF;
        }
        Result = std::uint16_t(Value);
    }
    // The Symbol font's names, which carry their value in the name.
    if (const std::int32_t Value = UnicodeNameValue(Name); Value >= 0)
    {
        Result = std::uint16_t(Value);
    }
    return Result;
}

void GetUnicodeGlyph(std::uint16_t Value, std::string& Name)
{
    for (const TStandardLatinGlyph& Glyph : StandardLatinGlyphs)
    {
        if (Glyph.Unicode == Value)
        {
            Name = Glyph.Name;
            return;
        }
    }
    for (const TSymbolGlyph& Glyph : SymbolGlyphs)
    {
        if (Glyph.Unicode == Value)
        {
            Name = Glyph.Name;
            return;
        }
    }
}

std::uint8_t GetWinAnsiFromUnicode(std::uint16_t Value)
{
    for (const TStandardLatinGlyph& Glyph : StandardLatinGlyphs)
    {
        if (Glyph.Unicode == Value)
        {
            // Only the first Latin row with the value decides. If that row has no WinAnsi code, 0
            // is returned without looking at later rows.
            return Glyph.Codes[ecWinAnsi] < 0 ? 0 : std::uint8_t(Glyph.Codes[ecWinAnsi]);
        }
    }
    return 0;
}

int GetCharID(std::string_view Name)
{
    // An absent name gives -1 + 1 = 0, and the first row gives 1.
    return int(LatinIndex(Name) + 1);
}

std::u16string GetWideStringFromPDFDoc(std::string_view Bytes)
{
    std::u16string Result;
    // Only the FE FF mark selects UTF-16BE, and the mark itself is not copied. Example: FE FF 00
    // 41 4E gives U+0041 then U+4E00.
    if (Bytes.size() >= 2 && std::uint8_t(Bytes[0]) == 0xFE && std::uint8_t(Bytes[1]) == 0xFF)
    {
        for (std::size_t i = 2; i < Bytes.size(); i += 2)
        {
            const std::uint8_t Low = i + 1 < Bytes.size() ? std::uint8_t(Bytes[i + 1]) : 0;
            Result += char16_t(std::uint8_t(Bytes[i]) << 8 | Low);
        }
        return Result;
    }
    // Each byte maps through the 256-entry table, so the result has one unit per input byte.
    const std::array<char16_t, 256>& Table = InitPDFDocUnicode();
    for (char Byte : Bytes)
    {
        Result += Table[std::uint8_t(Byte)];
    }
    return Result;
}

std::string GetUTF8FromPDFDoc(std::string_view Bytes)
{
    return ZarnUTF8Encode(GetWideStringFromPDFDoc(Bytes));
}

std::string GetPDFDocFromWinAnsi(std::string_view Bytes)
{
    // Each byte is replaced in place, so the length is kept; text that starts with the UTF-16 mark
    // is returned as copied.
    std::string Result(Bytes);
    if (ZarnStartsWith(Bytes, "\xFE\xFF"))
    {
        return Result;
    }
    for (char& Byte : Result)
    {
        Byte = char(WinAnsiToPDFDoc[std::uint8_t(Byte)]);
    }
    return Result;
}

TTamselStringList* ScreenFonts()
{
    // Created on the first call; every later caller gets the same pointer until static
    // destruction.
    static const auto List = std::make_unique<TTamselStringList>();
    return List.get();
}

const std::string& GetCJKWidthTable()
{
    // Inflated on the first call, then shared by every caller.
    static const std::string Table = InflateTextDataResource(CJKWidthTableResource);
    return Table;
}
