/*
 * Writes QIF output from a fixed table of fifteen receiving programs, each row giving that
 * target's date format, when it reads the account header and whether it reads the cleared line.
 * QIFAccountInfo produces the header lines and TransactionToQIF one record per transaction, and
 * both pass every value through LineValue so it stays on its own line. The options live in one
 * function-local static that is shared by every call and kept for the whole run. TransactionToQIF
 * reads the date format, length limits and PassTransactionID from it, so the setters must run
 * before records are written. Dates go through FormatQIFDate, which quotes separators so
 * FormatDateTime prints them literally.
 */
#include "model/QIFParser.h"

#include "model/AmountHelper.h"
#include "model/ParsedTransaction.h"
#include "model/TextAndNumberHelpers.h"

#include <algorithm>
#include <cmath>

namespace {

// When a target writes the "!ACCOUNT" block: never, only for an account whose QIF type is "Invst",
// or for every account.
enum class THeaderMode
{
    Never,
    InvestmentOnly,
    Always,
};

// One row of the target table; the row's position is the target code from the header's index
// constants, so the rows must stay in that order.
struct TQIFTargetInfo
{
    const char16_t* Name;
    const char16_t* DateFormat; // empty: the date format option applies
    THeaderMode Header;
    // False for targets that get no "C" line; TargetWritesCleared reads it.
    bool Cleared;
};

// Indexed by target code; the array size is tied to QIFTargetCount, so more rows than the count
// fail to compile and the range check in TargetInfo matches the table.
constexpr TQIFTargetInfo QIFTargets[QIFTargetCount] = {
    {u"Quicken 2018 for PC", u"MM/DD'YYYY", THeaderMode::InvestmentOnly, true},
    {u"Quicken 2017 for PC", u"MM/DD'YYYY", THeaderMode::Always, true},
    {u"Quicken 2015-16 for PC", u"MM/DD'YYYY", THeaderMode::InvestmentOnly, true},
    {u"Quicken 2014 or earlier", u"MM/DD'YYYY", THeaderMode::Always, true},
    {u"Banktivity", u"", THeaderMode::Always, true},
    {u"MS Money or other", u"", THeaderMode::Never, true},
    {u"NetSuite", u"DD/MM/YYYY", THeaderMode::Never, false},
    {u"MYOB", u"DD/MM/YY", THeaderMode::Never, false},
    {u"Reckon", u"DD/MM/YYYY", THeaderMode::Never, true},
    {u"YNAB", u"", THeaderMode::Never, true},
    {u"Quicken 2007 for Mac", u"MM/DD'YYYY", THeaderMode::Always, true},
    {u"AccountEdge", u"DD/MM/YYYY", THeaderMode::Never, false},
    {u"old MS Money non US", u"DD/MM/YYYY", THeaderMode::Never, false},
    {u"Quicken French 2015-16", u"MM/DD'YYYY", THeaderMode::InvestmentOnly, true},
    {u"Quicken French before 2015-16", u"MM/DD'YYYY", THeaderMode::Always, true},
};

// The starting value of the date format option, the first entry AddQIFOutputDateFormats lists, and
// what ResetOptions restores.
const String InitialDateFormat = u"MM/DD'YYYY";

// Process-wide writer options, one field per TQIFParser setter, each starting at its initializer.
struct TQIFWriterOptions
{
    String DateFormat = InitialDateFormat;
    bool LimitCategory = false;
    bool LimitMemo = false;
    bool PassTransactionID = false;
    bool BuyChangeToReinvDiv = false;
    bool DuplicatePayeeMemo = false;
    bool UseMemoForPayee = false;
    uint8_t RemapPayeeAs = 0;
    uint8_t RemapMemoAs = 0;
    uint8_t RemapCheckAs = 0;
    uint8_t RemapCategoryAs = 0;
};

// A function-local static, built on first use; every call returns the same object, so a setter's
// change is seen by every later record.
TQIFWriterOptions& Options()
{
    static TQIFWriterOptions options;
    return options;
}

// Null for any code past the table, including QIFNoTarget (255).
const TQIFTargetInfo* TargetInfo(uint8_t target)
{
    return target < QIFTargetCount ? &QIFTargets[target] : nullptr;
}

// Keeps the count inside 0..13 before callers narrow it to uint8_t, so a negative or very large
// count cannot wrap around.
int ClampDecimals(int decimals)
{
    return std::clamp(decimals, 0, 13);
}

} // namespace

