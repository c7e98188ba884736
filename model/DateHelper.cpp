#include "model/DateHelper.h"

#include "model/MatchHelper.h"
#include "model/ReadingMemo.h"
#include "model/internal/GeneralRecognisers.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

int StatementYear = YearOf(Now());

namespace {

const String DefaultOrders = u"m/d/y,d/m/y,y/m/d";
const String EnglishMonthWords = u"JAN,FEB,MAR,APR,MAY,JUN,JUL,AUG,SEP,OCT,NOV,DEC";
const char16_t* const EnglishShortMonths[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
const char16_t* const EnglishLongMonths[12] = {u"January",   u"February", u"March",    u"April",
                                               u"May",       u"June",     u"July",     u"August",
                                               u"September", u"October",  u"November", u"December"};

struct TDateState
{
    int CurrentYear = 0;
    // The year whose century two-digit years are read in; 0: the fixed window.
    int CenturyYear = 0;
    String Preferred;
    String Confirmed;
    bool DotIsSeparator = true;
    TStringList DefaultFormats;
    bool DefaultFormatsBuilt = false;
    TStringList Separators;
    bool SeparatorsBuilt = false;
    // Counted by ReadInOrders, so that a remembered reading confirms the order it confirmed
    // when it was made, and one the clock had a say in is not remembered.
    unsigned Confirmations = 0;
    unsigned ClockReads = 0;
};

void StartUp(TDateState& state)
{
    state = TDateState();
    state.CurrentYear = YearOf(Now());
    // A safe order until the locale's format is applied below.
    state.Preferred = u"m/d/y";
    state.Confirmed = state.Preferred;
}

TDateState& State()
{
    static TDateState state;
    static bool started = false;
    if (!started) {
        started = true;
        StartUp(state);
        const String shortFormat = FormatSettings().ShortDateFormat;
        TDateHelper::SetPreferredDateFormat(StartsText(u"Y", shortFormat) ? String(u"M/D/Y")
                                                                          : shortFormat);
    }
    return state;
}

// The integer that x spells (optional sign, decimal digits, nothing else), or d.
int64_t NumberOr(std::u16string_view x, int64_t d)
{
    size_t i = 0;
    bool negative = false;
    if (i < x.size() && (x[i] == u'+' || x[i] == u'-')) {
        negative = x[i] == u'-';
        ++i;
    }
    if (i == x.size()) {
        return d;
    }
    int64_t value = 0;
    for (; i < x.size(); ++i) {
        if (!IsDigit(x[i])) {
            return d;
        }
        value = value * 10 + (x[i] - u'0');
        if (value > INT_MAX) {
            return d;
        }
    }
    return negative ? -value : value;
}

bool MayHoldLetters(const String& s);
int AbbreviatedMonth(const String& s);

bool HoldsDigit(const String& s)
{
    return std::any_of(s.begin(), s.end(), [](char16_t c) { return IsDigit(c); });
}

bool IsMonthWord(const String& x)
{
    // Only a text of three letters can equal a month word. A digit outlasts the month names'
    // translation and the matcher's clean-up, so a text holding one (the rest of most
    // descriptions) is not translated at all.
    return MayHoldLetters(x) && !HoldsDigit(x) &&
           (TMatchHelper::Match(TDateHelper::MonthToEnglish(x), EnglishMonthWords, true, false,
                                String()) ||
            AbbreviatedMonth(x) > 0);
}

bool Contains(const String& s, const String& sub)
{
    return s.find(sub) != String::npos;
}

bool IsSeparatorChar(char16_t c)
{
    return c == u' ' || c == u',' || c == u'-' || c == u'.' || c == u'/';
}

enum class TCharKind
{
    Digit,
    Separator,
    Other
};

TCharKind KindOf(char16_t c)
{
    if (IsDigit(c)) {
        return TCharKind::Digit;
    }
    return IsSeparatorChar(c) ? TCharKind::Separator : TCharKind::Other;
}

// Every piece between "/" is a part, the empty ones too.
std::vector<String> SplitParts(const String& w)
{
    std::vector<String> parts;
    size_t start = 0;
    while (true) {
        const size_t slash = w.find(u'/', start);
        if (slash == String::npos) {
            parts.push_back(w.substr(start));
            break;
        }
        parts.push_back(w.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// Position (0-based) of letter among the three pieces of an order such as "d/m/y".
int PartIndex(const String& order, char16_t letter)
{
    int index = 0;
    bool atPieceStart = true;
    for (char16_t c : order) {
        if (c == u'/') {
            ++index;
            atPieceStart = true;
            continue;
        }
        if (atPieceStart) {
            char16_t lower = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
            if (lower == letter) {
                return index;
            }
            atPieceStart = false;
        }
    }
    return -1;
}

bool IsWholeNumber(std::u16string_view w)
{
    size_t i = 0;
    if (i < w.size() && (w[i] == u'+' || w[i] == u'-')) {
        ++i;
    }
    if (i == w.size()) {
        return false;
    }
    for (; i < w.size(); ++i) {
        if (!IsDigit(w[i])) {
            return false;
        }
    }
    return true;
}

struct TOrderResult
{
    bool Ok = false;
    TDateTime Date = 0;
    int Day = 0;
    int64_t WrittenYear = 0;
};

// The three pieces of a date, day, month and year in some order.
using TDateParts = std::array<std::u16string_view, 3>;

// s without the characters up to U+0020 at either end, as Trim cuts them.
std::u16string_view TrimmedView(std::u16string_view s)
{
    while (!s.empty() && s.front() <= u' ') {
        s.remove_prefix(1);
    }
    while (!s.empty() && s.back() <= u' ') {
        s.remove_suffix(1);
    }
    return s;
}

// A two-digit year as the year of those last two digits nearest the century year: "99"
// under a printed period of 2099 is 2099, and a period across 1999 and 2000 reads "99" and
// "00" each on its own side.
int64_t InCenturyOf(int64_t twoDigits, int centuryYear)
{
    int64_t year = centuryYear - centuryYear % 100 + twoDigits;
    if (year > centuryYear + 50) {
        year -= 100;
    } else if (year <= centuryYear - 50) {
        year += 100;
    }
    return year;
}

TOrderResult ReadParts(const TDateParts& parts, const String& order, int currentYear,
                       int centuryYear)
{
    TOrderResult result;
    const int dayIndex = PartIndex(order, u'd');
    const int monthIndex = PartIndex(order, u'm');
    const int yearIndex = PartIndex(order, u'y');
    if (dayIndex < 0 || monthIndex < 0 || yearIndex < 0) {
        return result;
    }

    const std::u16string_view dayText = TrimmedView(parts[static_cast<size_t>(dayIndex)]);
    if (dayText.size() > 2) {
        return result;
    }
    const int64_t day = NumberOr(dayText, 0);
    if (day < 1) {
        return result;
    }

    // A word in the year's place ("01/15 COFFEE") is the start of a description, not the
    // year 2000: it makes this order fail like an empty year does.
    const std::u16string_view yearText = TrimmedView(parts[static_cast<size_t>(yearIndex)]);
    const int64_t writtenYear = yearText.empty() ? -1 : NumberOr(yearText, -1);
    int64_t year = writtenYear;
    // Without a printed date to read them by, two-digit years keep a window around today.
    const bool yearAccepted =
        year >= 0 && year < 9999 &&
        (year > 1901 || (centuryYear > 0 && year < 100) ||
         (year < 70 && 2000 + year < currentYear + 30) ||
         (year >= 70 && 1900 + year < currentYear + 30));
    if (!yearAccepted) {
        return result;
    }
    if (year < 100) {
        year = centuryYear > 0 ? InCenturyOf(year, centuryYear) : year + (year >= 50 ? 1900 : 2000);
    }

    const std::u16string_view monthText = TrimmedView(parts[static_cast<size_t>(monthIndex)]);
    int64_t month = -1;
    if (!monthText.empty()) {
        month = NumberOr(monthText, INT64_MIN);
        if (month == INT64_MIN) {
            month = TDateHelper::LocateMonth(String(monthText));
        }
    }
    if (month < 1) {
        return result;
    }

    // 29 February of a common year is no date: answering success with date 0 would let a
    // caller keep 30 December 1899 as a transaction date.
    TDateTime date = 0;
    if (month > 12 || day > 31 ||
        !TryEncodeDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day),
                       date)) {
        return result;
    }
    result.Ok = true;
    result.Date = date;
    result.Day = static_cast<int>(day);
    result.WrittenYear = writtenYear;
    return result;
}

// W is upper-cased already, so for ASCII text the ordinal search of an upper-case needle is
// the case-insensitive one; other text takes the locale-aware route.
void RemoveFirstIgnoreCase(String& w, const char16_t* upperNeedle, bool ascii)
{
    if (ascii) {
        ReplaceFirstIn(w, upperNeedle, u"");
    } else {
        w = StringReplace(w, upperNeedle, String(), rfIgnoreCase);
    }
}

bool IsAsciiText(const String& s)
{
    for (char16_t c : s) {
        if (c >= 0x80) {
            return false;
        }
    }
    return true;
}

// Could the text hold a letter? Non-ASCII units may upper-case to one.
bool MayHoldLetters(const String& s)
{
    for (char16_t c : s) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c >= 0x80) {
            return true;
        }
    }
    return false;
}

} // namespace

