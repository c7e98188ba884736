// The writing side of TOFXParser and its settings (the reading side is OFXReader.cpp).

#include "statement-formats/OFXParser.h"

#include "model/TextAndNumberHelpers.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <set>

namespace {

// Entries of the OFX target list. Each value indexes OFXVersionNames and OFXPositions, not the
// list position the user picks, and ovCount sizes both arrays.
enum TOFXVersionEntry
{
    ovRegularOFX,
    ovQBOnline,
    ovYNAB,
    ovIBank,
    ovAriett,
    ovMSMoney99,
    ovGoDaddyOutright,
    ovPeachTree,
    ovDominioContabil,
    ovXero,
    ovSimplyAccounting,
    ovCount
};

// Entries of the QFX target list, indexing QFXVersionNames and QFXPositions the same way; qvCount
// sizes both.
enum TQFXVersionEntry
{
    qvQuicken2018,
    qvQuicken2017,
    qvQuicken2016,
    qvQuicken2015,
    qvYNAB,
    qvAsRegularQFX,
    qvCount
};

// Display names in enum order; FillOFXVersions adds them to the list in exactly this order.
constexpr const char16_t* OFXVersionNames[ovCount] = {u"Regular OFX",
                                                      u"QB Online",
                                                      u"YNAB",
                                                      u"iBank",
                                                      u"Ariett",
                                                      u"MS Money 99",
                                                      u"GoDaddy Outright",
                                                      u"PeachTree",
                                                      u"Dom\u00EDnio Cont\u00E1bil",
                                                      u"Xero",
                                                      u"Simply Accounting"};
constexpr const char16_t* QFXVersionNames[qvCount] = {
    u"Quicken 2018", u"Quicken 2017", u"Quicken 2016", u"Quicken 2015", u"YNAB", u"As regular QFX"};

// Fallbacks that SetDefaultAccountID and SetDefaultBankID restore whenever they are given a blank
// or all-space value.
const String InitialAccountID = u"10000001";
const String InitialBankID = u"122000661";

// An entry the list has not placed yet never equals a chosen position.
constexpr int Unplaced = -2;

// The one set of writer options that every routine below reads; the setters change it field by
// field and ResetOptions replaces it whole.
struct TOFXSettings
{
    int OFXVersion = 0;
    // Starts at -3, so it matches no QFX entry, not even an unplaced one at -2; IsYNAB sees no QFX
    // choice until a position is recorded and this value is set to it.
    int QFXVersion = -3;
    String Encoding = u"Western";
    String DefaultAccountID = InitialAccountID;
    String DefaultBankID = InitialBankID;
    String DefaultCurrency = u"USD";
    String DefaultAccountType = u"CHECKING";
    String BranchID;
    bool AddDescriptionToPayee = false;
    bool NonNumericChecks = true;
    bool CloseAllTags = false;
    bool GenerateUniqueReference = false;
    bool DeterministicReference = false;
    bool KeepAsInSource = false;
    bool ForceCurrency = false;
    bool LimitMemo = true;
    // Number of characters WriteRecord keeps of each memo.
    int MemoLimit = 255;
    bool SplitTransactionsSeparate = true;
    // Position of each entry in the list the user chooses from; FillOFXVersions and
    // FillQFXVersions overwrite these with the indexes the list returns.
    std::array<int, ovCount> OFXPositions = InitialOFXPositions();
    std::array<int, qvCount> QFXPositions = InitialQFXPositions();

