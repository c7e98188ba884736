#include "statement/RunningBalance.h"

#include "model/AmountHelper.h"
#include "model/AppLog.h"
#include "model/ParsedTransaction.h"
#include "model/Runtime.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <optional>

namespace {

// A sign is settled only between balances at most this many rows apart: over a longer
// stretch a row the recogniser missed could match twice another row's amount by chance.
constexpr size_t MaxRowsBetweenBalances = 12;


long long Amount(const TBalanceRow& row)
{
    return row.Transaction != nullptr ? TAmountHelper::Cents(row.Transaction->Amount()) : 0;
}

String Money(double v)
{
    return FloatToStrF(v, 2, TFormatSettings::EnglishUS());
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
    // The link chains as read, its amounts are not all zero and every row's sign is printed:
    // a vote for the sense it was judged in.
    bool Vote = false;
};

// How the rows between two balances are reached: forward, the rows after from up to to make
// the change from from's balance to to's; against the printed order, those of from up to the
// row before to make the change from to's balance to from's.
struct TReading
{
    bool Forward = true;
    // +1: the balance rises with money in; -1: with money owed.
    int Sense = 1;

    size_t First(size_t from) const { return Forward ? from + 1 : from; }
    size_t Last(size_t to) const { return Forward ? to : to - 1; }
};

// The link between the balance rows from and to (from < to).
TLink Judge(const std::vector<TBalanceRow>& rows, size_t from, size_t to, const TReading& reading)
{
    TLink link;
    const size_t first = reading.First(from);
    const size_t last = reading.Last(to);
    if (last + 1 - first > MaxRowsBetweenBalances) {
        return link;
    }
    const long long rise = TAmountHelper::Cents(rows[to].Balance) - TAmountHelper::Cents(rows[from].Balance);
    const long long change = (reading.Forward ? rise : -rise) * reading.Sense;
    long long sum = 0;
    bool printed = true;
    for (size_t j = first; j <= last; ++j) {
        sum += Amount(rows[j]);
        printed = printed && (rows[j].Transaction == nullptr || rows[j].SignPrinted);
    }
    if (sum == change) {
        link.Verdict = TVerdict::Chains;
        link.Vote = printed && sum != 0;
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

struct TJudged
{
    std::vector<TLink> Links;
    int Fitting = 0; // links that chain, or do once one sign is turned
    int Votes = 0;
};

TJudged JudgeAll(const std::vector<TBalanceRow>& rows, const std::vector<size_t>& balanced,
                 const TReading& reading)
{
    TJudged judged;
    for (size_t k = 1; k < balanced.size(); ++k) {
        judged.Links.push_back(Judge(rows, balanced[k - 1], balanced[k], reading));
        judged.Fitting += judged.Links.back().Verdict != TVerdict::Broken ? 1 : 0;
        judged.Votes += judged.Links.back().Vote ? 1 : 0;
    }
    return judged;
}

// Whether every balance printed stands on a line of its own, none beside a row's amount.
bool OnlyStatedBalances(const std::vector<TBalanceRow>& rows)
{
    return std::none_of(rows.begin(), rows.end(), [](const TBalanceRow& row) {
        return row.HasBalance && row.Transaction != nullptr;
    });
}

// Whether the rows run from the newest to the oldest: their first date is later than their
// last.
bool NewestFirstByDates(const std::vector<TBalanceRow>& rows)
{
    const auto first = std::find_if(rows.begin(), rows.end(),
                                    [](const TBalanceRow& row) { return row.Transaction; });
    const auto last = std::find_if(rows.rbegin(), rows.rend(),
                                   [](const TBalanceRow& row) { return row.Transaction; });
    return first != rows.end() && (*first).Transaction->Date() > (*last).Transaction->Date();
}

// The balances read against the rows: the rows with the balance before the period where it
// anchors the oldest row, the rows that print a balance, and the links between them judged in
// the direction and sense taken. Chained is false where the balances decide nothing.
struct TPlan
{
    std::vector<TBalanceRow> Rows;
    bool Anchored = false;     // the balance before the period stands first
    bool AnchoredLast = false; // or last (rows listed newest first)
    std::vector<size_t> Balanced;
    bool Chained = false;
    int Direction = 0; // 0: in printed order, 1: against it
    int Sense = 0;     // 0: money in, 1: money owed
    TJudged Judged;
    int Votes[2] = {0, 0}; // per sense, stretches of printed signs that chain so

    TReading Reading() const { return {Direction == 0, Sense == 0 ? 1 : -1}; }
};

TPlan Plan(const std::vector<TBalanceRow>& printed, std::optional<double> opening,
           TBalanceSense sense)
{
    TPlan plan;
    size_t printedBalances = 0;
    for (const TBalanceRow& row : printed) {
        printedBalances += row.HasBalance ? 1 : 0;
    }
    if (printedBalances < 3) {
        return plan;
    }
    // The balance before the period, where no stated balance opens the rows, stands before
    // the oldest row: the first in printed order, or the last of rows listed newest first. It
    // tells that row's sign as the next balance tells the next row's.
    std::vector<TBalanceRow>& rows = plan.Rows;
    plan.Anchored = opening.has_value() && printed.front().Transaction != nullptr;
    plan.AnchoredLast = opening.has_value() && printed.back().Transaction != nullptr;
    if (plan.Anchored) {
        rows.push_back({nullptr, true, *opening});
    }
    rows.insert(rows.end(), printed.begin(), printed.end());
    if (plan.AnchoredLast) {
        rows.push_back({nullptr, true, *opening});
    }
    for (size_t k = 0; k < rows.size(); ++k) {
        if (rows[k].HasBalance) {
            plan.Balanced.push_back(k);
        }
    }
    // [direction][sense]: forward or against the printed order; money in or money owed.
    TJudged judged[2][2];
    int fitting[2] = {0, 0};
    for (int d = 0; d < 2; ++d) {
        for (int s = 0; s < 2; ++s) {
            judged[d][s] = JudgeAll(rows, plan.Balanced, {d == 0, s == 0 ? 1 : -1});
            // The balance before the period decides nothing of the direction, and stands
            // only before the oldest row of the direction judged.
            for (const bool last : {false, true}) {
                if (!(last ? plan.AnchoredLast : plan.Anchored)) {
                    continue;
                }
                TLink& link = last ? judged[d][s].Links.back() : judged[d][s].Links.front();
                judged[d][s].Fitting -= link.Verdict != TVerdict::Broken ? 1 : 0;
                if (last == (d == 0)) {
                    judged[d][s].Votes -= link.Vote ? 1 : 0;
                    link = TLink();
                }
            }
            fitting[d] = std::max(fitting[d], judged[d][s].Fitting);
        }
    }
    int d = fitting[0] >= fitting[1] ? 0 : 1;
    if (fitting[d] == fitting[1 - d] && OnlyStatedBalances(rows)) {
        // Balances stated only on lines of their own between the rows (carried forward, a
        // day's) part the same rows whichever way the rows run: the dates tell the way.
        d = NewestFirstByDates(rows) ? 1 : 0;
    } else if (fitting[d] == fitting[1 - d]) {
        return plan;
    }
    if (fitting[d] < 2) {
        return plan;
    }
    plan.Chained = true;
    plan.Direction = d;
    plan.Votes[0] = judged[d][0].Votes;
    plan.Votes[1] = judged[d][1].Votes;
    // Money owed only where more stretches of printed signs chain so than with money in.
    plan.Sense = sense == TBalanceSense::MoneyOwed         ? 1
                 : sense == TBalanceSense::MoneyIn         ? 0
                 : judged[d][1].Votes > judged[d][0].Votes ? 1
                                                           : 0;
    plan.Judged = std::move(judged[d][plan.Sense]);
    return plan;
}

} // namespace

TBalanceFit FitBalances(const std::vector<TBalanceRow>& printed, std::optional<double> opening,
                        TBalanceSense sense)
{
    TBalanceFit fit;
    fit.ConfirmedRows.assign(printed.size(), false);
    const TPlan plan = Plan(printed, opening, sense);
    if (!plan.Chained) {
        return fit;
    }
    fit.Chained = true;
    fit.Owed = plan.Sense == 1;
    const TReading reading = plan.Reading();
    const size_t first = plan.Anchored ? 1 : 0; // the row of printed[0]
    for (size_t k = 0; k < plan.Judged.Links.size(); ++k) {
        if (plan.Judged.Links[k].Verdict != TVerdict::Chains) {
            continue;
        }
        for (size_t j = reading.First(plan.Balanced[k]); j <= reading.Last(plan.Balanced[k + 1]);
             ++j) {
            if (plan.Rows[j].Transaction != nullptr) {
                ++fit.Confirmed;
                fit.ConfirmedRows[j - first] = true;
            }
        }
    }
    return fit;
}

TBalanceVerdict SettleSignsByBalance(const std::vector<TBalanceRow>& printed,
                                     std::optional<double> opening, TBalanceSense sense)
{
    TBalanceVerdict verdict;
    verdict.Confirmed.assign(printed.size(), false);
    const TPlan plan = Plan(printed, opening, sense);
    if (!plan.Chained) {
        return verdict;
    }
    const std::vector<TBalanceRow>& rows = plan.Rows;
    const std::vector<size_t>& balanced = plan.Balanced;
    const TReading reading = plan.Reading();
    verdict.Chained = true;
    verdict.NewestFirst = plan.Direction == 1;
    verdict.Owed = plan.Sense == 1;
    if (verdict.Owed) {
        log(u"running balance: the balance rises with money owed: " + IntToStr(plan.Votes[1]) +
            u" stretches of rows with printed signs chain so, " + IntToStr(plan.Votes[0]) +
            u" with money in");
    }
    std::vector<bool> confirmed(rows.size(), false);
    for (size_t k = 0; k < plan.Judged.Links.size(); ++k) {
        const TLink& link = plan.Judged.Links[k];
        if (link.Verdict == TVerdict::Broken) {
            continue;
        }
        for (size_t j = reading.First(balanced[k]); j <= reading.Last(balanced[k + 1]); ++j) {
            confirmed[j] = rows[j].Transaction != nullptr;
        }
        if (link.Verdict != TVerdict::OneSign) {
            continue;
        }
        TParsedTransaction& T = *rows[link.Row].Transaction;
        const double before = T.Amount();
        T.SetAmount(-before);
        ++verdict.Changed;
        log(u"sign set by the running balance: " + FormatDateTime(u"yyyy-mm-dd", T.Date()) + u" " +
            Money(before) + u" becomes " + Money(T.Amount()) + u", balances " +
            Money(rows[balanced[k]].Balance) + u" and " + Money(rows[balanced[k + 1]].Balance) +
            ((plan.Anchored && k == 0) || (plan.AnchoredLast && k + 1 == plan.Judged.Links.size())
                 ? u" (the balance before the period)"
                 : u""));
    }
    verdict.Confirmed.assign(confirmed.begin() + (plan.Anchored ? 1 : 0),
                             confirmed.end() - (plan.AnchoredLast ? 1 : 0));
    return verdict;
}

bool UnnamedFiguresChain(const std::vector<TBalanceRow>& rows)
{
    int links = 0;
    int forward = 0;
    int backward = 0;
    for (size_t k = 1; k < rows.size(); ++k) {
        const TBalanceRow& above = rows[k - 1];
        const TBalanceRow& below = rows[k];
        if (!above.HasBalance || !below.HasBalance || above.Transaction == nullptr ||
            below.Transaction == nullptr) {
            continue;
        }
        const long long move =
            std::llabs(TAmountHelper::Cents(below.Balance) - TAmountHelper::Cents(above.Balance));
        ++links;
        forward += move == std::llabs(Amount(below)) ? 1 : 0;
        backward += move == std::llabs(Amount(above)) ? 1 : 0;
    }
    const int chained = std::max(forward, backward);
    return chained >= 2 && chained * 5 >= links * 4;
}

std::vector<bool> StatedBalancesThatChain(const std::vector<TBalanceRow>& rows,
                                          const std::vector<bool>& stated,
                                          std::optional<double> opening)
{
    std::vector<bool> chained(rows.size(), false);
    // The places where a balance stands: the one before the period, the rows and lines that
    // print one, and the lines that may state one.
    struct TPoint
    {
        long long Value = 0;
        size_t Row = 0;        // its index in rows; rows.size() for the one before the period
        bool OwnRow = false;   // a row printing its balance beside its amount
        bool Doubtful = false; // a figure that may state the balance
    };
    std::vector<TPoint> points;
    if (opening && (rows.empty() || rows.front().Transaction != nullptr || stated.front())) {
        points.push_back({TAmountHelper::Cents(*opening), rows.size()});
    }
    for (size_t k = 0; k < rows.size(); ++k) {
        if (stated[k]) {
            const double figure =
                rows[k].Transaction != nullptr ? rows[k].Transaction->Amount() : rows[k].Balance;
            points.push_back({TAmountHelper::Cents(figure), k, false, true});
        } else if (rows[k].HasBalance) {
            points.push_back(
                {TAmountHelper::Cents(rows[k].Balance), k, rows[k].Transaction != nullptr, false});
        }
    }
    // Per link between neighbouring points: 2 where the rows between make the move, 1 where the
    // figure repeats with no row between, 0 where they do not chain.
    std::vector<int> links;
    for (size_t p = 1; p < points.size(); ++p) {
        const TPoint& from = points[p - 1];
        const TPoint& to = points[p];
        long long between = 0;
        int count = 0;
        for (size_t j = from.Row == rows.size() ? 0 : from.Row + 1; j < to.Row; ++j) {
            if (rows[j].Transaction != nullptr && !stated[j]) {
                between += Amount(rows[j]);
                ++count;
            }
        }
        const long long move = std::llabs(to.Value - from.Value);
        // Rows listed oldest first reach the balance a row prints with its own amount, rows
        // listed newest first leave it with that amount.
        const long long after = to.OwnRow ? between + Amount(rows[to.Row]) : between;
        const long long before = from.OwnRow ? between + Amount(rows[from.Row]) : between;
        const bool moves =
            (to.OwnRow || count > 0) && move != 0 &&
            (move == std::llabs(after) || (from.OwnRow && move == std::llabs(before)));
        links.push_back(moves ? 2 : count == 0 && !to.OwnRow && move == 0 ? 1 : 0);
    }
    // Figures the rows move, then those that repeat a balance stated or taken.
    std::vector<bool> taken(points.size(), false);
    for (size_t p = 0; p < points.size(); ++p) {
        taken[p] = !points[p].Doubtful || (p > 0 && links[p - 1] == 2) ||
                   (p + 1 < points.size() && links[p] == 2);
    }
    for (size_t p = 0; p < points.size(); ++p) {
        if (!taken[p] && ((p > 0 && links[p - 1] == 1 && taken[p - 1]) ||
                          (p + 1 < points.size() && links[p] == 1 && taken[p + 1]))) {
            taken[p] = true;
        }
    }
    for (size_t p = 0; p < points.size(); ++p) {
        if (points[p].Doubtful && taken[p]) {
            chained[points[p].Row] = true;
        }
    }
    return chained;
}
