#pragma once
// The date a statement prints in full outside its rows: its date, its issue date, the end of
// its period, a date in its page header, in any wording or none ("STATEMENT DATE: August 15,
// 2014", "Statement date 06 Feb 2022", "Documento emitido em: 20/04/2021 19:44", a lone
// "04/2021"). Rows printed without a year take theirs from it, and two-digit years are read in
// its century, so that a statement reads the same whatever year the reader was set to.

#include "model/Runtime.h"
#include "statement/TextElements.h"

#include <vector>

// Labels under or beside which a statement prints the date it was made or closed, in the
// languages statements are printed in (written without apostrophes, which the matcher leaves
// out of the text it compares).
extern const String StatementDateWords;

// The time before its date that a statement's rows lie in: the year up to it, the same day a
// year before left out (a row of 31 January under a date of 31 January is of that year). A
// period this long is a long one: it places only dates printed without a year and leaves
// printed years alone.
constexpr int StatementDateReach = 364;

// A full date printed on a line of the statement that is no row of a table.
struct TPrintedDate
{
    TDateTime Date = 0;
    // A word of the line (or of the line above it) names the date the statement's own: its
    // date, its period, its issue.
    bool Labelled = false;
};

// The full dates printed outside the rows, in printed order. A line that begins with a date
// and prints an amount is a row and gives none.
std::vector<TPrintedDate> PrintedDates(const TPageList& pages);

// The date that bounds the statement's rows, 0 where it prints none: a labelled date before
// others, then one not in the future, then the one that the rows printed without a year
// (`rowDays`, their month and day as dates of 2000) lie nearest before, then the later.
TDateTime StatementDateOf(const std::vector<TPrintedDate>& dates,
                          const std::vector<TDateTime>& rowDays);

// The month and day, as dates of 2000, of the page's dates printed without a year.
void CollectYearlessDays(const TPage& page, std::vector<TDateTime>& days);