    // Before any list is filled, only Regular OFX is placed, at 0. That equals the OFXVersion
    // default, so fresh settings select regular OFX.
    static std::array<int, ovCount> InitialOFXPositions()
    {
        std::array<int, ovCount> positions{};
        positions.fill(Unplaced);
        positions[ovRegularOFX] = 0;
        return positions;
    }
    static std::array<int, qvCount> InitialQFXPositions()
    {
        std::array<int, qvCount> positions{};
        positions.fill(Unplaced);
        return positions;
    }
};

// A function-local static, so one shared instance exists from the first call, and every caller
// reads and writes that same object.
TOFXSettings& Settings()
{
    static TOFXSettings settings;
    return settings;
}

// True when the chosen list index equals the index recorded for entry; an unplaced entry (-2)
// never matches a non-negative choice.
bool IsVersion(TOFXVersionEntry entry)
{
    return Settings().OFXVersion == Settings().OFXPositions[entry];
}

// The match can come from ovYNAB in the OFX list or qvYNAB in the QFX list; either one raises the
// payee limit in WriteRecord to 255.
bool IsYNAB()
{
    return IsVersion(ovYNAB) || Settings().QFXVersion == Settings().QFXPositions[qvYNAB];
}

enum class TAccountKind
{
    Bank,
    CreditCard,
    Investment
};

// Code 0 marks an unset type and is replaced by the code that the default account type string maps
// to; any other code is kept.
uint8_t EffectiveTypeCode(uint8_t code)
{
    return code != 0 ? code : TParsedAccount::GetAccountType(Settings().DefaultAccountType);
}

// Only codes 2 and 4 select a non-bank kind; every other code is written as a bank account.
TAccountKind KindOf(uint8_t code)
{
    switch (EffectiveTypeCode(code)) {
    case 2:
        return TAccountKind::CreditCard;
    case 4:
        return TAccountKind::Investment;
    default:
        return TAccountKind::Bank;
    }
}

// Element names of one statement's wrapping aggregates, from the outer message set down to the
// transaction list.
struct TAggregateNames
{
    const char16_t* MessageSet;
    const char16_t* Response;
    const char16_t* Statement;
    const char16_t* Account;
    const char16_t* List;
};

// Credit card statements reuse BANKTRANLIST for their list; the bank names sit after the switch so
// that every path returns a value.
TAggregateNames NamesOf(TAccountKind kind)
{
    switch (kind) {
    case TAccountKind::CreditCard:
        return {u"CREDITCARDMSGSRSV1", u"CCSTMTTRNRS", u"CCSTMTRS", u"CCACCTFROM", u"BANKTRANLIST"};
    case TAccountKind::Investment:
        return {u"INVSTMTMSGSRSV1", u"INVSTMTTRNRS", u"INVSTMTRS", u"INVACCTFROM", u"INVTRANLIST"};
    case TAccountKind::Bank:
        break;
    }
    return {u"BANKMSGSRSV1", u"STMTTRNRS", u"STMTRS", u"BANKACCTFROM", u"BANKTRANLIST"};
}

// "STMTRS" gives "<STMTRS>"; Close gives "</STMTRS>".
String Open(const char16_t* name)
{
    return u"<" + String(name) + u">";
}

String Close(const char16_t* name)
{
    return u"</" + String(name) + u">";
}

// Drops every occurrence of each listed character and keeps the rest in order: "a<b>c" with "<>"
// gives "abc".
String Without(const String& s, std::u16string_view characters)
{
    String result;
    result.reserve(s.size());
    for (const char16_t c : s) {
        if (characters.find(c) == std::u16string_view::npos) {
            result += c;
        }
    }
    return result;
}

// Without "<br>" (any letter case), "<" and ">".
String WithoutMarkup(const String& s)
{
    // The line-break tags go first, so their letters are not left behind once the brackets are
    // stripped: "x<BR>y" becomes "xy", while "<b>" becomes "b".
    return Without(StringReplace(s, u"<br>", u"", rfReplaceAll | rfIgnoreCase), u"<>");
}

// Two decimals, with a leading minus for negatives: -12.5 gives "-12.50" and 3 gives "3.00".
String AmountText(double value)
{
    return FormatFloat(u"0.00;-0.00", value, FormatSettings());
}

// Success status block shared by the sign-on and each statement response; the ovDominioContabil
// target leaves out the MESSAGE line.
void StatusBlock(TStringList& lines)
{
    lines.Add(u"<STATUS>");
    TOFXParser::AddOFXTag(lines, u"<CODE>", u"0", false);
    TOFXParser::AddOFXTag(lines, u"<SEVERITY>", u"INFO", false);
    if (!IsVersion(ovDominioContabil)) {
        TOFXParser::AddOFXTag(lines, u"<MESSAGE>", u"OK", false);
    }
    lines.Add(u"</STATUS>");
}

// The local offset from UTC at the local date and time d, in whole hours (negative west of
// UTC, at most 12); 0 when the platform cannot tell.
int ZoneOffsetHours(TDateTime d)
{
    // The fields go to mktime as local time with tm_isdst -1, so mktime decides daylight saving
    // itself and fills tm_gmtoff for that moment.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    DecodeDate(d, year, month, day);
    DecodeTime(d, hour, minute, second, ms);
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    errno = 0;
    // -1 is also a valid result for one second before the epoch, so only -1 together with a set
    // errno counts as failure.
    if (std::mktime(&local) == static_cast<std::time_t>(-1) && errno != 0) {
        return 0;
    }
    // Division truncates toward zero, so -3:30 gives -3 and +5:45 gives 5; only values above 12
    // are clamped.
    const long hours = local.tm_gmtoff / 3600;
    return static_cast<int>(hours > 12 ? 12 : hours);
}

// NaN and infinities fail isfinite before the range test; OFXDateToStr replaces any date that
// fails with the current time.
bool Formattable(TDateTime d)
{
    // Years 1 to 9999, the range the day-number scale covers.
    return std::isfinite(d) && d >= -693593.0 && d < 2958466.0;
}

// Declared ahead because WriteRecord and WriteSplitParts call each other.
void WriteRecord(TStringList& lines, TParsedTransaction& T,
                 std::set<const TParsedTransaction*>& written);

// Writes each part of a split transaction as its own record, giving it the parent's date and
// building its payee and memo from its category.
void WriteSplitParts(TStringList& lines, TParsedTransaction& T,
                     std::set<const TParsedTransaction*>& written)
{
    // A copy: writing a part never changes the list, but a part may be freed meanwhile by
    // nobody else; the copy keeps the walk simple.
    const std::vector<TParsedTransaction*> parts = T.Split();
    for (TParsedTransaction* part : parts) {
        // A part met again (a part of itself, or of its own part) would be written forever.
        if (part == nullptr || written.count(part) != 0) {
            continue;
        }
        // These setters change the part itself, so the new date, payee and memo stay on it after
        // writing.
        part->SetDate(T.Date());
        const String category = part->RawCategory();
        // Category "Food" and parent payee "Shop" give the payee "Food- Shop".
        part->SetMappedPayee(category + u"- " + T.MappedPayee());
        // A memo the part already has is kept. Otherwise category "Food" and parent memo "Lunch"
        // give "Food - Lunch", and a blank category takes the parent memo unchanged.
        if (part->RawMemo().empty()) {
            part->SetRawMemo(category.empty() ? T.RawMemo() : category + u" - " + T.RawMemo());
        }
        part->SetMemo(part->RawMemo());
        // A part with a zero amount produces no record.
        if (part->SplitAmount() != 0) {
            WriteRecord(lines, *part, written);
        }
    }
}

// Appends one STMTTRN record, or the records of its parts. T goes into written before anything
// else, so a part that leads back to T is skipped.
void WriteRecord(TStringList& lines, TParsedTransaction& T,
                 std::set<const TParsedTransaction*>& written)
{
    written.insert(&T);
    const TOFXSettings& settings = Settings();
    // With the separate option off, a split parent falls through and is written as one record for
    // its full Amount.
    if (T.SplitParent() && settings.SplitTransactionsSeparate) {
        WriteSplitParts(lines, T, written);
        return;
    }
    const double amount = T.SplitPart() ? T.SplitAmount() : T.Amount();
    // An investment statement lists cash movements as bank transactions of its cash
    // sub-account; a bare STMTTRN there is refused by OFX readers.
    const bool investment = KindOf(T.AccountType()) == TAccountKind::Investment;
    if (investment) {
        lines.Add(u"<INVBANKTRAN>");
    }
    lines.Add(u"<STMTTRN>");

    const String check = T.CheckNum();
    int checkNumber = 0;
    // Credit card accounts never get checks. With NonNumericChecks on, any non-empty check text
    // counts; with it off, only text that parses as a non-zero integer counts, so "A12" and "0"
    // are left out.
    const bool isCheck =
        !check.empty() && KindOf(T.AccountType()) != TAccountKind::CreditCard &&
        (settings.NonNumericChecks || (TryStrToInt(check, checkNumber) && checkNumber != 0));
    // A positive amount is always CREDIT, even with a check number. Zero and negative amounts are
    // DEBIT, or CHECK for a check outside the ovXero target.
    String type = u"DEBIT";
    if (amount > 0) {
        type = u"CREDIT";
    } else if (isCheck && !IsVersion(ovXero)) {
        type = u"CHECK";
    }
    TOFXParser::TransactionItemToOFX(lines, u"<TRNTYPE>", type);
    TOFXParser::TransactionItemToOFX(lines, u"<DTPOSTED>", TOFXParser::OFXDateToStr(T.Date()));
    TOFXParser::TransactionItemToOFX(lines, u"<TRNAMT>", AmountText(amount));

    String payee = WithoutMarkup(T.MappedPayee());
    String memo = WithoutMarkup(T.Memo());
    // The cleaned check text is stored back on T; the CHECKNUM line below reads it from there.
    T.SetCheckNum(WithoutMarkup(check));
    // For Western, both texts are cut to 255 and flattened to ASCII before AddDescriptionToPayee
    // joins them, so the joined payee is built from already cleaned parts.
    if (settings.Encoding == u"Western") {
        payee = TOFXParser::NormalizeASCII(FirstChars(Trim(payee), 255));
        memo = TOFXParser::NormalizeASCII(FirstChars(Trim(memo), 255));
    }
    if (settings.AddDescriptionToPayee) {
        payee = payee + u" " + memo;
    }
    // The payee is then cut to 32 characters, or 255 when IsYNAB holds: a 40-character payee keeps
    // its first 32 in regular OFX. The memo is cut to MemoLimit.
    payee = TOFXParser::NormalizeASCII(FirstChars(Trim(payee), IsYNAB() ? 255 : 32));
    memo = TOFXParser::NormalizeASCII(FirstChars(Trim(memo), settings.MemoLimit));
    // AddOFXTag writes values as they are, so any ampersand left here would reach the output raw;
    // it is turned into a space.
    payee = ReplaceAll(payee, u"&", u" ");
    memo = ReplaceAll(memo, u"&", u" ");

    // References come from statements too: a "<" in one must not open a tag of its own.
    TOFXParser::TransactionItemToOFX(lines, u"<REFNUM>", T.Reference2());
    // FITID sources in order: the transaction's own reference unless GenerateUniqueReference is
    // set, then a hash when DeterministicReference is set, else a time-based id.
    String fitid;
    if (!T.Reference().empty() && !settings.GenerateUniqueReference) {
        fitid = T.Reference();
    } else if (settings.DeterministicReference) {
        // The hash covers the formatted date, the amount and the first 30 upper-cased payee
        // characters, so equal values give the same id on every run.
        fitid = u"R" + FNV1aHash(TOFXParser::OFXDateToStr(T.Date()) + AmountText(amount) +
                                 AnsiUpperCase(FirstChars(payee, 30)));
    } else {
        // Milliseconds are padded to three digits (7 gives "007"). The id is "R", fourteen time
        // digits, three millisecond digits and the next RowCounter value, which keeps ids from the
        // same millisecond apart.
        const TDateTime now = Now();
        int hour = 0, minute = 0, second = 0, ms = 0;
        DecodeTime(now, hour, minute, second, ms);
        const String millis = IntToStr(ms);
        fitid = u"R" + FormatDateTime(u"yyyymmddhhnnss", now) +
                String(3 - std::min<size_t>(3, millis.size()), u'0') + millis +
                IntToStr(TOFXParser::RowCounter());
    }
    TOFXParser::TransactionItemToOFX(lines, u"<FITID>", fitid);

    const bool dominio = IsVersion(ovDominioContabil);
    // The ovDominioContabil target always gets a CHECKNUM built from the posting day and row
    // number, check or not; other targets get the first 12 characters of the check number, and
    // only for checks.
    if (dominio) {
        TOFXParser::AddOFXTag(lines, u"<CHECKNUM>",
                              FormatDateTime(u"yyyymmdd", T.Date()) + IntToStr(T.Row()), false);
    } else if (isCheck) {
        TOFXParser::AddOFXTag(lines, u"<CHECKNUM>", FirstChars(T.CheckNum(), 12), false);
    }
    // For that target, NAME is left out when the memo begins with the payee text.
    if (!(dominio && StartsStr(payee, memo))) {
        TOFXParser::AddOFXTag(lines, u"<NAME>", payee, false);
    }
    TOFXParser::AddOFXTag(lines, u"<MEMO>", memo, false);
    lines.Add(u"</STMTTRN>");
    // SUBACCTFUND follows the closed STMTTRN inside INVBANKTRAN and names the cash sub-account the
    // movement belongs to.
    if (investment) {
        TOFXParser::AddOFXTag(lines, u"<SUBACCTFUND>", u"CASH", false);
        lines.Add(u"</INVBANKTRAN>");
    }
}

// Kept apart from the settings, so ResetOptions does not restart the count.
int& RowCounterValue()
{
    static int counter = 0;
    return counter;
}

} // namespace

