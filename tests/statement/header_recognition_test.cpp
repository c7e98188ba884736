// Header recognition: the heading tests and building a table's header from page runs.

#include "page_builder_support.h"

#include "statement/CompleteTable.h"
#include "statement/PDFStatementParser.h"
#include "statement/StatementColumnMatches.h"

#include <memory>

namespace {

// Fixture that gives each test a fresh parser holding one empty table, set as its current table,
// and a page filled through a builder; FindHeader is then run against that page and the table's
// header, columns, flags and log are checked.
class HeaderRecognitionTest : public TTableTest
{
  protected:
    void SetUp() override
    {
        TTableTest::SetUp();
        // The table is built on the parser's table arena and owned by the parser's list of
        // complete tables; Table keeps a plain pointer to it, which stays valid while that list
        // holds the unique_ptr.
        Parser.CompleteTables.push_back(std::make_unique<TCompleteTable>(&Parser.TableArena()));
        Table = Parser.CompleteTables.back().get();
        // FindHeader reads and fills the current table; with it unset the call answers false, as
        // the degenerate-page test shows.
        Parser.CurrentTable = Table;
    }

    // Runs FindHeader from the element at index start.
    bool Find(int start)
    {
        // Index is also the scan position FindHeader moves: tests read it after the call, e.g. 5
        // just past the last heading on acceptance, and its start value back on rejection.
        Index = start;
        // The element passed must be the one at Index; the degenerate-page test checks that a
        // mismatched element or an out-of-range index is refused.
        return Parser.FindHeader(Page, Page.Texts[static_cast<size_t>(start)].get(), Index);
    }

    // A transaction row under the headings, so that the scan has something to stop at.
    void TransactionRow(int top = 600)
    {
        // Each run gives value, top, left and width; the four cells sit under date, description,
        // amount and balance headings at lefts 100, 300, 600 and 800, and the default top 600 is
        // below headings at 500.
        Builder.Row({{u"01/15", top, 100, 60},
                     {u"COFFEE SHOP", top, 300, 200},
                     {u"12.50", top, 600, 60},
                     {u"100.00", top, 800, 70}});
    }

