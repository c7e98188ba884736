// Generated statements (support/generator) read as the window reads them, with both engines,
// with the year set as a user sets "Year is:" and without it, and compared with their truth
// as the corpus test compares real statements. The test prints the share right per value of
// every dimension of the space and keeps the figures in
// tests/fixtures/generated_statement_figures.tsv: a change that reads any value worse fails
// here, and so does one that reads better until the file is rewritten, so that the figures
// kept are always today's (set TALLOWBY_UPDATE_GENERATOR_FIGURES=1 and review the diff).
// bench/generated_statements.cpp reads thousands of seeds the same way, for measuring.

#include "support/TestFolder.h"
#include "support/generator/GeneratedStatementReading.h"
#include "support/generator/StatementGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Enough seeds that every dimension value is read fifteen times and more (the sixteen
// languages, of which there are most, as the least of them), few enough that the test takes
// about a minute and a half under the sanitizers.
constexpr std::uint32_t FirstSeed = 1;
constexpr std::uint32_t SeedCount = 400;

const fs::path FiguresFile =
    fs::path(TALLOWBY_SOURCE_DIR) / "tests" / "fixtures" / "generated_statement_figures.tsv";

// What the test reads is worth reading: every dimension value is printed often enough that a
// share per value says something (after the choices gave way to each other), and no two texts
// on one printed line overlap or touch, so every column stands apart from its neighbours and
// within the page as a bank prints it.
TEST(GeneratedStatements, EveryValueIsPrintedOftenAndTextsStandApart)
{
    std::map<std::pair<int, int>, int> seen;
    for (std::uint32_t seed = FirstSeed; seed < FirstSeed + SeedCount; ++seed) {
        const TGeneratedStatement statement = GenerateStatement(seed);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + statement.Choices.Text());
        for (const TDimensionInfo& info : StatementSpace()) {
            ++seen[{static_cast<int>(info.Dimension), statement.Choices[info.Dimension]}];
        }
        int page = 0;
        for (const TTestPage& p : statement.Pdf.Pages()) {
            ++page;
            std::vector<TTestTextRun> runs = p.Runs;
            std::sort(runs.begin(), runs.end(), [](const TTestTextRun& a, const TTestTextRun& b) {
                return a.Y != b.Y ? a.Y > b.Y : a.X < b.X;
            });
            for (size_t k = 1; k < runs.size(); ++k) {
                const TTestTextRun& a = runs[k - 1];
                const TTestTextRun& b = runs[k];
                if (std::abs(a.Y - b.Y) > 0.01) {
                    continue;
                }
                const double end = a.X + TTestPdf::TextWidth(a.Text, a.Size, a.Font);
                EXPECT_GE(b.X - end, 4.0)
                    << "page " << page << ": \"" << a.Text << "\" and \"" << b.Text << "\"";
            }
            for (const TTestTextRun& run : runs) {
                EXPECT_GE(run.X, 20.0) << run.Text;
                EXPECT_LE(run.X + TTestPdf::TextWidth(run.Text, run.Size, run.Font), p.Width - 20)
                    << "page " << page << ": \"" << run.Text << "\" runs off the page";
            }
        }
    }
    for (const TDimensionInfo& info : StatementSpace()) {
        for (size_t v = 0; v < info.Values.size(); ++v) {
            EXPECT_GE((seen[{static_cast<int>(info.Dimension), static_cast<int>(v)}]), 15)
                << info.Name << "=" << info.Values[v];
        }
    }
}

