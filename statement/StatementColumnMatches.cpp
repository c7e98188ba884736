/*
 * Defines the shared profile and type globals, plus a file-private one-byte profile copy with its
 * setter and getter.
 */
#include "statement/StatementColumnMatches.h"

int StatementOption = 0;
int StatementType = 0;

namespace {
std::uint8_t GStatementOptionCopy = 0;
} // namespace

void SetStatementOption(std::uint8_t value)
{
    GStatementOptionCopy = value;
}

std::uint8_t StatementOptionCopy()
{
    return GStatementOptionCopy;
}
