#include "statement/SignReadings.h"

#include "model/AmountHelper.h"
#include "model/AppLog.h"
#include "model/ParsedTransaction.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// What the figures say of one reading.
struct TScore
{
    int Confirmed = 0; // rows the printed balances confirm as the reading gives them
    std::vector<bool> ConfirmedRows;
    int Agreeing = 0; // printed totals that agree with its rows, and that do not
    int Disagreeing = 0;
    // A card bill printing its total due and no balance before: a payment of that balance
    // among the rows, taken as it, makes the rows give the total due.
    bool PaidToDue = false;
    // A card's figures: no row prints a balance, the rows reach a printed balance after the
    // period as money owed or a total due is printed, fewer payments than charges.
    bool CardFigures = false;
};

void Turn(const std::vector<TParsedTransaction*>& rows)
{
    for (TParsedTransaction* T : rows) {
        T->SetAmount(-T->Amount());
    }
}

// Whether the totals print a balance after the period without one before it: the rows alone
// reach it only where the account stood at nothing before the period.
bool AfterWithoutBefore(const std::vector<TPrintedTotal>& totals)
{
    const auto of = [&](TTotalKind kind) {
        return std::any_of(totals.begin(), totals.end(),
                           [kind](const TPrintedTotal& t) { return t.Kind == kind; });
    };
    return of(TTotalKind::Closing) && !of(TTotalKind::Opening);
}

// Whether some row of money in, taken as the balance before the period that it pays off ("Ihre
// Zahlung - Danke", "PAGAMENTO SALDO PRECEDENTE"), makes the rows give a printed total due: a
// card bill's balance before, where it prints none, less the rows is what is due. Linear in the
// rows.
bool PaidToDue(const std::vector<TPrintedTotal>& totals, std::optional<double> opening,
               const std::vector<double>& amounts)
{
    std::set<long long> due;
    for (const TPrintedTotal& total : totals) {
        if (total.Kind == TTotalKind::Opening) {
            return false;
        }
        if (total.Kind == TTotalKind::Due) {
            due.insert(TAmountHelper::Cents(total.Value));
        }
    }
    if (opening || due.empty()) {
        return false;
    }
    long long net = 0;
    for (const double amount : amounts) {
        net += TAmountHelper::Cents(amount);
    }
    return std::any_of(amounts.begin(), amounts.end(), [&](double amount) {
        const long long paid = TAmountHelper::Cents(amount);
        return paid > 0 && due.contains(paid - net);
    });
}

TScore Score(const TSignReading& reading, const std::vector<TBalanceRow>& balances,
             std::optional<double> opening, const std::vector<TPrintedTotal>& allTotals,
             const std::vector<TParsedTransaction*>& rows, bool typeByWords)
{
    // A reading of the statement as the other type than its words name is not taken on the rows
    // alone reaching the balance after the period: that holds only of an account at nothing
    // before it, which the statement does not print. A total due still speaks for a card.
    std::vector<TPrintedTotal> totals = allTotals;
    if (reading.OtherType && typeByWords && !opening && AfterWithoutBefore(totals)) {
        std::erase_if(totals, [](const TPrintedTotal& t) { return t.Kind == TTotalKind::Closing; });
    }
    TScore score;
    Turn(reading.Turned);
    const TBalanceFit fit = FitBalances(balances, opening, reading.Sense);
    score.Confirmed = fit.Confirmed;
    score.ConfirmedRows = fit.ConfirmedRows;
    std::vector<double> amounts;
    int in = 0;
    int out = 0;
    for (const TParsedTransaction* T : rows) {
        amounts.push_back(T->Amount());
        in += T->Amount() > 0 ? 1 : 0;
        out += T->Amount() < 0 ? 1 : 0;
    }
    const TBalanceSense sense = reading.Sense != TBalanceSense::Unknown ? reading.Sense
                                : !fit.Chained                          ? reading.TotalsSense
                                : fit.Owed                              ? TBalanceSense::MoneyOwed
                                                                        : TBalanceSense::MoneyIn;
    const TTotalsComparison totalsSay = CompareTotals(totals, amounts, sense);
    score.Agreeing = totalsSay.Agreeing;
    score.Disagreeing = totalsSay.Disagreeing;
    score.PaidToDue = PaidToDue(totals, opening, amounts);
    // Balances printed between the rows that chain with them are a running balance too, where
    // only lines carried forward or a day's balance print it: an account's, not a card's.
    const bool runningBalance =
        fit.Confirmed > 0 || std::any_of(balances.begin(), balances.end(), [](const auto& b) {
            return b.HasBalance && b.Transaction != nullptr;
        });
    if (sense == TBalanceSense::MoneyOwed && !runningBalance && out > in) {
        // The balance after the period the rows reach: compared alone, without the sums.
        std::vector<TPrintedTotal> after;
        for (const TPrintedTotal& total : totals) {
            if (total.Kind != TTotalKind::Credits && total.Kind != TTotalKind::Debits) {
                after.push_back(total);
            }
        }
        // A total due is a card's figure even where the balance before it is not printed and
        // the rows alone do not reach it.
        const bool due = std::any_of(totals.begin(), totals.end(), [](const TPrintedTotal& t) {
            return t.Kind == TTotalKind::Due;
        });
        score.CardFigures = due || CompareTotals(after, amounts, sense).Agreeing > 0;
    }
    Turn(reading.Turned);
    return score;
}

