// The text-block tool: one line a block with its page, box and text; the error for a file
// that does not open; the password option.

#include "support/Program.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TProgramResult RunText(const std::vector<std::string>& Arguments)
{
    std::vector<std::string> all{ProgramFolder() + "/pdf_text"};
    all.insert(all.end(), Arguments.begin(), Arguments.end());
    return RunProgram(all, true);
}

TTestPdf TwoPages()
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.Text(72, 700, "Hello");
    pdf.AddPage();
    pdf.Text(100, 500, "Page two", 12);
    return pdf;
}

TEST(PdfTextTool, PrintsBlocksPageByPage)
{
    const TTempPdf file = TwoPages().WriteTemp("pdf-text");
    const TProgramResult result = RunText({file.Path()});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    // Helvetica at 10 points: ascent 7.18 above and descent 2.07 below the baseline; y counts
    // down from the top of the 792-point page.
    EXPECT_EQ(result.Out, "1\t72.00\t84.82\t94.78\t94.07\tHello\n"
                          "2\t100.00\t283.38\t150.03\t294.48\tPage two\n");
}

TEST(PdfTextTool, ReportsAFileThatDoesNotOpen)
{
    const TTempPdf text = WriteTempFile("not a PDF\n", "pdf-text", ".txt");
    const TProgramResult result = RunText({text.Path()});
    EXPECT_NE(result.ExitCode, 0);
    EXPECT_TRUE(result.Out.empty());
    EXPECT_NE(result.Err.find("cannot open"), std::string::npos) << result.Err;
    EXPECT_NE(RunText({}).ExitCode, 0);
}

TEST(PdfTextTool, OpensWithThePassword)
{
    if (!QpdfAvailable()) {
        GTEST_SKIP() << "qpdf is not installed";
    }
    const TTempPdf locked = EncryptedTemp(TwoPages(), "secret");
    ASSERT_FALSE(locked.Empty());
    EXPECT_NE(RunText({locked.Path()}).ExitCode, 0);
    const TProgramResult result = RunText({locked.Path(), "--password", "secret"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_NE(result.Out.find("\tHello\n"), std::string::npos) << result.Out;
}

} // namespace
