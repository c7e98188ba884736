// Whole statements through the recogniser: each test writes a small PDF at known positions,
// reads it with the PDFium engine as the main window does (payee from memo included) and
// compares the transactions with tests/fixtures/statements/<name>.tsv.
//
// The expected files are written by hand: one line per transaction, tab-separated date
// (YYYY-MM-DD), amount, payee, memo, check number and balance; lines starting with "#" are
// comments. TALLOWBY_UPDATE_EXPECTED=1 rewrites them from the output (review the diff!).

#include "model/AppLog.h"
#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "model/ParserCommons.h"
#include "statement/PDFExtractorPDFium.h"
#include "statement/PDFStatementParser.h"
#include "statement/StatementColumnMatches.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string FixtureDir = std::string(TALLOWBY_SOURCE_DIR) + "/tests/fixtures/statements/";

std::vector<std::string> ReadExpected(const std::string& name)
{
    std::vector<std::string> lines;
    std::ifstream in(FixtureDir + name + ".tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        lines.push_back(line);
    }
    return lines;
}

void WriteExpected(const std::string& name, const std::vector<std::string>& lines)
{
    std::vector<std::string> comments;
    {
        std::ifstream in(FixtureDir + name + ".tsv");
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line[0] == '#') {
                comments.push_back(line);
            }
        }
    }
    std::ofstream out(FixtureDir + name + ".tsv", std::ios::trunc);
    for (const std::string& c : comments) {
        out << c << "\n";
    }
    for (const std::string& l : lines) {
        out << l << "\n";
    }
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) {
        s += l + "\n";
    }
    return s;
}

// Row positions of a statement table in 1/300 inch.
constexpr int RowStep = 60;

class StatementAcceptance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TPDFExtractorPDFium::LibraryAvailable()) {
            GTEST_SKIP() << "PDFium is not available";
        }
        FormatSettings() = TFormatSettings::EnglishUS();
        SetClock([] { return EncodeDate(2026, 3, 15) + 0.5; });
        TDateHelper::ResetState();
        TDateHelper::SetPreferredDateFormat(u"m/d/y");
        StatementYear = 2019;
        TStringList engines;
        TPDFStatementParser::FillPDFLibraries(engines);
    }

    void TearDown() override
    {
        SetClock(nullptr);
        TDateHelper::ResetState();
        FreeParsedAccounts();
    }

    // Reads the file as the window does and gives one line per transaction.
    std::vector<std::string> RecogniseFile(const std::string& path, bool nameFromMemo = true,
                                           int engine = PDFiumIndex)
    {
        TParsedTransactionList transactions;
        TPDFStatementParser parser(static_cast<std::uint8_t>(engine));
        EXPECT_TRUE(parser.Parse(FromUtf8(path), transactions, [](int, const String&) {}));
        std::vector<std::string> lines;
        for (const std::unique_ptr<TParsedTransaction>& T : transactions) {
            FillPayeeAndMemo(*T, nameFromMemo);
            lines.push_back(TransactionDumpLine(*T));
        }
        return lines;
    }

    std::vector<std::string> Recognise(const TTestPdf& pdf, const std::string& stem = "statement")
    {
        TTempPdf file = pdf.WriteTemp(stem);
        return RecogniseFile(file.Path());
    }

    // Compares with the expected file; the recogniser's log goes into the failure message.
    void ExpectTransactions(const std::string& name, const TTestPdf& pdf,
                            const std::string& stem = "statement")
    {
        TLogCapture capture;
        const std::vector<std::string> actual = Recognise(pdf, stem);
        if (const char* update = std::getenv("TALLOWBY_UPDATE_EXPECTED"); update && *update) {
            WriteExpected(name, actual);
            return;
        }
        const std::vector<std::string> expected = ReadExpected(name);
        ASSERT_FALSE(expected.empty() && !actual.empty()) << "no expected file for " << name;
        EXPECT_EQ(Joined(actual), Joined(expected)) << name;
        if (Joined(actual) != Joined(expected) && std::getenv("TALLOWBY_SHOW_LOG")) {
            for (const String& line : capture.Lines()) {
                std::fprintf(stderr, "%s\n", ToUtf8(line).c_str());
            }
        }
    }

public:
    // A table of rows: each cell is placed at the left edge of its column.
    static void Row(TTestPdf& pdf, int top, const std::vector<std::pair<int, std::string>>& cells,
                    double size = 9)
    {
        for (const auto& [left, text] : cells) {
            if (!text.empty()) {
                pdf.TextAt300(left, top, text, size);
            }
        }
    }
};

// Column lefts of the usual five-column bank table.
constexpr int cDate = 150, cDesc = 450, cOut = 1300, cIn = 1650, cBal = 2000;

// The usual three-column table: a Date / Description / Amount heading at 400 and one row of
// {date, description, amount} below it for each.
void AmountTable(TTestPdf& pdf, const std::vector<std::array<std::string, 3>>& rows)
{
    const int cAmount = 1500;
    int top = 400;
    pdf.TextAt300(cDate, top, "Date", 9);
    pdf.TextAt300(cDesc, top, "Description", 9);
    pdf.TextAt300(cAmount, top, "Amount", 9);
    for (const auto& [date, description, amount] : rows) {
        top += RowStep;
        pdf.TextAt300(cDate, top, date, 9);
        pdf.TextAt300(cDesc, top, description, 9);
        pdf.TextAt300(cAmount, top, amount, 9);
    }
}

// A heading row with withdrawals, deposits and balance and three rows under it, from Top 400;
// gives the Top of the row after them.
int WithdrawalsDepositsRows(TTestPdf& pdf)
{
    StatementAcceptance::Row(pdf, 400,
                             {{cDate, "Date"},
                              {cDesc, "Description"},
                              {cOut, "Withdrawals"},
                              {cIn, "Deposits"},
                              {cBal, "Balance"}});
    int top = 400 + RowStep;
    StatementAcceptance::Row(
        pdf, top,
        {{cDate, "01/03/2019"}, {cDesc, "COFFEE SHOP 1234"}, {cOut, "4.50"}, {cBal, "995.50"}});
    StatementAcceptance::Row(pdf, top += RowStep,
                             {{cDate, "01/05/2019"},
                              {cDesc, "PAYROLL ACME CORP"},
                              {cIn, "1,200.00"},
                              {cBal, "2,195.50"}});
    StatementAcceptance::Row(
        pdf, top += RowStep,
        {{cDate, "01/10/2019"}, {cDesc, "ELECTRIC COMPANY"}, {cOut, "85.20"}, {cBal, "2,110.30"}});
    return top + RowStep;
}

TEST_F(StatementAcceptance, WithdrawalsDepositsBalance)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "First Example Bank", 14);
    pdf.TextAt300(150, 250, "Statement period from 01/01/2019 to 01/31/2019", 9);
    WithdrawalsDepositsRows(pdf);
    ExpectTransactions("withdrawals_deposits_balance", pdf);
}

