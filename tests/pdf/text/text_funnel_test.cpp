/*
 * Tests for the text funnel, which takes positioned text runs one by one through AddText and
 * gathers them into blocks that GetTextList hands back as items with text, corners, widths and
 * keys. Each test builds a funnel, usually with EngineFunnel's settings, offers runs through Offer
 * or AddText, and compares the texts that come out. Together the cases pin down when runs join
 * with or without a space, when colour, font and size keys keep them apart, how copies, overlaps,
 * areas, clips and bad geometry drop runs, and how the search and block size stay within
 * ReaderLimits.
 */
#include "pdf/text/TextFunnel.h"

#include "pdf/reader/ReaderLimits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The hex string and the colour components both stand for black; Offer uses this colour unless a
// test passes another.
const TPDFTextColor Black{"#000000", {0, 0, 0}};

// A funnel with the built-in engine's settings.
TPDFTextFunnel EngineFunnel()
{
    TPDFTextFunnel f;
    f.FWordGap = 0.2;
    f.FIgnoreRotated = true;
    f.FIgnoreDuplicates = true;
    f.FSplitOnDoubleSpace = true;
    f.FPageHeight = 792;
    return f;
}

// An upright run at (X, Y) of size 10 whose units are 5 apart.
void Offer(TPDFTextFunnel& F, double X, double Y, const std::u16string& Text, double Size = 10,
           const TPDFTextColor& Color = Black, const std::string& Font = "Helvetica")
{
    // Each unit starts 5 after the one before it, so "Ab" gets offsets {0, 5}.
    std::vector<double> dx;
    for (std::size_t k = 0; k < Text.size(); ++k) {
        dx.push_back(5.0 * double(k));
    }
    TPDFXForm m;
    m.eDx = X;
    m.eDy = Y;
    // The run starts at the matrix origin, is five per unit wide and as tall as its size, so "Ab"
    // at x = 100 spans 100 to 110.
    F.AddText(m, Text, Color, Font, Size, 0, 0, 5.0 * double(Text.size()), Size, dx);
}

std::vector<std::u16string> Texts(TPDFTextFunnel& F)
{
    std::vector<std::u16string> result;
    // The texts come back in the list's order, which is block order unless FSortBlocks is set.
    const auto list = F.GetTextList();
    for (const auto& item : list->Texts()) {
        result.push_back(item.Text);
    }
    return result;
}

using TTexts = std::vector<std::u16string>;

TEST(TextFunnel, WordGapsWithTheEngineSettings)
{
    struct TCase
    {
        double Dx;
        double Dy;
        TTexts Expected;
        const char* Why;
    };
    // The first run "Ab" ends at x = 110 (two units of 5 from 100).
    const TCase cases[] = {
        {2.0, 0, {u"Ab cd"}, "2.0 < 2/7 of 10: a pass-two hit inserts a space"},
        {0.3, 0, {u"Abcd"}, "0.3 < 1/10 of 10: a pass-one hit joins without a space"},
        {2.9, 0, {u"Ab", u"cd"}, "2.9 beyond 2.857 opens a new block"},
        {2.0, -2.0, {u"Ab", u"cd"}, "|dy| must stay below 2.0"},
        {1.0, 0, {u"Ab cd"}, "x = P2.x + size/10 is no pass-one hit"},
    };
    // A fresh funnel for each case, so no block from an earlier case can catch the second run.
    for (const TCase& c : cases) {
        TPDFTextFunnel f = EngineFunnel();
        Offer(f, 100, 700, u"Ab");
        // The second run starts c.Dx after the first run's end at 110, and c.Dy above or below its
        // line.
        Offer(f, 110 + c.Dx, 700 + c.Dy, u"cd");
        EXPECT_EQ(Texts(f), c.Expected) << c.Why;
    }
}