// ---- Targets ------------------------------------------------------------------------------

void TQIFParser::AddQIFTargets(TStringList* strings)
{
    if (strings == nullptr) {
        return;
    }
    // Cleared first so repeated calls replace the entries instead of adding to them.
    strings->Clear();
    for (const TQIFTargetInfo& target : QIFTargets) {
        strings->Add(target.Name);
    }
}

void TQIFParser::AddQIFOutputDateFormats(TStringList* strings)
{
    if (strings == nullptr) {
        return;
    }
    strings->Clear();
    // The first entry equals InitialDateFormat, the choice in force before the user picks one.
    for (const char16_t* format : {u"MM/DD'YYYY", u"MM/DD/YYYY", u"DD/MM/YYYY", u"YYYY/MM/DD",
                                   u"DD/MMM/YYYY", u"YYYY-MM-DD"}) {
        strings->Add(format);
    }
}

String TQIFParser::OutputDateFormatForTarget(uint8_t QIFTarget)
{
    const TQIFTargetInfo* info = TargetInfo(QIFTarget);
    // A table row with an empty format yields an empty text here, which tells callers to fall back
    // to the date format option.
    return info == nullptr ? String() : String(info->DateFormat);
}

bool TQIFParser::TargetWritesAccountHeader(uint8_t QIFTarget, const String& QIFType)
{
    const TQIFTargetInfo* info = TargetInfo(QIFTarget);
    if (info == nullptr) {
        return false;
    }
    // InvestmentOnly compares the type text exactly, so it holds only for "Invst" as
    // QIFAccountType writes it.
    switch (info->Header) {
    case THeaderMode::Always:
        return true;
    case THeaderMode::InvestmentOnly:
        return QIFType == u"Invst";
    case THeaderMode::Never:
        break;
    }
    // Reached for Never and for any value outside the three listed modes.
    return false;
}

bool TQIFParser::TargetWritesCleared(uint8_t QIFTarget)
{
    const TQIFTargetInfo* info = TargetInfo(QIFTarget);
    // An unknown target writes everything, as "MS Money or other" does.
    return info == nullptr || info->Cleared;
}

// ---- Dates and line values ------------------------------------------------------------------

String TQIFParser::FormatQIFDate(TDateTime date, const String& dateFormat,
                                 const TFormatSettings& settings)
{
    // Each separator is wrapped in double quotes so FormatDateTime copies it literally; unquoted,
    // "/" would print the locale's date separator. Example: "MM/DD'YYYY" becomes MM"/"DD"'"YYYY,
    // so month 3, day 7 prints as 03/07' followed by the four-digit year.
    String pattern;
    for (const char16_t c : dateFormat) {
        // Quotes already in the format are dropped so they cannot pair up with the inserted ones.
        if (c == u'"') {
            continue;
        }
        if (c == u'-' || c == u'.' || c == u'/' || c == u'\'') {
            pattern += u'"';
            pattern += c;
            pattern += u'"';
        } else {
            pattern += c;
        }
    }
    return FormatDateTime(pattern, date, settings);
}

String TQIFParser::QIFDate(TDateTime date, uint8_t QIFTarget)
{
    // A target with its own format wins; the option applies only when the target has none or the
    // code is no target.
    String format = OutputDateFormatForTarget(QIFTarget);
    if (format.empty()) {
        format = Options().DateFormat;
    }
    return FormatQIFDate(date, format, FormatSettings());
}

String TQIFParser::LineValue(const String& s)
{
    String result = s;
    for (char16_t& c : result) {
        // Replacement is one unit for one, so the length never changes.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
            c = u' ';
        }
    }
    return result;
}

// ---- Account header -------------------------------------------------------------------------

String TQIFParser::QIFAccountType(const String& RawAccountType, const String& DefaultAccountType)
{
    // An empty raw type falls back to the default type text before it is classified.
    const String s = RawAccountType.empty() ? DefaultAccountType : RawAccountType;
    // The numeric codes come from TParsedAccount::GetAccountType; any code without a case here
    // gives "Bank".
    switch (TParsedAccount::GetAccountType(s)) {
    case 2:
        return u"CCard";
    case 3:
        return u"Cash";
    case 4:
        return u"Invst";
    case 5:
        return u"Oth A";
    case 6:
        return u"Oth L";
    default:
        return u"Bank";
    }
}

