#include "statement/FiguresDisagreement.h"

#include "model/AmountHelper.h"
#include "model/ParsedTransaction.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

// Broken balances named in the message, at most: the first few show where to look; dozens
// would bury them.
constexpr size_t MaxBreaksNamed = 3;

TDateTime Day(const TBalanceRow& row)
{
    return row.Transaction != nullptr ? std::floor(row.Transaction->Date()) : 0;
}

// Whether the rows print the value as a balance carried from page to page: a balance line
// without a transaction between two rows. A balance before the period found so ("Saldo
// anterior" over a later page's rows) is that page's, not the period's first.
bool Carried(const std::vector<TBalanceRow>& printed, double value)
{
    size_t first = printed.size();
    size_t last = 0;
    for (size_t k = 0; k < printed.size(); ++k) {
        if (printed[k].Transaction != nullptr) {
            first = std::min(first, k);
            last = k;
        }
    }
    for (size_t k = first + 1; k < last; ++k) {
        if (printed[k].Transaction == nullptr && printed[k].HasBalance &&
            TAmountHelper::SameCents(printed[k].Balance, value)) {
            return true;
        }
    }
    return false;
}

// The newest row printing the balance the statement prints as its balance after the period
// closes the rows: a balance line beyond it that does not repeat that balance is no balance of
// the account's (a sum of fees printed under the balance column), and goes.
void DropBalancesBeyondClosing(std::vector<TBalanceRow>& rows, bool forward,
                               const std::set<long long>& closings)
{
    const auto newest = [&]() -> std::ptrdiff_t {
        const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(rows.size());
        for (std::ptrdiff_t k = 0; k < count; ++k) {
            const std::ptrdiff_t at = forward ? count - 1 - k : k;
            if (rows[static_cast<size_t>(at)].Transaction != nullptr) {
                return at;
            }
        }
        return -1;
    }();
    if (newest < 0) {
        return;
    }
    const TBalanceRow& last = rows[static_cast<size_t>(newest)];
    if (!last.HasBalance || !closings.contains(TAmountHelper::Cents(last.Balance))) {
        return;
    }
    const auto beyond = forward ? rows.begin() + newest + 1 : rows.begin();
    const auto end = forward ? rows.end() : rows.begin() + newest;
    rows.erase(std::remove_if(beyond, end,
                              [](const TBalanceRow& row) { return row.Transaction == nullptr; }),
               end);
}

// Walks the printed balances in the reading the running balance chose, the balance before the
// period standing before the oldest row where no stated balance does; each stretch between two
// balances either gives the change from one to the other or contradicts it. Unlike the sign
// settling, a long stretch counts too: its sum is a fact, whatever it could match by chance.
void JudgeBalances(const std::vector<TBalanceRow>& printed, const TBalanceVerdict& verdict,
                   std::optional<double> opening, const std::set<long long>& closings,
                   TFiguresDisagreement& figures)
{
    if (!verdict.Chained || printed.empty()) {
        return;
    }
    figures.BalancesChain = true;
    const bool forward = !verdict.NewestFirst;
    const long long sense = verdict.Owed ? -1 : 1;
    std::vector<TBalanceRow> rows;
    const bool anchored = opening.has_value() && !Carried(printed, *opening) &&
                          (forward ? printed.front() : printed.back()).Transaction != nullptr;
    if (anchored && forward) {
        rows.push_back({nullptr, true, *opening});
    }
    rows.insert(rows.end(), printed.begin(), printed.end());
    if (anchored && !forward) {
        rows.push_back({nullptr, true, *opening});
    }
    // A balance carried from page to page repeats the one printed above it; listed newest
    // first, it is the balance after the row above, not before it as the balance that closes
    // such a list is. Saying nothing new, it goes.
    std::vector<TBalanceRow> kept;
    const TBalanceRow* above = nullptr;
    for (const TBalanceRow& row : rows) {
        const bool repeated = row.Transaction == nullptr && row.HasBalance && above != nullptr &&
                              TAmountHelper::SameCents(row.Balance, above->Balance);
        if (!repeated) {
            kept.push_back(row);
        }
        above = row.HasBalance ? &row : above;
    }
    rows = std::move(kept);
    DropBalancesBeyondClosing(rows, forward, closings);
    std::vector<TBalanceBreak> breaks;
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
            const long long rise =
                TAmountHelper::Cents(rows[to].Balance) - TAmountHelper::Cents(rows[from].Balance);
            long long sum = 0;
            int stretch = 0;
            for (size_t j = first; j <= last; ++j) {
                if (rows[j].Transaction != nullptr) {
                    sum += TAmountHelper::Cents(rows[j].Transaction->Amount());
                    ++stretch;
                }
            }
            const long long change = (forward ? rise : -rise) * sense;
            if (sum == change) {
                figures.Confirmed += stretch;
            } else {
                ++figures.BrokenBalances;
                // Forward, to's balance is the later one; against the printed order, from's.
                const TBalanceRow& later = forward ? rows[to] : rows[from];
                const TBalanceRow& earlier = forward ? rows[from] : rows[to];
                breaks.push_back({Day(later), Day(earlier), (change - sum) / 100.0});
            }
        }
        from = to;
    }
    if (!forward) {
        std::reverse(breaks.begin(), breaks.end());
    }
    breaks.resize(std::min(breaks.size(), MaxBreaksNamed));
    figures.Breaks = std::move(breaks);
}

