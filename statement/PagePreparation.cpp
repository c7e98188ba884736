// Page preparation (page furniture, clean-up of texts, glued dates, top alignment) and the
// statement period and year read from the texts before a table heading.
#include "statement/PDFStatementParser.h"

#include "model/AppLog.h"
#include "model/DateHelper.h"
#include "model/MatchHelper.h"
#include "statement/CompleteTable.h"
#include "statement/HeadingWords.h"
#include "statement/PrintedDates.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

const String PeriodWords = u"\"as of\",\"year\",\"TO\",\"THROUGH\",\"TOTAL\"";

// How many texts before its date, in the page's order, a statement date's label may stand: the
// texts of the line between them (an address column beside) come between.
constexpr int MaxLabelDistance = 4;

TTextElement* At(TPage& page, int i)
{
    return (i >= 0 && i < static_cast<int>(page.Texts.size())) ? page.Texts[i].get() : nullptr;
}

int TextCount(const TPage& page)
{
    return static_cast<int>(page.Texts.size());
}

// The date at i stands under or right of a label that names it the statement's date.
bool LabelledStatementDate(TPage& page, int i)
{
    const TTextElement* date = At(page, i);
    for (int k = i - 1; date && k >= 0 && k >= i - MaxLabelDistance; --k) {
        const TTextElement* label = At(page, k);
        if (!label->isText() || !TMatchHelper::Match(label->Value(), StatementDateWords)) {
            continue;
        }
        const bool overlapsAcross = label->Left <= date->Right() && date->Left <= label->Right();
        const bool above = overlapsAcross && label->Bottom() <= date->Top + date->Height / 2 &&
                           date->Top - label->Bottom() <= 2 * date->Height;
        const bool before = label->Right() <= date->Left && label->Top <= date->Bottom() &&
                            date->Top <= label->Bottom();
        if (above || before) {
            return true;
        }
    }
    return false;
}

// How many texts from a page's top a running head is looked for in.
constexpr int MaxRunningHeadTexts = 200;

// How far JoinBrokenCells looks for the rest of a broken cell: two lines of a wide table.
constexpr size_t MaxCellsAhead = 2 * TCompleteTable::MaxCells;

bool AllDigits(const String& s)
{
    const String t = Trim(s);
    return !t.empty() && std::all_of(t.begin(), t.end(), IsDigit);
}

bool StartsWithSign(const String& s)
{
    const String t = Trim(s);
    return !t.empty() && (t[0] == u'-' || t[0] == u'+');
}

// The first part of a date the line broke after a separator ("2024-03-", "12/31/"): digits
// and separators ending in one, no date yet.
bool DateHead(const TTextElement& e)
{
    const String t = Trim(e.Value());
    if (t.size() < 3 || t.size() > 8 || e.isDate()) {
        return false;
    }
    const char16_t last = t.back();
    if (last != u'-' && last != u'/' && last != u'.') {
        return false;
    }
    return std::all_of(
               t.begin(), t.end(),
               [](char16_t c) { return IsDigit(c) || c == u'-' || c == u'/' || c == u'.'; }) &&
           std::any_of(t.begin(), t.end(), IsDigit);
}

int YearOfDate(TDateTime d)
{
    return d > 0 ? YearOf(d) : 0;
}

// Digits, one blank and two digits ("120 00", "-7 50"): an amount whose decimal mark came out
// as a blank. A thousands group has three digits, so "1 234" and "1 234,56" are not of it.
bool BlankBeforeCents(const String& s)
{
    const size_t start = !s.empty() && (s[0] == u'-' || s[0] == u'+') ? 1 : 0;
    if (s.size() < start + 4 || s[s.size() - 3] != u' ') {
        return false;
    }
    for (size_t k = start; k < s.size(); ++k) {
        if (k != s.size() - 3 && !IsDigit(s[k])) {
            return false;
        }
    }
    return true;
}