// Text set at an angle over the table (a diagonal watermark through its rows, a code turned
// up the left margin) neither joins nor breaks the table's lines, with either engine.
TEST_F(StatementAcceptance, TurnedTextNeitherJoinsNorBreaksTheLines)
{
    TTestPdf pdf;
    TTestPage& page = pdf.AddPage();
    pdf.TextAt300(150, 150, "First Example Bank", 14);
    const int top = WithdrawalsDepositsRows(pdf);
    Row(pdf, top,
        {{cDate, "01/12/2019"}, {cDesc, "GROCERY MARKET"}, {cOut, "40.10"}, {cBal, "2,070.20"}});
    page.ExtraContent = "BT /F1 70 Tf 0.7071 0.7071 -0.7071 0.7071 90 540 Tm (Muster) Tj ET\n"
                        "BT /F1 7 Tf 0 1 -1 0 20 520 Tm (SAPGI00001 BA01 02.02.2020) Tj ET\n";
    ExpectTransactions("turned_text", pdf);
    TTempPdf file = pdf.WriteTemp("statement");
    TStringList engines;
    TPDFStatementParser::FillPDFLibraries(engines);
    EXPECT_EQ(Joined(RecogniseFile(file.Path(), true, engines.IndexOf(u"Brisfen"))),
              Joined(RecogniseFile(file.Path())))
        << "Brisfen reads the same";
}

// A statement of 5,000 rows drawn in one content stream, most of them far below the page box
// (down to y = -59,000), in a font the page's resources do not define: every row is read,
// with either engine. Rows drawn just below the page's bottom edge were mirrored onto those
// just above it by the built-in engine, and the pairs read as 63 rows of two.
TEST_F(StatementAcceptance, RowsDrawnFarBelowThePageAreAllRead)
{
    constexpr int rowCount = 5000;
    std::ostringstream content;
    content << "BT /F9 9 Tf\n1 0 0 1 50 760 Tm (Date) Tj 1 0 0 1 140 760 Tm (Description) Tj\n"
               "1 0 0 1 330 760 Tm (Amount) Tj 1 0 0 1 400 760 Tm (Balance) Tj\n";
    double y = 740;
    long long balance = 10000000;
    for (int i = 0; i < rowCount; ++i) {
        const int cents = (i % 97) * 100 + 25;
        balance -= cents;
        char row[200];
        std::snprintf(row, sizeof row,
                      "1 0 0 1 50 %.2f Tm [(%02d/%02d/2019) -5000 (PAYEE NUMBER %d) -15000 "
                      "(%d.%02d) -5000 (%lld.%02lld)] TJ\n",
                      y, 1 + i / 28 % 12, 1 + i % 28, i + 1, cents / 100, cents % 100,
                      balance / 100, balance % 100);
        content << row;
        y -= (740.0 + 59000.0) / rowCount;
    }
    content << "ET";
    const std::string data = content.str();
    const TTempPdf file = WriteTempFile(PdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 "
         "R >> >> /Contents 4 0 R >>",
         "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}));
    TStringList engines;
    TPDFStatementParser::FillPDFLibraries(engines);
    for (const String engine : {u"PDFium", u"Brisfen"}) {
        SCOPED_TRACE(ToUtf8(engine));
        const std::vector<std::string> lines =
            RecogniseFile(file.Path(), true, engines.IndexOf(engine));
        ASSERT_EQ(lines.size(), static_cast<size_t>(rowCount));
        for (int i : {0, 62, 125, 126, rowCount - 1}) {
            EXPECT_NE(Joined(lines).find("\tPAYEE NUMBER " + std::to_string(i + 1) + "\t"),
                      std::string::npos)
                << i;
        }
    }
}

TEST_F(StatementAcceptance, OneRunHeadingWithSignForms)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Second Example Bank", 14);
    // The whole heading is one text run; the recogniser splits it at its headings.
    pdf.TextAt300(150, 400, "DATE          DESCRIPTION                                AMOUNT", 9);
    const int cAmount = 1300;
    int top = 400 + RowStep;
    Row(pdf, top, {{cDate, "02/01/2019"}, {cDesc, "GROCERY MART"}, {cAmount, "-12.50"}});
    Row(pdf, top += RowStep, {{cDate, "02/02/2019"}, {cDesc, "BOOK STORE"}, {cAmount, "(13.75)"}});
    Row(pdf, top += RowStep,
        {{cDate, "02/03/2019"}, {cDesc, "REFUND ONLINE SHOP"}, {cAmount, "14.00 CR"}});
    Row(pdf, top += RowStep, {{cDate, "02/04/2019"}, {cDesc, "GAS STATION"}, {cAmount, "15.25-"}});
    Row(pdf, top += RowStep, {{cDate, "02/05/2019"}, {cDesc, "SALARY"}, {cAmount, "2,000.00"}});
    ExpectTransactions("one_run_heading_signs", pdf);
}

TEST_F(StatementAcceptance, CreditCardStatementReversesSigns)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Example Credit Card Statement", 14);
    const int cPost = 500, cDescCard = 800, cAmount = 1800;
    Row(pdf, 400,
        {{cDate, "Trans Date"},
         {cPost, "Post Date"},
         {cDescCard, "Description"},
         {cAmount, "Amount"}});
    int top = 400 + RowStep;
    Row(pdf, top,
        {{cDate, "03/02/2019"},
         {cPost, "03/03/2019"},
         {cDescCard, "RESTAURANT ROMA"},
         {cAmount, "45.10"}});
    Row(pdf, top += RowStep,
        {{cDate, "03/05/2019"},
         {cPost, "03/05/2019"},
         {cDescCard, "PAYMENT THANK YOU"},
         {cAmount, "-300.00"}});
    Row(pdf, top += RowStep,
        {{cDate, "03/07/2019"},
         {cPost, "03/08/2019"},
         {cDescCard, "AIRLINE TICKETS"},
         {cAmount, "412.00"}});
    Row(pdf, top += RowStep,
        {{cDate, "03/09/2019"},
         {cPost, "03/10/2019"},
         {cDescCard, "RETURNED SHOES"},
         {cAmount, "25.00 CR"}});
    ExpectTransactions("credit_card", pdf);
}

TEST_F(StatementAcceptance, DescriptionsWrappedOntoSecondLine)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Third Example Bank", 14);
    Row(pdf, 400,
        {{cDate, "Date"},
         {cDesc, "Description"},
         {cOut, "Withdrawals"},
         {cIn, "Deposits"},
         {cBal, "Balance"}});
    int top = 400 + RowStep;
    Row(pdf, top,
        {{cDate, "04/01/2019"}, {cDesc, "ONLINE TRANSFER TO"}, {cOut, "250.00"}, {cBal, "750.00"}});
    Row(pdf, top += 40, {{cDesc, "SAVINGS ACCOUNT 7788"}});
    Row(pdf, top += RowStep,
        {{cDate, "04/02/2019"}, {cDesc, "CITY WATER"}, {cOut, "30.00"}, {cBal, "720.00"}});
    Row(pdf, top += 40, {{cDesc, "BILL PAYMENT"}});
    Row(pdf, top += RowStep,
        {{cDate, "04/03/2019"}, {cDesc, "INTEREST"}, {cIn, "0.12"}, {cBal, "720.12"}});
    ExpectTransactions("wrapped_descriptions", pdf);
}