void EraseKind(std::vector<TTotalDisagreement>& totals, TTotalKind kind)
{
    std::erase_if(totals, [kind](const TTotalDisagreement& d) { return d.Kind == kind; });
}

String Money(double v)
{
    return FormatFloat(u",0.00;-,0.00", v);
}

String ShortDate(TDateTime day)
{
    return FormatDateTime(FormatSettings().ShortDateFormat, day);
}

// Where a printed balance breaks, and the sum of the rows that may be missing before it. A
// balance line of its own (the one before the period, one carried from page to page) has no day:
// the row beside it names the place.
String BreakLine(const TBalanceBreak& b)
{
    const String amount = Money(std::fabs(b.Missing)) + u" of rows may be missing ";
    if (b.At == 0 && b.From == 0) {
        return u"A balance printed does not follow from the one before it: " + amount +
               u"between them.";
    }
    if (b.At == 0) {
        const String from = ShortDate(b.From);
        return u"The balance printed after the row of " + from + u" does not follow from it: " +
               amount + u"after " + from + u".";
    }
    const String at = ShortDate(b.At);
    if (b.From == 0) {
        return u"The balance printed on " + at +
               u" does not follow from the balance printed before it: " + amount + u"before " + at +
               u".";
    }
    // A statement listed newest first whose balances run against its dates still names the
    // stretch earlier day first.
    const String first = ShortDate(std::min(b.From, b.At));
    const String last = ShortDate(std::max(b.From, b.At));
    return u"The balance printed on " + at + u" does not follow from the row before: " + amount +
           (b.From == b.At ? u"on " + at : u"between " + first + u" and " + last) + u".";
}

// A balance after the period with none printed before it, against the rows' sum: the one
// balance after printed, where no balance before is.
void CompareWithoutOpening(const std::vector<TPrintedTotal>& totals,
                           const std::vector<double>& amounts, TFiguresDisagreement& figures)
{
    std::set<long long> closings;
    for (const TPrintedTotal& total : totals) {
        if (total.Kind == TTotalKind::Opening) {
            return;
        }
        if (total.Kind == TTotalKind::Closing) {
            closings.insert(TAmountHelper::Cents(total.Value));
        }
    }
    if (closings.size() != 1) {
        return;
    }
    long long sum = 0;
    for (const double amount : amounts) {
        sum += TAmountHelper::Cents(amount);
    }
    const long long closing = *closings.begin();
    if (sum != closing) {
        figures.Totals.push_back({TTotalKind::Closing, closing / 100.0, sum / 100.0, false, true});
    }
}

} // namespace

