// The recogniser's entry points: the engine list, engine choice, Parse's stages and the start
// of a run.

#include "PageTextFixture.h"

#include "model/ParsedTransaction.h"
#include "statement/PDFExtractorPDFium.h"
#include "statement/PDFExtractorPelmar.h"
#include "statement/PDFStatementParser.h"
#include "support/TestPdf.h"

#include <cmath>

namespace {

using StatementParserTest = TPageTextTest;

// FillPDFLibraries replaces the list's contents: the old entry is gone, two names remain, and
// PDFiumIndex is set to PDFium's place, 0.
TEST_F(StatementParserTest, EngineListReadsPDFiumThenBrisfen)
{
    TStringList list;
    list.Add(u"old entry");
    TPDFStatementParser::FillPDFLibraries(list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], u"PDFium");
    EXPECT_EQ(list[1], u"Brisfen");
    EXPECT_EQ(PDFiumIndex, 0);
}

TEST_F(StatementParserTest, PageFurnitureGoesAndTheRestKeepsItsOrder)
{
    TPDFStatementParser parser(0);
    TPage page;
    // Every text is placed at the same point, so only the values and their order matter to the
    // clean-up.
    for (const char16_t* value :
         {u"", u"....", u"RBPDA0123456789012345678", u"01/15", u"...", u"COFFEE", u"", u"4.50"}) {
        AddText(page, value, 100, 100);
    }
    // Keeps the element itself so the check below can show that the same object survives, not an
    // equal copy.
    TTextElement* coffee = page.Texts[5].get();
    // Expected result: the empty texts, the four-dot leader and the long code line are dropped,
    // while the three-dot leader and the rest keep their order.
    parser.RemovePageFurniture(page);
    ASSERT_EQ(page.Texts.size(), 4u);
    EXPECT_EQ(page.Texts[0]->Value(), u"01/15");
    EXPECT_EQ(page.Texts[1]->Value(), u"...") << "an odd dot leader stays";
    EXPECT_EQ(page.Texts[2].get(), coffee);
    EXPECT_EQ(page.Texts[3]->Value(), u"4.50");
    // The four removed elements are still counted in the table arena, so pointers to them remain
    // valid.
    EXPECT_EQ(parser.TableArena().ElementCount(), 4u) << "removed texts stay alive";
    EXPECT_FALSE(parser.WebPrinted);

    // A web address first on the page (after furniture) marks a printed web page and ends
    // the clean-up there.
    TPage web;
    // The leading empty text goes, then the web address stops the clean-up, so the empty text
    // after it stays and WebPrinted is set.
    for (const char16_t* value : {u"", u"https://bank.example/statement", u"", u"01/15"}) {
        AddText(web, value, 100, 100);
    }
    parser.RemovePageFurniture(web);
    ASSERT_EQ(web.Texts.size(), 3u);
    EXPECT_EQ(web.Texts[0]->Value(), u"https://bank.example/statement");
    EXPECT_EQ(web.Texts[1]->Value(), u"");
    EXPECT_TRUE(parser.WebPrinted);
}

TEST_F(StatementParserTest, EngineChoiceByIndex)
{
    // With PDFiumIndex at -2 no index matches it, so even index 0 picks the other engine.
    PDFiumIndex = -2;
    TPDFStatementParser before(0);
    EXPECT_EQ(dynamic_cast<TPDFExtractorPDFium*>(before.FPDFExtractor.get()), nullptr)
        << "before the list is filled no index selects PDFium";

    TStringList list;
    TPDFStatementParser::FillPDFLibraries(list);
    TPDFStatementParser pdfium(0);
    EXPECT_NE(dynamic_cast<TPDFExtractorPDFium*>(pdfium.FPDFExtractor.get()), nullptr);
    // Indexes 1 and 255 pick the built-in engine. Each new parser starts with no last date, no
    // last good table, no complete tables and WebPrinted false.
    for (std::uint8_t index : {std::uint8_t{1}, std::uint8_t{255}}) {
        TPDFStatementParser other(index);
        EXPECT_EQ(dynamic_cast<TPDFExtractorPDFium*>(other.FPDFExtractor.get()), nullptr);
        EXPECT_TRUE(other.LastDate.empty());
        EXPECT_EQ(other.LastGoodTable, nullptr);
        EXPECT_TRUE(other.CompleteTables.empty());
        EXPECT_FALSE(other.WebPrinted);
    }
}

