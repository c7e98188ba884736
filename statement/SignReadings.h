#pragma once
// The readings of a statement's signs that its layout and words leave open (a card's or a bank
// account's, which money column is in and which out, amounts no print gave a sign), and the
// choice among them by the statement's own figures: the reading under which the printed
// balances confirm most rows, then the one the printed totals agree with; only where the
// figures do not part them, the words the statement was read by.

#include "model/Runtime.h"
#include "statement/RunningBalance.h"
#include "statement/StatementTotals.h"

#include <optional>
#include <vector>

class TParsedTransaction;

// One way to read the signs: the rows it turns from the signs as read, and what the balance of
// the account counts under it.
struct TSignReading
{
    // A few words naming it ("as a card statement").
    String Name;
    std::vector<TParsedTransaction*> Turned;
    // The sense the running balance is read in; Unknown: the one the rows' printed signs show.
    TBalanceSense Sense = TBalanceSense::Unknown;
    // The sense the printed balances before and after the period are compared in where the
    // running balance does not say it.
    TBalanceSense TotalsSense = TBalanceSense::MoneyIn;
    // The reading takes the statement for the other type's than its words did.
    bool OtherType = false;
    // The reading is of one of two amount columns as a whole: its rows are of one kind.
    bool WholeColumn = false;
};

// The rows whose sign the reading of a statement left open, as emission read them.
struct TOpenSigns
{
    // Only the table's habit gave the sign (an unsigned amount column, a card's amounts).
    std::vector<TParsedTransaction*> Habit;
    // The statement's type gave it: read as the other type's, the row has the other sign.
    std::vector<TParsedTransaction*> Type;
    // A money-in or a money-out column gave it (its heading's words, or its place).
    std::vector<TParsedTransaction*> MoneyColumns;
    // Of the rows only the habit signed, those whose amounts stand in the left and in the right
    // of two columns apart (a money-in and a money-out column whose headings did not say which
    // is which): one column turned gives one its money in, the other its money out.
    std::vector<TParsedTransaction*> LeftColumn;
    std::vector<TParsedTransaction*> RightColumn;
};

// The readings the open signs leave, the one the words gave first: as read; with the amounts
// no print signed turned; with the left or the right of two unsigned amount columns turned;
// with money in and out swapped; as the other statement type's (a
// card's balance is money owed, any other account's money in, unless its printed signs show
// otherwise), which changes most and comes last. A bank account's unsigned amounts, where no row
// prints a balance, may be read by their rows' words too: the rows whose words name money in as
// money in, the rest as money out.
std::vector<TSignReading> OpenReadings(const TOpenSigns& open, bool card,
                                       bool runningBalance = false);

// Which reading the figures chose, and why.
struct TReadingChoice
{
    size_t Chosen = 0;
    // The reading taken and the figures that chose it; empty where only one reading was open.
    String Sentence;
};

// Scores each reading by the rows the printed balances confirm as it reads them, the printed totals
// that agree with it and, of a card bill printing its total due and no balance before, whether its
// rows give the total due with a payment of theirs (money in) taken as that balance (the payment of
// the balance before, "Ihre Zahlung - Danke"); and takes the best; of readings the figures do not
// part, a card's reading where the statement has a card's figures (no row prints a balance, a total
// due printed or the rows reaching a printed balance after the period, payments fewer than
// charges), else the one listed first. typeByWords is the statement's type by its words: 0 none, 1
// a bank account's, 2 a card's. Where the words took the statement for a bank account's, a card's
// figures overturn them only with a total due: a bank account's rows show the others as well (all
// turned, they fit its balances before and after the period as money owed as they fit them as read
// as money in). Where the words named a type, the rows alone reaching the balance after the period,
// no balance before it printed, do not speak for the other type's reading: they would only where
// the account stood at nothing before. Turns the signs of the chosen reading's rows; where the
// balances chose it, of those they confirm (they say nothing of the others), unless the reading is
// of a whole column and they confirm none of its rows as read: a row of that column the balances
// say nothing of (beside a row not read, or before the first balance) is of its column's kind. Logs
// the choice. Linear in the rows for each reading.
TReadingChoice ChooseReading(const std::vector<TSignReading>& readings,
                             const std::vector<TBalanceRow>& balances,
                             std::optional<double> opening,
                             const std::vector<TPrintedTotal>& totals,
                             const std::vector<TParsedTransaction*>& rows, int typeByWords = 0);
