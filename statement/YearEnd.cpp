#include "statement/YearEnd.h"

#include "model/AppLog.h"
#include "model/ParsedTransaction.h"
#include "model/Runtime.h"

#include <cmath>
#include <unordered_set>

namespace {

// A statement's rows span at most this many months for their months alone to tell where the
// year turns: past it, a gap of empty months no longer marks the start of the statement.
constexpr int MinEmptyMonths = 6;

} // namespace

void PlaceAcrossYearEnd(const std::vector<TParsedTransaction*>& rows,
                        const std::vector<TParsedTransaction*>& yearless)
{
    const std::unordered_set<const TParsedTransaction*> withoutYear(yearless.begin(),
                                                                     yearless.end());
    bool months[13] = {};
    int year = 0;
    for (const TParsedTransaction* T : rows) {
        if (T->Date() <= 0) {
            continue;
        }
        // A row that prints its year, or rows already in different years: the years are read.
        if (!withoutYear.contains(T) || (year != 0 && YearOf(T->Date()) != year)) {
            return;
        }
        year = YearOf(T->Date());
        months[MonthOf(T->Date())] = true;
    }
    // The rows' span starts after the longest run of months without a row; it runs across
    // December into January when that run lies inside the year, not across its turn.
    int longest = 0;
    int first = 0; // the first month of the span: the one after the longest empty run
    for (int start = 1; start <= 12; ++start) {
        int empty = 0;
        while (empty < 12 && !months[(start - 1 + empty) % 12 + 1]) {
            ++empty;
        }
        if (empty > longest) {
            longest = empty;
            first = (start - 1 + empty) % 12 + 1;
        }
    }
    // Rows in months before the span's first month come after the turn.
    bool turns = false;
    for (int month = 1; month < first; ++month) {
        turns = turns || months[month];
    }
    if (year == 0 || longest < MinEmptyMonths || !turns) {
        return;
    }
    for (TParsedTransaction* T : rows) {
        if (T->Date() > 0 && MonthOf(T->Date()) >= first) {
            TDateTime moved = 0;
            // Months from the span's first on are before the turn; none of them is February.
            if (TryEncodeDate(year - 1, MonthOf(T->Date()), DayOf(T->Date()), moved)) {
                T->SetDate(moved + (T->Date() - std::floor(T->Date())));
            }
        }
    }
    log(u"rows without a year across a year end: months from " + IntToStr(first) +
        u" on take " + IntToStr(year - 1));
}
