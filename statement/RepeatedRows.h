#pragma once
// The rows a statement prints more than once. Two printed rows of a table are two
// transactions, however alike: two coffees at one café on one day for one sum, or a purchase
// and its refund. A row is read once only where the page itself prints it again:
//   - the same text drawn twice at one place (a maker that draws a row a second time, a little
//     shifted, for bold, so that the copies stand as two lines that overlap);
//   - rows that a page prints again at its top from the end of the page before, to show where
//     the list goes on;
//   - a block of rows printed again further on, row for row in the same order (a card bill's
//     detail table listing its purchases once more, with its own charges after them).

#include "model/Runtime.h"
#include "statement/StatementTotals.h"
#include "statement/TextElements.h"

#include <unordered_set>
#include <vector>

// One printed line of the tables read, in printed order.
struct TRowLine
{
    const TLine* Line = nullptr;
    // The line prints an amount in the table's balance column.
    bool PrintsBalance = false;
};

// The lines among `lines` that repeat a line printed before them as above; only lines that
// print an amount count as rows. Linear in the lines, apart from a logarithm for the lines of
// one text on one page.
std::unordered_set<const TLine*> RepeatedRows(const std::vector<TRowLine>& lines);

// A transaction read, as a block printed again is told: its day, its amount and its
// description. A copy keeps the signs: rows of the other sign are the other side of transfers
// between two accounts printed in one statement.
struct TReadRow
{
    TDateTime Day = 0;
    long long Cents = 0;
    String Description;
};

// The rows, as indexes into `rows` (printed order), that repeat a block of earlier rows: at
// least MinRepeatedBlock rows of more than one day or amount, each with the day, the amount and
// most of the words of the row it repeats, the block it repeats ending before the copy begins.
// A run of alike rows alone is no block (three coffees on one day), nor are two rows. Linear in
// the rows.
inline constexpr size_t MinRepeatedBlock = 3;
std::vector<size_t> RowsRepeatedAsBlock(const std::vector<TReadRow>& rows);

// Of the transactions in printed order, those that repeat a block of earlier ones as above; none
// where the printed totals count the repeats (they agree with the rows as read better than
// without them).
class TParsedTransaction;
std::unordered_set<const TParsedTransaction*>
TransactionsRepeatedAsBlock(const std::vector<TParsedTransaction*>& rows,
                            const std::vector<TPrintedTotal>& totals);
