// Line grouping and run merging of the extractor base: which raw runs form a line and which
// neighbours become one cell.

#include "PageTextFixture.h"

#include "model/AppLog.h"
#include "statement/PDFExtractor.h"
#include "support/TestPdf.h"

#include <algorithm>
#include <vector>

namespace {

using LineGroupingTest = TPageTextTest;

struct TMergeCase
{
    int Gap; // from the first run's right edge to the second's left edge
    const char16_t* Expected;
    const char* Why;
};

TEST_F(LineGroupingTest, MergesTextRunsByGapUnit)
{
    // Height 30: the gap unit after the first run is max(Round(6), 3) = 6.
    const TMergeCase Cases[] = {
        {0, u"ACCOUNTSUMMARY", "touching"},
        {5, u"ACCOUNTSUMMARY", "below two units: joined directly"},
        {11, u"ACCOUNTSUMMARY", "just below two units"},
        {12, u"ACCOUNT SUMMARY", "two units: joined with a blank"},
        {13, u"ACCOUNT SUMMARY", "between two and four units"},
        {23, u"ACCOUNT SUMMARY", "just below four units"},
        {24, u"ACCOUNT|SUMMARY", "four units: separate cells"},
        {-1, u"ACCOUNT|SUMMARY", "overlapping text starts a new cell"},
    };
    for (const TMergeCase& c : Cases) {
        TPage page;
        TTextElement* first = AddChar(page, u"ACCOUNT", 100, 100, 30, 140);
        AddChar(page, u"SUMMARY", 100, first->Right() + c.Gap, 30, 140);
        TPDFExtractor::GroupLines(page);
        EXPECT_EQ(Values(page), c.Expected) << c.Why;
        if (page.Texts.size() == 1) {
            EXPECT_EQ(page.Texts[0]->Width, first->Right() + c.Gap + 140 - 100) << c.Why;
        }
    }
}

// A date or amount drawn in touching pieces is one cell again; numbers and dates a blank
// apart (two gap units or more) stay cells of their own.
TEST_F(LineGroupingTest, TouchingPiecesJoinButSpacedNumbersStayApart)
{
    TPage page;
    AddChar(page, u"0", 100, 100, 30, 10);
    AddChar(page, u"1", 100, 110, 30, 10);
    AddChar(page, u"/01/2021", 100, 120, 30, 80);
    AddChar(page, u"141.", 100, 300, 30, 40);
    AddChar(page, u"96", 100, 341, 30, 20);
    AddChar(page, u"12.50", 100, 373, 30, 50);
    AddChar(page, u"FEE", 100, 450, 30, 30);
    TPDFExtractor::GroupLines(page);
    EXPECT_EQ(Values(page), u"01/01/2021|141.96|12.50|FEE");
}

// A run as an engine gives it with its font's size (em 40 here) and the advances of its outer
// characters beyond its box.
TTextElement* AddSized(TPage& page, const String& value, int left, int width, int em = 40,
                       int before = 0, int after = 0, int blankAfter = 0)
{
    page.Chars.push_back(std::make_unique<TTextElement>(value, 100, left, 30, width));
    TTextElement* run = page.Chars.back().get();
    run->FontSize = em;
    run->AdvanceBefore = before;
    run->AdvanceAfter = after;
    run->BlankAfter = blankAfter;
    return run;
}

struct TWordCase
{
    const char16_t* First;
    const char16_t* Second;
    int Gap; // between the boxes
    int After, Before, BlankAfter, SecondEm;
    const char16_t* Expected;
    const char* Why;
};

// With the font's size two runs are measured between the advances of their outer characters:
// under a tenth of the size they touch, up to 2/7 of it they are two words of one cell (numbers
// and dates too), beyond it a number or date is a cell of its own. Text drawn word by word
// comes out with its blanks, and two engines whose boxes differ (tight around the glyphs, or
// along the advances) part it alike.
TEST_F(LineGroupingTest, WordBreaksFollowTheFontSize)
{
    const TWordCase Cases[] = {
        {u"MARITOOL", u"INC.", 3, 0, 0, 0, 40, u"MARITOOLINC.", "under a tenth: one word"},
        {u"MARITOOL", u"INC.", 4, 0, 0, 0, 40, u"MARITOOL INC.", "a tenth: a word break"},
        {u"15,", u"2016", 11, 0, 0, 0, 40, u"15, 2016", "under 2/7: numbers share a cell"},
        {u"15,", u"2016", 12, 0, 0, 0, 40, u"15, 2016", "a unit past 2/7 is rounding"},
        {u"15,", u"2016", 13, 0, 0, 0, 40, u"15,|2016", "further: cells of their own"},
        {u"15,", u"2016", 16, 3, 3, 0, 40, u"15, 2016", "glyph boxes 16 apart, advances 10"},
        {u"CO.", u"31.34", 3, -3, 0, 0, 40, u"CO. 31.34", "a glyph past its advance: 6 apart"},
        {u"01", u"AUG", 14, 0, 0, 14, 40, u"01 AUG", "a drawn blank fills the gap"},
        {u"01", u"AUG", 14, 0, 0, 10, 40, u"01 AUG", "a blank a unit short: rounding"},
        {u"01", u"AUG", 14, 0, 0, 8, 40, u"01|AUG", "a gap wider than the drawn blank"},
        {u"15,", u"2016", 11, 0, 0, 0, 30, u"15, 2016", "the larger size measures"},
        {u"12.50", u"12.50", -60, 0, 0, 0, 40, u"12.50|12.50", "drawn over each other"},
    };
    for (const TWordCase& c : Cases) {
        TPage page;
        TTextElement* first = AddSized(page, c.First, 100, 120, 40, 0, c.After, c.BlankAfter);
        AddSized(page, c.Second, first->Right() + c.Gap, 100, c.SecondEm, c.Before);
        TPDFExtractor::GroupLines(page);
        EXPECT_EQ(U8(Values(page)), U8(c.Expected)) << c.Why;
    }
}

// A comma drawn apart from the digits hangs below their baseline: it stays on their line, and
// the amount is one cell ("1,500.00", not "1" and "500.00" with a line of marks below).
TEST_F(LineGroupingTest, ACommaDrawnApartHangsFromItsLine)
{
    // Glyph boxes with their side bearings: each character's advance meets the next one's.
    TPage page;
    AddSized(page, u"1", 100, 15, 40, 0, 4);
    TTextElement* comma = AddSized(page, u",", 120, 3, 40, 2, 3);
    AddSized(page, u"500", 127, 55, 40, 2, 1);
    TTextElement* point = AddSized(page, u".", 184, 3, 40, 2, 3);
    AddSized(page, u"00", 190, 35, 40, 1);
    for (auto& run : page.Chars) {
        run->Height = 29; // digits from 100 to 128
    }
    comma->Top = 124;
    comma->Height = 9; // to 132, below the digits
    point->Top = 125;
    point->Height = 4;
    TPDFExtractor::GroupLines(page);
    EXPECT_EQ(U8(Values(page)), "1,500.00");
    EXPECT_EQ(page.Lines.size(), 1u);
}

struct TUnitCase
{
    std::vector<int> Heights; // of the line's runs; the last one comes after the gap
    int Gap;
    bool Joined;
    const char* Why;
};

// The gap unit is a fifth of the median run height of the line, at least 3, rounded half to
// even; with an even count the median lies halfway between the middle two.
TEST_F(LineGroupingTest, GapUnitComesFromTheLinesMedianHeight)
{
    const TUnitCase Cases[] = {
        {{10, 10}, 5, true, "height 10: unit max(2, 3) = 3, gap 5 < 6"},
        {{10, 10}, 6, false, "height 10: gap 6 is two units (joined with a blank, not directly)"},
        {{12, 13}, 5, true, "median 12.5: Round(2.5) = 2, unit 3"},
        {{17, 18}, 7, true, "median 17.5: Round(3.5) = 4, gap 7 < 8"},
        {{17, 18}, 8, false, "median 17.5: gap 8 is two units of 4"},
        {{22, 23}, 9, false, "median 22.5: Round(4.5) = 4, so gap 9 is past two units"},
        {{30, 4, 30}, 11, true, "a run 4 high does not pull the unit of 30-high runs down"},
        {{30, 30, 12}, 11, true, "the run after the gap counts like any other of the line"},
        {{12, 12, 30}, 7, false, "nor does one tall run lift the unit of a line of small ones"},
    };
    for (const TUnitCase& c : Cases) {
        TPage page;
        int left = 100;
        String expected;
        for (size_t k = 0; k + 1 < c.Heights.size(); ++k) {
            AddChar(page, u"AB", 100, left, c.Heights[k], 20);
            left += 20;
            expected += u"AB";
        }
        AddChar(page, u"CD", 100, left - 1 + c.Gap, c.Heights.back(), 20);
        TPDFExtractor::GroupLines(page);
        ASSERT_EQ(page.Texts.size(), 1u) << c.Why;
        const String direct = expected + u"CD";
        EXPECT_EQ(page.Texts[0]->Value() == direct, c.Joined) << c.Why;
    }
}

// A statement row whose date is drawn "02", "-", "10" and whose amount's minus sign is set
// apart, a few units high, with its top just below the row's middle: the dashes join their
// row, and neither splits the date nor the amount.
TEST_F(LineGroupingTest, DashesAFewUnitsHighStayInTheirRow)
{
    TPage page;
    // The row: Top 100, Height 30, so Bottom 129 and middle 114.
    AddChar(page, u"02", 100, 100, 30, 30);
    AddChar(page, u"-", 116, 132, 5, 10); // below the middle, inside the row
    AddChar(page, u"10", 100, 150, 30, 30);
    AddChar(page, u"COFFEE SHOP", 101, 400, 30, 200);
    AddChar(page, u"-", 117, 900, 5, 12);
    AddChar(page, u"15.00", 100, 920, 30, 80);
    AddChar(page, u"10.01", 100, 1300, 30, 80);
    // The next row starts below this one's span.
    AddChar(page, u"02-11", 160, 100, 30, 80);
    AddChar(page, u"TEA", 160, 400, 30, 60);
    TPDFExtractor::GroupLines(page);
    EXPECT_EQ(Values(page), u"02-10|COFFEE SHOP|-15.00|10.01|02-11|TEA");
    ASSERT_EQ(page.Lines.size(), 2u);
    EXPECT_EQ(page.Lines[0]->Texts.size(), 7u);
    EXPECT_EQ(page.Chars[0]->LineNumber, 1); // sorted: the dashes come after the row's runs
    EXPECT_EQ(page.Chars.back()->LineNumber, 2);

    // A run that reaches below the row's bottom still opens a line of its own.
    TPage lower;
    AddChar(lower, u"A", 100, 100, 30, 20);
    AddChar(lower, u"-", 125, 200, 6, 10);
    TPDFExtractor::GroupLines(lower);
    EXPECT_EQ(lower.Lines.size(), 2u);
}

// A dash inside a line leaves the line's middle where its text put it: the next row, set
// closer than a line apart (a date broken over two lines with the rest of its row between),
// still starts a line of its own.
TEST_F(LineGroupingTest, ADashDoesNotPullTheNextRowIntoItsLine)
{
    TPage page;
    AddChar(page, u"2024-03-", 100, 100, 35, 180); // middle 134 - 17 = 117
    AddChar(page, u"-", 121, 1300, 4, 12);         // inside, 4 high
    AddChar(page, u"APARTMENT RENT", 128, 400, 35, 260);
    TPDFExtractor::GroupLines(page);
    EXPECT_EQ(page.Lines.size(), 2u) << U8(Values(page));
}

// Dashes, even most of a line's runs, are left out of its gap unit: "2024", "-", "03", "-"
// stay one date beside the lone minus of an amount.
TEST_F(LineGroupingTest, DashesLeaveTheGapUnitToTheText)
{
    TPage page;
    AddChar(page, u"2024", 100, 310, 35, 97);
    AddChar(page, u"-", 121, 411, 4, 12);
    AddChar(page, u"03", 100, 427, 35, 45);
    AddChar(page, u"-", 121, 478, 4, 12);
    AddChar(page, u"-", 121, 1814, 4, 12);
    TPDFExtractor::GroupLines(page);
    EXPECT_EQ(U8(Values(page)), "2024-03-|-");
}

TEST_F(LineGroupingTest, LinesBreakBelowTheMiddle)
{
    // First run: Top 100, Height 30, Bottom 129: the line's middle is 129 - 15 = 114.
    for (int top : {114, 115}) {
        TPage page;
        AddChar(page, u"A", 100, 100, 30, 20);
        AddChar(page, u"1.00", top, 500, 30, 50);
        TPDFExtractor::GroupLines(page);
        EXPECT_EQ(page.Lines.size(), top == 114 ? 1u : 2u) << "top " << top;
        EXPECT_EQ(page.Chars[1]->LineNumber, top == 114 ? 1 : 2);
    }
}

TEST_F(LineGroupingTest, LinesComeTopToBottomRunsLeftToRight)
{
    TPage page;
    AddChar(page, u"5.00", 300, 900, 30, 60);
    AddChar(page, u"FEE", 300, 300, 30, 60);
    AddChar(page, u"01/15/2019", 100, 100, 30, 100);
    AddChar(page, u"COFFEE", 100, 400, 30, 60);
    TPDFExtractor::GroupLines(page);
    ASSERT_EQ(page.Lines.size(), 2u);
    EXPECT_EQ(page.Lines[0]->LineNumber, 1);
    EXPECT_EQ(page.Lines[1]->LineNumber, 2);
    EXPECT_EQ(page.Lines[1]->Texts[0]->Value(), u"FEE");
    EXPECT_EQ(Values(page), u"01/15/2019|COFFEE|FEE|5.00");
    // The merged runs are new elements; the raw runs stay in Chars.
    EXPECT_EQ(page.Chars.size(), 4u);
    EXPECT_NE(page.Texts[0].get(), page.Chars[0].get());
}

TEST_F(LineGroupingTest, OverprintedRunsAreKeptOnceFromTheThirdRun)
{
    // Exactly two identical runs at one place stay two.
    TPage two;
    AddChar(two, u"12.50", 100, 500, 30, 60);
    AddChar(two, u"12.50", 100, 500, 30, 60);
    TPDFExtractor::GroupLines(two);
    EXPECT_EQ(two.Texts.size(), 2u);

    TPage three;
    AddChar(three, u"DATE", 50, 100, 30, 60);
    AddChar(three, u"12.50", 100, 500, 30, 60);
    AddChar(three, u"12.50", 100, 500, 30, 60);
    TPDFExtractor::GroupLines(three);
    EXPECT_EQ(Values(three), u"DATE|12.50");
}

TEST_F(LineGroupingTest, DashesAndNoBreakSpacesAreCleanedBeforeClassifying)
{
    TPage page;
    TTextElement* raw = AddChar(page, u"01/02/2019\u201301/31/2019", 100, 100, 30, 200);
    AddChar(page, u"A\u00A0B\u2014C", 100, 600, 30, 60);
    TPDFExtractor::GroupLines(page);
    EXPECT_EQ(raw->Value(), u"01/02/2019-01/31/2019");
    EXPECT_EQ(page.Texts[1]->Value(), u"A B-C");
}

TEST_F(LineGroupingTest, MergedRunsAreLoggedWithTheirBoxes)
{
    std::vector<String> lines;
    TScopedLogSink sink([&](const String& line) { lines.push_back(line); });
    TPage page;
    page.Number = 2;
    AddChar(page, u"COFFEE", 100, 100, 30, 120);
    AddChar(page, u"SHOP", 100, 220, 30, 80);
    TPDFExtractor::GroupLines(page);
    const String expected = u"final: p. 2:COFFEESHOP;(t:100;b:129;l:100;r:299;h:30;t:text)";
    // Each line comes with the clock's time in front.
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [&](const String& line) { return line.ends_with(u":" + expected); }),
              lines.end());
}