// In a column of amounts printed with two decimals, a misprinted "120 00" reads as 120.00:
// the text ends where at least two amounts of the page end, and they agree on their decimal
// mark, which takes the blank's place. Without it the text is no amount and its row is lost.
void ReadBlankAsDecimalMark(TPage& page)
{
    std::vector<TTextElement*> misprinted;
    for (const auto& t : page.Texts) {
        if (BlankBeforeCents(t->Value())) {
            misprinted.push_back(t.get());
        }
    }
    if (misprinted.empty()) {
        return;
    }
    // Right edges of the page's amounts with two decimals, with their decimal mark.
    std::vector<std::pair<int, char16_t>> ends;
    for (const auto& t : page.Texts) {
        const char16_t mark = CentsMark(t->Value());
        if (mark != 0 && t->isAmount()) {
            ends.emplace_back(t->Right(), mark);
        }
    }
    std::sort(ends.begin(), ends.end());
    for (TTextElement* e : misprinted) {
        const int tolerance = std::max(2, e->Height / 4);
        const auto first = std::lower_bound(ends.begin(), ends.end(),
                                            std::make_pair(e->Right() - tolerance, char16_t{0}));
        const auto last = std::upper_bound(ends.begin(), ends.end(),
                                           std::make_pair(e->Right() + tolerance, u'\xFFFF'));
        if (last - first < 2 || std::any_of(first, last, [&](const auto& end) {
                return end.second != first->second;
            })) {
            continue;
        }
        String value = e->Value();
        value[value.size() - 3] = first->second;
        log(u"blank read as decimal mark: " + e->Value() + u" -> " + value);
        e->SetValue(value);
    }
}

// A year the statement can be about: this century, and not in the future.
bool PlausibleYear(int y)
{
    return y > 2000 && y < 2100 && TDateHelper::CurrentYear() >= y;
}

// The digits of the word (the characters no space breaks) around the 1-based position at: a
// year stands alone or ends or begins a date, eight digits at most; four digits inside an
// account number ("46-2012-90454653") are no year.
int DigitsOfWord(const String& text, int at)
{
    size_t first = static_cast<size_t>(at - 1);
    while (first > 0 && text[first - 1] != u' ') {
        --first;
    }
    size_t last = static_cast<size_t>(at - 1);
    while (last < text.size() && text[last] != u' ') {
        ++last;
    }
    return static_cast<int>(std::count_if(text.begin() + static_cast<long>(first),
                                          text.begin() + static_cast<long>(last), IsDigit));
}

constexpr int MostDigitsBesideYear = 8;

} // namespace

void TPDFStatementParser::RemoveText(TPage& page, int i)
{
    TableArena().TakeText(page, i);
}

void TPDFStatementParser::KeepFirstPageHead(TPage& page)
{
    FirstPageHead.clear();
    // The first row: the first date with an amount on its line. The texts of the head stand
    // well above it, more than two lines, and before the table's heading row: that is the
    // table's on every page and stays.
    int firstRowTop = -1;
    const int count = std::min(TextCount(page), MaxRunningHeadTexts);
    for (int i = 0; i < count && firstRowTop < 0; ++i) {
        const TTextElement* e = At(page, i);
        if (!e->isDate()) {
            continue;
        }
        for (int j = i + 1; j < count && At(page, j)->Top <= e->Middle(); ++j) {
            if (At(page, j)->isAmount()) {
                firstRowTop = e->Top;
                break;
            }
        }
    }
    if (firstRowTop < 0) {
        return;
    }
    for (int i = 0; i < TextCount(page) && i < MaxRunningHeadTexts; ++i) {
        const TTextElement* e = At(page, i);
        // A heading of the date column opens the table's heading row, which later pages
        // repeat as their own, wherever the first page sets it.
        if (e->Bottom() + 3 * e->Height >= firstRowTop ||
            MatchExact(e->Value(), DateHeadingWords) || MatchStart(e->Value(), DateStartWords)) {
            break;
        }
        if (!Trim(e->Value()).empty()) {
            FirstPageHead.push_back({e->Value(), e->Top, e->Left});
        }
    }
}

void TPDFStatementParser::RemovePageFurniture(TPage& page)
{
    // A later page opening with texts the first page's head prints at the same places: the
    // running head (the bank's name, "Credit card statement") is not the heading row under it.
    // Its texts go up to the first the first page's head does not print there.
    auto& texts = page.Texts;
    size_t head = 0;
    for (; head < texts.size() && head < static_cast<size_t>(MaxRunningHeadTexts); ++head) {
        const TTextElement& e = *texts[head];
        const int near = std::max(e.Height / 2, 2);
        const bool repeated =
            std::any_of(FirstPageHead.begin(), FirstPageHead.end(), [&](const TPlacedText& p) {
                return p.Text == e.Value() && std::abs(p.Top - e.Top) <= near &&
                       std::abs(p.Left - e.Left) <= near;
            });
        if (!repeated) {
            break;
        }
        log(u"running head left out: " + e.Value());
    }
    for (size_t k = 0; k < head; ++k) {
        TableArena().KeepElement(std::move(texts[k]));
    }
    texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(head));

    // Kept texts move down over the removed ones in one pass: taking each out on its own would
    // shift the rest of a page of many empty texts once for every one of them.
    size_t kept = 0;
    for (size_t k = 0; k < texts.size(); ++k) {
        const String& text = texts[k]->Value();
        // Print-job stamps, empty texts and dot leaders of an even length carry nothing.
        if ((StartsStr(u"RBPDA", text) && Length(text) > 20) ||
            ReplaceAll(text, u"..", String()).empty()) {
            TableArena().KeepElement(std::move(texts[k]));
            continue;
        }
        if (kept == 0 && StartsStr(u"https://", text)) {
            WebPrinted = true;
            // The rest of the page stays as it is.
            if (k > 0) {
                std::move(texts.begin() + static_cast<std::ptrdiff_t>(k), texts.end(),
                          texts.begin());
                texts.resize(texts.size() - k);
            }
            return;
        }
        if (kept != k) {
            texts[kept] = std::move(texts[k]);
        }
        ++kept;
    }
    texts.resize(kept);
}

