// The QIF reader: how lines are taken apart, the sections and their records, split
// transactions, accounts, the callbacks, the refusals of files it cannot read, and what it
// leaves out of a damaged file and says.

#include "ReaderSupport.h"

#include "model/ParserCommons.h"
#include "model/QIFParser.h"
#include "statement-formats/QIFReader.h"
#include "statement-formats/StatementText.h"

#include <gtest/gtest.h>

namespace {

// One case for getQIFValue: the raw line, the four parts expected from it, and the reason shown
// when the case fails.
struct TLineCase
{
    const char16_t* Line;
    const char16_t* Tag;
    const char16_t* SubTag;
    const char16_t* Value;
    const char16_t* FullValue;
    const char* Why;
};

// Only M and ! lines split at the first colon: "Mnote: see receipt" gives SubTag "note" and Value
// "see receipt" without the leading space, while FullValue keeps everything after the tag.
const TLineCase LineCases[] = {
    {u"", u"", u"", u"", u"", "an empty line gives nothing"},
    {u"  PShop  ", u"P", u"", u"Shop", u"Shop", "the line is trimmed"},
    {u"\"PShop\"", u"P", u"", u"Shop", u"Shop", "quotes around a line go"},
    {u"\"", u"\"", u"", u"", u"", "a lone quote is no quoted line"},
    {u"KC", u"KC", u"", u"", u"", "K takes the next letter into the tag"},
    {u"Mnote: see receipt", u"M", u"note", u"see receipt", u"note: see receipt",
     "a memo keeps its colon in the full value"},
    {u"PA: B", u"P", u"", u"A: B", u"A: B", "only M and ! lines split at a colon"},
    {u"!Type:Bank", u"!", u"Type", u"Bank", u"Type:Bank", "a header"},
    {u"!Account", u"!", u"", u"Account", u"Account", "a header without a colon"},
};

TEST(QIFLineTest, TakesLinesApart)
{
    for (const TLineCase& c : LineCases) {
        const TagValue v = getQIFValue(c.Line);
        EXPECT_EQ(v.Tag, c.Tag) << c.Why;
        EXPECT_EQ(v.SubTag, c.SubTag) << c.Why;
        EXPECT_EQ(v.Value, c.Value) << c.Why;
        EXPECT_EQ(v.FullValue, c.FullValue) << c.Why;
    }
}

using QIFReaderTest = FormatsTest;

// The second record has no closing "^", so each test that reads it appends one.
const char* const TwoRecords = "!Type:Bank\n"
                               "D01/15/2024\n"
                               "T-12.50\n"
                               "PCoffee Shop\n"
                               "Mcard: 1234\n"
                               "N101\n"
                               "^\n"
                               "D01/16/2024\n"
                               "T1,000.00\n"
                               "PSalary\n";

TEST_F(QIFReaderTest, ReadsRecordsIntoOneAccountWithRunningBalances)
{
    {
        // With "^" appended, the second record is closed; without it, that record would be left
        // out with a warning. The date format is m/d/y, and EUR becomes the account's currency.
        TReadResult r = ReadQIF(std::string(TwoRecords) + "^\n", u"m/d/y", u"EUR");
        ASSERT_EQ(r.Count, 2);
        ASSERT_EQ(r.Transactions.size(), 2u);
        const TParsedTransaction& first = *r.Transactions[0];
        const TParsedTransaction& second = *r.Transactions[1];
        EXPECT_EQ(Day(first.Date()), "2024-01-15");
        EXPECT_EQ(first.RawDate(), u"01/15/2024");
        EXPECT_EQ(first.Amount(), -12.5);
        EXPECT_EQ(first.Payee(), u"Coffee Shop");
        EXPECT_EQ(first.Memo(), u"card: 1234");
        EXPECT_EQ(first.CheckNum(), u"101");
        // Rows count records from 1.
        EXPECT_EQ(first.Row(), 1);
        EXPECT_EQ(second.Row(), 2);
        // Running balance: -12.5, then -12.5 + 1,000.00 = 987.5; the thousands separator in
        // "1,000.00" is read.
        EXPECT_EQ(first.Balance(), -12.5);
        EXPECT_EQ(second.Balance(), 987.5);

        TParsedAccount* account = first.Account();
        ASSERT_NE(account, nullptr);
        EXPECT_EQ(second.Account(), account);
        // The account takes its name and raw type from the "!Type:Bank" header, and that type maps
        // to 1.
        EXPECT_EQ(account->AccountName(), u"Bank");
        EXPECT_EQ(account->AccountRawType(), u"Bank");
        EXPECT_EQ(account->AccountType(), 1);
        EXPECT_EQ(account->Currency(), u"EUR");
        EXPECT_EQ(account->FileName(), u"export.qif");
        EXPECT_EQ(ParsedAccounts().size(), 1u);
        EXPECT_TRUE(r.Warnings.empty());
    }
}

TEST_F(QIFReaderTest, ReadsARecordEndFollowedByTheNextLine)
{
    // A "^" may be followed on the same line by the next record's first line; the "^^" and the
    // final "^" close no record, so the count stays 2.
    const TReadResult r = ReadQIF("D01/15/2024\nT5\n^D01/20/2024\nT7\n^^\n^");
    ASSERT_EQ(r.Count, 2);
    EXPECT_EQ(Day(r.Transactions[1]->Date()), "2024-01-20");
    EXPECT_EQ(r.Transactions[1]->Amount(), 7);
    // Without a type header the records still form an account, named after the file.
    EXPECT_EQ(r.Transactions[0]->AccountName(), u"export.qif");
}

TEST_F(QIFReaderTest, ReadsSplitParts)
{
    // The parent's 67.50 is the sum of its parts, -15.00 + 82.50; the second record's two parts
    // are both 0.
    const TReadResult r =
        ReadQIF("!Type:Bank\nD02/14/2020\nT67.50\nPT-Mobile\n"
                "SBills:Phone\n$-15.00\nEsign up credit\nSBills:Phone\n$82.50\n^\n"
                "D02/15/2020\nT10\nPShop\nSFood\n$0\nSHome\n$0\n^\n");
    ASSERT_EQ(r.Count, 2);
    const TParsedTransaction& parent = *r.Transactions[0];
    EXPECT_TRUE(parent.SplitParent());
    ASSERT_EQ(parent.Split().size(), 2u);
    const TParsedTransaction& part1 = *parent.Split()[0];
    const TParsedTransaction& part2 = *parent.Split()[1];
    EXPECT_EQ(part1.RawCategory(), u"Bills:Phone");
    EXPECT_EQ(part1.SplitAmount(), -15);
    EXPECT_EQ(part1.Memo(), u"sign up credit");
    EXPECT_EQ(part2.SplitAmount(), 82.5);
    EXPECT_EQ(part2.Memo(), u"");
    EXPECT_TRUE(part1.SplitPart());
    // A part takes the parent's payee and date.
    EXPECT_EQ(part1.Payee(), u"T-Mobile");
    EXPECT_EQ(Day(part1.Date()), "2020-02-14");
    // Parts are not counted, take no running balance, and stay with the account.
    EXPECT_EQ(parent.Balance(), 67.5);
    EXPECT_EQ(r.Transactions[1]->Row(), 2);
    EXPECT_EQ(r.Transactions[1]->Balance(), 77.5);

    // Parts that all carry 0 say nothing: the record is no split.
    const TParsedTransaction& plain = *r.Transactions[1];
    EXPECT_FALSE(plain.SplitParent());
    EXPECT_TRUE(plain.Split().empty());
    // The account holds four entries: the two records and the first record's two parts; the zero
    // parts of the second record are not kept.
    EXPECT_EQ(plain.Account()->Transactions().size(), 4u); // two records, two parts
}

TEST_F(QIFReaderTest, DeliversCategoriesOnly)
{
    const TReadResult r = ReadQIF("!Type:Cat\nNInvestments:Stocks\nDStock gains\nT\nI\nB1,000\n"
                                  "RSchedule B\n^\nNGroceries\nE\n^\n");
    // Categories are not counted as transactions and make no account.
    EXPECT_EQ(r.Count, 0);
    EXPECT_TRUE(r.Transactions.empty());
    ASSERT_EQ(r.Categories.size(), 2u);
    const TParsedCategory& first = *r.Categories[0];
    EXPECT_EQ(first.Row(), 1);
    EXPECT_EQ(first.Name(), u"Investments:Stocks");
    EXPECT_EQ(first.Description(), u"Stock gains");
    EXPECT_TRUE(first.Tax());
    EXPECT_EQ(first.CategoryType(), u"I");
    EXPECT_EQ(first.Budget(), 1000);
    EXPECT_EQ(first.TaxSchedule(), u"Schedule B");
    EXPECT_EQ(r.Categories[1]->Row(), 2);
    EXPECT_EQ(r.Categories[1]->CategoryType(), u"E");
    EXPECT_TRUE(ParsedAccounts().empty());
}

TEST_F(QIFReaderTest, AccountBlocksReceiveTheirTransactions)
{
    // Transactions after an "!Account" block's "!Type" header go to that block's account; "CCard"
    // maps to type 2.
    const TReadResult r = ReadQIF("!Account\nNEmpty\nTBank\n^\n"
                                  "!Account\nNChecking\nTBank\n^\n!Type:Bank\nD01/02/2024\nT-5\n^\n"
                                  "!Account\nNVisa\nTCCard\n^\n!Type:CCard\nD01/03/2024\nT-7\n^\n"
                                  "!Account\nNTrailing\nTBank\n^\n");
    ASSERT_EQ(r.Count, 2);
    EXPECT_EQ(r.Transactions[0]->AccountName(), u"Checking");
    EXPECT_EQ(r.Transactions[0]->AccountType(), 1);
    EXPECT_EQ(r.Transactions[1]->AccountName(), u"Visa");
    EXPECT_EQ(r.Transactions[1]->AccountType(), 2);
    // Blocks without transactions are gone, at the next block or at the end.
    ASSERT_EQ(ParsedAccounts().size(), 2u);
    EXPECT_EQ(ParsedAccounts()[0]->AccountName(), u"Checking");
    EXPECT_EQ(ParsedAccounts()[0]->Balance(), -5);
}

TEST_F(QIFReaderTest, AnAccountListLeavesNoAccount)
{
    // Account records between "!Option:AutoSwitch" and "!Clear:AutoSwitch" are read as a list and
    // create no account.
    const TReadResult r = ReadQIF("!Option:AutoSwitch\n!Account\nNFirst\nTBank\n^\nNSecond\n"
                                  "TCCard\n^\n!Clear:AutoSwitch\n");
    EXPECT_EQ(r.Count, 0);
    EXPECT_TRUE(ParsedAccounts().empty());
}

TEST_F(QIFReaderTest, StopsWhenTheLoadCallbackSaysSo)
{
    // Calls: (0,0), then (1,n) before each line; the third call comes before the second line,
    // so only the date line is read, and that pending record is still finished.
    const TReadResult r = ReadQIF("D01/15/2024\nT5\n^\nD01/16/2024\nT6\n^\n", u"m/d/y", u"", 3);
    ASSERT_EQ(r.Count, 1);
    // The record has its date but amount 0, because the T line was never read.
    EXPECT_EQ(r.Transactions[0]->Amount(), 0);
    EXPECT_EQ(Day(r.Transactions[0]->Date()), "2024-01-15");
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {1, 0}, {2, 0}};
    EXPECT_EQ(r.LoadCalls, expected);
}

