// The PDFium engine answers rectangle texts and character lookups from its own table of the
// page's characters; PDFium's per-call functions are the reference. Both must give the same
// raw runs, lines and merged runs, to the last unit, on generated odd pages and on the real
// files of the corpus.

#include "PageTextFixture.h"

#include "statement/PDFExtractorPDFium.h"
#include "support/TestPdf.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

// Every field the engine and line grouping set, printed exactly.
std::string Describe(const TTextElement& e)
{
    // %a prints each double in hexadecimal float form without rounding, so even a one-bit
    // difference between the two ways shows up in the text.
    char rect[160];
    std::snprintf(rect, sizeof rect, "%a %a %a %a", e.OriginalRect.Top, e.OriginalRect.Left,
                  e.OriginalRect.Bottom, e.OriginalRect.Right);
    std::ostringstream s;
    s << ToUtf8(e.Value()) << "|t" << e.Top << "|l" << e.Left << "|w" << e.Width << "|h" << e.Height
      << "|" << ToUtf8(e.ElementTypeAsString()) << "|n" << e.LineNumber << "|" << rect;
    return s.str();
}

// One extraction, raw runs as Parse leaves them, then lines and merged runs, one line of text
// per element so that a difference points at the element.
std::vector<std::string> Extraction(const std::string& path, bool table)
{
    // Pins the locale and date state before every extraction, so both runs of a file start from
    // the same global state.
    FormatSettings() = TFormatSettings::EnglishUS();
    TDateHelper::ResetState();
    TDateHelper::SetPreferredDateFormat(u"m/d/y");
    TPDFExtractorPDFium::SetCharacterTable(table);
    std::vector<std::string> out;
    TPDFExtractorPDFium engine;
    TPageList pages;
    try {
        // A parse error becomes an item in the list rather than escaping. Two runs that fail with
        // the same message therefore compare equal, and any pages read before the failure are
        // still listed.
        engine.Parse(FromUtf8(path), pages);
    } catch (const EPdfError& e) {
        out.push_back(std::string("error ") + e.what());
    }
    // Sets the switch back to true straight after Parse (TearDown does the same), so a later
    // extraction that does not set it is not left on the reference path.
    TPDFExtractorPDFium::SetCharacterTable(true);
    for (const auto& page : pages) {
        out.push_back("page " + std::to_string(page->Number) + " " + std::to_string(page->Width) +
                      "x" + std::to_string(page->Height));
        for (const auto& run : page->Chars) {
            out.push_back("run " + Describe(*run));
        }
        // Raw runs are recorded before GroupLines runs, so a difference in the engine's output is
        // reported before any difference it causes in lines or merged texts.
        TPDFExtractor::GroupLines(*page);
        for (const auto& line : page->Lines) {
            std::string l = "line " + std::to_string(line->LineNumber) + ":";
            for (const TTextElement* e : line->Texts) {
                l += " [" + Describe(*e) + "]";
            }
            out.push_back(l);
        }
        for (const auto& text : page->Texts) {
            out.push_back("text " + Describe(*text));
        }
    }
    return out;
}

// Empty when both ways agree, else the first difference.
std::string Difference(const std::string& path)
{
    // The table=false extraction is the reference. Its items are compared one by one with the
    // table's, and the index of the first mismatch is reported. When one list is a prefix of the
    // other, the two counts are reported instead.
    const std::vector<std::string> reference = Extraction(path, false);
    const std::vector<std::string> fast = Extraction(path, true);
    const size_t n = std::min(reference.size(), fast.size());
    for (size_t i = 0; i < n; ++i) {
        if (reference[i] != fast[i]) {
            return "item " + std::to_string(i) + ":\n  PDFium: " + reference[i] +
                   "\n  table:  " + fast[i];
        }
    }
    if (reference.size() != fast.size()) {
        return "PDFium gives " + std::to_string(reference.size()) + " items, the table " +
               std::to_string(fast.size());
    }
    return std::string();
}

