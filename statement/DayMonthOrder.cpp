#include "statement/DayMonthOrder.h"

#include "model/DateHelper.h"
#include "statement/CompleteTable.h"
#include "statement/UnreadLines.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string_view>
#include <unordered_set>

namespace {

// Texts and words of a page a look may take, and spans kept: a hostile file cannot make the
// look long.
constexpr size_t MaxWordsPerText = 64;
constexpr size_t MaxSpans = 8;
// Days a row may stand outside its statement's period or month and still fall within it (a
// purchase booked over a weekend).
constexpr double SpanSlack = 3;

// The parts of a numeric date printed day or month first: two numbers of one or two digits and
// an optional year of two or four, parted by one kind of separator.
struct TDateParts
{
    int First = 0;
    int Second = 0;
    int Year = 0; // as printed, 0 for none
    int YearDigits = 0;
    char16_t Separator = 0;
};

// A time of day printed after a date ("19:49", "07:49:05"), or its "AM" or "PM".
bool IsTimeOfDay(std::u16string_view word)
{
    if (word == u"AM" || word == u"PM" || word == u"am" || word == u"pm") {
        return true;
    }
    size_t digits = 0;
    size_t colons = 0;
    for (const char16_t c : word) {
        if (IsDigit(c)) {
            ++digits;
        } else if (c != u':' || digits == 0 || ++colons > 2) {
            return false;
        }
    }
    return colons > 0 && word.back() != u':' && digits <= 6;
}

// The date a text prints, without the time of day after it ("12.06.2019 19:49").
std::u16string_view WithoutTimeOfDay(std::u16string_view text)
{
    // At most a time and its "PM".
    for (int words = 0; words < 2; ++words) {
        const size_t blank = text.find_last_of(u' ');
        if (blank == std::u16string_view::npos || !IsTimeOfDay(text.substr(blank + 1))) {
            break;
        }
        text = text.substr(0, text.find_last_not_of(u' ', blank) + 1);
    }
    return text;
}

bool SplitDate(std::u16string_view text, TDateParts& parts)
{
    text = WithoutTimeOfDay(text);
    // The full stop after the month of a date printed without its year ("12.06.").
    if (!text.empty() && text.back() == u'.') {
        text.remove_suffix(1);
    }
    int numbers[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int count = 0;
    char16_t separator = 0;
    for (const char16_t c : text) {
        if (IsDigit(c)) {
            if (count == 0) {
                count = 1;
            }
            if (++digits[count - 1] > 4) {
                return false;
            }
            numbers[count - 1] = numbers[count - 1] * 10 + (c - u'0');
        } else if (c == u'/' || c == u'-' || c == u'.') {
            if (count == 0 || digits[count - 1] == 0 || (separator != 0 && c != separator) ||
                count == 3) {
                return false;
            }
            separator = c;
            ++count;
        } else {
            return false;
        }
    }
    if (count < 2 || digits[count - 1] == 0 || digits[0] > 2 || digits[1] > 2) {
        return false;
    }
    parts = {numbers[0], numbers[1], 0, 0, separator};
    if (count == 3) {
        if (digits[2] != 2 && digits[2] != 4) {
            return false;
        }
        parts.Year = numbers[2];
        parts.YearDigits = digits[2];
    }
    return true;
}

int FullYear(const TDateParts& parts)
{
    return parts.YearDigits == 2 ? 2000 + parts.Year : parts.Year;
}

// The date of day and month in the year given (2000, a leap year, for a date without one); 0
// for none.
TDateTime DateOf(int day, int month, int year)
{
    TDateTime date = 0;
    return month >= 1 && month <= 12 && day >= 1 && TryEncodeDate(year, month, day, date) ? date
                                                                                          : 0;
}

TDateTime Reading(const TDateParts& parts, bool dayFirst, int year)
{
    return dayFirst ? DateOf(parts.First, parts.Second, year)
                    : DateOf(parts.Second, parts.First, year);
}

// Votes of the dates that read one way only, per separator.
struct TVotes
{
    int DayFirst = 0;
    int MonthFirst = 0;
};

// One side wins where the other has at most a quarter of its votes (a stray reference number
// read as a date).
TDayMonth Winner(const TVotes& votes)
{
    if (votes.DayFirst > 0 && votes.MonthFirst * 4 <= votes.DayFirst) {
        return TDayMonth::DayFirst;
    }
    if (votes.MonthFirst > 0 && votes.DayFirst * 4 <= votes.MonthFirst) {
        return TDayMonth::MonthFirst;
    }
    return TDayMonth::Open;
}

void Vote(const TDayMonthReadings& r, char16_t separator, std::map<char16_t, TVotes>& votes)
{
    if (r.SameDay) {
        return;
    }
    if (r.DayFirst && !r.MonthFirst) {
        ++votes[separator].DayFirst;
    } else if (r.MonthFirst && !r.DayFirst) {
        ++votes[separator].MonthFirst;
    }
}

// How the rows print their money. Countries that print a decimal comma write their dates day
// first, and so do those of the pound, the euro, the rupee, the rouble and the lira; the
// dollar's do either.
struct TMoneyForms
{
    int Comma = 0;
    int Point = 0;
    int DayFirstSigns = 0;
    int Dollars = 0;

    void Add(const String& text)
    {
        const String value = Trim(text);
        const char16_t mark = CentsMark(value);
        Comma += mark == u',' ? 1 : 0;
        Point += mark == u'.' ? 1 : 0;
        for (const char16_t c : value) {
            if (c == u'$') {
                ++Dollars;
                return;
            }
            if (c == u'£' || c == u'€' || c == u'₹' || c == u'₽' || c == u'₺') {
                ++DayFirstSigns;
                return;
            }
        }
    }
    bool DayFirst() const
    {
        return (Comma > 0 && Comma >= Point) || (DayFirstSigns > 0 && Dollars == 0);
    }
};

// Calls take(token) for each run of digits and date separators in the text that stands as a
// word of its own ("op 31-12-2023,", "(25.04.2025)"), a full stop or separator closing it left
// out. Linear in the text.
template <typename TTake> void ForEachDateToken(const String& text, TTake take)
{
    const auto dateChar = [](char16_t c) {
        return IsDigit(c) || c == u'/' || c == u'-' || c == u'.';
    };
    size_t i = 0;
    while (i < text.size()) {
        if (!IsDigit(text[i]) || (i > 0 && (::IsLetter(text[i - 1]) || dateChar(text[i - 1])))) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && dateChar(text[end])) {
            ++end;
        }
        const bool alone = end == text.size() || !::IsLetter(text[end]);
        size_t last = end;
        while (last > i && !IsDigit(text[last - 1])) {
            --last;
        }
        if (alone) {
            take(std::u16string_view(text).substr(i, last - i));
        }
        i = end;
    }
}

// The four-digit year a word prints alone (1990 to 2199), 0 for none.
int YearWord(const String& word)
{
    if (word.size() != 4 || !std::all_of(word.begin(), word.end(), IsDigit)) {
        return 0;
    }
    const int year = StrToIntDef(word, 0);
    return year >= 1990 && year <= 2199 ? year : 0;
}

// Whether a row's date falls within one of the spans read in the order given; a date printed
// without a year takes the year of the span that places it best.
bool WithinSpans(const TDateParts& parts, bool dayFirst, const std::vector<TDateSpan>& spans)
{
    for (const TDateSpan& span : spans) {
        const int fromYear = YearOf(span.From);
        const int toYear = YearOf(span.To);
        for (int year = fromYear; year <= toYear; ++year) {
            if (parts.YearDigits != 0 && year != FullYear(parts)) {
                continue;
            }
            const TDateTime date = Reading(parts, dayFirst, year);
            if (date > 0 && date >= std::floor(span.From) - SpanSlack &&
                date <= std::floor(span.To) + SpanSlack) {
                return true;
            }
        }
    }
    return false;
}

bool IsDayNumber(const String& word)
{
    if (word.empty() || word.size() > 3) {
        return false;
    }
    const int day = StrToIntDef(word.back() == u'.' ? word.substr(0, word.size() - 1) : word, 0);
    return day >= 1 && day <= 31;
}

TDayMonthReadings ReadingsOf(const TDateParts& parts)
{
    TDayMonthReadings readings;
    const int year = parts.YearDigits != 0 ? FullYear(parts) : 2000;
    readings.DayFirst = Reading(parts, true, year) > 0;
    readings.MonthFirst = Reading(parts, false, year) > 0;
    readings.SameDay = parts.First == parts.Second;
    return readings;
}

} // namespace