TEST_F(QIFReaderTest, ReadsInvestmentsAndSecurities)
{
    const TReadResult r = ReadQIF("!Type:Security\nNAcme Fund\nSACME\nTMutual Fund\n^\n"
                                  "NNo Ticker Corp\nTStock\n^\n"
                                  "!Type:Invst\nD03/01/2024\nNBuy\nYAcme Fund\nI12.5\nQ8\nO1.00\n"
                                  "T-101.00\n^\nD03/02/2024\nNBuy\nYNo Ticker Corp\nT-5\n^\n");
    ASSERT_EQ(r.Count, 2);
    const TParsedTransaction& buy = *r.Transactions[0];
    EXPECT_EQ(buy.InvestmentAction(), u"Buy");
    EXPECT_EQ(buy.RawInvestmentAction(), u"Buy");
    // In an investment record the N line gives the action, not a check number.
    EXPECT_EQ(buy.CheckNum(), u"");
    EXPECT_EQ(buy.SecurityName(), u"Acme Fund");
    EXPECT_EQ(buy.Price(), 12.5);
    EXPECT_EQ(buy.Quantity(), 8);
    EXPECT_EQ(buy.Commission(), 1);
    EXPECT_EQ(buy.AccountType(), 4);
    // Securities are looked up by their name in upper case.
    ASSERT_NE(Securities().Find(u"ACME FUND"), nullptr);
    EXPECT_EQ(Securities().Find(u"ACME FUND")->Ticker, u"ACME");
    // A record without its own symbol does not take the one before it.
    EXPECT_EQ(Securities().Find(u"NO TICKER CORP"), nullptr);
}