namespace {

// Reads the parts in the order tried first, then in the other two; the first order that gives
// a date wins. w is the text the parts were cut from, input the text as the caller gave it;
// yearPrinted is false where the year is the caller's, added to a day and a month.
bool ReadInOrders(const TDateParts& parts, std::u16string_view w, std::u16string_view input,
                  const String& dateFormat, const TDateState& state, TDateTime& aDate,
                  bool yearPrinted = true)
{
    const TStringList& orders = TDateHelper::GetDefaultDateFormats();
    int first = 0;
    for (int i = 0; i < orders.Count(); ++i) {
        if (SameText(orders[i], dateFormat)) {
            first = i;
            break;
        }
    }
    bool result = false;
    for (int step = 0; step < orders.Count(); ++step) {
        const String& order = orders[(first + step) % orders.Count()];
        const TOrderResult read = ReadParts(parts, order, state.CurrentYear, state.CenturyYear);
        if (!read.Ok) {
            continue;
        }
        result = true;
        aDate = read.Date;
        // Only a date that cannot be read another way, written with a plausible year,
        // confirms its order.
        if (read.Day >= 13 && read.Day <= 31 && !IsWholeNumber(w)) {
            // The clock is read only when the written year leaves the question open: most
            // dates carry a separator and a four-digit year.
            std::optional<int> clockYear;
            const auto thisYear = [&clockYear] {
                if (!clockYear) {
                    clockYear = YearOf(Now());
                    ++State().ClockReads;
                }
                return *clockYear;
            };
            const int64_t written = read.WrittenYear;
            const bool hasSeparator = input.find_first_of(u"/.-") != std::u16string_view::npos;
            // Without a date's separator, digits confirm nothing by a year not printed (an
            // amount's decimal comma, "24,01") or by one no statement is dated in yet (a
            // reference number, "21050919").
            const bool digitsOnly = !MayHoldLetters(String(input));
            const bool yearPlausible =
                written > 2000 && written <= thisYear() + 1 && (yearPrinted || !digitsOnly);
            if ((hasSeparator || yearPlausible) &&
                (written > 2000 ||
                 (thisYear() % 100 - 5 < written && written <= thisYear() % 100))) {
                TDateHelper::SetConfirmedDateFormat(order);
                ++State().Confirmations;
            }
        }
        break;
    }
    if (aDate > 0) {
        aDate = std::floor(aDate) + 780.0 / 1440.0;
    }
    return result;
}

// Digits in three runs of one to four parted by "/", "'", "-" or "." ("01/15/2023", "1/15'23",
// "15.01.2023", "2023-01-15"): the forms QIF files and most exports write. For such a text the
// general path's steps before the split do nothing but turn each separator into "/" (a "."
// only while dots count as separators; each run of digits passes every test for words, money
// and times unchanged), so the runs are the parts. No answer for any other text, nor for the
// few such texts where a step would act: all digits 0 (no date), dots that are no separators,
// or a locale whose date separator is a digit.
std::optional<bool> ReadPlainDate(const String& s, const String& dateFormat,
                                  const TDateState& state, TDateTime& aDate)
{
    constexpr size_t MaxRun = 4;
    constexpr size_t MaxLength = 3 * MaxRun + 2;
    if (s.size() < 5 || s.size() > MaxLength) {
        return std::nullopt;
    }
    const std::u16string_view text(s);
    TDateParts parts;
    char16_t slashed[MaxLength];
    size_t part = 0;
    size_t runStart = 0;
    bool nonZero = false;
    bool dot = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= u'0' && c <= u'9') {
            if (i - runStart == MaxRun) {
                return std::nullopt;
            }
            nonZero = nonZero || c != u'0';
            slashed[i] = c;
            continue;
        }
        if ((c != u'/' && c != u'\'' && c != u'-' && c != u'.') || i == runStart || part == 2) {
            return std::nullopt;
        }
        dot = dot || c == u'.';
        parts[part++] = text.substr(runStart, i - runStart);
        slashed[i] = u'/';
        runStart = i + 1;
    }
    if (part != 2 || runStart == text.size() || !nonZero || (dot && !state.DotIsSeparator)) {
        return std::nullopt;
    }
    parts[2] = text.substr(runStart);
    for (const String& separator : TDateHelper::GetDateSeparators()) {
        if (std::any_of(separator.begin(), separator.end(), IsDigit)) {
            return std::nullopt;
        }
    }
    return ReadInOrders(parts, std::u16string_view(slashed, text.size()), text, dateFormat, state,
                        aDate);
}

// Day and month of one or two digits each, parted and closed by dots, with a year of two or
// four digits or none: "19.01.", "1.2.2020", "19.01.20"; or a year of four digits first, then
// month and day: "2024.05.14". Never an amount, which has one point at most. Before a time of
// day a day and month need no closing dot ("02.06 20:14"): no amount is followed by a time.
bool DottedDate(const String& s, bool beforeTime = false)
{
    const String t = Trim(s);
    size_t runs[3] = {0, 0, 0};
    size_t part = 0;
    for (char16_t c : t) {
        if (c >= u'0' && c <= u'9') {
            ++runs[part];
        } else if (c == u'.' && part < 2) {
            ++part;
        } else {
            return false;
        }
    }
    const auto dayOrMonth = [](size_t run) { return run >= 1 && run <= 2; };
    if (part == 2 && runs[0] == 4) {
        return dayOrMonth(runs[1]) && dayOrMonth(runs[2]);
    }
    if (beforeTime && part == 1) {
        return dayOrMonth(runs[0]) && dayOrMonth(runs[1]);
    }
    return part == 2 && dayOrMonth(runs[0]) && dayOrMonth(runs[1]) &&
           (runs[2] == 0 || runs[2] == 2 || runs[2] == 4);
}

// The length of the date before a time of day that follows it ("15.07.2026 10:42:18",
// "2019-01-15T10:30", "19/07/2019, 21:15"): the text up to the blank or "T" before the time,
// without the comma or dash that parts them; npos when no time follows. A bare time leaves
// nothing.
size_t DateBeforeTimeOfDay(const String& w)
{
    const size_t colon = w.find(u':');
    if (colon == String::npos) {
        return String::npos;
    }
    size_t mark = 0; // 1-based, 0 when none
    for (size_t i = 0; i < colon; ++i) {
        if (w[i] == u' ' || w[i] == u'T') {
            mark = i + 1;
        }
    }
    if (colon + 1 - mark > 3) {
        return String::npos;
    }
    size_t length = mark > 0 ? mark - 1 : 0;
    while (length > 0 &&
           (w[length - 1] == u' ' || w[length - 1] == u',' || w[length - 1] == u'-')) {
        --length;
    }
    return length;
}

} // namespace

