// The positioned-text model: classification on assignment, element geometry, splitting of
// runs and heading runs, lines and comparers.

#include "PageTextFixture.h"

#include "model/DateHelper.h"

#include <algorithm>
#include <random>
#include <utility>

namespace {

using TextElementsTest = TPageTextTest;

struct TClassCase
{
    const char16_t* Value;
    TTextElementType Expected;
    const char* Why;
};

TEST_F(TextElementsTest, ClassifiesOnAssignment)
{
    const TClassCase Cases[] = {
        {u"NIL", tenumber, "NIL stands for a zero amount"},
        {u"12/03/2019", tedate, "slash date"},
        {u"Jan 5", tedate, "a blank lets a month-name date pass the shape rule"},
        {u"12.50", tenumber, "plain amount"},
        {u"1,234.50", tenumber, "amount with thousands comma"},
        {u"$12.50", tenumber, "currency sign: an amount, never a date"},
        {u"COFFEE SHOP", tetext, "words"},
        {u"", tetext, "empty text"},
    };
    for (const TClassCase& c : Cases) {
        TDateHelper::ConsiderDotAsSeparator(true);
        TTextElement e(c.Value);
        EXPECT_EQ(e.ElementType, c.Expected) << c.Why << ": " << U8(c.Value);
    }
}

TEST_F(TextElementsTest, AMarkInTheAmountsCellReadsAsDebitOrCredit)
{
    // The marks of money out and in that some languages print after the amount in its cell
    // are written as the recogniser reads them; words or codes that end with such a letter
    // stay words.
    const struct
    {
        const char16_t* Printed;
        const char16_t* Read; // nullptr: a text
    } Cases[] = {
        {u"€787,47 H", u"€787,47 CR"},       {u"12 210,58 S", u"12 210,58 DR"},
        {u"1.000,00 Haben", u"1.000,00 CR"}, {u"55.28 Soll", u"55.28 DR"},
        {u"€40,15 Af", u"€40,15 DR"},        {u"Gehalt H", nullptr},
        {u"Karte 4921 S", nullptr},          {u"12.50 X", nullptr},
    };
    for (const auto& c : Cases) {
        TDateHelper::ConsiderDotAsSeparator(true);
        const TTextElement e(c.Printed);
        EXPECT_EQ(e.ElementType, c.Read ? tenumber : tetext) << U8(c.Printed);
        EXPECT_EQ(e.Value(), c.Read ? String(c.Read) : String(c.Printed)) << U8(c.Printed);
    }
}

TEST_F(TextElementsTest, ShapeRulesKeepNumbersFromBeingDates)
{
    // Six digits without separators are never a date, whatever the date recogniser says.
    EXPECT_NE(TTextElement(u"120319").ElementType, tedate);
    // Two dots pass the shape rule.
    TDateHelper::ConsiderDotAsSeparator(true);
    EXPECT_EQ(TTextElement(u"12.03.2019").ElementType, tedate);
}

TEST_F(TextElementsTest, SlashDateTurnsDottedDatesOff)
{
    TDateHelper::ConsiderDotAsSeparator(true);
    TTextElement e(u"12/03/2019");
    EXPECT_EQ(e.ElementType, tedate);
    EXPECT_FALSE(TDateHelper::IsDotConsideredAsSeparator());
}

struct TDotCase
{
    const char16_t* Amount;
    bool SwitchStaysOn;
    const char* Why;
};

// Only a decimal point says the statement does not write dates with dots.
TEST_F(TextElementsTest, AmountDotTurnsDottedDatesOffOnlyAsDecimalPoint)
{
    const TDotCase Cases[] = {
        {u"12.50", false, "decimal point"},
        {u"1,234.50", false, "decimal point after a thousands comma"},
        {u"1.234,56", true, "thousands point before a decimal comma"},
        {u"1.234.567,89", true, "two thousands points"},
        {u"1234,56", true, "no point at all"},
    };
    for (const TDotCase& c : Cases) {
        TDateHelper::ConsiderDotAsSeparator(true);
        TTextElement amount(c.Amount);
        ASSERT_EQ(amount.ElementType, tenumber) << U8(c.Amount);
        EXPECT_EQ(TDateHelper::IsDotConsideredAsSeparator(), c.SwitchStaysOn) << c.Why;
    }
}

TEST_F(TextElementsTest, GroupedAmountDoesNotCostLaterRowsTheirDates)
{
    TDateHelper::ConsiderDotAsSeparator(true);
    TTextElement first(u"31.12.2019");
    TTextElement amount(u"1.234,56");
    TTextElement later(u"15.01.2020");
    EXPECT_EQ(first.ElementType, tedate);
    EXPECT_EQ(amount.ElementType, tenumber);
    EXPECT_EQ(later.ElementType, tedate);
    EXPECT_GT(later.DateValue(), 0);
}

// An amount with a decimal comma reads as a day and month ("28,11") but is no date: it leaves
// the order of day and month as it was, so that the month-day rows after it ("12-10") keep
// their month first.
TEST_F(TextElementsTest, AnAmountConfirmsNoOrderOfDayAndMonth)
{
    TDateHelper::SetPreferredDateFormat(u"m/d/y");
    for (const char16_t* amount : {u"28,11", u"-31,05"}) {
        EXPECT_EQ(TTextElement(amount).ElementType, tenumber) << U8(amount);
        EXPECT_FALSE(TDateHelper::RescanNeeded()) << U8(amount);
    }
    // A date that reads one way only still confirms its order.
    EXPECT_EQ(TTextElement(u"28-11").ElementType, tedate);
    EXPECT_TRUE(TDateHelper::RescanNeeded());
}

// "30.07" is the 30th of July where the statement's money never shows a decimal point, and an
// amount wherever one does (or where no figure says which mark the statement uses).
TEST_F(TextElementsTest, StatementDecimalMarkDecidesADayAndMonthWithADot)
{
    struct TCase
    {
        std::vector<const char16_t*> Figures;
        bool Date;
        const char* Why;
    };
    const TCase Cases[] = {
        {{u"-235,74", u"+1.836,08 \u20AC"}, true, "decimal commas only"},
        {{u"-235,74", u"12.50"}, false, "a decimal point too"},
        {{u"-235,74", u"1,234.50"}, false, "a point after a thousands comma"},
        {{u"15.03", u"1.234"}, false, "no figure shows cents"},
        {{u"-235,74", u"15.03.24"}, true, "a dotted date says nothing of the decimal mark"},
    };
    TDateHelper::SetPreferredDateFormat(u"d/m/y");
    for (const TCase& c : Cases) {
        ForgetStatementDecimalMark();
        TPageList pages;
        pages.push_back(std::make_unique<TPage>());
        for (const char16_t* figure : c.Figures) {
            pages[0]->Texts.push_back(Element(figure, 100, 900, 30, 120));
        }
        pages[0]->Texts.push_back(Element(u"30.07", 100, 100, 30, 90));
        TDateHelper::ConsiderDotAsSeparator(true);
        ReadStatementDecimalMark(pages);
        const TTextElement& day = *pages[0]->Texts.back();
        EXPECT_EQ(day.isDate(), c.Date) << c.Why;
        EXPECT_EQ(day.isAmount(), !c.Date) << c.Why;
        if (c.Date) {
            EXPECT_EQ(day.DateValue(), EncodeDate(2019, 7, 30) + 13.0 / 24) << c.Why;
        }
    }

    // A page number in slashes ("Page 1/2") typed once the mark is read leaves dots to dates.
    ForgetStatementDecimalMark();
    TPageList pages;
    pages.push_back(std::make_unique<TPage>());
    pages[0]->Texts.push_back(Element(u"-235,74", 100, 900, 30, 120));
    pages[0]->Texts.push_back(Element(u"30.07", 100, 100, 30, 90));
    TDateHelper::ConsiderDotAsSeparator(true);
    ReadStatementDecimalMark(pages);
    const std::unique_ptr<TTextElement> pageNumber = Element(u"1/2", 3000, 900, 30, 60);
    ASSERT_TRUE(pageNumber->isDate());
    TTextElement& day = *pages[0]->Texts.back();
    day.SetValue(u"30.07");
    EXPECT_TRUE(day.isDate());
    ForgetStatementDecimalMark();
}

// Under a decimal point "17.02" is an amount unless its column says otherwise: a column of them
// whose days run in order is a column of dates, and so is one beside it whose days each lie
// within days of the date its row (or its day's first row, on the page before where the day's
// rows go on over the page) prints. Each row is one line of texts at the given left edges, 60
// apart, an empty row a new page; figures with a decimal point stand at 900.
TEST_F(TextElementsTest, ColumnsOfDottedDaysUnderADecimalPoint)
{
    struct TCase
    {
        std::vector<std::vector<std::pair<const char16_t*, int>>> Rows;
        bool Dates;
        const char* Why;
    };
    const TCase Cases[] = {
        {{{{u"02.01", 100}, {u"12.50", 900}},
          {{u"03.01", 100}, {u"7.25", 900}},
          {{u"05.01", 100}, {u"1,204.10", 900}},
          {{u"09.01", 100}, {u"88.00", 900}}},
         true,
         "oldest first"},
        {{{{u"09.01", 100}, {u"12.50", 900}},
          {{u"03.01", 100}, {u"7.25", 900}},
          {{u"28.12", 100}, {u"1,204.10", 900}},
          {{u"22.12", 100}, {u"88.00", 900}}},
         true,
         "newest first across the new year"},
        {{{{u"05.01", 100}, {u"12.50", 900}},
          {{u"12.03", 100}, {u"7.25", 900}},
          {{u"02.11", 100}, {u"1,204.10", 900}},
          {{u"07.02", 100}, {u"88.00", 900}}},
         false,
         "in no order: money"},
        {{{{u"02.01", 100}, {u"12.50", 900}},
          {{u"03.01", 100}, {u"7.25", 900}},
          {{u"05.01", 100}, {u"1,204.10", 900}}},
         false,
         "three rows say too little"},
        {{{{u"02.01", 100}, {u"12.50", 900}},
          {{u"03.01", 100}, {u"7.25", 900}},
          {{u"187.62", 100}},
          {{u"05.01", 100}, {u"1,204.10", 900}},
          {{u"09.01", 100}, {u"88.00", 900}}},
         false,
         "another figure in the column"},
        {{{{u"09.01", 100}, {u"11.01", 300}, {u"12.50", 900}},
          {{u"10.01", 300}, {u"7.25", 900}},
          {{u"03.01", 100}, {u"04.01", 300}, {u"1,204.10", 900}},
          {{u"28.12", 100}, {u"02.01", 300}, {u"88.00", 900}},
          {{u"22.12", 100}, {u"22.12", 300}, {u"3.10", 900}}},
         true,
         "value dates near their rows' dates, one row under its day's"},
        {{{{u"09.01", 100}, {u"11.01", 300}, {u"12.50", 900}},
          {{u"03.01", 100}, {u"04.01", 300}, {u"7.25", 900}},
          {{u"28.12", 100}, {u"02.01", 300}, {u"1,204.10", 900}},
          {{u"22.12", 100}, {u"22.12", 300}, {u"88.00", 900}},
          {},
          {{u"23.12", 300}, {u"3.10", 900}}},
         true,
         "the same, the last day's rows going on over the page"},
    };
    TDateHelper::SetPreferredDateFormat(u"d/m/y");
    for (const TCase& c : Cases) {
        ForgetStatementDecimalMark();
        TDateHelper::ConsiderDotAsSeparator(false);
        TPageList pages;
        pages.push_back(std::make_unique<TPage>());
        int top = 100;
        for (const auto& row : c.Rows) {
            if (row.empty()) {
                pages.push_back(std::make_unique<TPage>());
                top = 100;
            }
            for (const auto& [text, left] : row) {
                pages.back()->Texts.push_back(Element(text, top, left, 30, 90));
            }
            top += 60;
        }
        ReadStatementDecimalMark(pages);
        for (const auto& page : pages) {
            for (const auto& t : page->Texts) {
                if (t->Left < 900 && Trim(t->Value()) != u"187.62") {
                    EXPECT_EQ(t->isDate(), c.Dates) << c.Why << ": " << U8(t->Value());
                }
            }
        }
    }
    // The days read are the days printed.
    EXPECT_EQ(TTextElement(u"28.12.").DateValue(), EncodeDate(2019, 12, 28) + 13.0 / 24);
}

// Grouping skips classifying an unchanged text again only while the answer cannot change. (A
// day and month closed by a dot or followed by a year stay dates whatever the switch: the
// text here has a one-digit year.)
TEST_F(TextElementsTest, RefreshReclassifiesWhenTheDotSwitchMoved)
{
    TDateHelper::ConsiderDotAsSeparator(true);
    TTextElement dotted(u"1.2.3", 100, 200, 30, 90);
    ASSERT_EQ(dotted.ElementType, tedate);

    auto same = TTextElement::Duplicate(dotted);
    EXPECT_EQ(same->ElementType, tedate);
    EXPECT_EQ(same->Value(), u"1.2.3");
    EXPECT_EQ(same->Left, 200);
    EXPECT_EQ(same->Width, 90);

    TDateHelper::ConsiderDotAsSeparator(false);
    auto later = TTextElement::Duplicate(dotted);
    EXPECT_NE(later->ElementType, tedate) << "classified anew under the switched-off dot";
    dotted.RefreshValue(u"1.2.3");
    EXPECT_NE(dotted.ElementType, tedate);
}

TEST_F(TextElementsTest, GeometryFollowsInclusiveRanges)
{
    struct TCase
    {
        int Height;
        int Middle;
    };
    for (TCase c : {TCase{1, 100}, TCase{2, 100}, TCase{3, 100}, TCase{4, 101}, TCase{30, 114}}) {
        TTextElement e(u"x", 100, 50, c.Height, 20);
        EXPECT_EQ(e.Middle(), c.Middle) << "height " << c.Height;
    }
    TTextElement e(u"x", 100, 50, 30, 20);
    EXPECT_EQ(e.Right(), 69);
    EXPECT_EQ(e.Bottom(), 129);
    EXPECT_EQ(e.HMiddle(), 59);

    // A damaged file's run two billion units out and two billion wide is held where its edges
    // are sums that fit (the undefined-behaviour sanitizer would stop an overflow).
    TTextElement far(u"x", -2000000000, 2000000000, 2000000000, 2000000000);
    EXPECT_EQ(far.Left, MaxTextPosition);
    EXPECT_EQ(far.Top, -MaxTextPosition);
    EXPECT_EQ(far.Width, 2 * MaxTextPosition);
    EXPECT_EQ(far.Right(), 3 * MaxTextPosition - 1);
    EXPECT_EQ(far.Bottom(), MaxTextPosition - 1);
}

TEST_F(TextElementsTest, AmountAndNumberTests)
{
    EXPECT_FALSE(TTextElement::CheckIfAmount(u"12.")) << "nothing after the dot";
    EXPECT_TRUE(TTextElement::CheckIfAmount(u"12.50"));
    EXPECT_TRUE(TTextElement::CheckIfAmount(u"1,234"));
    EXPECT_FALSE(TTextElement::CheckIfAmount(u"COFFEE"));
    EXPECT_TRUE(TTextElement::CheckIfAmount(u"(1,234.50)"));
    EXPECT_TRUE(TTextElement::CheckIfAmount(u"Rs. 1490.58")) << "the point of the currency's word";
    EXPECT_FALSE(TTextElement::CheckIfAmount(u"020304(0,118€")) << "a bracket between two numbers";

    EXPECT_TRUE(TTextElement::CheckIfNumber(u"1234"));
    EXPECT_TRUE(TTextElement::CheckIfNumber(u"*1234^"));
    EXPECT_FALSE(TTextElement::CheckIfNumber(u"0"));
    EXPECT_FALSE(TTextElement::CheckIfNumber(u"ABC"));

    TTextElement five(u"12345");
    ASSERT_EQ(five.ElementType, tenumber);
    EXPECT_TRUE(five.isWholeNumber()) << "first rule";
    EXPECT_TRUE(TTextElement(u"123456").isWholeNumber()) << "second rule";
    TTextElement zero(u"0");
    ASSERT_EQ(zero.ElementType, tenumber);
    EXPECT_TRUE(zero.isWholeNumber()) << "first rule only";
    EXPECT_FALSE(TTextElement(u"12.50").isWholeNumber());

    EXPECT_EQ(TTextElement(u"COFFEE").Map(), 1);
    EXPECT_EQ(TTextElement(u"12.50").Map(), 2);
    EXPECT_EQ(TTextElement(u"12/03/2019").Map(), 4);
    EXPECT_EQ(TTextElement(u"12.50").ElementTypeAsString(), u"number");
}

TEST_F(TextElementsTest, ExtractDateTakesTheLongestDatePrefix)
{
    TTextElement e(u"01/02/2019 COFFEE SHOP");
    String date = u"untouched";
    String memo = u"untouched";
    ASSERT_TRUE(e.ExtractDate(date, memo));
    EXPECT_EQ(date, u"01/02/2019");
    EXPECT_EQ(memo, u"COFFEE SHOP");
    EXPECT_TRUE(e.StartsWithDate());

    TTextElement none(u"COFFEESHOPANDMORETEXT HERE");
    date = u"untouched";
    EXPECT_FALSE(none.ExtractDate(date, memo));
    EXPECT_EQ(date, u"untouched");

    TTextElement amount(u"12.50 FEE");
    String value;
    ASSERT_TRUE(amount.ExtractAmount(value, memo));
    EXPECT_EQ(value, u"12.50");
    EXPECT_EQ(memo, u"FEE");
}

// A day and its month's name written without a blank, and such a date glued to the word after
// it, as a row's first cell.
TEST_F(TextElementsTest, DatesGluedToTheirMonthOrToTheNextWord)
{
    struct TCase
    {
        const char16_t* Text;
        bool IsDate;
        const char16_t* Date; // the date a text begins with, empty for none
        const char16_t* Rest;
        const char* Why;
    };
    const TCase Cases[] = {
        {u"May3", true, u"", u"", "month and a one-digit day"},
        {u"3May", true, u"", u"", "day and month"},
        {u"Apr30", true, u"", u"", "month and a two-digit day"},
        {u"16January2022", true, u"", u"", "day, the month's whole name and the year"},
        {u"03MayPAYMENT RECEIVED", false, u"03May", u"PAYMENT RECEIVED",
         "day and month glued to the description's first word"},
        {u"15DECFAKE GROCER", false, u"15DEC", u"FAKE GROCER", "the same in capitals"},
        {u"May3PAYMENT", false, u"May3", u"PAYMENT", "month and day glued to the word after"},
        {u"MAYOR", false, u"", u"", "a word that begins with a month's name"},
        {u"3M", false, u"", u"", "a digit and a letter"},
        {u"15DEC17DEC", false, u"", u"", "two dates run together: no year between words"},
        {u"May123", false, u"", u"", "three digits are no day"},
        {u"ENE9LE0Y0U", false, u"", u"",
         "a reference that opens with a month's letters and a digit: the rest holds digits"},
    };
    for (const TCase& c : Cases) {
        TTextElement e(c.Text);
        EXPECT_EQ(e.isDate(), c.IsDate) << c.Why;
        String date;
        String rest;
        const bool starts = e.ExtractDate(date, rest);
        EXPECT_EQ(starts, *c.Date != u'\0') << c.Why;
        if (starts) {
            EXPECT_EQ(date, c.Date) << c.Why;
            EXPECT_EQ(rest, c.Rest) << c.Why;
        }
    }
}

TEST_F(TextElementsTest, BreakItKeepsDatesWhole)
{
    TPage page;
    TTextElement* t = AddText(page, u"JAN 12 COFFEE SHOP", 100, 1000, 30, 180);
    AddText(page, u"AFTER", 100, 1300);
    TTextElement::BreakIt(t, 0, page);
    ASSERT_EQ(Values(page), u"JAN 12|COFFEE|SHOP|AFTER");
    // Widths by share of characters of the text before the split (18).
    EXPECT_EQ(page.Texts[0]->Width, 180 * 6 / 18);
    EXPECT_EQ(page.Texts[1]->Width, 180 * 6 / 18);
    EXPECT_EQ(page.Texts[2]->Width, 180 * 4 / 18);
    // Pieces sit left to right inside the old box; a piece starts at the box's right edge
    // minus its width, so it ends one unit inside.
    EXPECT_EQ(page.Texts[2]->Right(), 1000 + 180 - 2);
    EXPECT_LT(page.Texts[0]->Left, page.Texts[1]->Left);
    EXPECT_LT(page.Texts[1]->Left, page.Texts[2]->Left);
    EXPECT_EQ(page.Texts[1]->Top, 100);

    // A year and a month name join the date; a word without digits that names no month
    // never does, although the date recogniser would read it as the year 2000.
    struct TCase
    {
        const char16_t* Text;
        const char16_t* Expected;
    };
    for (TCase c : {TCase{u"12 JAN 2019 RENT", u"12 JAN 2019|RENT"},
                    TCase{u"5 MAR GROCERIES 12.50", u"5 MAR|GROCERIES|12.50"}}) {
        TPage other;
        TTextElement* e = AddText(other, c.Text, 100, 0, 30, 200);
        TTextElement::BreakIt(e, 0, other);
        EXPECT_EQ(Values(other), c.Expected);
    }
}

TEST_F(TextElementsTest, BreakItSplitsARunOfManyWordsInReadingOrder)
{
    // A damaged page can put a whole page of words into one rectangle; the pieces go into
    // the page in one piece-order pass, between the run and what follows it.
    const int words = 20000;
    String value;
    for (int i = 0; i < words; ++i) {
        value += (i == 0 ? u"W" : u" W") + IntToStr(i % 10);
    }
    TPage page;
    AddText(page, u"BEFORE", 100, 0);
    TTextElement* t = AddText(page, value, 100, 100, 30, 1 << 22);
    AddText(page, u"AFTER", 100, 1 << 23);
    TTextElement::BreakIt(t, 1, page);
    ASSERT_EQ(page.Texts.size(), static_cast<size_t>(words) + 2);
    EXPECT_EQ(page.Texts.front()->Value(), u"BEFORE");
    EXPECT_EQ(page.Texts.back()->Value(), u"AFTER");
    for (int i = 0; i < words; ++i) {
        const TTextElement* piece = page.Texts[static_cast<size_t>(i) + 1].get();
        ASSERT_EQ(piece->Value(), u"W" + IntToStr(i % 10)) << i;
        if (i > 0) {
            ASSERT_LT(page.Texts[static_cast<size_t>(i)]->Left, piece->Left) << i;
        }
    }
}

TEST_F(TextElementsTest, BreakItLeavesEmptyAndSingleWordsAlone)
{
    TPage page;
    TTextElement* empty = AddText(page, u"", 100, 0, 30, 50);
    TTextElement::BreakIt(empty, 0, page);
    TTextElement* single = AddText(page, u"WORD", 100, 100, 30, 40);
    TTextElement::BreakIt(single, 1, page);
    EXPECT_EQ(page.Texts.size(), 2u);
    EXPECT_EQ(single->Width, 40);
    EXPECT_EQ(empty->Width, 50);
}

TEST_F(TextElementsTest, BreakHeaderSplitsHeadingRows)
{
    struct TCase
    {
        const char16_t* Text;
        int Width;
        const char16_t* Expected;
        std::vector<int> Widths;
        const char* Why;
    };
    const TCase Cases[] = {
        {u"POST DATE", 90, u"POSTDATE", {80}, "one sure heading, rejoined without the blank"},
        {u"DATE DESCRIPTION AMOUNT",
         230,
         u"DATE|DESCRIPTION|AMOUNT",
         {230 * 4 / 23, 230 * 11 / 23, 230 * 6 / 23},
         "three headings"},
        {u"POSTING DATE DESCRIPTION", 240, u"POSTINGDATE|DESCRIPTION", {}, "two-word heading"},
        {u"PAYMENT DUE DATE", 160, u"PAYMENT DUE DATE", {160}, "skip list"},
        {u"COFFEE SHOP", 110, u"COFFEE SHOP", {110}, "no heading words"},
    };
    for (const TCase& c : Cases) {
        TPage page;
        TTextElement* t = AddText(page, c.Text, 100, 500, 30, c.Width);
        TTextElement::BreakHeader(t, 0, page);
        EXPECT_EQ(Values(page), c.Expected) << c.Why;
        for (size_t i = 0; i < c.Widths.size() && i < page.Texts.size(); ++i) {
            EXPECT_EQ(page.Texts[i]->Width, c.Widths[i]) << c.Why << " element " << i;
        }
    }
}

TEST_F(TextElementsTest, TextOnlyOnLineLooksAtNeighboursOfTheSameRow)
{
    TPage page;
    AddText(page, u"12.50", 50, 100); // a row above: ignored
    TTextElement* first = AddText(page, u"DATE", 100, 100);
    AddText(page, u"DESCRIPTION", 100, 300);
    AddText(page, u"AMOUNT", 100, 600);
    AddText(page, u"99.00", 200, 100); // the row below: ignored
    EXPECT_TRUE(TTextElement::TextOnlyOnLine(first, 1, page));

    page.Texts[3]->SetValue(u"12.50");
    EXPECT_FALSE(TTextElement::TextOnlyOnLine(first, 1, page));
}

TEST_F(TextElementsTest, AmountOnLineSplitsTextOnTheWay)
{
    TPage page;
    TTextElement* first = AddText(page, u"01/15/2019", 100, 100);
    AddText(page, u"COFFEE SHOP", 100, 300, 30, 110);
    AddText(page, u"4.50", 100, 700);
    EXPECT_TRUE(TTextElement::AmountOnLine(first, 0, page));
    EXPECT_EQ(Values(page), u"01/15/2019|COFFEE|SHOP|4.50");

    TPage other;
    TTextElement* lone = AddText(other, u"01/15/2019", 100, 100);
    AddText(other, u"NOTE", 100, 300);
    AddText(other, u"4.50", 300, 700); // next row
    EXPECT_FALSE(TTextElement::AmountOnLine(lone, 0, other));
}

// With its font's size a line reaches a pitch of one and a half sizes below its last text's
// top, however tall the engine draws that text's box.
TEST_F(TextElementsTest, LineReachesThePitchOfItsFontSize)
{
    for (int height : {28, 46}) {
        auto run = Element(u"COFFEE", 100, 100, height, 100);
        run->FontSize = 40;
        TLine line;
        line.AddText(run.get());
        EXPECT_EQ(line.Bottom + line.LastLineHeight, 100 + 60) << "height " << height;
    }
}

TEST_F(TextElementsTest, LineCollectsBoxDateAndAmount)
{
    auto date = Element(u"01/15/2019", 100, 100, 30, 100);
    auto whole = Element(u"1234", 102, 300, 30, 40);
    auto amount = Element(u"12.50", 98, 500, 40, 60);
    TLine line;
    line.AddText(date.get());
    line.AddText(whole.get());
    line.AddText(amount.get());
    EXPECT_EQ(line.DateText, date.get());
    EXPECT_EQ(line.AmountText, amount.get()) << "a whole number is no amount";
    EXPECT_EQ(line.Top, 98);
    EXPECT_EQ(line.Bottom, 137);
    EXPECT_EQ(line.Left, 100);
    EXPECT_EQ(line.Right, 559);
    EXPECT_EQ(line.Middle, 137 - 20) << "follows the element added last";
    EXPECT_EQ(line.LastLineHeight, 40);
    EXPECT_EQ(line.GetMap(), u"DNN");
    EXPECT_TRUE(line.HasText(u"foo,2.5", -1));
    EXPECT_FALSE(line.HasText(u"foo,2.5", 1)) << "only elements 0..1";
    EXPECT_TRUE(line.HasText(u"xx,/15/", 0));

    line.Clear();
    EXPECT_TRUE(line.Texts.empty());
    EXPECT_EQ(line.Top, 0);
    EXPECT_EQ(line.Middle, 117) << "a cleared line keeps its middle";
    EXPECT_EQ(line.DateText, date.get());
    EXPECT_EQ(line.Height(), 1);
}

TEST_F(TextElementsTest, ComparersOrderAsDocumented)
{
    auto a = Element(u"A", 100, 500, 30, 50);
    auto b = Element(u"B", 100, 100, 30, 50);
    auto c = Element(u"C", 50, 900, 30, 50);
    EXPECT_LT(TextElementCharComparer(c.get(), a.get()), 0);
    EXPECT_GT(TextElementCharComparer(a.get(), b.get()), 0);
    EXPECT_EQ(TextElementCharComparer(a.get(), nullptr), 0);
    EXPECT_EQ(TextElementCharComparer(a.get(), a.get()), 0);
    EXPECT_LT(TextElementStrictLeftComparer(b.get(), c.get()), 0);

    // Different columns: by Left, overlapping ranges equal, then by Top.
    auto left = Element(u"L", 200, 100, 30, 100);
    auto overlapping = Element(u"O", 100, 150, 30, 100);
    EXPECT_GT(TextElementColumnComparer(left.get(), overlapping.get()), 0);
    // Same column: by Top, overlapping rows equal, then by Left.
    auto heading = Element(u"H", 0, 0, 10, 10);
    left->HeaderElement = heading.get();
    overlapping->HeaderElement = heading.get();
    EXPECT_GT(TextElementColumnComparer(left.get(), overlapping.get()), 0);
    overlapping->Top = 190;
    EXPECT_LT(TextElementColumnComparer(left.get(), overlapping.get()), 0)
        << "rows overlap: a tie on Top, decided by Left";
    EXPECT_EQ(TextElementColumnComparer(left.get(), left.get()), 0);

    // An empty cell (a column the row leaves blank, at its heading's left) under a wide cell
    // of the column before: the wide cell comes first even where the empty one stands higher.
    auto wide = Element(u"WYNAGRODZENIE SP. Z O.O.", 1933, 985, 26, 410);
    auto empty = Element(u"", 1927, 1132, 33, 1);
    EXPECT_LT(TextElementColumnComparer(wide.get(), empty.get()), 0);
    EXPECT_GT(TextElementColumnComparer(empty.get(), wide.get()), 0);
}

// The column comparer is not an ordering; sorting with it must still end and keep every
// element exactly once.
TEST_F(TextElementsTest, SortToleratesTheColumnComparer)
{
    std::mt19937 random(7);
    std::vector<std::unique_ptr<TTextElement>> owned;
    std::vector<TTextElement*> list;
    for (int i = 0; i < 300; ++i) {
        owned.push_back(Element(u"x", static_cast<int>(random() % 200),
                                static_cast<int>(random() % 800), 30,
                                static_cast<int>(random() % 120 + 1)));
        list.push_back(owned.back().get());
    }
    std::vector<TTextElement*> before = list;
    SortElements(list, TextElementColumnComparer);
    std::sort(before.begin(), before.end());
    std::vector<TTextElement*> after = list;
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);

    // With a real ordering the result is sorted and stable.
    SortElements(owned, TextElementStrictLeftComparer);
    for (size_t i = 1; i < owned.size(); ++i) {
        EXPECT_LE(owned[i - 1]->Left, owned[i]->Left);
    }
}

} // namespace
