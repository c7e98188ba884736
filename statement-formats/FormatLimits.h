#pragma once
// The bounds every statement-file reader keeps, in one place, and the budget that enforces
// the memory bound while a file is read. QIF and OFX files are outside input: a damaged or
// crafted file must end in an error, never in exhausted memory or an endless run.

#include "statement-formats/StatementText.h"

#include <cstddef>
#include <cstdint>

struct TFormatLimits
{
    // Statement exports run to a few megabytes (100,000 QIF transactions are about 8 MB, a
    // single-line OFX export of a busy year about 10 MB). A larger file is no statement, and
    // reading it means holding the bytes, their UTF-16 copy and its lines at once.
    static constexpr std::uintmax_t MaxFileSize = std::uintmax_t{64} << 20;
    // What the model objects made from one file may occupy: transactions, split parts,
    // categories, accounts and the texts copied into them. 100,000 transactions take about
    // 250 MB; a crafted file that copies one long payee into countless split parts, or packs
    // millions of tiny records into the file-size bound, stops here.
    static constexpr std::size_t MaxModelBytes = std::size_t{1} << 30;
    // The largest amount either way: below a trillion a double still holds every cent, and
    // no statement moves more.
    static constexpr double MaxAmount = 999999999999.99;
};

// Counts what a reader puts into the model and raises once a file goes past the bound.
class TReadBudget
{
public:
    void Charge(std::size_t bytes)
    {
        FUsed += bytes;
        if (FUsed > TFormatLimits::MaxModelBytes) {
            throw EStatementFormatError(
                u"The file holds more data than a statement can (over 1 GB once read).");
        }
    }
    // A text stored copies times, in UTF-16.
    void ChargeText(std::size_t length, std::size_t copies = 1)
    {
        Charge(length * copies * sizeof(char16_t));
    }

private:
    std::size_t FUsed = 0;
};
