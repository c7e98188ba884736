// The PDFium engine on PDFs written by the test: page sizes, run positions, re-split runs,
// password handling and damaged input.

#include "PageTextFixture.h"

#include "model/AppLog.h"
#include "pdf/reader/EncryptionRestatement.h"
#include "pdf/reader/FileStreams.h"
#include "statement/PDFExtractorPDFium.h"
#include "statement/PDFExtractorPelmar.h"
#include "support/Program.h"
#include "support/TestFolder.h"
#include "support/TestPdf.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Answers password prompts from a script and records what was asked.
class TScriptedPrompt : public TPasswordPrompt
{
public:
    explicit TScriptedPrompt(std::vector<std::pair<bool, String>> answers)
        : FAnswers(std::move(answers))
    {
    }

    bool AskPassword(const String& prompt, String& password) override
    {
        Prompts.push_back(prompt);
        if (FAnswers.empty()) {
            return false;
        }
        auto answer = FAnswers.front();
        FAnswers.erase(FAnswers.begin());
        password = answer.second;
        return answer.first;
    }

    std::vector<String> Prompts;

private:
    std::vector<std::pair<bool, String>> FAnswers;
};

class PdfiumEngineTest : public TPageTextTest
{
protected:
    void SetUp() override
    {
        TPageTextTest::SetUp();
        if (!TPDFExtractorPDFium::LibraryAvailable()) {
            GTEST_SKIP() << "libpdfium.so is not beside the test program";
        }
    }

    void TearDown() override
    {
        SetPasswordPrompt(nullptr);
        TPageTextTest::TearDown();
    }

    static TPageList Extract(const std::string& path, bool group = true)
    {
        TPDFExtractorPDFium engine;
        TPageList pages;
        if (group) {
            engine.Process(FromUtf8(path), pages);
        } else {
            engine.Parse(FromUtf8(path), pages);
        }
        return pages;
    }

    static const TTextElement* FindChar(const TPage& page, const String& value)
    {
        for (const auto& e : page.Chars) {
            if (e->Value() == value) {
                return e.get();
            }
        }
        return nullptr;
    }

    // Both engines read the one-page file's merged runs as expected ("a|b|c").
    static void ExpectBothEnginesRead(const std::string& path, const std::string& expected)
    {
        TPageList pdfium = Extract(path);
        TPDFExtractorPelmar builtIn;
        TPageList pelmar;
        builtIn.Process(FromUtf8(path), pelmar);
        ASSERT_EQ(pdfium.size(), 1u);
        ASSERT_EQ(pelmar.size(), 1u);
        EXPECT_EQ(U8(Values(*pdfium[0])), expected) << "PDFium";
        EXPECT_EQ(U8(Values(*pelmar[0])), expected) << "Brisfen";
    }

    static std::string ErrorOf(const std::string& path)
    {
        try {
            Extract(path);
        } catch (const EPdfError& e) {
            return e.what();
        }
        return std::string();
    }
};

TEST(PdfiumUnitsTest, ConvertsWithTheShortenedFactor)
{
    EXPECT_EQ(TPDFExtractorPDFium::PageSize(612), 2550) << "Round(2549.9999592)";
    EXPECT_EQ(TPDFExtractorPDFium::PageSize(792), 3300) << "Round(3299.9999472)";
    EXPECT_EQ(TPDFExtractorPDFium::PageSize(595), 2479) << "A4 width";
    EXPECT_EQ(TPDFExtractorPDFium::Position(72), 299) << "whole inches land one unit short";
    EXPECT_EQ(TPDFExtractorPDFium::Extent(72, 144), 300);
    EXPECT_EQ(TPDFExtractorPDFium::Extent(700, 700), 1) << "zero height";
    EXPECT_EQ(TPDFExtractorPDFium::Extent(700, 690), 1) << "inverted range";
    EXPECT_EQ(TPDFExtractorPDFium::Position(-72), -299) << "truncation toward zero";
    EXPECT_EQ(TPDFExtractorPDFium::Position(1e300), 1 << 24) << "damaged coordinates are capped";
}