namespace {

// Removes the first suffix that follows a digit and ends a word ("21ST").
void RemoveOrdinalSuffix(String& w, std::u16string_view suffix)
{
    for (size_t at = w.find(suffix); at != String::npos; at = w.find(suffix, at + 1)) {
        const size_t end = at + suffix.size();
        if (at > 0 && IsDigit(w[at - 1]) && (end == w.size() || !IsLetter(w[end]))) {
            w.erase(at, suffix.size());
            return;
        }
    }
}

// The text holds a blank and a word of digits alone of three or more than four digits.
bool HoldsDigitsOfNoDatePart(const String& w)
{
    if (w.find(u' ') == String::npos) {
        return false;
    }
    size_t digits = 0;
    bool onlyDigits = true;
    for (size_t k = 0; k <= w.size(); ++k) {
        if (k == w.size() || w[k] == u' ') {
            if (onlyDigits && (digits == 3 || digits > 4)) {
                return true;
            }
            digits = 0;
            onlyDigits = true;
        } else if (IsDigit(w[k])) {
            ++digits;
        } else {
            onlyDigits = false;
        }
    }
    return false;
}

// A day and a month's name, then two numbers of one or two digits each: a two-digit year and
// the day of the date printed next to it ("08 DEC 22 08 DEC 22"). Read without the blank,
// they would make one year no one printed (2208).
bool YearGluedToNumber(const String& w)
{
    if (std::count(w.begin(), w.end(), u' ') < 3) {
        return false;
    }
    std::vector<String> words;
    for (size_t start = 0; start < w.size();) {
        const size_t blank = std::min(w.find(u' ', start), w.size());
        if (blank > start) {
            words.push_back(w.substr(start, blank - start));
        }
        start = blank + 1;
    }
    const auto shortNumber = [](const String& word) {
        return !word.empty() && word.size() <= 2 && std::all_of(word.begin(), word.end(), IsDigit);
    };
    const size_t n = words.size();
    return n >= 4 && shortNumber(words[n - 1]) && shortNumber(words[n - 2]) &&
           !HoldsDigit(words[n - 3]);
}

} // namespace