TEST_F(StatementAcceptance, StatementWithoutHeading)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Fourth Example Bank", 14);
    int top = 400;
    Row(pdf, top, {{cDate, "05/02/2019"}, {cDesc, "HARDWARE STORE"}, {cOut, "19.99"}});
    Row(pdf, top += RowStep, {{cDate, "05/06/2019"}, {cDesc, "PHARMACY"}, {cOut, "7.45"}});
    Row(pdf, top += RowStep, {{cDate, "05/09/2019"}, {cDesc, "BAKERY"}, {cOut, "3.20"}});
    ExpectTransactions("no_heading", pdf);
}

TEST_F(StatementAcceptance, CheckColumn)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Fifth Example Bank", 14);
    // The check column's cells may carry the payee after "^".
    const int cCheck = 450, cDesc2 = 750, cAmount = 1500;
    Row(pdf, 350,
        {{cDate, "Date"}, {cCheck, "Check"}, {cDesc2, "Description"}, {cAmount, "Amount"}});
    int top = 350 + RowStep;
    Row(pdf, top,
        {{cDate, "06/03/2019"},
         {cCheck, "1234^ELECTRIC"},
         {cDesc2, "PAID CHECK"},
         {cAmount, "120.00"}});
    Row(pdf, top += RowStep,
        {{cDate, "06/04/2019"}, {cCheck, "1235"}, {cDesc2, "PAID CHECK"}, {cAmount, "35.00"}});
    ExpectTransactions("check_column", pdf);
}

TEST_F(StatementAcceptance, NumberColumnBesideAmountsSignedBothWays)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Example Credit Card Statement", 14);
    // A card's receipt numbers stand where check numbers would; its payment prints a minus
    // beside the unsigned charges, so the signs are the card's, not a table of checks written.
    const int cNumber = 450, cDesc2 = 750, cAmount = 1500;
    Row(pdf, 350,
        {{cDate, "Date"}, {cNumber, "Number"}, {cDesc2, "Description"},
         {cAmount, "Amount"}});
    int top = 350 + RowStep;
    Row(pdf, top,
        {{cDate, "06/03/2019"}, {cNumber, "1234"}, {cDesc2, "BOOK STORE"}, {cAmount, "120.00"}});
    Row(pdf, top += RowStep,
        {{cDate, "06/04/2019"},
         {cNumber, "1235"},
         {cDesc2, "PAYMENT THANK YOU"},
         {cAmount, "-300.00"}});
    Row(pdf, top += RowStep,
        {{cDate, "06/05/2019"}, {cNumber, "1236"}, {cDesc2, "GROCERY MART"}, {cAmount, "35.00"}});
    ExpectTransactions("number_column_signed_both_ways", pdf);
}

TEST_F(StatementAcceptance, MoneyInColumnAlonePrintingMinusSigns)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Sixth Example Bank", 14);
    // The one money column is headed as money in, yet prints a minus on its payments: its
    // amounts are signed as printed, not all money in.
    Row(pdf, 350, {{cDate, "Date"}, {cDesc, "Description"}, {cIn, "Credit"}, {cBal, "Balance"}});
    int top = 350 + RowStep;
    Row(pdf, top, {{cDate, "06/03/2019"}, {cDesc, "GROCERY MART"}, {cIn, "-12.50"}, {cBal, "987.50"}});
    Row(pdf, top += RowStep,
        {{cDate, "06/04/2019"}, {cDesc, "SALARY"}, {cIn, "100.00"}, {cBal, "1,087.50"}});
    Row(pdf, top += RowStep,
        {{cDate, "06/05/2019"}, {cDesc, "BOOK STORE"}, {cIn, "-30.00"}, {cBal, "1,057.50"}});
    ExpectTransactions("money_in_column_alone_signed", pdf);
}

TEST_F(StatementAcceptance, ChecksSectionWithoutHeading)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Fifth Example Bank", 14);
    int top = 350;
    pdf.TextAt300(150, top, "CHECKS", 11);
    top += RowStep;
    Row(pdf, top, {{150, "1236"}, {450, "06/10/2019"}, {900, "75.00"}});
    Row(pdf, top += RowStep, {{150, "1237"}, {450, "06/12/2019"}, {900, "18.40"}});
    ExpectTransactions("checks_section", pdf);
}

// A check list under the stacked headings "Date paid" and "Reference number", which read as
// one heading "Date Reference": the date cell holds the reference too ("1/27 90639420") and
// gives the date it begins with.
TEST_F(StatementAcceptance, DateCellBeginningWithADate)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Twenty-seventh Example Bank", 14);
    pdf.TextAt300(150, 300, "Checks and Substitute Checks", 11);
    Row(pdf, 360, {{150, "Check"}, {450, "Amount"}, {800, "Date Reference"}});
    Row(pdf, 400, {{150, "number"}, {800, "paid number"}});
    int top = 400;
    Row(pdf, top += RowStep, {{150, "9643"}, {450, "63.97"}, {800, "1/27 90639420"}});
    Row(pdf, top += RowStep, {{150, "9644"}, {450, "79.82"}, {800, "1/28 90426812"}});
    ExpectTransactions("date_cell_with_reference", pdf);
}

TEST_F(StatementAcceptance, SectionTitlesAndDailyBalance)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Sixth Example Bank", 14);
    const int cAmount = 1500;
    int top = 350;
    pdf.TextAt300(150, top, "DEPOSITS", 11);
    Row(pdf, top += RowStep, {{cDate, "Date"}, {cDesc, "Description"}, {cAmount, "Amount"}});
    Row(pdf, top += RowStep, {{cDate, "07/01/2019"}, {cDesc, "PAYROLL"}, {cAmount, "1,500.00"}});
    Row(pdf, top += RowStep, {{cDate, "07/15/2019"}, {cDesc, "TAX REFUND"}, {cAmount, "320.00"}});
    top += 2 * RowStep;
    pdf.TextAt300(150, top, "WITHDRAWALS", 11);
    Row(pdf, top += RowStep, {{cDate, "Date"}, {cDesc, "Description"}, {cAmount, "Amount"}});
    Row(pdf, top += RowStep, {{cDate, "07/03/2019"}, {cDesc, "RENT"}, {cAmount, "900.00"}});
    Row(pdf, top += RowStep, {{cDate, "07/20/2019"}, {cDesc, "PHONE COMPANY"}, {cAmount, "45.00"}});
    top += 2 * RowStep;
    pdf.TextAt300(150, top, "DAILY BALANCE", 11);
    Row(pdf, top += RowStep, {{cDate, "Date"}, {cDesc, "Description"}, {cAmount, "Balance"}});
    Row(pdf, top += RowStep, {{cDate, "07/01/2019"}, {cDesc, "END OF DAY"}, {cAmount, "1,500.00"}});
    Row(pdf, top += RowStep, {{cDate, "07/03/2019"}, {cDesc, "END OF DAY"}, {cAmount, "600.00"}});
    ExpectTransactions("section_titles", pdf);
}