TEST_F(PdfiumEngineTest, PageSizesAndRunPositions)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.Text(400, 680, "4.50");
    pdf.AddPage(595, 842);
    pdf.TextAt300(300, 600, "TOPLEFT", 12);
    TTempPdf file = pdf.WriteTemp();

    TPageList pages = Extract(file.Path(), false);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0]->Number, 1);
    EXPECT_EQ(pages[0]->Width, 2550);
    EXPECT_EQ(pages[0]->Height, 3300);
    EXPECT_EQ(pages[0]->Filename, FromUtf8(file.Path()));
    EXPECT_EQ(pages[1]->Number, 2);
    EXPECT_EQ(pages[1]->Width, 2479);
    EXPECT_EQ(pages[1]->Height, 3508);
    EXPECT_TRUE(pages[1]->Filename.empty()) << "only page 1 carries the file name";

    const TTextElement* amount = FindChar(*pages[0], u"4.50");
    ASSERT_NE(amount, nullptr);
    const TPDFRect& r = amount->OriginalRect;
    EXPECT_GT(r.Top, r.Bottom);
    EXPECT_EQ(amount->Top, 3300 - TPDFExtractorPDFium::Position(r.Top));
    EXPECT_EQ(amount->Left, TPDFExtractorPDFium::Position(r.Left));
    EXPECT_EQ(amount->Height, TPDFExtractorPDFium::Extent(r.Bottom, r.Top));
    EXPECT_EQ(amount->Width, TPDFExtractorPDFium::Extent(r.Left, r.Right));
    EXPECT_NEAR(amount->Left, 400 * 300 / 72, 3);
    EXPECT_EQ(amount->ElementType, tenumber);

    const TTextElement* placed = FindChar(*pages[1], u"TOPLEFT");
    ASSERT_NE(placed, nullptr);
    EXPECT_NEAR(placed->Top, 600, 2) << "the writer's 1/300-inch helper lands where it says";
    EXPECT_NEAR(placed->Left, 300, 2);
}

TEST_F(PdfiumEngineTest, ExtractsLinesAndMergedRuns)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.Text(72, 700, "Date");
    pdf.Text(150, 700, "Description");
    pdf.Text(400, 700, "Amount");
    pdf.Text(72, 680, "01/15/2019");
    pdf.Text(150, 680, "COFFEE SHOP");
    pdf.Text(400, 680, "4.50");
    pdf.Text(72, 665, "01/16/2019");
    pdf.Text(150, 665, "BOOK STORE");
    pdf.Text(400, 665, "12.00");
    TTempPdf file = pdf.WriteTemp();

    TPageList pages = Extract(file.Path());
    ASSERT_EQ(pages.size(), 1u);
    const TPage& page = *pages[0];
    EXPECT_EQ(Values(page),
              u"Date|Description|Amount|01/15/2019|COFFEE SHOP|4.50|01/16/2019|BOOK STORE|12.00");
    ASSERT_EQ(page.Lines.size(), 3u);
    EXPECT_EQ(page.Lines[1]->Texts.size(), 3u);
    EXPECT_EQ(page.Texts[3]->ElementType, tedate);
    EXPECT_EQ(page.Texts[4]->ElementType, tetext);
    EXPECT_EQ(page.Texts[5]->ElementType, tenumber);
    for (const auto& raw : page.Chars) {
        EXPECT_GE(raw->LineNumber, 1);
    }
}

