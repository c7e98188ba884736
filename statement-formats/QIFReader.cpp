/*
 * Turns QIF text into accounts, transactions with split parts, categories and registered
 * securities of the statement model. ParseFile decodes the file and splits it into lines, and
 * ParseStrings takes an existing list; both hand the lines to a TQIFRun built for that one call.
 * The run first checks that the text looks like QIF. It then reads line by line: each line is
 * split into tag, sub-tag and value views, "!" header lines switch the current section, and the
 * section picks the reader for every other line. Transaction lines build up one pending record
 * until "^", where EndRecord raises that record's stored error, notes a missing date, or finishes
 * it and hands it to a callback or its account. At the end the run delivers a pending category,
 * settles the last record and frees a current account that holds no transactions.
 */
#include "statement-formats/QIFReader.h"

#include "model/DateHelper.h"
#include "model/ParserCommons.h"
#include "model/QIFParser.h"
#include "statement-formats/FormatLimits.h"
#include "statement-formats/StatementText.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>

namespace {

using TView = std::u16string_view;

// The line without its quotes, as getQIFValue takes it apart.
TView Unquoted(TView line)
{
    // Trimming comes first so that leading blanks do not hide the quote. A lone "\"" is kept as a
    // one-character line. For "\"PShop" only the opening quote goes, giving "PShop".
    line = TrimView(line);
    if (line.size() > 1 && line.front() == u'"') {
        line.remove_prefix(1);
        if (!line.empty() && line.back() == u'"') {
            line.remove_suffix(1);
        }
    }
    return line;
}

size_t TagLength(TView line)
{
    if (line.empty()) {
        return 0;
    }
    // "KC" gives a two-character tag, while a lone "K" and any other line give one character, so
    // "D1/2/24" has the tag "D".
    return line.front() == u'K' && line.size() >= 2 ? 2 : 1;
}

// One line taken apart, as views into it.
struct TQIFFields
{
    TView Tag;
    TView SubTag;
    TView Value;
    TView FullValue;
};

// The views point into the caller's text, so they are valid only while that text lives. An empty
// line leaves every field empty.
TQIFFields SplitQIFLine(TView line)
{
    TQIFFields result;
    line = Unquoted(line);
    const size_t tagLength = TagLength(line);
    if (tagLength == 0) {
        return result;
    }
    result.Tag = line.substr(0, tagLength);
    result.FullValue = line.substr(tagLength);
    result.Value = result.FullValue;
    // "!Type:Bank" gives SubTag "Type" and Value "Bank". "Mnote: x" gives SubTag "note" and Value
    // "x", while FullValue keeps "note: x". Without a colon, SubTag stays empty.
    if (result.Tag == u"M" || result.Tag == u"!") {
        const size_t colon = result.FullValue.find(u':');
        if (colon != TView::npos) {
            result.SubTag = TrimView(result.FullValue.substr(0, colon));
            result.Value = TrimView(result.FullValue.substr(colon + 1));
        }
    }
    return result;
}

// Transactions is the starting section. Sections the ReadLine switch does not name, such as Prices
// or None, skip their lines.
enum class TSection
{
    Transactions,
    Account,
    Categories,
    Memorized,
    Securities,
    AccountList,
    Classes,
    Tags,
    Prices,
    Budget,
    InvestmentItems,
    Templates,
    None,
};

// Both parts of a "!" line are upper-cased before the comparison, so "!type:cat" matches.
// "!Account" has no colon, so its SubTag is empty and its Value "Account" matches the row with an
// empty SubTag.
struct THeaderRow
{
    const char16_t* SubTag;
    const char16_t* Value;
    TSection Section;
};

// Every other "!Type:" value names an account type and enters the transactions.
constexpr THeaderRow HeaderRows[] = {
    {u"OPTION", u"AUTOSWITCH", TSection::AccountList},
    {u"CLEAR", u"AUTOSWITCH", TSection::None},
    {u"", u"ACCOUNT", TSection::Account},
    {u"TYPE", u"CAT", TSection::Categories},
    {u"TYPE", u"MEMORIZED", TSection::Memorized},
    {u"TYPE", u"CLASS", TSection::Classes},
    {u"TYPE", u"TAG", TSection::Tags},
    {u"TYPE", u"PRICES", TSection::Prices},
    {u"TYPE", u"BUDGET", TSection::Budget},
    {u"TYPE", u"INVITEM", TSection::InvestmentItems},
    {u"TYPE", u"TEMPLATE", TSection::Templates},
    {u"TYPE", u"SECURITY", TSection::Securities},
};

// The row of a "!" line; nullptr for a line that matches none.
const THeaderRow* HeaderRowOf(const TQIFFields& v)
{
    if (v.Tag != u"!") {
        return nullptr;
    }
    // The String copies are needed because UpperCase works on a String, not on a view.
    const String subTag = UpperCase(String(v.SubTag));
    const String value = UpperCase(String(v.Value));
    for (const THeaderRow& row : HeaderRows) {
        if (subTag == row.SubTag && value == row.Value) {
            return &row;
        }
    }
    return nullptr;
}

// A section header: a row of the table, or "!Type:" with an account type.
bool IsHeader(const TQIFFields& v)
{
    // "!Type:Bank" is a header although no table row names it.
    return HeaderRowOf(v) != nullptr || (v.Tag == u"!" && UpperCase(String(v.SubTag)) == u"TYPE");
}

// The type code of a QIF account type, 0 for one the table does not list.
uint8_t AccountTypeCode(const String& value)
{
    static const struct
    {
        const char16_t* Name;
        uint8_t Code;
    } Codes[] = {{u"BANK", 1},  {u"CCARD", 2}, {u"CASH", 3},
                 {u"INVST", 4}, {u"OTH A", 5}, {u"OTH L", 6}};
    // Matching ignores case, so "Bank" and "bank" both give 1. Code 4 is the one ReadTransaction
    // tests to read "N" lines as investment actions.
    const String upper = UpperCase(value);
    for (const auto& row : Codes) {
        if (upper == row.Name) {
            return row.Code;
        }
    }
    return 0;
}

// Only the five "K" tags give a text. Any other tag gives an empty String, which ReadTransaction
// ignores.
String TransactionTypeText(TView tag)
{
    if (tag == u"KC") {
        return u"Check transaction";
    }
    if (tag == u"KD") {
        return u"Deposit transaction";
    }
    if (tag == u"KP") {
        return u"Payment transaction";
    }
    if (tag == u"KI") {
        return u"Investment transaction";
    }
    if (tag == u"KE") {
        return u"Electronic payee transaction";
    }
    return String();
}

// A date written "1/ 2/2024" becomes "1/2/2024" before it is converted.
String WithoutSpaces(TView s)
{
    String result(s);
    result.erase(std::remove(result.begin(), result.end(), u' '), result.end());
    return result;
}

// One ParseStrings call.
class TQIFRun
{
public:
    // The lines, callbacks and notes are held by reference, so they must outlive the run.
    // ParseLines keeps the run local for this reason. The remap codes are copied once, when the
    // run is constructed.
    TQIFRun(const TLineViews& lines, const String& filename, const TLoadCallback& load,
            const TImportItemCallback& view, const TImportCategoryItemCallback& viewCategory,
            const TImportMemorizedItemCallback& viewMemorized, const String& dateFormat,
            const String& currency, TReadNotes& notes)
        : FLines(lines), FFileName(FileNamePart(filename)), FLoad(load), FView(view),
          FViewCategory(viewCategory), FViewMemorized(viewMemorized), FDateFormat(dateFormat),
          FCurrency(currency), FRemap(TQIFParser::Remap()), FNotes(notes)
    {
    }