// Daily balances listed without a heading: each line forms a table of its own, and every one
// of them stays in the section that yields nothing. The same list under a heading row of
// dates and balances side by side yields nothing either.
TEST_F(StatementAcceptance, DailyBalanceListWithoutHeading)
{
    for (const char* title : {"DAILY ENDING BALANCE", "Daily Closing Balance Summary"}) {
        for (const bool headingRow : {false, true}) {
            SCOPED_TRACE(std::string(title) + (headingRow ? ", heading row" : ""));
            TTestPdf pdf;
            pdf.AddPage();
            pdf.TextAt300(150, 150, "Sixth Example Bank", 14);
            const int cAmount = 1500;
            Row(pdf, 350, {{cDate, "Date"}, {cDesc, "Description"}, {cAmount, "Amount"}});
            Row(pdf, 350 + RowStep,
                {{cDate, "07/01/2019"}, {cDesc, "PAYROLL"}, {cAmount, "1,500.00"}});
            Row(pdf, 350 + 2 * RowStep,
                {{cDate, "07/03/2019"}, {cDesc, "RENT"}, {cAmount, "-900.00"}});
            int top = 350 + 4 * RowStep;
            pdf.TextAt300(150, top, title, 11);
            if (headingRow) {
                Row(pdf, top += RowStep,
                    {{150, "Date"}, {600, "Balance"}, {1100, "Date"}, {1500, "Balance"}});
            }
            Row(pdf, top += RowStep,
                {{150, "07/01"}, {600, "1,500.00"}, {1100, "07/03"}, {1500, "600.00"}});
            Row(pdf, top += RowStep,
                {{150, "07/05"}, {600, "580.00"}, {1100, "07/09"}, {1500, "540.00"}});
            Row(pdf, top += RowStep,
                {{150, "07/12"}, {600, "500.00"}, {1100, "07/15"}, {1500, "450.00"}});
            ExpectTransactions("daily_balance_list", pdf);
        }
    }
}

TEST_F(StatementAcceptance, TotalLinesAndOpeningBalance)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Seventh Example Bank", 14);
    Row(pdf, 400,
        {{cDate, "Date"},
         {cDesc, "Description"},
         {cOut, "Withdrawals"},
         {cIn, "Deposits"},
         {cBal, "Balance"}});
    int top = 400 + RowStep;
    Row(pdf, top, {{cDesc, "OPENING BALANCE"}, {cBal, "1,000.00"}});
    Row(pdf, top += RowStep,
        {{cDate, "08/02/2019"}, {cDesc, "SUPERMARKET"}, {cOut, "60.00"}, {cBal, "940.00"}});
    Row(pdf, top += RowStep,
        {{cDate, "08/09/2019"}, {cDesc, "DEPOSIT BRANCH"}, {cIn, "200.00"}, {cBal, "1,140.00"}});
    Row(pdf, top += RowStep,
        {{cDate, "08/31/2019"}, {cDesc, "CLOSING BALANCE"}, {cBal, "1,140.00"}});
    Row(pdf, top += RowStep, {{cDesc, "Total withdrawals"}, {cOut, "60.00"}});
    Row(pdf, top += RowStep, {{cDesc, "Total deposits"}, {cIn, "200.00"}});
    ExpectTransactions("totals_opening_balance", pdf);
}

// "TOTAL AMOUNT DUE" and "AMOUNT DUE" read alone are totals like "TOTAL", also on a line with
// its own date and an amount; a description that only holds the words is a transaction.
TEST_F(StatementAcceptance, AmountDueLines)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Twenty-eighth Example Bank", 14);
    AmountTable(pdf, {{"07/16/2019", "COFFEE", "-11.90"},
                      {"07/18/2019", "TOTAL AMOUNT DUE", "702.10"},
                      {"07/18/2019", "Amount due:", "702.10"},
                      {"07/19/2019", "LATE FEE AMOUNT DUE", "-5.00"}});
    const std::vector<std::string> lines = Recognise(pdf);
    EXPECT_EQ(Joined(lines),
              "2019-07-16\t-11.90\tCOFFEE\tCOFFEE\t\t0.00\n"
              "2019-07-19\t-5.00\tLATE FEE AMOUNT DUE\tLATE FEE AMOUNT DUE\t\t0.00\n");
}

// A period printed in the year of the statement's date: a row the statement prints after the
// period (a misprint, or a late posting) is of the period's year, not of the year before the
// statement's date.
TEST_F(StatementAcceptance, YearlessDateAfterAPeriodInTheStatementDatesYear)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Ninth Example Bank", 14);
    pdf.TextAt300(150, 200, "Statement date: 02/21/2021", 9);
    pdf.TextAt300(150, 250, "For the period 01/22/2021 to 02/21/2021", 9);
    AmountTable(pdf, {{"01/23", "GROCER", "-59.90"},
                      {"03/02", "BOOKSHOP", "-20.00"},
                      {"02/09", "GYM MEMBERSHIP", "-35.00"}});
    EXPECT_EQ(Joined(Recognise(pdf)),
              "2021-01-23\t-59.90\tGROCER\tGROCER\t\t0.00\n"
              "2021-03-02\t-20.00\tBOOKSHOP\tBOOKSHOP\t\t0.00\n"
              "2021-02-09\t-35.00\tGYM MEMBERSHIP\tGYM MEMBERSHIP\t\t0.00\n");
}

// A period written out across a year end ("del 17 de diciembre de 2019 al 19 de enero de
// 2020"): its last day bounds the rows, the first year it names is not theirs.
TEST_F(StatementAcceptance, YearlessDatesUnderAPeriodSentenceAcrossYearEnd)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Banco de Ejemplo", 14);
    pdf.TextAt300(150, 250, "Movimientos del 17 de diciembre de 2019 al 19 de enero de 2020", 9);
    AmountTable(pdf, {{"12/20", "TOY SHOP", "-59.90"}, {"01/05", "GYM MEMBERSHIP", "-35.00"}});
    EXPECT_EQ(Joined(Recognise(pdf)),
              "2019-12-20\t-59.90\tTOY SHOP\tTOY SHOP\t\t0.00\n"
              "2020-01-05\t-35.00\tGYM MEMBERSHIP\tGYM MEMBERSHIP\t\t0.00\n");
}

TEST_F(StatementAcceptance, YearlessDatesUnderPeriodAcrossYearEnd)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Eighth Example Bank", 14);
    pdf.TextAt300(150, 250, "Statement period from 12/15/2018 to 01/14/2019", 9);
    AmountTable(pdf, {{"12/20", "TOY SHOP", "-59.90"},
                      {"12/31", "FIREWORKS", "-20.00"},
                      {"01/05", "GYM MEMBERSHIP", "-35.00"}});
    ExpectTransactions("yearless_period", pdf);
}

TEST_F(StatementAcceptance, DayFirstDatesConfirmTheOrder)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Ninth Example Bank", 14);
    // 02/01 alone could be either order; 15/01 can only be day first.
    AmountTable(pdf, {{"02/01/2019", "NEWSAGENT", "-3.00"},
                      {"15/01/2019", "TRAIN TICKET", "-8.60"},
                      {"03/02/2019", "CINEMA", "-11.00"}});
    ExpectTransactions("day_first", pdf);
}