void TPDFStatementParser::JoinBrokenCells(TPage& page)
{
    auto& texts = page.Texts;
    // Joined tails leave the list in one pass at the end: taking each out on its own would
    // shift the rest of a page of many broken cells once for every one of them.
    std::vector<bool> joined(texts.size(), false);
    for (size_t i = 0; i < texts.size(); ++i) {
        if (joined[i]) {
            continue;
        }
        TTextElement* head = texts[i].get();
        const bool minus = Trim(head->Value()) == u"-";
        if (!minus && !DateHead(*head)) {
            continue;
        }
        // The text under it in its column, on the next line: the page's texts go line by
        // line, so the look ends past the next line's reach.
        const int reach = head->Bottom() + 2 * head->Height;
        for (size_t j = i + 1; j < texts.size() && j <= i + MaxCellsAhead; ++j) {
            if (joined[j]) {
                continue;
            }
            TTextElement* tail = texts[j].get();
            if (tail->Top > std::max(reach, head->Bottom() + 2 * tail->Height)) {
                break;
            }
            const int lineHeight = std::max(head->Height, tail->Height);
            if (tail->Top <= head->Top + head->Height / 2 || tail->Right() < head->Left ||
                tail->Left > head->Right() || tail->Top - head->Bottom() > lineHeight) {
                continue;
            }
            const bool joins = minus ? tail->isAmount() && !StartsWithSign(tail->Value())
                                     : AllDigits(tail->Value()) &&
                                           TTextElement::CheckIfDate(head->Value() + tail->Value());
            // The row's other cells stand on a line between the two parts. A lone "-" needs
            // that line: a dash in an empty cell sits on its own row's line, and the amount
            // under it is the next row's.
            const int headMiddle = head->Top + head->Height / 2;
            const int tailMiddle = tail->Top + tail->Height / 2;
            const int margin = lineHeight / 4;
            const bool rowBetween =
                std::any_of(texts.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                            texts.begin() + static_cast<std::ptrdiff_t>(j), [&](const auto& e) {
                                const int m = e->Top + e->Height / 2;
                                return m > headMiddle + margin && m < tailMiddle - margin;
                            });
            if (joins && (rowBetween || !minus)) {
                const int middle = rowBetween ? (headMiddle + tailMiddle) / 2 : headMiddle;
                const int left = std::min(head->Left, tail->Left);
                const int right = std::max(head->Right(), tail->Right());
                head->SetValue(Trim(head->Value()) + Trim(tail->Value()));
                head->Height = lineHeight;
                head->Top = middle - lineHeight / 2;
                head->Left = left;
                head->Width = right - left + 1;
                joined[j] = true;
            }
            break;
        }
    }
    size_t kept = 0;
    for (size_t k = 0; k < texts.size(); ++k) {
        if (joined[k]) {
            TableArena().KeepElement(std::move(texts[k]));
        } else {
            texts[kept++] = std::move(texts[k]);
        }
    }
    texts.resize(kept);
}

