/*
 * Builds small PDF files for tests by hand. TTestPdf collects pages of positioned text runs; Bytes
 * turns them into numbered objects, and PdfFromObjects lays those out with a cross-reference table
 * and trailer. A run that Windows-1252 can show is written in one of four standard Type1 fonts;
 * any other run switches entirely to an embedded TrueType font, which is read and parsed once from
 * disk. TTempPdf owns a temporary file's path and deletes the file when destroyed or replaced.
 * When qpdf is installed, it can encrypt a written file into a second temporary file.
 */
#include "TestPdf.h"

#include "Program.h"

#include "pdf/text/TextDataTables.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>

namespace {

// The index is the TTestFont value: font f is written as resource /F(f+1) and object 3+f.
const char* const FontNames[] = {"Helvetica", "Helvetica-Bold", "Courier", "Times-Roman"};
constexpr int FontCount = 4;

std::string Number(double value)
{
    char buffer[64];
    // The value is printed fixed with four decimals, then trimmed: 12.5 gives "12.5000" and then
    // "12.5", and 612 gives "612.0000" and then "612".
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    std::string text(buffer, result.ptr);
    // Trailing zeros make no difference to a reader but make files harder to read.
    if (text.find('.') != std::string::npos) {
        // The check for a point keeps the zeros of a whole number such as "100".
        while (!text.empty() && text.back() == '0') {
            text.pop_back();
        }
        if (!text.empty() && text.back() == '.') {
            text.pop_back();
        }
    }
    return text;
}

// Windows-1252 byte of a code point, '?' when it has none.
char WinAnsi(char32_t c)
{
    // ASCII and the range from 0xA0 to 0xFF have the same byte as code point, e.g. U+00E9 gives
    // 0xE9; the range from 0x80 to 0x9F falls through to the table and gives '?'.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<char>(c);
    }
    struct TMap
    {
        char32_t Code;
        unsigned char Byte;
    };
    static const TMap Specials[] = {{0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84},
                                    {0x2026, 0x85}, {0x2020, 0x86}, {0x2021, 0x87}, {0x02C6, 0x88},
                                    {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
                                    {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93},
                                    {0x201D, 0x94}, {0x2022, 0x95}, {0x2013, 0x96}, {0x2014, 0x97},
                                    {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
                                    {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F}};
    // A code point not in the table gives '?', the same byte as a real '?', so callers tell them
    // apart by checking c itself.
    for (const TMap& m : Specials) {
        if (m.Code == c) {
            return static_cast<char>(m.Byte);
        }
    }
    return '?';
}

// The code points of a UTF-8 text (a malformed sequence gives what its bits say).
std::u32string CodePoints(const std::string& utf8)
{
    std::u32string out;
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        // The lead byte sets how many continuation bytes follow: "é" is C3 A9, giving (0x03 << 6)
        // | 0x29 = 0xE9. A lone continuation byte comes out as its own value, and a sequence cut
        // off at the end keeps the bits it has.
        char32_t c = b;
        int extra = 0;
        if (b >= 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else if (b >= 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if (b >= 0xC0) {
            c = b & 0x1F;
            extra = 1;
        }
        ++i;
        for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) {
            c = (c << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        }
        out += c;
    }
    return out;
}

// Text a standard font cannot show (Polish, Czech, Turkish, Russian ...) is written in
// DejaVu Sans (Debian's fonts-dejavu-core), embedded whole as a CID font whose codes are its
// glyph numbers, with a ToUnicode map that gives the text back.
const char* const UnicodeFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One character without a Windows-1252 byte is enough; Content and TextWidth then treat the whole
// run as Unicode.
bool NeedsUnicodeFont(const std::string& utf8)
{
    for (char32_t c : CodePoints(utf8)) {
        if (WinAnsi(c) == '?' && c != U'?') {
            return true;
        }
    }
    return false;
}

// The parts of the TrueType file the writer needs: the glyph of each character (the Windows
// Unicode map, format 4) and the glyphs' advance widths.
struct TUnicodeFont
{
    // The whole font file is kept for the /Length1 entry and for compression.
    std::string File;
    // The zlib-compressed File, written as the FontFile2 stream.
    std::string Compressed;
    // Maps a code point to a glyph number, from the format 4 subtable only.
    std::map<char32_t, uint16_t> Glyphs;
    // Advance widths of the first numberOfHMetrics glyphs from hmtx, in font units.
    std::vector<uint16_t> Advances;
    int UnitsPerEm = 1000;

    uint16_t Glyph(char32_t c) const
    {
        const auto found = Glyphs.find(c);
        // A character the font lacks maps to glyph 0.
        return found == Glyphs.end() ? 0 : found->second;
    }
    // Width in thousandths of the size, as the file's /W array gives it.
    int Width(uint16_t glyph) const
    {
        if (Advances.empty()) {
            return 0;
        }
        // A glyph past the last entry takes the last advance, as hmtx specifies. With an advance
        // of 1229 and UnitsPerEm 2048 the width is 1229000 / 2048 = 600 after integer division.
        const uint16_t advance = Advances[std::min<size_t>(glyph, Advances.size() - 1)];
        return static_cast<int>(advance * 1000L / UnitsPerEm);
    }
};

const TUnicodeFont& UnicodeFont()
{
    // The lambda runs on the first call. If it throws, the static is left uninitialised, so the
    // next call tries again.
    static const TUnicodeFont font = [] {
        TUnicodeFont f;
        std::ifstream in(UnicodeFontPath, std::ios::binary);
        f.File.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // 12 bytes is the offset table header; the table count sits at offset 4.
        if (f.File.size() < 12) {
            throw std::runtime_error(std::string("the test PDF writer needs ") + UnicodeFontPath +
                                     " (fonts-dejavu-core) for text outside Windows-1252");
        }
        const std::string& d = f.File;
        // Big-endian reads that throw instead of reading past the end of the file.
        auto u16 = [&d](size_t at) -> uint32_t {
            if (at + 2 > d.size()) {
                throw std::runtime_error("damaged font file");
            }
            return (static_cast<unsigned char>(d[at]) << 8) | static_cast<unsigned char>(d[at + 1]);
        };
        auto u32 = [&u16](size_t at) -> uint32_t { return (u16(at) << 16) | u16(at + 2); };
        std::map<std::string, size_t> tables;
        // Each table directory record is 16 bytes from offset 12, with its tag at +0 and its
        // offset at +8.
        for (uint32_t i = 0, count = u16(4); i < count; ++i) {
            const size_t entry = 12 + 16 * i;
            tables[d.substr(entry, 4)] = u32(entry + 8);
        }
        for (const char* needed : {"head", "hhea", "hmtx", "cmap"}) {
            if (!tables.count(needed)) {
                throw std::runtime_error(std::string("font file without ") + needed);
            }
        }
        // unitsPerEm is at head+18, numberOfHMetrics at hhea+34, and each hmtx record is 4 bytes
        // beginning with the advance.
        f.UnitsPerEm = static_cast<int>(u16(tables["head"] + 18));
        const uint32_t metrics = u16(tables["hhea"] + 34);
        for (uint32_t g = 0; g < metrics; ++g) {
            f.Advances.push_back(static_cast<uint16_t>(u16(tables["hmtx"] + 4 * g)));
        }
        const size_t cmap = tables["cmap"];
        for (uint32_t i = 0, count = u16(cmap + 2); i < count; ++i) {
            const size_t record = cmap + 4 + 8 * i;
            // Only platform 3, encoding 1 (Windows Unicode BMP) is used; the first such record
            // with a format 4 subtable ends the loop at the break.
            if (u16(record) != 3 || u16(record + 2) != 1) {
                continue;
            }
            const size_t sub = cmap + u32(record + 4);
            if (u16(sub) != 4) {
                continue;
            }
            // segCountX2 is at +6. endCode starts at +14, and after a 2-byte pad come the
            // startCode, idDelta and idRangeOffset arrays, each segments entries long.
            const uint32_t segments = u16(sub + 6) / 2;
            const size_t ends = sub + 14, starts = ends + 2 * segments + 2,
                         deltas = starts + 2 * segments, offsets = deltas + 2 * segments;
            for (uint32_t s = 0; s < segments; ++s) {
                const uint32_t start = u16(starts + 2 * s), end = u16(ends + 2 * s);
                const uint32_t delta = u16(deltas + 2 * s), offset = u16(offsets + 2 * s);
                // 0xFFFF is skipped because it ends the final sentinel segment. For a segment from
                // 0x41 to 0x5A with delta 0xFFE3, 'A' maps to (0x41 + 0xFFE3) & 0xFFFF = 0x24.
                for (uint32_t c = start; c <= end && c != 0xFFFF; ++c) {
                    uint32_t glyph = 0;
                    if (offset == 0) {
                        glyph = (c + delta) & 0xFFFF;
                    } else if (const uint32_t g = u16(offsets + 2 * s + offset + 2 * (c - start))) {
                        glyph = (g + delta) & 0xFFFF;
                    }
                    if (glyph != 0) {
                        f.Glyphs[c] = static_cast<uint16_t>(glyph);
                    }
                }
            }
            break;
        }
        // compressBound gives the largest possible output; the second resize shrinks the buffer to
        // the size compress reports.
        uLongf size = compressBound(static_cast<uLong>(f.File.size()));
        f.Compressed.resize(size);
        if (compress(reinterpret_cast<Bytef*>(f.Compressed.data()), &size,
                     reinterpret_cast<const Bytef*>(f.File.data()),
                     static_cast<uLong>(f.File.size())) != Z_OK) {
            throw std::runtime_error("cannot compress the font file");
        }
        f.Compressed.resize(size);
        return f;
    }();
    return font;
}

std::string Hex4(unsigned value)
{
    char buffer[8];
    // Four uppercase hex digits of the low 16 bits, e.g. 36 gives "0024".
    std::snprintf(buffer, sizeof buffer, "%04X", value & 0xFFFF);
    return buffer;
}

// A run in the Unicode font: its glyph numbers as a hex string.
std::string GlyphString(const std::string& utf8)
{
    // With Identity-H, each glyph number is a two-byte code; a character the font lacks is written
    // as 0000.
    std::string out = "<";
    for (char32_t c : CodePoints(utf8)) {
        out += Hex4(UnicodeFont().Glyph(c));
    }
    return out + ">";
}

std::string PdfString(const std::string& utf8)
{
    // Only the delimiters and the backslash are escaped, so the literal string stays balanced;
    // every other byte is written as it is.
    std::string out = "(";
    for (char32_t c : CodePoints(utf8)) {
        const char byte = WinAnsi(c);
        if (byte == '(' || byte == ')' || byte == '\\') {
            out += '\\';
        }
        out += byte;
    }
    out += ")";
    return out;
}

// A new file's path in the temporary folder: the stem and a number. The number is digits only,
// because the recogniser reads the file's name for a bank's name ("BMO", "PNC"), and random
// letters would now and then name one and change what a test reads.
std::string TempPath(const std::string& stem, const std::string& extension)
{
    // The generator is seeded once per thread from random_device.
    thread_local std::mt19937 numbers(std::random_device{}());
    std::uniform_int_distribution<int> number(0, 999999);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%06d", number(numbers));
        const std::string path =
            (std::filesystem::temp_directory_path() / (stem + "-" + digits + extension)).string();
        // O_EXCL claims a name only by creating the file. EEXIST tries a new number, any other
        // error stops at once, and 1000 collisions also end in the throw.
        const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        if (fd >= 0) {
            close(fd);
            return path;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    throw std::runtime_error("cannot create a temporary file");
}

} // namespace

TTempPdf::~TTempPdf()
{
    // A moved-from object has an empty path and removes nothing; the error_code overload keeps the
    // destructor from throwing.
    if (!FPath.empty()) {
        std::error_code error;
        std::filesystem::remove(FPath, error);
    }
}

TTempPdf::TTempPdf(TTempPdf&& other) noexcept : FPath(std::move(other.FPath))
{
    // The source is cleared so that only one object deletes the file.
    other.FPath.clear();
}

TTempPdf& TTempPdf::operator=(TTempPdf&& other) noexcept
{
    if (this != &other) {
        // The file this object held is removed before it takes the other's path.
        if (!FPath.empty()) {
            std::error_code error;
            std::filesystem::remove(FPath, error);
        }
        FPath = std::move(other.FPath);
        other.FPath.clear();
    }
    return *this;
}

TTestPage& TTestPdf::AddPage(double width, double height)
{
    // The returned reference stays valid only until the next AddPage, which may reallocate FPages.
    FPages.push_back(TTestPage{width, height, {}, {}});
    return FPages.back();
}

void TTestPdf::Text(double x, double y, const std::string& text, double size, TTestFont font)
{
    // Text added before any page goes onto a page made by AddPage with its default arguments.
    if (FPages.empty()) {
        AddPage();
    }
    FPages.back().Runs.push_back(TTestTextRun{x, y, text, size, font});
}

void TTestPdf::TextAt300(int left, int top, const std::string& text, double size, TTestFont font)
{
    if (FPages.empty()) {
        AddPage();
    }
    // Converts a 300-dpi position, measured from the top left to the top of capitals, into a
    // baseline in points from the bottom left. Left 600 gives 144 pt; on a 792 pt page, top 300
    // gives a baseline of 792 - 72 - CapHeight(size).
    const double x = left * 72.0 / 300.0;
    const double y = FPages.back().Height - top * 72.0 / 300.0 - CapHeight(size);
    Text(x, y, text, size, font);
}

void TTestPdf::TextRight(double right, double y, const std::string& text, double size,
                         TTestFont font)
{
    // The run starts its measured width to the left of right, so it ends at right.
    Text(right - TextWidth(text, size, font), y, text, size, font);
}

double TTestPdf::TextWidth(const std::string& text, double size, TTestFont font)
{
    // Adobe's metrics number the standard fonts Courier, Courier-Bold, Courier-BoldOblique,
    // Courier-Oblique, Helvetica, Helvetica-Bold, ... Times-Roman: the writer's four fonts
    // are 1, 5, 6 and 9 of them.
    static const int MetricsIndex[FontCount] = {4, 5, 0, 8};
    // Widths by Windows-1252 byte, looked up once per font.
    static const auto Widths = [] {
        // A byte that no glyph maps to keeps width 0.
        std::array<std::array<int, 256>, FontCount> widths{};
        for (int f = 0; f < FontCount; ++f) {
            for (const TStandardLatinGlyph& glyph : StandardLatinGlyphs) {
                const char byte = WinAnsi(glyph.Unicode);
                // A glyph with no Windows-1252 byte is skipped, so it cannot overwrite the width
                // of '?'; the '?' glyph itself is kept.
                if (byte != '?' || glyph.Unicode == U'?') {
                    widths[static_cast<size_t>(f)][static_cast<unsigned char>(byte)] =
                        glyph.Widths[MetricsIndex[f]];
                }
            }
        }
        return widths;
    }();
    double thousandths = 0;
    // A Unicode run is measured in the embedded font whatever font is passed, matching Content,
    // which switches the whole run.
    if (NeedsUnicodeFont(text)) {
        for (char32_t c : CodePoints(text)) {
            thousandths += UnicodeFont().Width(UnicodeFont().Glyph(c));
        }
        return thousandths * size / 1000.0;
    }
    for (char32_t c : CodePoints(text)) {
        // A character the writer turns into "?" is measured as one.
        thousandths += Widths[static_cast<size_t>(font)][static_cast<unsigned char>(WinAnsi(c))];
    }
    // Widths are thousandths of the size: 1112 at size 10 is 11.12 pt.
    return thousandths * size / 1000.0;
}

std::string TTestPdf::Bytes() const
{
    // Objects: 1 catalog, 2 page tree, 3.. fonts, then a page and its content per page.
    const int firstFont = 3;
    // With four fonts this is 7, so page i is object 7 + 2i and its content is 8 + 2i.
    const int firstPage = firstFont + FontCount;
    std::vector<std::string> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    // The page object numbers are computed here, before the pages are pushed; they hold only if
    // the fonts are pushed first.
    for (size_t i = 0; i < FPages.size(); ++i) {
        kids += std::to_string(firstPage + 2 * static_cast<int>(i)) + " 0 R ";
    }
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " +
                      std::to_string(FPages.size()) + " >>");
    for (int f = 0; f < FontCount; ++f) {
        objects.push_back(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + FontNames[f] +
                          " /Encoding /WinAnsiEncoding >>");
    }
    std::string fontResources;
    for (int f = 0; f < FontCount; ++f) {
        // These names, /F1 to /F4, are the ones Content writes from the TTestFont value.
        fontResources +=
            "/F" + std::to_string(f + 1) + " " + std::to_string(firstFont + f) + " 0 R ";
    }
    // The Unicode font's objects follow the pages, so files without such text stay as they were.
    std::map<uint16_t, char32_t> glyphsUsed;
    // Ordered by glyph number; emplace keeps the first character seen for a glyph, so characters
    // that share a glyph give one entry.
    for (const TTestPage& page : FPages) {
        for (const TTestTextRun& run : page.Runs) {
            if (NeedsUnicodeFont(run.Text)) {
                for (char32_t c : CodePoints(run.Text)) {
                    glyphsUsed.emplace(UnicodeFont().Glyph(c), c);
                }
            }
        }
    }
    // The five Unicode font objects take numbers unicodeFont to unicodeFont + 4, in push order:
    // Type0 font, CID font, ToUnicode map, descriptor and font file. ref(k) depends on that order.
    const int unicodeFont = firstPage + 2 * static_cast<int>(FPages.size());
    if (!glyphsUsed.empty()) {
        // Every page gets /F5 once any page needs it; Content uses the same name, FontCount + 1.
        fontResources +=
            "/F" + std::to_string(FontCount + 1) + " " + std::to_string(unicodeFont) + " 0 R ";
    }
    for (size_t i = 0; i < FPages.size(); ++i) {
        const TTestPage& page = FPages[i];
        const int contentObject = firstPage + 2 * static_cast<int>(i) + 1;
        // Every page shares the same font resources.
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(page.Width) +
                          " " + Number(page.Height) + "] /Resources << /Font << " + fontResources +
                          ">> >> /Contents " + std::to_string(contentObject) + " 0 R >>");
        const std::string content = Content(page);
        // /Length counts only the content; the newline before endstream is not part of the stream.
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" +
                          content + "\nendstream");
    }
    if (!glyphsUsed.empty()) {
        const TUnicodeFont& font = UnicodeFont();
        const std::string name = "/DejaVuSans";
        auto ref = [unicodeFont](int k) { return std::to_string(unicodeFont + k) + " 0 R"; };
        objects.push_back("<< /Type /Font /Subtype /Type0 /BaseFont " + name +
                          " /Encoding /Identity-H /DescendantFonts [" + ref(1) + "] /ToUnicode " +
                          ref(2) + " >>");
        std::string widths;
        for (const auto& [glyph, c] : glyphsUsed) {
            // Each used glyph gets its own width entry "g [w]"; any other glyph falls to /DW.
            widths += std::to_string(glyph) + " [" + std::to_string(font.Width(glyph)) + "] ";
        }
        objects.push_back("<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name +
                          " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement "
                          "0 >> /FontDescriptor " +
                          ref(3) + " /DW 600 /W [" + widths + "] /CIDToGIDMap /Identity >>");
        std::string map = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                          "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> "
                          "def\n/CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
                          "1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
        // A bfchar block holds at most 100 entries.
        auto next = glyphsUsed.begin();
        // 250 used glyphs, for example, give blocks of 100, 100 and 50 entries.
        while (next != glyphsUsed.end()) {
            std::string block;
            int count = 0;
            for (; next != glyphsUsed.end() && count < 100; ++next, ++count) {
                block += '<';
                block += Hex4(next->first);
                block += "> <";
                block += Hex4(static_cast<unsigned>(next->second));
                block += ">\n";
            }
            map += std::to_string(count) + " beginbfchar\n" + block + "endbfchar\n";
        }
        map += "endcmap CMapName currentdict /CMap defineresource pop end end\n";
        objects.push_back("<< /Length " + std::to_string(map.size()) + " >>\nstream\n" + map +
                          "\nendstream");
        objects.push_back("<< /Type /FontDescriptor /FontName " + name +
                          " /Flags 32 /FontBBox [-1021 -463 1793 1232] /ItalicAngle 0 /Ascent 928 "
                          "/Descent -236 /CapHeight 729 /StemV 80 /FontFile2 " +
                          ref(4) + " >>");
        // /Length is the compressed size and /Length1 the size of the uncompressed font file.
        objects.push_back("<< /Length " + std::to_string(font.Compressed.size()) + " /Length1 " +
                          std::to_string(font.File.size()) + " /Filter /FlateDecode >>\nstream\n" +
                          font.Compressed + "\nendstream");
    }

