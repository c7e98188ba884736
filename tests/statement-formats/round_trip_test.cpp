// Round trips over the acceptance statements' transactions (tests/fixtures/statements): the
// QIF the model's writer makes reads back with every date, amount, payee, memo and check
// number; the OFX the writer makes reads back through this reader and through ofxdump (the
// independent reader of Debian's ofx package) with every transaction, date and amount.

#include "ReaderSupport.h"
#include "support/Program.h"

#include "model/QIFParser.h"
#include "statement-formats/OFXParser.h"
#include "statement-formats/QIFReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TRow
{
    std::string Date; // YYYY-MM-DD
    double Amount = 0;
    String Payee;
    String Memo;
    String Check;
};

struct TStatement
{
    std::string Name;
    std::vector<TRow> Rows;
};

// Splits at tabs, then pads or cuts the result to exactly six fields. A short row therefore yields
// empty strings instead of indexes past the end. For example, "2024-01-02\t-5" gives the date,
// "-5" and four empty fields. This also covers a trailing tab, whose empty last field getline does
// not return.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t')) {
        fields.push_back(field);
    }
    fields.resize(6);
    return fields;
}

// Reads each .tsv fixture into a statement named after the file stem, skipping empty lines and
// lines starting with #. The columns are date, amount, payee, memo and check number. The sort
// fixes an order that directory_iterator leaves unspecified. std::stod throws on an amount that is
// not a number.
std::vector<TStatement> AcceptanceStatements()
{
    std::vector<TStatement> statements;
    const fs::path dir = fs::path(TALLOWBY_SOURCE_DIR) / "tests/fixtures/statements";
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".tsv") {
            continue;
        }
        TStatement statement{entry.path().stem().string(), {}};
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') {
                continue;
            }
            const std::vector<std::string> f = Fields(line);
            statement.Rows.push_back(
                TRow{f[0], std::stod(f[1]), FromUtf8(f[2]), FromUtf8(f[3]), FromUtf8(f[4])});
        }
        statements.push_back(std::move(statement));
    }
    std::sort(statements.begin(), statements.end(),
              [](const auto& a, const auto& b) { return a.Name < b.Name; });
    return statements;
}

// Expects YYYY-MM-DD at fixed offsets, so "2024-03-05" reads as year 2024, month 3, day 5. The
// 13:00 time of day is kept in full by the OFX comparison, while the QIF test compares days only.
TDateTime DateOf(const std::string& day)
{
    return EncodeDate(std::stoi(day.substr(0, 4)), std::stoi(day.substr(5, 2)),
                      std::stoi(day.substr(8, 2))) +
           EncodeTime(13, 0, 0, 0);
}

class RoundTripTest : public FormatsTest
{
protected:
    void SetUp() override
    {
        FormatsTest::SetUp();
        FStatements = AcceptanceStatements();
        // Requiring at least 20 statements makes a missing or emptied fixture folder fail the
        // test, rather than pass with nothing compared.
        ASSERT_GE(FStatements.size(), 20u);
    }

    // The statement's transactions in an account of their own, as the window holds them.
    TParsedTransactionList Transactions(const TStatement& statement)
    {
        // Each call makes a new parsed account. The callers empty the transaction lists and then
        // call FreeParsedAccounts after each statement.
        TParsedAccount* account = NewParsedAccount(FromUtf8(statement.Name + ".pdf"));
        account->SetAccountName(FromUtf8(statement.Name));
        TParsedTransactionList list;
        for (const TRow& row : statement.Rows) {
            auto T = std::make_unique<TParsedTransaction>(account);
            T->SetDate(DateOf(row.Date));
            T->SetAmount(row.Amount);
            T->SetPayee(row.Payee);
            T->SetMemo(row.Memo);
            T->SetCheckNum(row.Check);
            list.push_back(std::move(T));
        }
        return list;
    }

    std::vector<TStatement> FStatements;
};

TEST_F(RoundTripTest, QIFWrittenByTheModelReadsBack)
{
    struct TTarget
    {
        const char16_t* Name;
        const char16_t* DateOrder;
        bool DecimalComma;
    };
    const TTarget targets[] = {
        {u"Quicken 2018 for PC", u"m/d/y", false}, // MM/DD'YYYY
        {u"NetSuite", u"d/m/y", false},            // DD/MM/YYYY
        {u"MYOB", u"d/m/y", false},                // DD/MM/YY
        {u"Reckon", u"d/m/y", true},
    };
    TStringList names;
    TQIFParser::AddQIFTargets(&names);
    size_t compared = 0;
    for (const TTarget& target : targets) {
        // The writer picks its target by its position in the list AddQIFTargets fills, so each
        // Name must match an entry in that list.
        const auto index = static_cast<uint8_t>(names.IndexOf(target.Name));
        for (const TStatement& statement : FStatements) {
            const std::string why = statement.Name + " for " + ToUtf8(target.Name);
            TParsedTransactionList written = Transactions(statement);
            std::string text;
            TStringList lines;
            TStringList accountLines;
            // The account header is written first, then each transaction in turn, and the text of
            // lines is appended after every call.
            TQIFParser::QIFAccountInfo(written[0]->Account(), lines, accountLines, u"Bank",
                                       u"Default", index);
            text += ToUtf8(lines.Text());
            for (const auto& T : written) {
                TQIFParser::TransactionToQIF(*T, lines, target.DecimalComma, 2, 4, false, index);
                text += ToUtf8(lines.Text());
            }

            // Only the date order is given; the currency and stopAt keep ReadQIF's defaults.
            TReadResult r = ReadQIF(text, target.DateOrder);
            ASSERT_EQ(r.Transactions.size(), written.size()) << why;
            for (size_t i = 0; i < written.size(); ++i) {
                const TParsedTransaction& in = *written[i];
                const TParsedTransaction& out = *r.Transactions[i];
                EXPECT_EQ(Day(out.Date()), Day(in.Date())) << why;
                // Amounts are compared exactly, so the written QIF must carry every digit of the
                // fixture amount for each target, including Reckon's decimal comma.
                EXPECT_EQ(out.Amount(), in.Amount()) << why;
                EXPECT_EQ(out.Payee(), in.Payee()) << why;
                EXPECT_EQ(out.Memo(), in.Memo()) << why;
                EXPECT_EQ(out.CheckNum(), in.CheckNum()) << why;
                ++compared;
            }
            // Both lists are emptied before FreeParsedAccounts releases the accounts their
            // transactions were made for.
            r.Transactions.clear();
            written.clear();
            FreeParsedAccounts();
        }
    }
    // Four targets over at least 20 statements should reach 200 rows. The floor catches loops that
    // quietly compare nothing.
    EXPECT_GE(compared, 200u);
}

