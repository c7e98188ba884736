// Line collection: the elements of one transaction, the fragments it joins and splits, and each
// reason for which a line ends (most of them named by their log line).

#include "page_builder_support.h"

#include "statement/CompleteTable.h"
#include "statement/ParseArena.h"
#include "statement/StatementColumnMatches.h"

#include <algorithm>

namespace {

// Fixture for line collection: headings are built on HeadingPage and appended to Table.Header,
// statement rows are built on Page, and each case calls Table.FindLine from a start index and then
// checks the line, the page and where Index was left. Each builder is declared after the page it
// writes to, and the arena before the table that holds its address. So construction never uses an
// unbuilt member, and the table is destroyed before the pages and arena it points into.
class LineCollectionTest : public TTableTest
{
protected:
    // Four headings on one printed line at top 500, left to right at 100, 250, 600 and 800. The
    // cases put their date, description and amount under the first three, so a line fitted to this
    // header has four cells and an empty balance ("" in the expected values).
    void BankHeader()
    {
        for (const TRun& heading :
             {TRun{u"Date", 500, 100, 60}, TRun{u"Description", 500, 250, 150},
              TRun{u"Amount", 500, 600, 70}, TRun{u"Balance", 500, 800, 70}}) {
            // Each heading is added to HeadingPage, which owns it, and then handed to the header;
            // the order of the list is the header's column order.
            Table.Header.AddText(Headings.Add(heading));
        }
    }

    // The transaction row most cases start with.
    void FirstRow(int top = 600)
    {
        // A date at 100, a description at 250 and an amount at 610, all on one top; with
        // BankHeader they fall under Date, Description and Amount.
        Builder.Row(
            {{u"01/15", top, 100, 60}, {u"COFFEE", top, 250, 100}, {u"12.50", top, 610, 60}});
    }

    // Index is set to start before the call because FindLine advances it through the page; callers
    // read it afterwards as the element the walk goes on at. start must index an existing text of
    // Page.
    TLine* Find(int start)
    {
        Index = start;
        return Table.FindLine(Page, Page.Texts[static_cast<size_t>(start)].get(), Index);
    }

