#pragma once
// Statements with truth, made from a seed: a statement PDF a bank could print, drawn from the
// space of StatementSpace.h, and the transactions a careful reader of it would type.
//
//   TGeneratedStatement s = GenerateStatement(42);
//   TTempPdf file = s.Pdf.WriteTemp();
//   ... read file.Path() with s.DateOrder as "Dates are:" and s.UserYear as "Year is:" ...
//   ... compare with s.Truth (support/TruthComparison.h) ...

#include "StatementSpace.h"
#include "support/TestPdf.h"

#include <cstdint>
#include <string>
#include <vector>

// Shapes a bank prints that the reading is known to get wrong, or to read right only by the
// statement's own evidence, outside the space drawn from: a statement of a shape takes the
// seed's choices and then what the shape needs (a card bill, dates in figures ...), the truth
// still what the statement means.
enum class TMisleadingShape
{
    None,
    // A mark, a reference or a stray character glued or set just before a row's date, in
    // the date's column, on one row to three.
    JunkBeforeDate,
    // A card bill's column of foreign-currency amounts, filled on one row, beside the column
    // of the amounts in the card's currency filled on every row.
    MoneyColumnOfOneRow,
    // Every row's day 1 to 12 in a calendar month the statement names in words, where its
    // period would stand; the user's "Dates are:" the other order.
    DaysToTwelveUnderNamedMonth,
    // The same with no period, no statement date and no due date printed, the money in a
    // form countries of either order print: nothing says which order the dates take.
    DaysToTwelveUnsettled,
    // A card bill printing only its total due: no balance before, no balance column, a row
    // paying the balance before, the rest charges and a refund or more.
    CardWithTotalDueOnly,
    // A bank account's one amount column, money out with a minus after its figure, and no
    // balance beside the rows: the running balance stands only on lines between them, from an
    // opening of nothing, every few rows as a balance carried forward and after some days as
    // that day's balance with its date; several pages.
    BalanceEveryFewRows,
    // A bank's list of one amount column printed without signs, a salary or two and the rest
    // expenses, no balance column and no balance before: only the balance printed after the
    // rows ("Closing balance", or the balance's word alone with the currency, "Saldo CHF"),
    // the rows' sum, says which way the signs go.
    UnsignedWithClosingOnly,
    // A card bill whose rows a later detail table prints again, row for row, adding a tax row
    // and other charges after them; the total due counts every row once.
    CardRowsRepeatedInDetail,
    // A bank's rows printed each as one text run, their cells parted by bars, the amount, a
    // debit or credit mark and the balance ("04 Oct 2026 | Mock Fuel Station | 800.00 | DR |
    // 52330.50"), over several pages; the heading row one run of the same form, or none.
    RowsInOneRunWithBars,
    // The same parted by blanks, a C or D after the amount, then the balance, money with a
    // decimal comma ("12/11/2026 APLICACAO RDB 500,00 D 1.849,55").
    RowsInOneRunWithBlanks,
    // A card bill printing two dates on every row, "08 Dec 22", under headings that say
    // which is the purchase's and which the day the bank posted it ("Received By Us" beside
    // "Transaction Date"): the posting date's column first on odd seeds, its rows then in the
    // order of the posting dates, and second on even seeds.
    CardWithTwoDateColumns,
    // A bank's rows whose date cell prints each date over two lines, the day and month on the
    // row's line and the year below ("15/03" or "15-03-" or "15 MAR" over "2024"), the value
    // date's column, where there is one, likewise; every row prints its date.
    DatesOnTwoLines,
};
inline constexpr TMisleadingShape MisleadingShapes[] = {
    TMisleadingShape::JunkBeforeDate,
    TMisleadingShape::MoneyColumnOfOneRow,
    TMisleadingShape::DaysToTwelveUnderNamedMonth,
    TMisleadingShape::DaysToTwelveUnsettled,
    TMisleadingShape::CardWithTotalDueOnly,
    TMisleadingShape::BalanceEveryFewRows,
    TMisleadingShape::UnsignedWithClosingOnly,
    TMisleadingShape::CardRowsRepeatedInDetail,
    TMisleadingShape::RowsInOneRunWithBars,
    TMisleadingShape::RowsInOneRunWithBlanks,
    TMisleadingShape::CardWithTwoDateColumns,
    TMisleadingShape::DatesOnTwoLines};
// "junk before date", ...; "none" for None.
const char* ShapeName(TMisleadingShape shape);

struct TGeneratedStatement
{
    std::uint32_t Seed = 0;
    TMisleadingShape Shape = TMisleadingShape::None;
    TStatementChoices Choices;
    TTestPdf Pdf;
    // One line per transaction in printed order: date (YYYY-MM-DD), amount (money out
    // negative, for a card its charges), description (its printed lines joined by blanks),
    // reference, balance (empty where none is printed).
    std::vector<std::string> Truth;
    // The "Dates are:" a user of the statement's country sets: "d/m/y", "m/d/y" or "y/m/d"
    // (for the shapes of days up to 12, the other order, as a user abroad has it).
    std::string DateOrder;
    // The year a user sets in "Year is:": that of the latest expected row, as for the corpus
    // (the latest row read takes it).
    int UserYear = 0;

    // The truth as a corpus truth file: comment lines with the seed, the shape where there is
    // one, the choices and the reading settings, then the lines.
    std::string TruthFileText() const;
};

TGeneratedStatement GenerateStatement(std::uint32_t seed,
                                      TMisleadingShape shape = TMisleadingShape::None);