TEST_F(QIFReaderTest, AppliesTheRemapCodes)
{
    // With these codes, the P line goes to the memo and the M line to the payee.
    TQIFParser::SetRemap(rmMemo, rmPayee, 0, 0);
    const TReadResult r = ReadQIF("D01/15/2024\nT5\nPShop\nMCard 12\n^\n");
    ASSERT_EQ(r.Count, 1);
    EXPECT_EQ(r.Transactions[0]->Payee(), u"Card 12");
    EXPECT_EQ(r.Transactions[0]->Memo(), u"Shop");
}

TEST_F(QIFReaderTest, MemorizedTransactionsGoToTheirOwnCallback)
{
    // KP gives the type "Payment transaction", and the A lines are joined with nothing between
    // them.
    const TReadResult r = ReadQIF("!Type:Memorized\nKP\nT-20\nPRent\nAFlat 1\nAMain Street\n^\n");
    // The memorized transaction is counted but goes to its own callback, not to the transactions
    // list.
    EXPECT_EQ(r.Count, 1);
    EXPECT_TRUE(r.Transactions.empty());
    ASSERT_EQ(r.Memorized.size(), 1u);
    EXPECT_EQ(r.Memorized[0]->TransType(), u"Payment transaction");
    EXPECT_EQ(r.Memorized[0]->Address(), u"Flat 1Main Street");
    EXPECT_EQ(r.Memorized[0]->AccountName(), u"Memorized(Internal)");
    // A memorized transaction has no date of its own.
    EXPECT_TRUE(r.Warnings.empty());
}

