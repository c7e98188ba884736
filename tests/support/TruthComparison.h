#pragma once
// How a statement's transactions read compare with its truth, the same for the real statements
// of the corpus and for generated ones.
//
// A truth line is date (YYYY-MM-DD), amount, description, check number and balance; an output
// line is statement_dump's: date, amount, payee, memo, check number and balance, tab-separated.
// A transaction counts as right when the output has one with the same date and amount whose
// memo and payee share at least half of the expected description's words; each output line
// answers for one expected transaction at most.

#include <string>
#include <vector>

std::vector<std::string> SplitTabs(const std::string& line);
// The lines of a text, without line ends, empty lines and "#" comments.
std::vector<std::string> TruthLines(const std::string& text);
// How many expected lines the output holds, as said above.
int CountRight(const std::vector<std::string>& expected, const std::vector<std::string>& output);