// ---- Settings ---------------------------------------------------------------------------------

void TOFXParser::SetOFXVersion(int value)
{
    Settings().OFXVersion = value;
}

int TOFXParser::OFXVersion()
{
    return Settings().OFXVersion;
}

void TOFXParser::SetQFXVersion(int value)
{
    Settings().QFXVersion = value;
}

int TOFXParser::QFXVersion()
{
    return Settings().QFXVersion;
}

void TOFXParser::SetEncoding(const String& value)
{
    Settings().Encoding = value;
}

const String& TOFXParser::Encoding()
{
    return Settings().Encoding;
}

void TOFXParser::SetDefaultAccountID(const String& value)
{
    const String trimmed = Trim(value);
    // A blank or all-space ID restores the initial value instead of storing an empty default.
    Settings().DefaultAccountID = trimmed.empty() ? InitialAccountID : trimmed;
}

const String& TOFXParser::GetDefaultAccountID()
{
    return Settings().DefaultAccountID;
}

void TOFXParser::SetDefaultBankID(const String& value)
{
    const String trimmed = Trim(value);
    Settings().DefaultBankID = trimmed.empty() ? InitialBankID : trimmed;
}

const String& TOFXParser::GetDefaultBankID()
{
    return Settings().DefaultBankID;
}

