#include "model/AmountHelper.h"

#include "model/ReadingMemo.h"
#include "model/internal/GeneralRecognisers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// Anything longer is running text, not an amount.
constexpr int MaxAmountLength = 120;
constexpr double LargestAmount = 999999999999.99;

bool Has(const String& s, const String& sub)
{
    return s.find(sub) != String::npos;
}

// 1-based position of the first c, 0 when absent.
int PosOf(const String& s, char16_t c)
{
    const size_t found = s.find(c);
    return found == String::npos ? 0 : static_cast<int>(found) + 1;
}

char16_t ThirdFromEnd(const String& s)
{
    return s.size() >= 3 ? s[s.size() - 3] : char16_t(0);
}

bool IsAmountDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Strict reading keeps the characters that the clean-up below does not remove, and the number
// reader takes nothing but digits, signs and the decimal separator: a text holding another
// character is no amount, and most page text can be turned away without the clean-up. With a
// comma it takes two such characters: the '1.234,56' rule writes a point over one character,
// whichever it is (nothing adds a comma). Keep this list in step with RemoveSignsAndMarkers
// and TryConvertAmount.
bool HoldsCharactersNoAmountKeeps(const String& s, char16_t decimal)
{
    const int enough = s.find(u',') == String::npos ? 1 : 2;
    int kept = 0;
    for (char16_t c : s) {
        if (c <= u' ' || (c >= u'0' && c <= u'9') || c == decimal) {
            continue;
        }
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - 32);
        }
        switch (c) {
        // Signs, separators and the signs the clean-up removes.
        case u'-':
        case u'+':
        case u'.':
        case u',':
        case u'#':
        case u'(':
        case u')':
        case u'$':
        case u'_':
        case u'\'':
        case u'\u02BC':
        case u'\u2019':
        case u'\u0096':
        case u'\u00A0':
        case u'\u2007':
        case u'\u2009':
        case u'\u202F':
        case u'\u00A3':
        case u'\u00A4':
        case u'\u00A5':
        case u'\u00A8':
        case u'\u00AC':
        case u'\u00AF':
        case u'\u00C2':
        case u'\u00E2':
        case u'\u201A':
        case u'\u20AC':
        // Letters of the currency codes and debit and credit markers it removes.
        case u'A':
        case u'B':
        case u'C':
        case u'D':
        case u'E':
        case u'G':
        case u'K':
        case u'O':
        case u'P':
        case u'R':
        case u'S':
        case u'T':
        case u'U':
            continue;
        default:
            if (++kept == enough) {
                return true;
            }
        }
    }
    return false;
}

