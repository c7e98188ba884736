#pragma once
// The running balance a statement prints beside its transactions settles their signs: the
// change from one printed balance to the next is the sum of the amounts between them. An
// amount whose sign contradicts that change is a misread column or mark, and takes the sign
// the balances show.

#include <vector>

class TParsedTransaction;

// One transaction in printed order and the balance printed on its line, if any. A row
// without a transaction is a stated balance (an opening balance line): it anchors the chain.
struct TBalanceRow
{
    TParsedTransaction* Transaction = nullptr;
    bool HasBalance = false;
    double Balance = 0;
};

// Gives a row the sign the balances show where they chain and that row's sign alone stands
// against them; balances that do not chain decide nothing. Balances may run in printed
// order or against it (a statement listed newest first); the direction in which more of them
// chain is taken, and at least two must chain in it. Each corrected sign is logged. Returns
// how many signs changed. Linear in the rows.
int SettleSignsByBalance(const std::vector<TBalanceRow>& rows);
