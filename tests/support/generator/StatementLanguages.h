#pragma once
// What a generated statement prints in each language: column headings as banks of that language
// print them, month names, how the period and the statement's figures are labelled, and the
// texts of its rows. Words here are the banks' own, whether or not the recogniser's heading
// lists hold them: the generator measures the recogniser, it does not follow it.
//
// A heading with "|" is printed over two lines where the statement sets its headings in two
// lines ("Value|date"), and on one line with a blank for the "|" otherwise; "{CUR}" stands for
// the statement's currency code.

#include <string>
#include <vector>

struct TStatementLanguage
{
    const char* Name;
    // Column headings, alternatives; MoneyOut[k] goes with MoneyIn[k].
    std::vector<const char*> Date, ValueDate, Description, Amount, MoneyOut, MoneyIn, Balance,
        Reference, Receipt, Type;
    // A flag column: its heading (may be empty) and its marks for money out and money in;
    // empty when the language's banks print none, and the money then stands signed.
    struct TFlag
    {
        const char* Heading;
        const char* Debit;
        const char* Credit;
    };
    std::vector<TFlag> Flags;
    // Month names; ShortMonths empty where the banks print dates in figures only.
    std::vector<const char*> ShortMonths, LongMonths;
    // A long date: {d} day, {M} long month name, {y} four-digit year.
    const char* LongDate;
    // Labels of the page head: the statement, the account, the period and a statement date;
    // PeriodRange joins two dates as a period ("{1} to {2}"), PeriodSentence as a sentence.
    const char* StatementTitle;
    const char* CardTitle;
    const char* AccountLabel;
    const char* CardLabel;
    const char* PeriodLabel;
    const char* PeriodRange;
    const char* PeriodSentence;
    const char* StatementDateLabel;
    const char* PageOf; // "Page {1} of {2}"
    const char* TableTitle;
    const char* SummaryTitle;
    // A bank's figures.
    const char* OpeningBalance;
    const char* ClosingBalance;
    const char* BroughtForward;
    const char* CarriedForward;
    const char* TotalOut;
    const char* TotalIn;
    const char* Totals;
    // A card's figures.
    const char* PreviousBalance;
    const char* Payments;
    const char* Purchases;
    const char* NewBalance;
    const char* MinimumPayment;
    const char* DueDate;
    const char* PaymentRow;
    // Row texts: payees of money out and in, lines that go under a payee, type codes.
    std::vector<const char*> PayeesOut, PayeesIn, DetailLines, TypesOut, TypesIn;
    // The currency: its sign and code.
    const char* CurrencySign;
    const char* CurrencyCode;
    std::vector<const char*> Banks;
    std::vector<const char*> Places;
};

// In the order of the "heading language" dimension's values.
const std::vector<TStatementLanguage>& StatementLanguages();

// Made-up heading words no list holds, over date, text and amount cells.
extern const std::vector<const char*> MadeUpDateHeadings;
extern const std::vector<const char*> MadeUpTextHeadings;
extern const std::vector<const char*> MadeUpAmountHeadings;
