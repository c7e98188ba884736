// Line assembly: fitting a line to the header's columns, made-up headers and the test whether
// an element begins a printed line.

#include "page_builder_support.h"

#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "statement/CompleteTable.h"
#include "statement/ParseArena.h"
#include "statement/StatementColumnMatches.h"

namespace {

// Fixture whose members are built in declaration order: Page exists before Builder takes it, and
// Arena before Table takes its address. Builder adds each run to Page and returns the new element,
// which tests then put into Table.Header or Line.
class LineAssemblyTest : public TTableTest
{
protected:
    // Headings on one row at Top 500: each {text, left, width}.
    void SetHeader(std::initializer_list<TRun> headings)
    {
        for (TRun heading : headings) {
            // Each heading becomes a page element first; the header then holds those pointers in
            // the order given, so header column k is the k-th heading.
            Table.Header.AddText(Builder.Add(heading));
        }
    }

    void BankHeader()
    {
        // Five columns at lefts 100, 250, 500, 650 and 800; for example, Debit covers 500-559 and
        // Credit 650-709, which later tests use to place amounts.
        SetHeader({{u"Date", 500, 100, 60},
                   {u"Description", 500, 250, 150},
                   {u"Debit", 500, 500, 60},
                   {u"Credit", 500, 650, 60},
                   {u"Balance", 500, 800, 70}});
    }

    // Appends to the fixture's single Line, so a second call in one test would add to the same
    // line rather than start a new one.
    TLine& MakeLine(std::initializer_list<TRun> runs)
    {
        for (const TRun& run : runs) {
            Line.AddText(Builder.Add(run));
        }
        return Line;
    }

    // Holds the empty cells and made-up headings that the table creates; tests count them through
    // ElementCount.
    TParseArena Arena;
    TPage Page;
    TPageBuilder Builder{Page};
    TCompleteTable Table{&Arena};
    TLine Line;
};

// Date, description and debit are filled, so only Credit and Balance need padding. Each empty cell
// takes its column's Left (650 for Credit) with width 1, the line's Top (600), and the largest
// height among the line's runs.
TEST_F(LineAssemblyTest, ShortLineIsPaddedWithOneEmptyCellPerEmptyColumn)
{
    BankHeader();
    MakeLine({{u"01/15", 600, 100, 60}, {u"COFFEE SHOP", 600, 250, 200}, {u"12.50", 600, 510, 60}});

    Table.AdjustLineToHeader(Line);

    ASSERT_EQ(Values(Line),
              (std::vector<std::u16string>{u"01/15", u"COFFEE SHOP", u"12.50", u"", u""}));
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(Line.Texts[k]->HeaderElement, Table.Header.Texts[k]) << "column " << k;
    }
    EXPECT_EQ(Line.Texts[3]->Left, 650);
    EXPECT_EQ(Line.Texts[3]->Width, 1);
    EXPECT_EQ(Line.Texts[3]->Top, 600);
    EXPECT_EQ(Line.Texts[3]->Height, 30) << "the largest height seen";
    // Two cells were made (Credit and Balance) and neither is a page element, so the arena count
    // is exactly 2.
    EXPECT_EQ(Arena.ElementCount(), 2u) << "the empty cells belong to the arena";
    EXPECT_TRUE(Logged(u"looking for th:Date"));
    EXPECT_TRUE(Logged(u"datecolumn:True"));
    EXPECT_TRUE(Logged(u"for Date found 01/15"));
    EXPECT_TRUE(Logged(u"for Debit found 12.50"));
    EXPECT_TRUE(Logged(u"inserting empty for Credit"));
    EXPECT_TRUE(Logged(u"inserting empty for Balance"));
}