// The search looks only near a run's height: a block whose end climbs line by line is still
// found where it ends now, and large text reaches as far as its size allows.
TEST(TextFunnel, BlocksAreFoundWhereTheirEndLies)
{
    // Each one-letter run is 5 wide and starts 7 after the last, a gap of 2 that gets a space, and
    // each climbs 1.5. After six runs the end stands 7.5 above the start, yet each step stays
    // below the 2.0 limit.
    TPDFTextFunnel climbing = EngineFunnel();
    for (int k = 0; k < 6; ++k) {
        Offer(climbing, 100 + 7.0 * k, 699 + 1.5 * k, std::u16string(1, char16_t(u'a' + k)));
    }
    EXPECT_EQ(Texts(climbing), TTexts{u"a b c d e f"});

    TPDFTextFunnel large = EngineFunnel();
    Offer(large, 100, 300, u"Ab", 1000);
    // "Ab" of size 1000 ends at 110, and "cd" starts at 160, 40 higher. A gap of 50 lies within
    // 100, a tenth of the size, so the two runs join without a space.
    Offer(large, 100 + 5 * 2 + 50, 340, u"cd", 1000);
    EXPECT_EQ(Texts(large), TTexts{u"Abcd"}) << "within a tenth of the size: no space";
}

TEST(TextFunnel, TightPassTwoHitWithWideWordGap)
{
    // A funnel with its own default settings rather than EngineFunnel's; the gap here is 1.2 past
    // "Ab"'s end at 110.
    TPDFTextFunnel f;
    Offer(f, 100, 700, u"Ab");
    Offer(f, 111.2, 700, u"cd"); // 1.0 <= 1.2 < 1.5
    EXPECT_EQ(Texts(f), TTexts{u"Abcd"});
}

TEST(TextFunnel, RunsOnABlocksBottomLine)
{
    // The block "Total" runs from 100 to 125.
    struct TCase
    {
        double X;
        std::u16string Text;
        TTexts Expected;
        const char* Why;
    };
    const TCase cases[] = {
        {100, u"Total", {u"Total"}, "printed again at the same place: one copy"},
        {100.2, u"Total", {u"Total"}, "0.2 right, as a copy that thickens the glyphs"},
        {110, u"tal", {u"Total"}, "a copy of the block's end"},
        {105, u"ot", {u"Total"}, "a copy of a part inside"},
        {105, u"xy", {u"Total", u"xy"}, "other text over a part stays"},
        {120, u"lxx", {u"Totallxx"}, "starts inside, ends beyond the end: joined"},
    };
    // Each case starts from one block "Total" and offers a single run on the same baseline.
    for (const TCase& c : cases) {
        TPDFTextFunnel f = EngineFunnel();
        Offer(f, 100, 700, u"Total");
        Offer(f, c.X, 700, c.Text);
        EXPECT_EQ(Texts(f), c.Expected) << c.Why;
    }
}

// Runs of fonts with other descents stand on one baseline with their boxes' bottoms apart:
// they join where their starts and ends meet on the baseline.
TEST(TextFunnel, RunsJoinOnTheirBaseline)
{
    TPDFTextFunnel f = EngineFunnel();
    TPDFXForm m;
    m.eDx = 100;
    m.eDy = 700;
    // The runs have bottoms at -1.2, -2.5 and -1.2 below the baseline. Each starts where the one
    // before it ends, at 20 and then at 23, so all three join into one block.
    f.AddText(m, u"2024", Black, "F", 10, 0, -1.2, 20, 10, {0, 5, 10, 15}, 0);
    f.AddText(m, u"-", Black, "F", 10, 20, -2.5, 3, 11, {20}, 0);
    f.AddText(m, u"05", Black, "F", 10, 23, -1.2, 10, 10, {23, 28}, 0);
    EXPECT_EQ(Texts(f), TTexts{u"2024-05"});
}

TEST(TextFunnel, KeysKeepRunsApartUnlessIgnored)
{
    const TPDFTextColor red{"#FF0000", {1, 0, 0}};
    TPDFTextFunnel f = EngineFunnel();
    Offer(f, 100, 700, u"Ab");
    // A gap of 0.3 joins "cd" without a space even though its colour is red.
    Offer(f, 110.3, 700, u"cd", 10, red);
    // The gaps of 0.3 would join, so only the change of font to Courier and of size to 12 keep
    // "ef" and "gh" in blocks of their own.
    Offer(f, 120.6, 700, u"ef", 10, Black, "Courier");
    Offer(f, 130.9, 700, u"gh", 12); // another size is another matrix key
    // A colour change alone inside a word does not split it; font and size do.
    EXPECT_EQ(Texts(f), (TTexts{u"Abcd", u"ef", u"gh"}));

    TPDFTextFunnel g = EngineFunnel();
    // With colour and font ignored, all three runs of size 10 join across gaps of 0.3.
    g.FIgnoreColor = true;
    g.FIgnoreFont = true;
    Offer(g, 100, 700, u"Ab");
    Offer(g, 110.3, 700, u"cd", 10, red);
    Offer(g, 120.6, 700, u"ef", 10, Black, "Courier");
    EXPECT_EQ(Texts(g), TTexts{u"Abcdef"});
}

