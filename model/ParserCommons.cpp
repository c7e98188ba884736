#include "model/ParserCommons.h"

#include "model/DateHelper.h"
#include "model/MatchHelper.h"
#include "model/ParsedTransaction.h"

#include <algorithm>
#include <vector>

namespace {

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsWordChar(char16_t c)
{
    return IsLetter(c) || IsDigit(c);
}

// The character c next to a keyword continues the keyword's word: both are word characters.
// A mask of X's ("XXXX") stands for digits, so more X's and digits do not continue it.
bool JoinsKeyword(char16_t c, char16_t end, bool mask)
{
    if (!IsWordChar(c) || !IsWordChar(end)) {
        return false;
    }
    return !(mask && (c == u'X' || IsDigit(c)));
}

// The first occurrence of needle in haystack (both upper-cased alike) from start on; with
// wholeWords the first that is a whole word: a keyword cut out of a word ("DEBIT" of
// "ADDEBITO", "CARD" of "girocard", "JUL" of "JUL31") would leave the word's other letters
// as a payee.
size_t Find(const String& haystack, const String& needle, size_t start, bool wholeWords)
{
    if (needle.empty()) {
        return String::npos;
    }
    const bool mask = needle.find_first_not_of(u'X') == String::npos;
    for (size_t found = haystack.find(needle, start); found != String::npos;
         found = haystack.find(needle, found + 1)) {
        const size_t after = found + needle.size();
        if (!wholeWords ||
            ((found == 0 || !JoinsKeyword(haystack[found - 1], needle.front(), mask)) &&
             (after == haystack.size() || !JoinsKeyword(haystack[after], needle.back(), mask)))) {
            return found;
        }
    }
    return String::npos;
}

// Every occurrence of from (with wholeWords, every one that is a whole word), comparing ASCII
// letters without regard to case. Locale-aware upper-casing could change the length of the
// text and so shift the positions.
String RemoveAllIgnoreCase(const String& s, const String& from, bool wholeWords)
{
    if (from.empty() || s.size() < from.size()) {
        return s;
    }
    const String haystack = UpperCase(s);
    const String needle = UpperCase(from);
    String out;
    size_t start = 0;
    while (true) {
        const size_t found = Find(haystack, needle, start, wholeWords);
        if (found == String::npos) {
            break;
        }
        out.append(s, start, found - start);
        start = found + needle.size();
    }
    out.append(s, start, String::npos);
    return out;
}

String RemoveAll(const String& s, const String& from)
{
    return StringReplace(s, from, String(), rfReplaceAll);
}

// Noise phrases of the first payee stage. Longer phrases stand before those they begin with.
const TStringList& PayeePhrases()
{
    static const TStringList list{
        u"REF NO",
        u"VISA DDA PUR AUT",
        u"VISA DDA REF AUT",
        u"VISA DDA PUR",
        u"VISA DDA REF",
        u"ACH DEPOSIT",
        u"ACH DEBITT",
        u"TELLER DEPOSIT",
        u"MOBILE DEPOSIT",
        u"CASH WITHDRAWAL",
        u"DDA WITHDRAW AUT",
        u"DDA PURCHASE AUT",
        u"VISA DEBIT AUTHORIZATION EXPIRED",
        u"VISA DEBIT AUTHORIZATION",
        u"VISA DEBIT PURCHASE",
        u"VISA DEBIT AUTH REVERSAL EXPIRED",
        u"ONLINE BANKING PAYMENT",
        u"ONLINE BANKING INTERAC PURCHASE",
        u"ONLINE BANKING PURCHASE",
        u"ONLINE BANKING 3RD PARTY DEPOSIT",
        u"ONLINE BANKING THIRD PARTY DEPOSIT",
        u"CONTACTLESS INTERAC PURCHASE",
        u"INTERAC PURCHASE",
        u"DEBIT CARD PURCHASE, AUT",
        u"DEBIT CARD PAYMENT, AUT",
        u"DEBIT CARD PURCHASE",
        u"PENDING DEBIT PIN PURCHASE",
        u"PENDING MOBILE WALLET AUTHORIZATION",
        u"PENDING MOBILE WALLET PURCHASE",
        u"MOBILE PURCHASE SIGN BASED",
        u"MOBILE PURCHASE",
        u"DEBIT POS, AUT",
        u"DIRECT DEPOSIT",
        u"RETURNED MERCHANDISE",
        u"POS PURCHASE RECORD NO",
        u"POS PURCHASE W/PIN RECORD NO",
        u"POS PURCHASE",
        u"CHECK CRD PURCHASE",
        u"RECURRING CARD PURCHASE",
        u"CARD PURCHASE RETURN",
        u"CARD PURCHASE",
        u"PAYPAL TRANSFER",
        u"ONLINE TRANSFER FROM",
        u"ONLINE TRANSFER TO",
        u"ONLINE TRANSFER",
        u"ONLINE PURCHASE",
        u"RECURRING TRANSFER FROM",
        u"RECURRING TRANSFER TO",
        u"ONLINE WIRE TRANSFER VIA",
        u"KARTU DEBIT",
        u"TRSF E-BANKING DB",
        u"REF. NO.",
        u"ABM DEPOSIT",
        u"ABM WITHDRAWAL",
        u"XXXXXX",
        u"DBT CRD",
        u"CARD NO",
        u"DEPOSIT",
        u"MACH ID",
        u"CHECKCARD",
        u"NO.",
        u"AUT",
        u"AT ",
        u"JAN",
        u"FEB",
        u"MAR",
        u"APR",
        u"MAY",
        u"JUN",
        u"JUL",
        u"AUG",
        u"SEP",
        u"OCT",
        u"NOV",
        u"DEC",
        u"EUR",
        u"MYR",
        u"GBP",
        u"KRW",
        u"USD",
        u"AUD",
        u"?MCC=",
        u"REF",
    };
    return list;
}

const TStringList& CheckWords()
{
    static const TStringList list{u"CHECK", u"CHEQUE", u"CHQ", u"CHK"};
    return list;
}

const char16_t* const MemoPhrases[] = {
    u"On-line Banking bill payment to",
    u"DIRECT DEBIT PAYMENT TO",
    u"BILL PAYMENT TO",
    u"TRANSFER REFERENCE",
    u"CARD PAYMENT TO",
    u"BILL PAYMENT VIA FASTER PAYMENT TO",
    u"Direct Debit to",
    u"Credit Payment to",
    u"Debit Card Purchase at",
    u"Debit Card Purchase,",
    u"Online Bill Payment,",
};

// Transaction-type phrases of the second payee stage, removed wherever they stand.
const char16_t* const TypePhrases[] = {
    u"*",
    u"VISA DDA REF AUT",
    u"VISA DDA PUR AUT",
    u"VISA DDA PUR",
    u"DDA PURCHASE AUT",
    u"DDA WITHDRAW AUT",
    u"DDA WITHDRAW",
    u"DDA PURCHASE",
    u"CCD DEBIT",
    u"WITHDRAWAL DEBIT CARD VISA CHECK",
    u"RECURRING WITHDRAWAL",
    u"CCD DEPOSIT",
    u"CCD DEBIT",
    u"ACH DEBIT",
    u"ACH CREDIT",
    u"POS DEBIT",
    u"ACH ELECTRONIC DEBIT",
    u"ACH ELECTRONIC CREDIT",
    u"Bill Payment",
    u"Incoming wire Transfer",
    u"Incoming Wire Transactions",
    u"Wire From",
    u"ELECTRONIC PMT-WEB",
    u"eTransfer Debit",
    u"Store Purchase",
    u"DEBIT CARD PURCHASE",
    u"CARD PURCHASE RETURN",
    u"CARD PURCHASE",
    u"DEBIT PIN PURCHASE",
    u"ACH PMT",
    u"Pending DEBIT PURCHASE",
    u"DIRECT DEBIT",
    u"PENDING AUTHORIZATION",
    u"PENDING DEBIT PIN PURCHASE",
    u"PENDING PIN PURCHASE",
    u"PENDING MOBILE WALLET AUTHORIZATION",
    u"ACB CREDIT",
    u"IBANK PAYMENT TO ABSA BANK",
    u"LOAN PAYMENT",
    u"CREDIT TRANSFER",
    u"PAYMENT RECEIVED",
    u"PAYMENT FROM",
    u"PAYMENT TO",
    u"CHECKCARD",
    u"CKCD",
    u"XXXX",
    u"DEBIT",
    u"CARD",
    u"PURCHASE",
    u"OUTWARD",
    u"INWARD",
    u"RECEIVED",
    u")))",
};

bool IsNoiseSeparator(char16_t c)
{
    return c == u' ' || c == u'#' || c == u',' || c == u'-' || c == u'.' || c == u'/' ||
           c == u':' || IsDigit(c);
}

// Stage 1: each noise phrase, at its first occurrence, goes together with the numbers, dates,
// times and punctuation that follow it; a phrase followed by a word stays.
String RemoveNoisePhrases(String r)
{
    for (const String& phrase : PayeePhrases()) {
        const size_t found = Find(UpperCase(r), phrase, 0, true);
        if (found == String::npos) {
            continue;
        }
        const int p = static_cast<int>(found) + 1;
        const int len = Length(r);
        const int first = p + Length(phrase);
        int i = first;
        // 1-based character access; 0 outside the text.
        auto at = [&](int k) -> char16_t { return (k >= 1 && k <= len) ? r[k - 1] : 0; };
        while (i <= len) {
            const char16_t c = at(i);
            const bool notFirst = i > first;
            if (IsNoiseSeparator(c)) {
                ++i;
            } else if ((c == u'A' || c == u'P' || c == u'a' || c == u'p') && notFirst &&
                       at(i - 1) != u' ' && at(i + 1) == u' ') {
                ++i; // the "A" of a time such as 10:30A
            } else if (IsAsciiLetter(c) && notFirst && at(i - 1) == u' ' && IsDigit(at(i + 1))) {
                ++i;
            } else {
                break;
            }
        }
        if (i == first) {
            continue;
        }
        if (Copy(r, i, 3) == u"AT ") {
            i += 3;
        }
        r = Copy(r, 1, p - 1) + u" " + Copy(r, i);
    }
    return r;
}

bool IsGroupChar(char16_t c)
{
    return c == u'-' || c == u'/' || IsDigit(c);
}

// Stage 3: number groups (references, card numbers, phone numbers) after the first word.
String RemoveNumberGroups(String r)
{
    bool pastFirstWord = false;
    int start = 0; // 1-based first character of the open group, 0 when none is open
    int last = 0;
    int i = 1;
    while (i <= Length(r)) {
        const char16_t c = r[i - 1];
        if (!pastFirstWord) {
            pastFirstWord = c == u' ' || c == u',';
            ++i;
            continue;
        }
        if (IsGroupChar(c)) {
            if (start == 0) {
                start = i;
            }
            last = i;
            if (i == Length(r)) {
                Delete(r, start, last - start + 1);
                i = start;
                start = 0;
                continue;
            }
        } else if ((c == u' ' || c == u',') && start != 0) {
            const int from = start;
            start = 0;
            if (last - from + 1 >= 3) {
                Delete(r, from, last - from + 1);
                i = from;
                continue;
            }
        }
        ++i;
    }
    return r;
}

String RemoveLeftovers(String r)
{
    if (StartsStr(u"AT ", r)) {
        r = Copy(r, 4);
    }
    if (StartsStr(u",", r)) {
        r = Copy(r, 2);
    }
    r = RemoveNumberGroups(r);
    r = Trim(ReplaceAll(r, u",", u" "));
    while (StartsStr(u"-", r)) {
        r = Copy(r, 2);
    }
    while (Pos(u"  ", r) > 0) {
        r = ReplaceAll(r, u"  ", u" ");
    }
    r = Trim(r);
    if (EndsStr(u"-", r)) {
        r = Copy(r, 1, Length(r) - 1);
    }
    return Trim(r);
}

} // namespace