TEST_F(PdfiumEngineTest, RunsWithWideGapsAreSplitAgain)
{
    TTestPdf pdf;
    pdf.AddPage();
    // One text object: PDFium keeps it in one rectangle, the blanks leave a wide gap.
    pdf.Text(72, 700, "DEPOSIT                            12.50", 10, TTestFont::Courier);
    pdf.Text(72, 650, "PAY 12.50", 10, TTestFont::Courier);
    TTempPdf file = pdf.WriteTemp();

    TPageList pages = Extract(file.Path());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Values(*pages[0]), u"DEPOSIT|12.50|PAY 12.50");
    const TPage& page = *pages[0];
    ASSERT_EQ(page.Texts.size(), 3u);
    EXPECT_EQ(page.Texts[0]->Top, page.Texts[1]->Top) << "pieces keep the run's top";
    EXPECT_GT(page.Texts[1]->Left, page.Texts[0]->Right() + 500);
    EXPECT_EQ(page.Texts[1]->ElementType, tenumber);
}

// Both engines part a page's text into the same cells: words placed one by one, a word space
// apart without a blank drawn, are words of one cell ("MARITOOL INC.", "August 15, 2016");
// characters drawn one by one are one word, the comma that hangs below the digits included;
// a line drawn as one string parts where two blanks or more stand in a row, also when blanks
// indent it.
TEST_F(PdfiumEngineTest, BothEnginesPartWordsAndCellsAlike)
{
    // Courier 10 pt: every character 6 pt wide; a word space is 2.5 pt here.
    TTestPdf pdf;
    pdf.AddPage();
    pdf.Text(72, 700, "MARITOOL", 10, TTestFont::Courier);
    pdf.Text(72 + 48 + 2.5, 700, "INC.", 10, TTestFont::Courier);
    pdf.Text(400, 700, "31.34", 10, TTestFont::Courier);
    pdf.Text(72, 680, "August", 10, TTestFont::Courier);
    pdf.Text(72 + 36 + 2.5, 680, "15,", 10, TTestFont::Courier);
    pdf.Text(72 + 36 + 2.5 + 18 + 2.5, 680, "2016", 10, TTestFont::Courier);
    const std::string amount = "1,500.00";
    for (size_t k = 0; k < amount.size(); ++k) {
        pdf.Text(400 + 6.0 * static_cast<double>(k), 680, amount.substr(k, 1), 10,
                 TTestFont::Courier);
    }
    pdf.Text(72, 650, "    15/01/2023  Maintenance payment A101   500.00        1,500.00");
    TTempPdf file = pdf.WriteTemp();

    ExpectBothEnginesRead(file.Path(), "MARITOOL INC.|31.34|August 15, 2016|1,500.00|15/01/2023|"
                                       "Maintenance payment A101|500.00|1,500.00");
}

// A heading broken by a hyphen at its line's end ("Transaktions-" over "datum"): PDFium gives
// the hyphen as the code 2, and both engines give the hyphen back, so that the heading reads
// whole from either; a hyphen inside a word or after a digit is no such break.
TEST_F(PdfiumEngineTest, AHyphenThatBreaksAWordAtTheLinesEndReadsAlike)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.Text(72, 700, "Transaktions-");
    pdf.Text(300, 700, "Belopp");
    pdf.Text(72, 688, "datum");
    pdf.Text(150, 688, "T-1203");
    pdf.Text(300, 688, "12-");
    TTempPdf file = pdf.WriteTemp();

    ExpectBothEnginesRead(file.Path(), "Transaktions-|Belopp|datum|T-1203|12-");
}

// Headings and payees in Polish, Czech, Turkish and Russian are written in an embedded font
// with a ToUnicode map; both engines give the characters back, and a run measured with that
// font's widths ends where TextRight put it.
TEST_F(PdfiumEngineTest, TextOutsideWindows1252ReadsAlikeWithBothEngines)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.Text(72, 700, "Data księgowania");
    pdf.Text(250, 700, "Částka");
    pdf.TextRight(540, 700, "Hesap Hareketleri İşlem");
    pdf.Text(72, 680, "Дата операции");
    pdf.Text(250, 680, "Сбербанк ÖDEME");
    pdf.TextRight(540, 680, "-1 234,56");
    TTempPdf file = pdf.WriteTemp();

    ExpectBothEnginesRead(file.Path(), "Data księgowania|Částka|Hesap Hareketleri İşlem|"
                                       "Дата операции|Сбербанк ÖDEME|-1 234,56");
    const TPageList pages = Extract(file.Path());
    const TTextElement* turkish = FindChar(*pages[0], u"Hesap Hareketleri İşlem");
    ASSERT_NE(turkish, nullptr);
    EXPECT_NEAR(turkish->Right() * 72.0 / 300.0, 540, 2);
}