TEST(TextFunnel, DroppedRunsLeaveTheMatchFlag)
{
    TPDFTextFunnel f = EngineFunnel();
    Offer(f, 100, 700, u"Ab");
    // The next run may not join a block and must start a new one.
    f.SetNextMatch(false);
    // A run of nothing but NUL units is dropped before it can use up the flag.
    Offer(f, 110, 700, std::u16string(2, u'\0')); // dropped: only NUL units
    Offer(f, 110, 700, u"cd");                    // still must open a block
    // "ef" starts at 120, where "cd" ends, and joins it because the flag no longer applies.
    Offer(f, 120, 700, u"ef");                    // the flag is back on
    EXPECT_EQ(Texts(f), (TTexts{u"Ab", u"cdef"}));
}

TEST(TextFunnel, SpecialMatchSearchesOnlyTheLastBlock)
{
    TPDFTextFunnel f = EngineFunnel();
    f.FSpecialMatch = true;
    Offer(f, 100, 700, u"Ab");
    Offer(f, 300, 600, u"Zz");
    // "cd" lines up with "Ab", but only the last block "Zz" is searched, so it starts a block of
    // its own.
    Offer(f, 110, 700, u"cd");
    EXPECT_EQ(Texts(f), (TTexts{u"Ab", u"Zz", u"cd"}));
}

TEST(TextFunnel, RotatedRunsWithIgnoreRotated)
{
    TPDFTextFunnel f = EngineFunnel();
    // With FIgnoreRotated set, the run under a quarter turn is kept and the run under a slight
    // shear of 0.005 is dropped.
    TPDFXForm quarter{0, 1, -1, 0, 100, 100};
    f.AddText(quarter, u"up", Black, "F", 10, 0, 0, 10, 10, {0, 5});
    TPDFXForm slanted{1, 0, 0.005, 1, 100, 200};
    f.AddText(slanted, u"no", Black, "F", 10, 0, 0, 10, 10, {0, 5});
    EXPECT_EQ(Texts(f), TTexts{u"up"});
}

TEST(TextFunnel, SplitWordsStartsABlockWhereASpaceWouldGo)
{
    TPDFTextFunnel f = EngineFunnel();
    f.FSplitWords = true;
    Offer(f, 100, 700, u"Ab");
    // A gap of 2 past 110 would insert a space, as in WordGapsWithTheEngineSettings; with
    // FSplitWords the run starts a new block instead.
    Offer(f, 112, 700, u"cd");
    EXPECT_EQ(Texts(f), (TTexts{u"Ab", u"cd"}));
}

TEST(TextFunnel, TrimWhitespaceAndUnderscoreLines)
{
    TPDFTextFunnel f = EngineFunnel();
    f.FTrimWhitespace = true;
    f.FRemoveUnderscoreLines = true;
    // The units of "  Ab  " start at 100, 105, 110, 115, 120 and 125. Trimming keeps 'A' at 110
    // and 'b', which ends at 120. The blank run and the underscore line are both removed.
    Offer(f, 100, 700, u"  Ab  ");
    Offer(f, 100, 600, u"    ");
    Offer(f, 100, 500, u"___");
    auto list = f.GetTextList();
    ASSERT_EQ(list->TextCount(), 1);
    EXPECT_EQ(list->TextString(1), u"Ab");
    // TextBounds takes a 1-based item index and a 1-based position in the eight corner values.
    EXPECT_DOUBLE_EQ(list->TextBounds(1, 1), 110); // starts at the first kept unit
    EXPECT_DOUBLE_EQ(list->TextBounds(1, 3), 120); // ends where the spaces after it start
}