bool GeneralRecognisers::ConvertDate(const String& s, TDateTime& aDate, const String& aDateFormat,
                                     int YearToUse)
{
    TDateState& state = State();
    const size_t dated = state.DotIsSeparator ? String::npos : DateBeforeTimeOfDay(s);
    if (!state.DotIsSeparator &&
        (DottedDate(s) || (dated != String::npos && DottedDate(s.substr(0, dated), true)))) {
        // Dots that no longer part dates (amounts such as "12.05" are read) still part a
        // day and month closed by a dot or followed by a year: no amount is written so.
        TDateHelper::ConsiderDotAsSeparator(true);
        const bool read = ConvertDate(s, aDate, aDateFormat, YearToUse);
        TDateHelper::ConsiderDotAsSeparator(false);
        return read;
    }
    const String input = s;
    String w = AnsiUpperCase(s);
    aDate = 0;
    // The dot after a day written before its month's name ("15. M\u00C4RZ 2024", "3. MAJ") is
    // the day's, no separator: no amount is written so, whether or not dots part dates.
    {
        const size_t digits = w.size() > 1 && IsDigit(w[0]) ? (IsDigit(w[1]) ? 2 : 1) : 0;
        if (digits > 0 && w.size() > digits + 2 && w[digits] == u'.' && w[digits + 1] == u' ' &&
            IsLetter(w[digits + 2])) {
            w.erase(digits, 1);
        }
    }

    if (Contains(w, u"BALANCE")) {
        return false;
    }
    if (YearToUse == 0) {
        YearToUse = StatementYear;
    }
    const String dateFormat = aDateFormat.empty() ? state.Preferred : aDateFormat;

    if (const size_t cut = DateBeforeTimeOfDay(w); cut != String::npos) {
        w.resize(cut);
    }
    // A time zone such as "(UTC+01:00)" after the date.
    {
        const size_t space = w.find(u' ');
        if (space != String::npos) {
            const size_t bracket = w.find(u'(', space + 1);
            if (bracket != String::npos && w.find(u"UTC", bracket + 1) != String::npos) {
                w = w.substr(0, space);
            }
        }
    }

    static const char16_t* const WeekDays[7][2] = {
        {u"MONDAY", u"MON"}, {u"TUESDAY", u"TUE"},  {u"WEDNESDAY", u"WED"}, {u"THURSDAY", u"THU"},
        {u"FRIDAY", u"FRI"}, {u"SATURDAY", u"SAT"}, {u"SUNDAY", u"SUN"}};
    // Only ASCII needles are removed or replaced below, so this holds until MonthToEnglish.
    const bool ascii = IsAsciiText(w);
    // Day names and ordinal suffixes are letters, and none of the steps up to them adds one:
    // a text without letters (most dates and amounts) skips them.
    const bool letters = MayHoldLetters(w);
    if (letters) {
        for (const auto& names : WeekDays) {
            RemoveFirstIgnoreCase(w, names[0], ascii);
            RemoveFirstIgnoreCase(w, names[1], ascii);
        }
    }
    w = Trim(w);
    ReplaceAllIn(w, u"#", u"");
    // The Russian word for "year" written short after the year ("14 августа 2026 г.").
    if (!w.empty() && (w.back() == u'\u0413' ||
                       (w.back() == u'.' && w.size() > 1 && w[w.size() - 2] == u'\u0413'))) {
        const String before = Trim(w.substr(0, w.find_last_of(u'\u0413')));
        if (!before.empty() && IsDigit(before.back())) {
            w = before;
        }
    }

    ReplaceFirstIn(w, u" - ", u"/");
    ReplaceFirstIn(w, u"-", u"/");
    ReplaceFirstIn(w, u"/ ", u"/");

    // Ordinal suffixes after the day ("1ST", "22ND", "3RD", "4TH"), only there: inside a
    // month's name they are letters of it ("AUGUSTI", "STYCZNIA", "LISTOPADU", "AĞUSTOS").
    // The Spanish and Portuguese "de" between the day, month and year ("15 de enero de 2024").
    if (letters) {
        RemoveOrdinalSuffix(w, u"ST");
        ReplaceAllIn(w, u"DE C", u"DEC");
        ReplaceFirstIn(w, u"DE ", u"");
        while (w.find(u" DE ") != String::npos) {
            ReplaceFirstIn(w, u" DE ", u" ");
        }
        RemoveOrdinalSuffix(w, u"ND");
        RemoveOrdinalSuffix(w, u"RD");
        ReplaceFirstIn(w, u"THURSDAY", u"");
        ReplaceFirstIn(w, u"THUR", u"");
        ReplaceFirstIn(w, u"THU", u"");
        RemoveOrdinalSuffix(w, u"TH");
    }

    ReplaceFirstIn(w, u"' ", u"/");
    ReplaceFirstIn(w, u"'", u"/");
    ReplaceFirstIn(w, u"'", u"/");

    ReplaceAllIn(w, u"\u00C2", u"");
    ReplaceAllIn(w, u"\u00A0", u"");
    ReplaceAllIn(w, u"*", u"");
    ReplaceAllIn(w, u", ", u",");
    // Only a full stop or comma may close a date without a year ("29.10.", "July 1,"); a
    // closing "/" or "-" leaves an empty year, as in "01/15/".
    const bool closedByMark = !w.empty() && (w.back() == u'.' || w.back() == u',');

    // Dot between day/month words: 'Jan.5', '05.01.2019'.
    {
        const int p = Pos(u".", w);
        if (p > 1 && !Contains(w, u"/") && !Contains(w, u",")) {
            const String a = Copy(w, 1, p - 1);
            if (IsMonthWord(a) || (NumberOr(a, 99) < 13 && state.DotIsSeparator)) {
                const String r = Trim(Copy(w, p + 2));
                if (NumberOr(r, 0) < 32) {
                    ReplaceAllIn(w, u".", u"/");
                }
            }
        }
    }
    // Space rule 1: 'JAN 5', '5 JAN'.
    {
        const int p = Pos(u" ", w);
        if (p > 1 && !Contains(w, u"/") && !Contains(w, u",")) {
            const String b = Copy(w, p + 1);
            if (IsMonthWord(b) || NumberOr(b, 99) < 13) {
                if (Pos(u" ", b) >= 2 || NumberOr(Copy(w, 1, p - 1), 99) < 32) {
                    ReplaceAllIn(w, u" ", u"/");
                }
            }
        }
    }
    // Space rule 2: 'JAN 15 2019'.
    {
        const int p = Pos(u" ", w);
        if (p > 1) {
            const String a = Copy(w, 1, p - 1);
            const String b = Copy(w, p + 1);
            const int q = Pos(u" ", b);
            if ((IsMonthWord(a) || NumberOr(a, 99) < 13) && q > 0 &&
                NumberOr(Copy(b, q + 1), 0) > 0) {
                ReplaceAllIn(w, u" ", u"/");
            }
        }
    }
    // Space rule 3: 'Jan 5', '15 Jan'.
    {
        const int p = Pos(u" ", w);
        if (p > 1) {
            const String a = Copy(w, 1, p - 1);
            const String b = Copy(w, p + 1);
            if (((IsMonthWord(a) || NumberOr(a, 99) < 13) && NumberOr(b, 99) < 32) ||
                ((IsMonthWord(b) || NumberOr(b, 99) < 13) && NumberOr(a, 99) < 32)) {
                ReplaceAllIn(w, u" ", u"/");
            }
        }
    }
    // A day, month or year parted from the rest by a blank has one, two or four digits:
    // "200 100 20" (a bank code) is none.
    if (HoldsDigitsOfNoDatePart(w) || YearGluedToNumber(w)) {
        return false;
    }
    ReplaceAllIn(w, u" ", u"");

    // 'JAN5/JAN20': a range within one month keeps its first date.
    {
        const int p = Pos(u"/", w);
        if (p >= 5 && p <= 7) {
            const String head = Copy(w, 1, 3);
            if (head == Copy(w, p + 1, 3) && IsMonthWord(head)) {
                w = Copy(w, 1, p - 1);
            }
        }
    }

    // Money and signed numbers are not dates.
    {
        bool hasDigit = false;
        for (char16_t c : w) {
            if (c >= u'1' && c <= u'9') {
                hasDigit = true;
                break;
            }
            if (c == u'$' || c == u'+' || c == u'\u0080' || c == u'\u00A3' || c == u'\u00A4' ||
                c == u'\u00A5') {
                return false;
            }
        }
        if (!hasDigit) {
            return false;
        }
    }
    if (StartsStr(u"BALANCE", w)) {
        return false;
    }

    w = TDateHelper::MonthToEnglish(w);

    // '15JAN2019' -> '15/JAN/2019'.
    {
        String split;
        split.reserve(w.size() + 8);
        for (size_t i = 0; i < w.size(); ++i) {
            if (i > 0) {
                const TCharKind before = KindOf(w[i - 1]);
                const TCharKind here = KindOf(w[i]);
                if ((before == TCharKind::Digit && here == TCharKind::Other) ||
                    (before == TCharKind::Other && here == TCharKind::Digit)) {
                    split += u'/';
                }
            }
            split += w[i];
        }
        w = std::move(split);
    }

    // A full stop that closes an abbreviated month's name ("26 avr.", "5 Sept.") parts
    // nothing, whether or not dots part dates; before the year it parts the month from it
    // ("28 июн. 2025").
    {
        size_t dot = w.find(u'.');
        while (dot != String::npos) {
            size_t start = dot;
            while (start > 0 && IsLetter(w[start - 1])) {
                --start;
            }
            if (start < dot && TDateHelper::LocateMonth(w.substr(start, dot - start)) > 0) {
                if (dot + 1 < w.size() && IsDigit(w[dot + 1])) {
                    w[dot] = u'/';
                } else {
                    w.erase(dot, 1);
                    dot = w.find(u'.', dot);
                    continue;
                }
            }
            dot = w.find(u'.', dot + 1);
        }
    }
    if (Contains(w, u".")) {
        if (!state.DotIsSeparator) {
            return false;
        }
        const int p = Pos(u".", w);
        if (TDateHelper::LocateMonth(Copy(w, 1, p - 1)) > 0) {
            w[static_cast<size_t>(p - 1)] = u'/';
        }
        if (Pos(u".", w) == 3) {
            ReplaceAllIn(w, u".", u"/");
        }
    }
    ReplaceAllIn(w, u", ", u"/");
    ReplaceAllIn(w, u",", u"/");
    for (const String& separator : TDateHelper::GetDateSeparators()) {
        if (separator != u"/") {
            ReplaceAllIn(w, separator, u"/");
        }
    }
    if (!Contains(w, u"/") && w.size() == 8 && NumberOr(Copy(w, 1, 4), 0) > 1900) {
        w = Copy(w, 1, 4) + u"/" + Copy(w, 5, 2) + u"/" + Copy(w, 7, 2);
    }

    std::vector<String> parts = SplitParts(w);
    if (closedByMark && parts.size() == 3 && parts.back().empty() && !parts[1].empty()) {
        parts.pop_back();
    }
    const bool yearPrinted = parts.size() != 2;
    if (parts.size() == 2) {
        if (YearToUse < 1) {
            return false;
        }
        parts.push_back(IntToStr(YearToUse));
    }
    if (parts.size() != 3) {
        if (w.size() == 6) {
            parts = {Copy(w, 1, 2), Copy(w, 3, 2), Copy(w, 5, 2)};
        } else if (w.size() == 8) {
            if (!dateFormat.empty() && dateFormat[0] == u'Y') {
                parts = {Copy(w, 1, 4), Copy(w, 5, 2), Copy(w, 7, 2)};
            } else {
                parts = {Copy(w, 1, 2), Copy(w, 3, 2), Copy(w, 5, 4)};
            }
        } else {
            return false;
        }
    }

    return ReadInOrders({parts[0], parts[1], parts[2]}, w, input, dateFormat, state, aDate,
                        yearPrinted);
}

namespace {

// The readings kept while a TReadingMemo is held. A reading on the general path costs thousands of
// steps (upper-casing, month names in many languages, a dozen rewrites of the text) and the
// recogniser reads each cell several times (classifying, breaking and joining it). Within one
// statement the locale does not change, so the reading follows from the text and the state kept
// beside it.
struct TDateReading
{
    String Format;
    int Year = 0;
    int CurrentYear = 0;
    int CenturyYear = 0;
    bool DotIsSeparator = false;
    bool Result = false;
    TDateTime Date = 0;
    // The order the reading confirmed; empty when it confirmed none.
    String Confirmed;
};

TReadingTable<TDateReading>& DateReadings()
{
    static TReadingTable<TDateReading> readings;
    return readings;
}

} // namespace