    // Lines found by the table are owned here, as the first case's check of one line after one
    // FindLine shows.
    TParseArena Arena;
    // The headings live on a page of their own so that page indexes stay simple.
    TPage HeadingPage;
    TPageBuilder Headings{HeadingPage};
    TPage Page;
    TPageBuilder Builder{Page};
    TCompleteTable Table{&Arena};
    int Index = 0;
};

// "01/15 4567 COFFEE SHOP" has 22 characters, 5 of them the date, so the split gives the date 440
// * 5 / 22 = 100 of the width and the rest starts at 100 + 100 = 200. The original element becomes
// the date and the remaining words are inserted after it.
TEST_F(LineCollectionTest, LeadingDateIsSplitOffTheFirstText)
{
    // A text the date recogniser does not read as a date as a whole (it does read trailing
    // words as a year, so "01/15 Coffee shop" would be a date element already).
    Builder.Row({{u"01/15 4567 COFFEE SHOP", 600, 100, 440}, {u"12.50", 600, 610, 60}});
    // Taken before Find, so the checks below show that this same element was rewritten in place.
    TTextElement* first = Page.Texts[0].get();
    ASSERT_TRUE(first->isText());

    TLine* line = Find(0);

    EXPECT_EQ(first->Value(), u"01/15");
    EXPECT_TRUE(first->isDate());
    EXPECT_EQ(first->Width, 440 * 5 / 22) << "the date's share of the characters";
    ASSERT_GE(Page.Texts.size(), 5u);
    EXPECT_EQ(Page.Texts[1]->Value(), u"4567") << "the rest, inserted after it, split in words";
    EXPECT_EQ(Page.Texts[1]->Left, 100 + 100);
    EXPECT_EQ(Values(*line),
              (std::vector<std::u16string>{u"01/15", u"4567", u"COFFEE", u"SHOP", u"12.50"}));
    EXPECT_EQ(Arena.LineCount(), 1u) << "the line belongs to the arena";
    EXPECT_TRUE(Logged(u"first to line: 01/15"));
    EXPECT_TRUE(Logged(u"added to line: 12.50"));
    EXPECT_TRUE(Logged(u"line complete"));
}

// SEATTLE WA, 35 below under the Description heading and with no date, is joined to COFFEE SHOP
// with a blank. The 01/16 row, 70 below the first, ends the line, and nothing under Balance gives
// the fourth cell "".
TEST_F(LineCollectionTest, FittedToTheHeaderWithDescriptionFragmentsJoined)
{
    BankHeader();
    Builder.Row(
        {{u"01/15", 600, 100, 60}, {u"COFFEE SHOP", 600, 250, 200}, {u"12.50", 600, 610, 60}});
    Builder.Row({{u"SEATTLE WA", 635, 250, 150}});
    Builder.Row({{u"01/16", 670, 100, 60}, {u"TEA", 670, 250, 60}, {u"3.00", 670, 610, 60}});

    TLine* line = Find(0);

    EXPECT_EQ(Values(*line),
              (std::vector<std::u16string>{u"01/15", u"COFFEE SHOP SEATTLE WA", u"12.50", u""}));
    EXPECT_EQ(Page.Texts[static_cast<size_t>(Index)]->Value(), u"01/16")
        << "the walk goes on at the date that ended the line";
}

// With no date on the row, the line begins with an artificial date holding Table.LastDate, placed
// at the Date heading's left and width (100, 60); the four texts are one per heading.
TEST_F(LineCollectionTest, RowWithoutADateCarriesTheLastDate)
{
    BankHeader();
    Table.LastDate = u"01/10";
    Builder.Row({{u"COFFEE", 600, 250, 100}, {u"12.50", 600, 610, 60}});
    Builder.Row({{u"01/16", 670, 100, 60}, {u"TEA", 670, 250, 60}});

    TLine* line = Find(0);

    ASSERT_EQ(line->Texts.size(), 4u);
    const TTextElement* date = line->Texts[0];
    EXPECT_EQ(date->Value(), u"01/10");
    EXPECT_TRUE(date->IsArtificial);
    EXPECT_EQ(date->Left, 100);
    EXPECT_EQ(date->Width, 60);
    EXPECT_EQ(date->Year, 2019);
}

// The mark at 590 is above the row's 600 and so comes first, but its left of 400 lies in the
// Description column, so it lands after COFFEE. LastDate is set to show that the line keeps 01/16
// rather than the carried date.
TEST_F(LineCollectionTest, MarkRaisedAboveARowLeavesTheRowItsOwnDate)
{
    // A small "(pending)" set higher than its row sorts before the row and opens the line.
    BankHeader();
    Table.LastDate = u"01/10";
    Builder.Row({{u"(pending)", 590, 400, 60, 15}});
    Builder.Row({{u"01/16", 600, 100, 60}, {u"COFFEE", 600, 250, 100}, {u"12.50", 600, 610, 60}});

    TLine* line = Find(0);

    EXPECT_EQ(Values(*line),
              (std::vector<std::u16string>{u"01/16", u"COFFEE (pending)", u"12.50", u""}));
    ASSERT_NE(line->DateText, nullptr);
    EXPECT_EQ(line->DateText->Value(), u"01/16");
}

// The header has no date heading, yet the row's date sits at 100, the Description heading's left.
// Collecting adds a DATE heading and renames Description to MEMO, moved to the date's left plus
// its width plus one: 100 + 60 + 1 = 161.
TEST_F(LineCollectionTest, DateBeforeADescriptionHeadingGetsAColumn)
{
    for (const TRun& heading :
         {TRun{u"Description", 500, 100, 150}, TRun{u"Amount", 500, 600, 70}}) {
        Table.Header.AddText(Headings.Add(heading));
    }
    FirstRow();
    Builder.Row({{u"01/16", 670, 100, 60}});

    // The returned line is not used; the case checks only how collecting reshaped the header.
    Find(0);

    EXPECT_EQ(Values(Table.Header), (std::vector<std::u16string>{u"DATE", u"MEMO", u"Amount"}));
    EXPECT_EQ(Table.Header.Texts[1]->Left, 100 + 60 + 1);
}

// One join case: the runs placed on the page, the values the line should hold, how many texts the
// page keeps (the END run included) and the statement type, 2 in the card cases and 0 otherwise.
struct TJoinCase
{
    std::vector<TRun> Runs;
    std::vector<std::u16string> Line;
    // Runs joined into one leave the page. Three runs and END make four, so a case that merges one
    // pair leaves 3, and the dash cases, with nothing merged, keep all five.
    size_t PageCount;
    const char* Why;
    int StatementType = 0;
};

class LineJoinTest : public LineCollectionTest, public ::testing::WithParamInterface<TJoinCase>
{
};

TEST_P(LineJoinTest, SignsDecimalsAndMonths)
{
    const TJoinCase& c = GetParam();
    StatementType = c.StatementType;
    std::vector<TTextElement*> runs;
    for (const TRun& run : c.Runs) {
        runs.push_back(Builder.Add(run));
    }
    // END at 900, far below the row at 600, ends the line; it is also counted in every PageCount.
    Builder.Add({u"END", 900, 100, 60});

    TLine* line = Find(0);

    EXPECT_EQ(Values(*line), c.Line) << c.Why;
    EXPECT_EQ(Page.Texts.size(), c.PageCount) << c.Why;
    // Runs taken off the page are still there to read.
    for (const TTextElement* run : runs) {
        EXPECT_GE(run->Value().size(), 0u);
    }
}

// No header is built, so each line holds only its runs' values. A minus 12 past the amount's right
// end (610 + 60 = 670, minus at 682) joins the amount. A dash near 800 with a run at 1000 after it
// stays on the page and out of the line. Month and day join into one date whether they come first
// or after another run.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineJoinTest,
    ::testing::Values(
        TJoinCase{{{u"01/15", 600, 100, 60}, {u"125.00", 600, 610, 60}, {u"CR", 600, 680, 20}},
                  {u"01/15", u"125.00 CR"},
                  3,
                  "CR after an amount on a card keeps its sense, a payment",
                  2},
        TJoinCase{{{u"01/15", 600, 100, 60}, {u"125.00", 600, 610, 60}, {u"Haber", 600, 680, 60}},
                  {u"01/15", u"125.00 CR"},
                  3,
                  "a mark of another language on a card",
                  2},
        TJoinCase{{{u"01/15", 600, 100, 60}, {u"125.00", 600, 610, 60}, {u"DR", 600, 680, 20}},
                  {u"01/15", u"125.00 DR"},
                  3,
                  "DR after an amount on a bank account keeps its sense"},
        TJoinCase{{{u"01/15", 600, 100, 60}, {u"125", 600, 610, 40}, {u".00", 600, 650, 30}},
                  {u"01/15", u"125.00"},
                  3,
                  "decimals printed apart"},
        TJoinCase{{{u"01/15", 600, 100, 60}, {u"-", 600, 600, 10}, {u"12.50", 600, 610, 60}},
                  {u"01/15", u"-12.50"},
                  3,
                  "a lone minus before the amount"},
        TJoinCase{{{u"01/15", 600, 100, 60}, {u"12.50", 600, 610, 60}, {u"-", 600, 682, 10}},
                  {u"01/15", u"-12.50"},
                  3,
                  "a minus right after the amount"},
        TJoinCase{{{u"01/15", 600, 100, 60},
                   {u"12.50", 600, 610, 60},
                   {u"-", 600, 800, 10},
                   {u"100.00", 600, 1000, 80}},
                  {u"01/15", u"12.50", u"100.00"},
                  5,
                  "a dash in the empty cell between amount and balance, as tall as the row"},
        TJoinCase{{{u"01/15", 600, 100, 60},
                   {u"12.50", 600, 610, 60},
                   {u"-", 613, 800, 10, 4},
                   {u"100.00", 600, 1000, 80}},
                  {u"01/15", u"12.50", u"100.00"},
                  5,
                  "the same dash drawn a few units high"},
        TJoinCase{{{u"01/15", 600, 100, 60},
                   {u"PAYROLL", 600, 250, 100},
                   {u"-", 613, 610, 10, 4},
                   {u"12.50", 600, 800, 60}},
                  {u"01/15", u"PAYROLL", u"12.50"},
                  5,
                  "a dash in the empty cell before the amount is no minus"},
        TJoinCase{{{u"JAN", 600, 100, 40}, {u"15", 600, 145, 20}, {u"COFFEE", 600, 250, 100}},
                  {u"JAN 15", u"COFFEE"},
                  3,
                  "month and day as the first element"},
        TJoinCase{{{u"1001", 600, 20, 40}, {u"JAN", 600, 100, 40}, {u"15", 600, 145, 20}},
                  {u"1001", u"JAN 15"},
                  3,
                  "month and day later in the line"}));

