#pragma once
// Convert's file assembly: the account list between AutoSwitch lines, the securities, then
// each account's header lines and records, written in the output code page. Free of Qt, so
// that tests and tools produce exactly the file the window writes.

#include "model/ParsedTransaction.h"
#include "model/Runtime.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Puts the window's list into output order (ParsedTransactionByAccount); equal entries keep
// their order.
void SortForQIF(TParsedTransactionList& transactions);

// The lines of the file for transactions in the given order, for the QIF target (the index
// of "QIF target:") and the "QIF Dates:" text, which applies when the target has no fixed
// date format. Sets the QIF writer's date format and category limit as Convert does, and
// drops the "+" signs of each transaction's reference as the record writer does.
TStringList AssembleQIFLines(const std::vector<TParsedTransaction*>& transactions, uint8_t target,
                             const String& dateFormat);
TStringList AssembleQIFLines(const TParsedTransactionList& transactions, uint8_t target,
                             const String& dateFormat);

// The texts of a QIF file that held characters its code page cannot write ("?" stands in
// their place): payees and memos (a split's memo too), and any other line (account names,
// addresses, categories ...).
struct TQIFTextLosses
{
    size_t PayeesOrMemos = 0;
    size_t OtherTexts = 0;
    bool Any() const { return PayeesOrMemos + OtherTexts > 0; }
};

// Every line followed by LF, in the Windows code page codePage, without a byte-order mark.
// losses, when given, receives what the code page could not hold.
std::string EncodeQIFText(const TStringList& lines, int codePage, TQIFTextLosses* losses = nullptr);

// Convert's whole save: sorts transactions (the list stays sorted, also when writing fails),
// assembles the lines and writes them to fileName in codePage, replacing the file only once
// the new one is complete; returns the texts written with "?" for characters codePage cannot
// hold. Raises Exception when the file cannot be written.
TQIFTextLosses WriteQIFFile(const String& fileName, TParsedTransactionList& transactions,
                            uint8_t target, const String& dateFormat, int codePage);
// The same in the code page of the current locale settings (OutputCodePage()).
TQIFTextLosses WriteQIFFile(const String& fileName, TParsedTransactionList& transactions,
                            uint8_t target, const String& dateFormat);

// The accounts of the transactions in the order they first appear; transactions whose
// accounts share a label (ignoring case) move to the first of them. Transactions without an
// account are passed over.
std::vector<TParsedAccount*> MergeAccountsByLabel(const TParsedTransactionList& transactions);

// The account types an account-mapping row offers, in the order of its list.
extern const char16_t* const AccountTypeItems[4];

// What an account-mapping row starts with: the account's own name, else the name stored for
// the row, else one after its kind ("Checking", "CreditCard", "Cash", "Investments") with the
// row number behind it from the second row on; the type from the account's kind, else the
// type stored for the row when it is one of AccountTypeItems, else "Bank".
struct TAccountMappingDefaults
{
    String Name;
    int TypeIndex = 0; // into AccountTypeItems
};
TAccountMappingDefaults AccountMappingDefaults(const TParsedAccount& A, int row,
                                               const String& storedName, const String& storedType);
// Sets the account's QIF name and type as a mapping row with those defaults does.
void ApplyAccountMappingDefaults(TParsedAccount& A, const TAccountMappingDefaults& defaults);