bool TDateHelper::ConvertDate(const String& s, TDateTime& aDate, const String& aDateFormat,
                              int YearToUse)
{
    TDateState& state = State();
    aDate = 0;

    const String& dateFormat = aDateFormat.empty() ? state.Preferred : aDateFormat;
    if (const std::optional<bool> plain = ReadPlainDate(s, dateFormat, state, aDate)) {
        return *plain;
    }
    if (!TReadingMemo::Held()) {
        return GeneralRecognisers::ConvertDate(s, aDate, aDateFormat, YearToUse);
    }
    TReadingTable<TDateReading>& readings = DateReadings();
    const int year = YearToUse == 0 ? StatementYear : YearToUse;
    if (const TDateReading* kept = readings.Find(s);
        kept && kept->Year == year && kept->DotIsSeparator == state.DotIsSeparator &&
        kept->CurrentYear == state.CurrentYear && kept->CenturyYear == state.CenturyYear &&
        kept->Format == dateFormat) {
        aDate = kept->Date;
        if (!kept->Confirmed.empty()) {
            SetConfirmedDateFormat(kept->Confirmed);
        }
        return kept->Result;
    }
    // The key is taken before reading: the reading may confirm an order, nothing else.
    const String format = dateFormat;
    const bool dotIsSeparator = state.DotIsSeparator;
    const int currentYear = state.CurrentYear;
    const int centuryYear = state.CenturyYear;
    const unsigned confirmations = state.Confirmations;
    const unsigned clockReads = state.ClockReads;
    const bool result = GeneralRecognisers::ConvertDate(s, aDate, aDateFormat, YearToUse);
    if (state.ClockReads == clockReads) {
        readings.Keep(s, {.Format = format,
                          .Year = year,
                          .CurrentYear = currentYear,
                          .CenturyYear = centuryYear,
                          .DotIsSeparator = dotIsSeparator,
                          .Result = result,
                          .Date = aDate,
                          .Confirmed = state.Confirmations != confirmations ? state.Confirmed
                                                                            : String()});
    }
    return result;
}

bool TDateHelper::ConvertDate(const String& s, TDateTime& aDate, int YearToUse)
{
    return ConvertDate(s, aDate, PreferredDateFormat(), YearToUse);
}

bool TDateHelper::IsDate(const String& s, bool /*ignorealphas*/)
{
    TDateTime date = 0;
    return ConvertDate(s, date, 0);
}

bool TDateHelper::FindDate(const String& s, TDateTime& d1)
{
    return FindDateWithYear(s, d1, -1);
}

bool TDateHelper::FindDateWithYear(const String& s, TDateTime& d1, int YearToUse)
{
    static const String Months = u"JAN,FEB,MAR,APR,MAY,JUN,JUL,AUG,SEP,OCT,NOV,DEC,DIC";
    // An offset instead of cutting the text keeps long texts linear.
    size_t start = 0;
    while (true) {
        const size_t space = s.find(u' ', start);
        if (space == String::npos) {
            break;
        }
        const String word = s.substr(start, space - start);
        // An empty word (a run of spaces) can never start with a month.
        if (!word.empty() &&
            (IsDigit(word[0]) || TMatchHelper::Match(word, Months, false, true, String()))) {
            break;
        }
        start = space + 1;
    }
    return ConvertDate(s.substr(start), d1, PreferredDateFormat(), YearToUse);
}

bool TDateHelper::FindDateRange(const String& s, TDateTime& d1, TDateTime& d2)
{
    String text = UpperCase(s);
    const int from = Pos(u"FROM", text);
    if (from > 0) {
        text = Trim(Copy(text, from + 4));
    }
    d1 = 0;
    d2 = 0;
    // A spaced dash before a bare one: "01-07-2023 - 24-07-2023" would split inside its first
    // date at the bare one.
    static const char16_t* const Separators[] = {u"TO", u"THROUGH", u"THRU", u" - ", u"-", u"AU"};
    for (const char16_t* separator : Separators) {
        const String sep = separator;
        const int p = Pos(sep, text);
        if (p < 2) {
            continue;
        }
        FindDate(Copy(text, 1, p - 1), d1);
        const int skip = sep.back() == u' ' || sep == u"-" ? 0 : 1;
        FindDate(Copy(text, p + Length(sep) + skip), d2);
        // "17 December - 16 January 2022": the first date takes the year of the second, or
        // the year before where that would put it after the second.
        if (d1 == 0 && d2 > 0) {
            const String first = Copy(text, 1, p - 1);
            const int year = YearOf(d2);
            for (int y : {year, year - 1}) {
                TDateTime d = 0;
                if (FindDateWithYear(first, d, y) && d <= d2) {
                    d1 = d;
                    break;
                }
            }
        }
        if (d1 > 0 || d2 > 0) {
            if (d1 == 0) {
                d1 = d2;
            }
            if (d2 == 0) {
                d2 = d1;
            }
            return true;
        }
    }
    // The word that parts the two dates in other languages ("vom 01.10.2019 bis 31.10.2019",
    // "del 1/10/2019 al 31/10/2019", "1-3-2024 t/m 31-3-2024", "01/03/2024 s/d 31/03/2024",
    // "с 15.07.2026 по 14.08.2026", "2025-02-01 至 2025-02-28"), or a dash set between blanks:
    // a word of its own, and both dates must read.
    static const char16_t* const Words[] = {
        u" BIS ",   u" AL ",     u" TOT ",   u" DO ",  u" ATÉ ", u" A ",  u" TILL ", u" TIL ",
        u" T/M ",   u" S/D ",    u" S.D. ",  u" SAMPAI ", u" HINGGA ", u" – ",   u" — ",
        u" ПО ",    u" ДО ",     u" 至 ",    u"至",    u"～"};
    const String upper = AnsiUpperCase(s);
    for (const char16_t* word : Words) {
        const size_t at = upper.find(word);
        if (at == String::npos || at == 0) {
            continue;
        }
        TDateTime from = 0;
        TDateTime to = 0;
        if (FindDate(Trim(upper.substr(0, at)), from) &&
            FindDate(Trim(upper.substr(at + std::char_traits<char16_t>::length(word))), to)) {
            d1 = from;
            d2 = to;
            return true;
        }
    }
    return false;
}

bool TDateHelper::TwoDatesTogether(const String& s, String& d1, String& d2)
{
    std::vector<String> words;
    size_t i = 0;
    while (i < s.size() && words.size() <= 4) {
        while (i < s.size() && IsWhiteSpace(s[i])) {
            ++i;
        }
        const size_t start = i;
        while (i < s.size() && !IsWhiteSpace(s[i])) {
            ++i;
        }
        if (i > start) {
            words.push_back(s.substr(start, i - start));
        }
    }
    if (words.size() != 4 || NumberOr(words[0], 0) <= 0 || NumberOr(words[2], 0) <= 0) {
        return false;
    }
    const String first = words[0] + u" " + words[1];
    const String second = words[2] + u" " + words[3];
    if (!IsDate(first) || !IsDate(second)) {
        return false;
    }
    d1 = first;
    d2 = second;
    return true;
}

