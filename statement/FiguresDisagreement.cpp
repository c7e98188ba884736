#include "statement/FiguresDisagreement.h"

#include "model/AmountHelper.h"
#include "model/ParsedTransaction.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {


// Walks the printed balances in the reading the running balance chose, the balance before the
// period standing before the oldest row where no stated balance does; each stretch between two
// balances either gives the change from one to the other or contradicts it. Unlike the sign
// settling, a long stretch counts too: its sum is a fact, whatever it could match by chance.
void JudgeBalances(const std::vector<TBalanceRow>& printed, const TBalanceVerdict& verdict,
                   std::optional<double> opening, TFiguresDisagreement& figures)
{
    if (!verdict.Chained || printed.empty()) {
        return;
    }
    figures.BalancesChain = true;
    const bool forward = !verdict.NewestFirst;
    const long long sense = verdict.Owed ? -1 : 1;
    std::vector<TBalanceRow> rows;
    const bool anchored = opening.has_value() &&
                          (forward ? printed.front() : printed.back()).Transaction != nullptr;
    if (anchored && forward) {
        rows.push_back({nullptr, true, *opening});
    }
    rows.insert(rows.end(), printed.begin(), printed.end());
    if (anchored && !forward) {
        rows.push_back({nullptr, true, *opening});
    }
    size_t from = rows.size();
    for (size_t to = 0; to < rows.size(); ++to) {
        if (!rows[to].HasBalance) {
            continue;
        }
        if (from < rows.size()) {
            // Forward, the rows after from up to to make the change from from's balance to
            // to's; against the printed order, those of from up to the row before to make the
            // change from to's balance to from's.
            const size_t first = forward ? from + 1 : from;
            const size_t last = forward ? to : to - 1;
            const long long rise = TAmountHelper::Cents(rows[to].Balance) - TAmountHelper::Cents(rows[from].Balance);
            long long sum = 0;
            int stretch = 0;
            for (size_t j = first; j <= last; ++j) {
                if (rows[j].Transaction != nullptr) {
                    sum += TAmountHelper::Cents(rows[j].Transaction->Amount());
                    ++stretch;
                }
            }
            if (sum == (forward ? rise : -rise) * sense) {
                figures.Confirmed += stretch;
            } else {
                ++figures.BrokenBalances;
            }
        }
        from = to;
    }
}

void EraseKind(std::vector<TTotalDisagreement>& totals, TTotalKind kind)
{
    std::erase_if(totals, [kind](const TTotalDisagreement& d) { return d.Kind == kind; });
}

String Money(double v)
{
    return FormatFloat(u",0.00;-,0.00", v);
}

} // namespace

TFiguresDisagreement FindFiguresDisagreement(const std::vector<TBalanceRow>& balances,
                                             const TBalanceVerdict& verdict,
                                             std::optional<double> opening,
                                             const std::vector<TPrintedTotal>& totals,
                                             const std::vector<double>& amounts, bool card)
{
    TFiguresDisagreement figures;
    figures.Rows = static_cast<int>(amounts.size());
    JudgeBalances(balances, verdict, opening, figures);

    // The sense of the balance is the one the running balance showed; without one, the balance
    // after the period contradicts the rows only where it follows from them in neither sense.
    const TBalanceSense likely = verdict.Chained ? (verdict.Owed ? TBalanceSense::MoneyOwed
                                                                 : TBalanceSense::MoneyIn)
                                 : card         ? TBalanceSense::MoneyOwed
                                                : TBalanceSense::MoneyIn;
    figures.Totals = CompareTotals(totals, amounts, likely).Disagreements;
    if (!verdict.Chained) {
        const TBalanceSense other = likely == TBalanceSense::MoneyIn ? TBalanceSense::MoneyOwed
                                                                     : TBalanceSense::MoneyIn;
        bool closingHoldsOtherwise = true;
        for (const TTotalDisagreement& d : CompareTotals(totals, amounts, other).Disagreements) {
            closingHoldsOtherwise = closingHoldsOtherwise && d.Kind != TTotalKind::Closing;
        }
        if (closingHoldsOtherwise) {
            EraseKind(figures.Totals, TTotalKind::Closing);
        }
    }
    // Only the rows' contradictions count, not the statement's own. Rows every one of which
    // its running balance confirms are right, whatever a printed sum says against them; where
    // the sums of money in and of money out both agree with the rows, a balance after the
    // period that does not follow contradicts them, not the rows; and where several balances
    // are printed before or after (several accounts, a balance carried from page to page) and
    // no pair of them fits, which pair belongs to the rows is unknown.
    if (figures.BalancesChain && figures.Confirmed == figures.Rows) {
        figures.Totals.clear();
    }
    std::map<TTotalKind, std::set<long long>> values;
    for (const TPrintedTotal& total : totals) {
        values[total.Kind].insert(TAmountHelper::Cents(total.Value));
    }
    const auto printed = [&values](TTotalKind kind) { return values[kind].size(); };
    const bool sumsAgree = printed(TTotalKind::Credits) > 0 && printed(TTotalKind::Debits) > 0 &&
                           std::none_of(figures.Totals.begin(), figures.Totals.end(),
                                        [](const TTotalDisagreement& d) {
                                            return d.Kind != TTotalKind::Closing;
                                        });
    if (sumsAgree || printed(TTotalKind::Opening) > 1 || printed(TTotalKind::Closing) > 1) {
        EraseKind(figures.Totals, TTotalKind::Closing);
    }
    return figures;
}

std::vector<String> FiguresMessage(const TFiguresDisagreement& figures)
{
    std::vector<String> lines;
    if (!figures.Any()) {
        return lines;
    }
    if (figures.BalancesChain) {
        lines.push_back(u"Its printed balances confirm " + IntToStr(figures.Confirmed) + u" of the " +
                        IntToStr(figures.Rows) +
                        (figures.Rows == 1 ? u" row read." : u" rows read."));
    }
    for (const TTotalDisagreement& d : figures.Totals) {
        const char16_t* what = d.Kind == TTotalKind::Credits  ? u"a total of money in of "
                               : d.Kind == TTotalKind::Debits ? u"a total of money out of "
                                                              : u"a new balance of ";
        lines.push_back(u"The statement prints " + String(what) + Money(d.Printed) +
                        u"; the rows read give " + Money(d.FromRows) + u".");
    }
    lines.push_back(u"Check the rows before converting.");
    return lines;
}