String CleanupMemoForPayee(const String& s)
{
    // Every row's memo passes here: the text is upper-cased once for all the phrases, not
    // once per phrase, and again only when a phrase went.
    static const std::vector<String> upperPhrases = [] {
        std::vector<String> phrases;
        for (const char16_t* phrase : MemoPhrases) {
            phrases.push_back(UpperCase(phrase));
        }
        return phrases;
    }();
    String r = s;
    String upper = UpperCase(r);
    for (size_t k = 0; k < upperPhrases.size(); ++k) {
        if (Find(upper, upperPhrases[k], 0, true) == String::npos) {
            continue;
        }
        r = RemoveAllIgnoreCase(r, MemoPhrases[k], true);
        upper = UpperCase(r);
    }
    r = RemoveAll(r, u"^");
    // A number sign before a number ("#55") goes; one inside a word joins the parts of a
    // printed reference ("QRIS8386#93600002") and stays, as printed.
    for (size_t k = 0; k < r.size(); ++k) {
        if (r[k] == u'#' && (k == 0 || k + 1 == r.size() || r[k - 1] == u' ' || r[k + 1] == u' ')) {
            r[k] = u' ';
        }
    }
    r = Trim(r);

    const int space = Pos(u" ", r);
    if (space >= 9 && TDateHelper::IsDate(Copy(r, 1, space - 1))) {
        r = Copy(r, space + 1);
    }
    const int len = Length(r);
    if (len >= 12 && r[len - 11] == u' ' && TDateHelper::IsDate(RightStr(r, 10))) {
        r = Copy(r, 1, len - 11);
    }
    return Trim(r);
}

