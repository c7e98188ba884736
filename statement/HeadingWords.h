#pragma once
// Keyword lists of column headings and section titles, each in the form TMatchHelper::Match
// takes (quoted words separated by commas). The caller chooses the match strength.
//
// They are namespace-scope objects built at start-up; read them from functions, not from
// the initialisers of other namespace-scope objects.

#include "model/Runtime.h"

extern const String DescriptionExactWords;
extern const String DateWords;
extern const String DateStartWords;
extern const String DateHeadingWords;
extern const String DebitWords;
extern const String CreditWords;
extern const String AmountWords;
extern const String BalanceWords;
extern const String DescriptionWords;
extern const String CheckWords;
extern const String TypeWords;
extern const String ReferenceWords;
// Money-out and money-in headings too short to be looked for inside a text ("Af" and "Bij",
// "Wn" and "Ma", "Má dáti" and "Dal"): a heading names the column only where one is its whole
// first word and the rest, if any, a currency in brackets ("Ma (PLN)").
extern const String ShortDebitWords;
extern const String ShortCreditWords;
// The marks of money out and money in that a flag column, or a mark right after an amount,
// prints in the languages banks print in besides "DR" and "CR" ("S" and "H" for Soll and
// Haben, "Af" and "Bij").
extern const String DebitMarkWords;
extern const String CreditMarkWords;
// The flags a flag column prints for money out and for money in, in the languages banks print
// in: the marks above and the letters and short words ("D" and "C", "Dr" and "Cr", "Wn" and
// "Ma" for Winien and Ma, "B" and "A" for Borç and Alacak, "D" and "K" for Debet and Kredit,
// "D" and "A" for Dare and Avere, "D" and "H" for Debe and Haber). Only a cell in a flag's place
// is read by them: alone, such a letter says nothing.
extern const String DebitFlagWords;
extern const String CreditFlagWords;
// Of two date columns, the headings that name the day of the transaction itself (the
// purchase, the operation) and those that name the day the bank received or posted it, in the
// languages banks print in; each the whole heading. Where a heading row names one of each,
// the rows take their date from the transaction's column, whichever stands first.
extern const String TransactionDateWords;
extern const String PostingDateWords;
// A money column in a currency other than the account's (the amount as charged abroad): no
// amount of the account's, its cells belong to the description.
extern const String ForeignAmountWords;

// Composite and further lists of header recognition, line assembly and table discovery.
extern const String HeadingWords;
extern const String DateLeadWords;
extern const String SureHeadingWords;
extern const String ColumnHeadingWords;
extern const String NotHeadingWords;
extern const String ChecksSectionWords;
// Totals, summaries and section titles: a text that starts with one is no column heading.
extern const String SectionTitleWords;
