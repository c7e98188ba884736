/*
 * Builds and writes QIF text for parsed transactions. WriteQIFFile sorts the list by account,
 * AssembleQIFLines turns it into lines (an account list, a security list, then account headers and
 * records), EncodeQIFText joins and encodes them, and the result is saved atomically.
 * AssembleQIFLines sets TQIFParser's date format and category limit through static calls before
 * any record is written.
 */
#include "app/QIFExport.h"

#include "app/CodePages.h"
#include "app/IniFile.h"
#include "model/QIFParser.h"

#include <algorithm>
#include <set>

void SortForQIF(TParsedTransactionList& transactions)
{
    // Being stable, the sort keeps the statement order of transactions that compare equal under
    // ParsedTransactionByAccount.
    std::stable_sort(transactions.begin(), transactions.end(), ParsedTransactionByAccount());
}

TStringList AssembleQIFLines(const std::vector<TParsedTransaction*>& transactions, uint8_t target,
                             const String& dateFormat)
{
    // A target with its own date format overrides the caller's; dateFormat is used only when the
    // target gives an empty one.
    String format = TQIFParser::OutputDateFormatForTarget(target);
    if (format.empty()) {
        format = dateFormat;
    }
    TQIFParser::SetDateFormat(format);
    TQIFParser::SetLimitCategory(true);

    TStringList output;
    TStringList accountList;
    TStringList securityList;
    std::set<String> listedSecurities;
    TStringList recordLines;
    const TParsedAccount* previous = nullptr;
    for (size_t i = 0; i < transactions.size(); ++i) {
        TParsedTransaction& T = *transactions[i];
        // A new run starts at every change of account object, even under an equal name.
        if (i == 0 || T.Account() != previous) {
            // Fills recordLines with the header lines for this account, which are copied into
            // output ahead of its records.
            TQIFParser::QIFAccountInfo(T.Account(), recordLines, accountList, u"Bank", u"Imported",
                                       target);
            for (const String& line : recordLines) {
                output.Add(line);
            }
        }
        previous = T.Account();
        // The record writer prints dates with their own separators and never reads the
        // locale's, so no separator needs pinning around this call.
        TQIFParser::TransactionToQIF(T, recordLines, false, 2, 6, true, target);
        for (const String& line : recordLines) {
            output.Add(line);
        }
        if (!T.SecurityName().empty() && !T.Ticker().empty()) {
            // Securities are keyed by the upper-cased name, so "abc" and "ABC" give one entry,
            // listed with the ticker seen first; both name and ticker must be non-empty.
            if (listedSecurities.insert(AnsiUpperCase(T.SecurityName())).second) {
                securityList.Add(u"!Type:Security");
                securityList.Add(u"N" + TQIFParser::LineValue(T.SecurityName()));
                securityList.Add(u"S" + TQIFParser::LineValue(T.Ticker()));
                securityList.Add(u"^");
            }
        }
    }

    // Final order: the AutoSwitch block around the account list (only when accounts were listed),
    // then all securities, then headers and records in transaction order.
    TStringList lines;
    if (accountList.Count() > 0) {
        lines.Add(u"!Option:AutoSwitch");
        for (const String& line : accountList) {
            lines.Add(line);
        }
        lines.Add(u"!Clear:AutoSwitch");
    }
    for (const String& line : securityList) {
        lines.Add(line);
    }
    for (const String& line : output) {
        lines.Add(line);
    }
    return lines;
}

// Borrows the raw pointers only; the list must outlive the call, and the other overload uses them
// only while it runs.
TStringList AssembleQIFLines(const TParsedTransactionList& transactions, uint8_t target,
                             const String& dateFormat)
{
    std::vector<TParsedTransaction*> list;
    list.reserve(transactions.size());
    for (const auto& T : transactions) {
        list.push_back(T.get());
    }
    return AssembleQIFLines(list, target, dateFormat);
}

std::string EncodeQIFText(const TStringList& lines, int codePage)
{
    String text;
    for (const String& line : lines) {
        text += line;
        // Every line, the last too, ends in '\n' before the whole text is converted to the code
        // page in one call.
        text += u'\n';
    }
    return EncodeToCodePage(text, codePage);
}

void WriteQIFFile(const String& fileName, TParsedTransactionList& transactions, uint8_t target,
                  const String& dateFormat, int codePage)
{
    // Sorts the caller's list in place, so it stays reordered after the write.
    SortForQIF(transactions);
    const TStringList lines = AssembleQIFLines(transactions, target, dateFormat);
    SaveFileAtomically(fileName, EncodeQIFText(lines, codePage));
}

void WriteQIFFile(const String& fileName, TParsedTransactionList& transactions, uint8_t target,
                  const String& dateFormat)
{
    // OutputCodePage() supplies the encoding when none is given.
    WriteQIFFile(fileName, transactions, target, dateFormat, OutputCodePage());
}
