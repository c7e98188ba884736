// Statements of the shapes a reading gets wrong, written by the test and read with both engines
// as the window reads them: each either reads right and brings no message after the load, or its
// own printed figures say what the rows read do not give. A card bill's total due with the
// payment of its balance before decides its signs.

#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "model/ParserCommons.h"
#include "statement/PDFExtractorPDFium.h"
#include "statement/PDFStatementParser.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

class MisreadStatements : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TPDFExtractorPDFium::LibraryAvailable()) {
            GTEST_SKIP() << "PDFium is not available";
        }
        FormatSettings() = TFormatSettings::EnglishUS();
        SetClock([] { return EncodeDate(2026, 3, 15) + 0.5; });
        TStringList engines;
        TPDFStatementParser::FillPDFLibraries(engines);
    }

    void TearDown() override
    {
        SetClock(nullptr);
        TDateHelper::ResetState();
        FreeParsedAccounts();
    }

    struct TReading
    {
        std::vector<std::string> Rows; // date and amount, tab-separated
        std::vector<std::string> Descriptions;
        std::vector<String> Message;
    };

    static TReading Read(const TTestPdf& pdf, int engine, const char16_t* dates)
    {
        const TTempPdf file = pdf.WriteTemp("misread");
        return ReadFile(file.Path(), engine, dates);
    }

    static TReading ReadFile(const std::string& path, int engine, const char16_t* dates)
    {
        TDateHelper::ResetState();
        TDateHelper::SetPreferredDateFormat(dates);
        TReading reading;
        TParsedTransactionList transactions;
        TPDFStatementParser parser(static_cast<std::uint8_t>(engine));
        EXPECT_TRUE(parser.Parse(FromUtf8(path), transactions, [](int, const String&) {}));
        for (const std::unique_ptr<TParsedTransaction>& T : transactions) {
            const std::string line = TransactionDumpLine(*T);
            reading.Rows.push_back(line.substr(0, line.find('\t', line.find('\t') + 1)));
            reading.Descriptions.push_back(ToUtf8(T->RawMemo()));
        }
        reading.Message = FiguresMessage(parser.Figures);
        transactions.clear();
        FreeParsedAccounts();
        return reading;
    }

    // Each engine's reading gives the rows printed and says nothing, or says the line.
    static void ExpectRightOrSaid(const TTestPdf& pdf, const char16_t* dates,
                                  const std::vector<std::string>& printed, const String& said)
    {
        for (const int engine : {PDFiumIndex, 1 - PDFiumIndex}) {
            SCOPED_TRACE(engine == PDFiumIndex ? "PDFium" : "Brisfen");
            const TReading reading = Read(pdf, engine, dates);
            if (reading.Rows == printed) {
                EXPECT_TRUE(reading.Message.empty()) << ToUtf8(reading.Message.front());
            } else {
                EXPECT_NE(std::find(reading.Message.begin(), reading.Message.end(), said),
                          reading.Message.end())
                    << "read wrong and not said: " << reading.Rows.size() << " rows";
            }
        }
    }

    static void Cells(TTestPdf& pdf, int top, const std::vector<std::pair<int, const char*>>& cells)
    {
        for (const auto& [left, text] : cells) {
            if (*text != '\0') {
                pdf.TextAt300(left, top, text, 9);
            }
        }
    }
};

constexpr int RowStep = 60;

// One amount column, charges unsigned and the payment of the balance before and refunds with a
// minus, more of them than charges, no balance before printed: only the total due says which
// way the signs go.
TEST_F(MisreadStatements, ACardBillsTotalDueWithThePaymentOfItsBalanceBeforeDecidesItsSigns)
{
    TTestPdf pdf;
    pdf.AddPage(595, 842);
    pdf.TextAt300(150, 150, "Carta Business", 14);
    pdf.TextAt300(150, 230, "Estratto conto del 31/05/2024", 9);
    const int cOp = 150, cReg = 450, cDesc = 750, cAmount = 2000;
    const std::vector<std::array<const char*, 4>> rows = {
        {"Data operazione", "Data registrazione", "Descrizione", "Importo EUR"},
        {"02/05/2024", "03/05/2024", "PAGAMENTO SALDO PRECEDENTE", "-612,40"},
        {"04/05/2024", "06/05/2024", "AUTOGRILL MILANO", "23,50"},
        {"09/05/2024", "10/05/2024", "STORNO AMAZON", "-40,00"},
        {"14/05/2024", "15/05/2024", "STORNO HOTEL ROMA CENTRO", "-15,00"},
        {"20/05/2024", "21/05/2024", "HOTEL ROMA CENTRO", "310,00"}};
    int top = 400;
    for (const auto& [op, reg, desc, amount] : rows) {
        Cells(pdf, top, {{cOp, op}, {cReg, reg}, {cDesc, desc}, {cAmount, amount}});
        top += RowStep;
    }
    Cells(pdf, top + RowStep, {{cDesc, "SALDO DA ADDEBITARE"}, {cAmount, "278,50"}});
    for (const int engine : {PDFiumIndex, 1 - PDFiumIndex}) {
        const TReading reading = Read(pdf, engine, u"d/m/y");
        EXPECT_EQ(reading.Rows, (std::vector<std::string>{
                                    "2024-05-02\t612.40", "2024-05-04\t-23.50", "2024-05-09\t40.00",
                                    "2024-05-14\t15.00", "2024-05-20\t-310.00"}));
        EXPECT_TRUE(reading.Message.empty());
    }
}

