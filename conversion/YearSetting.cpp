/*
 * MoveToYear finds each account's latest date, then shifts every dated row by the difference
 * between the year set and that date's year. All new dates are computed in one pass and stored in
 * a second, so a throw leaves every date unchanged.
 */
#include "conversion/YearSetting.h"

#include <algorithm>
#include <cmath>
#include <map>

void MoveToYear(const TParsedTransactionList& transactions, int year)
{
    // The latest date of each account's rows.
    std::map<const TParsedAccount*, TDateTime> latest;
    for (const auto& T : transactions) {
        // operator[] inserts 0 for a new account, so undated rows never raise an account's latest
        // date.
        TDateTime& last = latest[T->Account()];
        last = std::max(last, T->Date());
    }
    // Every new date is worked out before any is set, so the change applies to all rows or
    // to none.
    std::vector<TDateTime> moved;
    moved.reserve(transactions.size());
    for (const auto& T : transactions) {
        const TDateTime old = T->Date();
        if (old <= 0) {
            moved.push_back(0);
            continue;
        }
        int y = 0;
        int month = 0;
        int day = 0;
        DecodeDate(old, y, month, day);
        // With latest 2023-01-16 and year 2024, a 2022-12-17 row gets 2022 + 2024 - 2023 = 2023.
        const int target = y + year - YearOf(latest[T->Account()]);
        TDateTime date = 0;
        if (!TryEncodeDate(target, month, day, date) &&
            !TryEncodeDate(target, month, DaysInAMonth(target, month), date)) {
            throw EConvertError(u"Invalid year " + IntToStr(target));
        }
        // Adds back the old value's fractional part, which is its time of day.
        moved.push_back(date + std::fabs(old - std::trunc(old)));
    }
    for (size_t i = 0; i < transactions.size(); ++i) {
        // Zero marks a row without a date, which is left as it is.
        if (moved[i] != 0) {
            transactions[i]->SetDate(moved[i]);
        }
    }
}

int LatestYear(const TParsedTransactionList& transactions)
{
    TDateTime latest = 0;
    for (const auto& T : transactions) {
        latest = std::max(latest, T->Date());
    }
    return latest > 0 ? YearOf(latest) : 0;
}
