// What the reading of a statement is unsure of, said after a load: printed lines that look like
// rows and became nothing, and an order of day and month nothing the statement prints settles.
// No word where the reading is sure.

#include "model/DateHelper.h"
#include "page_builder_support.h"
#include "statement/CompleteTable.h"
#include "statement/DayMonthOrder.h"
#include "statement/UnreadLines.h"

#include <gtest/gtest.h>

namespace {

// A statement's page: a heading row and rows under it, the runs at the columns' places.
std::vector<TRun> Page(const std::vector<std::vector<TRun>>& lines)
{
    // The heading runs at top 300, with fields read as text, top, left and width as Row uses them:
    // Date spans 100 to 180, Description 400 to 600, Amount 1500 to 1650 and Balance 1900 to 2050.
    std::vector<TRun> runs{{u"Date", 300, 100, 80},
                           {u"Description", 300, 400, 200},
                           {u"Amount", 300, 1500, 150},
                           {u"Balance", 300, 1900, 150}};
    // Lines are appended after the heading in the order given and are not sorted by top. A case
    // may therefore place a run above the heading, as the title at top 200 in the day and month
    // test does.
    for (const std::vector<TRun>& line : lines) {
        runs.insert(runs.end(), line.begin(), line.end());
    }
    return runs;
}

// A row at the given line: its date, description, amount and balance in their columns.
std::vector<TRun> Row(int top, const char16_t* date, const char16_t* text, const char16_t* amount,
                      const char16_t* balance)
{
    // The amount and balance cells end where their headings end (1560 + 90 = 1650 and 1960 + 90 =
    // 2050), while the date and description cells start at their headings' left edges.
    return {{date, top, 100, 160},
            {text, top, 400, 300},
            {amount, top, 1560, 90},
            {balance, top, 1960, 90}};
}

// One scenario for Check: its lines under the heading, the number of rows recognition must return,
// and the exact messages it must say, in order.
struct TDoubtCase
{
    const char* Why;
    std::vector<std::vector<TRun>> Lines;
    size_t Rows;
    // An empty list means the reading was sure; in the cases here, each doubt is followed by
    // CheckTheRows.
    std::vector<std::string> Said;
    // This is also the order the ambiguous-date message names, as in "read as m/d/y".
    const char16_t* DateOrder = u"m/d/y";
};

class ReadingDoubtsTest : public TTableTest
{
protected:
    // Each case starts from reset date state, its own preferred order, the year 2019 and an empty
    // log, so an order that one case's dates settle does not carry into the next.
    void Check(const std::vector<TDoubtCase>& cases)
    {
        for (const TDoubtCase& c : cases) {
            SCOPED_TRACE(c.Why);
            TDateHelper::ResetState();
            TDateHelper::SetPreferredDateFormat(c.DateOrder);
            StatementYear = 2019;
            Log.Clear();
            TPageList pages;
            TPage& page = AddRunPage(pages);
            for (const TRun& run : Page(c.Lines)) {
                AddRawRun(page, run);
            }
            std::vector<std::string> said;
            // Recognition fills said with its doubts; the returned rows are only counted here.
            const std::vector<std::string> rows = RecogniseRuns(pages, nullptr, &said);
            // Freed in each case, before the next case is parsed.
            FreeParsedAccounts();
            EXPECT_EQ(rows.size(), c.Rows) << LogText();
            EXPECT_EQ(said, c.Said) << LogText();
        }
    }
};

// The closing sentence that ends each list of doubt messages in these tests.
const char CheckTheRows[] = "Check the rows before converting.";

TEST_F(ReadingDoubtsTest, PrintedLinesThatLookLikeRowsAndBecameNothingAreSaid)
{
    // Only the last case has a doubt. The reference 0099 in front of its date makes that row take
    // 03/15/2019, the date above it, and the message quotes the printed line as its runs joined by
    // single spaces. The other odd lines are neither rows nor said: the further line at top 395
    // sits in the description column between the rows at 360 and 450, the brought-forward line has
    // no amount, and the Total line's -54.50 is the sum of -4.50 and -50.00.
    Check({
        {"every row read",
         {Row(360, u"03/15/2019", u"COFFEE", u"-4.50", u"95.50"),
          Row(420, u"03/16/2019", u"SALARY", u"1,000.00", u"1,095.50"),
          Row(480, u"03/18/2019", u"RENT", u"-500.00", u"595.50")},
         3,
         {}},
        {"a description's further line with a date and an amount is part of its row",
         {Row(360, u"03/15/2019", u"CARD PURCHASE", u"-12.50", u"87.50"),
          {{u"USD 10.00 on 02/28/2019 rate 1.25", 395, 400, 500}},
          Row(450, u"03/18/2019", u"RENT", u"-50.00", u"37.50")},
         2,
         {}},
        {"a balance brought forward with its date states the balance",
         {Row(360, u"03/14/2019", u"Balance brought forward", u"", u"100.00"),
          Row(420, u"03/15/2019", u"COFFEE", u"-4.50", u"95.50"),
          Row(480, u"03/18/2019", u"RENT", u"-50.00", u"45.50")},
         2,
         {}},
        {"a total under the rows is the statement's sum",
         {Row(360, u"03/15/2019", u"COFFEE", u"-4.50", u"95.50"),
          Row(420, u"03/18/2019", u"RENT", u"-50.00", u"45.50"),
          {{u"03/31/2019", 480, 100, 160}, {u"Total", 480, 400, 100}, {u"-54.50", 480, 1560, 90}}},
         2,
         {}},
        {"a mark glued before a row's date, read with it",
         {Row(360, u"03/15/2019", u"COFFEE", u"-4.50", u"95.50"),
          Row(420, u"*03/16/2019", u"SALARY", u"1,000.00", u"1,095.50"),
          Row(480, u"03/18/2019", u"RENT", u"-500.00", u"595.50")},
         3,
         {}},
        {"a reference before a row's date: the row takes the date above it",
         {Row(360, u"03/15/2019", u"COFFEE", u"-4.50", u"95.50"),
          Row(420, u"0099 03/16/2019", u"SALARY", u"1,000.00", u"1,095.50"),
          Row(480, u"03/18/2019", u"RENT", u"-500.00", u"595.50")},
         3,
         {"1 row was read with another date or amount than printed, the first: '0099 "
          "03/16/2019 SALARY 1,000.00 1,095.50'.",
          CheckTheRows}},
    });
}

// A card bill whose foreign-currency row fills a money column of its own beside the column of
// every row's money: the reading took that column for the amounts, and the other rows became
// nothing.
TEST_F(ReadingDoubtsTest, RowsLeftOutUnderAMoneyColumnTheReadingDidNotTake)
{
    // The card bill is read as d/m/y with the year 2025; its dates, such as 28.03.25, carry a
    // two-digit year.
    TDateHelper::ResetState();
    TDateHelper::SetPreferredDateFormat(u"d/m/y");
    StatementYear = 2025;
    TPageList pages;
    TPage& page = AddRunPage(pages);
    // Six headings at top 300; Betrag in CHF spans 1700 to 1920.
    for (const TRun& run : std::vector<TRun>{{u"Datum", 300, 100, 90},
                                             {u"Valuta", 300, 300, 100},
                                             {u"Details", 300, 500, 110},
                                             {u"Währung", 300, 1200, 130},
                                             {u"Betrag", 300, 1450, 100},
                                             {u"Betrag in CHF", 300, 1700, 220}}) {
        AddRawRun(page, run);
    }
    // Each row holds its date, printed in both the Datum and Valuta columns, its description and
    // its CHF amount.
    const char16_t* rows[][3] = {{u"28.03.25", u"Coop-2345, Zürich CH", u"87.45"},
                                 {u"29.03.25", u"SBB CFF FFS, Bern CH", u"56.00"},
                                 {u"31.03.25", u"Migros, Basel CH", u"23.10"},
                                 {u"02.04.25", u"Apotheke, Luzern CH", u"17.80"}};
    // Rows stand at tops 360, 420, 480 and 540; after the loop, top is 600, where the
    // foreign-currency row goes.
    int top = 360;
    for (const auto& row : rows) {
        // The CHF amount at 1830 with width 90 ends at 1920, the right edge of Betrag in CHF.
        for (const TRun& run : std::vector<TRun>{{row[0], top, 100, 110},
                                                 {row[0], top, 300, 110},
                                                 {row[1], top, 500, 450},
                                                 {row[2], top, 1830, 90}}) {
            AddRawRun(page, run);
        }
        top += 60;
    }
    // Only this row fills Währung and Betrag, with EUR and 52.00; its CHF figure 49.90 stands at
    // 1830 like the others'.
    for (const TRun& run : std::vector<TRun>{{u"04.04.25", top, 100, 110},
                                             {u"05.04.25", top, 300, 110},
                                             {u"Hotel Adler, Wien AT", top, 500, 450},
                                             {u"EUR", top, 1200, 60},
                                             {u"52.00", top, 1480, 90},
                                             {u"49.90", top, 1830, 90}}) {
        AddRawRun(page, run);
    }
    std::vector<std::string> said;
    const std::vector<std::string> read = RecogniseRuns(pages, nullptr, &said);
    FreeParsedAccounts();
    // One row is read, and the message counts the four CHF-only lines, quoting the first with its
    // date twice.
    EXPECT_EQ(read.size(), 1u) << LogText();
    EXPECT_EQ(said, (std::vector<std::string>{
                        "4 printed lines with a date and an amount were not read as transactions, "
                        "the first: '28.03.25 28.03.25 Coop-2345, Zürich CH 87.45'.",
                        CheckTheRows}))
        << LogText();
}

TEST_F(ReadingDoubtsTest, TheOrderOfDayAndMonthComesFromTheStatementOrIsSaid)
{
    // The title names June 2026. Read day first, 03/06/2026, 05/06/2026 and 08/06/2026 fall on
    // June 3, 5 and 8, the month it names; read month first they would fall in March, May and
    // August.
    const char16_t* title = u"Estado de cuenta - junio de 2026";
    // In the first case, 31-12 can only be day first, since no month is 31, and so settles 02-01
    // and 03-01 of the same dd-mm form. The title settles the second case. The third has no clue,
    // so the default m/d/y is taken and said. In the fourth, the euro signs settle day first
    // without a word.
    Check({
        {"a row's date that reads day first only settles the others of its form",
         {Row(360, u"02-01", u"COFFEE", u"-4.50", u"95.50"),
          Row(420, u"03-01", u"SALARY", u"100.00", u"195.50"),
          Row(480, u"31-12", u"RENT", u"-50.00", u"145.50")},
         3,
         {}},
        {"the month the statement names in its title",
         {{{title, 200, 100, 800}},
          Row(360, u"03/06/2026", u"COFFEE", u"-4.50", u"95.50"),
          Row(420, u"05/06/2026", u"SALARY", u"100.00", u"195.50"),
          Row(480, u"08/06/2026", u"RENT", u"-50.00", u"145.50")},
         3,
         {}},
        {"nothing settles it: said, with the order taken",
         {Row(360, u"03/06/2026", u"COFFEE", u"-4.50", u"95.50"),
          Row(420, u"05/06/2026", u"SALARY", u"100.00", u"195.50"),
          Row(480, u"08/06/2026", u"RENT", u"-50.00", u"145.50")},
         3,
         {"Nothing it prints says whether its dates are day or month first: they were read as "
          "m/d/y (\"Dates are:\"), 03/06/2026 as March 6, 2026. Pick another order in \"Dates "
          "are:\" if that is wrong.",
          CheckTheRows}},
        {"money in euros is printed by countries that write the day first",
         {Row(360, u"03/06/2026", u"COFFEE", u"-4.50 €", u"95.50 €"),
          Row(420, u"05/06/2026", u"SALARY", u"100.00 €", u"195.50 €"),
          Row(480, u"08/06/2026", u"RENT", u"-50.00 €", u"145.50 €")},
         3,
         {}},
    });
}

// A page no row was read from (its table went unfound): its lines count where they stand as
// the rows read on other pages do, two of them at least.
TEST(UnreadLines, APageWhoseRowsAllWentUnread)
{
    // One layout for page 2 and how many of its lines FindUnreadLines must report.
    struct TCase
    {
        const char* Why;
        int Shift; // how far page 2's lines stand right of page 1's columns
        int Lines; // how many it prints
        size_t Unread;
    };
    // Three aligned lines are all reported. One aligned line alone is not, since at least two are
    // needed. Lines moved 300 to the right stand outside the read rows' columns, so none of them
    // is reported.
    const TCase cases[] = {
        {"three rows in the columns of the rows read", 0, 3, 3},
        {"a lone line in their columns: a summary's date and figure", 0, 1, 0},
        {"lines elsewhere on the page", 300, 3, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Sets the process-wide format settings in each case, before any text is read.
        FormatSettings() = TFormatSettings::EnglishUS();
        TPageList pages;
        // The TLines live here, each in its own allocation, so the pointers held by the table,
        // rows and rowsRead stay valid as more are pushed.
        std::vector<std::unique_ptr<TLine>> owned;
        auto table = std::make_unique<TCompleteTable>();
        std::unordered_set<const TLine*> rows;
        // Adds a text element to the page and returns its pointer; the page's Texts own it, so it
        // lives as long as pages does.
        const auto text = [&](TPage& page, const char16_t* value, int top, int left, int width) {
            page.Texts.push_back(std::make_unique<TTextElement>(value, top, left, 30, width));
            return page.Texts.back().get();
        };
        TPage& first = AddRunPage(pages);
        // Page 1 holds two read rows at tops 400 and 460, with cells starting at 100, 400 and
        // 1560; the amount ends at 1650.
        for (int k = 0; k < 2; ++k) {
            owned.push_back(std::make_unique<TLine>());
            TLine& line = *owned.back();
            line.PageNumber = 1;
            const int top = 400 + 60 * k;
            line.AddText(text(first, k == 0 ? u"03/15/2019" : u"03/16/2019", top, 100, 160));
            line.AddText(text(first, u"COFFEE", top, 400, 150));
            line.AddText(text(first, u"-4.50", top, 1560, 90));
            table->Lines.push_back(&line);
            rows.insert(&line);
        }
        // Page 2 gets bare texts, in no TLine and no table. With Shift 0 its amount (1520 + 130)
        // ends at 1650, the same right edge as page 1's. With Shift 300 every cell moves 300 to
        // the right, and the amount ends at 1950.
        TPage& second = AddRunPage(pages);
        for (int k = 0; k < c.Lines; ++k) {
            const int top = 400 + 60 * k;
            text(second, u"03/20/2019", top, 100 + c.Shift, 160);
            text(second, u"RENT", top, 400 + c.Shift, 150);
            text(second, u"-500.00", top, 1520 + c.Shift, 130);
        }
        // The table moves into the list, and the lines it points to stay in owned.
        std::vector<std::unique_ptr<TCompleteTable>> tables;
        tables.push_back(std::move(table));
        std::unordered_map<const TLine*, TRowRead> rowsRead;
        // Every row of page 1 counts as read.
        for (const TLine* row : rows) {
            rowsRead.emplace(row, TRowRead{0, -4.50});
        }
        // No line was joined to another.
        const std::unordered_set<const TLine*> joined;
        // The same set of rows is passed in two places of the argument.
        const TUnreadLines found = FindUnreadLines(pages, tables, {rows, joined, rows, rowsRead});
        EXPECT_EQ(found.Unread.size(), c.Unread);
    }
}

TEST(DayMonthReadings, EachReadingOfANumericDate)
{
    struct TCase
    {
        const char16_t* Text;
        bool DayFirst;
        bool MonthFirst;
        bool Ambiguous;
    };
    // DayFirst and MonthFirst say whether the text is a real date when read that way. 31-12 works
    // only day first and 12/31/2024 only month first. 29/02/2023 works neither way, since 2023 has
    // no 29 February and there is no month 29. Year-first, three-number, named-month and malformed
    // texts also work neither way.
    const TCase cases[] = {
        {u"31-12", true, false, false},       {u"12/31/2024", false, true, false},
        {u"03/06/2026", true, true, true},    {u"05.05.2024", true, true, false},
        {u"29/02/2023", false, false, false}, {u"2024-03-05", false, false, false},
        {u"1/2", true, true, true},           {u"12-34-56", false, false, false},
        {u"03 Jun", false, false, false},     {u"1.234.56", false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(ToUtf8(c.Text));
        const TDayMonthReadings r = ReadDayMonth(c.Text);
        EXPECT_EQ(r.DayFirst, c.DayFirst);
        EXPECT_EQ(r.MonthFirst, c.MonthFirst);
        // Ambiguous holds only where both readings work and give different dates; 05.05.2024 reads
        // both ways yet is the same day.
        EXPECT_EQ(r.Ambiguous(), c.Ambiguous);
    }
}

} // namespace