namespace {

// Month names shortened to a few letters that begin no longer name the list above turns into
// English: each language's whole set of abbreviations as its statements print them, with or
// without the closing point. Only the whole word names the month ("LIS" but not "LISA").
int AbbreviatedMonth(const String& s)
{
    static const char16_t* const Abbreviations[12] = {
        u"STY,OCA,ЯНВ",
        u"LUT,ŞUB,ФЕВ,ФЕВР",
        u"MAR,МАР",
        u"KWI,NIS,АПР",
        u"MAJ,MAY,МАЙ,МАЯ",
        u"CZE,HAZ,ИЮН",
        u"LIP,TEM,ИЮЛ",
        u"SIE,AĞU,АВГ",
        u"WRZ,EYL,СЕН,СЕНТ",
        u"PAŹ,EKİ,EKI,ОКТ",
        u"LIS,KAS,НОЯ,НОЯБ",
        u"GRU,ARA,ДЕК"};
    // Each abbreviation with its month, sorted once: this runs for every text tested as a month.
    static const std::vector<std::pair<std::u16string_view, int>> Index = [] {
        std::vector<std::pair<std::u16string_view, int>> index;
        for (int m = 0; m < 12; ++m) {
            std::u16string_view list(Abbreviations[m]);
            while (!list.empty()) {
                const size_t comma = list.find(u',');
                index.emplace_back(list.substr(0, comma), m + 1);
                list = comma == std::u16string_view::npos ? std::u16string_view()
                                                          : list.substr(comma + 1);
            }
        }
        std::sort(index.begin(), index.end());
        return index;
    }();
    // Trimmed and measured in place, without a copy.
    auto [begin, end] = TrimmedBounds(s);
    if (end > begin && s[end - 1] == u'.') {
        --end;
    }
    if (end - begin < 3 || end - begin > 4) {
        return 0;
    }
    char16_t letters[4];
    for (size_t k = begin; k < end; ++k) {
        letters[k - begin] = FoldForLookup(s[k]);
    }
    const std::u16string_view word(letters, end - begin);
    const auto found =
        std::lower_bound(Index.begin(), Index.end(), word,
                         [](const auto& entry, std::u16string_view w) { return entry.first < w; });
    return found != Index.end() && found->first == word ? found->second : 0;
}

} // namespace

int TDateHelper::LocateMonth(const String& s)
{
    if (const int month = AbbreviatedMonth(s)) {
        return month;
    }
    const String t = Trim(UpperCase(MonthToEnglish(s)));
    if (t.size() < 3) {
        return 0;
    }
    // The name upper-cased as UpperCase does begins with t; compared in place, as this runs
    // for every month of every date tested.
    auto beginsWith = [&t](std::u16string_view name) {
        if (name.size() < t.size()) {
            return false;
        }
        for (size_t i = 0; i < t.size(); ++i) {
            const char16_t c = name[i];
            if ((c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c) != t[i]) {
                return false;
            }
        }
        return true;
    };
    const TFormatSettings& settings = FormatSettings();
    for (int m = 0; m < 12; ++m) {
        const std::u16string_view names[4] = {EnglishShortMonths[m], EnglishLongMonths[m],
                                              settings.ShortMonthNames[static_cast<size_t>(m)],
                                              settings.LongMonthNames[static_cast<size_t>(m)]};
        for (std::u16string_view name : names) {
            if (beginsWith(name)) {
                return m + 1;
            }
        }
    }
    return 0;
}

bool TDateHelper::HasMonth(const String& s)
{
    const int month = LocateMonth(s);
    return month >= 1 && month <= 12;
}