// Each reason for ending a line, with the log line it writes. The line is the first row
// (01/15, COFFEE, 12.50 at top 600) and the runs given after it.
struct TBreakCase
{
    // The runs added after FirstRow; the first of them is the one expected to end the line.
    std::vector<TRun> After;
    // Assigned to StatementOption before the page is built.
    int Profile;
    // Whether BankHeader is built; with it the line has one cell per heading, so LineSize is 4,
    // and without it 3.
    bool Header;
    const char16_t* Log;
    size_t LineSize;
    const char* Why;
};

class LineBreakTest : public LineCollectionTest, public ::testing::WithParamInterface<TBreakCase>
{
};

// Every case checks three things: the log line, the line's size and the element at which the walk
// resumes.
TEST_P(LineBreakTest, EndsWithItsLogLine)
{
    const TBreakCase& c = GetParam();
    StatementOption = c.Profile;
    if (c.Header) {
        BankHeader();
    }
    FirstRow();
    for (const TRun& run : c.After) {
        Builder.Add(run);
    }
    // END, at 1500, lies below every case's runs.
    Builder.Add({u"END", 1500, 100, 60});

    TLine* line = Find(0);

    EXPECT_TRUE(Logged(c.Log)) << c.Why << "\n" << LogText();
    EXPECT_EQ(line->Texts.size(), c.LineSize) << c.Why;
    // c.After.front() needs each case to give at least one run, as all of them do.
    EXPECT_EQ(Page.Texts[static_cast<size_t>(Index)]->Value(), c.After.front().Value)
        << c.Why << ": the walk goes on at the element that ended the line";
}

