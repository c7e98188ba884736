#pragma once
// The totals a statement prints beside its rows: the balance before and after the period and
// the sums of money in and of money out ("Total debits", "3 Credit(s) This Period"). They
// check the rows read, and where the layout leaves the signs open they choose between the
// two readings of them.

#include "model/Runtime.h"
#include "statement/RunningBalance.h"

#include <vector>

class TPage;
class TParsedTransaction;

enum class TTotalKind
{
    Opening, // the balance before the period
    Closing, // the balance after it
    Credits, // the sum of money in
    Debits,  // the sum of money out
    // A balance named by its date alone ("Your balance on 1 January 2024"): before or after
    // the period as its date stands to the rows'.
    Dated,
    // What a card's holder owes after the period ("Total due", "Valor total", "Total à
    // payer"): a balance after it of money owed, whatever the account.
    Due
};

struct TPrintedTotal
{
    TTotalKind Kind = TTotalKind::Opening;
    String Label;
    double Value = 0;
    // The rows the sum is of, where printed before the label ("3 Credit(s) This Period");
    // -1 otherwise. The label keeps it.
    int Count = -1;
    // The date a balance of kind Dated names, and its text, read again once the rows have
    // settled the order of day and month.
    TDateTime Date = 0;
    String DateText{};
};

// Appends the totals the page prints: a label of a kind with an amount right of it on its
// line or under it (a box of figures). A sum of money in or out is taken only from a line that
// does not begin with a date (a row whose description merely starts so). Linear in the page's
// texts; at most a few dozen per page.
void FindPrintedTotals(const TPage& page, std::vector<TPrintedTotal>& totals);

// Balances named by their date become the balance before the period where the date is no
// later than the oldest row's (and earlier than the newest's), after it in the mirror case,
// and are dropped otherwise. They go after the balances labelled before or after, which are
// taken first.
void SettleDatedBalances(std::vector<TPrintedTotal>& totals,
                         const std::vector<TParsedTransaction*>& rows);

// A printed figure the rows read do not give: its kind (a sum, or the balance after the
// period), the value printed and the value the rows give.
struct TTotalDisagreement
{
    TTotalKind Kind = TTotalKind::Closing;
    double Printed = 0;
    double FromRows = 0;
    // The balance after the period is printed as what the holder is to pay.
    bool Due = false;
    // No balance before the period is printed: FromRows is the rows' sum alone.
    bool WithoutOpening = false;
};

// How the printed totals compare with the amounts of the rows read.
struct TTotalsComparison
{
    // Kinds of figure that agree and that do not: the sum of money in, the sum of money out,
    // and the balance before plus the rows giving the balance after.
    int Agreeing = 0;
    int Disagreeing = 0;
    // One sentence per figure compared, with the printed values and the rows' sums.
    std::vector<String> Lines;
    // The figures counted in Disagreeing, with their values.
    std::vector<TTotalDisagreement> Disagreements;
};

// Compares the totals with the amounts. A sum agrees when the rows' sum equals one printed
// value of its kind or several of them together (totals per section). The balance after is the
// balance before plus the rows (money in), or minus them (money owed); of an account of
// unknown sense the line says which holds, and the balances count neither way.
TTotalsComparison CompareTotals(const std::vector<TPrintedTotal>& totals,
                                const std::vector<double>& amounts, TBalanceSense sense);

// What a statement's own figures say of the rows read from it.
struct TStatementCheck
{
    int Rows = 0;
    // Rows that print a balance, and rows the balances before and after them confirm.
    int RowsWithBalance = 0;
    int Confirmed = 0;
    // The printed balances chain: newest first, of money owed; signs they changed.
    bool Chained = false;
    bool NewestFirst = false;
    bool Owed = false;
    int SignsByBalance = 0;
    // Rows the chaining balances do not confirm, as date, amount and description (the first
    // few dozen).
    std::vector<String> Unconfirmed;
    TTotalsComparison Totals;
    // Which reading of the signs the figures chose, and why: empty, or a sentence.
    String Reading;
};

// Whether a row's description names money in by the ordinary words of the languages the
// heading lists cover (a salary, a refund, a deposit): a guess the statement's figures must
// confirm before it signs a row.
bool NamesMoneyIn(const String& description);

// The check as sentences, one a line.
std::vector<String> CheckLines(const TStatementCheck& check);