    TPDFStatementParser Parser{255};
    TCompleteTable* Table = nullptr;
    TPage Page;
    // The builder is given the page it fills, so Page must be declared, and thus constructed,
    // before it.
    TPageBuilder Builder{Page};
    int Index = 0;
};

TEST_F(HeaderRecognitionTest, HeaderMatch)
{
    // "DATE" plus 42 letters makes 46 characters, one over the limit of 45; its 45-character
    // prefix is accepted.
    const String long46 = u"DATE" + String(42, u'x');
    EXPECT_FALSE(TPDFStatementParser::HeaderMatch(long46)) << "longer than 45";
    EXPECT_TRUE(TPDFStatementParser::HeaderMatch(long46.substr(0, 45)));
    // A not-heading word on its own is refused, yet the same word followed by a heading word
    // passes.
    EXPECT_FALSE(TPDFStatementParser::HeaderMatch(u"Transfer")) << "exactly a not-heading word";
    EXPECT_TRUE(TPDFStatementParser::HeaderMatch(u"Transfer Date"));
    EXPECT_FALSE(TPDFStatementParser::HeaderMatch(u"Hello world")) << "no heading word";
    EXPECT_FALSE(TPDFStatementParser::HeaderMatch(u""));
}

TEST_F(HeaderRecognitionTest, HeaderMatchSure)
{
    // One row of the table: the run's text, the text of the run after it, the profile number, the
    // last section title seen, the expected answer and the reason printed on failure.
    struct TCase
    {
        const char16_t* Text;
        const char16_t* Next;
        int Profile;
        const char16_t* LastHeader;
        bool Sure;
        const char* Why;
    };
    // The sure test allows only 30 characters where the plain test allows 45: "Date of the
    // statement for this account" is 38 long and is refused although it starts with Date.
    const TCase cases[] = {
        {u"Date", u"anything", 0, u"", true, "a sure heading word starts it"},
        {u"Posting Date", u"", 0, u"", true, "a date heading word starts it"},
        {u"Total Debits", u"", 0, u"", false, "no sure heading word starts it"},
        {u"Debits", u"Credits", 0, u"", true, "a section title word, saved by the pair rule"},
        {u"Credits", u"Debits", 0, u"", true, "the pair rule in the other order"},
        {u"Debits", u"Description", 0, u"", false, "a section title without its pair"},
        {u"Balance", u"", 0, u"", false, "balance is sure only under profile 11"},
        {u"Balance", u"", 11, u"", true, "profile 11"},
        {u"Check No.", u"", 0, u"CHECKS PAID", true, "a check word in a checks section"},
        {u"Check No.", u"", 0, u"", false, "a check word elsewhere"},
        {u"Amounts", u"", 0, u"", false, "starts with a not-heading word"},
        {u"Date of the statement for this account", u"", 0, u"", false, "longer than 30"},
        {u"", u"", 0, u"", false, "empty"},
    };
    for (const TCase& c : cases) {
        // Profile is cast to the uint8_t the method takes; on failure the reason and the UTF-8
        // text are printed.
        EXPECT_EQ(TPDFStatementParser::HeaderMatchSure(
                      c.Text, c.Next, static_cast<std::uint8_t>(c.Profile), c.LastHeader),
                  c.Sure)
            << c.Why << ": " << U8(c.Text);
    }
}

TEST_F(HeaderRecognitionTest, CompleteHeaderIsAcceptedAndTheWalkGoesOnBehindIt)
{
    // The title row is index 0, so the search starts at the first heading, index 1.
    Builder.Row({{u"Statement of account", 300, 100, 400}});
    Builder.Row({{u"Date", 500, 100, 60},
                 {u"Description", 500, 300, 150},
                 {u"Amount", 500, 600, 80},
                 {u"Balance", 500, 800, 80}});
    TransactionRow();

    ASSERT_TRUE(Find(1)) << LogText();
    // Description and Amount come back upper-cased while Date and Balance keep their spelling.
    EXPECT_EQ(Values(Table->Header),
              (std::vector<std::u16string>{u"Date", u"DESCRIPTION", u"AMOUNT", u"Balance"}));
    EXPECT_EQ(Index, 5) << "just after the last heading";
    // 31 is 16|24|6|1: the date bit, the description mask 24 (which includes 16), 6 for the amount
    // and 1 for the balance, the same mask the excluded-credit test spells out.
    EXPECT_EQ(Table->HeaderMap(), 31);
    EXPECT_FALSE(Table->skip);
    EXPECT_TRUE(Logged(u"header Date is found"));
    EXPECT_TRUE(Logged(u"final header"));
    EXPECT_TRUE(Logged(u"final header end"));
}

TEST_F(HeaderRecognitionTest, RejectedHeaderKeepsItsDebitAndCreditHeadings)
{
    // Debit, credit and balance, but no date or description heading, so the row is not a complete
    // header.
    Builder.Row({{u"Debit", 500, 300, 60}, {u"Credit", 500, 500, 60}, {u"Balance", 500, 700, 80}});
    TransactionRow();
    TTextElement* debit = Page.Texts[0].get();
    TTextElement* credit = Page.Texts[1].get();

    EXPECT_FALSE(Find(0));
    EXPECT_TRUE(Table->Header.Texts.empty());
    EXPECT_EQ(Index, 0) << "unchanged on rejection";
    // Even when the header is refused, the debit and credit headings are remembered as the page
    // elements at indices 0 and 1.
    EXPECT_EQ(Table->DebitColumn, debit);
    EXPECT_EQ(Table->CreditColumn, credit);
}

// The row's last heading counts too: money in is often the rightmost column.
TEST_F(HeaderRecognitionTest, RejectedHeaderEndingInItsCreditHeading)
{
    // Here Credit is the row's last run, at left 800, and still sets the credit column.
    Builder.Row({{u"Debit", 500, 600, 60}, {u"Credit", 500, 800, 70}});
    TransactionRow();
    TTextElement* debit = Page.Texts[0].get();
    TTextElement* credit = Page.Texts[1].get();

    EXPECT_FALSE(Find(0));
    EXPECT_EQ(Table->DebitColumn, debit);
    EXPECT_EQ(Table->CreditColumn, credit);
}

TEST_F(HeaderRecognitionTest, RejectedHeaderWithoutExactWordsSetsNeitherColumn)
{
    // Withdrawals and Deposits are not the exact debit and credit words, so neither column is
    // remembered on rejection.
    Builder.Row({{u"Withdrawals", 500, 300, 100},
                 {u"Deposits", 500, 500, 100},
                 {u"Balance", 500, 700, 80}});
    TransactionRow();

    EXPECT_FALSE(Find(0));
    EXPECT_EQ(Table->DebitColumn, nullptr);
    EXPECT_EQ(Table->CreditColumn, nullptr);
}

TEST_F(HeaderRecognitionTest, IncompleteHeaderOfASkipTableIsAccepted)
{
    // The skip flag lowers the bar: the row refused in the rejection test is accepted.
    Table->skip = true;
    Builder.Row({{u"Debit", 500, 300, 60}, {u"Credit", 500, 500, 60}, {u"Balance", 500, 700, 80}});
    TransactionRow();

    EXPECT_TRUE(Find(0));
    // Debit, credit and balance plus the added description make four.
    EXPECT_EQ(Table->Header.Texts.size(), 4u) << "a description heading is added";
}

TEST_F(HeaderRecognitionTest, SplitHeadingsAreJoinedAndTheAbsorbedRunsStayAlive)
{
    // Money at 500 is 60 wide and ends at 559; Out starts at 565, so the pair is joined, and
    // likewise Money at 700 and In at 765.
    Builder.Row({{u"Date", 500, 100, 60},
                 {u"Description", 500, 250, 150},
                 {u"Money", 500, 500, 60},
                 {u"Out", 500, 565, 40},
                 {u"Money", 500, 700, 60},
                 {u"In", 500, 765, 30}});
    TransactionRow();
    TTextElement* out = Page.Texts[3].get();
    const size_t before = Page.Texts.size();

    ASSERT_TRUE(Find(0)) << LogText();
    EXPECT_EQ(Values(Table->Header),
              (std::vector<std::u16string>{u"Date", u"DESCRIPTION", u"Money Out", u"Money In"}))
        << "the DEBIT/CREDIT renames leave them as they are";
    // The two absorbed runs, Out and In, are removed from the page.
    EXPECT_EQ(Page.Texts.size(), before - 2);
    // The width runs from the first run's left to the last run's right edge: 565 + 40 - 1 = 604,
    // minus 500, gives 104.
    EXPECT_EQ(Table->Header.Texts[2]->Width, 565 + 40 - 1 - 500);
    // Taken off the page but kept by the recogniser: reading it is safe.
    EXPECT_EQ(out->Value(), u"Out");
}

// A heading phrase names one column: "Payment type and details" is the description, not a
// money-out heading for its first word, however the page spaces its letters or parts it.
TEST_F(HeaderRecognitionTest, LetterSpacedDescriptionHeadingIsOneDescriptionColumn)
{
    // Three spellings of one heading: whole, letter-spaced in one run, and letter-spaced over two
    // runs at 300 and 400.
    const std::vector<std::vector<TRun>> spellings = {
        {{u"Payment type and details", 500, 300, 280}},
        {{u"Pay m e nt t y pe and de t ails", 500, 300, 280}},
        {{u"Paym e nt", 500, 300, 90}, {u"t y pe and det ails", 500, 400, 180}},
    };
    for (const std::vector<TRun>& description : spellings) {
        SCOPED_TRACE(ToUtf8(description.front().Value));
        // Each spelling starts from an empty page and header, so nothing from the previous pass is
        // found again.
        Page.Texts.clear();
        Table->Header.Clear();
        Builder.Add({u"Date", 500, 100, 60});
        for (const TRun& run : description) {
            Builder.Add(run);
        }
        Builder.Row({{u"Paid out", 500, 700, 100},
                     {u"Paid in", 500, 900, 90},
                     {u"Balance", 500, 1100, 90}});
        Builder.Row({{u"14 Apr 25", 600, 100, 120},
                     {u"INTERNET TRANSFER", 600, 300, 250},
                     {u"26.40", 600, 720, 60},
                     {u"574.64", 600, 1110, 70}});

        ASSERT_TRUE(Find(0)) << LogText();
        const std::vector<TTextElement*>& headings = Table->Header.Texts;
        ASSERT_EQ(headings.size(), 5u) << LogText();
        EXPECT_EQ(headings[1]->Value(), u"DESCRIPTION");
        // The joined description keeps the left of its first run, 300.
        EXPECT_EQ(headings[1]->Left, 300);
        // Date, description, money out, money in, balance.
        const std::uint8_t kinds[] = {16, 24, 2, 4, 1};
        // HeaderTextMap gives each heading's kind bits, checked here in column order.
        for (size_t k = 0; k < 5; ++k) {
            EXPECT_EQ(TCompleteTable::HeaderTextMap(headings[k]->Value()), kinds[k])
                << ToUtf8(headings[k]->Value());
        }
    }
}

TEST_F(HeaderRecognitionTest, AmountAndInBecomeOneHeading)
{
    // Amount ends at 669 and In starts at 675, so the two become one heading.
    Builder.Row({{u"Date", 500, 100, 60},
                 {u"Description", 500, 250, 150},
                 {u"Amount", 500, 600, 70},
                 {u"In", 500, 675, 30}});
    TransactionRow();

    ASSERT_TRUE(Find(0)) << LogText();
    EXPECT_TRUE(Logged(u"header Amount In is found")) << LogText();
    // Date, description and the joined amount heading give three.
    EXPECT_EQ(Table->Header.Texts.size(), 3u);
    // Eight runs less the absorbed In leave seven.
    EXPECT_EQ(Page.Texts.size(), 7u);
}

TEST_F(HeaderRecognitionTest, HeadingPrintedOnTwoLinesBecomesOne)
{
    // Transaction sits at Top 460 directly above Date at left 100.
    Builder.Row({{u"Transaction", 460, 100, 120}});
    Builder.Row(
        {{u"Date", 500, 100, 60}, {u"Description", 500, 300, 150}, {u"Amount", 500, 600, 70}});
    TransactionRow();

    ASSERT_TRUE(Find(0)) << LogText();
    // Joined into "Transaction Date", a date heading holding a description word, which is
    // then named after its position.
    EXPECT_TRUE(Logged(u"header Date is found"));
    ASSERT_EQ(Values(Table->Header),
              (std::vector<std::u16string>{u"DATE #100", u"DESCRIPTION", u"AMOUNT"}));
    const TTextElement* date = Table->Header.Texts[0];
    EXPECT_EQ(date->Top, 460);
    // The joined heading keeps the upper top, 460, and reaches the lower line's bottom, 529, so
    // its height is 69.
    EXPECT_EQ(date->Height, 529 - 460) << "reaches the lower line";
    // Unlike a run absorbed beside a heading, the lower fragment is emptied, not removed, so the
    // page keeps its size.
    EXPECT_EQ(Page.Texts[1]->Value(), u"") << "the lower fragment stays on the page, empty";
}

TEST_F(HeaderRecognitionTest, DateOfAboveTransactionIsJoinedInThePageScan)
{
    Builder.Row({{u"Date of", 460, 100, 100}});
    Builder.Row({{u"Transaction", 500, 100, 120},
                 {u"Description", 500, 300, 150},
                 {u"Amount", 500, 600, 70}});
    TransactionRow();

    ASSERT_TRUE(Find(0)) << LogText();
    // "Date of" is first made one word by the heading split, then joined with the run below.
    EXPECT_TRUE(Logged(u"header Dateof Transaction is found")) << LogText();
    EXPECT_EQ(Table->Header.Texts.size(), 3u);
    // One run above, three headings and four cells make eight; removing Transaction leaves seven.
    EXPECT_EQ(Page.Texts.size(), 7u) << "Transaction taken off the page";
    EXPECT_EQ(Table->Header.Texts[0]->Height, 529 - 460);
}

TEST_F(HeaderRecognitionTest, DebitsBesideCreditsIsAHeaderNotTwoSectionTitles)
{
    Builder.Row({{u"Valeur", 500, 100, 60},
                 {u"Description", 500, 250, 150},
                 {u"Debits", 500, 500, 60},
                 {u"Credits", 500, 650, 60}});
    TransactionRow();

    ASSERT_TRUE(Find(0)) << LogText();
    // With Debits beside Credits the pair is read as money out and money in, and Valeur becomes
    // the posting date.
    EXPECT_EQ(Values(Table->Header), (std::vector<std::u16string>{u"DATE POSTED", u"DESCRIPTION",
                                                                  u"MONEY OUT", u"MONEY IN"}));
}

TEST_F(HeaderRecognitionTest, CreditBesideSignedAmountWithoutDebitIsExcluded)
{
    Builder.Row({{u"Date", 500, 100, 60},
                 {u"Description", 500, 250, 150},
                 {u"Payments", 500, 500, 80},
                 {u"Amount", 500, 650, 70},
                 {u"Balance", 500, 800, 70}});
    TransactionRow();

    ASSERT_TRUE(Find(0)) << LogText();
    // Payments, a credit heading without a debit heading, stands beside a signed Amount and is
    // renamed NOISE.
    EXPECT_EQ(Values(Table->Header), (std::vector<std::u16string>{u"Date", u"DESCRIPTION", u"NOISE",
                                                                  u"AMOUNT", u"Balance"}));
    EXPECT_TRUE(Logged(u"Payments excluded"));
    // The mask equals that of a plain date, description, amount and balance header: the NOISE
    // heading adds no bit of its own.
    EXPECT_EQ(Table->HeaderMap(), 16 | 24 | 6 | 1);
}

TEST_F(HeaderRecognitionTest, RepeatedHeadingsAreNumbered)
{
    // Two Amount headings first: the second becomes AMOUNT #1 while the first, upper-cased, gets
    // no number.
    Builder.Row({{u"Amount", 500, 100, 70},
                 {u"Amount", 500, 250, 70},
                 {u"Date", 500, 400, 60},
                 {u"Description", 500, 550, 150}});
    TransactionRow();

    ASSERT_TRUE(Find(0)) << LogText();
    // The last heading is never renamed: the renames look at a heading and the next one.
    EXPECT_EQ(Values(Table->Header),
              (std::vector<std::u16string>{u"AMOUNT", u"AMOUNT #1", u"Date", u"Description"}));
}

TEST_F(HeaderRecognitionTest, DueDateHeadingMarksTheTableSkip)
{
    Builder.Row({{u"Date", 500, 100, 60},
                 {u"Description", 500, 250, 150},
                 {u"Amount", 500, 450, 70},
                 {u"Payment Due Date", 500, 600, 150}});
    TransactionRow();

    ASSERT_TRUE(Find(0)) << LogText();
    // A payment due date heading marks the table to be skipped, though the header is still
    // accepted.
    EXPECT_TRUE(Table->skip);
}

TEST_F(HeaderRecognitionTest, DateBesideAnUndatedHeaderGetsADetailsHeading)
{
    // The date 01/31 at left 20 stands before the headings; the search starts at Memo, index 1.
    Builder.Row({{u"01/31", 500, 20, 60},
                 {u"Memo", 500, 100, 60},
                 {u"Debit", 500, 300, 60},
                 {u"Credit", 500, 500, 60}});
    TransactionRow();

    ASSERT_TRUE(Find(1)) << LogText();
    // DETAILS and Memo, two description headings side by side, are then joined.
    EXPECT_EQ(Values(Table->Header),
              (std::vector<std::u16string>{u"DETAILS Memo", u"MONEY OUT", u"MONEY IN"}));
    // The joined heading takes the date's left, 20, not Memo's 100.
    EXPECT_EQ(Table->Header.Texts[0]->Left, 20);
}

TEST_F(HeaderRecognitionTest, LeadWordAboveAHeadingIsPutInFront)
{
    // Posting at Top 465 is index 0, so the search starts at Date, index 1, with Posting above it
    // at the same left.
    Builder.Row({{u"Posting", 465, 100, 60}});
    Builder.Row(
        {{u"Date", 500, 100, 60}, {u"Description", 500, 300, 150}, {u"Amount", 500, 600, 70}});
    TransactionRow();

    ASSERT_TRUE(Find(1)) << LogText();
    EXPECT_EQ(Table->Header.Texts[0]->Value(), u"Posting Date");
}

TEST_F(HeaderRecognitionTest, HeaderWithoutDescriptionGetsOne)
{
    Builder.Row({{u"Date", 500, 100, 60}, {u"Amount", 500, 600, 70}, {u"Balance", 500, 800, 70}});
    TransactionRow();
    // Set after the rows are built and before the search, which reads it during the call.
    Table->skip = true; // date, amount and balance alone are not complete

    ASSERT_TRUE(Find(0)) << LogText();
    EXPECT_EQ(Values(Table->Header),
              (std::vector<std::u16string>{u"Date", u"Description", u"AMOUNT", u"Balance"}));
    // 160 is the first heading's left 100 plus its width 60.
    EXPECT_EQ(Table->Header.Texts[1]->Left, 160) << "right beside the first heading";
}

TEST_F(HeaderRecognitionTest, DegeneratePagesGiveAnAnswer)
{
    // A page of one text has no row below the heading to stop at.
    Builder.Add({u"Date", 500, 100, 60});
    EXPECT_FALSE(Find(0)) << "a page of one text";

    TTextElement stranger(u"Date", 10, 10, 10, 10);
    int index = 0;
    EXPECT_FALSE(Parser.FindHeader(Page, &stranger, index)) << "not the element at index";
    // The page holds one text, so 7 is out of range.
    index = 7;
    EXPECT_FALSE(Parser.FindHeader(Page, Page.Texts[0].get(), index)) << "index past the end";

    Parser.CurrentTable = nullptr;
    index = 0;
    EXPECT_FALSE(Parser.FindHeader(Page, Page.Texts[0].get(), index)) << "no current table";
}

TEST_F(HeaderRecognitionTest, ThousandsOfHeadingsOnOneRowEnd)
{
    for (int k = 0; k < 300; ++k) {
        // 300 zero-sized runs on Top 500 at lefts 0, 3 ... 897, even k giving Date and odd k
        // Amount.
        Builder.Add({k % 2 ? u"Amount" : u"Date", 500, k * 3, 0, 0});
    }
    TransactionRow();
    // The answer is not checked: the test only needs the call to return and leave at most one
    // heading per run.
    Find(0);
    EXPECT_LE(Table->Header.Texts.size(), 300u);
}

} // namespace