// A card bill whose amount column beside a foreign currency's is filled on one row only, its
// total due printed with apostrophe thousands under the rows.
TEST_F(MisreadStatements, RowsLostUnderATotalDueInApostropheThousandsAreSaid)
{
    TTestPdf pdf;
    pdf.AddPage(595, 842);
    pdf.TextAt300(150, 150, "Ihre Monatsrechnung Visa", 14);
    pdf.TextAt300(150, 230, "Rechnungsdatum 25.04.2025", 9);
    const int cDate = 150, cValue = 400, cDetails = 650, cCurrency = 1400, cForeign = 1650,
              cAmount = 2000;
    const std::vector<std::array<const char*, 6>> rows = {
        {"Datum", "Valuta", "Details", "Währung", "Betrag", "Betrag in CHF"},
        {"", "", "Saldovortrag", "", "", "1'234.50"},
        {"27.03.25", "27.03.25", "Ihre Zahlung - Danke", "", "", "-1'234.50"},
        {"28.03.25", "29.03.25", "Coop-2345, Zürich CH", "", "", "87.45"},
        {"30.03.25", "31.03.25", "Migros Bern CH", "", "", "112.30"},
        {"02.04.25", "03.04.25", "Amazon.de Luxembourg LU", "EUR", "54.90", "52.60"},
        {"05.04.25", "06.04.25", "SBB CFF FFS Bern CH", "", "", "225.00"},
        {"09.04.25", "10.04.25", "Manor Basel CH", "", "", "310.20"},
        {"12.04.25", "14.04.25", "Swisscom Bern CH", "", "", "238.30"}};
    int top = 400;
    for (const auto& [date, value, details, currency, foreign, amount] : rows) {
        Cells(pdf, top,
              {{cDate, date},
               {cValue, value},
               {cDetails, details},
               {cCurrency, currency},
               {cForeign, foreign},
               {cAmount, amount}});
        top += RowStep;
    }
    Cells(pdf, top + RowStep,
          {{cDetails, "Total Rechnungsbetrag zu unseren Gunsten"}, {cAmount, "1'025.85"}});
    const std::vector<std::string> printed = {
        "2025-03-27\t1234.50", "2025-03-28\t-87.45",  "2025-03-30\t-112.30", "2025-04-02\t-52.60",
        "2025-04-05\t-225.00", "2025-04-09\t-310.20", "2025-04-12\t-238.30"};
    ExpectRightOrSaid(
        pdf, u"d/m/y", printed,
        u"The statement prints a total due of 1,025.85; the rows read give 1,289.40.");
}

// Chaining balances where a page's rows are gone: the message says where and how much.
TEST_F(MisreadStatements, RowsGoneUnderChainingBalancesAreSaidWhere)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "Example Checking Statement", 14);
    pdf.TextAt300(150, 230, "Statement period 03/01/2019 to 03/31/2019", 9);
    const int cDate = 150, cDesc = 450, cOut = 1300, cIn = 1650, cBalance = 2000;
    const std::vector<std::array<const char*, 5>> rows = {
        {"Date", "Description", "Withdrawals", "Deposits", "Balance"},
        {"03/01", "Opening balance", "", "", "1,000.00"},
        {"03/02", "COFFEE SHOP", "4.50", "", "995.50"},
        {"03/04", "PAYROLL ACME", "", "1,200.00", "2,195.50"},
        {"03/06", "ELECTRIC COMPANY", "85.20", "", "2,110.30"},
        // The rows of 03/07 to 03/11 are not in the file: 1,234.56 of money out.
        {"03/12", "GROCERY MART", "60.00", "", "815.74"},
        {"03/15", "BOOK STORE", "13.75", "", "801.99"},
        {"03/20", "GAS STATION", "40.00", "", "761.99"}};
    int top = 400;
    for (const auto& [date, desc, out, in, balance] : rows) {
        Cells(pdf, top,
              {{cDate, date}, {cDesc, desc}, {cOut, out}, {cIn, in}, {cBalance, balance}});
        top += RowStep;
    }
    for (const int engine : {PDFiumIndex, 1 - PDFiumIndex}) {
        EXPECT_EQ(Read(pdf, engine, u"m/d/y").Message,
                  (std::vector<String>{
                      u"Its printed balances confirm 5 of the 6 rows read.",
                      u"The balance printed on 3/12/2019 does not follow from the row before: "
                      u"1,234.56 of rows may be missing between 3/6/2019 and 3/12/2019.",
                      u"Check the rows before converting."}));
    }
}