// Text objects drawn 1 point into the one before (kerned pairs, a date in three pieces):
// PDFium's rectangles overlap, and a character on the boundary must come out in one run only.
TEST_F(PdfiumEngineTest, BoundaryCharactersComeOutOnce)
{
    // Helvetica 10 pt widths: S A L R Y 6.67 6.67 5.56 7.22 6.67, "0" "7" 5.56, "/" 2.78;
    // "ACME L" 37.23. Runs that hold a blank are split again by walking their characters:
    // "ACME L" must leave the "T" alone, and "TD NZ" must start where "ACME L" ends although
    // the glyph boxes of "L" and "T" overlap.
    TTestPdf pdf;
    pdf.AddPage();
    pdf.Text(100, 700, "SALAR");
    pdf.Text(100 + 32.79 - 1, 700, "Y");
    pdf.Text(72, 650, "07");
    pdf.Text(72 + 11.12 - 1, 650, "/");
    pdf.Text(72 + 11.12 - 1 + 2.78 - 1, 650, "07");
    pdf.Text(100, 600, "ACME L");
    pdf.Text(100 + 37.23 - 1, 600, "TD NZ");
    TTempPdf file = pdf.WriteTemp();

    TPageList raw = Extract(file.Path(), false);
    ASSERT_EQ(raw.size(), 1u);
    String runs;
    for (const auto& e : raw[0]->Chars) {
        runs += e->Value() + u"|";
    }
    EXPECT_EQ(runs, u"SALAR|Y|/|07|07|ACME L|TD NZ|") << "sorted by top: the slash stands higher";
    TPageList pages = Extract(file.Path());
    EXPECT_EQ(Values(*pages[0]), u"SALARY|07/07|ACME LTD NZ");
}

TEST_F(PdfiumEngineTest, PageWithoutTextGivesAnEmptyPage)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.AddPage();
    pdf.Text(72, 700, "second page");
    TTempPdf file = pdf.WriteTemp();
    TPageList pages = Extract(file.Path());
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0]->Chars.empty());
    EXPECT_TRUE(pages[0]->Lines.empty());
    EXPECT_EQ(Values(*pages[1]), u"second page");
}

// The text of a form field and of an annotation stands where the page shows them (their
// appearance streams), not in the page's content: both engines read it with the page's own.
TEST_F(PdfiumEngineTest, FormFieldAndAnnotationTextIsRead)
{
    const auto stream = [](const std::string& dictionary, const std::string& data) {
        return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" +
               data + "\nendstream";
    };
    const std::string appearance =
        "/Type /XObject /Subtype /Form /BBox [0 0 200 20] /Resources << /Font << /F1 4 0 R >> >>";
    const TTempPdf file = WriteTempFile(PdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] >> >>",
         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [5 0 R 6 0 R] "
         "/Resources << /Font << /F1 4 0 R >> >> /Contents 8 0 R >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
         "<< /Type /Annot /Subtype /Widget /FT /Tx /T (holder) /V (Jane Doe) /F 4 "
         "/Rect [300 690 500 710] /AP << /N 7 0 R >> >>",
         "<< /Type /Annot /Subtype /FreeText /Contents (Paid in full) /F 4 "
         "/Rect [300 590 500 610] /AP << /N 9 0 R >> >>",
         stream(appearance, "BT /F1 12 Tf 2 5 Td (Jane Doe) Tj ET"),
         stream("", "BT /F1 12 Tf 72 700 Td (Account holder) Tj ET"),
         stream(appearance, "BT /F1 12 Tf 2 5 Td (Paid in full) Tj ET")}));
    ExpectBothEnginesRead(file.Path(), "Account holder|Jane Doe|Paid in full");
}

