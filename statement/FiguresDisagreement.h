#pragma once
// Where a statement's own figures contradict the rows read from it, as the user is told after a
// load: a printed balance that does not follow from the balance before it and the rows between,
// or a printed total the rows do not give. A row that prints no balance, the oldest row of a
// statement that prints no balance before it, and a statement that prints no figures contradict
// nothing. (statement_dump --check lists the rows the balances leave unconfirmed, which is right
// for a look at the reading and would be a false alarm for a user.)

#include "model/Runtime.h"
#include "statement/RunningBalance.h"
#include "statement/StatementTotals.h"

#include <optional>
#include <vector>

// A printed balance that does not follow from the one before it in time and the rows between:
// where it stands, and the sum the rows between would need to add to reach it.
struct TBalanceBreak
{
    // The day of the row printing the balance, and of the row printing the balance before it;
    // 0 where that one is the balance before the period, printed apart from the rows.
    TDateTime At = 0;
    TDateTime From = 0;
    double Missing = 0;
};

struct TFiguresDisagreement
{
    int Rows = 0;
    // The printed balances chain in some reading; only then do they confirm or contradict.
    bool BalancesChain = false;
    // Rows the balances before and after them confirm.
    int Confirmed = 0;
    // Printed balances that do not follow from the one before them and the rows between.
    int BrokenBalances = 0;
    // The first few of them, oldest first.
    std::vector<TBalanceBreak> Breaks;
    // Printed totals the rows do not give, under every sense of the balance the figures leave
    // open.
    std::vector<TTotalDisagreement> Totals;

    bool Any() const { return BrokenBalances > 0 || !Totals.empty(); }
};

// balances and verdict as SettleSignsByBalance left them (the signs it settled applied),
// opening the balance before the period printed apart from the rows, amounts those of every
// row read. card: where the balances do not say what the balance counts, a card's is money owed.
// signsOpen: every row's sign is the table's habit (unsigned amounts) and none prints a balance;
// a bank account's balance after the period printed without one before is then compared with
// the rows' sum, which nothing else checks.
TFiguresDisagreement
FindFiguresDisagreement(const std::vector<TBalanceRow>& balances, const TBalanceVerdict& verdict,
                        std::optional<double> opening, const std::vector<TPrintedTotal>& totals,
                        const std::vector<double>& amounts, bool card, bool signsOpen = false);

// What the user is told, a sentence a line, the last one CheckTheRowsSentence; empty where the
// figures contradict nothing. Amounts in the locale's format, dates in its short form; the
// first few broken balances are named with the sum missing before each.
std::vector<String> FiguresMessage(const TFiguresDisagreement& figures);
// The same without its last sentence, for a message that says more of the reading.
std::vector<String> FiguresLines(const TFiguresDisagreement& figures);
inline constexpr char16_t CheckTheRowsSentence[] = u"Check the rows before converting.";