TEST(GeneratedStatements, SharesRightPerDimensionValueDoNotFall)
{
    if (!PrepareGeneratedReading()) {
        GTEST_SKIP() << "PDFium is not available";
    }
    // Three processes read at once, fewer where TALLOWBY_JOBS caps the tests' work, as it caps
    // the build and ctest.
    int readers = 3;
    if (const char* jobs = std::getenv("TALLOWBY_JOBS"); jobs != nullptr && std::atoi(jobs) > 0) {
        readers = std::min(readers, std::atoi(jobs));
    }
    const std::vector<TSeedReading> readings =
        ReadSeeds(FirstSeed, FirstSeed + SeedCount - 1, readers);
    ASSERT_EQ(readings.size(), SeedCount) << "a reading process failed: read the missing seeds "
                                             "with bench/generated_statements --write";
    TDimensionTally tally;
    for (const TSeedReading& reading : readings) {
        tally.Add(reading.Choices, reading.Figures);
    }
    std::printf("%s", tally.Table().c_str());

    const auto kept = TDimensionTally::ParseFigures(ReadFileBytes(FiguresFile));
    for (const auto& [key, now] : tally.Figures()) {
        SCOPED_TRACE(key);
        const auto was = kept.find(key);
        if (was == kept.end()) {
            ADD_FAILURE() << "no figures kept for the dimension value";
            continue;
        }
        for (int e = 0; e < EngineCount; ++e) {
            for (int m = 0; m < YearModeCount; ++m) {
                const TReadFigures& a = was->second[e][m];
                const TReadFigures& b = now[e][m];
                const std::string reading = std::string(EngineNames[e]) + ", " + YearModeNames[m];
                EXPECT_GE(b.Right, a.Right) << reading << ": fewer transactions right";
                EXPECT_LE(b.Read - b.Right, a.Read - a.Right) << reading << ": more read wrong";
                EXPECT_GE(b.StatementsRight, a.StatementsRight)
                    << reading << ": fewer statements wholly right";
                // The reading says nothing where it is right, and something where it is not.
                EXPECT_EQ(b.SaidWhenRight, 0)
                    << reading << ": a statement read right said something";
                EXPECT_EQ(b.SilentWhenWrong, 0)
                    << reading << ": a statement read wrong said nothing";
                EXPECT_TRUE(a == b) << reading
                                    << ": figures changed: rewrite them with "
                                       "TALLOWBY_UPDATE_GENERATOR_FIGURES=1";
            }
        }
    }
    for (const auto& [key, was] : kept) {
        EXPECT_TRUE(tally.Figures().count(key)) << key << ": kept but no longer drawn";
    }
    if (const char* update = std::getenv("TALLOWBY_UPDATE_GENERATOR_FIGURES");
        update != nullptr && std::string(update) == "1") {
        std::ofstream(FiguresFile, std::ios::binary | std::ios::trunc)
            << TDimensionTally::FiguresText(tally.Figures());
    }
}

// Generated statements that once read wrong, each read whole with both engines, with the year
// and without, with the shape that misled the reading. Shapes a hand-built page cannot show
// (an engine's glyph boxes, pages of a whole statement) are kept here.
TEST(GeneratedStatements, StatementsOnceReadWrongReadWhole)
{
    if (!PrepareGeneratedReading()) {
        GTEST_SKIP() << "PDFium is not available";
    }
    const std::vector<std::pair<std::uint32_t, const char*>> cases{
        {1379, "a row's description lines above the next row, whose first word an accent over "
               "a capital sets in a taller box a unit right of its column's edge (\"İGDAŞ\")"},
        {13565, "the same with \"İSTANBULKART\""},
        {13944, "the same above a carried balance (\"Übertrag\") at a page's foot"},
        {13184, "money in and out headings over columns of amounts in some rows each, in most "
                "rows between them"},
        {10599, "the same heading row printed again over a last page of fewer rows, its amounts "
                "under none of its headings: it takes every column the page before named"},
        {19950, "rows grouped by day under a booking and a value date heading, a type column "
                "under no heading beside the value date: the rows printing only their value "
                "date keep it under its heading"},
    };
    for (const auto& [seed, shape] : cases) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + shape);
        const std::vector<TSeedReading> readings = ReadSeeds(seed, seed, 1);
        ASSERT_EQ(readings.size(), 1u);
        for (int e = 0; e < EngineCount; ++e) {
            for (int m = 0; m < YearModeCount; ++m) {
                const TReadFigures& f = readings[0].Figures[e][m];
                EXPECT_EQ(f.StatementsRight, f.Statements)
                    << EngineNames[e] << ", " << YearModeNames[m] << ": " << f.Right << " of "
                    << f.Expected << " right, " << f.Read << " read";
            }
        }
    }
}

