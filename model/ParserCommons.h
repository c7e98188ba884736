#pragma once
// Payee, memo and check-number clean-up: turns a statement description that mixes the
// counterparty's name with bank boilerplate into a payee, finds a check number written in a
// memo, and moves fields of a transaction into one another. No state apart from two word
// lists built on first use.

#include "model/Runtime.h"

#include <cstdint>
#include <string>

class TParsedTransaction;

// The payee named by a description; never empty for a non-empty description.
String CleanupPayee(const String& s);
// The memo without the common bank phrases, "^", a "#" that opens or ends a word and a
// leading or trailing date. Uses the date recogniser, so it may confirm a date order.
String CleanupMemoForPayee(const String& s);
// The check number written in a memo ("CHECK NO. 1234"), or an empty text.
String ExtractCheckFromMemo(const String& memo);
// The check-number text trimmed, without "*", " T", "^", "|" and "•".
String CleanUpCheck(const String& s);
// The text without digits, "-", "/", ",", "." and spaces, for comparisons.
String CleanText(const String& s);

// Codes of RemapTransaction: which value a field receives.
enum TRemapSource : std::uint8_t
{
    rmCheckNum = 1,
    rmMemo = 2,
    rmPayee = 3,
    rmCategory = 4,
    rmEmpty = 5
};

// Sets payee, memo, check number and raw category from the values they held before the call
// (so two fields can be swapped); any code outside 1..5 leaves that field unchanged.
void RemapTransaction(TParsedTransaction& T, std::uint8_t PayeeAs, std::uint8_t MemoAs,
                      std::uint8_t CheckAs, std::uint8_t CategoryAs);

// What the window does with every parsed transaction: the memo from the raw memo, the payee
// from the raw name or, when that is empty and nameFromMemo is on, from the cleaned memo.
void FillPayeeAndMemo(TParsedTransaction& T, bool nameFromMemo);

// One transaction as the development tool and the statement tests print it: tab-separated
// date (YYYY-MM-DD, 0000-00-00 without one), amount, payee, memo, check number and balance,
// amounts with two decimals and a dot; tabs and line breaks in texts become blanks.
std::string TransactionDumpLine(const TParsedTransaction& T);