    // PdfFromObjects numbers the objects from 1 in vector order, so the push order above must
    // match every object number computed earlier.
    return PdfFromObjects(objects);
}

std::string TTestPdf::Content(const TTestPage& page)
{
    std::string content;
    for (const TTestTextRun& run : page.Runs) {
        const bool unicode = NeedsUnicodeFont(run.Text);
        // A Unicode run uses /F5; otherwise the TTestFont value plus 1 picks /F1 to /F4.
        const int font = unicode ? FontCount + 1 : static_cast<int>(run.Font) + 1;
        content += "BT /F" + std::to_string(font) + " " + Number(run.Size) + " Tf 1 0 0 1 " +
                   Number(run.X) + " " + Number(run.Y) + " Tm " +
                   (unicode ? GlyphString(run.Text) : PdfString(run.Text)) + " Tj ET\n";
    }
    // The page's extra content is appended raw after all of its runs.
    return content + page.ExtraContent;
}

TTempPdf TTestPdf::WriteTemp(const std::string& stem) const
{
    return WriteTempFile(Bytes(), stem, ".pdf");
}

// The text shown is always "ab" in /F1, so the content needs a page whose resources name /F1, as
// OnePageOfContent gives. Each Td moves from the start of the current line, not from the end of
// the text, so every run starts 0.05 units left of the previous run's start and the runs overlap
// almost entirely.
std::string CrowdedLineContent(int count)
{
    std::string content = "BT /F1 9 Tf 500 700 Td\n";
    for (int k = 0; k < count; ++k) {
        content += "(ab) Tj -0.05 0 Td\n";
    }
    return content + "ET\n";
}

