#include "statement/TextElements.h"

#include "model/AmountHelper.h"
#include "model/DateHelper.h"
#include "model/MatchHelper.h"
#include "statement/HeadingWords.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>

namespace {

// Headings that hold several words but are one column; BreakHeader leaves them whole.
const String BreakHeaderSkipWords =
    u"\"PAYMENT DUE DATE\",\"STATEMENT CLOSING DATE\",\"ACCOUNT NUMBER\",\"Debit Card No.\","
    u"\"vreemde valuta\",\"in euro's\",\"PAYMENT METHOD\",\"PAYMENT DUE DATE\"";

// The debit and credit heading words, one list.
const String& MoneyFlowWords()
{
    static const String words = DebitWords + u"," + CreditWords;
    return words;
}

bool Has(const String& s, char16_t c)
{
    return s.find(c) != String::npos;
}

// A bracket set between two digits parts two numbers ("02 03 04 (0,118 € / min" printed
// without blanks): the text is no amount, whose brackets enclose it.
bool BracketBetweenDigits(const String& s)
{
    for (size_t k = 1; k + 1 < s.size(); ++k) {
        if ((s[k] == u'(' || s[k] == u')') && IsDigit(s[k - 1]) && IsDigit(s[k + 1])) {
            return true;
        }
    }
    return false;
}

// Words at blanks: runs of blanks and control characters separate, a part that starts with a
// double quote runs to the closing quote (a doubled quote inside stands for one), no empty
// words.
std::vector<String> SplitWords(const String& s)
{
    std::vector<String> words;
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        while (i < n && s[i] <= u' ') {
            ++i;
        }
        if (i >= n) {
            break;
        }
        String word;
        if (s[i] == u'"') {
            ++i;
            while (i < n) {
                if (s[i] == u'"') {
                    if (i + 1 < n && s[i + 1] == u'"') {
                        word += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                word += s[i++];
            }
            // Whatever is glued to the closing quote belongs to the same word.
            while (i < n && s[i] > u' ') {
                word += s[i++];
            }
        } else {
            while (i < n && s[i] > u' ') {
                word += s[i++];
            }
        }
        if (!word.empty()) {
            words.push_back(std::move(word));
        }
    }
    return words;
}

// Turns a coordinate difference into a comparison result without overflowing.
int Sign(int64_t difference)
{
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

// The dot of an amount switches dotted dates off only when it is the decimal separator
// (12.50, 1,234.50). A dot that groups thousands before a decimal comma (1.234,56) says
// nothing against dates such as 31.12.2019 on the same statement.
bool DotIsDecimalSeparator(const String& v)
{
    const size_t first = v.find(u'.');
    if (first == String::npos) {
        return false;
    }
    const size_t last = v.rfind(u'.');
    if (first != last) {
        return false;
    }
    return v.find(u',', last) == String::npos;
}

// The statement being read prints its money with a decimal comma and never with a decimal
// point (see ReadStatementDecimalMark): a dot there parts a date's pieces, never decimals.
bool StatementDecimalComma = false;

void ApplyAmountDotRule(const String& v)
{
    if (!StatementDecimalComma && DotIsDecimalSeparator(v) &&
        TDateHelper::IsDotConsideredAsSeparator()) {
        TDateHelper::ConsiderDotAsSeparator(false);
    }
}

// An amount whose cell ends with a debit or credit mark of the languages that print one in
// words or letters of their own ("€787,47 H", "12 210,58 S", "1.000,00 Haben"): the amount
// as the amount recogniser reads it, the mark written "DR" or "CR"; empty for any other text.
String AmountWithItsMark(const String& v)
{
    const size_t blank = v.find_last_of(u' ');
    auto letter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    if (blank == String::npos || blank == 0 || v.size() - blank - 1 > 5 || !letter(v.back()) ||
        !std::any_of(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(blank),
                     [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
        return String();
    }
    static const TKeywords debit{DebitMarkWords};
    static const TKeywords credit{CreditMarkWords};
    const String mark = v.substr(blank + 1);
    const bool out = MatchExact(mark, debit);
    if (!out && !MatchExact(mark, credit)) {
        return String();
    }
    const String amount = TrimRight(v.substr(0, blank));
    return TAmountHelper::isThisAmount(amount) ? amount + (out ? u" DR" : u" CR") : String();
}

bool ReadsAsNonNegativeInteger(const String& s)
{
    return StrToIntDef(s, -1) >= 0;
}

String WithoutMarks(const String& s)
{
    String result;
    result.reserve(s.size());
    for (char16_t c : s) {
        if (c != u'^' && c != u'*') {
            result += c;
        }
    }
    return Trim(result);
}

bool MayReadAsNil(const String& v)
{
    return v.find_first_of(u"Nn") != String::npos;
}

// A day and a month of one or two digits parted by a dot, perhaps closed by one ("30.07",
// "3.7."): a date or, where the dot may be a decimal point, an amount. The day and month
// read go to *dayOut and *monthOut where given.
bool DayAndMonthWithDot(const String& v, int* dayOut = nullptr, int* monthOut = nullptr)
{
    const size_t dot = v.find(u'.');
    if (dot == String::npos || dot == 0 || dot > 2) {
        return false;
    }
    const size_t end = !v.empty() && v.back() == u'.' && v.size() > dot + 1 ? v.size() - 1
                                                                             : v.size();
    if (end <= dot + 1 || end - dot - 1 > 2) {
        return false;
    }
    int day = 0;
    int month = 0;
    for (size_t k = 0; k < end; ++k) {
        if (k == dot) {
            continue;
        }
        if (!IsDigit(v[k])) {
            return false;
        }
        int& part = k < dot ? day : month;
        part = part * 10 + (v[k] - u'0');
    }
    if (day < 1 || day > 31 || month < 1 || month > 12) {
        return false;
    }
    if (dayOut != nullptr && monthOut != nullptr) {
        *dayOut = day;
        *monthOut = month;
    }
    return true;
}

// What a figure says of the statement's decimal mark: +1 a comma ("-235,74", "1.234,56 €"),
// -1 a point ("1,234.56", "12.50"), 0 neither or open to both ("30.07" may be a day and month).
int DecimalMarkVote(const String& value)
{
    String s = Trim(value);
    while (!s.empty() && !IsDigit(s.back())) {
        s.pop_back();
    }
    const char16_t mark = CentsMark(s);
    if (mark == u',') {
        return 1;
    }
    if (mark != u'.') {
        return 0;
    }
    size_t start = s.size() - 3;
    while (start > 0 && IsDigit(s[start - 1])) {
        --start;
    }
    const bool grouped = start > 0 && (s[start - 1] == u',' || s[start - 1] == u' ' ||
                                       s[start - 1] == u'\'' || s[start - 1] == u'.');
    if (start > 0 && s[start - 1] == u'.') {
        return 0; // "15.03.24": a date's pieces
    }
    return grouped || !DayAndMonthWithDot(s.substr(start)) ? -1 : 0;
}

bool HasDigitOneToNine(const String& v)
{
    for (char16_t c : v) {
        if (c >= u'1' && c <= u'9') {
            return true;
        }
    }
    return false;
}

// The longest run of letters a month's name is written with ("SEPTEMBER").
constexpr size_t MaxMonthLetters = 9;

// A date written without blanks with its month in letters: a day of one or two digits and the
// month ("3May", "15DEC"), perhaps followed by a year of two or four digits ("15DEC2021"), or
// the month and then the day ("May3", "Apr30"). The length of the one v begins with, 0 when
// it begins with none. Where letters follow the date, the day and month stand glued to the
// word after them ("03MayPAYMENT", "15DECFAKE", "May3PAYMENT"): the date ends where the
// longest month name the letters begin with ends, and at least two letters follow; a year is
// then not looked for (digits between two words are no year).
size_t GluedMonthDateLength(const String& v)
{
    const size_t n = v.size();
    auto runEnd = [&](size_t from, bool digits) {
        size_t k = from;
        while (k < n && (digits ? IsDigit(v[k]) : IsLetter(v[k]))) {
            ++k;
        }
        return k;
    };
    // The month's name among the letters [from, to): its length, 0 for none. With letters
    // after it the name must leave two or more of them.
    auto monthAt = [&](size_t from, size_t to) -> size_t {
        for (size_t k = std::min(to - from, MaxMonthLetters); k >= 3; --k) {
            const size_t rest = to - from - k;
            if ((rest == 0 || rest >= 2) && TDateHelper::LocateMonth(v.substr(from, k)) > 0) {
                return k;
            }
        }
        return 0;
    };
    if (n < 4 || n > 64) {
        return 0;
    }
    if (IsDigit(v[0])) {
        const size_t dayEnd = runEnd(0, true);
        const size_t lettersEnd = runEnd(dayEnd, false);
        const size_t month = dayEnd <= 2 ? monthAt(dayEnd, lettersEnd) : 0;
        if (month == 0) {
            return 0;
        }
        if (dayEnd + month < lettersEnd) {
            return dayEnd + month; // glued to the word after it
        }
        const size_t yearEnd = runEnd(lettersEnd, true);
        const size_t year = yearEnd - lettersEnd;
        return year == 0 || ((year == 2 || year == 4) && (yearEnd == n || !IsLetter(v[yearEnd])))
                   ? yearEnd
                   : 0;
    }
    const size_t lettersEnd = runEnd(0, false);
    if (lettersEnd < 3 || lettersEnd > MaxMonthLetters || monthAt(0, lettersEnd) != lettersEnd) {
        return 0;
    }
    const size_t dayEnd = runEnd(lettersEnd, true);
    const size_t day = dayEnd - lettersEnd;
    if (day == 0 || day > 2) {
        return 0;
    }
    const size_t wordEnd = runEnd(dayEnd, false);
    return dayEnd == n || wordEnd - dayEnd >= 2 ? dayEnd : 0;
}

bool CanBePartOfDate(const String& word)
{
    for (char16_t c : word) {
        if (c >= u'0' && c <= u'9') {
            return true;
        }
    }
    return TDateHelper::HasMonth(word);
}

// The year that a date printed without a blank before the text after it takes off the front
// of that text's first word ("22" of "22)))" after "08 Dec", a description set right against
// the date): two or four digits, then a character that continues no figure, the digits the
// year of the statement's dates or one beside it; 0 otherwise.
size_t GluedYearLength(const String& word)
{
    size_t digits = 0;
    while (digits < word.size() && word[digits] >= u'0' && word[digits] <= u'9') {
        ++digits;
    }
    if ((digits != 2 && digits != 4) || digits == word.size() ||
        String(u".,/-:'").find(word[digits]) != String::npos) {
        return 0;
    }
    const int year = static_cast<int>(StrToIntDef(word.substr(0, digits), -1));
    const int apart = digits == 2 ? (year - StatementYear % 100 + 100) % 100 : year - StatementYear;
    return apart == 0 || apart == 1 || apart == -1 || apart == 99 ? digits : 0;
}

// Pieces are made right to left; one insertion puts them behind index in reading order, so a
// text of many words does not shift the rest of the page once for every word.
void InsertPieces(TPage& page, int index, const TTextElement& whole,
                  std::vector<std::unique_ptr<TTextElement>>& rightToLeft)
{
    for (const std::unique_ptr<TTextElement>& piece : rightToLeft) {
        piece->FontSize = whole.FontSize;
    }
    const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), page.Texts.size());
    page.Texts.insert(page.Texts.begin() + static_cast<std::ptrdiff_t>(at),
                      std::make_move_iterator(rightToLeft.rbegin()),
                      std::make_move_iterator(rightToLeft.rend()));
}

// ---- Sorting --------------------------------------------------------------------------

TTextElement* Raw(TTextElement* p)
{
    return p;
}

TTextElement* Raw(const std::unique_ptr<TTextElement>& p)
{
    return p.get();
}

// Bottom-up merge sort: insertion-sorted runs, then merges. An element moves in front of
// another only when the comparer says it is strictly smaller, so any comparer, ordering or
// not, gives a well-defined, stable result.
template <typename T> void MergeSort(std::vector<T>& list, TTextElementComparer comparer)
{
    const size_t n = list.size();
    if (n < 2) {
        return;
    }
    constexpr size_t RunLength = 16;
    for (size_t start = 0; start < n; start += RunLength) {
        const size_t end = std::min(start + RunLength, n);
        for (size_t i = start + 1; i < end; ++i) {
            size_t j = i;
            while (j > start && comparer(Raw(list[j - 1]), Raw(list[j])) > 0) {
                std::swap(list[j - 1], list[j]);
                --j;
            }
        }
    }
    if (n <= RunLength) {
        return;
    }
    std::vector<T> buffer(n);
    for (size_t width = RunLength; width < n; width *= 2) {
        for (size_t low = 0; low < n; low += 2 * width) {
            const size_t middle = std::min(low + width, n);
            const size_t high = std::min(low + 2 * width, n);
            size_t left = low;
            size_t right = middle;
            size_t out = low;
            while (left < middle && right < high) {
                if (comparer(Raw(list[left]), Raw(list[right])) > 0) {
                    buffer[out++] = std::move(list[right++]);
                } else {
                    buffer[out++] = std::move(list[left++]);
                }
            }
            while (left < middle) {
                buffer[out++] = std::move(list[left++]);
            }
            while (right < high) {
                buffer[out++] = std::move(list[right++]);
            }
        }
        list.swap(buffer);
    }
}

} // namespace

// ---- TTextElement ----------------------------------------------------------------------

TTextElement::TTextElement(const String& aValue)
{
    SetValue(aValue);
}

TTextElement::TTextElement(const String& aValue, int aTop, int aLeft, int aHeight, int aWidth)
    : TTextElement(aValue)
{
    Left = std::clamp(aLeft, -MaxTextPosition, MaxTextPosition);
    Top = std::clamp(aTop, -MaxTextPosition, MaxTextPosition);
    Height = std::clamp(aHeight, -2 * MaxTextPosition, 2 * MaxTextPosition);
    Width = std::clamp(aWidth, -2 * MaxTextPosition, 2 * MaxTextPosition);
}

void TTextElement::SetValue(const String& aValue)
{
    FValue = aValue;
    Classify();
}

void TTextElement::RefreshValue(const String& aValue)
{
    if (aValue == FValue && FDotSwitch == TDateHelper::IsDotConsideredAsSeparator()) {
        return;
    }
    SetValue(aValue);
}

std::unique_ptr<TTextElement> TTextElement::Duplicate(const TTextElement& e)
{
    std::unique_ptr<TTextElement> copy(new TTextElement());
    copy->FValue = e.FValue;
    if (e.FDotSwitch == TDateHelper::IsDotConsideredAsSeparator()) {
        copy->ElementType = e.ElementType;
        copy->FDotSwitch = e.FDotSwitch;
    } else {
        copy->Classify();
    }
    copy->Top = e.Top;
    copy->Left = e.Left;
    copy->Height = e.Height;
    copy->Width = e.Width;
    copy->LineNumber = e.LineNumber;
    copy->FontSize = e.FontSize;
    copy->AdvanceBefore = e.AdvanceBefore;
    copy->AdvanceAfter = e.AdvanceAfter;
    copy->BlankAfter = e.BlankAfter;
    return copy;
}

void TTextElement::Classify()
{
    FDotSwitch = TDateHelper::IsDotConsideredAsSeparator();
    const String& v = FValue;
    const size_t firstDot = v.find(u'.');
    const bool dotdot = firstDot != String::npos && v.find(u'.', firstDot + 1) != String::npos;

    // Only a text holding an N can read as NIL; the matcher is not asked otherwise.
    if (MayReadAsNil(v) && TMatchHelper::Match(v, u"\"NIL\"", true, true)) {
        ElementType = tenumber;
        return;
    }
    // A date needs a digit 1..9 (the date recogniser refuses any text without one). A text
    // read as a date but taken for none ("28,11", an amount with a decimal comma) confirms no
    // order of day and month: the reading that could confirm one is undone.
    const String confirmed = TDateHelper::ConfirmedDateFormat();
    if (HasDigitOneToNine(v) && TDateHelper::IsDate(v, false) && !Has(v, u'$') &&
        (dotdot || Has(v, u'/') || Has(v, u'-') || Has(v, u' ') ||
         ((v.size() == 5 || v.size() == 7 || v.size() == 9) && !Has(v, u',') && !Has(v, u'.')) ||
         GluedMonthDateLength(v) == v.size())) {
        ElementType = tedate;
        // A date in slashes leaves dots to decimals, unless the statement's money never shows
        // a decimal point: a page number "1/2" then says nothing of "16.12".
        if (Has(v, u'/') && !StatementDecimalComma) {
            TDateHelper::ConsiderDotAsSeparator(false);
        }
        return;
    }
    // Where the statement's money never shows a decimal point, "30.07" is the 30th of July.
    if (StatementDecimalComma && DayAndMonthWithDot(v) && TDateHelper::IsDate(v, false)) {
        ElementType = tedate;
        return;
    }
    TDateHelper::SetConfirmedDateFormat(confirmed);
    if (TAmountHelper::isThisAmount(v)) {
        ElementType = tenumber;
        ApplyAmountDotRule(v);
        return;
    }
    // A sign or marker glued in front ("~12.50"): still a number, the text kept whole.
    if (v.size() > 1 && TAmountHelper::isThisAmount(v.substr(1))) {
        ElementType = tenumber;
        ApplyAmountDotRule(v);
        return;
    }
    if (String marked = AmountWithItsMark(v); !marked.empty()) {
        FValue = std::move(marked);
        ElementType = tenumber;
        ApplyAmountDotRule(FValue);
        return;
    }
    ElementType = tetext;
}

int TTextElement::Middle() const
{
    return Top + std::max(Height / 2 - 1, 0);
}

int TTextElement::HMiddle() const
{
    return Left + std::max(Width / 2 - 1, 0);
}

double TTextElement::AmountValue() const
{
    return TAmountHelper::ConvertAmount(FValue);
}

TDateTime TTextElement::DateValue() const
{
    TDateTime date = 0;
    if (TDateHelper::ConvertDate(FValue, date, Year)) {
        return date;
    }
    return 0;
}

bool TTextElement::FitsLine(const TLine& L) const
{
    return Bottom() >= L.Top && L.Bottom >= Top && Right() >= L.Left && L.Right >= Left;
}

bool TTextElement::FitsLineHorizontally(const TLine& L) const
{
    return Bottom() >= L.Top && L.Bottom >= Top;
}

bool TTextElement::FitsLineVertically(const TLine& Header) const
{
    return Right() >= Header.Left && Header.Right >= Left;
}

bool TTextElement::FitsElementVertically(const TTextElement& t) const
{
    return Right() >= t.Left && t.Right() >= Left;
}

bool TTextElement::UnderLine(const TLine& L) const
{
    return Right() > L.Left && Left < L.Right && HMiddle() > L.Left;
}

bool TTextElement::isWholeNumber() const
{
    if (ElementType == tenumber && !Has(FValue, u'.') && !Has(FValue, u',') && FValue.size() < 6) {
        return true;
    }
    return StrToIntDef(WithoutMarks(FValue), 0) > 0;
}

int TTextElement::Map() const
{
    switch (ElementType) {
    case tetext:
        return 1;
    case tenumber:
        return isAmount() ? 2 : 1;
    case tedate:
        return 4;
    default:
        return 0;
    }
}

String TTextElement::ElementTypeAsString() const
{
    if (ElementType == tedate) {
        return u"date";
    }
    if (ElementType == tenumber) {
        return u"number";
    }
    return u"text";
}

bool TTextElement::StartsWithDate() const
{
    String sdate;
    String smemo;
    return ExtractDate(sdate, smemo);
}

bool TTextElement::ExtractDate(String& sdate, String& smemo) const
{
    for (int i = std::min(Length(FValue), 20); i >= 2; --i) {
        if (FValue[static_cast<size_t>(i - 1)] == u' ') {
            const String prefix = Copy(FValue, 1, i - 1);
            if (TDateHelper::IsDate(prefix, false)) {
                sdate = prefix;
                smemo = Trim(Copy(FValue, i + 1));
                // A year glued to the text after it stays the date's.
                if (const size_t year = GluedYearLength(smemo); year > 0) {
                    const String dated = prefix + u' ' + smemo.substr(0, year);
                    if (TDateHelper::IsDate(dated, false)) {
                        sdate = dated;
                        smemo = Trim(smemo.substr(year));
                    }
                }
                return true;
            }
        }
    }
    // A day and month glued to the word after them. A word that holds digits is no word but
    // a code that happens to open with a month's letters and a digit ("ENE9LE0Y0U").
    const size_t glued = GluedMonthDateLength(FValue);
    const auto wordHoldsDigit = [&] {
        for (size_t k = glued; k < FValue.size() && FValue[k] != u' '; ++k) {
            if (FValue[k] >= u'0' && FValue[k] <= u'9') {
                return true;
            }
        }
        return false;
    };
    if (glued > 0 && glued < FValue.size() && IsLetter(FValue[glued]) && !wordHoldsDigit() &&
        TDateHelper::IsDate(FValue.substr(0, glued), false)) {
        sdate = FValue.substr(0, glued);
        smemo = Trim(FValue.substr(glued));
        return true;
    }
    return false;
}

bool TTextElement::ExtractAmount(String& samount, String& smemo) const
{
    for (int i = std::min(Length(FValue), 20); i >= 2; --i) {
        if (FValue[static_cast<size_t>(i - 1)] == u' ') {
            const String prefix = Copy(FValue, 1, i - 1);
            if (TAmountHelper::isThisAmount(prefix)) {
                samount = prefix;
                smemo = Trim(Copy(FValue, i + 1));
                return true;
            }
        }
    }
    return false;
}

bool TTextElement::isWholeAmount() const
{
    // Longer digit strings are account, card or reference numbers.
    constexpr size_t MaxDigits = 9;
    size_t start = !FValue.empty() && (FValue[0] == u'-' || FValue[0] == u'+') ? 1 : 0;
    if (ElementType != tenumber || FValue.size() <= start || FValue.size() - start > MaxDigits) {
        return false;
    }
    for (size_t k = start; k < FValue.size(); ++k) {
        if (FValue[k] < u'0' || FValue[k] > u'9') {
            return false;
        }
    }
    return true;
}

bool TTextElement::CheckIfAmount(const String& s)
{
    // Line collection and assembly ask again and again about the few elements of a line, after
    // page preparation asked about every cell of the page. The answer depends on the text and
    // the decimal separator alone, so the latest answers are kept (per thread, one per slot of
    // the text's hash; slots enough for the cells of a page).
    struct TAnswer
    {
        bool Known = false;
        char16_t Decimal = 0;
        bool DecimalComma = false;
        String Text;
        bool Amount = false;
    };
    thread_local std::array<TAnswer, 1024> answers;
    const char16_t decimal = FormatSettings().DecimalSeparator;
    TAnswer& answer = answers[std::hash<String>()(s) % answers.size()];
    if (answer.Known && answer.Decimal == decimal && answer.DecimalComma == StatementDecimalComma &&
        answer.Text == s) {
        return answer.Amount;
    }
    bool amount = !BracketBetweenDigits(s) && !(StatementDecimalComma && DayAndMonthWithDot(s)) &&
                  TAmountHelper::isThisAmount(s);
    if (amount) {
        // An amount shows cents: two digits after its first point, else after its first comma,
        // or one where the figure ends there, a Dr or Cr mark after it ("10000.0 Dr"). The
        // point of a currency's word ("Rs. 1490.58") is none of them.
        const String figure = TAmountHelper::WithoutCurrency(s);
        const int dot = Pos(u".", figure);
        const int comma = Pos(u",", figure);
        auto cents = [&s = figure](int at) {
            const String mark = Copy(s, at + 3, Length(s));
            return at > 0 &&
                   (ReadsAsNonNegativeInteger(Copy(s, at + 1, 2)) ||
                    (ReadsAsNonNegativeInteger(Copy(s, at + 1, 1)) && Copy(s, at + 2, 1) == u" " &&
                     !mark.empty() && std::all_of(mark.begin(), mark.end(), IsLetter)));
        };
        amount = cents(dot) || cents(comma);
    }
    answer = TAnswer{true, decimal, StatementDecimalComma, s, amount};
    return amount;
}

bool TTextElement::CheckIfDate(const String& s)
{
    return TDateHelper::IsDate(s, false);
}

bool TTextElement::CheckIfNumber(const String& s)
{
    if (StrToIntDef(s, 0) > 0 && !Has(s, u'.') && !Has(s, u',') && s.size() < 9) {
        return true;
    }
    return StrToIntDef(WithoutMarks(s), 0) > 0;
}

void TTextElement::BreakIt(TTextElement* t, int tindex, TPage& page)
{
    if (t == nullptr || t->FValue.empty()) {
        return;
    }
    const int W = t->Width;
    const int L = Length(t->FValue);
    std::vector<String> words = SplitWords(Trim(t->FValue));

    // Dates printed as several words ("JAN 12", "12 JAN 2019") stay one piece. Only a word
    // that can be part of a date (a number or a month name) is joined: the date recogniser
    // reads any word as the year 2000 ("JAN 12 COFFEE"), which would glue the payee to the
    // date.
    size_t i = 0;
    while (i < words.size()) {
        if (i + 1 < words.size() && CanBePartOfDate(words[i + 1]) &&
            CheckIfDate(words[i] + u" " + words[i + 1])) {
            words[i] = words[i] + u" " + words[i + 1];
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            continue;
        }
        // A date's year glued to the text after it stays the date's.
        if (const size_t year = i + 1 < words.size() ? GluedYearLength(words[i + 1]) : 0;
            year > 0 && CheckIfDate(words[i])) {
            const String dated = words[i] + u' ' + words[i + 1].substr(0, year);
            if (CheckIfDate(dated)) {
                words[i] = dated;
                words[i + 1].erase(0, year);
            }
        }
        ++i;
    }

    // Right to left, each piece taking its share off t's right end.
    const int runLeft = t->RunLeftEdge();
    const int runRight = t->RunRightEdge();
    std::vector<std::unique_ptr<TTextElement>> pieces;
    for (size_t n = words.size(); n-- > 1;) {
        const int w = WidthShare(W, Length(words[n]), L);
        pieces.push_back(
            std::make_unique<TTextElement>(words[n], t->Top, t->Right() - w, t->Height, w));
        pieces.back()->RunLeft = runLeft;
        pieces.back()->RunRight = runRight;
        t->Width -= w;
    }
    if (!pieces.empty()) {
        t->RunLeft = runLeft;
        t->RunRight = runRight;
    }
    InsertPieces(page, tindex + 1, *t, pieces);
    if (!words.empty()) {
        t->SetValue(words[0]);
    }
    t->Width = WidthShare(W, Length(t->FValue), L);
}

bool TTextElement::DotsPartHeadingWords(const String& s)
{
    if (s.find(u'.') == String::npos ||
        std::any_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
        return false;
    }
    if (TMatchHelper::Match(s, SureHeadingWords, true, true)) {
        return true;
    }
    for (const String& word : SplitWords(ReplaceAll(s, u".", u" "))) {
        if (TMatchHelper::Match(word, SureHeadingWords, true, true)) {
            return true;
        }
    }
    return false;
}

namespace {

// The most pieces one heading is joined from.
constexpr size_t MaxHeadingPieces = 12;

// Where the word at n of a text's words stands across the text's width, each word taking its
// share by its letters (as the pieces of a broken heading do).
std::pair<int, int> WordSpan(const std::vector<String>& words, size_t n, int width, int letters)
{
    int before = 0;
    for (size_t k = 0; k < n; ++k) {
        before += Length(words[k]) + 1;
    }
    return {WidthShare(width, before, letters),
            WidthShare(width, before + Length(words[n]), letters)};
}

// A text ends right above the span of t (its left and right from t's left): the line over it.
bool PrintedUnder(const TTextElement& t, int tindex, const TPage& page, std::pair<int, int> span)
{
    const int left = t.Left + span.first;
    const int right = t.Left + span.second;
    constexpr int MostTextsBack = 256;
    for (int k = tindex - 1; k >= 0 && k >= tindex - MostTextsBack; --k) {
        const TTextElement* above = page.Texts[static_cast<size_t>(k)].get();
        if (above->Bottom() < t.Top - 2 * t.Height) {
            break;
        }
        if (above->Bottom() < t.Top && above->Left <= right && left <= above->Right()) {
            return true;
        }
    }
    return false;
}

// The texts a heading's check looks at under it, at most: its table's first rows.
constexpr int MostTextsUnderHeading = 256;

// Under heading, printed as one block, the rows' texts show that its part from left to right
// heads no column of its own: no text under it begins there or ends there with a figure, and
// two texts of words at least begin where the part before it begins (before) and run well into
// it. The parts' places are shares of the block's width, a little off where it spans gaps.
bool RowWordsRunUnder(const TPage& page, int tindex, const TTextElement& heading, int before,
                      int left, int right)
{
    const int count = static_cast<int>(page.Texts.size());
    int running = 0;
    for (int k = tindex + 1; k < count && k <= tindex + MostTextsUnderHeading; ++k) {
        const TTextElement& e = *page.Texts[static_cast<size_t>(k)];
        if (e.Top <= heading.Bottom()) {
            continue;
        }
        if ((e.Left >= left - heading.Height && e.Left <= right) ||
            (!e.isText() && e.Right() >= left && e.Right() <= right)) {
            return false;
        }
        if (e.isText() && std::abs(e.Left - before) <= heading.Height &&
            e.Right() > left + heading.Height && e.Value().find(u' ') != String::npos) {
            ++running;
        }
    }
    return running >= 2;
}

} // namespace

void TTextElement::BreakHeader(TTextElement* t, int tindex, TPage& page)
{
    if (t == nullptr || t->FValue.empty()) {
        return;
    }
    const String& value = t->FValue;
    if (TMatchHelper::Match(value, BreakHeaderSkipWords, false, true)) {
        return;
    }
    if (!TMatchHelper::Match(value, SureHeadingWords, true, true)) {
        int votes = 0;
        if (TMatchHelper::Match(value, DateStartWords, false, false)) {
            ++votes;
        }
        if (TMatchHelper::Match(value, u"\"TRANSPOST\"", true, true)) {
            ++votes;
        }
        if (TMatchHelper::Match(value, AmountWords, false, false)) {
            ++votes;
        }
        // DescriptionWords is asked twice: a description word alone makes a heading row.
        for (const String* list :
             {&DebitWords, &CreditWords, &DescriptionWords, &DescriptionWords, &CheckWords}) {
            if (votes < 2 && TMatchHelper::Match(value, *list, false, false)) {
                ++votes;
            }
        }
        if (votes < 2) {
            return;
        }
    }

    std::vector<String> words = SplitWords(value);
    if (words.empty()) {
        return;
    }
    const int W = t->Width;
    const int L = Length(value);

    // Headings printed as several words ("POST DATE", "Payment type and details") become one,
    // without blanks: the longest stretch of words that spells a heading. A heading drawn
    // letter-spaced comes in more pieces than it has words ("Pay m e nt t y pe").
    size_t i = 0;
    while (i + 1 < words.size()) {
        String joined = words[i];
        String longest;
        size_t end = i;
        const size_t last = std::min(words.size(), i + MaxHeadingPieces);
        for (size_t j = i + 1; j < last; ++j) {
            joined += words[j];
            if (TMatchHelper::Match(joined, HeadingWords, true, true)) {
                longest = joined;
                end = j;
            }
        }
        if (end > i) {
            words[i] = longest;
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                        words.begin() + static_cast<std::ptrdiff_t>(end) + 1);
            continue;
        }
        // A word in parentheses qualifies the heading before it ("Deposit (USD)", "Amount
        // (Rs.)"): it names the unit of that column, no column of its own, unless it is the
        // second line of a heading printed over it ("Saldo" over "(EUR)").
        if (words[i + 1].size() > 2 && words[i + 1].front() == u'(' &&
            words[i + 1].back() == u')' && words[i].back() != u')' &&
            !PrintedUnder(*t, tindex, page, WordSpan(words, i + 1, W, L))) {
            words[i] = words[i] + u" " + words[i + 1];
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            continue;
        }
        // A word that only begins like a money heading after a date word says which date the
        // column holds ("Date Credited", "Date Debited"): one date heading.
        if (TMatchHelper::Match(words[i], DateWords, true, true) &&
            TMatchHelper::Match(words[i + 1], MoneyFlowWords(), false, true) &&
            !TMatchHelper::Match(words[i + 1], HeadingWords, true, true)) {
            words[i] = words[i] + u" " + words[i + 1];
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            continue;
        }
        ++i;
    }

    // A word that heads no cells of its own, under which the rows' words from the column before
    // run on ("PGNiG OBRÓT" under "Szczegóły transakcji"), is that column's heading's.
    if (words.size() > 1) {
        std::vector<int> lefts(words.size());
        std::vector<int> rights(words.size());
        int right = L;
        for (size_t n = words.size(); n-- > 0;) {
            rights[n] = t->Left + WidthShare(W, right, L) - 1;
            right -= Length(words[n]);
            lefts[n] = t->Left + WidthShare(W, right, L);
            --right;
        }
        for (size_t n = words.size(); n-- > 1;) {
            if (RowWordsRunUnder(page, tindex, *t, lefts[n - 1], lefts[n], rights[n])) {
                words[n - 1] += u" " + words[n];
                words.erase(words.begin() + static_cast<std::ptrdiff_t>(n));
            }
        }
        if (words.size() == 1) {
            return;
        }
    }

    int R = L;
    const int runLeft = t->RunLeftEdge();
    const int runRight = t->RunRightEdge();
    std::vector<std::unique_ptr<TTextElement>> pieces;
    for (size_t n = words.size(); n-- > 1;) {
        const int w = WidthShare(W, Length(words[n]), L);
        pieces.push_back(
            std::make_unique<TTextElement>(words[n], t->Top, t->Right() - w, t->Height, w));
        pieces.back()->RunLeft = runLeft;
        pieces.back()->RunRight = runRight;
        R = R - Length(words[n]) - 1;
        t->Width = WidthShare(W, R, L);
    }
    if (!pieces.empty()) {
        t->RunLeft = runLeft;
        t->RunRight = runRight;
    }
    InsertPieces(page, tindex + 1, *t, pieces);
    t->SetValue(words[0]);
    t->Width = WidthShare(W, Length(t->FValue), L);
}

bool TTextElement::TextOnlyOnLine(TTextElement* tfirst, int tindex, TPage& page)
{
    const int count = static_cast<int>(page.Texts.size());
    for (int k = tindex + 1; k <= tindex + 4 && k < count; ++k) {
        const TTextElement* e = page.Texts[static_cast<size_t>(k)].get();
        if (e->Top > tfirst->Bottom()) {
            break;
        }
        if (!e->isText()) {
            return false;
        }
    }
    for (int k = tindex - 1; k >= tindex - 4 && k >= 0; --k) {
        if (k >= count) {
            continue;
        }
        const TTextElement* e = page.Texts[static_cast<size_t>(k)].get();
        if (e->Bottom() < tfirst->Bottom()) {
            break;
        }
        if (!e->isText()) {
            return false;
        }
    }
    return true;
}

bool TTextElement::AmountOnLine(TTextElement* tfirst, int tindex, TPage& page)
{
    for (int k = tindex + 1; k <= tindex + 21 && k < static_cast<int>(page.Texts.size()); ++k) {
        TTextElement* e = page.Texts[static_cast<size_t>(k)].get();
        // The next printed line is left whole: a title or a heading row is read from whole
        // texts.
        if (e->Top > tfirst->Bottom()) {
            return false;
        }
        if (e->isText()) {
            BreakIt(e, k, page);
        }
        if (e->isAmount()) {
            return true;
        }
    }
    return false;
}

// ---- TLine ---------------------------------------------------------------------------------

void TLine::AddText(TTextElement* T)
{
    if (T == nullptr) {
        return;
    }
    if (T->ElementType == tedate && DateText == nullptr) {
        DateText = T;
    }
    if (T->ElementType == tenumber && !T->isWholeNumber() && AmountText == nullptr) {
        AmountText = T;
    }
    Texts.push_back(T);
    if (Texts.size() == 1) {
        Left = T->Left;
        Right = T->Right();
        Top = T->Top;
        Bottom = T->Bottom();
    } else {
        Top = std::min(Top, T->Top);
        Bottom = std::max(Bottom, T->Bottom());
        Left = std::min(Left, T->Left);
        Right = std::max(Right, T->Right());
    }
    Middle = Bottom - T->Height / 2;
    LastTextHeight = T->Height;
    // Without the font's size the text's own height; with it, what is left below the text of
    // a pitch of one and a half sizes: glyph boxes tight around capitals and boxes from ascent
    // to descent then reach the next printed line alike.
    LastLineHeight = T->FontSize > 0 ? std::max(3 * T->FontSize / 2 - T->Height + 1, 1) : T->Height;
}

void TLine::Clear()
{
    Texts.clear();
    Top = 0;
    Left = 0;
    Bottom = 0;
    Right = 0;
}

int WidthShare(int width, int part, int whole)
{
    return whole == 0 ? 0 : static_cast<int>(static_cast<int64_t>(width) * part / whole);
}

void ForgetStatementDecimalMark()
{
    StatementDecimalComma = false;
}

namespace {

// A day and month the statement prints with a dot ("17.02", "29.09 08:01"), where it stands.
struct TDottedDayMonth
{
    TTextElement* Text;
    size_t Page;
    int Day; // of a year of twelve 31-day months, enough to order and compare them
};

// The day of "17.02" or "17.02." (first of its words), -1 where it is none.
int DottedDay(const String& value)
{
    if (const size_t dot = value.find(u'.'); dot == String::npos || dot > 4) {
        return -1; // most texts: no copy made
    }
    const String v = Trim(value);
    int day = 0;
    int month = 0;
    if (!DayAndMonthWithDot(v.substr(0, std::min(v.find(u' '), v.size())), &day, &month)) {
        return -1;
    }
    return (month - 1) * 31 + day;
}

// Days apart on the calendar, across the year's end too.
int DaysApart(int a, int b)
{
    constexpr int Year = 12 * 31;
    const int d = std::abs(a - b) % Year;
    return std::min(d, Year - d);
}

// Under a decimal point "17.02" reads as an amount unless its column says otherwise. A column of
// such texts, one above the other with no other figure between them, is a column of dates where
// its days run in order (oldest or newest first, turning the year at most once), or where each
// lies within days of the date printed on its row (a value date). Cents of money run in no
// order and pass for a month in one case in eight.
void ReadDottedDateColumns(const TPageList& pages)
{
    constexpr size_t MinRows = 4;
    constexpr int ValueDateReach = 10;
    std::vector<TDottedDayMonth> cells;
    std::vector<TDottedDayMonth> dated; // dates already read, printed the same way
    std::vector<TDottedDayMonth> figures; // the other figures (Day unused)
    for (size_t n = 0; n < pages.size(); ++n) {
        for (const auto& t : pages[n]->Texts) {
            if (!t || t->ElementType == tetext) {
                continue;
            }
            const int day = DottedDay(t->Value());
            if (day < 0) {
                if (t->ElementType == tenumber) {
                    figures.push_back({t.get(), n, 0});
                }
            } else {
                (t->ElementType == tenumber ? cells : dated).push_back({t.get(), n, day});
            }
        }
    }
    if (cells.size() < MinRows) {
        return;
    }
    // Columns by their left edge, in reading order within each.
    std::stable_sort(cells.begin(), cells.end(), [](const TDottedDayMonth& a, const TDottedDayMonth& b) {
        return a.Text->Left < b.Text->Left;
    });
    auto readingOrder = [](const TDottedDayMonth& a, const TDottedDayMonth& b) {
        return a.Page != b.Page ? a.Page < b.Page : a.Text->Top < b.Text->Top;
    };
    std::vector<std::vector<TDottedDayMonth>> columns;
    for (size_t from = 0; from < cells.size();) {
        const int tolerance = std::max(2, cells[from].Text->Height / 2);
        size_t to = from + 1;
        while (to < cells.size() && cells[to].Text->Left - cells[from].Text->Left <= tolerance) {
            ++to;
        }
        if (to - from >= MinRows) {
            columns.emplace_back(cells.begin() + static_cast<std::ptrdiff_t>(from),
                                 cells.begin() + static_cast<std::ptrdiff_t>(to));
            std::sort(columns.back().begin(), columns.back().end(), readingOrder);
        }
        from = to;
    }
    // Every step to a later day, or every step to an earlier one; a step of more than half a
    // year is one across the year's end the other way, and a statement turns the year once.
    auto inOrder = [](const std::vector<TDottedDayMonth>& column) {
        constexpr int HalfYear = 6 * 31;
        int later = 0;
        int earlier = 0;
        int turns = 0;
        for (size_t k = 1; k < column.size(); ++k) {
            const int step = column[k].Day - column[k - 1].Day;
            const bool turn = std::abs(step) > HalfYear;
            later += (step > 0) != turn && step != 0 ? 1 : 0;
            earlier += (step < 0) != turn && step != 0 ? 1 : 0;
            turns += turn ? 1 : 0;
        }
        return std::min(later, earlier) == 0 && turns <= 1;
    };
    // A figure at the column's left edge between its first and last cell of a page.
    auto figureBeside = [&](const std::vector<TDottedDayMonth>& column) {
        const int left = column.front().Text->Left;
        return std::any_of(figures.begin(), figures.end(), [&](const TDottedDayMonth& f) {
            if (std::abs(f.Text->Left - left) > std::max(2, f.Text->Height / 2)) {
                return false;
            }
            bool above = false;
            bool below = false;
            for (const TDottedDayMonth& cell : column) {
                above = above || (cell.Page == f.Page && cell.Text->Top < f.Text->Top);
                below = below || (cell.Page == f.Page && cell.Text->Top > f.Text->Top);
            }
            return above && below;
        });
    };
    // Closed by a dot, a day and month is no amount: the date readers take it so.
    auto readAsDates = [](std::vector<TDottedDayMonth>& column) {
        for (TDottedDayMonth& cell : column) {
            cell.Text->SetValue(Trim(cell.Text->Value()) + u".");
        }
    };
    std::vector<std::vector<TDottedDayMonth>> open;
    for (std::vector<TDottedDayMonth>& column : columns) {
        if (figureBeside(column)) {
            continue;
        }
        if (inOrder(column)) {
            readAsDates(column);
            dated.insert(dated.end(), column.begin(), column.end());
        } else {
            open.push_back(std::move(column));
        }
    }
    std::sort(dated.begin(), dated.end(), readingOrder);
    // The date of a value date's row: the one on its line or, in rows grouped by day, the
    // last printed above it, on an earlier page where the day's rows go on over the page.
    auto rowDate = [&](const TDottedDayMonth& cell) -> const TDottedDayMonth* {
        const std::pair<size_t, int> line{cell.Page, cell.Text->Top + cell.Text->Height / 2};
        auto after = std::upper_bound(dated.begin(), dated.end(), line,
                                      [](const std::pair<size_t, int>& l, const TDottedDayMonth& d) {
                                          return l.first != d.Page ? l.first < d.Page : l.second < d.Text->Top;
                                      });
        return after != dated.begin() ? &*std::prev(after) : nullptr;
    };
    for (std::vector<TDottedDayMonth>& column : open) {
        const bool nearTheRowsDates = std::all_of(column.begin(), column.end(), [&](const TDottedDayMonth& cell) {
            const TDottedDayMonth* date = rowDate(cell);
            return date != nullptr && DaysApart(date->Day, cell.Day) <= ValueDateReach;
        });
        if (nearTheRowsDates) {
            readAsDates(column);
        }
    }
}

} // namespace

void ReadStatementDecimalMark(const TPageList& pages)
{
    StatementDecimalComma = false;
    int comma = 0;
    int point = 0;
    for (const auto& page : pages) {
        for (const auto& t : page->Texts) {
            if (t && t->ElementType != tetext) {
                const int vote = DecimalMarkVote(t->Value());
                comma += vote > 0 ? 1 : 0;
                point += vote < 0 ? 1 : 0;
            }
        }
    }
    if (comma == 0 || point > 0) {
        ReadDottedDateColumns(pages);
        return;
    }
    StatementDecimalComma = true;
    // The texts were typed as the engine delivered them, dots switched off by the first
    // "30.07" taken for an amount: those with a dot are typed again.
    for (const auto& page : pages) {
        for (const auto& t : page->Texts) {
            if (t && t->Value().find(u'.') != String::npos) {
                t->SetValue(t->Value());
            }
        }
    }
}

char16_t CentsMark(const String& s)
{
    if (s.size() < 4) {
        return 0;
    }
    const char16_t mark = s[s.size() - 3];
    if ((mark != u'.' && mark != u',') || !IsDigit(s[s.size() - 4]) || !IsDigit(s[s.size() - 2]) ||
        !IsDigit(s.back())) {
        return 0;
    }
    return mark;
}

bool HoldsCents(const String& s)
{
    for (size_t k = 1; k + 2 < s.size(); ++k) {
        if ((s[k] == u'.' || s[k] == u',') && IsDigit(s[k - 1]) && IsDigit(s[k + 1]) &&
            IsDigit(s[k + 2]) && (k + 3 == s.size() || (!IsDigit(s[k + 3]) && s[k + 3] != u'.'))) {
            return true;
        }
    }
    return false;
}

std::vector<TPrintedTexts> GroupPrintedLines(TPrintedTexts texts, size_t maxTexts,
                                             const std::function<bool(const TPrintedTexts&)>& keep)
{
    std::stable_sort(texts.begin(), texts.end(),
                     [](const TTextElement* a, const TTextElement* b) { return a->Top < b->Top; });
    std::vector<TPrintedTexts> lines;
    size_t start = 0;
    while (start < texts.size()) {
        const TTextElement* first = texts[start];
        size_t end = start + 1;
        // A text of several printed lines (a description joined with its further lines) stands
        // on the line its top does.
        while (end < texts.size() &&
               (texts[end]->Middle() <= first->Bottom() || texts[end]->Top <= first->Middle())) {
            ++end;
        }
        if (end - start <= maxTexts) {
            TPrintedTexts line(texts.begin() + static_cast<std::ptrdiff_t>(start),
                               texts.begin() + static_cast<std::ptrdiff_t>(end));
            if (!keep || keep(line)) {
                std::stable_sort(
                    line.begin(), line.end(),
                    [](const TTextElement* a, const TTextElement* b) { return a->Left < b->Left; });
                lines.push_back(std::move(line));
            }
        }
        start = end;
    }
    return lines;
}

std::vector<String> SplitAtBlanks(const String& s)
{
    std::vector<String> words;
    String word;
    for (char16_t c : s) {
        if (c <= u' ') {
            if (!word.empty()) {
                words.push_back(std::move(word));
                word.clear();
            }
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    return words;
}

std::vector<String> CommaWords(const String& s)
{
    std::vector<String> words;
    size_t start = 0;
    while (true) {
        const size_t comma = s.find(u',', start);
        String word = s.substr(start, comma == String::npos ? String::npos : comma - start);
        if (!word.empty()) {
            words.push_back(std::move(word));
        }
        if (comma == String::npos) {
            break;
        }
        start = comma + 1;
    }
    return words;
}

bool TLine::HasText(const String& s, int checkuntil) const
{
    const std::vector<String> words = CommaWords(AnsiUpperCase(s));
    const int count = static_cast<int>(Texts.size());
    const int last = checkuntil < 0 ? count - 1 : std::min(checkuntil, count - 1);
    for (int i = 0; i <= last; ++i) {
        const String text = AnsiUpperCase(Texts[static_cast<size_t>(i)]->Value());
        for (const String& word : words) {
            if (text.find(word) != String::npos) {
                return true;
            }
        }
    }
    return false;
}

String TLine::GetMap() const
{
    String map;
    for (const TTextElement* e : Texts) {
        switch (e->ElementType) {
        case tenull:
            map += u'E';
            break;
        case tetext:
            map += u'S';
            break;
        case tenumber:
            map += u'N';
            break;
        case tedate:
            map += u'D';
            break;
        default:
            map += u'U';
            break;
        }
    }
    return map;
}

// ---- Comparers and sorting ---------------------------------------------------------------

int TextElementCharComparer(const TTextElement* a, const TTextElement* b)
{
    if (a == nullptr || b == nullptr || a == b) {
        return 0;
    }
    if (a->Top != b->Top) {
        return Sign(int64_t{a->Top} - b->Top);
    }
    return Sign(int64_t{a->Left} - b->Left);
}

int TextElementStrictLeftComparer(const TTextElement* a, const TTextElement* b)
{
    if (a == nullptr || b == nullptr || a == b) {
        return 0;
    }
    return Sign(int64_t{a->Left} - b->Left);
}

int TextElementColumnComparer(const TTextElement* a, const TTextElement* b)
{
    if (a == nullptr || b == nullptr || a == b) {
        return 0;
    }
    if (a->Value() == b->Value() && a->Top == b->Top && a->Left == b->Left) {
        return 0;
    }
    if (a->HeaderElement != nullptr && a->HeaderElement == b->HeaderElement) {
        const bool overlap = a->Bottom() > b->Top && b->Bottom() > a->Top;
        const int byTop = overlap ? 0 : Sign(int64_t{a->Top} - b->Top);
        return byTop != 0 ? byTop : Sign(int64_t{a->Left} - b->Left);
    }
    // An empty cell stands for its column at the heading's left edge: a wide cell of the
    // column before that reaches over it still comes first, whichever of the two boxes stands
    // higher (an engine's box is as tall as its font, and fonts differ within a line).
    const bool placeholder = a->Value().empty() || b->Value().empty();
    const bool overlap = !placeholder && a->Right() > b->Left && b->Right() > a->Left;
    const int byLeft = overlap ? 0 : Sign(int64_t{a->Left} - b->Left);
    return byLeft != 0 ? byLeft : Sign(int64_t{a->Top} - b->Top);
}

void SortElements(std::vector<TTextElement*>& list, TTextElementComparer comparer)
{
    MergeSort(list, comparer);
}

void SortElements(std::vector<std::unique_ptr<TTextElement>>& list, TTextElementComparer comparer)
{
    MergeSort(list, comparer);
}