// Nothing that is not a regular file reaches PDFium: each is reported by name, before the
// library is asked (a named pipe would block its open), and never as a file without text.
TEST_F(PdfiumEngineTest, MissingFileFolderAndPipeAreReportedByName)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("tallowby-not-a-file-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string pipe = (folder / "statement.pdf").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    struct TCase
    {
        std::string Path;
        std::string Message;
    };
    const TCase Cases[] = {
        {"/nonexistent/folder/statement.pdf",
         "The file \"/nonexistent/folder/statement.pdf\" does not exist."},
        {"", "The file \"\" does not exist."},
        {folder.string(), "\"" + folder.string() + "\" is a folder, not a PDF file."},
        {pipe, "\"" + pipe + "\" is not a regular file, so it cannot be read as a PDF file."},
    };
    for (const TCase& c : Cases) {
        TScriptedPrompt prompt({});
        SetPasswordPrompt(&prompt);
        for (bool group : {false, true}) {
            TPageList pages;
            try {
                TPDFExtractorPDFium engine;
                group ? engine.Process(FromUtf8(c.Path), pages)
                      : engine.Parse(FromUtf8(c.Path), pages);
                ADD_FAILURE() << c.Path << ": must raise";
            } catch (const EPdfError& e) {
                EXPECT_EQ(e.what(), c.Message);
            }
            EXPECT_TRUE(pages.empty());
        }
        EXPECT_TRUE(prompt.Prompts.empty()) << c.Path;
    }
    std::filesystem::remove_all(folder);
}

// A damaged or foreign file is reported with PDFium's reason; only a password error asks
// for a password.
TEST_F(PdfiumEngineTest, DamagedFilesReportTheirReasonWithoutPrompting)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.Text(72, 700, "hello");
    const std::string good = pdf.Bytes();

    struct TCase
    {
        std::string Bytes;
        const char* Why;
    };
    const TCase Cases[] = {
        {"This is a text file, not a PDF.\n", "not a PDF"},
        {"", "empty file"},
        {good.substr(0, 40), "cut off after the header"},
        {"%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\ntrailer << /Root 1 0 R "
         ">>\n%%EOF",
         "no pages at all"},
    };
    for (const TCase& c : Cases) {
        TScriptedPrompt prompt({{true, u"anything"}});
        SetPasswordPrompt(&prompt);
        TTempPdf file = WriteTempFile(c.Bytes);
        try {
            TPageList pages = Extract(file.Path());
            EXPECT_TRUE(pages.empty() || pages.size() == 1u) << c.Why;
        } catch (const EPdfError& e) {
            EXPECT_STRNE(e.what(), "Password required or incorrect password") << c.Why;
        }
        EXPECT_TRUE(prompt.Prompts.empty()) << c.Why << ": no password prompt";
    }
    TScriptedPrompt prompt({});
    SetPasswordPrompt(&prompt);
    EXPECT_EQ(ErrorOf(WriteTempFile("not a pdf").Path()), "File not in PDF format or corrupted");
}

// Two pages with a word each.
TTestPdf TwoPages(const char* first, const char* second)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.Text(72, 700, first);
    pdf.AddPage();
    pdf.Text(72, 700, second);
    return pdf;
}