    int Run();

private:
    // The kinds of what the reading goes on without (kind 0 is the decoding's).
    enum TNote : unsigned
    {
        NoteNoDate = 1,
        NoteEndsInRecord,
        NoteBelowCents,
        NoteUnknownAmountForm,
    };

    // A missing callback counts as going on, so without one ReadLines never stops early.
    bool Load(int mode, int progress) const { return !FLoad || FLoad(mode, progress); }
    void CheckIsQIF() const;
    String LineError(const String& what, const String& value) const
    {
        return UnreadableValue(FLineNumber, what, value);
    }
    // The amount of a value; false for an empty one, which sets nothing. A value that is no
    // amount fails the pending record (or raises outside one).
    bool ReadAmount(const String& value, double& amount);
    // ReadAmount for money: an amount too small for cents is noted.
    bool ReadMoney(const String& value, double& amount);
    void FinishAtEnd();
    bool NextLine(TView& line);
    bool PeekNextLine(TView& line) const;
    void ReadLines();
    void ReadLine(TView line);
    // True when the header line ends there.
    bool ReadHeader(const TQIFFields& v);
    void ReadCategory(const TQIFFields& v);
    void ReadSecurity(const TQIFFields& v);
    void ReadAccount(const TQIFFields& v);
    void ReadTransaction(const TQIFFields& v);
    TParsedAccount* NewAccount();
    void StartSplitPart();
    void EndRecord();
    void FinishTransaction();
    void DropTransaction();
    void DeliverCategory();
    void FreeEmptyAccount();