String TDateHelper::MonthToEnglish(const String& s)
{
    struct TMonthWord
    {
        const char16_t* Foreign;
        const char16_t* English;
        const char16_t* UnlessPresent; // skip when the upper-cased text holds this
    };
    // Order matters: full names go before the short forms they contain.
    static const TMonthWord Words[] = {
        {u"Januarie", u"January", nullptr},
        {u"Februarie", u"February", nullptr},
        {u"Maart", u"March", nullptr},
        {u"Mei", u"May", nullptr},
        {u"Junie", u"June", nullptr},
        {u"Julie", u"July", nullptr},
        {u"Augustus", u"August", nullptr},
        {u"Desember", u"December", nullptr},
        {u"janeiro", u"January", nullptr},
        {u"fevereiro", u"February", nullptr},
        {u"mar\u00E7o", u"March", nullptr},
        {u"abril", u"April", nullptr},
        {u"maio", u"May", nullptr},
        {u"junho", u"June", nullptr},
        {u"julho", u"July", nullptr},
        {u"agosto", u"August", nullptr},
        {u"setembro", u"September", nullptr},
        {u"outubro", u"October", nullptr},
        {u"novembro", u"November", nullptr},
        {u"dezembro", u"December", nullptr},
        {u"enero", u"January", nullptr},
        {u"febrero", u"February", nullptr},
        {u"marzo", u"March", nullptr},
        {u"abril", u"April", nullptr},
        {u"mayo", u"May", nullptr},
        {u"junio", u"June", nullptr},
        {u"julio", u"July", nullptr},
        {u"agosto", u"August", nullptr},
        {u"septiembre", u"September", nullptr},
        {u"octubre", u"October", nullptr},
        {u"noviembre", u"November", nullptr},
        {u"diciembre", u"December", nullptr},
        {u"janvier", u"January", nullptr},
        {u"f\u00E9vrier", u"February", nullptr},
        {u"mars", u"March", nullptr},
        {u"avril", u"April", nullptr},
        {u"mai", u"May", nullptr},
        {u"juin", u"June", nullptr},
        {u"juillet", u"July", nullptr},
        {u"ao\u00FBt", u"August", nullptr},
        {u"septembre", u"September", nullptr},
        {u"octobre", u"October", nullptr},
        {u"novembre", u"November", nullptr},
        {u"d\u00E9cembre", u"December", nullptr},
        {u"f\u00E9v", u"Feb", nullptr},
        {u"fev", u"Feb", nullptr},
        {u"avr", u"Apr", nullptr},
        {u"ao\u00FB", u"Aug", nullptr},
        {u"aou", u"Aug", nullptr},
        {u"ago", u"Aug", nullptr},
        {u"d\u00E9c", u"Dec", nullptr},
        {u"dicembre", u"December", nullptr},
        {u"dic", u"Dec", nullptr},
        {u"juin", u"Jun", nullptr},
        {u"juil", u"Jul", nullptr},
        // Italian and Dutch; Dutch 'januari' before the German 'Januar' it begins with.
        {u"gennaio", u"January", nullptr},
        {u"febbraio", u"February", nullptr},
        {u"aprile", u"April", nullptr},
        {u"maggio", u"May", nullptr},
        {u"giugno", u"June", nullptr},
        {u"luglio", u"July", nullptr},
        {u"settembre", u"September", nullptr},
        {u"ottobre", u"October", nullptr},
        {u"januari", u"January", nullptr},
        {u"februari", u"February", nullptr},
        // 'Januar' is a prefix of the English name and must not touch a finished 'January'.
        {u"Januar", u"January", u"JANUARY"},
        {u"Februar", u"February", u"FEBRUARY"},
        {u"M\u00E4rz", u"March", nullptr},
        {u"MYE", u"May", nullptr},
        {u"Juni", u"June", nullptr},
        {u"Juli", u"July", nullptr},
        {u"Oktober", u"October", nullptr},
        {u"Dezember", u"December", nullptr},
        // Swedish, Danish and Norwegian; the Polish "maja" before "maj", and "marts" before the
        // Turkish "Mart" it begins with.
        {u"augusti", u"August", nullptr},
        {u"marts", u"March", nullptr},
        {u"maja", u"May", nullptr},
        {u"maj", u"May", nullptr},
        {u"okt", u"Oct", nullptr},
        {u"des", u"Dec", nullptr},
        // Finnish, as written in a date ("15. tammikuuta 2024") and on their own.
        {u"tammikuuta", u"January", nullptr},
        {u"helmikuuta", u"February", nullptr},
        {u"maaliskuuta", u"March", nullptr},
        {u"huhtikuuta", u"April", nullptr},
        {u"toukokuuta", u"May", nullptr},
        {u"kes\u00E4kuuta", u"June", nullptr},
        {u"hein\u00E4kuuta", u"July", nullptr},
        {u"elokuuta", u"August", nullptr},
        {u"syyskuuta", u"September", nullptr},
        {u"lokakuuta", u"October", nullptr},
        {u"marraskuuta", u"November", nullptr},
        {u"joulukuuta", u"December", nullptr},
        {u"tammikuu", u"January", nullptr},
        {u"helmikuu", u"February", nullptr},
        {u"maaliskuu", u"March", nullptr},
        {u"huhtikuu", u"April", nullptr},
        {u"toukokuu", u"May", nullptr},
        {u"kes\u00E4kuu", u"June", nullptr},
        {u"hein\u00E4kuu", u"July", nullptr},
        {u"elokuu", u"August", nullptr},
        {u"syyskuu", u"September", nullptr},
        {u"lokakuu", u"October", nullptr},
        {u"marraskuu", u"November", nullptr},
        {u"joulukuu", u"December", nullptr},
        // Indonesian and Malay.
        {u"Maret", u"March", nullptr},
        {u"Agustus", u"August", nullptr},
        {u"Agu", u"Aug", nullptr},
        {u"Agt", u"Aug", nullptr},
        // Short forms of the Romance languages and Dutch, after the full names above.
        {u"janv", u"Jan", nullptr},
        {u"ene", u"Jan", nullptr},
        {u"gen", u"Jan", nullptr},
        {u"abr", u"Apr", nullptr},
        {u"mag", u"May", nullptr},
        {u"giu", u"Jun", nullptr},
        {u"lug", u"Jul", nullptr},
        {u"set", u"Sep", nullptr},
        {u"ott", u"Oct", nullptr},
        {u"out", u"Oct", nullptr},
        {u"dez", u"Dec", nullptr},
        {u"mrt", u"Mar", nullptr},
        // Polish, as written in a date and on their own.
        {u"stycznia", u"January", nullptr},
        {u"lutego", u"February", nullptr},
        {u"marca", u"March", nullptr},
        {u"kwietnia", u"April", nullptr},
        {u"czerwca", u"June", nullptr},
        {u"lipca", u"July", nullptr},
        {u"sierpnia", u"August", nullptr},
        {u"wrze\u015Bnia", u"September", nullptr},
        {u"pa\u017Adziernika", u"October", nullptr},
        {u"listopada", u"November", nullptr},
        {u"grudnia", u"December", nullptr},
        {u"stycze\u0144", u"January", nullptr},
        {u"luty", u"February", nullptr},
        {u"marzec", u"March", nullptr},
        {u"kwiecie\u0144", u"April", nullptr},
        {u"czerwiec", u"June", nullptr},
        {u"lipiec", u"July", nullptr},
        {u"sierpie\u0144", u"August", nullptr},
        {u"wrzesie\u0144", u"September", nullptr},
        {u"pa\u017Adziernik", u"October", nullptr},
        {u"grudzie\u0144", u"December", nullptr},
        // Czech; those that begin with a letter outside ASCII follow the Russian names.
        {u"ledna", u"January", nullptr},
        {u"leden", u"January", nullptr},
        {u"b\u0159ezna", u"March", nullptr},
        {u"b\u0159ezen", u"March", nullptr},
        {u"dubna", u"April", nullptr},
        {u"duben", u"April", nullptr},
        {u"kv\u011Btna", u"May", nullptr},
        {u"kv\u011Bten", u"May", nullptr},
        {u"srpna", u"August", nullptr},
        {u"srpen", u"August", nullptr},
        {u"z\u00E1\u0159\u00ED", u"September", nullptr},
        {u"listopadu", u"November", nullptr},
        {u"listopad", u"November", nullptr},
        {u"prosince", u"December", nullptr},
        {u"prosinec", u"December", nullptr},
        // Turkish, also upper-cased with its dotted capital I.
        {u"Ocak", u"January", nullptr},
        {u"Mart", u"March", nullptr},
        {u"Nisan", u"April", nullptr},
        {u"N\u0130SAN", u"April", nullptr},
        {u"May\u0131s", u"May", nullptr},
        {u"Haziran", u"June", nullptr},
        {u"HAZ\u0130RAN", u"June", nullptr},
        {u"Temmuz", u"July", nullptr},
        {u"A\u011Fustos", u"August", nullptr},
        {u"Eyl\u00FCl", u"September", nullptr},
        {u"Ekim", u"October", nullptr},
        {u"EK\u0130M", u"October", nullptr},
        {u"Kas\u0131m", u"November", nullptr},
        {u"Aral\u0131k", u"December", nullptr},
        // Russian, as written in a date and on their own.
        {u"\u044F\u043D\u0432\u0430\u0440\u044F", u"January", nullptr},
        {u"\u0444\u0435\u0432\u0440\u0430\u043B\u044F", u"February", nullptr},
        {u"\u043C\u0430\u0440\u0442\u0430", u"March", nullptr},
        {u"\u0430\u043F\u0440\u0435\u043B\u044F", u"April", nullptr},
        {u"\u043C\u0430\u044F", u"May", nullptr},
        {u"\u0438\u044E\u043D\u044F", u"June", nullptr},
        {u"\u0438\u044E\u043B\u044F", u"July", nullptr},
        {u"\u0430\u0432\u0433\u0443\u0441\u0442\u0430", u"August", nullptr},
        {u"\u0441\u0435\u043D\u0442\u044F\u0431\u0440\u044F", u"September", nullptr},
        {u"\u043E\u043A\u0442\u044F\u0431\u0440\u044F", u"October", nullptr},
        {u"\u043D\u043E\u044F\u0431\u0440\u044F", u"November", nullptr},
        {u"\u0434\u0435\u043A\u0430\u0431\u0440\u044F", u"December", nullptr},
        {u"\u044F\u043D\u0432\u0430\u0440\u044C", u"January", nullptr},
        {u"\u0444\u0435\u0432\u0440\u0430\u043B\u044C", u"February", nullptr},
        {u"\u043C\u0430\u0440\u0442", u"March", nullptr},
        {u"\u0430\u043F\u0440\u0435\u043B\u044C", u"April", nullptr},
        {u"\u043C\u0430\u0439", u"May", nullptr},
        {u"\u0438\u044E\u043D\u044C", u"June", nullptr},
        {u"\u0438\u044E\u043B\u044C", u"July", nullptr},
        {u"\u0430\u0432\u0433\u0443\u0441\u0442", u"August", nullptr},
        {u"\u0441\u0435\u043D\u0442\u044F\u0431\u0440\u044C", u"September", nullptr},
        {u"\u043E\u043A\u0442\u044F\u0431\u0440\u044C", u"October", nullptr},
        {u"\u043D\u043E\u044F\u0431\u0440\u044C", u"November", nullptr},
        {u"\u0434\u0435\u043A\u0430\u0431\u0440\u044C", u"December", nullptr},
        // Czech and Turkish names that begin with a letter outside ASCII.
        {u"\u00FAnora", u"February", nullptr},
        {u"\u00FAnor", u"February", nullptr},
        {u"\u010Dervence", u"July", nullptr},
        {u"\u010Dervenec", u"July", nullptr},
        {u"\u010Dervna", u"June", nullptr},
        {u"\u010Derven", u"June", nullptr},
        {u"\u0159\u00EDjna", u"October", nullptr},
        {u"\u0159\u00EDjen", u"October", nullptr},
        {u"\u015Eubat", u"February", nullptr},
    };
    constexpr size_t WordCount = sizeof(Words) / sizeof(Words[0]);

    // Every name starts with a letter, so a text without one has nothing to replace.
    if (!MayHoldLetters(s)) {
        return s;
    }
    // The keys upper-cased once per locale: this runs several times for every date tested.
    struct TKey
    {
        String Foreign;
        String Upper;
    };
    thread_local String keysLocale;
    thread_local std::vector<TKey> keys;
    const TFormatSettings& settings = FormatSettings();
    // Each cell is tested as a date several times over, in several orders: the answers for the
    // texts seen last are kept, a bounded number of short texts (a date is short; a long run of
    // text is worked out each time rather than kept).
    constexpr size_t KeptAnswers = 4096;
    constexpr size_t KeptLength = 64;
    thread_local std::unordered_map<String, String> answers;
    const bool keep = s.size() <= KeptLength;
    if (keys.empty() || keysLocale != settings.LocaleName) {
        keys.clear();
        for (const TMonthWord& word : Words) {
            keys.push_back({word.Foreign, AnsiUpperCase(word.Foreign)});
        }
        keysLocale = settings.LocaleName;
        answers.clear();
    }
    if (const auto known = keep ? answers.find(s) : answers.end(); known != answers.end()) {
        return known->second;
    }

    // The ASCII characters a text holds: a key whose first character the text lacks is not
    // searched for, which passes over most keys.
    using TAsciiSet = std::bitset<128>;
    auto asciiIn = [](const String& text) {
        TAsciiSet held;
        for (char16_t c : text) {
            if (c < 128) {
                held.set(c);
            }
        }
        return held;
    };
    // And the neighbouring pairs it holds, folded into 64 bits: of the keys whose first
    // character it holds, most lack their first two together.
    auto pairBit = [](char16_t a, char16_t b) {
        return std::uint64_t{1} << ((static_cast<unsigned>(a) * 31u + b) % 64u);
    };
    auto pairsIn = [&](const String& text) {
        std::uint64_t held = 0;
        for (size_t k = 1; k < text.size(); ++k) {
            held |= pairBit(text[k - 1], text[k]);
        }
        return held;
    };
    auto mayHold = [&](const TAsciiSet& held, std::uint64_t pairs, const String& key) {
        return key[0] >= 128 || (held.test(key[0]) && (pairs & pairBit(key[0], key[1])) != 0);
    };
    // The Russian names, last in the list, are looked for only in a text that holds letters
    // outside ASCII.
    const bool otherLetters = std::any_of(s.begin(), s.end(), [](char16_t c) { return c >= 128; });

    String result = s;
    String upper = AnsiUpperCase(result);
    TAsciiSet inResult = asciiIn(result);
    TAsciiSet inUpper = asciiIn(upper);
    std::uint64_t pairsInResult = pairsIn(result);
    std::uint64_t pairsInUpper = pairsIn(upper);
    for (size_t i = 0; i < WordCount && (otherLetters || Words[i].Foreign[0] < 128); ++i) {
        const TMonthWord& word = Words[i];
        const TKey& key = keys[i];
        // Where case mapping changes the length, positions only hold for an exact search.
        const bool mapped = upper.size() == result.size() && key.Upper.size() == key.Foreign.size();
        if (!(mapped ? mayHold(inUpper, pairsInUpper, key.Upper)
                     : mayHold(inResult, pairsInResult, key.Foreign))) {
            continue;
        }
        const size_t found = mapped ? upper.find(key.Upper) : result.find(key.Foreign);
        if (found == String::npos) {
            continue;
        }
        if (word.UnlessPresent != nullptr && Contains(UpperCase(result), word.UnlessPresent)) {
            continue;
        }
        result.replace(found, key.Foreign.size(), word.English);
        upper = AnsiUpperCase(result);
        inResult = asciiIn(result);
        inUpper = asciiIn(upper);
        pairsInResult = pairsIn(result);
        pairsInUpper = pairsIn(upper);
    }
    if (keep) {
        if (answers.size() >= KeptAnswers) {
            answers.clear();
        }
        answers.emplace(s, result);
    }
    return result;
}