TEST_F(StatementAcceptance, EuropeanDatesAndDecimalCommas)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Zehnte Beispielbank", 14);
    const int cAmount = 1500;
    Row(pdf, 400, {{cDate, "Datum"}, {cDesc, "Beschreibung"}, {cAmount, "Betrag"}});
    int top = 400 + RowStep;
    Row(pdf, top, {{cDate, "30.12.2019"}, {cDesc, "SUPERMARKT"}, {cAmount, "-1.234,56"}});
    Row(pdf, top += RowStep, {{cDate, "31.12.2019"}, {cDesc, "GEHALT"}, {cAmount, "2.500,00"}});
    ExpectTransactions("european", pdf);
}

// German money-out and money-in headings: "Belastung in EUR" is a debit column, "Gutschrift
// in EUR" a credit column. The words are headings only as the first whole word of a heading:
// a description that begins with "Gutschrift" stays a description.
TEST_F(StatementAcceptance, GermanDebitAndCreditHeadings)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Dreissigste Beispielbank", 14);
    Row(pdf, 400,
        {{cDate, "Datum"},
         {cDesc, "Buchungstext"},
         {cOut, "Belastung in EUR"},
         {cIn, "Gutschrift in EUR"}});
    int top = 400;
    Row(pdf, top += RowStep, {{cDate, "29.10.2020"}, {cDesc, "Dauerauftrag"}, {cOut, "700,00"}});
    Row(pdf, top += RowStep,
        {{cDate, "29.10.2020"}, {cDesc, "Gutschrift Gehalt"}, {cIn, "1.700,00"}});
    Row(pdf, top += RowStep,
        {{cDate, "02.11.2020"}, {cDesc, "Belastungsbuchung Karte"}, {cOut, "1,00"}});
    ExpectTransactions("german_debit_credit", pdf);
}

TEST_F(StatementAcceptance, TableContinuedOnNextPages)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Eleventh Example Bank", 14);
    Row(pdf, 400,
        {{cDate, "Date"},
         {cDesc, "Description"},
         {cOut, "Withdrawals"},
         {cIn, "Deposits"},
         {cBal, "Balance"}});
    int top = 400 + RowStep;
    Row(pdf, top, {{cDate, "09/02/2019"}, {cDesc, "BUTCHER"}, {cOut, "22.00"}, {cBal, "978.00"}});
    Row(pdf, top += RowStep,
        {{cDate, "09/04/2019"}, {cDesc, "DIVIDEND"}, {cIn, "40.00"}, {cBal, "1,018.00"}});
    // Page 2 goes on without the heading.
    pdf.AddPage();
    top = 200;
    Row(pdf, top, {{cDate, "09/11/2019"}, {cDesc, "FLORIST"}, {cOut, "18.00"}, {cBal, "1,000.00"}});
    Row(pdf, top += RowStep,
        {{cDate, "09/14/2019"}, {cDesc, "CASH DEPOSIT"}, {cIn, "100.00"}, {cBal, "1,100.00"}});
    // Page 3 repeats the heading.
    pdf.AddPage();
    Row(pdf, 200,
        {{cDate, "Date"},
         {cDesc, "Description"},
         {cOut, "Withdrawals"},
         {cIn, "Deposits"},
         {cBal, "Balance"}});
    top = 200 + RowStep;
    Row(pdf, top, {{cDate, "09/20/2019"}, {cDesc, "TAILOR"}, {cOut, "50.00"}, {cBal, "1,050.00"}});
    Row(pdf, top += RowStep,
        {{cDate, "09/28/2019"}, {cDesc, "REBATE"}, {cIn, "5.00"}, {cBal, "1,055.00"}});
    ExpectTransactions("continued_pages", pdf);
}

TEST_F(StatementAcceptance, TwoColumnSetsSideBySide)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Twelfth Example Bank", 14);
    const int cA = 150, cB = 450, cC = 950, cD = 1300, cE = 1600, cF = 2100;
    Row(pdf, 400,
        {{cA, "DATE"},
         {cB, "DESCRIPTION"},
         {cC, "AMOUNT"},
         {cD, "DATE"},
         {cE, "DESCRIPTION"},
         {cF, "AMOUNT"}});
    int top = 400 + RowStep;
    Row(pdf, top,
        {{cA, "10/01/2019"},
         {cB, "BAKERY"},
         {cC, "-4.00"},
         {cD, "10/16/2019"},
         {cE, "BUTCHER"},
         {cF, "-12.00"}});
    Row(pdf, top += RowStep,
        {{cA, "10/02/2019"},
         {cB, "SALARY"},
         {cC, "900.00"},
         {cD, "10/17/2019"},
         {cE, "FISHMONGER"},
         {cF, "-9.50"}});
    ExpectTransactions("two_column_sets", pdf);
}

TEST_F(StatementAcceptance, DebitCreditTypeColumn)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Thirteenth Example Bank", 14);
    const int cType = 1300, cAmount = 1600;
    Row(pdf, 400, {{cDate, "Date"}, {cDesc, "Description"}, {cType, "Type"}, {cAmount, "Amount"}});
    int top = 400 + RowStep;
    Row(pdf, top, {{cDate, "11/04/2019"}, {cDesc, "INSURANCE"}, {cType, "DR"}, {cAmount, "80.00"}});
    Row(pdf, top += RowStep,
        {{cDate, "11/06/2019"}, {cDesc, "INTEREST"}, {cType, "CR"}, {cAmount, "1.10"}});
    ExpectTransactions("type_column", pdf);
}