TDayMonthReadings ReadDayMonth(const String& text)
{
    TDateParts parts;
    return SplitDate(Trim(text), parts) ? ReadingsOf(parts) : TDayMonthReadings();
}

std::vector<TDateSpan> NamedMonths(const TPageList& pages)
{
    std::vector<TDateSpan> spans;
    for (const std::unique_ptr<TPage>& page : pages) {
        for (const auto& t : page->Texts) {
            // Whatever kind the text was taken for ("mars 2021" reads as a figure too), where
            // it holds a letter.
            if (!t || spans.size() >= MaxSpans ||
                std::none_of(t->Value().begin(), t->Value().end(),
                             [](char16_t c) { return ::IsLetter(c); })) {
                continue;
            }
            // Only a text that prints a year can name a month with it.
            bool printsYear = false;
            ForEachDateToken(t->Value(), [&printsYear](std::u16string_view token) {
                printsYear = printsYear || token.size() == 4;
            });
            if (!printsYear) {
                continue;
            }
            std::vector<String> words = SplitAtBlanks(t->Value());
            words.resize(std::min(words.size(), MaxWordsPerText));
            for (size_t y = 1; y < words.size() && spans.size() < MaxSpans; ++y) {
                const int year = YearWord(words[y]);
                if (year == 0) {
                    continue;
                }
                // "junio de 2026", "June 2026", "June, 2026"; not "3 June 2026", a day's date.
                size_t k = y - 1;
                if (k > 0 && (words[k] == u"de" || words[k] == u"of" || words[k] == u"del" ||
                              words[k] == u"DE")) {
                    --k;
                }
                String name = words[k];
                if (!name.empty() && name.back() == u',') {
                    name.pop_back();
                }
                const int month = name.size() >= 3 ? TDateHelper::LocateMonth(name) : 0;
                TDateTime first = 0;
                TDateTime next = 0;
                if (month < 1 || month > 12 || (k > 0 && IsDayNumber(words[k - 1])) ||
                    !TryEncodeDate(year, month, 1, first) ||
                    !TryEncodeDate(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1,
                                   next)) {
                    continue;
                }
                spans.push_back({first, next - 1});
            }
        }
    }
    return spans;
}

