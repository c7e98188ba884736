#pragma once
// Rows printed as one text run each: cells parted by bars ("04 Oct 2026 | Mock Fuel Station |
// 800.00 | DR | 52330.50"), or by blanks with a debit or credit letter after the amount
// ("12/11/2026 APLICACAO RDB 500,00 D 1.849,55"). The page holds no cells of such a table, only
// lines; the reading finds its columns in cells, so the runs are parted into their cells again
// and set in columns as a table prints them, the heading row above them too where it names as
// many columns as the rows print.

#include "statement/TextElements.h"

// Parts every run of the pages that prints a whole row in one of the two forms into its cells,
// in place of the run. The cells of one form stand in the same columns on every page: column
// after column, each as wide as its widest cell, money set flush right, a gap of two text
// heights between them. Runs that only begin like a row (a date, then no money in the row's
// form) are left as they are. Linear in the pages' texts; only runs that hold money are read
// closer.
void SplitRowsPrintedAsOneRun(TPageList& pages);