// A page PDFium cannot open costs that page: the other pages are read and the caller is told
// which pages were skipped; only a file none of whose pages opens fails, naming them.
TEST_F(PdfiumEngineTest, PageThatDoesNotOpenCostsThatPageOnly)
{
    const TTestPdf pdf = TwoPages("ONE", "TWO");
    const std::string kids = "[7 0 R 9 0 R ] /Count 2";
    // Damaged copies, every byte left where it was: a page tree that counts pages it lacks,
    // kids that name no object.
    struct TCase
    {
        const char* Kids;
        std::vector<String> Texts;
        std::vector<String> Warnings;
        const char* Message;
    };
    const TCase cases[] = {
        {"[7 0 R 9 0 R ] /Count 4",
         {u"ONE", u"TWO"},
         {u"pages 3 and 4 skipped: it cannot be opened"},
         ""},
        {"[7 0 R 0 0 R ] /Count 2", {u"ONE"}, {u"page 2 skipped: it cannot be opened"}, ""},
        {"[0 0 R 0 0 R ] /Count 2", {}, {}, "Cannot open pages 1 and 2"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kids);
        std::string bytes = pdf.Bytes();
        ASSERT_EQ(kids.size(), std::string(c.Kids).size());
        bytes.replace(bytes.find(kids), kids.size(), c.Kids);
        const TTempPdf file = WriteTempFile(bytes);
        TPDFExtractorPDFium engine;
        TPageList pages;
        try {
            engine.Process(FromUtf8(file.Path()), pages);
        } catch (const EPdfError& e) {
            EXPECT_STREQ(e.what(), c.Message);
            continue;
        }
        EXPECT_STREQ("", c.Message);
        std::vector<String> texts;
        for (const auto& page : pages) {
            for (const auto& run : page->Chars) {
                texts.push_back(run->Value());
            }
        }
        EXPECT_EQ(texts, c.Texts);
        EXPECT_EQ(engine.Warnings(), c.Warnings);
    }
}

TEST_F(PdfiumEngineTest, TruncatedFileReadsWhatIsThereOrFails)
{
    const std::string bytes = TwoPages("first", "second").Bytes();
    for (size_t cut : {bytes.size() / 2, bytes.size() - 30, bytes.size() - 5}) {
        TTempPdf file = WriteTempFile(bytes.substr(0, cut));
        try {
            TPageList pages = Extract(file.Path());
            EXPECT_LE(pages.size(), 2u);
        } catch (const EPdfError&) {
        }
    }
}

class PdfiumPasswordTest : public PdfiumEngineTest
{
protected:
    void SetUp() override
    {
        PdfiumEngineTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        if (!QpdfAvailable()) {
            GTEST_SKIP() << "qpdf is not installed";
        }
        TTestPdf pdf;
        pdf.AddPage();
        pdf.Text(72, 700, "SECRET STATEMENT");
        FFile = EncryptedTemp(pdf, "right-pw");
        ASSERT_FALSE(FFile.Empty());
    }

    TTempPdf FFile;
};

TEST_F(PdfiumPasswordTest, RightPasswordReadsTheFile)
{
    TScriptedPrompt prompt({{true, u"right-pw"}});
    SetPasswordPrompt(&prompt);
    TLogCapture capture;
    TPageList pages = Extract(FFile.Path());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Values(*pages[0]), u"SECRET STATEMENT");
    ASSERT_EQ(prompt.Prompts.size(), 1u);
    EXPECT_EQ(prompt.Prompts[0], u"PDF Password:");
    for (const String& line : capture.Lines()) {
        EXPECT_EQ(line.find(u"right-pw"), String::npos) << "the password is never logged";
    }
}

// A password longer than the 127 bytes that the 256-bit handlers read opens both a file
// written with all of it (as here) and one written with its first 127 bytes (in the corpus).
TEST_F(PdfiumPasswordTest, PasswordLongerThan127BytesOpensAFileWrittenWithAllOfIt)
{
    const std::string password = std::string(100, 'p') + std::string(30, 'q');
    TTestPdf pdf;
    pdf.AddPage();
    pdf.Text(72, 700, "LONG PASSWORD");
    const TTempPdf file = EncryptedTemp(pdf, password);
    ASSERT_FALSE(file.Empty());
    TScriptedPrompt prompt({{true, FromUtf8(password)}});
    SetPasswordPrompt(&prompt);
    TPageList pages = Extract(file.Path());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Values(*pages[0]), u"LONG PASSWORD");
}

