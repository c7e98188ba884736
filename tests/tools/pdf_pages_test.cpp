// The page tool's output: the page count and each page's size, the error code and its meaning
// on stderr for a file that does not open, the password option.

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
    EXPECT_EQ(result.Out, "# file: " + text.Path() + "\n# file: /nonexistent.pdf\n# file: " +
                              good.Path() + "\npages: 2\npage 1: 595 x 842\npage 2: 612 x 792.5\n");
    EXPECT_EQ(result.Err, "pdf_pages: " + text.Path() +
                              ": error 415: no PDF header: not a PDF file\n"
                              "pdf_pages: /nonexistent.pdf: error 411: no file of that name\n");
    EXPECT_EQ(RunPages({}).ExitCode, 2);
}

// A page count the root cannot hold is counted along the kids; a file without a page that
// can be found says so and fails.
TEST(PdfPagesTool, CountsThePagesTheTreeHolds)
{
    const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>";
    auto tree = [&](const std::string& Root) {
        return WriteTempFile(
            PdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", Root, page, page}), "pdf-pages");
    };
    const TTempPdf absurd = tree("<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 4294967296 >>");
    const TProgramResult counted = RunPages({absurd.Path()});
    EXPECT_EQ(counted.ExitCode, 0);
    EXPECT_EQ(counted.Out, "pages: 2\npage 1: 200 x 100\npage 2: 200 x 100\n");
    EXPECT_EQ(counted.Err, "");

    const TTempPdf empty = tree("<< /Type /Pages /Kids [] /Count -2147483648 >>");
    const TProgramResult none = RunPages({empty.Path()});
    EXPECT_EQ(none.ExitCode, 1);
    EXPECT_EQ(none.Out, "pages: 0\n");
    EXPECT_EQ(none.Err, "pdf_pages: " + empty.Path() + ": no page can be found in it\n");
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
    EXPECT_EQ(refused.Err.rfind("pdf_pages: " + file.Path() + ": error 404: ", 0), 0u);
    const TProgramResult opened = RunPages({"--password", "secret", file.Path()});
    EXPECT_EQ(opened.ExitCode, 0);
    EXPECT_EQ(opened.Out.rfind("pages: 2\n", 0), 0u);
    EXPECT_EQ(RunPages({"--password", "wrong", file.Path()}).ExitCode, 1);

    // A file that opens without a password, unencrypted or with an empty user password, ignores
    // the one given, as the statement engines do.
    const TTempPdf plain = TwoPages().WriteTemp("pdf-pages");
    const TTempPdf open = EncryptedTemp(TwoPages(), "");
    for (const TTempPdf* needsNone : {&plain, &open}) {
        const TProgramResult ignored = RunPages({"--password", "wrong", needsNone->Path()});
        EXPECT_EQ(ignored.ExitCode, 0) << needsNone->Path();
        EXPECT_EQ(ignored.Out.rfind("pages: 2\n", 0), 0u) << ignored.Out;
    }
}

} // namespace