// COFFEE (Top 600) and SHOP (Top 635) share Left 250, so both fall under Description and are
// joined into one cell.
TEST_F(LineAssemblyTest, DescriptionFragmentsAreJoined)
{
    BankHeader();
    MakeLine({{u"01/15", 600, 100, 60},
              {u"COFFEE", 600, 250, 100},
              {u"SHOP", 635, 250, 60},
              {u"12.50", 600, 510, 60}});
    TTextElement* shop = Line.Texts[2];
    const size_t pageCount = Page.Texts.size();

    // The absorbed fragment is taken out of the line but not off the page; only its text is
    // cleared.
    Table.AdjustLineToHeader(Line);

    ASSERT_EQ(Values(Line),
              (std::vector<std::u16string>{u"01/15", u"COFFEE SHOP", u"12.50", u"", u""}));
    // The joined cell keeps the upper fragment's Top 600 and grows to the lower fragment's bottom
    // 664, giving height 64; the line's Bottom follows.
    EXPECT_EQ(Line.Texts[1]->Height, 664 - 600) << "reaches the lower fragment's bottom";
    EXPECT_EQ(Line.Bottom, 664);
    EXPECT_EQ(shop->Value(), u"") << "the absorbed fragment stays on the page, empty";
    EXPECT_EQ(Page.Texts.size(), pageCount);
    EXPECT_TRUE(Logged(u"joined: COFFEE SHOP"));
}

// Three description fragments (tops 600, 635, 670) and two memo fragments (600, 635) must each
// collapse into their column's first fragment.
TEST_F(LineAssemblyTest, FragmentsOfSeveralColumnsJoinEachIntoItsFirst)
{
    SetHeader({{u"Date", 500, 100, 60}, {u"Description", 500, 250, 150}, {u"Memo", 500, 450, 100}});
    MakeLine({{u"01/15", 600, 100, 60},
              {u"COFFEE", 600, 250, 100},
              {u"SHOP", 635, 250, 60},
              {u"LONDON", 670, 250, 80},
              {u"CARD", 600, 450, 60},
              {u"1234", 635, 450, 60}});
    TTextElement* london = Line.Texts[3];
    TTextElement* card = Line.Texts[4];

    Table.AdjustLineToHeader(Line);

    ASSERT_EQ(Values(Line),
              (std::vector<std::u16string>{u"01/15", u"COFFEE SHOP LONDON", u"CARD 1234"}));
    // Once SHOP and LONDON leave the line, CARD moves from index 4 to index 2.
    EXPECT_EQ(Line.Texts[2], card) << "each column keeps its first fragment";
    EXPECT_EQ(Line.Texts[1]->Height, 699 - 600) << "reaches the lowest fragment's bottom";
    EXPECT_EQ(london->Value(), u"");
    EXPECT_EQ(Line.Bottom, 699);
}

// The second COFFEE repeats the first, so the joined value stays "COFFEE" instead of "COFFEE
// COFFEE".
TEST_F(LineAssemblyTest, IdenticalFragmentsAreNotDoubled)
{
    BankHeader();
    MakeLine({{u"01/15", 600, 100, 60},
              {u"COFFEE", 600, 250, 100},
              {u"COFFEE", 635, 250, 100},
              {u"12.50", 600, 510, 60}});
    Table.AdjustLineToHeader(Line);
    EXPECT_EQ(Values(Line), (std::vector<std::u16string>{u"01/15", u"COFFEE", u"12.50", u"", u""}));
    EXPECT_TRUE(Logged(u"joined: COFFEE"));
}

// The Amount heading spans 600-669 and 12.50 starts at 700, outside it. The run is still given to
// Amount because it lies before Balance's left of 800, while 100.00 at 810 falls under Balance.
TEST_F(LineAssemblyTest, AmountColumnsTakeOneAmountEach)
{
    SetHeader({{u"Date", 500, 100, 60},
               {u"Description", 500, 250, 150},
               {u"Amount", 500, 600, 70},
               {u"Balance", 500, 800, 70}});
    MakeLine({{u"01/15", 600, 100, 60},
              {u"COFFEE", 600, 250, 100},
              {u"12.50", 600, 700, 60},
              {u"100.00", 600, 810, 60}});

    Table.AdjustLineToHeader(Line);

    EXPECT_EQ(Values(Line),
              (std::vector<std::u16string>{u"01/15", u"COFFEE", u"12.50", u"100.00"}));
    EXPECT_EQ(Line.Texts[2]->HeaderElement->Value(), u"Amount")
        << "an amount in the gap before the next money column";
    EXPECT_EQ(Line.Texts[3]->HeaderElement->Value(), u"Balance");
}

