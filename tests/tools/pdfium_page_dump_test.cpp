// The PDFium page tool's command line: an option in the place of a file, "--help" among them,
// prints the usage; a file that does not open makes the status 1; what the engine could not
// read is said on stderr as statement_dump says it.

#include "support/Program.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

TProgramResult RunDump(const std::vector<std::string>& arguments)
{
    std::vector<std::string> all{ProgramFolder() + "/pdfium_page_dump"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunProgram(all, true);
}

TEST(PdfiumPageDumpTool, AnOptionItDoesNotKnowPrintsTheUsage)
{
    const std::string usage =
        "usage: pdfium_page_dump [--pdfium-calls] [--password PW] [--] file.pdf...\n";
    const std::string unknown = "pdfium_page_dump: --pages is no option of this tool; a file "
                                "whose name starts with \"-\" goes after \"--\"\n";
    struct TCase
    {
        std::vector<std::string> Arguments;
        std::string Err;
    };
    const TCase cases[] = {
        {{"--help"}, usage},
        {{"--password", "x", "-h"}, usage},
        {{"a.pdf", "--pages"}, unknown + usage},
        {{}, usage},
    };
    for (const TCase& c : cases) {
        const TProgramResult run = RunDump(c.Arguments);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, c.Err);
    }
}

TEST(PdfiumPageDumpTool, AFileThatDoesNotOpenFails)
{
    const TProgramResult run = RunDump({"/nonexistent/statement.pdf"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "# file: /nonexistent/statement.pdf\n");
    EXPECT_EQ(run.Err.rfind("pdfium_page_dump: /nonexistent/statement.pdf: ", 0), 0u) << run.Err;
}

TEST(PdfiumPageDumpTool, SaysWhatTheEngineCouldNotRead)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.Text(72, 700, "Opening balance");
    pdf.AddPage();
    // Page 1's font is a dictionary damaged in the file; page 2 shows nothing.
    std::string bytes = pdf.Bytes();
    bytes.replace(bytes.find("<< /Type /Font"), 2, "[ ");
    const TTempPdf damaged = WriteTempFile(bytes);
    const TProgramResult run = RunDump({damaged.Path()});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_NE(run.Out.find("page 1 "), std::string::npos) << run.Out;
    EXPECT_EQ(run.Err, "pdfium_page_dump: " + damaged.Path() +
                           ": page 1 read in part: a font it uses cannot be read\n");

    TTestPdf blank;
    blank.AddPage();
    const TTempPdf blankFile = blank.WriteTemp();
    const TProgramResult empty = RunDump({blankFile.Path()});
    EXPECT_EQ(empty.ExitCode, 0);
    EXPECT_EQ(empty.Err, "pdfium_page_dump: " + blankFile.Path() +
                             ": no text found: its pages show neither text nor images\n");
}

// A page whose text is mostly set at angles to its upright text keeps only the upright text,
// and says so; a diagonal watermark over upright text says nothing (a page whose text mostly
// shares one angle is read at that angle).
TEST(PdfiumPageDumpTool, SaysAPageOfMostlyTurnedText)
{
    struct TCase
    {
        const char* Turned;
        std::string Err;
    };
    const TCase cases[] = {
        {"BT /F1 60 Tf 0.7071 0.7071 -0.7071 0.7071 90 300 Tm (Muster) Tj ET\n", ""},
        {"BT /F1 9 Tf 0 1 -1 0 300 100 Tm (A line turned up the page) Tj ET\n"
         "BT /F1 9 Tf 0.866 0.5 -0.5 0.866 100 200 Tm (and one turned by a third) Tj ET\n"
         "BT /F1 9 Tf 0.5 0.866 -0.866 0.5 400 200 Tm (and one by two thirds) Tj ET\n",
         ": page 1 read in part: most of its text is turned, and rows are read from upright text "
         "only\n"},
    };
    for (const TCase& c : cases) {
        TTestPdf pdf;
        TTestPage& page = pdf.AddPage();
        pdf.Text(72, 700, "Opening balance 1,000.00");
        pdf.Text(72, 680, "Closing balance 1,200.00");
        page.ExtraContent = c.Turned;
        const TTempPdf file = pdf.WriteTemp();
        const TProgramResult run = RunDump({file.Path()});
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_EQ(run.Err, c.Err.empty() ? "" : "pdfium_page_dump: " + file.Path() + c.Err);
    }
}

// Pages of the corpus whose text PDFium gives in small part are said with why: characters in
// none of the page's text rectangles, codes the fonts map to control characters.
TEST(PdfiumPageDumpTool, SaysPagesWhoseTextPDFiumGivesInPart)
{
    const std::filesystem::path corpus = std::filesystem::path(TALLOWBY_CORPUS_DIR) / "pdf";
    const std::pair<const char*, const char*> cases[] = {
        {"pdfium/bug_921.pdf", "page 1 read in part: most of its characters have no place on "
                               "the page"},
        {"pdfjs/TAMReview.pdf", "pages 2 to 22 read in part: most of its characters cannot be "
                                "read as text"},
    };
    for (const auto& [name, said] : cases) {
        const std::filesystem::path file = corpus / name;
        if (!std::filesystem::exists(file)) {
            GTEST_SKIP() << "no corpus at " << corpus;
        }
        const TProgramResult run = RunDump({file.string()});
        EXPECT_EQ(run.ExitCode, 0) << name;
        EXPECT_EQ(run.Err, "pdfium_page_dump: " + file.string() + ": " + said + "\n");
    }
}

// The characters other than blanks of the runs a dump prints.
size_t CharactersOfRuns(const std::string& dump)
{
    size_t count = 0;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("run ", 0) != 0) {
            continue;
        }
        const std::string value = line.substr(4, line.find("|t") - 4);
        // One per UTF-8 sequence: its first byte.
        count += static_cast<size_t>(std::count_if(value.begin(), value.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte > ' ' && (byte & 0xC0) != 0x80;
        }));
    }
    return count;
}

// A page whose content shows many times the text PDFium gives is said read in part. The
// Japanese gazette shows about 7,900 characters in a CID-keyed font it does not embed: PDFium
// gives next to nothing of them on a system without a font for Japanese, and reads them where
// the system has one, so what is said follows what PDFium gave.
TEST(PdfiumPageDumpTool, SaysAPageOfTextPDFiumCannotReadWithoutItsFont)
{
    const std::filesystem::path file =
        std::filesystem::path(TALLOWBY_CORPUS_DIR) / "pdf/pdfminer/nonfree/kampo.pdf";
    if (!std::filesystem::exists(file)) {
        GTEST_SKIP() << "no corpus at " << file;
    }
    const TProgramResult run = RunDump({file.string()});
    EXPECT_EQ(run.ExitCode, 0);
    const size_t read = CharactersOfRuns(run.Out);
    if (run.Err.empty()) {
        EXPECT_GE(read, 1580u) << "nothing said: PDFium gave a fifth of the text it shows or more";
    } else {
        EXPECT_EQ(run.Err, "pdfium_page_dump: " + file.string() +
                               ": page 1 read in part: most of the text it shows cannot be read\n");
        EXPECT_LT(read, 790u) << "said: PDFium gave less than a tenth of the text it shows";
    }
}

} // namespace
