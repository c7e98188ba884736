#pragma once
// Rows printed without a year across a year end. Where nothing printed gives the rows their
// years (no period, no year beside their dates), they all take the statement year; a statement
// from 17 December to 16 January then puts its December rows eleven months after its January
// ones, and "Year is:", which moves the latest row to the year set, would move the wrong rows.

#include <vector>

class TParsedTransaction;

// rows: every row of the statement; yearless: those whose date was printed without a year. When
// every dated row is such a row, all share one year, and their months run across the turn of a
// year (six months or more without a row between the last month and the first), the rows in the
// months before the turn take the year before. Linear in the rows.
void PlaceAcrossYearEnd(const std::vector<TParsedTransaction*>& rows,
                        const std::vector<TParsedTransaction*>& yearless);