TEST_F(PdfiumPasswordTest, WrongCancelledOrNoPromptRaises)
{
    struct TCase
    {
        std::vector<std::pair<bool, String>> Answers;
        const char* Why;
    };
    const TCase Cases[] = {
        {{{true, u"wrong"}, {true, u"right-pw"}}, "wrong password: asked once only"},
        {{{false, u"right-pw"}}, "cancelled"},
        {{{true, u""}}, "empty password"},
    };
    for (const TCase& c : Cases) {
        TScriptedPrompt prompt(c.Answers);
        SetPasswordPrompt(&prompt);
        EXPECT_EQ(ErrorOf(FFile.Path()), "Password required or incorrect password") << c.Why;
        EXPECT_EQ(prompt.Prompts.size(), 1u) << c.Why;
    }
    SetPasswordPrompt(nullptr);
    EXPECT_EQ(ErrorOf(FFile.Path()), "Password required or incorrect password")
        << "no prompt attached counts as cancelled";
}

std::string Restated(const std::string& Path)
{
    TTamselMemoryStream file(ReadFileBytes(Path));
    return RestatedEncryption(file);
}

// Encryption dictionaries that PDFium reads otherwise than the file means them: a /V 2
// dictionary without /Length (a 128-bit key, which PDFium takes for 40 bits) and a /V 4 one
// whose strings use /Identity while streams use StdCF (which PDFium refuses whatever the
// password). Restated for it in an update appended to the file, they open with the password
// that opens them for the built-in engine, and give the same text.
TEST_F(PdfiumPasswordTest, EncryptionDictionariesPdfiumMisreadsOpenAsTheFileMeansThem)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.Text(72, 700, "SECRET STATEMENT");
    const TTempPdf plain = pdf.WriteTemp("pdfium-restated");
    struct TCase
    {
        std::vector<std::string> Encrypt; // qpdf's --encrypt arguments
        std::string Blanked;              // an entry of the dictionary blanked out
        String Password;                  // the prompt's answer
        const char* Why;
    };
    const TCase cases[] = {
        {{"", "owner", "128", "--use-aes=n"}, "/Length 128", u"", "/V 2 without /Length"},
        {{"user", "owner", "128", "--use-aes=y"},
         "/StrF /StdCF",
         u"user",
         "/V 4 with strings /Identity"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        const TTempPdf made = WriteTempFile("", "pdfium-restated");
        std::vector<std::string> command = {"qpdf", "--allow-weak-crypto",
                                            "--object-streams=disable", "--encrypt"};
        command.insert(command.end(), c.Encrypt.begin(), c.Encrypt.end());
        command.insert(command.end(), {"--", plain.Path(), made.Path()});
        const int code = RunProgram(command).ExitCode;
        ASSERT_TRUE(code == 0 || code == 3);
        EXPECT_EQ(Restated(made.Path()), "") << "read as it is meant";
        // Blanked, so that every offset stays where it was.
        std::string bytes = ReadFileBytes(made.Path());
        const auto at = bytes.find(c.Blanked);
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, c.Blanked.size(), std::string(c.Blanked.size(), ' '));
        const TTempPdf misread = WriteTempFile(bytes, "pdfium-restated");
        EXPECT_NE(Restated(misread.Path()), "");

        TScriptedPrompt prompt({{true, c.Password}});
        SetPasswordPrompt(&prompt);
        TPageList pages = Extract(misread.Path());
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(Values(*pages[0]), u"SECRET STATEMENT");
        EXPECT_EQ(prompt.Prompts.size(), c.Password.empty() ? 0u : 1u);
        TScriptedPrompt builtInPrompt({{true, c.Password}});
        SetPasswordPrompt(&builtInPrompt);
        TPDFExtractorPelmar builtIn;
        TPageList builtInPages;
        builtIn.Process(FromUtf8(misread.Path()), builtInPages);
        ASSERT_EQ(builtInPages.size(), 1u);
        EXPECT_EQ(Values(*builtInPages[0]), u"SECRET STATEMENT");
    }
    EXPECT_EQ(Restated(plain.Path()), "") << "not encrypted";
}