// Shapes a bank prints that mislead the reading, or that it reads right only by the
// statement's own evidence: each statement either reads wholly right and says nothing, or says
// something, with both engines, with the year and without; and a shape meant to mislead does
// so in one seed at least, so the case shows the check that says it.
TEST(GeneratedStatements, MisleadingShapesReadRightOrSaySo)
{
    if (!PrepareGeneratedReading()) {
        GTEST_SKIP() << "PDFium is not available";
    }
    struct TCase
    {
        TMisleadingShape Shape;
        std::vector<std::uint32_t> Seeds;
        bool Misleads;
        const char* Why;
    };
    const TCase cases[] = {
        {TMisleadingShape::JunkBeforeDate,
         {2, 4, 8},
         true,
         "a mark glued before a row's date: the row takes the date above it or is lost; "
         "the row read with another date than it prints, or the line unread, is said"},
        {TMisleadingShape::MoneyColumnOfOneRow,
         {7, 163},
         true,
         "the one-row column taken for the amounts leaves the other rows unread (said), or "
         "the row takes its foreign amount apart from the rows' column (said)"},
        {TMisleadingShape::DaysToTwelveUnderNamedMonth,
         {1, 2, 59},
         true,
         "the month printed settles the order; where the reading does not know its name "
         "(59: a month named in the nominative) it says which order it took"},
        {TMisleadingShape::DaysToTwelveUnsettled,
         {1, 2},
         true,
         "nothing settles the order: the user's order is taken and said"},
        {TMisleadingShape::CardWithTotalDueOnly,
         {1, 124},
         false,
         "the payment of the balance before and the total due decide the signs: read right"},
        {TMisleadingShape::BalanceEveryFewRows,
         {1, 5, 12, 201},
         false,
         "the balances carried forward and the days' balances chain with the rows and decide "
         "their signs, whether printed in the amount column or a balance column (12: once read "
         "as a card's, every sign reversed; 5: the days' balance lines read as rows; 1: the first "
         "deposit into an account at nothing taken for the balance printed after it; 201: the "
         "days' balances dated in the booking date column alone turned the value dates into the "
         "rows' dates): read right"},
        {TMisleadingShape::UnsignedWithClosingOnly,
         {1, 2, 72},
         true,
         "the rows the words name money in as such, the rest out, give the balance printed "
         "after them: read right; where they do not (72: a row lost), the balance and the "
         "rows' sum are said"},
        {TMisleadingShape::CardRowsRepeatedInDetail,
         {1, 2, 3},
         false,
         "the rows printed again in the detail table are read once, its charges kept: read "
         "right"},
        {TMisleadingShape::RowsInOneRunWithBars,
         {1, 2, 3, 4},
         false,
         "each row one run of cells parted by bars, over pages, under a heading row of bars (1, "
         "2) or none, balances carried (3, 4): read right, every page's last row too"},
        {TMisleadingShape::RowsInOneRunWithBlanks,
         {1, 2, 4, 5},
         false,
         "each row one run, a C or D after the amount, the balance after it: read right under a "
         "heading row of words (1, 2, 4) or none (5)"},
        {TMisleadingShape::CardWithTwoDateColumns,
         {1, 2, 7, 113, 123, 174},
         false,
         "the headings name the transaction's date beside the posting date, before it (1, 7, "
         "113: over made-up headings, 123: 'Received' over 'By Us' again on page 2) or after it "
         "(2; 174: 'Date of' over 'transaction' beside 'Transaction' over 'Amount'), the "
         "description a blank from the dates (2) or right against them (7): read right"},
        {TMisleadingShape::DatesOnTwoLines,
         {5, 7, 37, 42, 49, 133, 220, 247},
         false,
         "each date's year on the line below it, beside the description's further line: '28/07/' "
         "(5) and '08 ene' (49) over the year in both date columns, '15-12-' over it (7), the "
         "further line printing a date too (37); the value date column beside the booking date's "
         "still settled by the cells ('01.12.' over '2022', 247), also under a bank's name that "
         "holds a heading's word (42); rows read by their own cells under made-up headings, the "
         "year between a row and its description's further lines (133); the last row's year "
         "over a carried balance whose word's accent reaches up to it (220): read right"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(ShapeName(c.Shape)) + ": " + c.Why);
        bool misled = false;
        for (const std::uint32_t seed : c.Seeds) {
            const std::vector<TSeedReading> readings = ReadSeeds(seed, seed, 1, c.Shape);
            ASSERT_EQ(readings.size(), 1u) << "seed " << seed;
            for (int e = 0; e < EngineCount; ++e) {
                for (int m = 0; m < YearModeCount; ++m) {
                    const TReadFigures& f = readings[0].Figures[e][m];
                    const std::string reading = "seed " + std::to_string(seed) + ", " +
                                                EngineNames[e] + ", " + YearModeNames[m];
                    EXPECT_EQ(f.SaidWhenRight, 0) << reading << ": read right, said something";
                    EXPECT_EQ(f.SilentWhenWrong, 0)
                        << reading << ": " << f.Right << " of " << f.Expected << " right, "
                        << f.Read << " read, said nothing";
                    misled = misled || f.StatementsRight == 0;
                }
            }
        }
        EXPECT_EQ(misled, c.Misleads);
    }
}

// A card bill's description set right against its second date ("08 Dec 22AMAZON"): the year
// stays the date's, and no payee begins with it (the bill's payees and types begin with a
// letter).
TEST(GeneratedStatements, DatesStayOutOfThePayees)
{
    if (!PrepareGeneratedReading()) {
        GTEST_SKIP() << "PDFium is not available";
    }
    for (const std::uint32_t seed : {6u, 7u}) {
        const TStatementReading reading = ReadGeneratedStatement(
            GenerateStatement(seed, TMisleadingShape::CardWithTwoDateColumns));
        for (int e = 0; e < EngineCount; ++e) {
            for (const std::string& line : reading.Output[e][0]) {
                const size_t payee = line.find('\t', line.find('\t') + 1) + 1;
                EXPECT_FALSE(payee < line.size() &&
                             std::isdigit(static_cast<unsigned char>(line[payee])))
                    << "seed " << seed << ", " << EngineNames[e] << ": " << line;
            }
        }
    }
}

} // namespace