void TOFXParser::SetDefaultCurrency(const String& value)
{
    Settings().DefaultCurrency = value;
}

const String& TOFXParser::GetDefaultCurrency()
{
    return Settings().DefaultCurrency;
}

// Currency is stored as the default even when Force is false, replacing any earlier
// SetDefaultCurrency value.
void TOFXParser::SetForceCurrency(bool Force, const String& Currency)
{
    Settings().ForceCurrency = Force;
    Settings().DefaultCurrency = Currency;
}

void TOFXParser::SetDefaultAccountType(const String& value)
{
    Settings().DefaultAccountType = value;
}

const String& TOFXParser::GetDefaultAccountType()
{
    return Settings().DefaultAccountType;
}

void TOFXParser::SetBranchID(const String& value)
{
    // Stored trimmed; an empty branch is dropped by AddOFXTag, so no BRANCHID line appears.
    Settings().BranchID = Trim(value);
}

void TOFXParser::SetAddDescriptionToPayee(bool value)
{
    Settings().AddDescriptionToPayee = value;
}

void TOFXParser::SetNonNumericChecks(bool value)
{
    Settings().NonNumericChecks = value;
}

void TOFXParser::SetCloseAllTags(bool value)
{
    Settings().CloseAllTags = value;
}

void TOFXParser::SetGenerateUniqueReference(bool value)
{
    Settings().GenerateUniqueReference = value;
}