std::string CorpusPath(const std::string& relative)
{
    return std::string(TALLOWBY_CORPUS_DIR) + "/" + relative;
}

TEST_F(PdfiumEngineTest, RealStatementsFromTheCorpus)
{
    const std::string chase = CorpusPath("statements/coding_simba/us_chase_checking.pdf");
    if (!std::filesystem::exists(chase)) {
        GTEST_SKIP() << "corpus not present";
    }
    TPageList pages = Extract(chase);
    ASSERT_EQ(pages.size(), 4u);
    size_t texts = 0;
    bool chaseNamed = false;
    for (const auto& page : pages) {
        texts += page->Texts.size();
        for (const auto& e : page->Texts) {
            chaseNamed = chaseNamed || ContainsText(e->Value(), u"chase");
            EXPECT_GE(e->Width, 1);
            EXPECT_GE(e->Height, 1);
        }
    }
    EXPECT_GT(texts, 100u);
    EXPECT_TRUE(chaseNamed);

    const std::string scan = CorpusPath("statements/coding_simba/scanned_image_only_ecopy.pdf");
    if (std::filesystem::exists(scan)) {
        TPageList scanned = Extract(scan);
        ASSERT_FALSE(scanned.empty());
        for (const auto& page : scanned) {
            EXPECT_TRUE(page->Texts.empty()) << "an image-only scan has no text";
        }
    }
}

// PDFium's text order runs on into the next line; a re-split run must stop with its own
// line, and a run whose first character does not reach its rectangle's bottom (a comma
// further on descends lower) is still split.
TEST_F(PdfiumEngineTest, ResplitStaysOnTheRunsLine)
{
    const std::string path =
        CorpusPath("statements/nz_bank_statement_ocr/anz_everyday_pdf_sample.pdf");
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "corpus not present";
    }
    TPageList pages = Extract(path);
    ASSERT_EQ(pages.size(), 1u);
    std::vector<String> values;
    for (const auto& e : pages[0]->Texts) {
        EXPECT_EQ(e->Value().find_first_of(u"\r\n"), String::npos) << U8(e->Value());
        values.push_back(Trim(e->Value()));
    }
    auto has = [&](const String& v) {
        return std::find(values.begin(), values.end(), v) != values.end();
    };
    EXPECT_TRUE(has(u"Kauri Bank New Zealand"));
    EXPECT_TRUE(has(u"Statement of Accounts"));
    EXPECT_TRUE(has(u"3,120.00")) << "deposit and balance are two cells";
    EXPECT_TRUE(has(u"5,518.15"));
    EXPECT_TRUE(has(u"2.18"));
}

TEST_F(PdfiumEngineTest, ProtectedCorpusStatement)
{
    const std::string path = CorpusPath("statements/monopoly_sg/fixtures/protected.pdf");
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "corpus not present";
    }
    TScriptedPrompt wrong({{true, u"not-it"}});
    SetPasswordPrompt(&wrong);
    EXPECT_EQ(ErrorOf(path), "Password required or incorrect password");

    TScriptedPrompt right({{true, u"foobar123"}});
    SetPasswordPrompt(&right);
    TPageList pages = Extract(path);
    EXPECT_FALSE(pages.empty());
}

// Every file of the parser stress corpus either reads or fails with EPdfError: no crash, no
// hang, no other exception.
TEST_F(PdfiumEngineTest, StressCorpusNeverCrashes)
{
    const std::string folder = CorpusPath("pdf");
    if (!std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << "corpus not present";
    }
    TScriptedPrompt prompt({});
    SetPasswordPrompt(&prompt);
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".pdf") {
            continue;
        }
        ++files;
        try {
            TPageList pages = Extract(entry.path().string());
            for (const auto& page : pages) {
                for (const auto& e : page->Texts) {
                    ASSERT_GE(e->Width, 1) << entry.path();
                }
            }
        } catch (const EPdfError&) {
        }
    }
    EXPECT_GT(files, 0);
}

} // namespace