// Brackets, signs, currency codes and debit and credit markers, as AmountCleanup removes
// them from the upper-cased text. A character removed here must be in
// HoldsCharactersNoAmountKeeps too.
void RemoveSignsAndMarkers(String& w)
{
    if (Has(w, u"(") && Has(w, u")")) {
        ReplaceFirstIn(w, u")", u"");
        ReplaceFirstIn(w, u"(", u"");
        w = u"-" + w;
    }

    ReplaceAllIn(w, u"\u00AF$", u"-");
    ReplaceAllIn(w, u"_$", u"-");
    ReplaceAllIn(w, u"\u0096", u"-");

    // Signs and currency codes; the euro sign also as its UTF-8 bytes read one by one.
    static const char16_t* const Removed[] = {u"--",
                                              u"+",
                                              u"#",
                                              u"(",
                                              u")",
                                              u"US$",
                                              u"USD",
                                              u"GBP",
                                              u"EUR",
                                              u"AED",
                                              u"\u00E2\u201A\u00AC",
                                              u"$",
                                              u"\u20AC",
                                              u"\u00A3",
                                              u"\u00A5",
                                              u"\u00C2",
                                              u"\u00A8",
                                              u"\u00A4",
                                              u"POS"};
    for (const char16_t* sign : Removed) {
        ReplaceAllIn(w, sign, u"");
    }

    // Debit and credit markers.
    if (EndsStr(u" DR", w)) {
        ReplaceAllIn(w, u" DR", u"-");
    }
    if (EndsStr(u"OD", w)) {
        ReplaceAllIn(w, u"OD", u"-");
    }
    if (EndsStr(u" D", w)) {
        ReplaceAllIn(w, u" D", u"-");
    }
    // The credit mark beside " D" where debit and credit are Debet and Kredit.
    if (EndsStr(u" K", w)) {
        w.resize(w.size() - 2);
    }
    if (!w.empty() && w.back() == u'D') {
        w.pop_back();
        w = u"-" + w;
    }
    if (!w.empty() && w.back() == u'C') {
        w.pop_back();
    }
    ReplaceFirstIn(w, u" CR", u"-");
    ReplaceFirstIn(w, u"CR ", u"-");
    if (EndsStr(u"CR", w)) {
        ReplaceFirstIn(w, u"CR", u"-");
    }
    if (EndsStr(u"DB", w)) {
        ReplaceFirstIn(w, u"DB", u"-");
    }
    // "DR" set right after the figures is the debit mark as " DR" is ("1 250.40Dr").
    if (EndsStr(u"DR", w)) {
        w.resize(w.size() - 2);
        w += u'-';
    }

    ReplaceAllIn(w, u"R", u"");
    ReplaceAllIn(w, u"KT", u"");
    // No-break, figure, thin and narrow no-break spaces group thousands ("738 460,18").
    w.erase(std::remove_if(w.begin(), w.end(),
                           [](char16_t c) {
                               return c == u'\u00A0' || c == u'\u2007' || c == u'\u2009' ||
                                      c == u'\u202F';
                           }),
            w.end());
    // Apostrophes group thousands ("7'400.00"), typeset ones too ("7’400.00", "7ʼ400.00").
    w.erase(
        std::remove_if(w.begin(), w.end(),
                       [](char16_t c) { return c == u'\'' || c == u'\u2019' || c == u'\u02BC'; }),
        w.end());
}

// Digits parted by a blank before the decimals are thousands groups: each group after a blank
// has three digits and the one before the first at most three ("9 500.00", "1 234 567");
// "12 34" or "5 9500.00" are two numbers side by side.
bool BlankGroupsOfThree(const String& w)
{
    size_t run = 0;
    bool afterBlank = false;
    for (size_t k = 0; k <= w.size(); ++k) {
        if (k < w.size() && IsAmountDigit(w[k])) {
            ++run;
            continue;
        }
        const bool blankInside =
            k < w.size() && w[k] == u' ' && run > 0 && k + 1 < w.size() && IsAmountDigit(w[k + 1]);
        if ((afterBlank && run != 3) || (blankInside && run > 3)) {
            return false;
        }
        // A blank among the decimals is damage the reading has always let pass ("2,291.2 9").
        if (k < w.size() && (w[k] == u'.' || w[k] == u',')) {
            return true;
        }
        afterBlank = blankInside;
        run = 0;
    }
    return true;
}