TEST(TextFunnel, AreaKeepsRunsWhoseStartLiesInside)
{
    TPDFTextFunnel f = EngineFunnel();
    // The area is given as left, top, width and height, and it reaches downward from the top.
    f.SetArea(50, 750, 200, 100); // x 50..250, y 650..750
    Offer(f, 100, 700, u"in");
    Offer(f, 300, 700, u"right");
    Offer(f, 100, 640, u"below");
    Offer(f, 250, 650, u"edge"); // the bounds themselves are inside
    EXPECT_EQ(Texts(f), (TTexts{u"in", u"edge"}));

    TPDFTextFunnel g = EngineFunnel();
    g.FTrimCharsOutsideArea = true;
    g.SetArea(50, 750, 200, 100);
    Offer(g, 240, 700, u"abcd"); // units at 240 and 245 inside, 250 and 255 not
    EXPECT_EQ(Texts(g), TTexts{u"ab"});
}

TEST(TextFunnel, OverlapsDropCopiesUnlessTheyDiffer)
{
    TPDFTextFunnel f = EngineFunnel();
    // With duplicate removal off, "Other" overlaps "Total" and is dropped.
    f.FIgnoreOverlaps = true;
    f.FIgnoreDuplicates = false;
    Offer(f, 100, 700, u"Total");
    Offer(f, 101, 703, u"Other");
    EXPECT_EQ(Texts(f), TTexts{u"Total"});

    TPDFTextFunnel g = EngineFunnel();
    g.FIgnoreOverlaps = true;
    Offer(g, 100, 700, u"Total");
    // The exact copy is dropped as a duplicate.
    Offer(g, 100, 700, u"Total");
    Offer(g, 101, 703, u"Other"); // overlaps the first, but is another text
    EXPECT_EQ(Texts(g), (TTexts{u"Total", u"Other"}));
}

TEST(TextFunnel, ListHoldsCornersWidthsAndKeys)
{
    TPDFTextFunnel f = EngineFunnel();
    // FScale doubles the per-unit widths, and the corners are left as they are.
    f.FScale = 2;
    TPDFXForm m{1, 0, 0, 1, 100, 700};
    f.AddText(m, u"Hi", Black, "Helvetica", 10, 0, -2, 12, 9, {0, 7});
    auto list = f.GetTextList();
    ASSERT_EQ(list->TextCount(), 1);
    const TPDFTextListItem& item = list->Texts()[0];
    // The run starts at (100, 700), is offset -2 downward and is 12 wide and 9 tall. This gives
    // the corners bottom-left, bottom-right, top-right and top-left: (100, 698), (112, 698), (112,
    // 707), (100, 707).
    EXPECT_EQ(item.Bounds, (std::array<double, 8>{100, 698, 112, 698, 112, 707, 100, 707}));
    // The unit widths are 7 - 0 = 7 and 12 - 7 = 5, each doubled by the scale.
    EXPECT_EQ(item.Widths, (std::vector<double>{14, 10}));
    EXPECT_EQ(item.FontName, "Helvetica");
    EXPECT_EQ(item.FontSize, 10);
    EXPECT_EQ(item.Color.HexColor, "#000000");
    EXPECT_EQ(list->TextBounds(1, 1), list->TextBounds(1, 7)) << "left edge";
    EXPECT_EQ(list->TextBounds(1, 2), list->TextBounds(1, 4)) << "bottom edge";
    EXPECT_GT(list->TextBounds(1, 6), list->TextBounds(1, 2));
    // An item index or corner position out of range, including index 0, gives -1.
    for (const auto& [index, bound] : {std::pair{0, 1}, {2, 1}, {1, 0}, {1, 9}}) {
        EXPECT_EQ(list->TextBounds(index, bound), -1.0) << index << " " << bound;
    }
    EXPECT_EQ(list->TextString(0), u"");
    EXPECT_EQ(list->TextString(2), u"");
    // A funnel with no runs gives an empty list.
    EXPECT_EQ(TPDFTextFunnel().GetTextList()->TextCount(), 0);
}

TEST(TextFunnel, SortBlocksOrdersByTopThenLeft)
{
    TPDFTextFunnel f = EngineFunnel();
    f.FSortBlocks = true;
    Offer(f, 300, 600, u"c");
    Offer(f, 300, 700, u"b");
    Offer(f, 100, 700, u"a");
    // "a" and "b" share the top line at 700 and are ordered left to right; "c" lies lower and
    // comes after them.
    EXPECT_EQ(Texts(f), (TTexts{u"a", u"b", u"c"}));
    f.FSortBlocks = false;
    // GetTextList builds the list again and now keeps the order in which the blocks were made.
    EXPECT_EQ(Texts(f), (TTexts{u"c", u"b", u"a"}));
}

