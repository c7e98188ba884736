#pragma once
// A tiny PDF writer for tests: pages of any size with text runs at given positions in the
// standard fonts (WinAnsiEncoding), written with a correct cross-reference table.
//
//   TTestPdf pdf;                                    // no page yet
//   pdf.AddPage();                                   // US Letter, 612 x 792 points
//   pdf.Text(72, 700, "Date Description Amount");    // baseline at (72, 700) points, y up
//   pdf.TextAt300(300, 450, "01/15/2019", 10);       // top-left in 1/300 inch, y down
//   TTempPdf file = pdf.WriteTemp();                 // removed when `file` goes
//   ... open file.Path() ...
//
// Text is UTF-8. A run with characters outside Windows-1252 (Polish, Czech, Turkish, Russian
// ...) is written in DejaVu Sans from fonts-dejavu-core, embedded as a CID font with a ToUnicode
// map, whatever font it asks for; a character that font lacks reads as nothing. Every run is
// written with its own text matrix, so runs never depend on each other's widths.
//
// EncryptWithQpdf makes a password-protected copy with qpdf (AES-256); tests that need one
// skip themselves when QpdfAvailable() is false.

#include <string>
#include <vector>

enum class TTestFont
{
    Helvetica,
    HelveticaBold,
    Courier,
    Times
};

struct TTestTextRun
{
    double X = 0;     // points from the left edge
    double Y = 0;     // baseline, points from the bottom edge
    std::string Text; // UTF-8
    double Size = 10; // points
    TTestFont Font = TTestFont::Helvetica;
};

struct TTestPage
{
    double Width = 612;
    double Height = 792;
    std::vector<TTestTextRun> Runs;
    // Extra content-stream operators appended after the runs (for odd cases).
    std::string ExtraContent;
};

// A file that is deleted when the object goes out of scope.
class TTempPdf
{
public:
    TTempPdf() = default;
    explicit TTempPdf(std::string path) : FPath(std::move(path)) {}
    ~TTempPdf();
    TTempPdf(TTempPdf&& other) noexcept;
    TTempPdf& operator=(TTempPdf&& other) noexcept;
    TTempPdf(const TTempPdf&) = delete;
    TTempPdf& operator=(const TTempPdf&) = delete;

    const std::string& Path() const { return FPath; }
    bool Empty() const { return FPath.empty(); }

private:
    std::string FPath;
};

class TTestPdf
{
public:
    // Starts a new page; the following Text calls go onto it.
    TTestPage& AddPage(double width = 612, double height = 792);

    // Baseline at (x, y) points, y measured from the bottom edge.
    void Text(double x, double y, const std::string& text, double size = 10,
              TTestFont font = TTestFont::Helvetica);

    // Left and top in 1/300 inch from the page's top-left corner, as the recogniser counts.
    // The baseline goes CapHeight(size) below top, so the run PDFium reports starts close to
    // the given top (within a unit or two of rounding).
    void TextAt300(int left, int top, const std::string& text, double size = 10,
                   TTestFont font = TTestFont::Helvetica);
    static double CapHeight(double size) { return size * 0.718; }
    // A run ending at right (points), as amounts stand in their column.
    void TextRight(double right, double y, const std::string& text, double size = 10,
                   TTestFont font = TTestFont::Helvetica);
    // The width of text in points, from the standard fonts' metrics (DejaVu Sans's for text
    // outside Windows-1252).
    static double TextWidth(const std::string& text, double size = 10,
                            TTestFont font = TTestFont::Helvetica);

    std::vector<TTestPage>& Pages() { return FPages; }
    const std::vector<TTestPage>& Pages() const { return FPages; }

    // The whole file.
    std::string Bytes() const;
    // A page's content stream as the file holds it: font /Fn is TTestFont n - 1.
    static std::string Content(const TTestPage& page);
    // Writes the file under the temporary folder (name starts with stem).
    TTempPdf WriteTemp(const std::string& stem = "tallowby-test") const;

private:
    std::vector<TTestPage> FPages;
};

// A file of the given object bodies (object n at index n - 1) with a correct cross-reference
// table and rootObject as the catalog: for content the page writer does not make.
std::string PdfFromObjects(const std::vector<std::string>& objects, int rootObject = 1);
// A file of one page whose content is given, its font F1 Helvetica: objects 1 catalog,
// 2 pages, 3 page, 4 content, 5 font.
std::string OnePageOfContent(const std::string& content);

// Page content of count text objects ("ab" in /F1) on one line, each drawn a little left of
// the one before: a page too crowded for PDFium's text page to be loaded in time.
std::string CrowdedLineContent(int count);

// Writes bytes to a new temporary file (for damaged or non-PDF inputs).
TTempPdf WriteTempFile(const std::string& bytes, const std::string& stem = "tallowby-test",
                       const std::string& extension = ".pdf");

// qpdf can be run from the PATH.
bool QpdfAvailable();
// qpdf --encrypt USERPW OWNERPW 256 -- in out; true when qpdf succeeded.
bool EncryptWithQpdf(const std::string& in, const std::string& out, const std::string& userPassword,
                     const std::string& ownerPassword);
// Encrypted copy of a test PDF as a temporary file; empty when qpdf failed or is missing.
TTempPdf EncryptedTemp(const TTestPdf& pdf, const std::string& userPassword,
                       const std::string& ownerPassword = "owner-secret");