    const TLineViews& FLines;
    const String FFileName;
    const TLoadCallback& FLoad;
    const TImportItemCallback& FView;
    const TImportCategoryItemCallback& FViewCategory;
    const TImportMemorizedItemCallback& FViewMemorized;
    const String FDateFormat;
    const String FCurrency;
    const TQIFParser::TRemap FRemap;
    TReadNotes& FNotes;

    // Lines: the next list line, and the rest of a "^..." line waiting to be read as a line of
    // its own (the list itself is never rewritten, so a line of many "^" stays linear).
    size_t FNextLine = 0;
    // This is the 1-based number of the last line taken from the list. A carried rest keeps the
    // number of the "^" line it came from.
    size_t FLineNumber = 0;
    TView FCarry;
    bool FHasCarry = false;

    // Because this starts at Transactions, a file without any header is read as transactions.
    TSection FSection = TSection::Transactions;
    // The account comes from NewParsedAccount. It is given back with FreeParsedAccount when it
    // ends up holding no transactions.
    TParsedAccount* FAccount = nullptr;
    std::unique_ptr<TParsedTransaction> FTransaction;
    // The pending transaction's first line, whether it has a date, and why it cannot be read:
    // the error is raised at its record end, so that a file cut short inside its last record
    // keeps the records before it.
    size_t FRecordLine = 0;
    bool FHasDate = false;
    String FRecordError;
    // This is set when LoadCallback returns false. FinishAtEnd then keeps the pending record
    // instead of noting it as cut off.
    bool FStopped = false;
    // The pending transaction's split parts and the current one; the account takes them over
    // when the transaction is finished with them.
    std::vector<std::unique_ptr<TParsedTransaction>> FParts;
    TParsedTransaction* FPart = nullptr;
    // Address lines of the pending transaction, joined once at its end (joining them into the
    // transaction line by line would copy the growing text every time).
    String FAddress;
    String FValue;
    std::unique_ptr<TParsedCategory> FCategory;
    String FSecurityName;
    String FSecuritySymbol;
    String FSecurityType;
    // This counts the transactions finished. It is each one's row and the return value of Run.
    int FFinished = 0;
    int FCategoryCount = 0;
    // It adds up the estimated size of the objects and text the reading creates.
    TReadBudget FBudget;
};

int TQIFRun::Run()
{
    // The date format is set before any line is read, so every conversion uses the caller's
    // day-month-year order.
    TDateHelper::SetPreferredDateFormat(FDateFormat);
    Load(0, 0);
    try {
        CheckIsQIF();
        ReadLines();
        DeliverCategory();
        FinishAtEnd();
        DropTransaction();
    } catch (...) {
        DropTransaction();
        FCategory.reset();
        FreeEmptyAccount();
        FNotes.Finish();
        Load(2, 0);
        throw;
    }
    // Only the current account is checked here. Earlier accounts were kept or freed when the next
    // "!Account" header began.
    FreeEmptyAccount();
    FNotes.Finish();
    Load(2, 0);
    return FFinished;
}

void TQIFRun::CheckIsQIF() const
{
    bool blank = true;
    // The whole list is scanned before any reading. The first line that starts with "^" or is a
    // header accepts the file.
    for (const TView line : FLines) {
        const TView trimmed = TrimView(line);
        blank = blank && trimmed.empty();
        if ((!trimmed.empty() && trimmed.front() == u'^') || IsHeader(SplitQIFLine(trimmed))) {
            return;
        }
    }
    // blank is still true only when every line was empty (or the list had none), which picks the
    // "empty" message.
    throw EStatementFormatError(
        blank ? String(u"The file is empty.")
              : String(u"The file holds no QIF header (such as \"!Type:Bank\") and no record "
                       u"end (\"^\"): it is no QIF file."));
}

bool TQIFRun::ReadAmount(const String& value, double& amount)
{
    // Setting 0 first means a failed or empty value leaves the amount at 0.
    amount = 0;
    if (value.empty()) {
        return false;
    }
    if (ReadFileAmount(value, amount)) {
        // An amount in an unfamiliar form is still accepted; it only adds a note.
        if (!InKnownAmountForm(value)) {
            FNotes.Add(NoteUnknownAmountForm, FLineNumber, UnknownAmountFormNote(value, amount));
        }
        return true;
    }
    // Outside a pending record, nothing can carry the error to a record end, so it is raised at
    // once.
    if (!FTransaction) {
        throw EStatementFormatError(LineError(u"amount", value));
    }
    // Only the first error of a record is kept, and it is raised at that record's "^".
    if (FRecordError.empty()) {
        FRecordError = LineError(u"amount", value);
    }
    return false;
}

bool TQIFRun::ReadMoney(const String& value, double& amount)
{
    if (!ReadAmount(value, amount)) {
        return false;
    }
    // The amount is kept as read; it only adds a note.
    if (BelowCents(amount)) {
        FNotes.Add(NoteBelowCents, FLineNumber, BelowCentsNote(value));
    }
    return true;
}

void TQIFRun::FinishAtEnd()
{
    // A record that was never touched is dropped without a note.
    if (!FTransaction || !FTransaction->isTouched()) {
        return;
    }
    if (!FStopped) {
        // Without its "^" the record may be cut anywhere: a date "3/3" from "3/30/24" still
        // reads, in another year.
        FNotes.Add(NoteEndsInRecord, FRecordLine,
                   u"the file ends inside the transaction begun on this line (no \"^\" ends it); "
                   u"it is left out.");
        return;
    }
    // Stopped by the caller: the record is taken as it stands, unless it cannot be.
    if (FRecordError.empty()) {
        // This runs only when the caller stopped the reading. A record with a stored error is left
        // out here without raising.
        FTransaction->PopulateSecurityByName();
        EndRecord();
    }
}

bool TQIFRun::NextLine(TView& line)
{
    // The carried rest of a "^" line is served before the list moves on, and FLineNumber stays
    // unchanged.
    if (FHasCarry) {
        FHasCarry = false;
        line = TrimView(FCarry);
        return true;
    }
    if (FNextLine >= FLines.size()) {
        return false;
    }
    line = TrimView(FLines[FNextLine]);
    ++FNextLine;
    // FNextLine has just been incremented, so the line number is 1-based.
    FLineNumber = FNextLine;
    return true;
}

bool TQIFRun::PeekNextLine(TView& line) const
{
    // This returns the same line that NextLine would, without using it up.
    if (FHasCarry) {
        line = TrimView(FCarry);
        return true;
    }
    if (FNextLine >= FLines.size()) {
        return false;
    }
    line = TrimView(FLines[FNextLine]);
    return true;
}

void TQIFRun::ReadLines()
{
    TView line;
    while (NextLine(line)) {
        // The callback is asked with the count finished so far. When it answers false, the current
        // line is left unread.
        if (!Load(1, FFinished)) {
            FStopped = true;
            return;
        }
        ReadLine(line);
    }
}

void TQIFRun::ReadLine(TView line)
{
    // "^D01/02/2020": a record end with the next record's first line behind it.
    if (line.size() > 1 && line.front() == u'^') {
        // FCarry is a view into the same list line, so no text is copied.
        FCarry = line.substr(1);
        FHasCarry = true;
        line = line.substr(0, 1);
    }
    // A blank line inside a touched record is read as "^" when the next line's tag is exactly "C".
    // That "C" line then begins a new record instead of joining the old one.
    if (line.empty() && FTransaction && FTransaction->isTouched()) {
        TView next;
        if (PeekNextLine(next)) {
            next = Unquoted(next);
            if (next.substr(0, TagLength(next)) == u"C") {
                line = u"^";
            }
        }
    }
    // Each line's text may be stored a few times over (raw and cleaned forms).
    FBudget.ChargeText(line.size(), 4);
    const TQIFFields v = SplitQIFLine(line);
    // Section headers are used up here. "!Account" returns false and also reaches ReadAccount,
    // which ignores the "!" tag.
    if (v.Tag == u"!" && ReadHeader(v)) {
        return;
    }
    // Leaving the category section delivers a category that had no closing "^".
    if (FSection != TSection::Categories && FCategory) {
        DeliverCategory();
    }
    switch (FSection) {
    case TSection::Categories:
        ReadCategory(v);
        break;
    case TSection::Securities:
        ReadSecurity(v);
        break;
    case TSection::Account:
        ReadAccount(v);
        break;
    case TSection::Transactions:
    case TSection::Memorized:
        ReadTransaction(v);
        break;
    default:
        break;
    }
}

bool TQIFRun::ReadHeader(const TQIFFields& v)
{
    // Rows other than "!Account" only switch the section.
    if (const THeaderRow* row = HeaderRowOf(v)) {
        if (row->Section != TSection::Account) {
            FSection = row->Section;
            return true;
        }
        // A new account block: the one before it keeps its balances or goes when empty.
        if (FAccount != nullptr) {
            if (FAccount->HasTransactions()) {
                FAccount->ApplyBalance(false, false);
            } else {
                FreeParsedAccount(FAccount);
            }
        }
        FAccount = NewAccount();
        FSection = TSection::Account;
        return false;
    }
    if (!IsHeader(v)) {
        return false;
    }
    // A "!Type:" header with an account type makes an account if none is open. The account's type,
    // raw type and name are set from the value only while its code is still 0. For example, after
    // "!Account", "NChecking", "TBank", "^", the header "!Type:Bank" keeps the name "Checking".
    FSection = TSection::Transactions;
    if (FAccount == nullptr) {
        FAccount = NewAccount();
    }
    if (FAccount->AccountType() == 0) {
        const String type(v.Value);
        FAccount->SetAccountRawType(type);
        FAccount->SetAccountType(AccountTypeCode(type));
        FAccount->SetAccountName(type);
    }
    return true;
}

TParsedAccount* TQIFRun::NewAccount()
{
    // The budget is charged before the account exists, and every account gets the caller's
    // currency.
    FBudget.Charge(sizeof(TParsedAccount));
    TParsedAccount* account = NewParsedAccount(FFileName);
    account->SetCurrency(FCurrency);
    return account;
}

void TQIFRun::DeliverCategory()
{
    if (!FCategory) {
        return;
    }
    // release gives the category to the callback. Without a callback it is destroyed.
    if (FViewCategory) {
        FViewCategory(FCategory.release());
    } else {
        FCategory.reset();
    }
}

void TQIFRun::ReadCategory(const TQIFFields& v)
{
    // A "^" with no pending category does nothing.
    if (v.Tag == u"^") {
        DeliverCategory();
        return;
    }
    // The first line after a "^" starts a new category, numbered 1, 2 and so on in file order.
    if (!FCategory) {
        FBudget.Charge(sizeof(TParsedCategory));
        FCategory = std::make_unique<TParsedCategory>();
        FCategory->SetRow(++FCategoryCount);
    }
    if (v.Tag == u"N") {
        FCategory->SetName(String(v.Value));
    } else if (v.Tag == u"D") {
        FCategory->SetDescription(String(v.Value));
    } else if (v.Tag == u"I") {
        FCategory->SetCategoryType(u"I");
    } else if (v.Tag == u"E") {
        FCategory->SetCategoryType(u"E");
    } else if (v.Tag == u"B") {
        double budget = 0;
        // An unreadable budget follows ReadAmount's rule, and an empty one leaves the budget
        // unset.
        if (ReadAmount(String(v.Value), budget)) {
            FCategory->SetBudget(budget);
        }
    } else if (v.Tag == u"T") {
        FCategory->SetTax(true);
    } else if (v.Tag == u"R") {
        FCategory->SetTaxSchedule(String(v.Value));
    }
}

void TQIFRun::ReadSecurity(const TQIFFields& v)
{
    if (v.Tag == u"^") {
        // A record is registered only when it has both a name and a symbol. "NSample Fund",
        // "SSMPL", "^" registers, while a record with only "N" is dropped.
        if (!FSecurityName.empty() && !FSecuritySymbol.empty()) {
            FBudget.Charge(sizeof(TSecurity));
            RegisterSecurityLookup(FSecurityName, FSecuritySymbol, FSecurityType);
        }
        // Each record names its own security: a ticker must not pass to the next one.
        FSecurityName.clear();
        FSecuritySymbol.clear();
        FSecurityType.clear();
    } else if (v.Tag == u"N") {
        FSecurityName = v.Value;
    } else if (v.Tag == u"S") {
        FSecuritySymbol = v.Value;
    } else if (v.Tag == u"T") {
        FSecurityType = v.Value;
    }
}

void TQIFRun::ReadAccount(const TQIFFields& v)
{
    if (FAccount == nullptr) {
        return;
    }
    // An unknown "T" type keeps the account's former code but still records the raw text.
    if (v.Tag == u"N") {
        FAccount->SetAccountName(String(v.Value));
    } else if (v.Tag == u"T") {
        const String type(v.Value);
        FAccount->SetAccountRawType(type);
        if (const uint8_t code = AccountTypeCode(type); code != 0) {
            FAccount->SetAccountType(code);
        }
    } else if (v.Tag == u"^") {
        // "^" closes the account block, so lines up to the next header are skipped.
        FSection = TSection::None;
    }
}

void TQIFRun::ReadTransaction(const TQIFFields& v)
{
    // Transactions that come before any account header get an account named after the file, or
    // "Memorized(Internal)" in the memorized section.
    if (FAccount == nullptr) {
        FAccount = NewAccount();
        FAccount->SetAccountName(FSection == TSection::Memorized ? String(u"Memorized(Internal)")
                                                                 : FFileName);
    }
    if (v.Tag == u"^") {
        EndRecord();
        return;
    }
    // The first line after a "^" opens the record. It resets the split, date and error state and
    // records FRecordLine for notes and errors.
    if (!FTransaction) {
        FBudget.Charge(sizeof(TParsedTransaction));
        FTransaction = std::make_unique<TParsedTransaction>(FAccount);
        FPart = nullptr;
        FRecordLine = FLineNumber;
        FHasDate = false;
        FRecordError.clear();
    }
    TParsedTransaction& T = *FTransaction;
    const TView tag = v.Tag;
    // One buffer for every line's value: the setters copy what they keep.
    FValue.assign(v.Value);
    const String& value = FValue;
    if (tag == u"D") {
        T.SetRawDate(value);
        TDateTime date = 0;
        String unspaced;
        const String* dateText = &value;
        if (value.find(u' ') != String::npos) {
            unspaced = WithoutSpaces(value);
            dateText = &unspaced;
        }
        // A failed conversion keeps the raw date, so the record still counts as touched and its
        // error is raised at "^".
        if (!TDateHelper::ConvertDate(*dateText, date, FDateFormat, 0)) {
            // Raised at the record's end (SetRawDate made the record count).
            if (FRecordError.empty()) {
                FRecordError = LineError(u"date", value);
            }
        } else {
            T.SetDate(date);
            FHasDate = true;
        }
    } else if (tag == u"M") {
        // The memo keeps a colon and what stands before it.
        FValue.assign(v.FullValue);
        T.SetRawMemo(FValue);
        T.SetMemo(FValue);
    } else if (tag == u"P") {
        T.SetRawName(value);
        T.SetPayee(value);
    } else if (tag == u"N") {
        // Only the investment code 4 turns "N" into an investment action; any other account type
        // reads it as a check number.
        if (FAccount->AccountType() == 4) {
            T.SetInvestmentAction(value);
            T.SetRawInvestmentAction(value);
        } else {
            T.SetCheckNum(value);
        }
    } else if (tag == u"T" || (tag == u"U" && T.Amount() == 0)) {
        double a = 0;
        if (!ReadMoney(value, a)) {
            T.SetTouched();
        } else if (a > 0) {
            T.SetAmountIn(a);
            T.SetAmountOut(0);
        } else {
            T.SetAmountOut(-a);
            T.SetAmountIn(0);
        }
    } else if (tag == u"A") {
        // Address lines are appended in order and joined to the transaction at FinishTransaction.
        FAddress += value;
        T.SetTouched();
    } else if (tag == u"L") {
        T.SetRawCategory(value);
    } else if (tag == u"C") {
        T.SetCleared(value);
    } else if (tag == u"F") {
        T.SetReimbursed(value);
    } else if (tag == u"Y") {
        T.SetSecurityName(value);
    } else if (tag == u"I" || tag == u"Q" || tag == u"O") {
        double a = 0;
        // The member pointer picks the setter from the tag: "I" sets the price, "Q" the quantity
        // and "O" the commission.
        if (ReadAmount(value, a)) {
            (T.*(tag == u"I"   ? &TParsedTransaction::SetPrice
                 : tag == u"Q" ? &TParsedTransaction::SetQuantity
                               : &TParsedTransaction::SetCommission))(a);
        } else {
            T.SetTouched();
        }
    } else if (tag == u"S") {
        // A new part starts when there is none or the current one already has a category. "SFood",
        // "EDinner", "$-20", "SFuel", "$-30" makes two parts.
        if (FPart == nullptr || FPart->HasCategory()) {
            StartSplitPart();
        }
        FPart->SetRawCategory(value);
        T.SetTouched();
    } else if (tag == u"E") {
        if (FPart == nullptr || FPart->HasMemo()) {
            StartSplitPart();
        }
        FPart->SetRawMemo(value);
        FPart->SetMemo(value);
    } else if (tag == u"$") {
        double a = 0;
        if (!ReadMoney(value, a)) {
            T.SetTouched();
        } else if (FPart != nullptr) {
            FPart->SetSplitAmount(a);
        } else if (T.Amount() == 0) {
            T.SetAmount(a);
        } else {
            T.SetAmountTransferred(a);
        }
    } else if (const String type = TransactionTypeText(tag); !type.empty()) {
        T.SetTransType(type);
    }
}

void TQIFRun::StartSplitPart()
{
    // The part copies the parent's date and payee as they stand now, so a "D" line read after an
    // "S" does not reach parts made before it.
    TParsedTransaction& T = *FTransaction;
    FBudget.Charge(sizeof(TParsedTransaction));
    FBudget.ChargeText(T.Payee().size() + T.RawDate().size(), 2);
    auto part = std::make_unique<TParsedTransaction>(T.Account());
    part->SetDate(T.Date());
    part->SetRawDate(T.RawDate());
    part->SetPayee(T.Payee());
    T.AddSplitTransaction(part.get()); // marks T as split parent and the part as split part
    FPart = part.get();
    FParts.push_back(std::move(part));
}

void TQIFRun::EndRecord()
{
    // An untouched record ends without any error or note.
    if (FTransaction && FTransaction->isTouched()) {
        if (!FRecordError.empty()) {
            throw EStatementFormatError(FRecordError);
        }
        // Only the transactions section needs a date; memorized records finish without one.
        if (FSection == TSection::Transactions && !FHasDate) {
            FNotes.Add(NoteNoDate, FRecordLine,
                       u"the transaction begun on this line has no date (\"D\" line); it is left "
                       u"out.");
        } else {
            FinishTransaction();
        }
    }
    DropTransaction();
}

void TQIFRun::FinishTransaction()
{
    // The pending record is taken over here, so DropTransaction afterwards finds nothing to
    // destroy.
    std::unique_ptr<TParsedTransaction> owned = std::move(FTransaction);
    TParsedTransaction& T = *owned;
    if (!FAddress.empty()) {
        // The joined address lines are added after any address the transaction already holds.
        T.SetAddress(T.Address() + FAddress);
        FAddress.clear();
    }
    ++FFinished;
    T.SetRow(FFinished);
    // If no part has a split amount, the record stops being a split parent and its parts are
    // destroyed.
    if (T.SplitParent()) {
        const auto& split = T.Split();
        const bool anyAmount = std::any_of(
            split.begin(), split.end(), [](const auto* part) { return part->SplitAmount() != 0; });
        if (!anyAmount) {
            T.SetSplitParent(false);
            FParts.clear(); // the parts leave the split list and the account
        }
    }
    TParsedAccount* account = T.Account();
    // Each part goes to its own account. Parts without an account are destroyed by the clear
    // below.
    for (std::unique_ptr<TParsedTransaction>& part : FParts) {
        if (TParsedAccount* partAccount = part->Account()) {
            partAccount->AdoptTransaction(std::move(part));
        }
    }
    FParts.clear();
    FPart = nullptr;
    if (!T.SplitPart() && account != nullptr) {
        // This keeps a running balance. For example, a balance of 100 with AmountOut 20 becomes
        // 80, and that value is stored on the transaction.
        account->SetBalance(account->Balance() + T.AmountIn() - T.AmountOut());
        T.SetBalance(account->Balance());
    }
    // Remapping runs only when at least one remap code is set.
    if (FRemap.PayeeAs != 0 || FRemap.MemoAs != 0 || FRemap.CheckAs != 0 ||
        FRemap.CategoryAs != 0) {
        RemapTransaction(T, FRemap.PayeeAs, FRemap.MemoAs, FRemap.CheckAs, FRemap.CategoryAs);
    }

    // Memorized records go to their own callback. Without a receiver, the account adopts the
    // transaction.
    const TImportItemCallback& receiver = FSection == TSection::Memorized ? FViewMemorized : FView;
    if (receiver) {
        receiver(owned.release());
    } else if (account != nullptr) {
        account->AdoptTransaction(std::move(owned));
    }
}

void TQIFRun::DropTransaction()
{
    // The parts are freed before the record, and the address is cleared so it cannot pass to the
    // next record.
    FParts.clear();
    FPart = nullptr;
    FAddress.clear();
    if (FTransaction) {
        // The record made nothing: it leaves its account without the dates being counted again.
        TParsedTransaction::DestroyButKeepAccount(std::move(FTransaction));
    }
}

void TQIFRun::FreeEmptyAccount()
{
    if (FAccount != nullptr && !FAccount->HasTransactions()) {
        FreeParsedAccount(FAccount);
    }
    // The pointer is cleared even when the account is kept, because the account holds its
    // transactions.
    FAccount = nullptr;
}

} // namespace