// Most runs sit 35 below the row, at 635; the one at 700 tests the height rule alone. The runs at
// 50, 100 and 120 test the left rules against a line whose first element, the date, is at 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreakTest,
    ::testing::Values(
        TBreakCase{{{u"01/16", 650, 100, 60}},
                   0,
                   false,
                   u"break - date on new line",
                   3,
                   "a date at the line's left edge"},
        TBreakCase{{{u"NOTE", 700, 250, 60}},
                   0,
                   true,
                   u"break because lower",
                   4,
                   "more than a line height below"},
        TBreakCase{{{u"MEMO", 635, 250, 60}},
                   5,
                   true,
                   u"capital one break",
                   4,
                   "profile 5 once the amount is there"},
        TBreakCase{{{u"SUBTOTAL", 635, 250, 100}},
                   0,
                   false,
                   u"break - lower balance line",
                   3,
                   "a total line word below"},
        TBreakCase{{{u"note", 635, 50, 40}},
                   0,
                   false,
                   u"break - new line because it is lefter than the first in line",
                   3,
                   "left of a line that begins with a date"},
        TBreakCase{
            {{u"Total", 635, 250, 60}}, 0, false, u"break total line", 3, "TOTAL after the amount"},
        TBreakCase{{{u"REFUND", 635, 250, 80}, {u"5.00", 635, 610, 60}},
                   0,
                   false,
                   u"text on new line, but this line has amount, and amount is already found",
                   3,
                   "another amount on the text's printed line"},
        TBreakCase{{{u"VIS", 635, 250, 40}},
                   4,
                   false,
                   u"break for HSBC",
                   3,
                   "a type code under profile 4"},
        TBreakCase{{{u"MORE", 635, 250, 60}},
                   8,
                   false,
                   u"break for td or capitalone",
                   3,
                   "profile 8 below the middle"},
        TBreakCase{{{u"NOTE", 635, 100, 60}},
                   0,
                   false,
                   u"break because element more left than the first in result",
                   3,
                   "as far left as the line's first element"},
        TBreakCase{{{u"ref", 635, 120, 30}},
                   0,
                   true,
                   u"break because header map",
                   4,
                   "under the date heading of a header with a money column"}));