// REF sits under Date but is not a date, so Date gets an empty cell and REF is joined in front of
// the description.
TEST_F(LineAssemblyTest, DateColumnTakesNoText)
{
    SetHeader(
        {{u"Date", 500, 100, 60}, {u"Description", 500, 250, 150}, {u"Amount", 500, 600, 70}});
    MakeLine({{u"REF", 600, 100, 60}, {u"COFFEE", 600, 250, 100}, {u"12.50", 600, 600, 60}});

    Table.AdjustLineToHeader(Line);

    EXPECT_EQ(Values(Line), (std::vector<std::u16string>{u"", u"REF COFFEE", u"12.50"}));
    EXPECT_TRUE(Logged(u"inserting empty for Date"));
}

// The amount printed 40 units lower than the line is set to the line's Top of 600.
TEST_F(LineAssemblyTest, LowerAmountMovesUpToTheLine)
{
    BankHeader();
    MakeLine({{u"01/15", 600, 100, 60}, {u"COFFEE", 600, 250, 100}, {u"12.50", 640, 510, 60}});
    Table.AdjustLineToHeader(Line);
    EXPECT_EQ(Line.Texts[2]->Top, 600);
}

// An empty line is padded to five empty cells. Two zero-size duplicate runs still produce exactly
// five cells. A table with no header leaves the line untouched.
TEST_F(LineAssemblyTest, AdjustCopesWithEmptyAndDegenerateLines)
{
    BankHeader();
    Table.AdjustLineToHeader(Line);
    EXPECT_EQ(Values(Line), (std::vector<std::u16string>(5, u"")));

    TLine zero;
    zero.AddText(Builder.Add({u"12.50", 600, 0, 0, 0}));
    zero.AddText(Builder.Add({u"12.50", 600, 0, 0, 0}));
    Table.AdjustLineToHeader(zero);
    EXPECT_EQ(zero.Texts.size(), 5u);

    TCompleteTable headless(&Arena);
    TLine line;
    line.AddText(Builder.Add({u"COFFEE", 600, 250, 100}));
    headless.AdjustLineToHeader(line);
    EXPECT_EQ(Values(line), (std::vector<std::u16string>{u"COFFEE"}));
}

// HeaderText goes to the table, Type and Profile to StatementType and StatementOption; Headings is
// the expected made-up header and Why labels a failure.
struct TArtificialCase
{
    const char16_t* HeaderText;
    int Type;
    int Profile;
    std::vector<std::u16string> Headings;
    const char* Why;
};

class ArtificialHeaderTest : public LineAssemblyTest,
                             public ::testing::WithParamInterface<TArtificialCase>
{
};

// The line holds a number, a date and an amount; the cases differ only in what the first column is
// named.
TEST_P(ArtificialHeaderTest, CheckLine)
{
    const TArtificialCase& c = GetParam();
    Table.HeaderText = c.HeaderText;
    StatementType = c.Type;
    StatementOption = c.Profile;
    // The header is made from this line, so the first heading's Top of 598 is the line's Top of
    // 600 minus 2.
    MakeLine({{u"1001", 600, 100, 50}, {u"03/15", 600, 200, 60}, {u"125.00", 600, 400, 70}});

    Table.ArtificialHeader(Line);

    EXPECT_EQ(Values(Table.Header), c.Headings) << c.Why;
    EXPECT_TRUE(Table.IsHeaderArtificial);
    EXPECT_EQ(Table.Header.Texts[0]->Top, 598) << "two above the line";
}

// A CHECKS header text or an empty one names the number column "Check"; type 2 or profile 5 names
// it "Row #" even when the header text is CHECKS.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArtificialHeaderTest,
    ::testing::Values(
        TArtificialCase{u"CHECKS", 0, 0, {u"Check", u"Date", u"Amount"}, "checks section"},
        TArtificialCase{u"", 0, 0, {u"Check", u"Date", u"Amount"}, "followed by date, amount"},
        TArtificialCase{u"CHECKS", 2, 0, {u"Row #", u"Date", u"Amount"}, "credit card"},
        TArtificialCase{u"CHECKS", 0, 5, {u"Row #", u"Date", u"Amount"}, "profile 5"}));

