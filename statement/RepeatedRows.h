#pragma once
// The rows a statement prints more than once. Two printed rows of a table are two
// transactions, however alike: two coffees at one café on one day for one sum, or a purchase
// and its refund. A row is read once only where the page itself prints it again:
//   - the same text drawn twice at one place (a maker that draws a row a second time, a little
//     shifted, for bold, so that the copies stand as two lines that overlap);
//   - rows that a page prints again at its top from the end of the page before, to show where
//     the list goes on.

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