// Every printed row is a transaction, however like another it is: the same purchase twice on
// one day, a refund of the same sum, with a balance beside each row or without. Only text
// drawn twice at one place is one row: a row drawn again a unit aside, as some makers draw
// bold, and one drawn again so far below that the copy stands as a line of its own, which
// overlaps the first. Both engines read the same.
TEST_F(StatementAcceptance, EveryPrintedRowIsATransaction)
{
    TStringList engines;
    TPDFStatementParser::FillPDFLibraries(engines);
    auto expectBothEngines = [&](const std::string& name, const TTestPdf& pdf) {
        ExpectTransactions(name, pdf);
        TTempPdf file = pdf.WriteTemp("statement");
        EXPECT_EQ(Joined(RecogniseFile(file.Path(), true, engines.IndexOf(u"Brisfen"))),
                  Joined(ReadExpected(name)))
            << name << ": Brisfen reads the same";
    };
    auto drawnTwice = [](TTestPdf& pdf, int top, int shift,
                         const std::vector<std::pair<int, std::string>>& row) {
        Row(pdf, top, row);
        for (const auto& [left, text] : row) {
            pdf.TextAt300(left + 1, top + shift, text, 9);
        }
    };

    TTestPdf typed;
    typed.AddPage();
    typed.TextAt300(150, 150, "Twenty-sixth Example Bank", 14);
    const int cType = 1300, cAmount = 1600;
    Row(typed, 400,
        {{cDate, "Date"}, {cDesc, "Description"}, {cType, "Type"}, {cAmount, "Amount"}});
    int top = 400;
    auto row = [&](const char* date, const char* description, const char* type,
                   const char* amount) {
        Row(typed, top += RowStep,
            {{cDate, date}, {cDesc, description}, {cType, type}, {cAmount, amount}});
    };
    row("03/21/2019", "BAKERY", "DR", "11.90");
    row("03/21/2019", "BUTCHER", "DR", "11.90");
    row("03/21/2019", "BAKERY", "CR", "11.90");
    row("03/21/2019", "BAKERY", "DR", "11.90");
    row("03/22/2019", "RENT", "DR", "500.00");
    row("", "FLAT 2", "", "");
    row("03/22/2019", "RENT", "DR", "500.00");
    row("", "FLAT 2", "", "");
    drawnTwice(typed, top += RowStep, 1,
               {{cDate, "03/23/2019"}, {cDesc, "PHARMACY"}, {cType, "DR"}, {cAmount, "7.45"}});
    expectBothEngines("same_sum_one_day", typed);

    TTestPdf balances;
    balances.AddPage();
    balances.TextAt300(150, 150, "Twenty-seventh Example Bank", 14);
    balances.TextAt300(150, 250, "Statement period from 04/01/2019 to 04/30/2019", 9);
    Row(balances, 400,
        {{cDate, "Date"}, {cDesc, "Description"}, {cAmount, "Amount"}, {cBal, "Balance"}});
    top = 400;
    auto balanceRow = [&](const char* description, const char* amount, const char* balance) {
        Row(balances, top += RowStep,
            {{cDate, "04/02/2019"}, {cDesc, description}, {cAmount, amount}, {cBal, balance}});
    };
    balanceRow("CAFE", "-3.50", "96.50");
    balanceRow("CAFE", "-3.50", "93.00");
    balanceRow("BOOKSHOP", "10.00", "103.00");
    balanceRow("BOOKSHOP", "-10.00", "93.00");
    drawnTwice(balances, top += RowStep, 26,
               {{cDate, "04/03/2019"}, {cDesc, "CAFE"}, {cAmount, "-3.50"}, {cBal, "89.50"}});
    expectBothEngines("identical_rows_with_balances", balances);
}

// A page that prints the last rows of the page before again at its top shows where the list
// goes on: those rows are read once. The same purchase at the foot of one page and the head of
// the next is two purchases where nothing says otherwise: no balance that stayed where it was,
// no run of different rows repeated.
TEST_F(StatementAcceptance, RowsCarriedOverFromThePageBefore)
{
    struct TRow
    {
        const char* Date;
        const char* Description;
        const char* Amount;
        const char* Balance;
    };
    struct TCase
    {
        bool Balances;
        std::vector<TRow> First, Second;
        size_t Carried; // rows at the head of the second page that repeat the first's
        const char* Why;
    };
    const TRow salary{"05/02/2019", "SALARY", "1,000.00", "1,100.00"};
    const TRow bookshop{"05/03/2019", "BOOKSHOP", "-12.00", "1,088.00"};
    const TRow rent{"05/04/2019", "RENT", "-500.00", "588.00"};
    const TRow cafe{"05/04/2019", "CAFE", "-3.50", "584.50"};
    const TRow cafeAgain{"05/04/2019", "CAFE", "-3.50", "581.00"};
    const TRow gym{"05/06/2019", "GYM", "-40.00", "541.00"};
    const TCase Cases[] = {
        {false, {salary, bookshop, rent}, {bookshop, rent, gym}, 2, "two rows repeated in order"},
        {true, {salary, bookshop, rent}, {rent, gym}, 1, "a row repeated with its balance"},
        {false, {salary, rent, cafe}, {cafe, gym}, 0, "one purchase alike on either side"},
        {true, {salary, rent, cafe}, {cafeAgain, gym}, 0, "the second purchase moved the balance"},
    };
    TStringList engines;
    TPDFStatementParser::FillPDFLibraries(engines);
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Why);
        TTestPdf pdf;
        std::vector<std::string> expected;
        for (const std::vector<TRow>* rows : {&c.First, &c.Second}) {
            pdf.AddPage();
            if (rows == &c.First) {
                pdf.TextAt300(150, 150, "Twenty-eighth Example Bank", 14);
                pdf.TextAt300(150, 250, "Statement period from 05/01/2019 to 05/31/2019", 9);
            }
            std::vector<std::pair<int, std::string>> headings = {
                {cDate, "Date"}, {cDesc, "Description"}, {cOut, "Amount"}};
            if (c.Balances) {
                headings.push_back({cBal, "Balance"});
            }
            Row(pdf, 400, headings);
            int top = 400;
            for (size_t k = 0; k < rows->size(); ++k) {
                const TRow& r = (*rows)[k];
                Row(pdf, top += RowStep,
                    {{cDate, r.Date},
                     {cDesc, r.Description},
                     {cOut, r.Amount},
                     {cBal, c.Balances ? r.Balance : ""}});
                if (rows == &c.Second && k < c.Carried) {
                    continue;
                }
                std::string amount = r.Amount;
                std::erase(amount, ',');
                std::string balance = c.Balances ? r.Balance : "0.00";
                std::erase(balance, ',');
                const std::string date = r.Date;
                expected.push_back("2019-" + date.substr(0, 2) + "-" + date.substr(3, 2) + "\t" +
                                   amount + "\t" + r.Description + "\t" + r.Description + "\t\t" +
                                   balance);
            }
        }
        TTempPdf file = pdf.WriteTemp("statement");
        EXPECT_EQ(Joined(RecogniseFile(file.Path())), Joined(expected)) << "PDFium";
        EXPECT_EQ(Joined(RecogniseFile(file.Path(), true, engines.IndexOf(u"Brisfen"))),
                  Joined(expected))
            << "Brisfen";
    }
}

TEST_F(StatementAcceptance, EmptyAndOneTextPages)
{
    TTestPdf pdf;
    pdf.AddPage(); // empty
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Fourteenth Example Bank", 14); // one text
    pdf.AddPage();
    AmountTable(pdf, {{"12/02/2019", "LIBRARY FINE", "-2.00"}});
    pdf.AddPage(); // empty again
    ExpectTransactions("empty_pages", pdf);

    TTestPdf nothing;
    nothing.AddPage();
    EXPECT_TRUE(Recognise(nothing).empty());
    TTestPdf single;
    single.AddPage();
    single.TextAt300(150, 150, "01/02/2019", 10);
    EXPECT_TRUE(Recognise(single).empty());
}

