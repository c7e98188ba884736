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

TEST(PdfTextTool, ReportsWhyAFileDoesNotOpen)
{
    const std::string sound = TwoPages().Bytes();
    const TTempPdf text = WriteTempFile("not a PDF\n", "pdf-text", ".txt");
    const TTempPdf damaged =
        WriteTempFile(sound.substr(0, sound.rfind("xref")) + "%%EOF\n", "pdf-text");
    const std::pair<const TTempPdf*, std::string> cases[] = {
        {&text, "cannot open: File not in PDF format (error 415)"},
        {&damaged, "cannot open: File corrupted: its cross-reference table or trailer cannot be "
                   "read (error 409)"},
    };
    for (const auto& [file, why] : cases) {
        const TProgramResult result = RunText({file->Path()});
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_TRUE(result.Out.empty());
        EXPECT_EQ(result.Err, "pdf_text: " + file->Path() + ": " + why + "\n");
    }
    EXPECT_NE(RunText({}).ExitCode, 0);
}

// Pages whose content cannot be read are named with the reason; only a file none of whose
// pages can be read fails.
TEST(PdfTextTool, NamesThePagesThatCannotBeRead)
{
    const std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    auto page = [](const std::string& contents) {
        return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 "
               "3 0 R >> >> /Contents " +
               contents + " >>";
    };
    const std::string data = "BT /F1 10 Tf 72 700 Td (Hello) Tj ET";
    const std::string content =
        "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
    // The data of a stream without /Length run to endstream; without that either, they
    // cannot be found.
    const std::string cutShort = "<< >>\nstream\n" + data + "\n";
    const TTempPdf some = WriteTempFile(
        PdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>",
                        "<< /Type /Pages /Kids [4 0 R 5 0 R 6 0 R] /Count 4 >>", font,
                        page("7 0 R"), page("8 0 R"), page("[7 0 R 8 0 R]"), content, cutShort}));
    const TProgramResult result = RunText({some.Path()});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "1\t72.00\t84.82\t94.78\t94.07\tHello\n"
                          "3\t72.00\t84.82\t94.78\t94.07\tHello\n");
    EXPECT_EQ(result.Err, "pdf_text: page 2: no text: its content cannot be read (a content "
                          "stream is missing or its data cannot be found)\n"
                          "pdf_text: page 3: text incomplete: part of its content cannot be read "
                          "(a content stream is missing or its data cannot be found)\n"
                          "pdf_text: page 4: no text: not found in the page tree\n");

    const TTempPdf none = WriteTempFile(PdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>",
                                                        "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
                                                        font, page("5 0 R"), cutShort}));
    const TProgramResult failed = RunText({none.Path()});
    EXPECT_EQ(failed.ExitCode, 1);
    EXPECT_NE(failed.Err.find(none.Path() + ": no page can be read"), std::string::npos)
        << failed.Err;

    const TTempPdf empty = WriteTempFile(PdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"}));
    const TProgramResult nothing = RunText({empty.Path()});
    EXPECT_EQ(nothing.ExitCode, 1);
    EXPECT_EQ(nothing.Err, "pdf_text: " + empty.Path() + ": no page can be found in it\n");
}

// A page whose font maps most of its codes to no text says so: its blocks hold control
// characters where another reader's hold as little.
TEST(PdfTextTool, NamesAPageWhoseCharactersAreNoText)
{
    const std::string data = "BT /F1 10 Tf 72 700 Td (\\001\\002\\003\\004\\005\\006 ab) Tj ET";
    const TTempPdf file = WriteTempFile(PdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 "
         "R >> >> /Contents 5 0 R >>",
         "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream"}));
    const TProgramResult result = RunText({file.Path()});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Err, "pdf_text: page 1: text incomplete: most of its characters cannot be "
                          "read as text\n");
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

    // A password given for a file that needs none is ignored.
    const TTempPdf open = EncryptedTemp(TwoPages(), "");
    const TProgramResult ignored = RunText({"--password", "wrong", open.Path()});
    EXPECT_EQ(ignored.ExitCode, 0) << ignored.Err;
    EXPECT_NE(ignored.Out.find("\tHello\n"), std::string::npos) << ignored.Out;
}

} // namespace
