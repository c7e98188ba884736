// Rows printed without a year across a year end: the months before the turn take the year
// before, where nothing printed gives the rows their years.

#include "model/ParsedTransaction.h"
#include "statement/YearEnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// One printed row; Yearless marks a row whose printed date had no year, and only such rows also go
// into the second list given to PlaceAcrossYearEnd.
struct TRow
{
    int Month;
    int Day;
    bool Yearless;
};

// When ReadIn is empty every row is read in 2022; otherwise it gives each row's read year in
// printed order and must be as long as Rows.
struct TCase
{
    const char* Why;
    std::vector<TRow> Rows; // in printed order, all read in 2022 unless Years says otherwise
    std::vector<int> Years; // after the placing
    std::vector<int> ReadIn = {};
};

// In "December into January" all four rows are read in 2022 and the expected years are 2021, 2021,
// 2022, 2022: the two December rows come before the turn to January, so they move back one year.
const TCase Cases[] = {
    {"December into January", {{12, 17, true}, {12, 29, true}, {1, 3, true}, {1, 13, true}},
     {2021, 2021, 2022, 2022}},
    {"listed newest first, November to January with no December row",
     {{1, 10, true}, {11, 28, true}, {11, 20, true}},
     {2022, 2021, 2021}},
    {"within one year", {{3, 1, true}, {4, 2, true}}, {2022, 2022}},
    {"a row that prints its year: the years are read", {{12, 17, true}, {1, 3, false}},
     {2022, 2022}},
    {"rows already in two years", {{12, 17, true}, {1, 3, true}}, {2021, 2022}, {2021, 2022}},
    {"months all round the year: no turn to find",
     {{1, 5, true}, {4, 5, true}, {7, 5, true}, {10, 5, true}, {12, 5, true}},
     {2022, 2022, 2022, 2022, 2022}},
};

TEST(YearEnd, MonthsBeforeTheTurnTakeTheYearBefore)
{
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Why);
        std::vector<std::unique_ptr<TParsedTransaction>> owned;
        std::vector<TParsedTransaction*> rows;
        std::vector<TParsedTransaction*> yearless;
        for (size_t k = 0; k < c.Rows.size(); ++k) {
            const TRow& r = c.Rows[k];
            owned.push_back(std::make_unique<TParsedTransaction>(u"Default", String()));
            const int year = c.ReadIn.empty() ? 2022 : c.ReadIn[k];
            // Every date carries 13:00 as a fraction of a day, so the check below proves that
            // placing changes only the whole-day part.
            owned.back()->SetDate(EncodeDate(year, r.Month, r.Day) + 13.0 / 24);
            rows.push_back(owned.back().get());
            if (r.Yearless) {
                yearless.push_back(owned.back().get());
            }
        }
        // Both lists hold the same pointers: rows is every row in printed order, and yearless is
        // the subset whose year may be changed.
        PlaceAcrossYearEnd(rows, yearless);
        std::vector<int> years;
        for (const TParsedTransaction* T : rows) {
            years.push_back(YearOf(T->Date()));
            // floor removes the day part, leaving the time of day; e.g. 13.0 / 24 is about 0.5417.
            EXPECT_NEAR(T->Date() - std::floor(T->Date()), 13.0 / 24, 1e-6);
        }
        EXPECT_EQ(years, c.Years);
    }
    FreeParsedAccounts();
}

} // namespace
