/*
 * Builds QIF text from parsed transactions and saves it in a code page, and supplies account
 * defaults for the account mapping. WriteQIFFile sorts the caller's list by account, and
 * AssembleQIFLines emits an account header at each change of account object, then each record. The
 * securities are collected once each by name, and the AutoSwitch account block and security block
 * are put before the records. AssembleQIFLines sets TQIFParser's date format and category limit
 * before writing, so those settings apply to every record. EncodeQIFText then encodes line by
 * line, counting lines that lost characters by their QIF kind.
 */
#include "conversion/QIFExport.h"

#include "conversion/CodePages.h"
#include "conversion/WholeFiles.h"
#include "model/QIFParser.h"

#include <algorithm>
#include <set>

void SortForQIF(TParsedTransactionList& transactions)
{
    // The sort is stable, so transactions keep their original order within each account.
    std::stable_sort(transactions.begin(), transactions.end(), ParsedTransactionByAccount());
}

TStringList AssembleQIFLines(const std::vector<TParsedTransaction*>& transactions, uint8_t target,
                             const String& dateFormat)
{
    // The target's own date format takes priority; dateFormat is used only when the target names
    // none.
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
        // A security is listed only with both a name and a ticker, once per name ignoring case, so
        // "Acme" and "ACME" make one entry with the first ticker seen.
        if (!T.SecurityName().empty() && !T.Ticker().empty()) {
            if (listedSecurities.insert(AnsiUpperCase(T.SecurityName())).second) {
                securityList.Add(u"!Type:Security");
                securityList.Add(u"N" + TQIFParser::LineValue(T.SecurityName()));
                securityList.Add(u"S" + TQIFParser::LineValue(T.Ticker()));
                securityList.Add(u"^");
            }
        }
    }

    // Order of the file: the AutoSwitch account list, then the securities, then the headers and
    // records.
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

TStringList AssembleQIFLines(const TParsedTransactionList& transactions, uint8_t target,
                             const String& dateFormat)
{
    // Borrows raw pointers only; the transaction list keeps ownership.
    std::vector<TParsedTransaction*> list;
    list.reserve(transactions.size());
    for (const auto& T : transactions) {
        list.push_back(T.get());
    }
    return AssembleQIFLines(list, target, dateFormat);
}

std::string EncodeQIFText(const TStringList& lines, int codePage, TQIFTextLosses* losses)
{
    TCodePageEncoder encoder(codePage);
    TQIFTextLosses lost;
    std::string out;
    String line;
    for (const String& text : lines) {
        line = text;
        line += u'\n';
        // Each line is encoded separately with its newline, so a line that loses any characters
        // counts once however many it loses.
        if (encoder.Append(line, out) == 0) {
            continue;
        }
        // Each text is a line of its own, told by its first letter.
        const char16_t kind = text.empty() ? u' ' : text[0];
        // QIF payee (P), memo (M) and split memo (E) lines are counted apart from every other line
        // kind.
        if (kind == u'P' || kind == u'M' || kind == u'E') {
            ++lost.PayeesOrMemos;
        } else {
            ++lost.OtherTexts;
        }
    }
    // losses is optional; pass nullptr to ignore the counts.
    if (losses != nullptr) {
        *losses = lost;
    }
    return out;
}

TQIFTextLosses WriteQIFFile(const String& fileName, TParsedTransactionList& transactions,
                            uint8_t target, const String& dateFormat, int codePage)
{
    // Sorts the caller's list in place, so its order changes after the call.
    SortForQIF(transactions);
    const TStringList lines = AssembleQIFLines(transactions, target, dateFormat);
    TQIFTextLosses losses;
    // The text is encoded fully before saving, so an unknown code page throws before the file is
    // written.
    SaveFileAtomically(fileName, EncodeQIFText(lines, codePage, &losses));
    return losses;
}

TQIFTextLosses WriteQIFFile(const String& fileName, TParsedTransactionList& transactions,
                            uint8_t target, const String& dateFormat)
{
    // Uses the code page of the current locale settings.
    return WriteQIFFile(fileName, transactions, target, dateFormat, OutputCodePage());
}

// Keeps the first account seen for each label and switches later transactions whose account has
// the same label onto it; the result lists the kept accounts in first-seen order, skipping null
// accounts.
std::vector<TParsedAccount*> MergeAccountsByLabel(const TParsedTransactionList& transactions)
{
    TStringList labels;
    std::vector<TParsedAccount*> accounts;
    for (const auto& T : transactions) {
        TParsedAccount* account = T->Account();
        if (account == nullptr) {
            continue;
        }
        const int known = labels.IndexOf(account->AccountLabel());
        if (known < 0) {
            labels.Add(account->AccountLabel());
            accounts.push_back(account);
        } else {
            T->SwitchAccount(accounts[static_cast<size_t>(known)]);
        }
    }
    return accounts;
}

// Order matters: TAccountMappingDefaults::TypeIndex indexes this array.
const char16_t* const AccountTypeItems[4] = {u"Bank", u"CCard", u"Cash", u"Invst"};

TAccountMappingDefaults AccountMappingDefaults(const TParsedAccount& A, int row,
                                               const String& storedName, const String& storedType)
{
    TAccountMappingDefaults defaults;
    // Account types 2, 3 and 4 map to indices 1, 2 and 3 (CCard, Cash, Invst); any other type uses
    // storedType, read as "Bank" when empty.
    switch (A.AccountType()) {
    case 2:
    case 3:
    case 4:
        defaults.TypeIndex = A.AccountType() - 1;
        break;
    default:
        // Case-insensitive; a stored type matching no item leaves TypeIndex unchanged.
        for (int i = 0; i < 4; ++i) {
            if (SameText(storedType.empty() ? String(u"Bank") : storedType, AccountTypeItems[i])) {
                defaults.TypeIndex = i;
            }
        }
        break;
    }
    // The account's own name wins over the stored one; the type-based name is used only when both
    // are empty.
    defaults.Name = !A.AccountName().empty() ? A.AccountName() : storedName;
    if (defaults.Name.empty()) {
        switch (A.AccountType()) {
        case 2:
            defaults.Name = u"CreditCard";
            break;
        case 3:
            defaults.Name = u"Cash";
            break;
        case 4:
            defaults.Name = u"Investments";
            break;
        default:
            defaults.Name = u"Checking";
            break;
        }
        // Rows after the first get a number, so row 2 of a bank account becomes "Checking2" while
        // row 0 stays "Checking".
        if (row > 0) {
            defaults.Name += IntToStr(row);
        }
    }
    return defaults;
}

void ApplyAccountMappingDefaults(TParsedAccount& A, const TAccountMappingDefaults& defaults)
{
    // defaults.TypeIndex must lie in 0..3, the range of AccountTypeItems.
    A.SetTargetAccountRawType(AccountTypeItems[defaults.TypeIndex]);
    A.SetAccountName(defaults.Name);
    A.SetTargetAccountName(defaults.Name);
}
