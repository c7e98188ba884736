/*
 * Converts PDF text strings between bytes and wide strings through one PDFDocEncoding table built
 * at compile time, which decoding reads by code and encoding searches by unit. Decoding picks its
 * branch by the first two bytes. Encoding first strips a length prefix through
 * ZarnLengthAdjustment, tries one PDFDocEncoding byte per unit through ValidPDFDocWideChar, and
 * otherwise writes UTF-16 big-endian. The other functions are per-unit conversions and surrogate
 * pairing.
 */
#include "pdf/reader/TextStrings.h"

#include "pdf/reader/UnicodeConvert.h"

namespace {

constexpr std::array<char16_t, 256> MakePDFDocTable()
{
    // Every code starts mapped to itself, so any code that no later line touches keeps its own
    // value.
    std::array<char16_t, 256> table{};
    for (int code = 0; code < 256; ++code) {
        table[code] = char16_t(code);
    }
    table[0x16] = 0x0017;
    constexpr char16_t Accents[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9,
                                     0x02DD, 0x02DB, 0x02DA, 0x02DC};
    for (int i = 0; i < 8; ++i) {
        table[0x18 + i] = Accents[i];
    }
    constexpr char16_t Punctuation[31] = {
        0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
        0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
        0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E};
    // The 31 units fill 0x80 to 0x9E, leaving 0x9F for its own entry below.
    for (int i = 0; i < 31; ++i) {
        table[0x80 + i] = Punctuation[i];
    }
    table[0x7F] = 0xFFFD;
    table[0x9F] = 0xFFFD;
    table[0xA0] = 0x20AC;
    table[0xAD] = 0xFFFD;
    return table;
}

// Built at compile time, so it is complete before any call and needs no setup.
constexpr std::array<char16_t, 256> PDFDocTable = MakePDFDocTable();

void AppendBigEndian(std::string& out, char16_t unit)
{
    // High byte first: unit 0x1234 appends 0x12, then 0x34.
    out.push_back(char(unit >> 8));
    out.push_back(char(unit & 0xFF));
}

} // namespace

const std::array<char16_t, 256>& InitPDFDocUnicode()
{
    return PDFDocTable;
}

std::u16string ZarnDecodeTextString(std::string_view S)
{
    const auto byte = [&](std::size_t i) { return uint8_t(S[i]); };
    if (S.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
        // The mark is read with the rest and dropped by the converter; an odd last byte is
        // the high half of a unit.
        std::u16string units((S.size() + 1) / 2, u'\0');
        // For FE FF 00 41 42 this gives FEFF, 0041 and 4200.
        for (std::size_t i = 0; i < units.size(); ++i) {
            const uint8_t low = 2 * i + 1 < S.size() ? byte(2 * i + 1) : 0;
            units[i] = char16_t(byte(2 * i) << 8 | low);
        }
        std::u16string text;
        ZarnUnicodeConvert16To16(units, text, 1, 1, 1, 3);
        return text;
    }
    if (S.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
        // The mark is skipped and an odd last byte is dropped: five bytes give one unit.
        std::u16string text((S.size() - 2) / 2, u'\0');
        for (std::size_t i = 0; i < text.size(); ++i) {
            text[i] = char16_t(byte(2 + 2 * i) | byte(3 + 2 * i) << 8);
        }
        return text;
    }
    std::u16string text(S.size(), u'\0');
    for (std::size_t i = 0; i < S.size(); ++i) {
        text[i] = PDFDocTable[byte(i)];
    }
    return text;
}