TEST_F(LineGroupingTest, EmptyPageGetsNoLines)
{
    TPage page;
    TPDFExtractor::GroupLines(page);
    EXPECT_TRUE(page.Lines.empty());
    EXPECT_TRUE(page.Texts.empty());
}

TEST_F(LineGroupingTest, BaseEngineAddsNoPages)
{
    const TTempPdf file = WriteTempFile("%PDF-1.4\n");
    TPDFExtractor extractor;
    TPageList pages;
    extractor.Process(FromUtf8(file.Path()), pages);
    EXPECT_TRUE(pages.empty());
}

} // namespace

// A hostile line of countless touching pieces: cells stop growing at a bound, and every
// character still comes out, in order.
TEST_F(LineGroupingTest, CellsOfTouchingPiecesStopGrowingAtABound)
{
    TPage page;
    const int pieces = 5000;
    for (int i = 0; i < pieces; ++i) {
        AddChar(page, u"a", 100, 10 + i * 10, 30, 10);
    }
    TPDFExtractor::GroupLines(page);
    String joined;
    for (const auto& e : page.Texts) {
        EXPECT_LE(e->Value().size(), 2000u);
        joined += e->Value();
    }
    EXPECT_GT(page.Texts.size(), 1u);
    EXPECT_EQ(joined, String(pieces, u'a'));
}
