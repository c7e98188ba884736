#include "TestPdf.h"

#include "Program.h"

#include "pdf/text/TextDataTables.h"

#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

const char* const FontNames[] = {"Helvetica", "Helvetica-Bold", "Courier", "Times-Roman"};
constexpr int FontCount = 4;

std::string Number(double value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    std::string text(buffer, result.ptr);
    // Trailing zeros make no difference to a reader but make files harder to read.
    if (text.find('.') != std::string::npos) {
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

std::string PdfString(const std::string& utf8)
{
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

std::string TempPath(const std::string& stem, const std::string& extension)
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / (stem + "-XXXXXX" + extension)).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkstemps(buffer.data(), static_cast<int>(extension.size()));
    if (fd < 0) {
        throw std::runtime_error("cannot create a temporary file");
    }
    close(fd);
    return std::string(buffer.data());
}

} // namespace

TTempPdf::~TTempPdf()
{
    if (!FPath.empty()) {
        std::error_code error;
        std::filesystem::remove(FPath, error);
    }
}

TTempPdf::TTempPdf(TTempPdf&& other) noexcept : FPath(std::move(other.FPath))
{
    other.FPath.clear();
}

TTempPdf& TTempPdf::operator=(TTempPdf&& other) noexcept
{
    if (this != &other) {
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
    FPages.push_back(TTestPage{width, height, {}, {}});
    return FPages.back();
}

void TTestPdf::Text(double x, double y, const std::string& text, double size, TTestFont font)
{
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
    const double x = left * 72.0 / 300.0;
    const double y = FPages.back().Height - top * 72.0 / 300.0 - CapHeight(size);
    Text(x, y, text, size, font);
}

void TTestPdf::TextRight(double right, double y, const std::string& text, double size,
                         TTestFont font)
{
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
        std::array<std::array<int, 256>, FontCount> widths{};
        for (int f = 0; f < FontCount; ++f) {
            for (const TStandardLatinGlyph& glyph : StandardLatinGlyphs) {
                const char byte = WinAnsi(glyph.Unicode);
                if (byte != '?' || glyph.Unicode == U'?') {
                    widths[static_cast<size_t>(f)][static_cast<unsigned char>(byte)] =
                        glyph.Widths[MetricsIndex[f]];
                }
            }
        }
        return widths;
    }();
    double thousandths = 0;
    for (char32_t c : CodePoints(text)) {
        // A character the writer turns into "?" is measured as one.
        thousandths += Widths[static_cast<size_t>(font)][static_cast<unsigned char>(WinAnsi(c))];
    }
    return thousandths * size / 1000.0;
}

std::string TTestPdf::Bytes() const
{
    // Objects: 1 catalog, 2 page tree, 3.. fonts, then a page and its content per page.
    const int firstFont = 3;
    const int firstPage = firstFont + FontCount;
    std::vector<std::string> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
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
        fontResources +=
            "/F" + std::to_string(f + 1) + " " + std::to_string(firstFont + f) + " 0 R ";
    }
    for (size_t i = 0; i < FPages.size(); ++i) {
        const TTestPage& page = FPages[i];
        const int contentObject = firstPage + 2 * static_cast<int>(i) + 1;
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(page.Width) +
                          " " + Number(page.Height) + "] /Resources << /Font << " + fontResources +
                          ">> >> /Contents " + std::to_string(contentObject) + " 0 R >>");
        const std::string content = Content(page);
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" +
                          content + "\nendstream");
    }

    return PdfFromObjects(objects);
}

std::string TTestPdf::Content(const TTestPage& page)
{
    std::string content;
    for (const TTestTextRun& run : page.Runs) {
        content += "BT /F" + std::to_string(static_cast<int>(run.Font) + 1) + " " +
                   Number(run.Size) + " Tf 1 0 0 1 " + Number(run.X) + " " + Number(run.Y) +
                   " Tm " + PdfString(run.Text) + " Tj ET\n";
    }
    return content + page.ExtraContent;
}

TTempPdf TTestPdf::WriteTemp(const std::string& stem) const
{
    return WriteTempFile(Bytes(), stem, ".pdf");
}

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
    if (!QpdfAvailable()) {
        return TTempPdf();
    }
    TTempPdf plain = pdf.WriteTemp("tallowby-plain");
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
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root " +
           std::to_string(rootObject) + " 0 R >>\nstartxref\n" + std::to_string(xref) +
           "\n%%EOF\n";
    return out;
}
