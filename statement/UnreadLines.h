#pragma once
// Printed lines that look like rows of a statement's tables and became nothing: no
// transaction, no part of one (a description's further line, a fee or exchange-rate line), no
// balance or total the reading took; and rows that became a transaction of another date or
// amount than they print. A check of the reading, made once the rows are read; it changes
// nothing read. A statement read short or wrong shows them where its figures cannot: a money
// column misread, rows that open with a mark before their date.

#include "model/Runtime.h"
#include "statement/TextElements.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TCompleteTable;

struct TUnreadLines
{
    // Lines that became nothing.
    std::vector<String> Unread;
    // Rows read otherwise than they print: of another day than the date they print behind a
    // mark or a reference the reading did not take for part of it ("*12.02.", "B30 12.02."),
    // which took the date of the row above or of another column; or with an amount printed
    // apart from the rows' amounts where the row prints one among them too (a foreign
    // currency's amount beside the card's).
    std::vector<String> Misread;
};

// What a row became.
struct TRowRead
{
    TDateTime Date = 0;
    double Amount = 0;
};

// What the reading took of the tables' lines.
struct TLinesRead
{
    // Lines that became a transaction or a part of one, or a balance, a sum or a total.
    const std::unordered_set<const TLine*>& Taken;
    // Of those, lines that went into the description of a row above or below.
    const std::unordered_set<const TLine*>& Joined;
    // Lines that became transactions; their dates and amounts give the forms.
    const std::unordered_set<const TLine*>& Rows;
    // The date and amount each of those that stayed a transaction took.
    const std::unordered_map<const TLine*, TRowRead>& RowsRead;
};

// The lines, as printed (texts left to right, parted by a blank), in page order. A line counts
// where it stands among the lines of the statement's tables on its page (or just above or
// below them), holds a date of a form the rows read print (alone, or behind a mark or a
// reference in the rows' date column) and, right of it, an amount other than zero with their
// decimal mark, and none of its texts went into a line the reading took; or it went into a
// row's description while it prints such a date in the rows' date column, or into a balance
// or total while it prints its date behind a mark. A text printing a row's cells as one run
// counts by its words, each at its share of the text's width. Linear in the pages' texts,
// bounded per line.
TUnreadLines FindUnreadLines(const TPageList& pages,
                             const std::vector<std::unique_ptr<TCompleteTable>>& tables,
                             const TLinesRead& read);

// A date's form: each run of digits as "9", each run of letters as "a", the rest as printed
// ("28.03.25" and "1.3.25" are "9.9.9", "03 Jun" is "9 a").
String DateForm(const String& text);