TEST_F(QIFReaderTest, RefusesADateItCannotRead)
{
    try {
        ReadQIF("!Type:Bank\nD01/15/2024\nT5\n^\nD99/99/2024\nT6\n^\n");
        FAIL() << "an unreadable date was accepted";
    } catch (const EStatementFormatError& error) {
        // Lines count from 1: the unreadable date is on the fifth line, after the header, the
        // first record's D and T lines, and its "^".
        EXPECT_EQ(error.Message(), u"Line 5: the date \"99/99/2024\" cannot be read.");
    }
}

// An amount that does not read stops the reading at its record's end, naming its line: 0 or
// "--5" read as 5 would pass for the file's. An empty one sets nothing.
TEST_F(QIFReaderTest, RefusesAnAmountItCannotRead)
{
    // Every amount field is checked, not only T: U, $ (split amount), I, Q and O as well; the
    // 400-digit case is quoted as its first 100 digits followed by "...".
    const std::pair<std::string, std::string> cases[] = {
        {"Tabc", "abc"},
        {"T1.2.3.4", "1.2.3.4"},
        {"T12,3x4.56", "12,3x4.56"},
        {"T1e999", "1e999"},
        {"T--5", "--5"},
        {"T-(5)", "-(5)"},
        {"T" + std::string(26, '9'), std::string(26, '9')},
        {"T-" + std::string(26, '9'), "-" + std::string(26, '9')},
        // A value of a damaged file may run for megabytes: its start is quoted.
        {"T" + std::string(400, '1'), std::string(100, '1') + "..."},
        {"U12..5", "12..5"},
        {"$x", "x"},
        {"I1,2,3.4.5", "1,2,3.4.5"},
        {"Qseven", "seven"},
        {"O-", "-"},
    };
    for (const auto& [line, value] : cases) {
        try {
            ReadQIF("!Type:Bank\nD01/15/2024\nT5\n^\nD01/16/2024\n" + line + "\nPShop\n^\n");
            ADD_FAILURE() << line << " was read";
        } catch (const EStatementFormatError& error) {
            EXPECT_EQ(ToUtf8(error.Message()),
                      "Line 6: the amount \"" + value + "\" cannot be read.");
        }
        // Each read creates an account, so the accounts are freed before the next case.
        FreeParsedAccounts();
    }
    // An unreadable budget in a category section is refused the same way.
    EXPECT_THROW(ReadQIF("!Type:Cat\nNFood\nBlots\n^\n"), EStatementFormatError);
    // The empty T and U lines set nothing, so the later "T-1.5" gives the amount.
    const TReadResult r = ReadQIF("!Type:Bank\nD01/15/2024\nT\nU\nT-1.5\n^\n");
    ASSERT_EQ(r.Count, 1);
    EXPECT_EQ(r.Transactions[0]->Amount(), -1.5);
}

