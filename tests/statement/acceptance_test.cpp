// Whole statements through the recogniser: each test writes a small PDF at known positions,
// reads it with the PDFium engine as the main window does (payee from memo included) and
// compares the transactions with tests/fixtures/statements/<name>.tsv.
//
// The expected files are written by hand: one line per transaction, tab-separated date
// (YYYY-MM-DD), amount, payee, memo, check number and balance; lines starting with "#" are
// comments. TALLOWBY_UPDATE_EXPECTED=1 rewrites them from the output (review the diff!).

#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "model/ParserCommons.h"
#include "model/applog.h"
#include "statement/PDFExtractorPDFium.h"
#include "statement/PDFStatementParser.h"
#include "statement/StatementColumnMatches.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string FixtureDir = std::string(TALLOWBY_SOURCE_DIR) + "/tests/fixtures/statements/";

std::string Money(double v)
{
    return ToUtf8(FloatToStrF(v, 2, TFormatSettings::EnglishUS()));
}

std::string Field(const String& s)
{
    String out = s;
    for (char16_t& c : out) {
        if (c == u'\t' || c == u'\n' || c == u'\r') {
            c = u' ';
        }
    }
    return ToUtf8(out);
}

std::string IsoDate(TDateTime d)
{
    if (d <= 0) {
        return "0000-00-00";
    }
    return ToUtf8(FormatDateTime(u"yyyy\"-\"mm\"-\"dd", d, TFormatSettings::EnglishUS()));
}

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
    std::vector<std::string> RecogniseFile(const std::string& path, bool nameFromMemo = true)
    {
        TParsedTransactionList transactions;
        TPDFStatementParser parser(static_cast<std::uint8_t>(PDFiumIndex));
        EXPECT_TRUE(parser.Parse(FromUtf8(path), transactions, [](int, const String&) {}));
        std::vector<std::string> lines;
        for (const std::unique_ptr<TParsedTransaction>& T : transactions) {
            T->SetMemo(T->RawMemo());
            T->SetPayee(T->RawName().empty() && nameFromMemo ? CleanupPayee(T->Memo())
                                                             : T->RawName());
            lines.push_back(IsoDate(T->Date()) + "\t" + Money(T->Amount()) + "\t" +
                            Field(T->Payee()) + "\t" + Field(T->Memo()) + "\t" +
                            Field(T->CheckNum()) + "\t" + Money(T->Balance()));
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

TEST_F(StatementAcceptance, WithdrawalsDepositsBalance)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, "First Example Bank", 14);
    pdf.TextAt300(150, 250, "Statement period from 01/01/2019 to 01/31/2019", 9);
    Row(pdf, 400, {{cDate, "Date"}, {cDesc, "Description"}, {cOut, "Withdrawals"},
                   {cIn, "Deposits"}, {cBal, "Balance"}});
    int top = 400 + RowStep;
    Row(pdf, top, {{cDate, "01/03/2019"}, {cDesc, "COFFEE SHOP 1234"}, {cOut, "4.50"},
                   {cBal, "995.50"}});
    Row(pdf, top += RowStep, {{cDate, "01/05/2019"}, {cDesc, "PAYROLL ACME CORP"},
                              {cIn, "1,200.00"}, {cBal, "2,195.50"}});
    Row(pdf, top += RowStep, {{cDate, "01/10/2019"}, {cDesc, "ELECTRIC COMPANY"},
                              {cOut, "85.20"}, {cBal, "2,110.30"}});
    ExpectTransactions("withdrawals_deposits_balance", pdf);
}

} // namespace