TEST_F(StatementParserTest, BuiltInEngineRaisesOutOfParseForAFileItCannotOpen)
{
    TStringList list;
    TPDFStatementParser::FillPDFLibraries(list);
    const TTempPdf file = WriteTempFile("%PDF-1.4\n");
    // After the list is filled, index 1 is the built-in engine. A file that holds only a PDF
    // header does not open, so Parse throws before the progress callback is ever called.
    TPDFStatementParser parser(1);
    TParsedTransactionList transactions;
    int calls = 0;
    EXPECT_THROW(
        parser.Parse(FromUtf8(file.Path()), transactions, [&](int, const String&) { ++calls; }),
        EPdfError);
    EXPECT_EQ(calls, 0) << "no extract stage for a file that does not open";
    EXPECT_TRUE(transactions.empty());
}

// A scanned page's text layer is often skewed a little; text turned further (a sideways note)
// is no table cell.
TEST_F(StatementParserTest, BuiltInEngineReadsSlightlySkewedTextAndSkipsTurnedText)
{
    // In each Tm, the first four numbers are the text matrix. The first line is turned slightly,
    // the second further, the third a quarter turn, and the last not at all. Only the first and
    // last are expected back.
    const std::string content =
        "BT /F1 12 Tf 0.9991 0.0435 -0.0435 0.9991 72 700 Tm (SKEWED 50.00) Tj ET\n"
        "BT /F1 12 Tf 0.9848 0.1736 -0.1736 0.9848 72 600 Tm (TURNED 60.00) Tj ET\n"
        "BT /F1 12 Tf 0 1 -1 0 500 300 Tm (SIDEWAYS) Tj ET\n"
        "BT /F1 12 Tf 1 0 0 1 72 500 Tm (UPRIGHT 70.00) Tj ET\n";
    // The stream's Length is computed from the content string, so the declared length always
    // matches the bytes written.
    const TTempPdf file = WriteTempFile(PdfFromObjects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 "
        "R >> >> /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    }));
    TPDFExtractorPelmar engine;
    TPageList pages;
    engine.Parse(FromUtf8(file.Path()), pages);
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::string> texts;
    // Each shown string comes back as one run in Chars, in page order, with the turned and
    // sideways ones absent.
    for (const auto& run : pages[0]->Chars) {
        texts.push_back(ToUtf8(run->Value()));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"SKEWED 50.00", "UPRIGHT 70.00"}));
}