TEST(TextFunnel, NonFiniteGeometryIsDropped)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TPDFTextFunnel f = EngineFunnel();
    // These four runs have an infinite x, a NaN width, a size times scale of 1e300 * 1e300 that
    // overflows to infinity, and a NaN size. All four are dropped, and only the finite "ok" run
    // remains.
    f.AddText({1, 0, 0, 1, inf, 700}, u"a", Black, "F", 10, 0, 0, 5, 10, {0});
    f.AddText({1, 0, 0, 1, 100, 700}, u"b", Black, "F", 10, 0, 0, nan, 10, {0});
    f.AddText({1e300, 0, 0, 1e300, 0, 0}, u"c", Black, "F", 10, 1e300, 0, 5, 10, {0});
    f.AddText({1, 0, 0, 1, 100, 700}, u"d", Black, "F", nan, 0, 0, 5, 10, {0});
    Offer(f, 100, 600, u"ok");
    EXPECT_EQ(Texts(f), TTexts{u"ok"});
}

TEST(TextFunnel, FarOffBlocksKeepTheirBoxInRange)
{
    TPDFTextFunnel f = EngineFunnel();
    // The run spans from -1e15 to 1e15. The test checks that the block's width stays positive and
    // equals Right - Left at that scale.
    f.AddText({1, 0, 0, 1, -1e15, -1e15}, u"far", Black, "F", 10, 0, 0, 2e15, 2e15, {0, 1, 2});
    f.UpdateSList();
    const TPDFTextFunnelBlock& b = f.TextBlock(0);
    EXPECT_GT(b.Width, 0);
    EXPECT_GT(b.Height, 0);
    EXPECT_EQ(b.Width, b.Right - b.Left);
}

TEST(TextFunnel, AHostilePageStopsAtTheSearchBound)
{
    // Runs far apart on one line never join: every run is compared with every block of the
    // line before it.
    TPDFTextFunnel f = EngineFunnel();
    int runs = 0;
    while (runs < 100000) {
        // Each run is 5 wide and starts 20 after the last, a gap of 15, so no two runs join.
        Offer(f, 100 + 20 * double(runs), 700, u"x");
        ++runs;
    }
    // The test expects fewer blocks than runs offered, with the comparison count past
    // ReaderLimits::MaxFunnelComparisons.
    EXPECT_LT(f.BlockCount(), runs);
    EXPECT_GT(f.Comparisons(), ReaderLimits::MaxFunnelComparisons);
}

TEST(TextFunnel, AVeryLongLineIsCutIntoBoundedBlocks)
{
    // One text object of 2,000 runs of 7 units that touch: one line, no text lost.
    TPDFTextFunnel f = EngineFunnel();
    for (int run = 0; run < 2000; ++run) {
        // Seven units of 5 make each run 35 wide, so each run starts exactly where the last one
        // ends.
        Offer(f, 100 + 35 * double(run), 700, u"abcdefg");
    }
    const auto list = f.GetTextList();
    std::size_t units = 0;
    for (const auto& item : list->Texts()) {
        EXPECT_LE(item.Text.size(), ReaderLimits::MaxBlockUnits);
        units += item.Text.size();
    }
    // All 2000 * 7 = 14000 units survive the cut into blocks of at most
    // ReaderLimits::MaxBlockUnits.
    EXPECT_EQ(units, 2000u * 7);
    EXPECT_GT(list->TextCount(), 1);
}

TEST(TextFunnel, ClipDropsRunsWhollyOutsideIt)
{
    TPDFTextFunnel f = EngineFunnel();
    // The clip is enabled with bounds of 0 to 300 in both x and y.
    f.FClip = {true, 0, 0, 300, 300};
    Offer(f, 100, 700, u"out");
    // "edge" spans from 295 to 315, partly inside the clip, so it is kept. "below" reaches only
    // from -12 to -2, wholly below the clip, so it is dropped.
    Offer(f, 295, 100, u"edge");
    Offer(f, 100, -12, u"below");
    EXPECT_EQ(Texts(f), (TTexts{u"edge"}));
}

} // namespace