TDayMonthDecision DecideDayMonth(const TPageList& pages,
                                 const std::vector<std::unique_ptr<TCompleteTable>>& tables,
                                 const std::function<std::vector<TDateSpan>()>& spansOf)
{
    TDayMonthDecision decision;
    // The rows' dates: their own and their value dates.
    // The dates of the lines that print money (a page number "1/2" at a table's foot prints
    // none), and the form most of them take: only dates of that form can leave a question.
    struct TDated
    {
        const TTextElement* Cell;
        String Text;
        String Form{};
    };
    std::vector<TDated> dated;
    std::vector<const TTextElement*> figures;
    std::map<String, int> forms;
    for (const std::unique_ptr<TCompleteTable>& table : tables) {
        if (table->skip) {
            continue;
        }
        for (const TLine* line : table->Lines) {
            bool printsMoney = false;
            for (const TTextElement* t : line->Texts) {
                if (!t->IsArtificial && t->ElementType == tenumber &&
                    std::any_of(t->Value().begin(), t->Value().end(),
                                [](char16_t c) { return c >= u'1' && c <= u'9'; })) {
                    figures.push_back(t);
                    printsMoney = true;
                }
            }
            for (const TTextElement* t : line->Texts) {
                if (printsMoney && !t->IsArtificial && t->isDate()) {
                    dated.push_back({t, Trim(t->Value())});
                    dated.back().Form = DateForm(dated.back().Text);
                    ++forms[dated.back().Form];
                }
            }
        }
    }
    if (forms.empty()) {
        return decision;
    }
    const String rowForm =
        std::max_element(forms.begin(), forms.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    std::vector<TDateParts> rowDates;
    std::unordered_set<const TTextElement*> rowCells;
    std::map<char16_t, TVotes> votes;
    std::map<char16_t, int> ambiguousBySeparator;
    for (const TDated& date : dated) {
        TDateParts parts;
        if (!SplitDate(date.Text, parts) || !rowCells.insert(date.Cell).second) {
            continue;
        }
        rowDates.push_back(parts);
        const TDayMonthReadings r = ReadingsOf(parts);
        Vote(r, parts.Separator, votes);
        if (r.Ambiguous() && date.Form == rowForm) {
            if (!decision.Ambiguous) {
                decision.Ambiguous = true;
                decision.Example = date.Text;
            }
            ++ambiguousBySeparator[parts.Separator];
        }
    }
    if (!decision.Ambiguous) {
        return decision;
    }
    // Dates printed in full anywhere else: in a description, the title, the period.
    for (const std::unique_ptr<TPage>& page : pages) {
        for (const auto& t : page->Texts) {
            if (!t || rowCells.contains(t.get())) {
                continue;
            }
            // A year of two digits makes a date only of a text that is a date and no more
            // (a reference "12-34-56" inside a sentence is none).
            const String whole = Trim(t->Value());
            ForEachDateToken(t->Value(), [&](std::u16string_view word) {
                TDateParts parts;
                if (SplitDate(word, parts) &&
                    ((parts.YearDigits == 4 && parts.Year >= 1990 && parts.Year <= 2199) ||
                     (parts.YearDigits == 2 && t->isDate() && word == whole))) {
                    Vote(ReadingsOf(parts), parts.Separator, votes);
                }
            });
        }
    }
    // The form of most of the rows' dates that read both ways.
    const char16_t form =
        std::max_element(ambiguousBySeparator.begin(), ambiguousBySeparator.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    decision.Order = Winner(votes[form]);
    if (decision.Order != TDayMonth::Open) {
        decision.Why = u"a date of the rows' form that reads one way only";
        return decision;
    }
    const auto settled = [&decision](TDayMonth order, const char16_t* why) {
        decision.Order = order;
        decision.Why = why;
        return decision;
    };
    // The order under which the rows fall within the statement's period or month.
    if (const std::vector<TDateSpan> spans = spansOf(); !spans.empty()) {
        int within[2] = {0, 0};
        for (const TDateParts& parts : rowDates) {
            within[0] += WithinSpans(parts, true, spans) ? 1 : 0;
            within[1] += WithinSpans(parts, false, spans) ? 1 : 0;
        }
        const int rows = static_cast<int>(rowDates.size());
        for (int k = 0; k < 2; ++k) {
            if (within[k] > within[1 - k] && within[k] * 5 >= rows * 4) {
                return settled(k == 0 ? TDayMonth::DayFirst : TDayMonth::MonthFirst,
                               u"the rows fall within the period or month the statement prints");
            }
        }
    }
    // Dates of another form that read one way only.
    TVotes others;
    for (const auto& [separator, v] : votes) {
        others.DayFirst += v.DayFirst;
        others.MonthFirst += v.MonthFirst;
    }
    if (const TDayMonth order = Winner(others); order != TDayMonth::Open) {
        return settled(order, u"a date of another form that reads one way only");
    }
    TMoneyForms money;
    for (const TTextElement* t : figures) {
        if (t->isAmount()) {
            money.Add(t->Value());
        }
    }
    if (money.DayFirst()) {
        return settled(TDayMonth::DayFirst,
                       u"money printed as only countries that write the day first print it");
    }
    return decision;
}