TFiguresDisagreement
FindFiguresDisagreement(const std::vector<TBalanceRow>& balances, const TBalanceVerdict& verdict,
                        std::optional<double> opening, const std::vector<TPrintedTotal>& allTotals,
                        const std::vector<double>& amounts, bool card, bool signsOpen)
{
    TFiguresDisagreement figures;
    figures.Rows = static_cast<int>(amounts.size());
    // The balances after the period printed apart from the rows: a balance line among the rows
    // (a day's balance, one carried over) may name a balance as such too.
    std::set<long long> stated;
    for (const TBalanceRow& row : balances) {
        if (row.Transaction == nullptr && row.HasBalance) {
            stated.insert(TAmountHelper::Cents(row.Balance));
        }
    }
    std::set<long long> closings;
    for (const TPrintedTotal& total : allTotals) {
        const long long cents = TAmountHelper::Cents(total.Value);
        if (total.Kind == TTotalKind::Closing && !stated.contains(cents)) {
            closings.insert(cents);
        }
    }
    JudgeBalances(balances, verdict, opening, closings, figures);

    // The sense of the balance is the one the running balance showed; without one, the balance
    // after the period contradicts the rows only where it follows from them in neither sense.
    const TBalanceSense likely =
        verdict.Chained ? (verdict.Owed ? TBalanceSense::MoneyOwed : TBalanceSense::MoneyIn)
        : card          ? TBalanceSense::MoneyOwed
                        : TBalanceSense::MoneyIn;
    std::vector<TPrintedTotal> totals = allTotals;
    std::erase_if(totals, [&](const TPrintedTotal& t) {
        return t.Kind == TTotalKind::Opening && Carried(balances, t.Value);
    });
    figures.Totals = CompareTotals(totals, amounts, likely).Disagreements;
    if (!verdict.Chained) {
        const TBalanceSense other =
            likely == TBalanceSense::MoneyIn ? TBalanceSense::MoneyOwed : TBalanceSense::MoneyIn;
        bool closingHoldsOtherwise = true;
        for (const TTotalDisagreement& d : CompareTotals(totals, amounts, other).Disagreements) {
            closingHoldsOtherwise = closingHoldsOtherwise && d.Kind != TTotalKind::Closing;
        }
        if (closingHoldsOtherwise) {
            EraseKind(figures.Totals, TTotalKind::Closing);
        }
    }
    if (signsOpen && !card && !verdict.Chained) {
        CompareWithoutOpening(totals, amounts, figures);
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
    const bool sumsAgree =
        printed(TTotalKind::Credits) > 0 && printed(TTotalKind::Debits) > 0 &&
        std::none_of(figures.Totals.begin(), figures.Totals.end(),
                     [](const TTotalDisagreement& d) { return d.Kind != TTotalKind::Closing; });
    if (sumsAgree || printed(TTotalKind::Opening) > 1 || printed(TTotalKind::Closing) > 1) {
        EraseKind(figures.Totals, TTotalKind::Closing);
    }
    // A balance below nothing printed without its sign ("Saldo final 128.10" for -128.10) is
    // the statement's own way of printing it.
    std::erase_if(figures.Totals, [](const TTotalDisagreement& d) {
        return d.Kind == TTotalKind::Closing &&
               TAmountHelper::SameCents(std::fabs(d.Printed), std::fabs(d.FromRows));
    });
    // So is a bank account's balance below nothing printed as owed to the bank ("Saldo zu
    // unseren Gunsten"): as money in, it is the figure turned.
    const bool due = std::any_of(figures.Totals.begin(), figures.Totals.end(),
                                 [](const TTotalDisagreement& d) { return d.Due; });
    if (due && likely == TBalanceSense::MoneyIn) {
        std::vector<TPrintedTotal> overdrawn = totals;
        for (TPrintedTotal& total : overdrawn) {
            if (total.Kind == TTotalKind::Due) {
                total.Kind = TTotalKind::Closing;
                total.Value = -total.Value;
            }
        }
        const TTotalsComparison asBalance =
            CompareTotals(overdrawn, amounts, TBalanceSense::MoneyIn);
        if (std::none_of(
                asBalance.Disagreements.begin(), asBalance.Disagreements.end(),
                [](const TTotalDisagreement& d) { return d.Kind == TTotalKind::Closing; })) {
            std::erase_if(figures.Totals, [](const TTotalDisagreement& d) { return d.Due; });
        }
    }
    return figures;
}

std::vector<String> FiguresMessage(const TFiguresDisagreement& figures)
{
    std::vector<String> lines = FiguresLines(figures);
    if (!lines.empty()) {
        lines.push_back(CheckTheRowsSentence);
    }
    return lines;
}

std::vector<String> FiguresLines(const TFiguresDisagreement& figures)
{
    std::vector<String> lines;
    if (!figures.Any()) {
        return lines;
    }
    if (figures.BalancesChain) {
        lines.push_back(u"Its printed balances confirm " + IntToStr(figures.Confirmed) +
                        u" of the " + IntToStr(figures.Rows) +
                        (figures.Rows == 1 ? u" row read." : u" rows read."));
        for (const TBalanceBreak& b : figures.Breaks) {
            lines.push_back(BreakLine(b));
        }
        const int unnamed = figures.BrokenBalances - static_cast<int>(figures.Breaks.size());
        if (unnamed > 0) {
            lines.push_back(IntToStr(unnamed) +
                            (unnamed == 1 ? u" more printed balance does not follow"
                                          : u" more printed balances do not follow") +
                            u" from the rows before.");
        }
    }
    for (const TTotalDisagreement& d : figures.Totals) {
        if (d.WithoutOpening) {
            lines.push_back(u"The statement prints a balance of " + Money(d.Printed) +
                            u" after its rows and none before them; the rows read add up to " +
                            Money(d.FromRows) + u".");
            continue;
        }
        const char16_t* what = d.Kind == TTotalKind::Credits  ? u"a total of money in of "
                               : d.Kind == TTotalKind::Debits ? u"a total of money out of "
                               : d.Due                        ? u"a total due of "
                                                              : u"a new balance of ";
        lines.push_back(u"The statement prints " + String(what) + Money(d.Printed) +
                        u"; the rows read give " + Money(d.FromRows) + u".");
    }
    return lines;
}
