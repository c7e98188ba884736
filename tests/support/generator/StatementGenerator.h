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

struct TGeneratedStatement
{
    std::uint32_t Seed = 0;
    TStatementChoices Choices;
    TTestPdf Pdf;
    // One line per transaction in printed order: date (YYYY-MM-DD), amount (money out
    // negative, for a card its charges), description (its printed lines joined by blanks),
    // reference, balance (empty where none is printed).
    std::vector<std::string> Truth;
    // The "Dates are:" a user of the statement's country sets: "d/m/y", "m/d/y" or "y/m/d".
    std::string DateOrder;
    // The year a user sets in "Year is:": that of the latest expected row, as for the corpus
    // (the latest row read takes it).
    int UserYear = 0;

    // The truth as a corpus truth file: comment lines with the seed, the choices and the
    // reading settings, then the lines.
    std::string TruthFileText() const;
};

TGeneratedStatement GenerateStatement(std::uint32_t seed);