// Whether a says more for its reading than b does for b's, by the figures alone: more rows
// confirmed by the balances, then more printed totals agreeing, then fewer disagreeing, then
// the total due reached from the payment of the balance before.
int Compare(const TScore& a, const TScore& b)
{
    if (a.Confirmed != b.Confirmed) {
        return a.Confirmed > b.Confirmed ? 1 : -1;
    }
    if (a.Agreeing != b.Agreeing) {
        return a.Agreeing > b.Agreeing ? 1 : -1;
    }
    if (a.Disagreeing != b.Disagreeing) {
        return a.Disagreeing < b.Disagreeing ? 1 : -1;
    }
    if (a.PaidToDue != b.PaidToDue) {
        return a.PaidToDue ? 1 : -1;
    }
    return 0;
}

String Totals(int n)
{
    return IntToStr(n) + (n == 1 ? u" printed total " : u" printed totals ");
}

// Why the chosen reading, with its figures, stood before the other: the clause, and whether the
// figures parted them (else the words did).
String Why(const TScore& a, const TSignReading& other, const TScore& b, bool cardFigures,
           bool& parted)
{
    parted = true;
    if (a.Confirmed != b.Confirmed) {
        return u"the printed balances confirm " + IntToStr(a.Confirmed) + u" rows so, " +
               IntToStr(b.Confirmed) + u" " + other.Name;
    }
    if (a.Agreeing != b.Agreeing) {
        return Totals(a.Agreeing) + (a.Agreeing == 1 ? u"agrees so, " : u"agree so, ") +
               IntToStr(b.Agreeing) + u" " + other.Name;
    }
    if (a.Disagreeing != b.Disagreeing) {
        return Totals(a.Disagreeing) + (a.Disagreeing == 1 ? u"disagrees so, " : u"disagree so, ") +
               IntToStr(b.Disagreeing) + u" " + other.Name;
    }
    if (a.PaidToDue != b.PaidToDue) {
        return u"the rows give the total due with a payment of theirs as the balance before so, "
               u"not " +
               other.Name;
    }
    if (cardFigures && a.CardFigures != b.CardFigures) {
        return u"a card's figures (no running balance, a total due or the rows reaching the "
               u"balance after the period as money owed, fewer payments than charges) rather "
               u"than " +
               other.Name;
    }
    parted = false;
    return u"the figures fit them as well " + other.Name + u", and the words decide";
}

// Of two amount columns' readings that the figures do not part from the reading taken, the
// one that turns a card's smaller column (its charges read as money out, the turned rows its
// payments); the reading taken where there are no such two, or the columns are as large.
size_t CardPaymentsColumn(const std::vector<TSignReading>& readings,
                          const std::vector<TScore>& scores, size_t best)
{
    std::vector<size_t> columns;
    for (size_t k = 0; k < readings.size(); ++k) {
        if (readings[k].WholeColumn) {
            columns.push_back(k);
        }
    }
    if (columns.size() != 2 || readings[best].WholeColumn ||
        readings[best].TotalsSense != TBalanceSense::MoneyOwed) {
        return best;
    }
    for (const size_t k : columns) {
        if (Compare(scores[k], scores[best]) != 0) {
            return best;
        }
    }
    const size_t left = readings[columns[0]].Turned.size();
    const size_t right = readings[columns[1]].Turned.size();
    return left == right ? best : left < right ? columns[0] : columns[1];
}

} // namespace

std::vector<TSignReading> OpenReadings(const TOpenSigns& open, bool card, bool runningBalance)
{
    const TBalanceSense typeSense = card ? TBalanceSense::MoneyOwed : TBalanceSense::MoneyIn;
    const TBalanceSense otherSense = card ? TBalanceSense::MoneyIn : TBalanceSense::MoneyOwed;
    std::vector<TSignReading> readings = {{u"as read", {}, TBalanceSense::Unknown, typeSense}};
    if (!open.Habit.empty()) {
        readings.push_back(
            {u"with the unsigned amounts turned", open.Habit, TBalanceSense::Unknown, typeSense});
    }
    // The words are a guess a running balance would overrule row by row: only without one.
    if (!card && !runningBalance && !open.Habit.empty()) {
        std::vector<TParsedTransaction*> byWords;
        int namedIn = 0;
        for (TParsedTransaction* T : open.Habit) {
            const bool in = NamesMoneyIn(T->RawMemo());
            namedIn += in ? 1 : 0;
            if (T->Amount() != 0 && (T->Amount() > 0) != in) {
                byWords.push_back(T);
            }
        }
        if (namedIn > 0 && namedIn < static_cast<int>(open.Habit.size()) && !byWords.empty()) {
            readings.push_back({u"with the rows whose words name money in as money in, the "
                                u"others as money out",
                                byWords, TBalanceSense::Unknown, typeSense});
        }
    }
    if (!open.LeftColumn.empty() && !open.RightColumn.empty()) {
        readings.push_back({u"with the left amount column's amounts turned", open.LeftColumn,
                            TBalanceSense::Unknown, typeSense, false, true});
        readings.push_back({u"with the right amount column's amounts turned", open.RightColumn,
                            TBalanceSense::Unknown, typeSense, false, true});
    }
    if (!open.MoneyColumns.empty()) {
        readings.push_back({u"with money in and out swapped", open.MoneyColumns,
                            TBalanceSense::Unknown, typeSense});
    }
    readings.push_back({card ? u"as a bank account" : u"as a card statement", open.Type, otherSense,
                        otherSense, true});
    return readings;
}