void TOFXParser::SetDeterministicReference(bool value)
{
    Settings().DeterministicReference = value;
}

void TOFXParser::SetKeepAsInSource(bool value)
{
    Settings().KeepAsInSource = value;
}

// MemoLimit sets how many memo characters WriteRecord keeps.
void TOFXParser::SetLimitMemo(bool value, int MemoLimit)
{
    Settings().LimitMemo = value;
    Settings().MemoLimit = MemoLimit;
}

void TOFXParser::MakeSplitTransactionsSeparate(bool value)
{
    Settings().SplitTransactionsSeparate = value;
}

void TOFXParser::ResetOptions()
{
    // Fresh settings also put every version position back to its initial value, so a list must be
    // filled again before a non-regular choice can match.
    Settings() = TOFXSettings();
}

// ---- Lists ------------------------------------------------------------------------------------

void TOFXParser::FillOFXVersions(TStringList& list)
{
    // Each entry's position is the index Add returns; IsVersion compares OFXVersion with that
    // index.
    list.Clear();
    for (int entry = 0; entry < ovCount; ++entry) {
        Settings().OFXPositions[static_cast<size_t>(entry)] = list.Add(OFXVersionNames[entry]);
    }
}

void TOFXParser::FillQFXVersions(TStringList& list)
{
    list.Clear();
    for (int entry = 0; entry < qvCount; ++entry) {
        Settings().QFXPositions[static_cast<size_t>(entry)] = list.Add(QFXVersionNames[entry]);
    }
}

void TOFXParser::FillOFXEncoding(TStringList& list)
{
    list.Clear();
    // These are the values that AddOFXHeader and NormalizeASCII compare Encoding against.
    for (const char16_t* name : {u"Western", u"UTF8", u"Polish", u"Hebrew", u"Japanese"}) {
        list.Add(name);
    }
}

void TOFXParser::FillCurrencies(TStringList& list)
{
    static const String Codes =
        u"USD,GBP,EUR,AUD,CAD,NZD,BRL,AED,AFN,ALL,AMD,ANG,AOA,ARS,AUD,AWG,AZN,BAM,BBD,BDT,BGN,"
        u"BHD,BIF,BMD,BND,BOB,BRL,BSD,BTN,BWP,BYR,BZD,CAD,CDF,CHF,CLP,CNY,COP,CRC,CUC,CUP,CVE,"
        u"CZK,DJF,DKK,DOP,DZD,EGP,ERN,ETB,EUR,FJD,FKP,GBP,GEL,GGP,GHS,GIP,GMD,GNF,GTQ,GYD,HKD,"
        u"HNL,HRK,HTG,HUF,IDR,ILS,IMP,INR,IQD,IRR,ISK,JAD,JEP,JMD,JOD,JPY,KES,KGS,KHR,KMF,KPW,"
        u"KRW,KWD,KYD,KZT,LAK,LBP,LKR,LRD,LSL,LTL,LVL,LYD,MAD,MDL,MGA,MKD,MMK,MNT,MOP,MRO,MUR,"
        u"MVR,MWK,MXN,MXP,MYR,MZN,NAD,NGN,NIO,NOK,NPR,NZD,OMR,PAB,PEN,PGK,PHP,PKR,PLN,PLZ,PYG,"
        u"QAR,RON,RSD,RUB,RWF,SAR,SBD,SCR,SDG,SEK,SGD,SHP,SLL,SOS,SPL,SRD,STD,SVC,SYP,SZL,THB,"
        u"TJS,TMT,TND,TOP,TRY,TTD,TVD,TWD,TZS,UAH,UGX,USD,UYU,UZS,VEF,VND,VUV,WST,XAF,XCD,XDR,"
        u"XOF,XPF,YER,ZAR,ZMK,ZWD";
    list.Clear();
    size_t start = 0;
    // Splits on commas. After the last code the search fails, comma becomes the length and start
    // passes the end, which ends the loop: "USD,GBP" adds "USD", then "GBP".
    while (start <= Codes.size()) {
        size_t comma = Codes.find(u',', start);
        if (comma == String::npos) {
            comma = Codes.size();
        }
        list.Add(Codes.substr(start, comma - start));
        start = comma + 1;
    }
}

