// Statement profiles and types: the two detectors, and what page 1 (and the last pages)
// decide before any table is looked for.

#include "PageTextFixture.h"

#include "model/AppLog.h"
#include "statement/PDFStatementParser.h"

#include <vector>

namespace {

using StatementProfilesTest = TPageTextTest;

struct TBankCase
{
    const char16_t* Text;
    int Current;
    int Expected;
    const char* Why;
};

// The rows are tried in a fixed order and the first match decides. Text that fits both the profile
// 3 row and the profile 2 row gives 3. Case and blanks are ignored, so a mixed-case name with a
// space still matches a keyword written without one. Some keywords must start the text, and others
// must be the whole text. A few matches depend on Current: profiles 2 and 26 still move, profile 1
// moves to 15, and other profiles keep the value passed in.
TEST_F(StatementProfilesTest, DetermineBankWalksTheRowsInOrder)
{
    const TBankCase Cases[] = {
        {u"", 0, 0, "empty text"},
        {u"", 9, 9, "nothing matched: the current profile stays"},
        {u"TDCANADA", 0, 3, "TD Canada row comes before the TD Bank row"},
        {u"TD Canada Trust", 0, 3, "spaces do not matter"},
        {u"TD BANK, N.A.", 0, 2, "TD Bank"},
        {u"EMERALD CARD", 2, 3, "profile 2 still moves to 3"},
        {u"JPMorgan Chase Bank", 0, 6, "at the start"},
        {u"Pay Chase", 0, 0, "keyword must start the text"},
        {u"NAB", 0, 7, "exact"},
        {u"NAB Business", 0, 0, "exact only"},
        {u"RBC Rewards Visa", 1, 15, "card products of profile 1"},
        {u"RBC Rewards Visa", 4, 4, "other profiles are final"},
        {u"Royal Bank of Canada", 0, 1, "RBC"},
        {u"BMO Harris Bank", 26, 30, "profile 26 still moves to 30"},
        {u"BMO Bank of Montreal", 0, 26, "BMO"},
        {u"HSBC UK", 0, 4, "HSBC"},
        {u"www.fnb-online.com", 0, 20, "web address without its dots and dash"},
        {u"Capital One", 0, 5, "CAPITALONE"},
        {u"1-800-734-4667", 0, 8, "telephone number on a line of its own"},
        {u"Call 1-800-734-4667", 0, 0, "the telephone row is exact"},
        {u"American Express", 0, 10, "Amex"},
        {u"PNC Bank", 0, 21, "PNC"},
        {u"Bank of America, N.A.", 0, 17, "BofA"},
        {u"Citizens Bank", 0, 19, "Citizens"},
        {u"Santander UK plc", 0, 23, "Santander"},
        {u"Discover Card", 0, 29, "Discover"},
        {u"Barclays Bank", 0, 31, "Barclays"},
    };
    // EXPECT rather than ASSERT lets every row run. The streamed reason and UTF-8 text name the
    // failing row.
    for (const TBankCase& c : Cases) {
        EXPECT_EQ(TPDFStatementParser::DetermineBank(c.Text, c.Current), c.Expected)
            << c.Why << ": " << U8(c.Text);
    }
}

// One log line is expected per call whose result is not 0. It holds the returned profile, not only
// a new match. The first call logs ":bank:4" and the unmatched call with 0 logs nothing. The
// unmatched call with 12 logs ":bank:12", because it returns the profile it was given.
TEST_F(StatementProfilesTest, DetermineBankLogsTheProfile)
{
    TLogCapture capture;
    TPDFStatementParser::DetermineBank(u"HSBC", 0);
    TPDFStatementParser::DetermineBank(u"nothing", 0);
    TPDFStatementParser::DetermineBank(u"nothing", 12);
    // ASSERT ends the test when the count is wrong, so Lines()[0] and Lines()[1] are read only
    // when both exist.
    ASSERT_EQ(capture.Lines().Count(), 2);
    EXPECT_TRUE(EndsStr(u":bank:4", capture.Lines()[0]));
    EXPECT_TRUE(EndsStr(u":bank:12", capture.Lines()[1]));
}

// Card words give 2, account words give 1, and anything else gives 0. A nonzero Current makes the
// call return 0, as MASTERCARD with 2 shows. DEBIT or the letters NEW, even inside RENEWAL, cancel
// a card word. A card scheme must be a word of its own, neither spanning two words nor sitting
// inside one. A card word still counts when its own blanks are missing, and card words are read in
// several languages.
TEST_F(StatementProfilesTest, DetermineTypeFromCardAndAccountWords)
{
    const TBankCase Cases[] = {
        {u"MINIMUM PAYMENT DUE", 0, 2, "card word"},
        {u"VISA DEBIT", 0, 0, "card word excluded by DEBIT, no account word"},
        {u"CHECKING ACCOUNT", 0, 1, "account word"},
        {u"MASTERCARD", 2, 0, "a known type gives 0, not the type"},
        {u"CREDIT LIMIT RENEWAL", 0, 0, "NEW inside RENEWAL excludes"},
        {u"Savings Account", 0, 1, "SAVINGSACCOUNT without its blank"},
        {u"VIS AMZNMKTPLACE AMAZON.CO.UK", 0, 0, "no VISA across two words"},
        {u"NOT ADVISABLE", 0, 0, "nor inside one"},
        {u"YOUR CREDITCARD", 0, 2, "a card word's own blanks may be missing"},
        {u"Pagamento mínimo", 0, 2, "the minimum payment in Portuguese"},
        {u"Ihr Kreditrahmen", 0, 2, "the credit limit in German"},
        {u"Tarjeta de crédito Oro", 0, 2, "the credit card in Spanish"},
        {u"Faturamento anual", 0, 0, "a card's bill only as a word of its own"},
        {u"Luottoraja 5 000 €", 0, 2, "the credit limit in Finnish"},
        {u"Minimumsbetaling", 0, 2, "the minimum payment in Danish"},
        {u"Kredittkortfaktura", 0, 2, "a card's bill in Norwegian"},
    };
    for (const TBankCase& c : Cases) {
        EXPECT_EQ(TPDFStatementParser::DetermineType(c.Text, c.Current), c.Expected)
            << c.Why << ": " << U8(c.Text);
    }
}

// Before each test the fixture sets the results that DetectStatementProfile writes back to zero;
// the tests read StatementOption and StatementType after the call. Zero means nothing chosen.
class DetectProfileTest : public TPageTextTest
{
protected:
    void SetUp() override
    {
        TPageTextTest::SetUp();
        // Without this reset, a value left by an earlier test could decide an expectation here.
        StatementOption = 0;
        StatementType = 0;
    }