TEST_F(QIFReaderTest, LeavesOutATransactionWithoutADate)
{
    const TReadResult r = ReadQIF("!Type:Bank\nPShop\nT-1\n^\nD01/15/2024\nT5\n^\n");
    ASSERT_EQ(r.Count, 1);
    EXPECT_EQ(r.Transactions[0]->Amount(), 5);
    EXPECT_EQ(r.Transactions[0]->Row(), 1);
    EXPECT_EQ(Utf8(r.Warnings),
              std::vector<std::string>{"Line 2: the transaction begun on this line has no date "
                                       "(\"D\" line); it is left out."});
}

// Cut short, a file keeps its whole records and says where it ends: without its "^" the last
// record may be cut anywhere ("D01/1" of "D01/16/2024" still reads as a date), so it is left out.
TEST_F(QIFReaderTest, AFileCutShortKeepsItsWholeRecords)
{
    const std::string whole = "!Type:Bank\nD01/15/2024\nT5\n^\n";
    for (const char* cut : {"D01/1", "D01/16/2024\nT-1", "D01/16/2024\nT-12.50\nPShop\n",
                            "D01/16/2024\nT-12.50\nPShop\n\n"}) {
        TReadResult r = ReadQIF(whole + cut);
        ASSERT_EQ(r.Count, 1) << cut;
        EXPECT_EQ(r.Transactions[0]->Amount(), 5);
        EXPECT_EQ(Utf8(r.Warnings),
                  std::vector<std::string>{"Line 5: the file ends inside the transaction begun "
                                           "on this line (no \"^\" ends it); it is left out."})
            << cut;
        // The list of transactions is released before the accounts are freed, so the next cut
        // starts with neither left over.
        r.Transactions.clear();
        FreeParsedAccounts();
    }
}

TEST_F(QIFReaderTest, RefusesTextThatIsNoQIF)
{
    // Another reader's input, a spreadsheet export, a PDF, an empty file: no QIF header and no
    // record end.
    const std::pair<std::string, const char16_t*> cases[] = {
        {"this is totally not an ofx file\n", nullptr},
        {"Date,Amount,Payee\n01/15/2024,-5.00,Shop\n", nullptr},
        {"%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n", nullptr},
        {"![A picture](file.png)\nText\n", nullptr},
        {"", u"The file is empty."},
        {" \n\t\n", u"The file is empty."},
    };
    for (const auto& [text, message] : cases) {
        try {
            ReadQIF(text);
            ADD_FAILURE() << text << " was read";
        } catch (const EStatementFormatError& error) {
            // A null message stands for the common no-QIF text; input that is only blanks and tabs
            // counts as empty.
            EXPECT_EQ(error.Message(),
                      message != nullptr
                          ? String(message)
                          : String(u"The file holds no QIF header (such as \"!Type:Bank\") and "
                                   u"no record end (\"^\"): it is no QIF file."));
        }
    }
}