void TPDFStatementParser::NormalisePage(TPage& page, TRunState& state)
{
    const int currentYear = YearOf(Date());
    int i = 0;
    // Every text's bars and underscores become blanks, the page's last two too (a row printed
    // as one run may be its last text); the rest looks at the texts before the last two alone,
    // as it always has. A last text without either is left as it is: reading it again could
    // change how dates are read on (a date in slashes in a footer leaves dots to decimals).
    while (i < TextCount(page)) {
        TTextElement* e = page.Texts[i].get();
        if (i + 2 >= TextCount(page) && e->Value().find_first_of(u"_|") == String::npos) {
            ++i;
            continue;
        }
        e->SetValue(Trim(ReplaceAll(e->Value(), u"_", u" ")));
        // Classified just now: only a changed text or a changed dot switch can give another
        // answer (the order confirmed meanwhile is one this text confirmed itself).
        e->RefreshValue(Trim(ReplaceAll(e->Value(), u"|", u" ")));
        if (e->Value().empty()) {
            RemoveText(page, i);
            continue;
        }
        if (i + 2 >= TextCount(page)) {
            ++i;
            continue;
        }
        if (!state.periodFound && TMatchHelper::Match(e->Value(), DateHeadingWords, false, true)) {
            state.dateHeadingSeen = true;
        }
        if (state.dateHeadingSeen && e->isDate()) {
            const int y = YearOfDate(e->DateValue());
            if (StatementYear != y && currentYear - 5 < y && y <= currentYear) {
                StatementYear = y;
            }
        }
        String d1;
        String d2;
        // The first date must come out shorter than the text, or a recogniser that keeps
        // splitting the same text would hold the walk on one element for ever.
        if (TDateHelper::TwoDatesTogether(e->Value(), d1, d2) && Length(d1) < Length(e->Value())) {
            e->Width = e->Width / 2;
            e->SetValue(d1);
            page.Texts.insert(page.Texts.begin() + i + 1,
                              std::make_unique<TTextElement>(d2, e->Top, e->Left + e->Width,
                                                             e->Height, e->Width));
            continue;
        }
        TTextElement* e1 = page.Texts[i + 1].get();
        TTextElement* e2 = page.Texts[i + 2].get();
        if (e->Top == e2->Top && e->Top != e1->Top && std::abs(e->Top - e1->Top) < 3) {
            e1->Top = e->Top;
        } else if (e1->Top == e2->Top && e1->Top != e->Top && std::abs(e->Top - e1->Top) < 3) {
            e->Top = e1->Top;
        } else if (e1->Top == e->Top && e->Top != e2->Top && std::abs(e->Top - e2->Top) < 3) {
            e2->Top = e1->Top;
        }
        // An amount whose box encloses the date beside it starts right of the date.
        if (e->Top == e1->Top && e->isAmount() && e1->isDate() && e->Left < e1->Left &&
            e->Right() > e1->Right()) {
            e->Left = e1->Right() + 2;
        }
        ++i;
    }
    ReadBlankAsDecimalMark(page);
}

bool TPDFStatementParser::PeriodRangeUpdate(TDateTime d1, TDateTime d2, const String& logText,
                                            bool secondVariant, TRunState& state)
{
    if (d1 > 0 && d2 > 0) {
        if (YearOf(d1) + 1 == YearOf(d2)) {
            CurrentTable->fromdate = d1;
            CurrentTable->todate = d2;
        } else {
            CurrentTable->fromdate = 0;
            CurrentTable->todate = 0;
            if (!secondVariant) {
                StatementYear = YearOf(d1);
            } else {
                const int y = YearOf(d1);
                if (PlausibleYear(y) && StatementYear != y) {
                    StatementYear = y;
                    state.periodFound = true;
                    log(u"-----------------3-1");
                    log(y);
                }
            }
        }
    }
    if (d1 == 0) {
        d1 = d2;
    }
    if (d2 == 0) {
        d2 = d1;
    }
    if (d1 > d2) {
        d1 = d2;
    }
    const int y = YearOfDate(d1);
    if (d1 > 0 && PlausibleYear(y) && StatementYear != y) {
        StatementYear = y;
        state.periodFound = true;
        log(logText);
        log(y);
        return true;
    }
    // A period printed in the year already taken (from the statement's date) is found all the
    // same: the rows are of the period, not of the year up to a date printed after it.
    if (d1 > 0 && PlausibleYear(y) && d2 - d1 > 20) {
        state.periodFound = true;
    }
    return false;
}

void TPDFStatementParser::StatementDateUpdate(TDateTime date, TRunState& state)
{
    const int y = YearOfDate(date);
    if (!PlausibleYear(y)) {
        return;
    }
    // Without a period the statement's date bounds its rows: they lie in the year before it,
    // so a yearless row of a month after the statement's (December on a statement of
    // 9 January) belongs to the year before.
    CurrentTable->todate = date;
    CurrentTable->fromdate = date - StatementDateReach;
    StatementYear = y;
    state.periodFound = true;
    log(u"statement date");
    log(y);
}