TStringList& TQIFParser::QIFAccountInfo(const TParsedAccount* A, TStringList& QIFLines,
                                        TStringList& AccountLines, const String& DefaultAccountType,
                                        const String& DefaultAccountLabel, uint8_t QIFTarget)
{
    QIFLines.Clear();
    // Precedence: the target account name over the account name over the default label; a null
    // account keeps the label and an empty raw type.
    String name = DefaultAccountLabel;
    String rawType;
    if (A != nullptr) {
        if (!A->AccountName().empty()) {
            name = A->AccountName();
        }
        if (!A->TargetAccountName().empty()) {
            name = A->TargetAccountName();
        }
        rawType = A->FinalAccountType();
    }
    const String type = QIFAccountType(rawType, DefaultAccountType);
    // The header block goes both into this account's lines and into AccountLines, which gathers
    // the blocks across accounts; the "!Type:" line is written in every case.
    if (TargetWritesAccountHeader(QIFTarget, type)) {
        const String header[] = {u"!ACCOUNT", u"N" + LineValue(name), u"T" + type, u"^"};
        for (const String& line : header) {
            AccountLines.Add(line);
        }
        for (const String& line : header) {
            QIFLines.Add(line);
        }
    }
    QIFLines.Add(u"!Type:" + type);
    return QIFLines;
}

// ---- Records ----------------------------------------------------------------------------------

void TQIFParser::TransactionItemToQIF(TStringList& QIFLines, const String& QIFType,
                                      const String& QIFValue)
{
    // An empty value writes no line at all, so an optional field vanishes instead of leaving a
    // bare code letter.
    if (!QIFValue.empty()) {
        QIFLines.Add(QIFType + LineValue(QIFValue));
    }
}

String TQIFParser::GetInvestmentAction(const String& RawAction)
{
    // Upper-cased, then trimmed. Example: " buy shares " gives "BUY", while "buyx" stays "BUYX".
    const String s = Trim(AnsiUpperCase(RawAction));
    if (StartsStr(u"BUY", s) && s != u"BUYX") {
        return u"BUY";
    }
    if (StartsStr(u"SELL", s) && s != u"SELLX") {
        return u"SELL";
    }
    return s;
}

String TQIFParser::Cleanup(const String& s)
{
    String result = s;
    for (char16_t& c : result) {
        switch (c) {
        case u'*':
            c = u'-';
            break;
        case u'\u2026':
        case u'!':
            c = u'.';
            break;
        case u'\'':
            c = u' ';
            break;
        default:
            break;
        }
    }
    return result;
}