TTempPdf WriteTempFile(const std::string& bytes, const std::string& stem,
                       const std::string& extension)
{
    // The file is owned before it is written, so when the throw below happens the destructor
    // removes it.
    TTempPdf file(TempPath(stem, extension));
    std::ofstream stream(file.Path(), std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!stream) {
        throw std::runtime_error("cannot write a temporary file");
    }
    return file;
}

bool QpdfAvailable()
{
    // Checked once per process; a failed start leaves ExitCode at -1 and counts as unavailable.
    static const bool available = RunProgram({"qpdf", "--version"}).ExitCode == 0;
    return available;
}

bool EncryptWithQpdf(const std::string& in, const std::string& out, const std::string& userPassword,
                     const std::string& ownerPassword)
{
    if (!QpdfAvailable()) {
        return false;
    }
    // Exit code 3 means success with warnings.
    const int code =
        RunProgram({"qpdf", "--encrypt", userPassword, ownerPassword, "256", "--", in, out})
            .ExitCode;
    return code == 0 || code == 3;
}

TTempPdf EncryptedTemp(const TTestPdf& pdf, const std::string& userPassword,
                       const std::string& ownerPassword)
{
    // An empty TTempPdf means there is no encrypted file, whether qpdf is missing or fails; the
    // plain file is deleted on every return.
    if (!QpdfAvailable()) {
        return TTempPdf();
    }
    TTempPdf plain = pdf.WriteTemp("tallowby-plain");
    // The output name is claimed as an empty file first, and qpdf then writes over it.
    TTempPdf encrypted(TempPath("tallowby-encrypted", ".pdf"));
    if (!EncryptWithQpdf(plain.Path(), encrypted.Path(), userPassword, ownerPassword)) {
        return TTempPdf();
    }
    return encrypted;
}

std::string PdfFromObjects(const std::vector<std::string>& objects, int rootObject)
{
    std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Each offset is the byte position where an object starts, which the cross-reference table
        // must list.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    // Entry 0 is the head of the free list. Every entry is exactly 20 bytes: 10 digits, a space, 5
    // digits, a space, n, a space and a newline.
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        out += entry;
    }
    // /Size counts entry 0, so it is the number of objects plus one.
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root " +
           std::to_string(rootObject) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

std::string OnePageOfContent(const std::string& content)
{
    // The numbering is fixed: 1 catalog, 2 page tree, 3 page, 4 content and 5 Helvetica, named
    // /F1, with no /Encoding entry.
    return PdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << "
         "/Font << /F1 5 0 R >> >> >>",
         "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
}