// ---- Element lines, dates and texts -----------------------------------------------------------

void TOFXParser::AddOFXTag(TStringList& OFXLines, const String& OFXTag, const String& value,
                           bool CloseThisTag)
{
    // A value that is empty after trimming produces no line at all, so callers drop optional
    // elements by passing blank text.
    const String trimmed = Trim(value);
    if (trimmed.empty()) {
        return;
    }
    String line = OFXTag + trimmed;
    if (CloseThisTag || Settings().CloseAllTags) {
        // The closing name drops the tag's first character, so "<NAME>" gives "</NAME>". A tag is
        // closed only when asked or when CloseAllTags is set; otherwise it stays open, as SGML OFX
        // allows.
        line += u"</" + OFXTag.substr(std::min<size_t>(1, OFXTag.size()));
    }
    OFXLines.Add(line);
}

void TOFXParser::TransactionItemToOFX(TStringList& OFXLines, const String& OFXType,
                                      const String& OFXValue)
{
    // Angle brackets are stripped from the value; AddOFXTag alone would write them unchanged.
    AddOFXTag(OFXLines, OFXType, Without(OFXValue, u"<>"), false);
}

String TOFXParser::OFXDateToStr(TDateTime d, const String& ADateFormat)
{
    // ovPeachTree and ovMSMoney99 get no zone suffix; every other target gets one, and for those a
    // zero date means now.
    const bool peachTree = IsVersion(ovPeachTree);
    const bool money99 = IsVersion(ovMSMoney99);
    const bool withZone = !peachTree && !money99;
    if (withZone && d == 0) {
        d = Now();
    }
    String layout;
    // A target layout overrides the caller's: ovPeachTree uses the date only, ovMSMoney99 and
    // ovDominioContabil use seconds with no fraction, and others use the given format or, with
    // none, seconds plus ".000".
    if (peachTree) {
        layout = u"yyyymmdd";
    } else if (money99 || IsVersion(ovDominioContabil)) {
        layout = u"yyyymmddhhnnss";
    } else if (!ADateFormat.empty()) {
        layout = ADateFormat;
    }
    String text;
    if (!Formattable(d)) {
        d = Now();
        text = FormatDateTime(u"yyyymmddhhnnss", d) + u".000";
    } else if (layout.empty()) {
        text = FormatDateTime(u"yyyymmddhhnnss", d) + u".000";
    } else {
        text = FormatDateTime(layout, d);
    }
    // The suffix is the offset at that date in brackets, such as "[-5]", appended after the
    // formatted text.
    if (withZone) {
        text += u"[" + IntToStr(ZoneOffsetHours(d)) + u"]";
    }
    return text;
}

String TOFXParser::OFXDateToStrShort(TDateTime d)
{
    // Targets that take a zone still get the suffix, and the three targets with fixed layouts
    // ignore this format.
    return OFXDateToStr(d, u"yyyymmdd");
}

// Each of the three markup characters becomes its entity and everything else is kept: "A&B" gives
// "A&amp;B".
String TOFXParser::EscapeOFXString(const String& s)
{
    String result;
    result.reserve(s.size());
    for (const char16_t c : s) {
        switch (c) {
        case u'&':
            result += u"&amp;";
            break;
        case u'<':
            result += u"&lt;";
            break;
        case u'>':
            result += u"&gt;";
            break;
        default:
            result += c;
        }
    }
    return result;
}

String TOFXParser::NormalizeASCII(const String& s)
{
    // Only the Western encoding is flattened; text in every other encoding passes through
    // unchanged.
    if (Settings().Encoding != u"Western") {
        return s;
    }
    String result;
    result.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        // A high surrogate followed by a low one is a single character and becomes a single "?".
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            ++i; // one character, one question mark
            result += u'?';
        } else if (c > 0x7F) {
            result += u'?';
        } else if (c < 0x20) {
            result += u' ';
        } else {
            result += c;
        }
    }
    return result;
}

String TOFXParser::GetInvestmentAction(const String& s)
{
    // "buy 10" and "BUYBACK" give "BUY", and " sell " gives "SELL"; anything else comes back
    // trimmed and upper-cased.
    const String action = Trim(AnsiUpperCase(s));
    if (StartsStr(u"BUY", action)) {
        return u"BUY";
    }
    if (StartsStr(u"SELL", action)) {
        return u"SELL";
    }
    return action;
}

int TOFXParser::RowCounter()
{
    // Pre-increment, so the first call returns 1 and each later call returns the next value.
    return ++RowCounterValue();
}