// An optional minus and digits, optionally grouped by commas and then with a point and
// digits ("-1,234.56", "12.5", "100"): the numbers QIF files and most exports write. For such
// a text the general path removes nothing but the commas and reads the rest with the locale's
// decimal separator in the point's place, strict or not. No answer for any other text (commas
// without a point are read as decimals or groups by their count), nor under a decimal
// separator other than a point or a comma.
std::optional<bool> ReadPlainAmount(const String& s, double& value)
{
    constexpr size_t MaxLength = 40;
    const char16_t decimal = FormatSettings().DecimalSeparator;
    if (s.empty() || s.size() > MaxLength || (decimal != u'.' && decimal != u',')) {
        return std::nullopt;
    }
    char number[MaxLength];
    size_t length = 0;
    size_t i = 0;
    if (s[0] == u'-') {
        number[length++] = '-';
        ++i;
    }
    // A comma or the point must follow a digit, and a digit must end the text.
    bool afterDigit = false;
    bool grouped = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c >= u'0' && c <= u'9') {
            number[length++] = static_cast<char>(c);
            afterDigit = true;
        } else if ((c == u',' || c == u'.') && afterDigit && !point) {
            if (c == u'.') {
                number[length++] = '.';
                point = true;
            }
            grouped = grouped || c == u',';
            afterDigit = false;
        } else {
            return std::nullopt;
        }
    }
    if (!afterDigit || (grouped && !point)) {
        return std::nullopt;
    }
    value = 0;
    double parsed = 0;
    const auto [end, ec] = std::from_chars(number, number + length, parsed);
    if (ec != std::errc() || end != number + length || !std::isfinite(parsed) ||
        parsed > LargestAmount) {
        return false;
    }
    value = parsed;
    return true;
}

// The currency signs and codes banks print beside a figure, upper-cased: the signs, the local
// words of the currencies of the languages statements are read in, and the ISO codes. Kept
// sorted, as every text that begins or ends with a word is looked up here.
bool IsCurrencyWord(std::u16string_view word)
{
    static const char16_t* const Words[] = {
        u"$", u"US$", u"A$", u"C$", u"NZ$", u"HK$", u"S$", u"R$", u"\u20AC", u"\u00A3",
        u"\u00A5", u"\u20B9", u"\u20BA", u"\u20BD", u"\u20A9", u"\u20AA", u"\u20AB",
        u"\u20B1", u"\u20B4", u"\u20A6", u"\u0E3F", u"KR", u"KR.", u"RS", u"RS.", u"RP",
        u"RP.", u"Z\u0141", u"K\u010C", u"TL", u"FT", u"LEI", u"FR.", u"SFR.", u"RM", u"DH",
        u"\u0420\u0423\u0411", u"\u0420\u0423\u0411.", u"\u0420.", u"\u0413\u0420\u041D",
        u"USD", u"EUR", u"GBP", u"JPY", u"CNY", u"CHF", u"SEK", u"NOK", u"DKK", u"ISK", u"PLN",
        u"CZK", u"HUF", u"RON", u"BGN", u"TRY", u"RUB", u"UAH", u"INR", u"IDR", u"MYR", u"SGD",
        u"HKD", u"THB", u"PHP", u"VND", u"KRW", u"AUD", u"NZD", u"CAD", u"MXN", u"BRL", u"ARS",
        u"CLP", u"COP", u"PEN", u"ZAR", u"NGN", u"KES", u"EGP", u"MAD", u"AED", u"SAR", u"QAR",
        u"ILS", u"PKR", u"BDT", u"LKR"};
    static const std::vector<std::u16string_view> Sorted = [] {
        std::vector<std::u16string_view> sorted(std::begin(Words), std::end(Words));
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }();
    if (word.empty() || word.size() > 4) {
        return false;
    }
    char16_t upper[4];
    for (size_t k = 0; k < word.size(); ++k) {
        upper[k] = FoldForLookup(word[k]);
    }
    return std::binary_search(Sorted.begin(), Sorted.end(),
                              std::u16string_view(upper, word.size()));
}

bool IsFigureSign(char16_t c)
{
    return c == u'-' || c == u'+' || c == u'(' || c == u')';
}

bool IsCurrencyBlank(char16_t c)
{
    return c == u' ' || c == u'\u00A0' || c == u'\u202F';
}