TEST_F(QIFReaderTest, ParseFileDecodesAndReportsFailures)
{
    // Writes the bytes to a temporary file, parses them with d/m/y dates, and returns the count
    // and the first payee, freeing everything before it returns.
    auto read = [](const std::string& bytes, String& error) {
        TTempFile file(bytes, ".qif");
        TParsedTransactionList list;
        const int n = TQIFReader::ParseFile(
            FromUtf8(file.Path()), nullptr,
            [&list](TParsedTransaction* T) { list.emplace_back(T); }, nullptr, nullptr, nullptr,
            u"d/m/y", u"", &error);
        const String payee = list.empty() ? String() : list[0]->Payee();
        list.clear();
        FreeParsedAccounts();
        return std::make_pair(n, payee);
    };
    String error;
    // Valid UTF-8 is read as UTF-8.
    EXPECT_EQ(read("D15/01/2024\nPCaf\xC3\xA9\n^\n", error),
              std::make_pair(1, String(u"Caf\u00E9")));
    EXPECT_EQ(error, u"");
    // Not UTF-8: Windows-1252, where 0x80 is the euro sign.
    EXPECT_EQ(read("D15/01/2024\nPCaf\xE9 \x80\n^\n", error),
              std::make_pair(1, String(u"Caf\u00E9 \u20AC")));
    // UTF-16 with its byte-order mark.
    EXPECT_EQ(read(std::string("\xFF\xFE"
                               "D\0"
                               "1\0"
                               "/\0"
                               "2\0"
                               "/\0"
                               "2\0"
                               "4\0"
                               "\n\0"
                               "P\0"
                               "\xE9\0"
                               "\n\0"
                               "^\0",
                               26),
                   error),
              std::make_pair(1, String(u"\u00E9")));
    // ParseFile does not throw: it reports the failure in the error string and returns 0.
    EXPECT_EQ(read("D31/31/2024\n^\n", error).first, 0);
    EXPECT_EQ(error, u"Line 1: the date \"31/31/2024\" cannot be read.");

    // A missing file also gives 0, and its error names the path.
    const int n = TQIFReader::ParseFile(u"/nonexistent/x.qif", nullptr, nullptr, nullptr, nullptr,
                                        nullptr, u"", u"", &error);
    EXPECT_EQ(n, 0);
    EXPECT_NE(error.find(u"/nonexistent/x.qif"), String::npos);
}

TEST_F(QIFReaderTest, WritesTheAccountList)
{
    TParsedAccount* named = NewParsedAccount();
    named->SetAccountName(u"Checking");
    named->SetAccountRawType(u"CCard");
    TParsedAccount* target = NewParsedAccount();
    target->SetAccountName(u"Old");
    target->SetTargetAccountName(u"New");
    TParsedAccount* unnamed = NewParsedAccount();
    TStringList lines{u"!Type:Bank"};
    // Null entries are skipped. A target name is used in place of the account name, and the raw
    // type is used when one is set, otherwise "Bank". An account with no name gets "Default".
    TQIFReader::QIFAccountListInfo({named, nullptr, target, unnamed}, lines, u"Bank", u"Default");
    const std::vector<String> expected = {u"!OPTION:AUTOSWITCH",
                                          u"NChecking",
                                          u"TCCard",
                                          u"^",
                                          u"NNew",
                                          u"TBank",
                                          u"^",
                                          u"NDefault",
                                          u"TBank",
                                          u"^",
                                          u"!CLEAR:AUTOSWITCH",
                                          u"!OPTION:AUTOSWITCH",
                                          u"!Type:Bank"};
    // The list goes in front of the existing lines, closed by "!CLEAR:AUTOSWITCH", and
    // "!OPTION:AUTOSWITCH" is added again before the original "!Type:Bank".
    EXPECT_EQ(lines.Items(), expected);
}

} // namespace