String CleanupPayee(const String& s)
{
    // A name holds no number sign, not even one inside a reference the memo keeps.
    String r = Trim(ReplaceAll(CleanupMemoForPayee(s), u"#", u" "));
    if (r.empty()) {
        return s;
    }
    String fallback = r;
    if (StartsStr(u"LOAN PAYMENT NO", UpperCase(s))) {
        fallback = s;
    }

    r = Trim(RemoveNoisePhrases(r));
    if (r.empty()) {
        r = fallback;
    }
    fallback = r;

    const bool keepPurchase = TMatchHelper::Match(r, u"\"PURCHASES\"", false, false);
    for (const char16_t* phrase : TypePhrases) {
        if (keepPurchase && String(phrase) == u"PURCHASE") {
            continue;
        }
        r = RemoveAllIgnoreCase(r, phrase, true);
    }
    r = Trim(r);
    if (r.empty()) {
        r = fallback;
    }
    fallback = r;

    r = RemoveLeftovers(r);
    if (r.empty()) {
        r = fallback;
    }
    return r;
}

String ExtractCheckFromMemo(const String& memo)
{
    String result;
    String w = UpperCase(memo);
    if (Pos(u" FOR CHE", w) > 0) {
        return result;
    }
    // Most memos name no check. The noise taken out below turns characters into blanks, so
    // it never makes a check word that the memo does not print: such a memo is done here.
    if (std::none_of(CheckWords().begin(), CheckWords().end(),
                     [&w](const String& word) { return w.find(word) != String::npos; })) {
        return result;
    }
    for (const char16_t* noise :
         {u"NUMBER", u"NBR", u"NUM", u"NO", u".", u",", u"#", u":", u"-", u"/"}) {
        w = ReplaceAll(w, noise, u" ");
    }
    for (const String& word : CheckWords()) {
        const int p = Pos(word, w);
        if (p < 1) {
            continue;
        }
        w = Trim(Copy(w, p + Length(word)));
        const int space = Pos(u" ", w);
        result = space > 0 ? Copy(w, 1, space - 1) : w;
        int number = 0;
        if (TryStrToInt(result, number) && number != 0) {
            break;
        }
        result.clear();
    }
    return CleanUpCheck(result);
}