TReadingChoice ChooseReading(const std::vector<TSignReading>& readings,
                             const std::vector<TBalanceRow>& balances,
                             std::optional<double> opening,
                             const std::vector<TPrintedTotal>& totals,
                             const std::vector<TParsedTransaction*>& rows, int typeByWords)
{
    const bool bankByWords = typeByWords == 1;
    TReadingChoice choice;
    if (readings.size() < 2 || rows.empty()) {
        return choice;
    }
    std::vector<TScore> scores;
    for (const TSignReading& reading : readings) {
        scores.push_back(Score(reading, balances, opening, totals, rows, typeByWords != 0));
    }
    // The best by the figures; of those they do not part, one with a card's figures, else the
    // first listed. A bank account by its words is a card's only by its total due.
    const bool due = std::any_of(totals.begin(), totals.end(),
                                 [](const TPrintedTotal& t) { return t.Kind == TTotalKind::Due; });
    const bool cardFiguresDecide = !bankByWords || due;
    size_t best = 0;
    for (size_t k = 1; k < readings.size(); ++k) {
        const int by = Compare(scores[k], scores[best]);
        if (by > 0 ||
            (by == 0 && cardFiguresDecide && scores[k].CardFigures && !scores[best].CardFigures)) {
            best = k;
        }
    }
    // The runner-up, against which the choice is said.
    size_t next = best == 0 ? 1 : 0;
    for (size_t k = 0; k < readings.size(); ++k) {
        if (k != best && Compare(scores[k], scores[next]) > 0) {
            next = k;
        }
    }
    // Rows in two amount columns apart are of two kinds, not one. Where the figures part
    // neither column's reading from the one taken, a card's payments are the fewer rows: the
    // smaller column is turned to money in.
    const size_t payments = CardPaymentsColumn(readings, scores, best);
    const bool byColumns = payments != best;
    best = payments;
    choice.Chosen = best;
    // Why the reading taken stands before the rows as read, and before the next best where
    // only a card's figures or the words part them.
    bool parted = true;
    choice.Sentence = u"signs " + readings[best].Name;
    if (byColumns) {
        choice.Sentence += u": the rows stand in two amount columns apart and the figures do not "
                           u"say which is which; a card's payments are the fewer rows, " +
                           IntToStr(static_cast<int>(readings[best].Turned.size())) +
                           (readings[best].Turned.size() == 1 ? u" row" : u" rows");
    } else if (best != 0) {
        choice.Sentence +=
            u": " + Why(scores[best], readings[0], scores[0], cardFiguresDecide, parted);
    }
    if (!byColumns && (best == 0 || (next != 0 && Compare(scores[best], scores[next]) == 0))) {
        const String why =
            Why(scores[best], readings[next], scores[next], cardFiguresDecide, parted);
        choice.Sentence += (best == 0 && parted ? u": " : u"; ") + why;
    }
    std::vector<TParsedTransaction*> turned = readings[best].Turned;
    if (scores[best].Confirmed != scores[best == 0 ? next : 0].Confirmed) {
        std::set<const TParsedTransaction*> confirmed;
        std::set<const TParsedTransaction*> confirmedAsRead;
        for (size_t k = 0; k < balances.size(); ++k) {
            if (scores[best].ConfirmedRows[k]) {
                confirmed.insert(balances[k].Transaction);
            }
            if (scores[0].ConfirmedRows[k]) {
                confirmedAsRead.insert(balances[k].Transaction);
            }
        }
        const bool wholeColumn =
            readings[best].WholeColumn &&
            std::none_of(turned.begin(), turned.end(), [&](const TParsedTransaction* T) {
                return confirmedAsRead.contains(T);
            });
        if (!wholeColumn) {
            std::erase_if(turned,
                          [&](const TParsedTransaction* T) { return !confirmed.contains(T); });
        }
    }
    Turn(turned);
    log(choice.Sentence);
    return choice;
}
