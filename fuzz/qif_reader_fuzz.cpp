// The QIF reader on arbitrary bytes, as a file's text reaches it (decoded, split into lines),
// with the warnings of both, then what it read through the OFX writer, whose values then come
// from the file.

#include "model/ParsedTransaction.h"
#include "statement-formats/OFXParser.h"
#include "statement-formats/QIFReader.h"
#include "statement-formats/StatementText.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<String> warnings;
    TReadNotes notes(&warnings);
    TStringList lines;
    lines.SetText(
        DecodeStatementText(std::string_view(reinterpret_cast<const char*>(data), size), &notes));
    notes.Finish();
    TParsedTransactionList transactions;
    const auto keep = [&transactions](TParsedTransaction* T) { transactions.emplace_back(T); };
    try {
        TQIFReader::ParseStrings(
            lines, u"fuzz.qif", nullptr, keep,
            [](TParsedCategory* C) { std::unique_ptr<TParsedCategory> owned(C); }, keep, nullptr,
            u"m/d/y", u"USD", &warnings);
        TStringList ofx;
        TOFXParser::AddOFXFile(ofx, ParsedAccounts());
    } catch (const EStatementFormatError&) {
        // A refused file is an answer too.
    }
    FreeParsedAccounts();
    transactions.clear();
    FreeSecurities();
    return 0;
}