TEST_F(StatementParserTest, FileWithoutPagesStillReportsExtractOnce)
{
    TStringList list;
    TPDFStatementParser::FillPDFLibraries(list);
    // The globals are set to non-zero values before Parse so the check below can show that a run
    // resets them to 0.
    StatementOption = 17;
    StatementType = 2;
    if (!TPDFExtractorPDFium::LibraryAvailable()) {
        GTEST_SKIP() << "libpdfium.so is not beside the test program";
    }
    const TTempPdf file = WriteTempFile(PdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"}));
    TPDFStatementParser parser(0);
    TParsedTransactionList transactions;
    std::vector<std::pair<int, String>> stages;
    // Parse still returns true, and the callback receives stage 1 with "extract" exactly once.
    EXPECT_TRUE(
        parser.Parse(FromUtf8(file.Path()), transactions,
                     [&](int stage, const String& text) { stages.emplace_back(stage, text); }));
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_EQ(stages[0].first, 1);
    EXPECT_EQ(stages[0].second, u"extract");
    EXPECT_TRUE(transactions.empty());
    EXPECT_EQ(StatementOption, 0) << "a run starts with no profile";
    EXPECT_EQ(StatementType, 0);
}

TEST_F(StatementParserTest, UnreadableFilesRaiseOutOfParse)
{
    if (!TPDFExtractorPDFium::LibraryAvailable()) {
        GTEST_SKIP() << "libpdfium.so is not beside the test program";
    }
    TStringList list;
    TPDFStatementParser::FillPDFLibraries(list);
    // A plain text file, so PDFium cannot open it and Parse throws before any stage is reported.
    TTempPdf notPdf = WriteTempFile("plain text, not a statement");
    TPDFStatementParser parser(0);
    TParsedTransactionList transactions;
    int calls = 0;
    EXPECT_THROW(
        parser.Parse(FromUtf8(notPdf.Path()), transactions, [&](int, const String&) { ++calls; }),
        EPdfError);
    EXPECT_EQ(calls, 0) << "no extract stage for a file that does not open";
    EXPECT_TRUE(transactions.empty());
}

TEST_F(StatementParserTest, RunStartsWithDottedDatesOnAndProfileFromPageOne)
{
    // The dot is switched off first, so the check after Run shows that Run itself turned it on.
    TDateHelper::ConsiderDotAsSeparator(false);
    TPageList pages;
    pages.push_back(std::make_unique<TPage>());
    pages[0]->Number = 1;
    // Page one carries only its size and file name and holds no text, so Run finds no
    // transactions.
    pages[0]->Width = 2550;
    pages[0]->Height = 3300;
    pages[0]->Filename = u"/tmp/HSBC-2019.pdf";
    TPDFStatementParser parser(255);
    TParsedTransactionList transactions;
    parser.Run(pages, transactions);
    EXPECT_TRUE(TDateHelper::IsDotConsideredAsSeparator());
    EXPECT_EQ(StatementOption, 4);
    EXPECT_TRUE(transactions.empty());
}

TEST_F(StatementParserTest, IdenticalRowsWithoutHeadingAreTwoTransactions)
{
    if (!TPDFExtractorPDFium::LibraryAvailable()) {
        GTEST_SKIP() << "libpdfium.so is not beside the test program";
    }
    TTestPdf pdf;
    pdf.AddPage();
    pdf.Text(72, 720, "Fifth Example Bank");
    // Places date, memo and amount at three fixed x positions on one line. Lines sit 15 points
    // apart and have no heading row.
    auto row = [&pdf](double y, const char* date, const char* memo, const char* amount) {
        pdf.Text(72, y, date);
        pdf.Text(150, y, memo);
        pdf.Text(400, y, amount);
    };
    row(660, "05/02/2019", "HARDWARE STORE", "19.99");
    row(645, "05/02/2019", "HARDWARE STORE", "19.99");
    row(630, "05/02/2019", "PHARMACY", "7.45");
    row(615, "05/03/2019", "HARDWARE STORE", "19.99");
    row(600, "05/06/2019", "BAKERY", "3.20");
    TTempPdf file = pdf.WriteTemp();

    TStringList list;
    TPDFStatementParser::FillPDFLibraries(list);
    TParsedTransactionList transactions;
    // The global index is narrowed to the parser's 8-bit index type.
    TPDFStatementParser parser(static_cast<std::uint8_t>(PDFiumIndex));
    ASSERT_TRUE(parser.Parse(FromUtf8(file.Path()), transactions, [](int, const String&) {}));
    std::vector<std::pair<TDateTime, String>> found;
    for (const auto& T : transactions) {
        // floor drops any time of day from the date. FloatToStr prints 3.20 as 3.2, as the
        // expected list shows.
        found.emplace_back(std::floor(T->Date()), T->RawMemo() + u" " + FloatToStr(T->Amount()));
    }
    // Two printed rows are two purchases, however alike.
    const std::vector<std::pair<TDateTime, String>> expected = {
        {EncodeDate(2019, 5, 2), u"HARDWARE STORE 19.99"},
        {EncodeDate(2019, 5, 2), u"HARDWARE STORE 19.99"},
        {EncodeDate(2019, 5, 2), u"PHARMACY 7.45"},
        {EncodeDate(2019, 5, 3), u"HARDWARE STORE 19.99"},
        {EncodeDate(2019, 5, 6), u"BAKERY 3.2"}};
    EXPECT_EQ(found, expected);
}

// A heading row and two dated rows with balances, where 95.50 plus 1000.00 is 1095.50. Parse is
// expected to set StatementType to 1 and find both transactions.
TEST_F(StatementParserTest, ParsesAGeneratedStatement)
{
    if (!TPDFExtractorPDFium::LibraryAvailable()) {
        GTEST_SKIP() << "libpdfium.so is not beside the test program";
    }
    TTestPdf pdf;
    pdf.AddPage();
    pdf.Text(72, 720, "CHECKING ACCOUNT STATEMENT");
    pdf.Text(72, 680, "Date");
    pdf.Text(150, 680, "Description");
    pdf.Text(400, 680, "Amount");
    pdf.Text(480, 680, "Balance");
    pdf.Text(72, 660, "01/15/2019");
    pdf.Text(150, 660, "COFFEE SHOP");
    pdf.Text(400, 660, "-4.50");
    pdf.Text(480, 660, "95.50");
    pdf.Text(72, 645, "01/16/2019");
    pdf.Text(150, 645, "SALARY");
    pdf.Text(400, 645, "1,000.00");
    pdf.Text(480, 645, "1,095.50");
    TTempPdf file = pdf.WriteTemp();

    TStringList list;
    TPDFStatementParser::FillPDFLibraries(list);
    TPDFStatementParser parser(0);
    TParsedTransactionList transactions;
    ASSERT_TRUE(parser.Parse(FromUtf8(file.Path()), transactions, [](int, const String&) {}));
    EXPECT_EQ(StatementType, 1);
    EXPECT_EQ(transactions.size(), 2u);
}

} // namespace