// Takes the currency's sign or code off the figure into out; false, out untouched, where the
// text holds none (most texts: no copy is made for them).
bool StripCurrency(const String& s, String& out)
{
    auto [begin, end] = TrimmedBounds(s);
    // Most texts begin and end with a digit, or hold none (words): nothing to take off.
    if (begin == end || (IsAmountDigit(s[begin]) && IsAmountDigit(s[end - 1]))) {
        return false;
    }
    auto isWordChar = [](char16_t c) {
        return !IsAmountDigit(c) && !IsFigureSign(c) && !IsCurrencyBlank(c) && c > u' ';
    };
    // Signs first, then the currency's word and the blanks after it ("-kr 1490.58",
    // "(\u00A312.50)", "\u20AC -12,50").
    String head;
    size_t i = begin;
    while (i < end && (IsFigureSign(s[i]) || IsCurrencyBlank(s[i]))) {
        ++i;
    }
    size_t j = i;
    while (j < end && isWordChar(s[j])) {
        ++j;
    }
    size_t figureBegin = begin;
    if (j > i && j < end && IsCurrencyWord(std::u16string_view(s).substr(i, j - i))) {
        head = s.substr(begin, i - begin);
        figureBegin = j;
        while (figureBegin < end && IsCurrencyBlank(s[figureBegin])) {
            ++figureBegin;
        }
    }
    // The same after the figure ("1 234,50 \u20BD", "12,50 z\u0142-", "+4,127.20 Rs.").
    String tail;
    size_t k = end;
    while (k > figureBegin && (IsFigureSign(s[k - 1]) || IsCurrencyBlank(s[k - 1]))) {
        --k;
    }
    size_t m = k;
    while (m > figureBegin && isWordChar(s[m - 1])) {
        --m;
    }
    size_t figureEnd = end;
    if (m < k && m > figureBegin && IsCurrencyWord(std::u16string_view(s).substr(m, k - m))) {
        tail = s.substr(k, end - k);
        figureEnd = m;
        while (figureEnd > figureBegin && IsCurrencyBlank(s[figureEnd - 1])) {
            --figureEnd;
        }
    }
    if (figureBegin == begin && figureEnd == end) {
        return false;
    }
    out = Trim(head) + s.substr(figureBegin, figureEnd - figureBegin) + Trim(tail);
    return true;
}

} // namespace

String TAmountHelper::WithoutCurrency(const String& s)
{
    String figure;
    return StripCurrency(s, figure) ? figure : s;
}

String TAmountHelper::PrepareAmountFormat(uint8_t n)
{
    const String zeros(std::min<size_t>(n, 13), u'0');
    return u"0." + zeros + u";-0." + zeros;
}

String TAmountHelper::AmountCleanup(const String& s)
{
    String w = UpperCase(Trim(s));

    // Digits with points and commas (most amounts) hold nothing that the signs and markers
    // step would touch.
    const bool plain = std::all_of(
        w.begin(), w.end(), [](char16_t c) { return IsAmountDigit(c) || c == u'.' || c == u','; });
    if (!plain) {
        RemoveSignsAndMarkers(w);
    }

    // '1.234,56': points group thousands and the comma is the decimal point.
    if (ThirdFromEnd(w) == u',') {
        ReplaceAllIn(w, u".", u"");
        if (w.size() >= 3) {
            w[w.size() - 3] = u'.';
        }
    }
    return w;
}

namespace {

// The readings kept while a TReadingMemo is held. Classifying a cell asks whether it, and it
// without its first character, is an amount, and the recogniser classifies each cell several times;
// the general path strips currencies and rewrites the text for every question. The reading follows
// from the text, the strictness and the locale's decimal mark.
struct TAmountReading
{
    bool Strict = false;
    char16_t Decimal = 0;
    bool Result = false;
    double Value = 0;
};

TReadingTable<TAmountReading>& AmountReadings()
{
    static TReadingTable<TAmountReading> readings;
    return readings;
}

} // namespace

bool TAmountHelper::TryConvertAmount(const String& s, double& value, bool strict)
{
    if (const std::optional<bool> plain = ReadPlainAmount(s, value)) {
        return *plain;
    }
    if (!TReadingMemo::Held()) {
        return GeneralRecognisers::TryConvertAmount(s, value, strict);
    }
    TReadingTable<TAmountReading>& readings = AmountReadings();
    const char16_t decimal = FormatSettings().DecimalSeparator;
    if (const TAmountReading* kept = readings.Find(s);
        kept && kept->Strict == strict && kept->Decimal == decimal) {
        value = kept->Value;
        return kept->Result;
    }
    const bool result = GeneralRecognisers::TryConvertAmount(s, value, strict);
    readings.Keep(s, {strict, decimal, result, value});
    return result;
}

