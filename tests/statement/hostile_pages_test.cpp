// Pages made to cost time (thousands of cells on one line, text rectangles that all cover one
// another, tens of thousands of text objects) are read in bounded time: the crowded line as
// text, the others skipped and named to the caller, and the statement around them as usual.

#include "page_builder_support.h"

#include "model/ParsedTransaction.h"
#include "model/ParserCommons.h"
#include "pdf/text/PageTextList.h"
#include "statement/CompleteTable.h"
#include "statement/PDFExtractor.h"
#include "statement/PDFExtractorPDFium.h"
#include "statement/PDFStatementParser.h"
#include "support/TestPdf.h"

#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

class HostilePagesTest : public TTableTest
{
protected:
    void TearDown() override
    {
        FreeParsedAccounts();
        TTableTest::TearDown();
    }

    std::vector<std::string> RecogniseFile(const TTestPdf& pdf)
    {
        const TTempPdf file = pdf.WriteTemp();
        return RecogniseFile(file.Path(), true);
    }

    // The transaction lines; the engine's warnings go to Warnings.
    std::vector<std::string> RecogniseFile(const std::string& path, bool pdfium)
    {
        TStringList engines;
        TPDFStatementParser::FillPDFLibraries(engines);
        TPDFStatementParser parser(
            static_cast<std::uint8_t>(pdfium ? PDFiumIndex : PDFiumIndex + 1));
        TParsedTransactionList transactions;
        parser.Parse(FromUtf8(path), transactions, [](int, const String&) {});
        Warnings.clear();
        for (const String& warning : parser.Warnings()) {
            Warnings.push_back(ToUtf8(warning));
        }
        return DumpLines(transactions);
    }

    std::vector<std::string> Warnings;

    // A Date / Description / Amount table with two lines, in points from the top.
    static void StatementTable(TTestPdf& pdf)
    {
        pdf.Text(72, 700, "Date");
        pdf.Text(150, 700, "Description");
        pdf.Text(400, 700, "Amount");
        pdf.Text(72, 680, "01/15/2019");
        pdf.Text(150, 680, "COFFEE SHOP");
        pdf.Text(400, 680, "-4.50");
        pdf.Text(72, 660, "01/17/2019");
        pdf.Text(150, 660, "BOOK STORE");
        pdf.Text(400, 660, "-12.00");
    }

    const std::vector<std::string> TableLines = {
        "2019-01-15\t-4.50\tCOFFEE SHOP\tCOFFEE SHOP\t\t0.00",
        "2019-01-17\t-12.00\tBOOK STORE\tBOOK STORE\t\t0.00",
    };
};

// Under a heading, a line of dates, shops and amounts is read as cells of the table up to the
// most cells a table line can hold; one cell more and the whole line is text.
TEST_F(HostilePagesTest, LineOfMoreCellsThanATableHoldsIsReadAsText)
{
    for (const int cells : {TCompleteTable::MaxCells, TCompleteTable::MaxCells + 1}) {
        TPageList pages;
        TPage& page = AddRunPage(pages);
        auto add = [&](const char16_t* value, int top, int left) {
            AddRawRun(page, {value, top, left, 100});
        };
        add(u"Date", 100, 100);
        add(u"Description", 100, 400);
        add(u"Amount", 100, 1200);
        add(u"01/15/2019", 160, 100);
        add(u"COFFEE", 160, 400);
        add(u"4.50", 160, 1200);
        const char16_t* row[] = {u"01/16/2019", u"SHOP", u"1.00"};
        for (int k = 0; k < cells; ++k) {
            add(row[k % 3], 220, 100 + 150 * k);
        }
        const std::vector<std::string> lines = RecogniseRuns(pages);
        ASSERT_EQ(lines.size(), 1u);
        if (cells > TCompleteTable::MaxCells) {
            EXPECT_EQ(lines[0], "2019-01-15\t4.50\tCOFFEE\tCOFFEE\t\t0.00");
            EXPECT_TRUE(
                Logged(u"line 3 of page 1 holds " + IntToStr(cells) + u" cells: read as text"));
        } else {
            // Read as cells: the line is collected as a transaction line (a row of its own:
            // its date stands in the date column, so it does not continue the row above).
            EXPECT_TRUE(Logged(u"first to line: 01/16/2019"));
            EXPECT_FALSE(
                Logged(u"line 3 of page 1 holds " + IntToStr(cells) + u" cells: read as text"));
        }
    }
}

class HostileFilesTest : public HostilePagesTest
{
protected:
    void SetUp() override
    {
        HostilePagesTest::SetUp();
        if (!TPDFExtractorPDFium::LibraryAvailable()) {
            GTEST_SKIP() << "libpdfium.so is not beside the test program";
        }
    }
};

// Thousands of short texts side by side on one baseline (the line runs far off the page): the
// table above them is read as usual, the line as text.
TEST_F(HostileFilesTest, ThousandsOfTextsOnOneBaseline)
{
    TTestPdf pdf;
    pdf.AddPage();
    StatementTable(pdf);
    const char* texts[] = {"01/16", "SHOP", "1.00", "12/31/2019", "Amount", "-"};
    double x = 72;
    for (int k = 0; k < 3000; ++k) {
        pdf.Text(x, 600, texts[k % 6], 9);
        x += 40;
    }
    EXPECT_EQ(RecogniseFile(pdf), TableLines);
    EXPECT_TRUE(Logged(u"line 4 of page 1 holds 3000 cells: read as text")) << LogText();
}