// The whole OFX file of the statement, as the writer makes it.
std::string WriteOFX(const TParsedTransactionList& transactions)
{
    TStringList lines;
    // Only the first transaction's account is passed, so everything the file holds comes through
    // that account.
    TOFXParser::AddOFXFile(lines, {transactions[0]->Account()});
    return ToUtf8(lines.Text());
}

TEST_F(RoundTripTest, OFXWrittenReadsBack)
{
    size_t compared = 0;
    for (const TStatement& statement : FStatements) {
        TParsedTransactionList written = Transactions(statement);
        // Only the first transaction gets a reference, and the check after reading confirms it
        // survives the round trip.
        written[0]->SetReference(u"REF-1");
        TReadResult r = ReadOFX(WriteOFX(written));
        ASSERT_EQ(r.Transactions.size(), written.size()) << statement.Name;
        for (size_t i = 0; i < written.size(); ++i) {
            // Unlike the QIF test, whole date-time values are compared, so the 13:00 time of day
            // must survive as well.
            EXPECT_EQ(r.Transactions[i]->Date(), written[i]->Date()) << statement.Name;
            EXPECT_EQ(r.Transactions[i]->Amount(), written[i]->Amount()) << statement.Name;
            ++compared;
        }
        EXPECT_EQ(r.Transactions[0]->Reference(), u"REF-1");
        EXPECT_EQ(r.Transactions[0]->AccountID(), u"10000001");
        r.Transactions.clear();
        written.clear();
        FreeParsedAccounts();
    }
    EXPECT_GE(compared, 60u);
}

bool OfxdumpAvailable()
{
    // system returns 0 only when the shell ran the command and it exited with 0, so a missing
    // ofxdump gives a nonzero result.
    return std::system("ofxdump --version >/dev/null 2>&1") == 0;
}

// ofxdump's transactions as "YYYY-MM-DD amount" lines (the file is written with the zone
// offset 0, and TZ is UTC, so its dates are the written ones).
std::vector<std::string> Ofxdump(const std::string& path)
{
    const std::string out = RunProgram({"ofxdump", path}, true).Out;
    static const char* const Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::vector<std::string> result;
    std::stringstream in(out);
    std::string line;
    std::string date;
    while (std::getline(in, line)) {
        char weekday[4] = {}, month[4] = {};
        int day = 0, year = 0, hour = 0, minute = 0, second = 0;
        double amount = 0;
        // Matches lines shaped like " Date posted: Fri Mar 15 13:00:00 2024", that is weekday,
        // month, day, time and year. The date is held until the amount line that follows it.
        if (std::sscanf(line.c_str(), " Date posted: %3s %3s %d %d:%d:%d %d", weekday, month, &day,
                        &hour, &minute, &second, &year) == 7) {
            int m = 1;
            // A month name not in Months leaves m at 13.
            while (m <= 12 && std::string(Months[m - 1]) != month) {
                ++m;
            }
            char text[48];
            std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, m, day);
            date = text;
        } else if (std::sscanf(line.c_str(), " Total money amount: %lf", &amount) == 1) {
            char text[64];
            // Pairs the amount with the last date seen and rounds it to two decimals. This is the
            // same form the test builds for the expected rows.
            std::snprintf(text, sizeof text, "%s %.2f", date.c_str(), amount);
            result.push_back(text);
        }
    }
    return result;
}

TEST_F(RoundTripTest, OFXWrittenReadsBackInOfxdump)
{
    if (!OfxdumpAvailable()) {
        GTEST_SKIP() << "ofxdump (package ofx) is not installed";
    }
    for (const TStatement& statement : FStatements) {
        TParsedTransactionList written = Transactions(statement);
        // The file lasts for one iteration; its destructor deletes it after ofxdump has read it.
        TTempFile file(WriteOFX(written), ".ofx");
        std::vector<std::string> expected;
        for (const auto& T : written) {
            char text[64];
            // Built in the same form as Ofxdump's lines, so one vector comparison checks count,
            // order, dates and amounts together.
            std::snprintf(text, sizeof text, "%s %.2f", Day(T->Date()).c_str(), T->Amount());
            expected.push_back(text);
        }
        EXPECT_EQ(Ofxdump(file.Path()), expected) << statement.Name;
        written.clear();
        FreeParsedAccounts();
    }
}

} // namespace
