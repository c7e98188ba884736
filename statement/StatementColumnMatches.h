#pragma once
// The statement profile and type that page 1 of a statement decides and the later
// recognition steps read. Reset when a recognition run starts.

#include <cstdint>

// 0 none, or the bank profile 1..31.
extern int StatementOption;
// 0 not determined, 1 bank account, 2 credit card.
extern int StatementType;

// Keeps a one-byte copy of the profile (nothing reads it; it is there for diagnosis).
void SetStatementOption(std::uint8_t value);
std::uint8_t StatementOptionCopy();