std::string ZarnEncodeTextString(std::u16string_view Text, bool Force)
{
    const std::u16string adjusted = ZarnLengthAdjustment(Text);
    // An empty text encodes as no bytes at all, with no mark.
    if (adjusted.empty()) {
        return std::string();
    }
    if (!Force) {
        std::string bytes;
        bytes.reserve(adjusted.size());
        for (char16_t unit : adjusted) {
            const int code = ValidPDFDocWideChar(unit);
            // The loop ends at the first unit without a code, and the length check below then
            // turns away the partial bytes.
            if (code < 0) {
                break;
            }
            bytes.push_back(char(code));
        }
        // PDFDocEncoding bytes that begin like a byte-order mark would read back as UTF-16.
        const bool looksLikeMark =
            bytes.size() >= 2 && ((bytes[0] == '\xFE' && bytes[1] == '\xFF') ||
                                  (bytes[0] == '\xFF' && bytes[1] == '\xFE'));
        if (bytes.size() == adjusted.size() && !looksLikeMark) {
            return bytes;
        }
    }
    std::u16string units;
    ZarnUnicodeConvert16To16(adjusted, units, 1, 1, 2, 3);
    std::string bytes;
    bytes.reserve(2 * units.size());
    for (char16_t unit : units) {
        AppendBigEndian(bytes, unit);
    }
    return bytes;
}

int ValidPDFDocWideChar(char16_t Ch)
{
    // A unit whose own code was overridden falls through to the search, which returns -1 unless
    // another code maps to it.
    if (Ch < 256 && PDFDocTable[Ch] == Ch) {
        return Ch;
    }
    // The lowest matching code wins: U+FFFD, which 0x7F, 0x9F and 0xAD all map to, encodes as
    // 0x7F.
    for (int code = 0; code < 256; ++code) {
        if (PDFDocTable[code] == Ch) {
            return code;
        }
    }
    return -1;
}

std::string ZarnEncodePDFDoc(std::u16string_view Values)
{
    std::string bytes;
    bytes.reserve(Values.size());
    for (char16_t unit : Values) {
        const int code = ValidPDFDocWideChar(unit);
        bytes.push_back(code < 0 ? '?' : char(code));
    }
    return bytes;
}

std::u16string ZarnLatin1ToWideString(std::string_view S)
{
    std::u16string text;
    text.reserve(S.size());
    for (char c : S) {
        const uint8_t b = uint8_t(c);
        text.push_back(b < 127 ? char16_t(b) : char16_t(0xFFFD));
    }
    return text;
}

std::string ZarnWideStringToLatin1(std::u16string_view Values)
{
    std::string bytes;
    bytes.reserve(Values.size());
    for (char16_t unit : Values) {
        // Units of 256 and above are dropped, so the result can be shorter than the text.
        if (unit < 256) {
            bytes.push_back(char(unit));
        }
    }
    return bytes;
}

TZarnCardinalArray ZarnUTF16ToCodeList(std::u16string_view Values)
{
    TZarnCardinalArray codes;
    codes.reserve(Values.size());
    for (std::size_t i = 0; i < Values.size(); ++i) {
        const uint32_t unit = Values[i];
        // Any following unit is combined, low surrogate or not; a low surrogate on its own passes
        // through as itself.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 == Values.size()) {
                break;
            }
            // The sum never goes negative: the smallest next unit still leaves 0x2400.
            const uint32_t next = Values[++i];
            // D83D DE00: 0x3D * 1024 + 0xDE00 + 0x10000 - 0xDC00 = 0x1F600.
            codes.push_back((unit - 0xD800) * 1024 + next + 0x10000 - 0xDC00);
        } else {
            codes.push_back(unit);
        }
    }
    return codes;
}

std::u16string ZarnEncodeUTF16Code(uint32_t Code)
{
    if (Code <= 0xFFFF) {
        return std::u16string(1, char16_t(Code));
    }
    // For 0x1F600 the offset is 0xF600: its upper ten bits, 0x3D, make D83D, and its lower ten,
    // 0x200, make DE00.
    const uint32_t offset = Code - 0x10000;
    return {char16_t(0xD800 + ((offset >> 10) & 0x3FF)), char16_t(0xDC00 + (offset & 0x3FF))};
}

std::u16string ZarnLengthAdjustment(std::u16string_view Text)
{
    if (Text.size() < 2 || (Text[0] >> 8) != 0xE7 || (Text[1] >> 8) != 0xF8) {
        return std::u16string(Text);
    }
    // The second unit's low byte is the count's high byte: E705 F800 gives 5, and substr keeps
    // fewer units when fewer follow.
    const std::size_t count = (Text[1] & 0xFF) << 8 | (Text[0] & 0xFF);
    return std::u16string(Text.substr(2, count));
}
