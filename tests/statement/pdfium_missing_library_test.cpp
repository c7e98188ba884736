// A program without its PDFium library: extraction fails with a clear message, and nobody is
// asked for a password. Its own test program, so that no other test has loaded the library.

#include "statement/PDFExtractorPDFium.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

namespace {

class TCountingPrompt : public TPasswordPrompt
{
public:
    bool AskPassword(const String& prompt, String& password) override
    {
        ++Asked;
        return false;
    }
    int Asked = 0;
};

TEST(PdfiumMissingLibraryTest, ReportsTheLibraryWithoutPrompting)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.Text(72, 700, "hello");
    TTempPdf file = pdf.WriteTemp();

    TCountingPrompt prompt;
    SetPasswordPrompt(&prompt);
    TPDFExtractorPDFium::SetLibraryPath("/nonexistent-folder/libpdfium.so");
    EXPECT_FALSE(TPDFExtractorPDFium::LibraryAvailable());

    TPDFExtractorPDFium engine;
    TPageList pages;
    try {
        engine.Process(FromUtf8(file.Path()), pages);
        ADD_FAILURE() << "a missing library must raise";
    } catch (const EPdfError& e) {
        EXPECT_NE(std::string(e.what()).find("PDFium library"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/libpdfium.so"),
                  std::string::npos);
    }
    EXPECT_TRUE(pages.empty());
    EXPECT_EQ(prompt.Asked, 0);

    // A relative path is never searched for.
    TPDFExtractorPDFium::SetLibraryPath("libpdfium.so");
    EXPECT_FALSE(TPDFExtractorPDFium::LibraryAvailable());

    // Once the library is back, the same engine reads the file.
    TPDFExtractorPDFium::SetLibraryPath(std::string());
    if (TPDFExtractorPDFium::LibraryAvailable()) {
        engine.Process(FromUtf8(file.Path()), pages);
        ASSERT_EQ(pages.size(), 1u);
        ASSERT_EQ(pages[0]->Texts.size(), 1u);
        EXPECT_EQ(pages[0]->Texts[0]->Value(), u"hello");
    }
    SetPasswordPrompt(nullptr);
}

} // namespace