// Two dates give Date and Date 2, the three text runs (including "^") give a single Memo, and two
// amounts give Amount and Amount 2.
TEST_F(LineAssemblyTest, ArtificialHeaderNamesDatesAmountsAndOneMemo)
{
    MakeLine({{u"03/15", 600, 100, 60},
              {u"03/16", 600, 170, 60},
              {u"COFFEE", 600, 250, 80},
              {u"^", 600, 340, 10},
              {u"SHOP", 600, 400, 60},
              {u"12.50", 600, 600, 60},
              {u"1,200.00", 600, 700, 90}});
    Table.ArtificialHeader(Line);
    EXPECT_EQ(Values(Table.Header),
              (std::vector<std::u16string>{u"Date", u"Date 2", u"Memo", u"Amount", u"Amount 2"}));
    // All five headings are arena elements, none are page elements.
    EXPECT_EQ(Arena.ElementCount(), 5u);
}

// A rejected heading row's debit (500-559) and credit (650-709) columns. Made first, they
// must not swallow the line's description; an amount outside them gets a column of its own;
// a line with no amount under them is read without them.
TEST_F(LineAssemblyTest, ArtificialHeaderUsesARejectedHeadersDebitAndCredit)
{
    // Amounts is where the line's money lies; Headings and Cells are the header made and the line
    // read under it.
    struct TCase
    {
        std::vector<TRun> Amounts;
        std::vector<std::u16string> Headings;
        std::vector<std::u16string> Cells;
        const char* Why;
    };
    const TCase cases[] = {
        {{{u"12.50", 600, 510, 60}},
         {u"Date", u"Memo", u"Debit", u"Credit"},
         {u"03/15", u"COFFEE SHOP", u"12.50", u""},
         "under debit"},
        {{{u"12.50", 600, 660, 60}, {u"987.50", 600, 800, 70}},
         {u"Date", u"Memo", u"Debit", u"Credit", u"Amount"},
         {u"03/15", u"COFFEE SHOP", u"", u"12.50", u"987.50"},
         "under credit, a balance beside"},
        {{{u"12.50", 600, 1000, 60}},
         {u"Date", u"Memo", u"Amount"},
         {u"03/15", u"COFFEE SHOP", u"12.50"},
         "in another column"},
    };
    // Each case gets a fresh table, but the arena, builder and page are shared, so page elements
    // accumulate across cases.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TCompleteTable table(&Arena);
        // The rejected row's columns must be set before ArtificialHeader, which reads them when it
        // builds the header.
        table.DebitColumn = Builder.Add({u"Debit", 500, 500, 60});
        table.CreditColumn = Builder.Add({u"Credit", 500, 650, 60});
        TLine line;
        line.AddText(Builder.Add({u"03/15", 600, 100, 60}));
        line.AddText(Builder.Add({u"COFFEE", 600, 250, 80}));
        line.AddText(Builder.Add({u"SHOP", 600, 340, 60}));
        for (const TRun& amount : c.Amounts) {
            line.AddText(Builder.Add(amount));
        }

        table.ArtificialHeader(line);

        ASSERT_EQ(Values(table.Header), c.Headings);
        EXPECT_EQ(table.Header.Texts[0]->Top, 598);
        // Only cases that used the rejected columns check geometry: Debit keeps Left 500 and
        // Credit keeps Width 60.
        if (c.Headings.size() > 3) {
            EXPECT_EQ(table.Header.Texts[2]->Left, 500);
            EXPECT_EQ(table.Header.Texts[3]->Width, 60);
        }
        // Reading the line under the made-up header must give one cell per heading, with an empty
        // cell where Debit or Credit has no amount.
        table.AdjustLineToHeader(line);
        EXPECT_EQ(Values(line), c.Cells) << "one cell per heading";
    }
}

// A header already found has five columns, and ArtificialHeader leaves it and the flag as they
// are.
TEST_F(LineAssemblyTest, ArtificialHeaderLeavesAFoundHeader)
{
    BankHeader();
    MakeLine({{u"1001", 600, 100, 50}, {u"03/15", 600, 200, 60}, {u"125.00", 600, 400, 70}});
    Table.ArtificialHeader(Line);
    EXPECT_EQ(Table.Header.Texts.size(), 5u);
    EXPECT_FALSE(Table.IsHeaderArtificial);
}

// With no runs there is nothing to name, yet the header is still marked artificial.
TEST_F(LineAssemblyTest, ArtificialHeaderOfAnEmptyLine)
{
    Table.ArtificialHeader(Line);
    EXPECT_TRUE(Table.Header.Texts.empty());
    EXPECT_TRUE(Table.IsHeaderArtificial);
}