// Counts items that begin with "run " (rfind at position 0 is a prefix test). The tests use this
// count to make sure a file really produced text, so that two empty extractions cannot pass as
// agreement.
size_t RunCount(const std::string& path)
{
    const std::vector<std::string> items = Extraction(path, true);
    return static_cast<size_t>(
        std::count_if(items.begin(), items.end(),
                      [](const std::string& item) { return item.rfind("run ", 0) == 0; }));
}

std::string Stream(const std::string& content)
{
    // /Length is the byte count of content alone; the newlines around it belong to the stream and
    // endstream keywords.
    return "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
           "\nendstream";
}

class PdfiumCharacterTableTest : public TPageTextTest
{
protected:
    void SetUp() override
    {
        TPageTextTest::SetUp();
        // Skipped rather than failed when the library cannot be loaded, since neither way can be
        // run without it.
        if (!TPDFExtractorPDFium::LibraryAvailable()) {
            GTEST_SKIP() << "libpdfium.so is not beside the test program";
        }
    }

    void TearDown() override
    {
        TPDFExtractorPDFium::SetCharacterTable(true);
        TPageTextTest::TearDown();
    }
};

// Each page is a layout where a simpler rule than PDFium's would give other text: blanks
// and line breaks inside rectangles, text order against position, overlaps, odd boxes.
TEST_F(PdfiumCharacterTableTest, OddLayoutsGiveTheSameRunsBothWays)
{
    TTestPdf pdf;
    struct TPageCase
    {
        const char* Why;
        void (*Fill)(TTestPdf&);
    };
    // Each case fills the page that has just been added. The lambdas capture nothing, so they
    // convert to the plain function pointer Fill.
    const TPageCase Pages[] = {
        {"statement rows with cells PDFium puts in one rectangle",
         [](TTestPdf& p) {
             p.Text(72, 700, "Date       Description                 Amount", 10,
                    TTestFont::Courier);
             // With the Courier font, 30 rows at 12-point steps go from y 680 down to 332.
             for (int i = 0; i < 30; ++i) {
                 p.Text(72, 680 - i * 12,
                        "01/" + std::to_string(10 + i) + "/2019  PAYEE " + std::to_string(i) +
                            "        1,234.5" + std::to_string(i % 10),
                        10, TTestFont::Courier);
             }
         }},
        {"text written bottom up and right to left",
         [](TTestPdf& p) {
             for (int i = 0; i < 12; ++i) {
                 p.Text(400 - i * 25, 100 + i * 40, "ITEM " + std::to_string(i));
                 p.Text(420, 100 + i * 40, std::to_string(i * 3) + ".00");
             }
         }},
        {"overprinted headings, exactly, a fraction of a point off, and other text over them",
         [](TTestPdf& p) {
             p.Text(72, 750, "Statement");
             p.Text(72, 700, "ACCOUNT SUMMARY", 12, TTestFont::HelveticaBold);
             p.Text(300, 720, "elsewhere");
             // Later text over earlier text on the same baseline: no line break between.
             p.Text(72, 600, "OVERVIEW", 12, TTestFont::HelveticaBold);
             p.Text(300, 620, "elsewhere");
             p.Text(90, 600, "XYZW", 12, TTestFont::HelveticaBold);
             // Draws the same heading exactly on top of itself twice, then once shifted by 0.3
             // point, over the ACCOUNT SUMMARY drawn earlier.
             p.Text(72, 700, "ACCOUNT SUMMARY", 12, TTestFont::HelveticaBold);
             p.Text(72, 700, "ACCOUNT SUMMARY", 12, TTestFont::HelveticaBold);
             p.Text(72.3, 700, "ACCOUNT SUMMARY", 12, TTestFont::HelveticaBold);
             p.Text(72, 680, "Balance", 10);
             p.Text(72.2, 680.2, "Balance", 10);
         }},
        {"raised and lowered text beside the baseline, touching runs",
         [](TTestPdf& p) {
             p.Text(72, 700, "Total");
             // The "1" is raised 4 points and the "x" lowered 3 points from the 700 baseline,
             // between "Total" and "due".
             p.Text(97, 704, "1");
             p.Text(101, 697, "x");
             p.Text(104, 700, "due");
             p.Text(72, 650, "TIGHT");
             p.Text(103, 650, "RUN");
             p.Text(300, 650, "A B  C   D    E");
         }},
        {"boxes that touch: a line whose cap height reaches the line above, glyphs overlapping",
         [](TTestPdf& p) {
             p.Text(72, 680, "AB");
             p.Text(78.67, 680, "CD");
             p.Text(72, 672.82, "MMMM");
         }},
        {"tiny, huge, rotated, mirrored and off-page text",
         [](TTestPdf& p) {
             p.Text(72, 700, "tiny text", 0.5);
             p.Text(72, 500, "BIG", 90);
             p.Text(-40, 300, "half off the page");
             p.Text(560, 100, "runs off the right edge");
             // Raw content adds text under matrices that rotate, slant, mirror or flip it, plus a
             // huge scale, a zero font size, zero horizontal scaling and an extreme matrix value.
             p.Pages().back().ExtraContent =
                 "BT /F1 10 Tf 0 1 -1 0 300 300 Tm (UPWARDS 12.00) Tj ET\n"
                 "BT /F1 10 Tf 0.7 0.7 -0.7 0.7 200 200 Tm (SLANTED 3.00) Tj ET\n"
                 "BT /F1 10 Tf -1 0 0 1 500 400 Tm (MIRRORED) Tj ET\n"
                 "BT /F1 10 Tf 1 0 0 -1 100 450 Tm (UPSIDE DOWN) Tj ET\n"
                 "BT /F1 10 Tf 60 0 0 60 0 0 Tm (W) Tj ET\n"
                 "BT /F1 0 Tf 1 0 0 1 100 420 Tm (ZERO SIZE) Tj ET\n"
                 "BT /F1 10 Tf 0 Tz 1 0 0 1 100 410 Tm (NO WIDTH) Tj ET\n"
                 "BT /F1 10 Tf 99999999999999999999999999999999999999999 0 0 1 10 10 Tm (X) "
                 "Tj ET\n";
         }},
        {"kerning gaps, negative character spacing and word spacing",
         [](TTestPdf& p) {
             // A TJ array with large kerning gaps, negative character spacing, wide word spacing,
             // and T* moves to new lines inside one text object.
             p.Pages().back().ExtraContent =
                 "BT /F1 10 Tf 1 0 0 1 72 700 Tm [(CHECK) -3000 (1043) -9000 (45.00)] TJ ET\n"
                 "BT /F1 10 Tf -2 Tc 1 0 0 1 72 680 Tm (OVERLAPPING LETTERS) Tj ET\n"
                 "BT /F1 10 Tf 40 Tw 1 0 0 1 72 660 Tm (WIDE WORD SPACES 7.00) Tj ET\n"
                 "BT /F1 10 Tf 14 TL 1 0 0 1 72 640 Tm (FIRST) Tj T* (SECOND) Tj T* (THIRD) Tj "
                 "ET\n";
         }},
        {"a dense page of small print",
         [](TTestPdf& p) {
             for (int row = 0; row < 90; ++row) {
                 for (int column = 0; column < 4; ++column) {
                     p.Text(20 + column * 150, 780 - row * 8.5,
                            "R" + std::to_string(row) + " C" + std::to_string(column) +
                                " 12/31 9,999.99",
                            6);
                 }
             }
         }},
        {"one rectangle longer than the first text buffer", [](TTestPdf& p) {
             // About 1,900 characters in one tiny-print line, all in one rectangle.
             std::string line;
             for (int i = 0; i < 400; ++i) {
                 line += "w" + std::to_string(i) + " ";
             }
             p.Text(5, 400, line, 0.6);
         }}};
    for (const TPageCase& c : Pages) {
        pdf.AddPage();
        c.Fill(pdf);
    }
    // A last page with nothing on it is added after the cases, so the combined file also covers an
    // empty page.
    pdf.AddPage();
    TTempPdf file = pdf.WriteTemp();
    EXPECT_EQ(Difference(file.Path()), "");
    EXPECT_GT(RunCount(file.Path()), 100u);

    // Each case is then checked again in a file of its own, so a failure is reported with the
    // case's Why instead of only an item index in the combined file.
    for (const TPageCase& c : Pages) {
        TTestPdf single;
        single.AddPage();
        c.Fill(single);
        TTempPdf one = single.WriteTemp();
        EXPECT_EQ(Difference(one.Path()), "") << c.Why;
    }
}