TagValue getQIFValue(const String& line)
{
    // Copying the views into Strings makes the result independent of the line.
    const TQIFFields fields = SplitQIFLine(line);
    return TagValue{String(fields.Tag), String(fields.SubTag), String(fields.Value),
                    String(fields.FullValue)};
}

namespace {

int ParseLines(const TLineViews& lines, const String& filename, const TLoadCallback& load,
               const TImportItemCallback& view, const TImportCategoryItemCallback& viewCategory,
               const TImportMemorizedItemCallback& viewMemorized, const String& dateFormat,
               const String& currency, TReadNotes& notes)
{
    // Each call makes a fresh run, so nothing carries over between calls apart from what the run
    // changes in the model.
    TQIFRun run(lines, filename, load, view, viewCategory, viewMemorized, dateFormat, currency,
                notes);
    return run.Run();
}

} // namespace

int TQIFReader::ParseFile(const String& filename, const TLoadCallback& LoadCallback,
                          const TImportItemCallback& ViewCallback,
                          const TImportCategoryItemCallback& ViewCategoryCallback,
                          const TImportMemorizedItemCallback& ViewMemorizedCallback,
                          const TImportResetCallback& /*ResetCallback*/, const String& aDateFormat,
                          const String& aCurrency, String* ErrorMessage,
                          std::vector<String>* Warnings)
{
    if (ErrorMessage != nullptr) {
        ErrorMessage->clear();
    }
    TReadNotes notes(Warnings);
    try {
        // The bytes go once decoded: a large file is not held twice while it is read.
        const String text = [&] {
            const std::string bytes = ReadStatementFile(filename);
            RefusePDFData(bytes, u"a QIF");
            return DecodeStatementText(bytes, &notes);
        }();
        return ParseLines(SplitLines(text), filename, LoadCallback, ViewCallback,
                          ViewCategoryCallback, ViewMemorizedCallback, aDateFormat, aCurrency,
                          notes);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const Exception& error) {
        if (ErrorMessage != nullptr) {
            *ErrorMessage = error.Message();
        }
    } catch (const std::exception& error) {
        if (ErrorMessage != nullptr) {
            *ErrorMessage = FromUtf8(error.what());
        }
    }
    return 0;
}