// A date printed on two lines, day and month on the row's, the year on the line below ("Dec 27"
// over "2021"), every printed line at one pitch; a day's later rows print no posting date, the
// first of them as near the year above as its own line is. The year is the date's, no label of
// a sum, with either engine.
TEST_F(MisreadStatements, AYearPrintedBelowItsDateIsTheDates)
{
    TTestPdf pdf;
    pdf.AddPage(612, 792);
    pdf.TextAt300(166, 150, "Example Card Services", 14);
    pdf.TextAt300(1416, 485, "Statement period: Dec 11, 2021 to Jan 19, 2022", 7);
    const int cDate = 166, cEffective = 354, cDesc = 627, cAmountRight = 2311;
    constexpr int Pitch = 44; // every printed line, the year's too
    const auto amount = [&](int top, const char* text) {
        pdf.TextAt300(cAmountRight - static_cast<int>(TTestPdf::TextWidth(text, 7) * 300 / 72), top,
                      text, 7);
    };
    int top = 700;
    Cells(pdf, top, {{cDate, "Posting"}, {cEffective, "Effective"}});
    top += Pitch;
    Cells(pdf, top, {{cDate, "Date"}, {cEffective, "Date"}, {cDesc, "Description"}});
    amount(top, "Amount");
    top += Pitch + 10;
    const std::vector<std::array<const char*, 5>> rows = {
        // posting date, its year below, effective date, description, amount
        {"Dec 22", "2021", "Dec 22, 2021", "THAMES WATER", "$230.42"},
        {"Dec 27", "2021", "Dec 28, 2021", "LIDL 0823", "$189.61"},
        {"", "", "Dec 29, 2021", "TARGET T-1203", "$151.07"},
        {"Dec 28", "2021", "Dec 30, 2021", "SPOTIFY AB", "$38.91"},
        {"Dec 30", "2021", "Jan 01, 2022", "SHELL 4471", "$20.87"}};
    for (const auto& [date, year, effective, desc, money] : rows) {
        Cells(pdf, top, {{cDate, date}, {cEffective, effective}, {cDesc, desc}});
        amount(top, money);
        Cells(pdf, top + Pitch, {{cDate, year}});
        top += *year != '\0' ? 2 * Pitch : Pitch;
    }
    for (const int engine : {PDFiumIndex, 1 - PDFiumIndex}) {
        SCOPED_TRACE(engine == PDFiumIndex ? "PDFium" : "Brisfen");
        const TReading reading = Read(pdf, engine, u"m/d/y");
        EXPECT_EQ(reading.Rows,
                  (std::vector<std::string>{"2021-12-22\t-230.42", "2021-12-27\t-189.61",
                                            "2021-12-27\t-151.07", "2021-12-28\t-38.91",
                                            "2021-12-30\t-20.87"}));
        EXPECT_EQ(reading.Descriptions,
                  (std::vector<std::string>{"THAMES WATER", "LIDL 0823", "TARGET T-1203",
                                            "SPOTIFY AB", "SHELL 4471"}));
        EXPECT_TRUE(reading.Message.empty());
    }
}

// Statements of the corpus whose own figures the message once misreported: a card bill whose
// payment of its balance before stands in its summary alone, every row read, says nothing; a
// statement whose summary heads its figures over two lines and whose fee totals stand under its
// balance column says its own break and the totals the rows do not give, and no break after its
// last row, whose balance is the closing balance.
TEST_F(MisreadStatements, CorpusStatementsSayWhatTheirFiguresShow)
{
    const std::string statements = std::string(TALLOWBY_CORPUS_DIR) + "/statements/";
    if (!std::filesystem::is_directory(statements)) {
        GTEST_SKIP() << "no corpus at " << statements;
    }
    struct TCase
    {
        const char* File;
        const char16_t* Dates;
        size_t Rows;
        std::vector<String> Message;
    };
    const TCase cases[] = {
        {"cc_statement_parser/in_sbi_card_word_mock_john_doe.pdf", u"d/m/y", 10, {}},
        {"coding_simba/us_woodforest_checking.pdf",
         u"m/d/y",
         51,
         {u"Its printed balances confirm 50 of the 51 rows read.",
          u"The balance printed on 3/6/2022 does not follow from the row before: 4.71 of rows "
          u"may be missing between 2/27/2022 and 3/6/2022.",
          u"The statement prints a total of money out of 684.99; the rows read give 680.28.",
          u"The statement prints a new balance of -24.73; the rows read give -20.02.",
          u"Check the rows before converting."}},
    };
    for (const TCase& c : cases) {
        for (const int engine : {PDFiumIndex, 1 - PDFiumIndex}) {
            SCOPED_TRACE(std::string(c.File) + (engine == PDFiumIndex ? ", PDFium" : ", Brisfen"));
            const TReading reading = ReadFile(statements + c.File, engine, c.Dates);
            EXPECT_EQ(reading.Rows.size(), c.Rows);
            EXPECT_EQ(reading.Message, c.Message);
        }
    }
}

} // namespace
