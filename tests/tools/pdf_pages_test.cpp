// The page tool's output: the page count and each page's size, the error code and its meaning
// for a file that does not open, the password option.

#include "support/Program.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TProgramResult RunPages(const std::vector<std::string>& Arguments)
{
    std::vector<std::string> all{ProgramFolder() + "/pdf_pages"};
    all.insert(all.end(), Arguments.begin(), Arguments.end());
    return RunProgram(all, true);
}

TTestPdf TwoPages()
{
    TTestPdf pdf;
    pdf.AddPage(595, 842);
    pdf.Text(72, 700, "first");
    pdf.AddPage(612, 792.5);
    return pdf;
}

TEST(PdfPagesTool, PrintsPagesAndSizes)
{
    const TTempPdf file = TwoPages().WriteTemp("pdf-pages");
    const TProgramResult result = RunPages({file.Path()});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Out, "pages: 2\npage 1: 595 x 842\npage 2: 612 x 792.5\n");
}

TEST(PdfPagesTool, ReportsWhyAFileDoesNotOpen)
{
    const TTempPdf text = WriteTempFile("not a PDF\n", "pdf-pages", ".txt");
    const TTempPdf good = TwoPages().WriteTemp("pdf-pages");
    const TProgramResult result = RunPages({text.Path(), "/nonexistent.pdf", good.Path()});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Out, "# file: " + text.Path() +
                              "\nerror 415: no PDF header: not a PDF file\n"
                              "# file: /nonexistent.pdf\nerror 411: no file of that name\n"
                              "# file: " +
                              good.Path() + "\npages: 2\npage 1: 595 x 842\npage 2: 612 x 792.5\n");
    EXPECT_EQ(RunPages({}).ExitCode, 2);
}

TEST(PdfPagesTool, OpensWithAPassword)
{
    if (!QpdfAvailable()) {
        GTEST_SKIP() << "qpdf is not installed";
    }
    const TTempPdf file = EncryptedTemp(TwoPages(), "secret");
    ASSERT_FALSE(file.Empty());
    const TProgramResult refused = RunPages({file.Path()});
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_EQ(refused.Out.rfind("error 404: ", 0), 0u);
    const TProgramResult opened = RunPages({"--password", "secret", file.Path()});
    EXPECT_EQ(opened.ExitCode, 0);
    EXPECT_EQ(opened.Out.rfind("pages: 2\n", 0), 0u);
}

} // namespace