bool GeneralRecognisers::TryConvertAmount(const String& text, double& value, bool strict)
{
    value = 0;
    if (Length(text) > MaxAmountLength) {
        return false;
    }
    String figure;
    const String& s = StripCurrency(text, figure) ? figure : text;
    if (strict && HoldsCharactersNoAmountKeeps(s, FormatSettings().DecimalSeparator)) {
        return false;
    }
    try {
        String w = TAmountHelper::AmountCleanup(s);

        // '1.234.56' is damage, not an amount; '1,234.56' is fine.
        if (ThirdFromEnd(w) == u'.') {
            const size_t point = w.size() - 3;
            const size_t comma = w.find(u',');
            if (comma == String::npos || comma < point) {
                if (w.find(u'.') < point) {
                    return false;
                }
            }
        }

        if (Length(w) < MaxAmountLength && !w.empty() && w.back() == u'-') {
            w.pop_back();
            w = u"-" + w;
        }

        if (!strict) {
            const auto first = std::find_if(w.begin(), w.end(), [](char16_t c) {
                return c == u'+' || c == u',' || c == u'-' || c == u'.' || IsAmountDigit(c);
            });
            w.erase(w.begin(), first);
        }
        w = Trim(w);
        if (FormatSettings().DecimalSeparator != u' ' && !BlankGroupsOfThree(w)) {
            return false;
        }

        const int d = PosOf(w, u'.');
        const int c = PosOf(w, u',');
        const int sp = PosOf(w, u' ');
        if (d > 0 && c > 0 && c < d) {
            ReplaceAllIn(w, u",", u"");
        } else if (d > 0 && c > 0 && d < c) {
            ReplaceAllIn(w, u".", u"");
            ReplaceAllIn(w, u",", u".");
        } else if (sp > 0 && c > 0 && sp < c) {
            ReplaceAllIn(w, u" ", u"");
            ReplaceAllIn(w, u",", u".");
        } else if (c > 0 && d == 0) {
            // Three digits after the comma group thousands ('1,234'); other counts are decimals.
            const int after = Length(w) - c;
            if (after == 1 || after == 2 || after == 4) {
                ReplaceAllIn(w, u",", u".");
            }
        }

        const TFormatSettings& settings = FormatSettings();
        const char16_t decimal = settings.DecimalSeparator;
        if (decimal != u' ') {
            ReplaceAllIn(w, u" ", u"");
        }
        if (decimal != u',') {
            ReplaceAllIn(w, u",", u"");
        }
        if (decimal != u'.') {
            ReplaceFirstIn(w, u".", std::u16string_view(&decimal, 1));
        }

        if (!strict) {
            while (!w.empty()) {
                const char16_t last = w.back();
                if (last == u'-' || IsAmountDigit(last) || last == u'E' || last == u'e' ||
                    last == decimal) {
                    break;
                }
                w.pop_back();
            }
        }

        if (w.empty() || w == String(1, decimal) || Has(w, u"E") || Has(w, u"e")) {
            return false;
        }
        double parsed = 0;
        if (!TryStrToFloat(w, parsed, settings) || parsed > LargestAmount) {
            return false;
        }
        value = parsed;
        return true;
    } catch (const Exception&) {
        value = 0;
        return false;
    }
}

double TAmountHelper::ConvertAmount(const String& s)
{
    double value = 0;
    TryConvertAmount(s, value, false);
    return value;
}

bool TAmountHelper::isThisAmount(const String& s)
{
    double value = 0;
    return TryConvertAmount(s, value, true);
}