void TPDFStatementParser::YearTextStep(const TTextElement& e, TRunState& state)
{
    const String& text = e.Value();
    const int p = Pos(u"20", text);
    if (p < 1 || !TMatchHelper::Match(text, PeriodWords, false, false) ||
        DigitsOfWord(text, p) > MostDigitsBesideYear) {
        return;
    }
    const String digits = Copy(text, p, 4);
    int y = 0;
    // A text that names a period across a year end ("del 17 de diciembre de 2019 al 19 de enero
    // de 2020") gives no one year to rows printed without theirs.
    for (int q = p + 4; q + 3 <= Length(text); ++q) {
        const String other = Copy(text, q, 4);
        int y2 = 0;
        if (StartsStr(u"20", other) && TryStrToInt(other, y2) && other != digits &&
            (q + 4 > Length(text) || !IsDigit(text[static_cast<size_t>(q + 3)])) &&
            !IsDigit(text[static_cast<size_t>(q - 2)])) {
            return;
        }
    }
    if (Length(digits) == 4 && TryStrToInt(digits, y) && PlausibleYear(y)) {
        // The period's year holds for the rows also where the statement's date gave it first.
        state.periodFound = true;
        if (StatementYear != y) {
            StatementYear = y;
            log(u"-----------------4");
            log(y);
        }
    }
}

bool TPDFStatementParser::StatementPeriodStep(TPage& page, int i, bool headerFound,
                                              TRunState& state)
{
    TTextElement* e = At(page, i);
    if (!e || !CurrentTable) {
        return false;
    }
    const TLine& header = CurrentTable->Header;
    // A year printed left of the first heading, on the heading's own row.
    auto yearBesideHeader = [&](int& year) {
        year = StrToIntDef(e->Value(), 0);
        return e->ElementType == tenumber && header.Texts.size() > 1 &&
               header.Texts[0]->Right() > e->Left && year >= 2000 && year <= 2100;
    };

    int year = 0;
    if (headerFound) {
        if (yearBesideHeader(year)) {
            StatementYear = year;
            log(u"-------0");
            log(year);
        }
        return false;
    }

    TDateTime d1 = 0;
    TDateTime d2 = 0;
    if (e->isText() && TMatchHelper::Match(e->Value(), u"\"FROM\"", false, false) &&
        TMatchHelper::Match(e->Value(), u"\"TO\"", false, false) &&
        TDateHelper::FindDateRange(e->Value(), d1, d2)) {
        PeriodRangeUpdate(d1, d2, u"--------1-1", false, state);
    }

    if (e->isDate() && !state.periodFound) {
        String s = e->Value();
        TTextElement* e1 = At(page, i + 1);
        TTextElement* e2 = At(page, i + 2);
        if (e1 && e1->isDate() && e1->DateValue() - e->DateValue() > 20) {
            s += u" - " + e1->Value();
        } else if (e2 && e2->isDate() && e2->DateValue() - e->DateValue() > 20) {
            s += u" - " + e2->Value();
        } else if (e1 && e2 && !e1->isDate() && e2->isDate() && e1->Top <= e->Bottom() &&
                   e2->Top <= e->Bottom()) {
            // A period as printed on one line, its first date's year between the two dates
            // ("17December 2021- 16January 2022"); the year taken for a date without one
            // says nothing of the order.
            s += u" " + e1->Value() + u" " + e2->Value();
        }
        if (TDateHelper::FindDateRange(s, d1, d2)) {
            PeriodRangeUpdate(d1, d2, u"--------1", false, state);
        }
        if (!state.periodFound && LabelledStatementDate(page, i)) {
            StatementDateUpdate(e->DateValue(), state);
        }
        if (!state.periodFound) {
            YearTextStep(*e, state);
        }
        return false;
    }

    if (yearBesideHeader(year)) {
        StatementYear = year;
        log(u"------------2");
        log(year);
        return false;
    }
    if (!e->isText()) {
        return false;
    }
    // A lone date on a text after the period was found, or later than the date the statement
    // prints as its own (a payment's due date, in the next year under a December period), is
    // no period: the rows keep the period's year.
    const bool dated = TDateHelper::FindDateRange(e->Value(), d1, d2);
    const bool loneDateAfter =
        dated && d1 == d2 &&
        (state.periodFound || (state.statementDate > 0 && d1 > state.statementDate));
    if (dated && !loneDateAfter && PeriodRangeUpdate(d1, d2, u"--------3", true, state)) {
        return true;
    }
    if (!state.periodFound && !loneDateAfter) {
        YearTextStep(*e, state);
    }
    return false;
}