// ---- Blocks -----------------------------------------------------------------------------------

void TOFXParser::AddOFXHeader(TStringList& OFXLines, const String& /*INTUBID*/)
{
    // The INTUBID argument is not used. The header lines and the encoding pair come first, then an
    // empty line before the SGML body starts.
    for (const char16_t* line :
         {u"OFXHEADER:100", u"DATA:OFXSGML", u"VERSION:102", u"SECURITY:NONE"}) {
        OFXLines.Add(line);
    }
    const String& encoding = Settings().Encoding;
    if (encoding == u"Japanese") {
        OFXLines.Add(u"ENCODING:USASCII");
        OFXLines.Add(u"CHARSET:932");
    } else if (encoding == u"Hebrew") {
        OFXLines.Add(u"ENCODING:USASCII");
        OFXLines.Add(u"CHARSET:1255");
    } else if (encoding == u"Unicode" || encoding == u"UTF8") {
        OFXLines.Add(u"ENCODING:UTF-8");
        OFXLines.Add(u"CHARSET:CSUNICODE");
    } else {
        // Every other encoding value, Western included, gets this pair.
        OFXLines.Add(u"ENCODING:USASCII");
        OFXLines.Add(u"CHARSET:1252");
    }
    for (const char16_t* line : {u"COMPRESSION:NONE", u"OLDFILEUID:NONE", u"NEWFILEUID:NONE", u"",
                                 u"<OFX>", u"<SIGNONMSGSRSV1>", u"<SONRS>"}) {
        OFXLines.Add(line);
    }
    StatusBlock(OFXLines);
    // DTSERVER is the current time, formatted for the chosen target.
    AddOFXTag(OFXLines, u"<DTSERVER>", OFXDateToStr(Now()), false);
    // ovDominioContabil declares Portuguese; every other target declares English.
    AddOFXTag(OFXLines, u"<LANGUAGE>", IsVersion(ovDominioContabil) ? u"POR" : u"ENG", false);
    OFXLines.Add(u"</SONRS>");
    OFXLines.Add(u"</SIGNONMSGSRSV1>");
}

void TOFXParser::AddAccountTypeHeader(TStringList& OFXLines, const TParsedAccount& A)
{
    // Opens the message-set aggregate for the account's kind; AddAccountTypeFooter closes it from
    // the same account type, so the type must not change in between.
    OFXLines.Add(Open(NamesOf(KindOf(A.AccountType())).MessageSet));
}

void TOFXParser::AddAccountTypeFooter(TStringList& OFXLines, const TParsedAccount& A)
{
    OFXLines.Add(Close(NamesOf(KindOf(A.AccountType())).MessageSet));
}

void TOFXParser::AddAccountHeader(TStringList& OFXLines, const TParsedAccount& A)
{
    // Opens the response and statement aggregates and the transaction list and leaves them open
    // for the records; AddAccountFooter closes them in reverse order.
    const TOFXSettings& settings = Settings();
    const TAccountKind kind = KindOf(A.AccountType());
    const TAggregateNames names = NamesOf(kind);
    OFXLines.Add(Open(names.Response));
    AddOFXTag(OFXLines, u"<TRNUID>", u"0", false);
    StatusBlock(OFXLines);
    OFXLines.Add(Open(names.Statement));
    if (kind == TAccountKind::Investment) {
        AddOFXTag(OFXLines, u"<DTASOF>", OFXDateToStr(A.MaxDate()), false);
    }
    // The default currency is used when the account has none or when ForceCurrency is set.
    const String currency =
        A.Currency().empty() || settings.ForceCurrency ? settings.DefaultCurrency : A.Currency();
    AddOFXTag(OFXLines, u"<CURDEF>", UpperCase(currency), false);

    OFXLines.Add(Open(names.Account));
    if (kind == TAccountKind::Bank) {
        // The account's own bank ID is kept only with KeepAsInSource set and only when it is
        // non-empty.
        const String bank =
            settings.KeepAsInSource && !A.BankID().empty() ? A.BankID() : settings.DefaultBankID;
        AddOFXTag(OFXLines, u"<BANKID>", Trim(bank), false);
        AddOFXTag(OFXLines, u"<BRANCHID>", settings.BranchID, false);
    } else if (kind == TAccountKind::Investment) {
        // Investment accounts get a fixed broker ID of "1".
        AddOFXTag(OFXLines, u"<BROKERID>", u"1", false);
    }
    // The target ID comes first, then the account's own ID, then the default; hyphens are removed,
    // so "12-345" becomes "12345".
    String id = Trim(A.TargetAccountID());
    if (id.empty()) {
        id = Trim(A.AccountID().empty() ? settings.DefaultAccountID : A.AccountID());
    }
    AddOFXTag(OFXLines, u"<ACCTID>", ReplaceAll(id, u"-", u""), false);
    if (kind == TAccountKind::Bank) {
        String type = u"CHECKING";
        // Code 0 here means even the default type string mapped to no code, so that string is
        // written as given. Codes 7 and 8 give CREDITLINE and SAVINGS; everything else gives
        // CHECKING.
        switch (EffectiveTypeCode(A.AccountType())) {
        case 0:
            type = settings.DefaultAccountType;
            break;
        case 7:
            type = u"CREDITLINE";
            break;
        case 8:
            type = u"SAVINGS";
            break;
        default:
            break;
        }
        AddOFXTag(OFXLines, u"<ACCTTYPE>", type, false);
    }
    OFXLines.Add(Close(names.Account));
    OFXLines.Add(Open(names.List));
    AddOFXTag(OFXLines, u"<DTSTART>", OFXDateToStr(A.MinDate()), false);
    AddOFXTag(OFXLines, u"<DTEND>", OFXDateToStr(A.MaxDate()), false);
}