String TDateHelper::NormalizeDateFormat(const String& s)
{
    const String plain = ReplaceAll(s, u"\"", String());
    String result;
    for (char16_t c : plain) {
        if (c == u'D' || c == u'd' || c == u'M' || c == u'm' || c == u'Y' || c == u'y') {
            result += c;
        } else {
            result += u'"';
            result += c;
            result += u'"';
        }
    }
    return result;
}

const TStringList& TDateHelper::GetDefaultDateFormats()
{
    TDateState& state = State();
    if (!state.DefaultFormatsBuilt) {
        state.DefaultFormats.Clear();
        size_t start = 0;
        while (true) {
            const size_t comma = DefaultOrders.find(u',', start);
            state.DefaultFormats.Add(DefaultOrders.substr(start, comma - start));
            if (comma == String::npos) {
                break;
            }
            start = comma + 1;
        }
        state.DefaultFormatsBuilt = true;
    }
    return state.DefaultFormats;
}

const TStringList& TDateHelper::GetDateSeparators()
{
    TDateState& state = State();
    if (!state.SeparatorsBuilt) {
        state.Separators.Clear();
        auto addOnce = [&state](const String& separator) {
            if (!separator.empty() && state.Separators.IndexOf(separator) < 0) {
                state.Separators.Add(separator);
            }
        };
        const char16_t system = FormatSettings().DateSeparator;
        if (system != 0) {
            addOnce(String(1, system));
        }
        addOnce(u"/");
        addOnce(u"-");
        if (state.DotIsSeparator) {
            addOnce(u".");
        }
        addOnce(u"'");
        state.SeparatorsBuilt = true;
    }
    return state.Separators;
}

int TDateHelper::GetDateFormatIndex(const String& aShortDateFormat)
{
    const String text = aShortDateFormat.empty() ? Trim(PreferredDateFormat()) : aShortDateFormat;
    if (text.empty()) {
        return -1;
    }
    const String first = LowerCase(text.substr(0, 1));
    const TStringList& orders = GetDefaultDateFormats();
    for (int i = 0; i < orders.Count(); ++i) {
        if (orders[i].substr(0, 1) == first) {
            return i;
        }
    }
    return -1;
}

String TDateHelper::GetDateFormatByIndex(int i, const TStringList* list)
{
    const TStringList& source = list != nullptr ? *list : GetDefaultDateFormats();
    if (i < 0) {
        i = 0;
    }
    return i < source.Count() ? source[i] : String();
}

String TDateHelper::GetCurrentDateFormat()
{
    const int index = GetDateFormatIndex(PreferredDateFormat());
    return GetDateFormatByIndex(index < 0 ? 0 : index);
}

void TDateHelper::SetPreferredDateFormat(const String& s)
{
    TDateState& state = State();
    if (!s.empty()) {
        const int index = GetDateFormatIndex(s);
        state.Preferred = GetDateFormatByIndex(index < 0 ? 0 : index);
    }
    state.Confirmed = state.Preferred;
}

void TDateHelper::SetConfirmedDateFormat(const String& s)
{
    State().Confirmed = s;
}

void TDateHelper::SetConfirmedAsPreferredDateFormat()
{
    TDateState& state = State();
    state.Preferred = state.Confirmed;
}

bool TDateHelper::RescanNeeded()
{
    return GetDateFormatIndex(PreferredDateFormat()) != GetDateFormatIndex(ConfirmedDateFormat());
}

String TDateHelper::PreferredDateFormat()
{
    return State().Preferred;
}

String TDateHelper::ConfirmedDateFormat()
{
    return State().Confirmed;
}

void TDateHelper::ConsiderDotAsSeparator(bool value)
{
    TDateState& state = State();
    state.DotIsSeparator = value;
    state.SeparatorsBuilt = false;
    state.Separators.Clear();
}

bool TDateHelper::IsDotConsideredAsSeparator()
{
    return State().DotIsSeparator;
}

int TDateHelper::CurrentYear()
{
    return State().CurrentYear;
}

void TDateHelper::SetCurrentYear(int y)
{
    State().CurrentYear = y;
}

void TDateHelper::InitCurrentYear()
{
    State().CurrentYear = YearOf(Now());
}

int TDateHelper::CenturyYear()
{
    return State().CenturyYear;
}

void TDateHelper::SetCenturyYear(int y)
{
    State().CenturyYear = y > 0 ? y : 0;
}

void TDateHelper::ResetState()
{
    StartUp(State());
    DateReadings().Clear();
    StatementYear = YearOf(Now());
    const String shortFormat = FormatSettings().ShortDateFormat;
    SetPreferredDateFormat(StartsText(u"Y", shortFormat) ? String(u"M/D/Y") : shortFormat);
}