// Texts a damaged file puts thousands of kilometres off the page, left, right, above and below:
// both engines read the table as usual, and no sum of positions overflows on the way (the
// undefined-behaviour sanitizer watches).
TEST_F(HostileFilesTest, TextFarOffThePageLeavesTheTableAlone)
{
    TTestPdf pdf;
    pdf.AddPage();
    StatementTable(pdf);
    const double far = 1e12;
    for (const auto& [x, y] : {std::pair{far, 600.0}, std::pair{-far, 600.0}, std::pair{72.0, far},
                               std::pair{72.0, -far}, std::pair{far, far}}) {
        pdf.Text(x, y, "FAR AWAY 1.00");
    }
    const TTempPdf file = pdf.WriteTemp();
    for (const bool pdfium : {true, false}) {
        EXPECT_EQ(RecogniseFile(file.Path(), pdfium), TableLines)
            << (pdfium ? "PDFium" : "Brisfen");
    }
}

// Long texts drawn over one another, so that every text rectangle covers all the others:
// reading each rectangle's text would look at the whole page again. The page is skipped, and
// the caller told so; the next one is read.
TEST_F(HostileFilesTest, PageOfTextRectanglesCoveringOneAnotherIsSkipped)
{
    TTestPdf pdf;
    pdf.AddPage();
    std::string line;
    for (int k = 0; k < 9; ++k) {
        line += "0123456789 ";
    }
    for (int k = 0; k < 300; ++k) {
        pdf.Text(20 + (k % 7) * 3, 700 - (k % 11) * 0.7, line);
    }
    pdf.AddPage();
    StatementTable(pdf);
    EXPECT_EQ(RecogniseFile(pdf), TableLines);
    EXPECT_EQ(Warnings, std::vector<std::string>{
                            "page 1 skipped: too complex, its text would take too long to read"});
}

// PDFium's text page would join each of ten thousand text objects on one line (drawn right to
// left) to all it met before; the page is skipped before its text is loaded.
TEST_F(HostileFilesTest, PageOfTooManyTextObjectsIsSkipped)
{
    TTestPdf pdf;
    pdf.AddPage().ExtraContent = CrowdedLineContent(10001);
    pdf.AddPage();
    StatementTable(pdf);
    EXPECT_EQ(RecogniseFile(pdf), TableLines);
    EXPECT_EQ(Warnings, std::vector<std::string>{
                            "page 1 skipped: too complex, more than 10000 text objects"});
}

// A statement page, then a thousand pages sharing one content stream that draws one form a
// hundred times. Each page is within its own bounds, but a file can repeat a costly one until
// the document takes hours; the document's bounds are lowered here, so that these pages reach
// them. Both engines read the statement and some of the pages after it, then skip the rest
// and tell the caller so in one sentence.
TEST_F(HostileFilesTest, DocumentRepeatingOnePageStopsAtItsBound)
{
    constexpr int RepeatedPages = 1000;
    TTestPdf statement;
    statement.AddPage();
    StatementTable(statement);
    std::string drawings;
    for (int k = 0; k < 100; ++k) {
        drawings += "/X1 Do\n";
    }
    auto stream = [](const std::string& dictionary, const std::string& data) {
        return "<< " + dictionary + "/Length " + std::to_string(data.size()) + " >>\nstream\n" +
               data + "\nendstream";
    };
    const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources "
                             "<< /Font << /F1 3 0 R >> /XObject << /X1 6 0 R >> >> /Contents ";
    std::string kids = "7 0 R";
    for (int k = 0; k < RepeatedPages; ++k) {
        kids += " " + std::to_string(8 + k) + " 0 R";
    }
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(RepeatedPages + 1) + " >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        stream("", TTestPdf::Content(statement.Pages()[0])),
        stream("", drawings),
        stream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] ", ""),
        page + "4 0 R >>",
    };
    for (int k = 0; k < RepeatedPages; ++k) {
        objects.push_back(page + "5 0 R >>");
    }
    const TTempPdf file = WriteTempFile(PdfFromObjects(objects));

    // Each repeated page: 100 form objects for PDFium, 100 forms entered and 700 bytes of
    // content for the built-in engine.
    TPDFExtractorPDFium::SetDocumentWorkBound(10000);
    SetPageTextWorkBound(500000);
    const std::regex note("pages ([0-9]+) to " + std::to_string(RepeatedPages + 1) +
                          " skipped: the document would take too long to read");
    for (const bool pdfium : {true, false}) {
        SCOPED_TRACE(pdfium ? "PDFium" : "Brisfen");
        EXPECT_EQ(RecogniseFile(file.Path(), pdfium), TableLines);
        ASSERT_EQ(Warnings.size(), 1u);
        std::smatch found;
        EXPECT_TRUE(std::regex_match(Warnings[0], found, note)) << Warnings[0];
        if (!found.empty()) {
            EXPECT_GT(std::stoi(found[1]), 3) << "repeated pages are read up to the bound";
        }
    }
    TPDFExtractorPDFium::SetDocumentWorkBound(0);
    SetPageTextWorkBound(0);
}

} // namespace