// Pages of text thrown about: sizes, rotations, spacing, rise, kerning and overlaps that no
// hand-made page would think of. The sequence is fixed, so a failure repeats.
TEST_F(PdfiumCharacterTableTest, RandomLayoutsGiveTheSameRunsBothWays)
{
    // A fixed seed and a fixed update rule give the same sequence of pages every run, so a failure
    // can be reproduced.
    unsigned long long state = 20190115;
    // Returns a value from 0 to n-1, taken from the high bits of the state.
    auto next = [&](int n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state >> 33) % static_cast<unsigned long long>(n));
    };
    const char* const Words[] = {"CHECK", "1043", "12.50", "-3.00",      "01/15/2019",
                                 "PAYEE", "A",    "x y",   "(1,234.56)", "SUMMARY   TOTAL",
                                 "W",     "..",   "ii",    "MM  MM",     ""};
    const char* const Matrices[] = {"1 0 0 1",  "1 0 0 1",  "1 0 0 1",  "1 0 0 1",
                                    "0 1 -1 0", "-1 0 0 1", "1 0 0 -1", "0.7 0.7 -0.7 0.7"};
    const char* const Spacing[] = {"",       "",       "",       "",      "",
                                   " 2 Tc",  " -2 Tc", " 20 Tw", " 3 Ts", " -4 Ts",
                                   " 50 Tz", " 0 Tz",  " 3 Tr"};
    const int Sizes[] = {1, 4, 6, 8, 10, 10, 10, 12, 14, 24, 60};
    TTestPdf pdf;
    for (int page = 0; page < 12; ++page) {
        pdf.AddPage();
        std::string content;
        for (int run = 0; run < 80; ++run) {
            // x falls between -20 and 599, so some runs start off the left edge of the page.
            const int x = next(620) - 20;
            // One time in three the run lands on one of the baselines 700, 680, 660 or 640, so
            // runs often share a line and overlap. Otherwise y falls between -20 and 799.
            const int y = next(3) == 0 ? 700 - 20 * next(4) : next(820) - 20;
            std::string text;
            // next(5) is between 0 and 4 and the loop runs through 0, so each run has 1 to 5
            // words.
            for (int w = next(5); w >= 0; --w) {
                text += std::string(Words[next(15)]) + " ";
            }
            std::string escaped;
            // Parentheses are escaped so that the text cannot close the PDF string literal early.
            for (char c : text) {
                escaped += (c == '(' || c == ')') ? std::string("\\") + c : std::string(1, c);
            }
            const std::string start = "BT /F" + std::to_string(1 + next(4)) + " " +
                                      std::to_string(Sizes[next(11)]) + " Tf" + Spacing[next(13)] +
                                      " " + Matrices[next(8)] + " " + std::to_string(x) + " " +
                                      std::to_string(y) + " Tm ";
            // One run in six is written as a TJ array with a kerning offset between -4000 and
            // 3999.
            if (next(6) == 0) {
                content += start + "[(" + escaped + ") " + std::to_string(next(8000) - 4000) +
                           " (" + Words[next(15)] + ")] TJ ET\n";
            } else {
                content += start + "(" + escaped + ") Tj ET\n";
            }
        }
        pdf.Pages().back().ExtraContent = content;
    }
    TTempPdf file = pdf.WriteTemp();
    EXPECT_EQ(Difference(file.Path()), "");
    EXPECT_GT(RunCount(file.Path()), 500u);
}

