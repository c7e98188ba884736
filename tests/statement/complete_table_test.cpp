// The table model: heading classification, header completeness, column lookups and the
// headings made up from a line.

#include "page_builder_support.h"

#include "statement/CompleteTable.h"
#include "statement/ParseArena.h"

#include <memory>

namespace {

// The fixture's Table starts with an empty header, and SetHeader fills it with elements that
// Builder adds to Page.
class CompleteTableTest : public TTableTest
{
  protected:
    // Headings side by side on one row, 150 units apart.
    void SetHeader(std::initializer_list<const char16_t*> headings)
    {
        // For three headings the left edges are 100, 250 and 400; each heading is 120 wide at top
        // 500, as Builder.Add takes value, top, left and width.
        int left = 100;
        for (const char16_t* heading : headings) {
            Table.Header.AddText(Builder.Add({heading, 500, left, 120}));
            left += 150;
        }
    }

    TPage Page;
    // Builder is built from Page, so Page must stay declared above it to be constructed first.
    TPageBuilder Builder{Page};
    TCompleteTable Table;
};

TEST_F(CompleteTableTest, HeaderTextMapPrefersExactOverStartOverAnywhere)
{
    struct TCase
    {
        const char16_t* Text;
        int Map;
        const char* Why;
    };
    // The maps read as bit sums: 1 balance, 2 debit, 4 credit, 8 description, 16 date. A
    // description-like heading gives 24 (8 and 16), and a signed amount gives 6 (2 and 4).
    const TCase cases[] = {
        {u"Payments", 4, "exact credit word beats the debit word PAYMENT that starts it"},
        {u"Transaction", 24, "description heading that counts as date"},
        {u"Description", 24, "description heading that counts as date"},
        {u"Transaction Date", 16, "exact date heading, not a description"},
        {u"Memo", 8, "description"},
        {u"Balance Forward", 1, "second pass, balance at the start"},
        {u"Withdrawals", 2, "second pass, WITHDRAWAL at the start"},
        {u"Deposits", 4, "second pass, DEPOSIT at the start"},
        {u"Amount", 6, "signed amount"},
        {u"Check No.", 8, "check number counts as description"},
        {u"Type", 8, "type counts as description"},
        {u"Post Date", 16, "blank dropped on both sides"},
        {u"Your Closing Date", 16, "third pass, DATE anywhere"},
        {u"Hello", 0, "no heading"},
        {u"", 0, "empty text"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TCompleteTable::HeaderTextMap(c.Text), c.Map) << c.Why << ": " << U8(c.Text);
    }
    // One pass alone: the start pass takes no exact-only date heading.
    EXPECT_EQ(TCompleteTable::HeaderTextMapPrecise(u"Posting Date", true, true), 16);
    // With the exact pass off, PAYMENT at the start gives the debit bit 2, where the full lookup
    // gives 4.
    EXPECT_EQ(TCompleteTable::HeaderTextMapPrecise(u"Payments", false, true), 2);
    // DATE sits only at the end here, so the start pass alone finds nothing. The full lookup finds
    // it in its anywhere pass.
    EXPECT_EQ(TCompleteTable::HeaderTextMapPrecise(u"Closing Date", false, true), 0);
}

TEST_F(CompleteTableTest, HeaderMapCompletenessAndFound)
{
    struct TCase
    {
        std::initializer_list<const char16_t*> Headings;
        int Map;
        bool Complete;
        bool Found;
        const char* Why;
    };
    const TCase cases[] = {
        {{}, 0, false, false, "empty header"},
        {{u"Date", u"Description", u"Withdrawals", u"Deposits", u"Balance"},
         31,
         true,
         true,
         "every kind"},
        {{u"Description", u"Amount"}, 30, true, false, "description counts for the date bit"},
        {{u"Date", u"Description", u"Balance"}, 25, false, true, "no money column"},
        {{u"Date", u"Memo", u"Debit"}, 26, true, true, "the smallest complete map"},
    };
    // Each case builds its own page and table so that headings from earlier cases do not pile up
    // in the fixture's Table.
    for (const TCase& c : cases) {
        TPage page;
        TPageBuilder builder(page);
        TCompleteTable table;
        int left = 100;
        for (const char16_t* heading : c.Headings) {
            table.Header.AddText(builder.Add({heading, 500, left, 120}));
            left += 150;
        }
        // Date 16, Memo 8 and Debit 2 sum to 26. That is complete, while 25 (date, description,
        // balance) lacks a debit or credit bit and is not.
        EXPECT_EQ(table.HeaderMap(), c.Map) << c.Why;
        EXPECT_EQ(table.HeaderComplete(), c.Complete) << c.Why;
        // Description plus Amount maps to the complete 30 yet is not found, so HeaderFound rests
        // on more than the map's bits.
        EXPECT_EQ(table.HeaderFound(), c.Found) << c.Why;
    }
}

TEST_F(CompleteTableTest, DateAndAmountColumns)
{
    struct TCase
    {
        const char16_t* Text;
        bool Date;
        bool Amount;
        const char* Why;
    };
    const TCase cases[] = {
        {u"Transaction ID", false, false, "starts with TRANS but holds a reference word"},
        {u"Check Date", true, false, "DATE anywhere"},
        {u"Date Description", false, false, "holds DESCRIPTION"},
        {u"Posting Date", true, false, "exact date heading"},
        {u"Balance", false, true, "a money column"},
        {u"Amount Date", true, false, "a date column is no money column"},
        {u"Withdrawals", false, true, "debit word anywhere"},
        {u"Amount Description", false, false, "holds DESCRIPTION"},
        {u"Reference Amount", false, false, "holds a reference word"},
        {u"", false, false, "empty text"},
    };
    for (const TCase& c : cases) {
        // A DESCRIPTION or reference word rules out both kinds. A date word wins over an amount
        // word, so no heading is both.
        EXPECT_EQ(TCompleteTable::IsDateColumn(c.Text), c.Date) << c.Why << ": " << U8(c.Text);
        EXPECT_EQ(TCompleteTable::IsAmountColumn(c.Text), c.Amount) << c.Why << ": " << U8(c.Text);
    }
}

TEST_F(CompleteTableTest, BalanceAndCheckColumnsAreTheFirstStartingWithTheirWords)
{
    // With no headings, both lookups give nullptr rather than failing.
    EXPECT_EQ(Table.BalanceColumn(), nullptr);
    EXPECT_EQ(Table.CheckColumn(), nullptr);
    SetHeader({u"Check No.", u"Date", u"Balance", u"Balance Forward", u"Opening Balance"});
    EXPECT_EQ(Table.CheckColumn(), Table.Header.Texts[0]);
    // "Opening Balance" does not start with BALANCE, and "Balance Forward" comes after the plain
    // "Balance", so the first match at index 2 is taken.
    EXPECT_EQ(Table.BalanceColumn(), Table.Header.Texts[2]);
}

TEST_F(CompleteTableTest, InLinesComparesByIdentity)
{
    SetHeader({u"Date", u"Description", u"Amount"});
    TLine first;
    TLine second;
    TTextElement* a = Builder.Add({u"COFFEE", 600, 250, 120});
    TTextElement* b = Builder.Add({u"BAKERY", 650, 250, 120});
    TTextElement* twin = Builder.Add({u"BAKERY", 650, 250, 120});
    first.AddText(a);
    second.AddText(b);
    Table.Lines = {&first, &second};

    // The header's own elements count as being in the table's lines.
    EXPECT_TRUE(Table.InLines(Table.Header.Texts[1]));
    EXPECT_TRUE(Table.InLines(a));
    EXPECT_TRUE(Table.InLines(b)) << "found in the second line only";
    // Matching is by pointer, so an element equal in value and place to one in the lines is still
    // not found.
    EXPECT_FALSE(Table.InLines(twin)) << "same value and place, another object";
    EXPECT_FALSE(Table.InLines(nullptr));
}

TEST_F(CompleteTableTest, AddDateToHeaderPutsADateHeadingFirst)
{
    SetHeader({u"Description", u"Amount"});
    TLine line;
    line.AddText(Builder.Add({u"01/15", 600, 40, 60}));
    line.AddText(Builder.Add({u"COFFEE SHOP", 600, 120, 200}));
    const int headerLeft = Table.Header.Left;
    const int headerRight = Table.Header.Right;

    Table.AddDateToHeader(line);

    ASSERT_EQ(Table.Header.Texts.size(), 3u);
    const TTextElement* date = Table.Header.Texts[0];
    EXPECT_EQ(date->Value(), u"Date");
    EXPECT_EQ(date->Left, headerLeft);
    EXPECT_EQ(date->Top, Table.Header.Top);
    // The width of 60 comes from the line's first element, the date. The height of 30 is taken
    // from the header's first heading.
    EXPECT_EQ(date->Width, 60);
    EXPECT_EQ(date->Height, 30);
    // The description heading takes the left edge of the line's second element, 120, in place of
    // its own 100.
    EXPECT_EQ(Table.Header.Texts[1]->Left, 120) << "description moves to the line's text";
    EXPECT_EQ(Table.Header.Left, headerLeft) << "bounds not widened";
    EXPECT_EQ(Table.Header.Right, headerRight);
}

TEST_F(CompleteTableTest, AddDateAndAmountNeedTheirElements)
{
    SetHeader({u"Description", u"Amount"});
    TLine single;
    single.AddText(Builder.Add({u"01/15", 600, 40, 60}));
    Table.AddDateToHeader(single);
    Table.AddAmountToHeader(single);
    // A line of one element changes nothing: both calls need at least two elements.
    EXPECT_EQ(Table.Header.Texts.size(), 2u) << "a line of one element";

    TLine noDate;
    noDate.AddText(Builder.Add({u"COFFEE", 600, 40, 60}));
    noDate.AddText(Builder.Add({u"SHOP", 600, 120, 60}));
    Table.AddDateToHeader(noDate);
    Table.AddAmountToHeader(noDate);
    // A date must be the line's first element and an amount its last, or no heading is added.
    EXPECT_EQ(Table.Header.Texts.size(), 2u) << "no date first, no amount last";

    TCompleteTable empty;
    TLine line;
    line.AddText(Builder.Add({u"01/15", 600, 40, 60}));
    line.AddText(Builder.Add({u"12.50", 600, 900, 60}));
    empty.AddDateToHeader(line);
    empty.AddAmountToHeader(line);
    // Without a first heading there is nothing to take the height from, so neither heading is made
    // up.
    EXPECT_TRUE(empty.Header.Texts.empty()) << "no first heading to take the height from";
}

TEST_F(CompleteTableTest, AddAmountToHeaderAppendsAndWidens)
{
    SetHeader({u"Date", u"Description"});
    TLine line;
    line.AddText(Builder.Add({u"01/15", 600, 100, 60}));
    line.AddText(Builder.Add({u"12.50", 600, 900, 70}));
    Table.AddAmountToHeader(line);

    ASSERT_EQ(Table.Header.Texts.size(), 3u);
    const TTextElement* amount = Table.Header.Texts[2];
    EXPECT_EQ(amount->Value(), u"Amount");
    EXPECT_EQ(amount->Left, 900);
    EXPECT_EQ(amount->Width, 70);
    // The header's right edge grows to the amount's inclusive right edge: 900 + 70 - 1 = 969.
    EXPECT_EQ(Table.Header.Right, 969);
}

TEST_F(CompleteTableTest, MadeUpHeadingsBelongToTheArena)
{
    TParseArena arena;
    {
        TCompleteTable table(&arena);
        table.Header.AddText(Builder.Add({u"Description", 500, 200, 120}));
        table.Header.AddText(Builder.Add({u"Balance", 500, 400, 120}));
        TLine line;
        line.AddText(Builder.Add({u"01/15", 600, 40, 60}));
        line.AddText(Builder.Add({u"12.50", 600, 900, 70}));
        table.AddDateToHeader(line);
        table.AddAmountToHeader(line);
        // The made-up Date and Amount headings are the arena's two elements. The four elements
        // added through Builder live in the fixture's Page.
        EXPECT_EQ(arena.ElementCount(), 2u);
    }
    // The table is gone; what it made up is still there for whoever points at it.
    EXPECT_EQ(arena.ElementCount(), 2u);
}

// TakeText moves an element out of the page by index, and the returned pointer stays valid after
// the page drops it.
TEST_F(CompleteTableTest, TakeTextKeepsTheElementAlive)
{
    TParseArena arena;
    Builder.Row({{u"A", 10, 10, 10}, {u"B", 10, 30, 10}});
    TTextElement* b = Page.Texts[1].get();
    EXPECT_EQ(arena.TakeText(Page, 1), b);
    EXPECT_EQ(Page.Texts.size(), 1u);
    EXPECT_EQ(b->Value(), u"B");
    // An index past the end (5, with one text left) or below zero gives nullptr and leaves the
    // page unchanged.
    EXPECT_EQ(arena.TakeText(Page, 5), nullptr);
    EXPECT_EQ(arena.TakeText(Page, -1), nullptr);
}

} // namespace