void TOFXParser::AddAccountFooter(TStringList& OFXLines, const TParsedAccount& A)
{
    const TAccountKind kind = KindOf(A.AccountType());
    const TAggregateNames names = NamesOf(kind);
    OFXLines.Add(Close(names.List));
    // Investment statements get no LEDGERBAL; the others report Balance as of MaxDate.
    if (kind != TAccountKind::Investment) {
        OFXLines.Add(u"<LEDGERBAL>");
        AddOFXTag(OFXLines, u"<BALAMT>", AmountText(A.Balance()), false);
        AddOFXTag(OFXLines, u"<DTASOF>", OFXDateToStr(A.MaxDate()), false);
        OFXLines.Add(u"</LEDGERBAL>");
    }
    OFXLines.Add(Close(names.Statement));
    OFXLines.Add(Close(names.Response));
}

void TOFXParser::AddTransaction(TStringList& OFXLines, TParsedTransaction& T)
{
    // A fresh set for each top-level record, so the guard against repeated parts covers only this
    // record's split tree.
    std::set<const TParsedTransaction*> written;
    WriteRecord(OFXLines, T, written);
}

void TOFXParser::OFXSecurities(TStringList& OFXLines, const TSecurityList& LSecurities)
{
    OFXLines.Add(u"<SECLISTMSGSRSV1>");
    OFXLines.Add(u"<SECLIST>");
    // Null entries are skipped. Each security is written as mutual-fund info of type OTHER, with
    // the name cut to 255 characters and escaped, and the ticker only when present.
    for (int i = 0; i < LSecurities.Count(); ++i) {
        const TSecurity* security = LSecurities.Objects(i);
        if (security == nullptr) {
            continue;
        }
        OFXLines.Add(u"<MFINFO>");
        OFXLines.Add(u"<SECINFO>");
        OFXLines.Add(u"<SECID>");
        OFXLines.Add(u"<UNIQUEID>" + security->ID);
        OFXLines.Add(u"<UNIQUEIDTYPE>" + security->TypeID);
        OFXLines.Add(u"</SECID>");
        OFXLines.Add(u"<SECNAME>" + EscapeOFXString(FirstChars(security->Name, 255)));
        if (!security->Ticker.empty()) {
            OFXLines.Add(u"<TICKER>" + security->Ticker);
        }
        OFXLines.Add(u"</SECINFO>");
        OFXLines.Add(u"<MFTYPE>OTHER");
        OFXLines.Add(u"</MFINFO>");
    }
    OFXLines.Add(u"</SECLIST>");
    OFXLines.Add(u"</SECLISTMSGSRSV1>");
}

void TOFXParser::AddOFXFooter(TStringList& OFXLines)
{
    OFXLines.Add(u"</OFX>");
}

// Writes a whole file in the required order: header and sign-on; then, for each non-null account,
// its message set, statement header, records and footers; then the security list when one is
// assigned and non-empty; then the closing OFX tag.
void TOFXParser::AddOFXFile(TStringList& OFXLines, const std::vector<TParsedAccount*>& Accounts)
{
    AddOFXHeader(OFXLines, String());
    for (const TParsedAccount* account : Accounts) {
        if (account == nullptr) {
            continue;
        }
        AddAccountTypeHeader(OFXLines, *account);
        AddAccountHeader(OFXLines, *account);
        const std::vector<TParsedTransaction*> transactions = account->Transactions();
        for (TParsedTransaction* T : transactions) {
            // Parts are written through their parent (or not at all when it is written whole).
            if (T != nullptr && !T->SplitPart()) {
                AddTransaction(OFXLines, *T);
            }
        }
        AddAccountFooter(OFXLines, *account);
        AddAccountTypeFooter(OFXLines, *account);
    }
    if (SecuritiesAssigned() && Securities().Count() > 0) {
        OFXSecurities(OFXLines, Securities());
    }
    AddOFXFooter(OFXLines);
}