// With the font's size (30 here) a printed line more than one and a half sizes below the
// line's last one, top to top, starts another line, whether the engine's boxes are tight
// around the capitals (22 high) or reach from ascent to descent (36): the wrapped description
// of a row whose amount stands on its last line stays with it.
TEST_F(LineCollectionTest, NextPrintedLineByTheFontSize)
{
    // Height is each run's box height; Pitch is the distance from the first printed line's top to
    // the second's.
    struct TCase
    {
        int Height;
        int Pitch;
        bool Joined;
    };
    // The bound is 1.5 * 30 = 45. A pitch of 43 stays within it and 46 passes it, for both box
    // heights, so the second printed line with 30.00 joins only at 43 (7 texts against 4).
    for (const TCase c :
         {TCase{22, 43, true}, TCase{36, 43, true}, TCase{22, 46, false}, TCase{36, 46, false}}) {
        SCOPED_TRACE(testing::Message() << "height " << c.Height << ", pitch " << c.Pitch);
        // Each case builds its own page and starts at its first text, so no case sees another's
        // runs.
        TPage page;
        TPageBuilder rows(page);
        rows.Row(
            {{u"01/15", 600, 100, 60, c.Height}, {u"BP GRACE KELLY", 600, 250, 200, c.Height}});
        rows.Row({{u"JASON GAOL", 600 + c.Pitch, 250, 150, c.Height},
                  {u"30.00", 600 + c.Pitch, 610, 60, c.Height}});
        rows.Add({u"END", 1500, 100, 60});
        for (auto& run : page.Texts) {
            // Set after all runs are added, END included, so every run is measured by the same
            // size.
            run->FontSize = 30;
        }
        Index = 0;
        TLine* line = Table.FindLine(page, page.Texts[0].get(), Index);
        EXPECT_EQ(line->Texts.size(), c.Joined ? 7u : 4u) << LogText();
    }
}

// Here Amount comes before Description. SHOP is first logged as text continuing in the Description
// column, but 2.00 stands on the same printed line, and the line then breaks before them, keeping
// its three cells.
TEST_F(LineCollectionTest, TextContinuesWhenTheHeaderListsTheAmountFirst)
{
    for (const TRun& heading : {TRun{u"Date", 500, 100, 60}, TRun{u"Amount", 500, 250, 70},
                                TRun{u"Description", 500, 400, 150}}) {
        Table.Header.AddText(Headings.Add(heading));
    }
    Builder.Row({{u"01/15", 600, 100, 60}, {u"12.50", 600, 250, 60}, {u"COFFEE", 600, 400, 100}});
    Builder.Row({{u"SHOP", 635, 400, 60}, {u"2.00", 635, 500, 60}});

    TLine* line = Find(0);

    EXPECT_TRUE(Logged(u"text continues on next line")) << LogText();
    EXPECT_TRUE(Logged(u"break do break")) << LogText();
    EXPECT_EQ(Values(*line), (std::vector<std::u16string>{u"01/15", u"12.50", u"COFFEE"}));
}

// A total row with its own amount, 35 below, ends the line, which keeps its four cells; the walk
// resumes at the total row unsplit.
TEST_F(LineCollectionTest, TotalRowUnderATransactionEndsItSilently)
{
    BankHeader();
    FirstRow();
    Builder.Row({{u"Total deposits", 635, 250, 200}, {u"1,234.56", 635, 610, 80}});

    TLine* line = Find(0);

    EXPECT_EQ(Values(*line), (std::vector<std::u16string>{u"01/15", u"COFFEE", u"12.50", u""}));
    EXPECT_EQ(Page.Texts[static_cast<size_t>(Index)]->Value(), u"Total deposits")
        << "the total row reaches the walk whole, not broken into words";
}

// x at 20 lies left of both the Date heading and the line's first element at 100. It is skipped
// with a log line and the line goes on, so SEATTLE still joins COFFEE until 01/16 at 700 ends the
// line.
TEST_F(LineCollectionTest, ElementLeftOfEverythingIsSkippedWithoutEndingTheLine)
{
    BankHeader();
    FirstRow();
    Builder.Row({{u"x", 635, 20, 10}, {u"SEATTLE", 635, 250, 100}});
    Builder.Row({{u"01/16", 700, 100, 60}});

    TLine* line = Find(0);

    EXPECT_TRUE(Logged(u"x - skipping this because outside header and line boundaries"));
    EXPECT_EQ(Values(*line),
              (std::vector<std::u16string>{u"01/15", u"COFFEE SEATTLE", u"12.50", u""}));
}