// Characters outside the basic plane, lone surrogates and one code mapped to two characters:
// the table leaves such rectangles to PDFium, the result is the same.
TEST_F(PdfiumCharacterTableTest, CharactersBeyondTheBasicPlane)
{
    const std::string cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                             "/CMapName /Test def 1 begincodespacerange <00> <FF> "
                             "endcodespacerange\n"
                             "4 beginbfchar <41> <D83DDE00> <42> <DC00> <43> <00660069> "
                             "<44> <0000> endbfchar\n"
                             "endcmap CMapName currentdict /CMap defineresource pop end end";
    // The same font draws both lines, so mapped and plain codes sit on the same page.
    const std::string content = "BT /F1 12 Tf 1 0 0 1 72 700 Tm (xAx BB CCx DD 12.00) Tj ET\n"
                                "BT /F1 12 Tf 1 0 0 1 72 680 Tm (plain    text 3.00) Tj ET\n"
                                "BT /F1 12 Tf 1 0 0 1 300 680 Tm (A) Tj ET\n";
    const std::string bytes = PdfFromObjects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 "
        "R >> >> /Contents 4 0 R >>",
        Stream(content),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding "
        "/ToUnicode 6 0 R >>",
        Stream(cmap),
    });
    TTempPdf file = WriteTempFile(bytes);
    EXPECT_EQ(Difference(file.Path()), "");
    EXPECT_GT(RunCount(file.Path()), 2u);
}