TEST_F(LineAssemblyTest, ArtificialHeadingWidthStopsAtAnOverlappingNeighbour)
{
    // The date run spans 100-399 while COFFEE starts at 150.
    MakeLine({{u"03/15", 600, 100, 300}, {u"COFFEE", 600, 150, 80}, {u"12.50", 600, 600, 60}});
    Table.ArtificialHeader(Line);
    // The date run reaches over COFFEE; its heading ends just before it.
    ASSERT_EQ(Values(Table.Header), (std::vector<std::u16string>{u"Date", u"Memo", u"Amount"}));
    // The heading ends at 149, one before COFFEE's left, so its width is 150 - 100 - 1 = 49.
    EXPECT_EQ(Table.Header.Texts[0]->Width, 49);

    TCompleteTable wide(&Arena);
    TLine line;
    line.AddText(Builder.Add({u"COFFEE", 600, 100, 400}));
    wide.ArtificialHeader(line);
    // A run 400 wide with no neighbour still gets a heading of width 100.
    EXPECT_EQ(wide.Header.Texts[0]->Width, 100) << "at most 100";
}

TEST_F(LineAssemblyTest, FirstInLine)
{
    // Page indices run row by row: 0-2, 3-5, 6-7, 8-9 and 10-12. In the last row COFFEE is added
    // before the date that lies left of it.
    Builder.Row({{u"01/15", 500, 100, 60}, {u"COFFEE", 500, 250, 100}, {u"12.50", 500, 600, 60}});
    Builder.Row({{u"01/16", 600, 100, 60}, {u"TEA", 600, 250, 100}, {u"3.00", 600, 600, 60}});
    Builder.Row({{u"01/17", 700, 100, 60}, {u"5.00", 700, 600, 60}});
    Builder.Row({{u"TEA", 800, 250, 60}, {u"5.00", 800, 600, 60}});
    Builder.Row({{u"COFFEE", 900, 250, 60}, {u"01/18", 900, 100, 60}, {u"1.00", 900, 600, 60}});
    auto first = [&](int i) {
        return Table.FirstInLine(Page, Page.Texts[static_cast<size_t>(i)].get(), i);
    };
    EXPECT_TRUE(first(0)) << "the page's first element, leftmost of three";
    EXPECT_FALSE(first(1)) << "inside a printed line";
    // Index 3 is the date that starts the second printed line.
    EXPECT_TRUE(first(3)) << "the number before is passed over for the text before it";
    EXPECT_TRUE(first(6)) << "two elements are enough for a date";
    // Index 8 is TEA with only an amount beside it.
    EXPECT_FALSE(first(8)) << "two elements without a date";
    // Index 10 is COFFEE at Left 250, but 01/18 at Left 100 shares its row.
    EXPECT_FALSE(first(10)) << "not the leftmost of its line";
    TTextElement stranger(u"01/15", 10, 10, 10, 10);
    // An element that is not on the page, and an index past the page's 13 elements, both give
    // false.
    EXPECT_FALSE(Table.FirstInLine(Page, &stranger, 0));
    EXPECT_FALSE(Table.FirstInLine(Page, Page.Texts[0].get(), 99));
}

TEST_F(LineAssemblyTest, UncalledHelpers)
{
    Builder.Add({u"COFFEE SHOP 12.50 01/15", 500, 100, 230});
    // The 23-character run splits into three page elements. The first keeps a share of the width
    // in proportion to its 11 characters: 230 * 11 / 23 = 110.
    TCompleteTable::BreakLine(Page.Texts[0].get(), 0, Page);
    EXPECT_EQ(Values(Page), (std::vector<std::u16string>{u"COFFEE SHOP", u"12.50", u"01/15"}));
    EXPECT_EQ(Page.Texts[0]->Width, 230 * 11 / 23);

    MakeLine({{u"01/15", 600, 100, 60}, {u"COFFEE", 600, 250, 100}, {u"12.50", 600, 600, 60}});
    // The line has a date, a description and an amount; the partial copy has no date, so it is not
    // complete.
    EXPECT_TRUE(Table.LineComplete(Line));
    TLine partial;
    partial.AddText(Line.Texts[1]);
    partial.AddText(Line.Texts[2]);
    EXPECT_FALSE(Table.LineComplete(partial));

    EXPECT_FALSE(Table.OnlyInLine(Page, Page.Texts[0].get(), 0)) << "amounts beside it";
}