TStringList& TQIFParser::TransactionToQIF(TParsedTransaction& T, TStringList& QIFLines,
                                          bool QIFDecimalComma, int AmountDecimals,
                                          int SharesDecimals, bool AlwaysMarkCleared,
                                          uint8_t QIFTarget)
{
    // Read once for the record, so the options must already hold the user's choices.
    const TQIFWriterOptions& options = Options();
    QIFLines.Clear();

    // The decimal separator applies to this record only: a copy of the locale settings
    // carries it, so nothing process-wide changes and an exception leaves nothing behind.
    TFormatSettings settings = FormatSettings();
    settings.DecimalSeparator = QIFDecimalComma ? u',' : u'.';
    // Both patterns are built once per record and used by the two lambdas below.
    const String amountFormat =
        TAmountHelper::PrepareAmountFormat(static_cast<uint8_t>(ClampDecimals(AmountDecimals)));
    const String sharesFormat =
        TAmountHelper::PrepareAmountFormat(static_cast<uint8_t>(ClampDecimals(SharesDecimals)));
    auto amountText = [&](double value) { return FormatFloat(amountFormat, value, settings); };
    auto sharesText = [&](double value) { return FormatFloat(sharesFormat, value, settings); };

    const std::vector<TParsedTransaction*>& split = T.Split();
    // Only non-null parts with a non-zero amount count; split lines are written only when two or
    // more count, and the loop below then writes every non-null part.
    const auto splitCount = std::count_if(split.begin(), split.end(), [](const auto* part) {
        return part != nullptr && part->SplitAmount() != 0;
    });

    String dateFormat = OutputDateFormatForTarget(QIFTarget);
    if (dateFormat.empty()) {
        dateFormat = options.DateFormat;
    }
    // The date is formatted with this record's copy of the settings, whose only change is the
    // decimal separator, so month names still follow the locale.
    TransactionItemToQIF(QIFLines, u"D", FormatQIFDate(T.Date(), dateFormat, settings));

    String number = T.CheckNum();
    // The reference is stripped on T itself before it may stand in for an empty check number.
    // Example: "+12+3" becomes "123" and, with PassTransactionID on and no check number, is
    // written as N123.
    T.SetReference(ReplaceAll(T.Reference(), u"+", u""));
    if (number.empty() && options.PassTransactionID && !T.Reference().empty()) {
        number = T.Reference();
    }
    // A security trade with a quantity writes its action on an N line further down, so the check
    // number is left out to avoid two N lines.
    if (T.SecurityName().empty() || T.Quantity() == 0) {
        TransactionItemToQIF(QIFLines, u"N", number);
    }

    String action = GetInvestmentAction(T.InvestmentAction());
    // A purchase of shares writes its amount as a positive value whatever sign the statement gave;
    // every other record keeps its sign. Example: BUY of 10 shares with amount -250 writes the
    // amount 250.
    const bool isPurchase = !T.SecurityName().empty() && T.Quantity() != 0 && action == u"BUY";
    TransactionItemToQIF(QIFLines, u"T",
                         amountText(isPurchase ? std::fabs(T.Amount()) : T.Amount()));
    TransactionItemToQIF(QIFLines, u"A", T.Address());

    // Payee and memo share one limit, 64 characters with LimitMemo on and 255 otherwise; the cut
    // comes after Cleanup has swapped characters.
    const int textLimit = options.LimitMemo ? 64 : 255;
    const String payee = FirstChars(Cleanup(T.MappedPayee()), textLimit);
    const String memo = FirstChars(Cleanup(T.Memo()), textLimit);
    // The category has its own limit, 32 or 255 characters.
    String category = FirstChars(T.RawJustCategory(), options.LimitCategory ? 32 : 255);

    // Only a raw category of exactly "TRANSFER", in any ASCII case, takes this branch.
    if (UpperCase(T.RawCategory()) == u"TRANSFER") {
        // A transfer names the other account, taken from the payee text.
        const String upperPayee = UpperCase(payee);
        // The first marker found wins, and the L line gets the payee text after it in its original
        // case. Example: payee "Transfer to Savings" gives LSavings. A payee with neither marker
        // writes no L line.
        for (const String marker : {u"TRANSFER FROM ", u"TRANSFER TO "}) {
            const size_t at = upperPayee.find(marker);
            if (at != String::npos) {
                TransactionItemToQIF(QIFLines, u"L", payee.substr(at + marker.size()));
                break;
            }
        }
    } else {
        // Tags become a class part: a leading "/" is added when missing, each comma, with or
        // without a following blank, starts another " /" class, and a blank separates it from the
        // category. Example: tag "Home, Work" with category "Food" gives "LFood /Home /Work".
        String classPart;
        const String tag = Trim(T.RawTag());
        if (!tag.empty()) {
            classPart = StartsStr(u"/", tag) ? tag : u"/" + tag;
            classPart = ReplaceAll(classPart, u", ", u" /");
            classPart = ReplaceAll(classPart, u",", u" /");
            classPart = u" " + classPart;
        }
        // Commas and dots are removed from the category only, not from the class part.
        category = ReplaceAll(category, u",", u"");
        category = ReplaceAll(category, u".", u"");
        // With an empty category and no tag the value is empty, so no L line is written.
        TransactionItemToQIF(QIFLines, u"L", category + FirstChars(classPart, 32));
    }

    if (TargetWritesCleared(QIFTarget)) {
        // With AlwaysMarkCleared the line is "C*" whatever cleared mark the transaction holds.
        TransactionItemToQIF(QIFLines, u"C", AlwaysMarkCleared ? String(u"*") : T.Cleared());
    }
    TransactionItemToQIF(QIFLines, u"F", T.Reimbursed());

    const String securityName = Trim(T.SecurityName());
    if (!securityName.empty()) {
        // Re-coded only for the investment lines: a BUY whose memo is exactly "CHANGE IN MARKET
        // VALUE", ASCII case ignored, becomes ReinvDiv, and "INTEREST INCOME" becomes INTINC.
        if (action == u"BUY" && UpperCase(T.Memo()) == u"CHANGE IN MARKET VALUE") {
            action = u"ReinvDiv";
        } else if (action == u"INTEREST INCOME") {
            action = u"INTINC";
        }
        TransactionItemToQIF(QIFLines, u"Y", securityName);
        TransactionItemToQIF(QIFLines, u"N", action);
        // Price, quantity and commission use the shares precision, not the amount precision; a
        // zero commission writes no O line.
        TransactionItemToQIF(QIFLines, u"I", sharesText(T.Price()));
        TransactionItemToQIF(QIFLines, u"Q", sharesText(T.Quantity()));
        if (T.Commission() != 0) {
            TransactionItemToQIF(QIFLines, u"O", sharesText(T.Commission()));
        }
        // The memo is skipped when it equals the payee after cleanup and cutting, so the same text
        // is not written twice.
        if (memo != payee) {
            TransactionItemToQIF(QIFLines, u"M", memo);
        }
        TransactionItemToQIF(QIFLines, u"P", payee);
    } else {
        // Outside investments the action is written only as a REMINDER marker on an N line, which
        // can follow the N line of a check number.
        if (action == u"REMINDER") {
            TransactionItemToQIF(QIFLines, u"N", action);
        }
        TransactionItemToQIF(QIFLines, u"M", memo);
        TransactionItemToQIF(QIFLines, u"P", payee);
    }

    if (splitCount > 1) {
        for (const TParsedTransaction* part : split) {
            if (part == nullptr) {
                continue;
            }
            // Readers start a new split at its "S" line, so every part begins with one (empty
            // when the part has no category); a memo before it, or a part without it, would
            // be read into the previous part.
            QIFLines.Add(u"S" + LineValue(Cleanup(FirstChars(part->RawCategory(), 40))));
            // Split memos are cut to 64 characters and split categories to 40, before Cleanup and
            // whatever the length options say.
            TransactionItemToQIF(QIFLines, u"E", Cleanup(FirstChars(part->Memo(), 64)));
            TransactionItemToQIF(QIFLines, u"$", amountText(part->SplitAmount()));
        }
    }
    // Every record ends with "^", even one with no other lines.
    QIFLines.Add(u"^");
    return QIFLines;
}