String CleanUpCheck(const String& s)
{
    String r = RemoveAll(Trim(s), u"*");
    r = RemoveAllIgnoreCase(r, u" T", false);
    r = RemoveAll(r, u"^");
    r = RemoveAll(r, u"|");
    r = RemoveAll(r, u"\u2022");
    return Trim(r);
}

String CleanText(const String& s)
{
    String r;
    r.reserve(s.size());
    for (const char16_t c : s) {
        if (!IsDigit(c) && c != u'-' && c != u'/' && c != u',' && c != u'.' && c != u' ') {
            r += c;
        }
    }
    return r;
}

void RemapTransaction(TParsedTransaction& T, std::uint8_t PayeeAs, std::uint8_t MemoAs,
                      std::uint8_t CheckAs, std::uint8_t CategoryAs)
{
    const String values[] = {T.CheckNum(), T.Memo(), T.Payee(), T.RawCategory(), String()};
    auto pick = [&](std::uint8_t code, String& out) {
        if (code >= rmCheckNum && code <= rmEmpty) {
            out = values[code - 1];
            return true;
        }
        return false;
    };
    String v;
    if (pick(PayeeAs, v)) {
        T.SetPayee(v);
    }
    if (pick(MemoAs, v)) {
        T.SetMemo(v);
    }
    if (pick(CheckAs, v)) {
        T.SetCheckNum(v);
    }
    if (pick(CategoryAs, v)) {
        T.SetRawCategory(v);
    }
}

void FillPayeeAndMemo(TParsedTransaction& T, bool nameFromMemo)
{
    T.SetMemo(T.RawMemo());
    if (T.RawName().empty() && nameFromMemo) {
        T.SetPayee(CleanupPayee(T.Memo()));
    } else {
        T.SetPayee(T.RawName());
    }
}

std::string TransactionDumpLine(const TParsedTransaction& T)
{
    const TFormatSettings settings = TFormatSettings::EnglishUS();
    const auto money = [&](double v) { return ToUtf8(FloatToStrF(v, 2, settings)); };
    const auto field = [](String s) {
        for (char16_t& c : s) {
            if (c == u'\t' || c == u'\n' || c == u'\r') {
                c = u' ';
            }
        }
        return ToUtf8(s);
    };
    const std::string date =
        T.Date() <= 0 ? "0000-00-00"
                      : ToUtf8(FormatDateTime(u"yyyy\"-\"mm\"-\"dd", T.Date(), settings));
    return date + "\t" + money(T.Amount()) + "\t" + field(T.Payee()) + "\t" + field(T.Memo()) +
           "\t" + field(T.CheckNum()) + "\t" + money(T.Balance());
}