// A year and a card type found in one file carry over to the next file neither of them: its
// rows without a year take the year the caller set (2019).
TEST_F(StatementAcceptance, TwoFilesOneAfterTheOther)
{
    const int cAmount = 1500;
    TTestPdf card;
    card.AddPage();
    card.TextAt300(150, 150, "Example Credit Card", 14);
    card.TextAt300(150, 250, "Statement period from 12/10/2017 to 01/09/2018", 9);
    Row(card, 400, {{cDate, "Date"}, {cDesc, "Description"}, {cAmount, "Amount"}});
    Row(card, 400 + RowStep, {{cDate, "12/24"}, {cDesc, "GIFT SHOP"}, {cAmount, "30.00"}});

    TTestPdf bank;
    bank.AddPage();
    bank.TextAt300(150, 150, "Fifteenth Example Bank", 14);
    Row(bank, 400, {{cDate, "Date"}, {cDesc, "Description"}, {cAmount, "Amount"}});
    Row(bank, 400 + RowStep, {{cDate, "03/05"}, {cDesc, "PAYROLL"}, {cAmount, "700.00"}});

    std::vector<std::string> lines = Recognise(card);
    const std::vector<std::string> second = Recognise(bank);
    lines.insert(lines.end(), second.begin(), second.end());
    EXPECT_EQ(Joined(lines), Joined(ReadExpected("two_files")));
}

// The statement year from a year text and from a period printed as three texts; dates
// without a year take it.
TEST_F(StatementAcceptance, StatementYearFromTexts)
{
    const int cAmount = 1500;
    TTestPdf yearText;
    yearText.AddPage();
    yearText.TextAt300(150, 150, "Twenty-first Example Bank", 14);
    yearText.TextAt300(150, 250, "Statement for the year ending 2018", 9);
    Row(yearText, 400, {{cDate, "Date"}, {cDesc, "Description"}, {cAmount, "Amount"}});
    Row(yearText, 400 + RowStep, {{cDate, "11/05"}, {cDesc, "ANNUAL DUES"}, {cAmount, "-60.00"}});
    const std::vector<std::string> fromYearText = Recognise(yearText);
    ASSERT_EQ(fromYearText.size(), 1u);
    EXPECT_EQ(fromYearText[0], "2018-11-05\t-60.00\tANNUAL DUES\tANNUAL DUES\t\t0.00");

    StatementYear = 2019;
    TTestPdf period;
    period.AddPage();
    period.TextAt300(150, 150, "Twenty-second Example Bank", 14);
    Row(period, 250, {{150, "Period"}, {450, "03/01/2017"}, {800, "to"}, {950, "03/31/2017"}});
    Row(period, 400, {{cDate, "Date"}, {cDesc, "Description"}, {cAmount, "Amount"}});
    Row(period, 400 + RowStep, {{cDate, "03/12"}, {cDesc, "PLUMBER"}, {cAmount, "-140.00"}});
    const std::vector<std::string> fromPeriod = Recognise(period);
    ASSERT_EQ(fromPeriod.size(), 1u);
    EXPECT_EQ(fromPeriod[0], "2017-03-12\t-140.00\tPLUMBER\tPLUMBER\t\t0.00");
}

// Rows printed without a year take it from the date the statement prints in full outside its
// rows, in whatever wording, and read the same whatever year the reader was left at; a
// two-digit year is read in the century that date gives.
TEST_F(StatementAcceptance, YearFromTheDatePrintedOutsideTheRows)
{
    struct TCase
    {
        std::vector<std::vector<std::pair<int, std::string>>> Above; // lines above the table
        std::vector<std::array<std::string, 3>> Rows;                // date, description, amount
        std::vector<std::string> Dates;                              // expected, per row
        const char* Why;
    };
    const TCase Cases[] = {
        {{{{150, "STATEMENT DATE:"}, {450, "August 15, 2014"}, {1300, "1 OF 3"}}},
         {{"07/15", "PIZZA", "-39.07"}, {"08/14", "BOOKS", "-9.00"}},
         {"2014-07-15", "2014-08-14"},
         "a labelled date in texts of its own"},
        {{{{150, "Statement date 06 Feb 2022"}}},
         {{"12/28", "GROCER", "-8.27"}, {"01/08", "GADGETS", "-44.99"}},
         {"2021-12-28", "2022-01-08"},
         "label and date in one text; the rows before it, across the new year"},
        {{{{150, "Documento emitido em: 20/04/2021 19:44"}}},
         {{"04/19", "NETFLIX", "-32.90"}},
         {"2021-04-19"},
         "an issue date with its time, day first"},
        {{{{1500, "04/2021"}}}, {{"04/03", "UBER", "-20.00"}}, {"2021-04-03"}, "a lone month"},
        {{{{150, "Date of birth 02/07/1980"}}, {{150, "Page 1"}, {1500, "08/15/2014"}}},
         {{"07/20", "FUEL", "-50.00"}, {"08/10", "TOLL", "-3.00"}},
         {"2014-07-20", "2014-08-10"},
         "of dates without a label, the one the rows lie nearest before"},
        {{{{150, "PREVIOUS STATEMENT: July 14, 2014"}}, {{150, "STATEMENT DATE: August 15, 2014"}}},
         {{"07/15", "PIZZA", "-39.07"}},
         {"2014-07-15"},
         "of labelled dates, the one the rows lie nearest before"},
        {{{{150, "Statement period 11/16/2020 to 12/15/2020"}},
          {{150, "Vencimento: 01/06/2021"}}},
         {{"11/20", "PIZZA", "-39.07"}, {"12/14", "BOOKS", "-9.00"}},
         {"2020-11-20", "2020-12-14"},
         "a payment's due date after the period, in the next year, is no period"},
        {{{{150, "Statement date: 12/16/2019"}}, {{150, "Vencimento: 01/06/2020"}}},
         {{"12/15", "GROCER", "-8.27"}},
         {"2019-12-15"},
         "nor is one after the statement's own date"},
        {{{{150, "Statement date 12 Jan 2021"}}, {{150, "Conto corrente n.: 46-2012-90454653"}}},
         {{"12/20", "GROCER", "-8.27"}, {"01/07", "GADGETS", "-44.99"}},
         {"2020-12-20", "2021-01-07"},
         "four digits inside an account number are no year"},
        {{{{150, "01 January to 31 January 2099"}}},
         {{"01 Jan 99", "SALARY", "2,000.00"}, {"02 Jan 99", "COFFEE", "-4.50"}},
         {"2099-01-01", "2099-01-02"},
         "two-digit years in the century of the period"},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Why);
        TTestPdf pdf;
        pdf.AddPage();
        pdf.TextAt300(150, 150, "Thirtieth Example Bank", 14);
        int top = 250;
        for (const auto& line : c.Above) {
            Row(pdf, top, line);
            top += RowStep;
        }
        AmountTable(pdf, c.Rows);
        for (int readerYear : {2019, 2003}) {
            StatementYear = readerYear;
            std::vector<std::string> dates;
            for (const std::string& line : Recognise(pdf)) {
                dates.push_back(line.substr(0, line.find('\t')));
            }
            EXPECT_EQ(Joined(dates), Joined(c.Dates)) << "the reader's year " << readerYear;
        }
    }
}

// A period printed with dashed dates and a spaced dash between them gives the year.
TEST_F(StatementAcceptance, PeriodOfDashedDates)
{
    TDateHelper::SetPreferredDateFormat(u"d/m/y");
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Twenty-ninth Example Bank", 14);
    pdf.TextAt300(150, 250, "Statement period 13-07-2023 - 24-07-2023", 9);
    AmountTable(pdf, {{"15/07", "BOOKSHOP", "-12.00"}});
    const std::vector<std::string> lines = Recognise(pdf);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "2023-07-15\t-12.00\tBOOKSHOP\tBOOKSHOP\t\t0.00");
}