// The whole recogniser over lines under a heading row that is refused (no date or description
// heading among its debit and credit headings): each line is read under a made-up header, and
// the row's debit and credit columns give every line its sign, not only the first.
TEST_F(LineAssemblyTest, LinesUnderARefusedDebitAndCreditRowKeepTheirSigns)
{
    // Runs are page runs in reading order, and DateOrder fixes how day and month are read. Each
    // transaction string holds tab-separated fields: date, signed amount, description twice, an
    // empty field, and balance (0.00 when there is none).
    struct TCase
    {
        const char16_t* DateOrder;
        std::vector<TRun> Runs;
        std::vector<std::string> Transactions;
        const char* Why;
    };
    // In the first case the debit heading spans 1663-1949 and the credit heading 2035-2343.
    // Amounts at 1862 and 1905 become negative and the one at 2232 positive. The indented run
    // under each line continues its description.
    const TCase cases[] = {
        {u"d/m/y",
         {{u"Bu.Tag", 1050, 223, 103},
          {u"Wert", 1050, 416, 72},
          {u"Wir haben f\u00fcr Sie gebucht", 1050, 608, 452},
          {u"Belastung in EUR", 1050, 1663, 287},
          {u"Gutschrift in EUR", 1050, 2035, 309},
          {u"29.10.", 1130, 226, 99},
          {u"29.10.", 1130, 416, 101},
          {u"Dauerauftrag", 1130, 608, 217},
          {u"700,00", 1130, 1862, 111},
          {u"Max Mustermann", 1175, 611, 305},
          {u"29.10.", 1285, 226, 99},
          {u"29.10.", 1285, 416, 101},
          {u"Zahlungseingang", 1285, 608, 286},
          {u"700,00", 1285, 2232, 111},
          {u"Max Mustermann", 1330, 611, 305},
          {u"02.11.", 1440, 226, 99},
          {u"02.11.", 1440, 416, 101},
          {u"Dauerauftrag", 1440, 608, 217},
          {u"1,00", 1440, 1905, 68},
          {u"Max Mustermann", 1485, 611, 305}},
         {"2019-10-29\t-700.00\tDauerauftrag Max Mustermann\tDauerauftrag Max Mustermann\t\t0.00",
          "2019-10-29\t700.00\tZahlungseingang Max Mustermann\tZahlungseingang Max "
          "Mustermann\t\t0.00",
          "2019-11-02\t-1.00\tDauerauftrag Max Mustermann\tDauerauftrag Max Mustermann\t\t0.00"},
         "value dates, descriptions over two printed lines"},
        {u"m/d/y",
         {{u"Debit", 500, 1300, 100},
          {u"Credit", 500, 1600, 100},
          {u"Balance", 500, 1900, 120},
          {u"03/02", 580, 100, 80},
          {u"COFFEE SHOP", 580, 300, 200},
          {u"4.50", 580, 1330, 60},
          {u"995.50", 580, 1920, 90},
          {u"03/05", 640, 100, 80},
          {u"SALARY", 640, 300, 120},
          {u"1,000.00", 640, 1600, 110},
          {u"1,995.50", 640, 1910, 100},
          {u"03/09", 700, 100, 80},
          {u"BAKERY", 700, 300, 120},
          {u"2.25", 700, 1340, 60},
          {u"1,993.25", 700, 1910, 100}},
         {"2019-03-02\t-4.50\tCOFFEE SHOP\tCOFFEE SHOP\t\t995.50",
          "2019-03-05\t1000.00\tSALARY\tSALARY\t\t1995.50",
          "2019-03-09\t-2.25\tBAKERY\tBAKERY\t\t1993.25"},
         "a balance column beside, read as the lines' balances"},
    };
    // The second case's debit heading spans 1300-1399 and its credit heading 1600-1699. The
    // amounts at 1330 and 1340 are negated, the one at 1600 is not, and the amounts under Balance
    // become the balances.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TDateHelper::SetPreferredDateFormat(c.DateOrder);
        // Runs the whole recogniser over the page; on failure the log text is printed with the
        // mismatch.
        EXPECT_EQ(RecognisePage(c.Runs), c.Transactions) << LogText();
    }
}

} // namespace
