#pragma once
// What "Year is:" does to the loaded list, shared by the window and statement_dump --year so
// that both give the same dates.

#include "model/ParsedTransaction.h"

// Each account's statements move as a whole: their latest row takes the year and every other
// row keeps its distance from it in years, so a statement from 17 December to 16 January set
// to the later year keeps its December rows in the year before, and statements of two accounts
// that print different years each end in the year set. A row keeps its day, month and time of
// day (29 February becomes the 28th in a year without one); a row without a date stays so. All
// rows move or none: a year the calendar cannot hold raises EConvertError before any changes.
void MoveToYear(const TParsedTransactionList& transactions, int year);

// The year of the latest dated row; 0 when no row has a date.
int LatestYear(const TParsedTransactionList& transactions);