int TQIFReader::ParseStrings(const TStringList& list, const String& filename,
                             const TLoadCallback& LoadCallback,
                             const TImportItemCallback& ViewCallback,
                             const TImportCategoryItemCallback& ViewCategoryCallback,
                             const TImportMemorizedItemCallback& ViewMemorizedCallback,
                             const TImportResetCallback& /*ResetCallback*/,
                             const String& aDateFormat, const String& aCurrency,
                             std::vector<String>* Warnings)
{
    // Unlike ParseFile, errors here reach the caller.
    TReadNotes notes(Warnings);
    return ParseLines(LinesOf(list), filename, LoadCallback, ViewCallback, ViewCategoryCallback,
                      ViewMemorizedCallback, aDateFormat, aCurrency, notes);
}

TStringList& TQIFReader::QIFAccountListInfo(const std::vector<TParsedAccount*>& AccList,
                                            TStringList& QIFLines, const String& DefaultAccountType,
                                            const String& DefaultAccountLabel)
{
    // The block is built first and then inserted at rows 0, 1, 2 and so on, so it keeps its order
    // ahead of the existing lines. Two accounts give nine lines.
    TStringList block;
    block.Add(u"!OPTION:AUTOSWITCH");
    for (const TParsedAccount* A : AccList) {
        if (A == nullptr) {
            continue;
        }
        // The name falls back from the target name to the account's name, and then to
        // DefaultAccountLabel.
        String name = A->TargetAccountName();
        if (name.empty()) {
            name = A->AccountName();
        }
        if (name.empty()) {
            name = DefaultAccountLabel;
        }
        block.Add(u"N" + TQIFParser::LineValue(name));
        block.Add(u"T" + TQIFParser::QIFAccountType(A->FinalAccountType(), DefaultAccountType));
        block.Add(u"^");
    }
    block.Add(u"!CLEAR:AUTOSWITCH");
    block.Add(u"!OPTION:AUTOSWITCH");
    for (int i = 0; i < block.Count(); ++i) {
        QIFLines.Insert(i, block[i]);
    }
    return QIFLines;
}
