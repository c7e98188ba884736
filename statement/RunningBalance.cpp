#include "statement/RunningBalance.h"

#include "model/AppLog.h"
#include "model/ParsedTransaction.h"
#include "model/Runtime.h"

#include <cmath>
#include <cstddef>

namespace {

// A sign is settled only between balances at most this many rows apart: over a longer
// stretch a row the recogniser missed could match twice another row's amount by chance.
constexpr size_t MaxRowsBetweenBalances = 12;

// Amounts and balances compared in cents, free of the rounding of sums of doubles. Amounts
// stay below 10^12, so this fits.
long long Cents(double v)
{
    return std::llround(v * 100);
}

long long Amount(const TBalanceRow& row)
{
    return row.Transaction != nullptr ? Cents(row.Transaction->Amount()) : 0;
}

enum class TVerdict
{
    Chains,  // the amounts between the balances add up to their change
    OneSign, // they do once one row's sign is turned: that row, alone
    Broken   // they do not chain
};

struct TLink
{
    TVerdict Verdict = TVerdict::Broken;
    size_t Row = 0; // the row whose sign is turned (OneSign)
};

// The link between the balance rows from and to (from < to). Forward, the amounts of the
// rows after from up to to make the change from from's balance to to's; against the printed
// order, those of from up to the row before to make the change from to's balance to from's.
TLink Judge(const std::vector<TBalanceRow>& rows, size_t from, size_t to, bool forward)
{
    TLink link;
    const size_t first = forward ? from + 1 : from;
    const size_t last = forward ? to : to - 1;
    if (last + 1 - first > MaxRowsBetweenBalances) {
        return link;
    }
    const long long change = forward ? Cents(rows[to].Balance) - Cents(rows[from].Balance)
                                     : Cents(rows[from].Balance) - Cents(rows[to].Balance);
    long long sum = 0;
    for (size_t j = first; j <= last; ++j) {
        sum += Amount(rows[j]);
    }
    if (sum == change) {
        link.Verdict = TVerdict::Chains;
        return link;
    }
    int candidates = 0;
    for (size_t j = first; j <= last; ++j) {
        const long long amount = Amount(rows[j]);
        if (amount != 0 && sum - 2 * amount == change) {
            ++candidates;
            link.Row = j;
        }
    }
    if (candidates == 1) {
        link.Verdict = TVerdict::OneSign;
    }
    return link;
}

} // namespace

int SettleSignsByBalance(const std::vector<TBalanceRow>& rows)
{
    std::vector<size_t> balanced;
    for (size_t k = 0; k < rows.size(); ++k) {
        if (rows[k].HasBalance) {
            balanced.push_back(k);
        }
    }
    if (balanced.size() < 3) {
        return 0;
    }
    std::vector<TLink> links[2]; // [0] forward, [1] against the printed order
    int chaining[2] = {0, 0};
    for (int d = 0; d < 2; ++d) {
        for (size_t k = 1; k < balanced.size(); ++k) {
            links[d].push_back(Judge(rows, balanced[k - 1], balanced[k], d == 0));
            chaining[d] += links[d].back().Verdict != TVerdict::Broken ? 1 : 0;
        }
    }
    const int d = chaining[0] >= chaining[1] ? 0 : 1;
    if (chaining[d] < 2 || chaining[d] == chaining[1 - d]) {
        return 0;
    }
    int changed = 0;
    for (const TLink& link : links[d]) {
        if (link.Verdict != TVerdict::OneSign) {
            continue;
        }
        TParsedTransaction& T = *rows[link.Row].Transaction;
        const double before = T.Amount();
        T.SetAmount(-before);
        ++changed;
        log(u"sign set by the running balance: " + FormatDateTime(u"yyyy-mm-dd", T.Date()) + u" " +
            FloatToStrF(before, 2, TFormatSettings::EnglishUS()) + u" becomes " +
            FloatToStrF(T.Amount(), 2, TFormatSettings::EnglishUS()));
    }
    return changed;
}
