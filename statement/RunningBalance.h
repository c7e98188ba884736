#pragma once
// The running balance a statement prints beside its transactions settles their signs: the
// change from one printed balance to the next is the sum of the amounts between them. An
// amount whose sign contradicts that change is a misread column or mark, and takes the sign
// the balances show.

#include <optional>
#include <vector>

class TParsedTransaction;

// What the balance of the account counts.
enum class TBalanceSense
{
    Unknown,
    MoneyIn,  // a bank account: money in raises it
    MoneyOwed // a card or loan account: charges raise it
};

// One transaction in printed order and the balance printed on its line, if any. A row
// without a transaction is a stated balance (an opening balance line): it anchors the chain.
struct TBalanceRow
{
    TParsedTransaction* Transaction = nullptr;
    bool HasBalance = false;
    double Balance = 0;
    // The row's own print gave its sign (a money-in or money-out column, a minus, a Dr/Cr
    // mark or flag), rather than the table's habit (an unsigned amount column).
    bool SignPrinted = false;
};

// What the printed balances said of the rows.
struct TBalanceVerdict
{
    // The balances chain, in printed order or against it (a statement listed newest first).
    bool Chained = false;
    bool NewestFirst = false;
    // The balance rises with money owed (a loan or card account), not with money in.
    bool Owed = false;
    // Per row: the balances before and after it confirm its amount (signs settled).
    std::vector<bool> Confirmed;
    // Signs changed.
    int Changed = 0;
};

// Gives a row the sign the balances show where they chain and that row's sign alone stands
// against them; balances that do not chain decide nothing. Balances may run in printed
// order or against it (a statement listed newest first); the direction in which more of them
// chain is taken, and at least two must chain in it. Whether the balance rises with money in
// or with money owed is the sense given, or else what most stretches of rows with printed
// signs show (money in when none shows it), so that a minority of rows never overturns the
// majority. Each corrected sign and a balance of money owed are logged with the figures.
// Linear in the rows. An opening balance printed apart from the rows (above the table) stands
// before the first row where no stated balance does, and settles its sign too.
TBalanceVerdict SettleSignsByBalance(const std::vector<TBalanceRow>& rows,
                                     std::optional<double> opening = std::nullopt,
                                     TBalanceSense sense = TBalanceSense::Unknown);

// How the printed balances fit the rows as they stand, taken as SettleSignsByBalance takes
// them, without changing a sign: the rows they confirm as read.
struct TBalanceFit
{
    bool Chained = false;
    bool Owed = false;
    int Confirmed = 0;
    // Per row: confirmed as it stands.
    std::vector<bool> ConfirmedRows;
};
TBalanceFit FitBalances(const std::vector<TBalanceRow>& rows,
                        std::optional<double> opening = std::nullopt,
                        TBalanceSense sense = TBalanceSense::Unknown);

// Whether figures printed beside the rows, in a column no heading named, are the account's
// running balance: between neighbouring rows that print one, the figure moves by one row's
// amount whatever its sign (the row below's where the rows run oldest first, the row above's
// where they run newest first), in most links of one direction and two at least. The rows are
// in printed order; a row without such a figure breaks the links beside it. Linear in the rows.
bool UnnamedFiguresChain(const std::vector<TBalanceRow>& rows);

// Which of the figures printed on lines between the rows that name a balance state the
// balance there: a balance carried forward or a day's balance printed in the amount column
// ("Saldo anterior 2.741,05", "Saldo 11/10/2016 1.137,85"), whether read as a line of
// its own or as a row. Stated[k] marks such a line: rows[k] is then a stated balance (its
// Balance the figure) or a row whose amount is the figure. A figure states the balance where
// it moves from the balance before it (a line's or a row's, or the one before the period), or
// to the one after it, by the sum of the rows between, in either sense: a chance figure fits
// to the cent only by coincidence. One that repeats the balance next to it with no row between
// (a carried balance over a day's) does where that balance is stated too. Rows that print
// their own balance stand before or after it in time as the rows run. Linear in the rows.
std::vector<bool> StatedBalancesThatChain(const std::vector<TBalanceRow>& rows,
                                          const std::vector<bool>& stated,
                                          std::optional<double> opening = std::nullopt);
