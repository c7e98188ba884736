#pragma once
// Printed lines that look like rows of a statement's tables and became nothing: no
// transaction, no part of one (a description's further line, a fee or exchange-rate line), no
// balance or total the reading took. A check of the reading, made once the rows are read; it
// changes nothing read. A statement read short shows them where its figures cannot: a money
// column misread, rows that open with a mark before their date.

#include "model/Runtime.h"
#include "statement/TextElements.h"

#include <memory>
#include <unordered_set>
#include <vector>

class TCompleteTable;

// The lines, as printed (texts left to right, parted by a blank), in page order. A line counts
// where it stands among the lines of the statement's tables on its page (or just above or
// below them), holds a date of a form the rows read print and, right of it, an amount other
// than zero with their decimal mark, and none of its texts went into a line the reading took
// (`taken`). `rows`: the table lines that became transactions, whose dates and amounts give the
// forms. Linear in the pages' texts, bounded per line.
std::vector<String> FindUnreadLines(const TPageList& pages,
                                    const std::vector<std::unique_ptr<TCompleteTable>>& tables,
                                    const std::unordered_set<const TLine*>& taken,
                                    const std::unordered_set<const TLine*>& rows);

// A date's form: each run of digits as "9", each run of letters as "a", the rest as printed
// ("28.03.25" and "1.3.25" are "9.9.9", "03 Jun" is "9 a").
String DateForm(const String& text);