// On a page with one text, FindLine returns a line of that text and leaves Index at 0.
TEST_F(LineCollectionTest, DegeneratePagesGiveALine)
{
    Builder.Add({u"01/15", 600, 100, 60});
    TLine* line = Find(0);
    EXPECT_EQ(Values(*line), (std::vector<std::u16string>{u"01/15"})) << "the page's only text";
    EXPECT_EQ(Index, 0);

    // An element that is not on the page still yields a one-text line.
    TTextElement stranger(u"01/15", 10, 10, 10, 10);
    int index = 0;
    line = Table.FindLine(Page, &stranger, index);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Texts.size(), 1u) << "not the element at index";

    // A null start element still yields a line.
    EXPECT_NE(Table.FindLine(Page, nullptr, index), nullptr);
}

// 3000 runs follow the date on one row, all overlapping. Lefts of 150 + k / 4 put four runs at
// each left, widths k % 3 and heights k % 2 include zero, and the values cycle through 8 entries,
// one of them empty. The line must stop before the page's last run and hold at most MaxCells plus
// the header's cells.
TEST_F(LineCollectionTest, ThousandsOfOverlappingAndZeroSizedRunsOnOneRowEnd)
{
    BankHeader();
    Builder.Add({u"01/15", 600, 100, 60});
    const char16_t* values[] = {u"COFFEE SHOP", u"-", u"12.50", u"CR", u".50", u"", u"JAN", u"7"};
    for (int k = 0; k < 3000; ++k) {
        // For example, k = 5 gives the empty value at left 151 with width 2 and height 1, and k =
        // 0 gives COFFEE SHOP at 150 with width and height 0.
        Builder.Add({values[k % 8], 600, 150 + k / 4, k % 3, k % 2});
    }

    TLine* line = Find(0);

    EXPECT_LT(Index, static_cast<int>(Page.Texts.size()) - 1)
        << "the line stops at the most cells a table line holds";
    EXPECT_GE(line->Texts.size(), Table.Header.Texts.size());
    EXPECT_LE(line->Texts.size(), TCompleteTable::MaxCells + Table.Header.Texts.size());
}

// 65 quoted words give 130 quote marks; "START BALANCE" is 13 characters, so with its two quotes
// the first entry fills the first 15.
TEST_F(LineCollectionTest, TotalLineWordsHasItsSixtyFiveWords)
{
    const String& words = TCompleteTable::TotalLineWords();
    EXPECT_EQ(std::count(words.begin(), words.end(), u'"'), 2 * 65);
    EXPECT_EQ(words.substr(0, 15), u"\"START BALANCE\"");
}

// Labels of totals and balances in several languages, leading blanks included, say total. A word
// that only begins with a total word, BALANCE TRANSFER, PAYMENT TOTAL and the empty text do not.
TEST(LineCollectionWords, SaysTotal)
{
    const struct
    {
        const char16_t* Text;
        bool Total;
    } cases[] = {
        {u"Totaal af", true},
        {u"Итого обороты / Total turnover", true},
        {u"Total des mouvements", true},
        {u"TOTAL PURCHASES FOR THIS PERIOD", true},
        {u"Sous-total", true},
        {u"Zwischensumme", true},
        {u"Umsatztotal", true},
        {u"Umsatzsumme", true},
        {u"合计", true},
        {u"Eindsaldo", true},
        {u"Saldo anterior", true},
        {u"Nouveau solde créditeur", true},
        {u"Neuer Kontostand", true},
        {u"  Closing balance", true},
        {u"TOTALENERGIES ST MANDE", false},
        {u"Saldoausgleich Kreditkarte", false},
        {u"BALANCE TRANSFER", false},
        {u"PAYMENT TOTAL", false},
        {u"", false},
    };
    for (const auto& c : cases) {
        // U8 puts the text into the failure message as UTF-8.
        EXPECT_EQ(TCompleteTable::SaysTotal(c.Text), c.Total) << U8(c.Text);
    }
}

} // namespace