    // Pages are numbered by their position from 1, all with the same 2550 by 3300 size. The tests
    // call texts at Top 1700 or 2000 the lower half of this height.
    TPage& NewPage(TPageList& pages, const String& filename = String())
    {
        pages.push_back(std::make_unique<TPage>());
        TPage& page = *pages.back();
        page.Number = static_cast<int>(pages.size());
        page.Width = 2550;
        page.Height = 3300;
        // Only page 1 receives the file name passed in, since the tests expect the profile from
        // the first page's name.
        if (page.Number == 1) {
            page.Filename = filename;
        }
        return page;
    }

    // The fixture is built anew for each TEST_F, so each test starts with one parser and one run
    // state. Tests that need a clean state for a second run create their own TRunState.
    TPDFStatementParser Parser{255};
    TRunState State;
};

// Only the file's own name is matched. A folder named with a profile keyword chooses nothing,
// while the same keyword starting the file name gives profile 29.
TEST_F(DetectProfileTest, BankComesFromTheFileNameNotItsFolders)
{
    TPageList pages;
    NewPage(pages, u"/home/me/Discover/statement-2019-01.pdf");
    Parser.DetectStatementProfile(pages, State);
    EXPECT_EQ(StatementOption, 0) << "a folder called Discover chooses nothing";

    // Reset between runs, so the second expectation reflects only the second call.
    StatementOption = 0;
    TPageList named;
    NewPage(named, u"/home/me/statements/Discover-2019-01.pdf");
    Parser.DetectStatementProfile(named, State);
    EXPECT_EQ(StatementOption, 29);
}

// A profile taken from the file name also sets rules: profile 6 leaves keepHeaderOnSection off and
// turns headerNeedsChecks on. Profile 3 also fixes the statement type at 2.
TEST_F(DetectProfileTest, ProfileFromTheFileNameBringsItsRules)
{
    TPageList pages;
    NewPage(pages, u"/tmp/chase_2019.pdf");
    Parser.DetectStatementProfile(pages, State);
    EXPECT_EQ(StatementOption, 6);
    EXPECT_FALSE(State.keepHeaderOnSection);
    EXPECT_TRUE(State.headerNeedsChecks);

    StatementOption = 0;
    StatementType = 0;
    // A fresh run state, so the rules set for profile 6 do not reach the second run.
    TRunState state;
    TPageList emerald;
    NewPage(emerald, u"/tmp/Emerald statement.pdf");
    Parser.DetectStatementProfile(emerald, state);
    EXPECT_EQ(StatementOption, 3);
    EXPECT_EQ(StatementType, 2) << "profile 3 is a card statement";
}

// This checks several edits page 1 gets in its upper half. The link text sets WebPrinted. Two
// texts on one line that together form a bank name merge into one, keeping the first text's width
// of 100. The long RBPDA text is removed and the short one kept, so six texts become four. Profile
// 3 sets type 2 before the later account words are read.
TEST_F(DetectProfileTest, UpperHalfOfPageOneNamesTheBank)
{
    TPageList pages;
    TPage& page = NewPage(pages, u"/tmp/statement.pdf");
    AddText(page, u"https://online.example.com/print", 10, 100);
    AddText(page, u"TD", 100, 100);
    AddText(page, u"CANADA", 100, 200);
    AddText(page, u"RBPDA0123456789ABCDEFG", 150, 100);
    AddText(page, u"RBPDA", 160, 100);
    AddText(page, u"CHECKING ACCOUNT", 200, 100);
    Parser.DetectStatementProfile(pages, State);
    EXPECT_TRUE(Parser.WebPrinted);
    EXPECT_EQ(StatementOption, 3);
    EXPECT_EQ(StatementType, 2) << "profile 3 fixes the card type before the account words";
    // ASSERT guards the reads of Texts[1] and Texts[2].
    ASSERT_EQ(page.Texts.size(), 4u);
    EXPECT_EQ(page.Texts[1]->Value(), u"TD CANADA");
    EXPECT_EQ(page.Texts[1]->Width, 100) << "the box stays that of TD";
    EXPECT_EQ(page.Texts[2]->Value(), u"RBPDA") << "a short RBPDA text stays";
}

// A bank name is ignored in two places: in the lower half of page 1 (Top 1700), and after the
// tenth date. The ten dates sit at Top 100 to 460 and the name at 600, and dateCount is expected
// to be 10.
TEST_F(DetectProfileTest, LowerHalfAndLateTextsDoNotChooseTheBank)
{
    TPageList pages;
    TPage& page = NewPage(pages, u"/tmp/statement.pdf");
    AddText(page, u"HSBC", 1700, 100); // lower half
    Parser.DetectStatementProfile(pages, State);
    EXPECT_EQ(StatementOption, 0);

    TPageList dated;
    TPage& second = NewPage(dated, u"/tmp/statement.pdf");
    // Ten distinct dates, 01/10/2019 to 01/19/2019, one per line, 40 apart.
    for (int i = 0; i < 10; ++i) {
        AddText(second, u"01/1" + IntToStr(i) + u"/2019", 100 + 40 * i, 100);
    }
    AddText(second, u"HSBC", 600, 100); // after the tenth date
    Parser.DetectStatementProfile(dated, State);
    EXPECT_EQ(StatementOption, 0);
    EXPECT_EQ(State.dateCount, 10);
}

// "Credit" and "Limit $5,000" on one line are joined into a single text. The joined credit-limit
// words then give card type 2, and one text is left on the page.
TEST_F(DetectProfileTest, CreditLimitIsJoinedForTheTypeTest)
{
    TPageList pages;
    TPage& page = NewPage(pages, u"/tmp/statement.pdf");
    AddText(page, u"Credit", 100, 100);
    AddText(page, u"Limit $5,000", 100, 300);
    Parser.DetectStatementProfile(pages, State);
    ASSERT_EQ(page.Texts.size(), 1u);
    EXPECT_EQ(page.Texts[0]->Value(), u"Credit Limit $5,000");
    EXPECT_EQ(StatementType, 2);
}

// Type words inside transaction rows are ignored: a scheme name in a description, or a card bill
// paid from an account, leaves type 0. Card words above the rows, or on their own labelled line
// under them, still give 2. A dated line with no amount is not a row.
TEST_F(DetectProfileTest, RowsOfTransactionsSayNothingOfTheType)
{
    // Each line's texts, left to right, one line under the other.
    struct TCase
    {
        std::vector<std::vector<String>> Lines;
        int Expected;
        const char* Why;
    };
    const TCase Cases[] = {
        {{{u"Statement of Accounts"}, {u"21 Feb VISA HARBOUR FUEL", u"96.72", u"4,753.28"}},
         0,
         "a card scheme in a row's description, date and description one text"},
        {{{u"Statement of Accounts"}, {u"21 Feb", u"VISA HARBOUR FUEL", u"96.72"}},
         0,
         "the same with the date a text of its own"},
        {{{u"01/02/2024", u"TO TRF Credit Card Bill", u"5,000.00 0.00"}},
         0,
         "a credit card bill paid from a bank account"},
        {{{u"21 Feb", u"POS PURCHASE", u"12.40"}, {u"VISA HARBOUR FUEL"}},
         0,
         "under the first row, a card's scheme on a line of its own is a description too"},
        {{{u"21 Feb", u"PAYMENT FROM CHECKING", u"-500.00"}, {u"Payment Due Date", u"03/15/2024"}},
         2,
         "a card statement's own words count under its rows, an account word in a row does not"},
        {{{u"Cascade Rewards Visa Signature"}, {u"21 Feb", u"HARBOUR FUEL", u"96.72"}},
         2,
         "a card product named above the rows"},
        {{{u"21 Feb", u"VISA PLATINUM STATEMENT"}},
         2,
         "a line with a date and no amount is no row"},
        {{{u"Fatura"}, {u"Documento emitido em:"}, {u"19/04", u"iFood", u"R$ 32,90"}},
         2,
         "a card's bill named above an account word"},
    };
    // Each case gets a new page and a reset type, but all cases share one State.
    for (const TCase& c : Cases) {
        StatementType = 0;
        TPageList pages;
        TPage& page = NewPage(pages, u"/tmp/statement.pdf");
        // Lines start at Top 100 and are 60 apart; texts start at Left 100 and are 500 apart. Each
        // text is 30 high and 400 wide, so texts on a line leave 100 between them (400 < 500).
        // Lines leave 30 between them (30 < 60).
        int top = 100;
        for (const std::vector<String>& line : c.Lines) {
            int left = 100;
            for (const String& text : line) {
                AddText(page, text, top, left, 30, 400);
                left += 500;
            }
            top += 60;
        }
        Parser.DetectStatementProfile(pages, State);
        EXPECT_EQ(StatementType, c.Expected) << c.Why;
    }
}

// With profile 5 the type is decided again at each text. MINIMUM PAYMENT would give 2, but the
// last text, "nothing here", gives 0, and that result stands.
TEST_F(DetectProfileTest, CapitalOneDecidesTheTypeAtEveryText)
{
    TPageList pages;
    TPage& page = NewPage(pages, u"/tmp/statement.pdf");
    AddText(page, u"Capital One", 100, 100);
    AddText(page, u"MINIMUM PAYMENT", 200, 100);
    AddText(page, u"nothing here", 300, 100);
    Parser.DetectStatementProfile(pages, State);
    EXPECT_EQ(StatementOption, 5);
    EXPECT_EQ(StatementType, 0) << "the last text leaves the type undetermined";
}

// No type words appear on these five pages, so the type stays open. The profile 31 keyword on page
// 2 is more than three pages from the end and is not read. The same keyword on page 3, among the
// last three (3, 4, 5), gives 31.
TEST_F(DetectProfileTest, LastPagesNameTheBankWhenTheTypeIsOpen)
{
    TPageList pages;
    NewPage(pages, u"/tmp/statement.pdf");
    for (int n = 2; n <= 5; ++n) {
        NewPage(pages);
    }
    // pages[1] is page 2, because NewPage numbers pages by position.
    AddText(*pages[1], u"Barclays", 100, 100); // page 2: more than three from the end
    AddText(*pages[4], u"12.50", 100, 100);
    Parser.DetectStatementProfile(pages, State);
    EXPECT_EQ(StatementOption, 0) << "only the last three pages are read";

    // The same pages and State are used again; the first run left StatementOption at 0.
    AddText(*pages[2], u"Barclays", 100, 100); // page 3
    Parser.DetectStatementProfile(pages, State);
    EXPECT_EQ(StatementOption, 31);
}

// With a single page, the reading of the last pages does not pick up page 1's lower half: the
// profile 31 keyword at Top 2000 still gives 0.
TEST_F(DetectProfileTest, OnePageStatementReadsNoOtherPage)
{
    TPageList pages;
    TPage& page = NewPage(pages, u"/tmp/statement.pdf");
    AddText(page, u"Barclays", 2000, 100); // lower half of page 1
    Parser.DetectStatementProfile(pages, State);
    EXPECT_EQ(StatementOption, 0);
}

// With an empty page list both results stay 0.
TEST_F(DetectProfileTest, NoPagesNoProfile)
{
    TPageList pages;
    Parser.DetectStatementProfile(pages, State);
    EXPECT_EQ(StatementOption, 0);
    EXPECT_EQ(StatementType, 0);
}

} // namespace