TEST_F(PdfiumCharacterTableTest, DamagedAndEmptyFilesFailTheSameWay)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.Text(72, 700, "first page");
    pdf.AddPage();
    pdf.Text(72, 700, "second page 1.00");
    const std::string bytes = pdf.Bytes();
    // Cut points are the empty file, a third, a half, and the whole file less its last 20 bytes.
    // Both ways must fail or succeed alike at each cut.
    for (size_t cut : {size_t(0), bytes.size() / 3, bytes.size() / 2, bytes.size() - 20}) {
        TTempPdf file = WriteTempFile(bytes.substr(0, cut));
        EXPECT_EQ(Difference(file.Path()), "") << "cut at " << cut;
    }
}

// The real files: every statement and every PDF of the corpus that opens without a password
// (an encrypted one fails the same way on both).
TEST_F(PdfiumCharacterTableTest, CorpusFilesGiveTheSameRunsBothWays)
{
    const std::filesystem::path corpus(TALLOWBY_CORPUS_DIR);
    std::vector<std::string> files;
    for (const char* folder : {"statements", "pdf"}) {
        std::error_code error;
        const std::filesystem::path root = corpus / folder;
        // A missing folder is skipped. The test is skipped only when neither folder gives any
        // file.
        if (!std::filesystem::is_directory(root, error)) {
            continue;
        }
        for (auto it = std::filesystem::recursive_directory_iterator(root, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            std::string extension = it->path().extension().string();
            // The extension is lower-cased so that ".PDF" files are also picked up.
            std::transform(extension.begin(), extension.end(), extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (it->is_regular_file(error) && extension == ".pdf") {
                files.push_back(it->path().string());
            }
        }
    }
    if (files.empty()) {
        GTEST_SKIP() << "corpus not present";
    }
    // Sorting gives the same file order on every run whatever order the filesystem lists them in.
    std::sort(files.begin(), files.end());
    for (const std::string& path : files) {
        EXPECT_EQ(Difference(path), "") << path;
    }
}

} // namespace