// ---- Options ----------------------------------------------------------------------------------

void TQIFParser::SetDateFormat(const String& s)
{
    Options().DateFormat = s;
}

const String& TQIFParser::DateFormat()
{
    return Options().DateFormat;
}

void TQIFParser::SetLimitCategory(bool value)
{
    Options().LimitCategory = value;
}

void TQIFParser::SetLimitMemo(bool value)
{
    Options().LimitMemo = value;
}

void TQIFParser::SetPassTransactionID(bool value)
{
    Options().PassTransactionID = value;
}

void TQIFParser::SetBuyChangeToReinvDiv(bool value)
{
    Options().BuyChangeToReinvDiv = value;
}

void TQIFParser::SetDuplicatePayeeMemo(bool value)
{
    Options().DuplicatePayeeMemo = value;
}

void TQIFParser::SetUseMemoForPayee(bool value)
{
    Options().UseMemoForPayee = value;
}

void TQIFParser::SetRemap(uint8_t PayeeAs, uint8_t MemoAs, uint8_t CheckAs, uint8_t CategoryAs)
{
    TQIFWriterOptions& options = Options();
    options.RemapPayeeAs = PayeeAs;
    options.RemapMemoAs = MemoAs;
    options.RemapCheckAs = CheckAs;
    options.RemapCategoryAs = CategoryAs;
}

// A copy of the four codes, so later SetRemap calls do not change what the caller holds.
TQIFParser::TRemap TQIFParser::Remap()
{
    const TQIFWriterOptions& options = Options();
    return TRemap{options.RemapPayeeAs, options.RemapMemoAs, options.RemapCheckAs,
                  options.RemapCategoryAs};
}

void TQIFParser::ResetOptions()
{
    // A fresh value restores every field, the remap codes included, to its initializer.
    Options() = TQIFWriterOptions();
}