TEST_F(StatementAcceptance, PeriodEndingInLeapFebruary)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Sixteenth Example Bank", 14);
    pdf.TextAt300(150, 250, "Statement period from 12/01/2019 to 02/29/2020", 9);
    AmountTable(pdf, {{"12/15", "WINTER COAT", "-99.00"},
                      {"01/20", "SKI PASS", "-45.00"},
                      {"02/29", "LEAP DAY PARTY", "-29.00"}});
    ExpectTransactions("leap_february_period", pdf);
}

TEST_F(StatementAcceptance, PeriodOfMoreThanTwelveMonths)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Seventeenth Example Bank", 14);
    pdf.TextAt300(150, 250, "Statement period from 01/01/2019 to 01/31/2020", 9);
    AmountTable(pdf, {{"01/10", "ANNUAL FEE", "-95.00"},
                      {"06/15", "BONUS", "250.00"},
                      {"12/20", "HOLIDAY", "-400.00"},
                      {"01/25", "INTEREST", "3.00"}});
    ExpectTransactions("long_period", pdf);
}

// 29 February must neither end the parse when a date moves into a year without it, nor
// leave a line with the date of the line before.
TEST_F(StatementAcceptance, TwentyNinthOfFebruary)
{
    const int cAmount = 1500;
    TTestPdf moved;
    moved.AddPage();
    moved.TextAt300(150, 150, "Eighteenth Example Bank", 14);
    moved.TextAt300(150, 250, "Statement period from 02/10/2019 to 01/20/2020", 9);
    Row(moved, 400, {{cDate, "Date"}, {cDesc, "Description"}, {cAmount, "Amount"}});
    Row(moved, 400 + RowStep, {{cDate, "03/01/2019"}, {cDesc, "MARCH RENT"}, {cAmount, "-500.00"}});
    Row(moved, 400 + 2 * RowStep,
        {{cDate, "02/29/2020"}, {cDesc, "LATE POSTING"}, {cAmount, "-7.00"}});
    ExpectTransactions("leap_day_moved", moved);

    TTestPdf yearless;
    yearless.AddPage();
    yearless.TextAt300(150, 150, "Nineteenth Example Bank", 14);
    Row(yearless, 400, {{cDate, "Date"}, {cDesc, "Description"}, {cAmount, "Amount"}});
    int top = 400 + RowStep;
    Row(yearless, top, {{cDate, "02/27"}, {cDesc, "FIRST SHOP"}, {cAmount, "-1.00"}});
    Row(yearless, top += RowStep, {{cDate, "02/29"}, {cDesc, "SECOND SHOP"}, {cAmount, "-2.00"}});
    Row(yearless, top += RowStep, {{cDate, "03/01"}, {cDesc, "THIRD SHOP"}, {cAmount, "-3.00"}});
    ExpectTransactions("leap_day_yearless", yearless);
}

// A period printed as one text with month names ("July 1, 2017 through July 31, 2017") is
// split into its two dates and joined again, so it still gives the year.
TEST_F(StatementAcceptance, PeriodWithMonthNamesInOneText)
{
    const int cAmount = 1500;
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Twenty-third Example Bank", 14);
    pdf.TextAt300(1400, 250, "July 1, 2017 through July 31, 2017", 9);
    Row(pdf, 400, {{cDate, "Date"}, {cDesc, "Description"}, {cAmount, "Amount"}});
    Row(pdf, 400 + RowStep, {{cDate, "07/12"}, {cDesc, "HARDWARE STORE"}, {cAmount, "-42.00"}});
    const std::vector<std::string> lines = Recognise(pdf);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "2017-07-12\t-42.00\tHARDWARE STORE\tHARDWARE STORE\t\t0.00");
}

// Day and month closed by a full stop, the way German statements print dates without a year.
TEST_F(StatementAcceptance, DayMonthDatesWithClosingFullStop)
{
    const int cAmount = 1500;
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Vierundzwanzigste Beispielbank", 14);
    Row(pdf, 400, {{cDate, "Datum"}, {cDesc, "Beschreibung"}, {cAmount, "Betrag"}});
    int top = 400 + RowStep;
    Row(pdf, top, {{cDate, "29.10."}, {cDesc, "MIETE"}, {cAmount, "-700,00"}});
    Row(pdf, top += RowStep, {{cDate, "02.11."}, {cDesc, "GEHALT"}, {cAmount, "50,00"}});
    const std::vector<std::string> lines = Recognise(pdf);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "2019-10-29\t-700.00\tMIETE\tMIETE\t\t0.00");
    EXPECT_EQ(lines[1], "2019-11-02\t50.00\tGEHALT\tGEHALT\t\t0.00");
}

// Date and description in one printed text: the date is the date alone, with the statement
// year, and the words after it are the description.
TEST_F(StatementAcceptance, DateAndDescriptionInOneText)
{
    const int cAmount = 1500;
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Twenty-fifth Example Bank", 14);
    Row(pdf, 400, {{cDate, "Date"}, {cDesc, "Description"}, {cAmount, "Amount"}});
    Row(pdf, 400 + RowStep, {{cDate, "01/15 COFFEE SHOP"}, {cAmount, "-4.50"}});
    const std::vector<std::string> lines = Recognise(pdf);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "2019-01-15\t-4.50\tCOFFEE SHOP\tCOFFEE SHOP\t\t0.00");
}

// The bank is told by the file's own name, never by the folders above it.
TEST_F(StatementAcceptance, ProfileFromFileNameOnly)
{
    const int cAmount = 1500;
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Twentieth Example Bank", 14);
    Row(pdf, 400, {{cDate, "Date"}, {cDesc, "Description"}, {cAmount, "Amount"}});
    Row(pdf, 400 + RowStep, {{cDate, "04/02/2019"}, {cDesc, "BOOKSHOP"}, {cAmount, "10.00"}});

    // "EMERALD" names a card profile: in a folder name it must change nothing.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("tallowby-acceptance-" + std::to_string(getpid())) /
                                         "EMERALD";
    std::filesystem::create_directories(folder);
    const std::string inFolder = (folder / "statement.pdf").string();
    const std::string named = (folder.parent_path() / "emerald-statement.pdf").string();
    for (const std::string& path : {inFolder, named}) {
        std::ofstream out(path, std::ios::binary);
        out << pdf.Bytes();
    }
    const std::vector<std::string> bank = RecogniseFile(inFolder);
    const std::vector<std::string> card = RecogniseFile(named);
    std::filesystem::remove_all(folder.parent_path());
    ASSERT_EQ(bank.size(), 1u);
    ASSERT_EQ(card.size(), 1u);
    EXPECT_EQ(bank[0], "2019-04-02\t10.00\tBOOKSHOP\tBOOKSHOP\t\t0.00");
    // From the file name the profile gets its full set-up: a card statement, signs reversed.
    EXPECT_EQ(card[0], "2019-04-02\t-10.00\tBOOKSHOP\tBOOKSHOP\t\t0.00");
}
} // namespace
