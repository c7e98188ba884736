#include "statement/UnreadLines.h"

#include "model/DateHelper.h"
#include "statement/CompleteTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string_view>

namespace {

// A printed line holding more texts than this is drawn text of another kind (or a hostile
// file), no row: the look at it stops there.
constexpr size_t MaxLineTexts = 200;
// A text longer than this is no row printed as one run (a paragraph, a hostile file).
constexpr size_t MaxRunText = 400;
// A mark or reference before a row's date is this long at most, blank included ("B30 ",
// "5039 ", "*"); the date is read from the first few words after it.
constexpr size_t MaxPrefix = 6;
constexpr int MaxDateWords = 6;
constexpr size_t MaxDateText = 40;
// The cells a date behind a mark may have been cut into ("'Dec", "26,", "2022").
constexpr size_t MaxDateCells = 4;

// The decimal mark of the figure an amount prints, whatever follows it (a minus, a
// parenthesis, "CR", a currency's sign or code); 0 for none.
char16_t FigureMark(const String& text)
{
    size_t end = text.size();
    while (end > 0 && !IsDigit(text[end - 1])) {
        --end;
    }
    return CentsMark(text.substr(0, end));
}

// A date's form, a full stop after it aside ("30.07." as the reading keeps "30.07").
String FormOfDate(const String& text)
{
    String form = DateForm(text);
    if (!form.empty() && form.back() == u'.') {
        form.pop_back();
    }
    return form;
}

// The forms of the rows read: their dates', their money's decimal marks, and where the first
// date of each row stands across the page (the date's column).
struct TRowForms
{
    std::set<String> Dates;
    std::set<char16_t> Marks;
    int DateLeft = std::numeric_limits<int>::max();
    int DateRight = std::numeric_limits<int>::min();
    // Where each row's dates begin and its money ends, for lines of a page no row was read on.
    std::set<int> DateLefts;
    std::set<int> MoneyRights;
};

// Whether a value stands within reach of one of the places.
bool Near(const std::set<int>& places, int value, int reach)
{
    const auto at = places.lower_bound(value - reach);
    return at != places.end() && *at <= value + reach;
}

template <typename TLines> void AddForms(const TLines& lines, TRowForms& forms)
{
    for (const TLine* line : lines) {
        const TTextElement* first = nullptr;
        for (const TTextElement* t : line->Texts) {
            if (t->IsArtificial) {
                continue;
            }
            if (t->isDate()) {
                forms.Dates.insert(FormOfDate(Trim(t->Value())));
                forms.DateLefts.insert(t->Left);
                first = first == nullptr || t->Left < first->Left ? t : first;
            } else if (t->ElementType == tenumber && t->isAmount()) {
                if (const char16_t mark = FigureMark(Trim(t->Value())); mark != 0) {
                    forms.Marks.insert(mark);
                    forms.MoneyRights.insert(t->Right());
                }
            }
        }
        if (first != nullptr) {
            forms.DateLeft = std::min(forms.DateLeft, first->Left);
            forms.DateRight = std::max(forms.DateRight, first->Right());
        }
    }
}

TRowForms FormsOf(const std::unordered_set<const TLine*>& rows,
                  const std::vector<std::unique_ptr<TCompleteTable>>& tables)
{
    TRowForms forms;
    AddForms(rows, forms);
    // Rows that print no date of their own (each of a day above, under a money column read
    // amiss) took it from the lines of their tables.
    if (forms.Dates.empty()) {
        for (const std::unique_ptr<TCompleteTable>& table : tables) {
            if (std::any_of(table->Lines.begin(), table->Lines.end(),
                            [&rows](const TLine* line) { return rows.contains(line); })) {
                std::set<char16_t> marks = forms.Marks;
                std::set<int> moneyRights = forms.MoneyRights;
                AddForms(table->Lines, forms);
                forms.Marks = std::move(marks);
                forms.MoneyRights = std::move(moneyRights);
            }
        }
    }
    return forms;
}

// Where the tables' lines stand on each page, top to bottom, and how high a line of them is.
struct TRegion
{
    int Top = std::numeric_limits<int>::max();
    int Bottom = std::numeric_limits<int>::min();
    int LineHeight = 0;
};

std::map<int, TRegion> RegionsOf(const std::vector<std::unique_ptr<TCompleteTable>>& tables,
                                 const std::unordered_set<const TLine*>& rows)
{
    std::map<int, TRegion> regions;
    for (const std::unique_ptr<TCompleteTable>& table : tables) {
        // A table no row was read from (lines a period or an address made up) is no table of
        // the statement's rows.
        if (std::none_of(table->Lines.begin(), table->Lines.end(),
                         [&rows](const TLine* line) { return rows.contains(line); })) {
            continue;
        }
        for (const TLine* line : table->Lines) {
            if (line->Texts.empty()) {
                continue;
            }
            TRegion& region = regions[line->PageNumber];
            region.Top = std::min(region.Top, line->Top);
            region.Bottom = std::max(region.Bottom, line->Bottom);
            region.LineHeight = std::max(region.LineHeight, line->Height());
        }
    }
    return regions;
}

bool HasInk(const String& text)
{
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c > u' '; });
}

// A text that may print a whole row in its words, as one run ("12/11/2026 APLICACAO RDB
// 500,00 D 1.849,55"): words, a digit, and cents after a blank somewhere in it. Its words are
// looked at as the cells of a line.
bool MayPrintRowInWords(const TTextElement& t)
{
    const String& s = t.Value();
    return t.ElementType == tetext && !t.IsArtificial && s.size() <= MaxRunText &&
           s.find(u' ') != String::npos && HoldsCents(s);
}

// Whether the text opens with what may be a prefix before a date: a mark, or a letter or a
// reference of a few letters and digits and a blank ("*", "B30 ", "5039 "; a word such as
// "Total" is none). A figure only where the mark is no sign ("· 30.07" is no amount). Whether
// a date of the rows' forms follows is asked once the forms are known.
bool MayHoldDateBehindPrefix(const TTextElement& t)
{
    const String& value = t.Value();
    const size_t first = value.find_first_not_of(u' ');
    if (first == String::npos) {
        return false;
    }
    const char16_t opening = value[first];
    // A mark may stand alone, the date in the cells after it.
    if (!IsDigit(opening) && !::IsLetter(opening)) {
        // Marks that open a figure: its sign, its parenthesis, a decimal mark, a currency's.
        static constexpr std::u16string_view FigureOpeners =
            u"-+(.,$£€¥₹₽₺₩₪₫฿₱₦₴₸";
        return t.ElementType != tenumber ||
               FigureOpeners.find(opening) == std::u16string_view::npos;
    }
    bool digit = false;
    for (size_t k = first; k < value.size() && k < first + MaxPrefix; ++k) {
        if (value[k] == u' ') {
            return digit || k == first + 1;
        }
        digit = digit || IsDigit(value[k]);
    }
    return false;
}

// How the reading took the texts of a page's table lines.
enum class TTaken
{
    None,
    Joined, // a line that went into the description of a row above or below
    Figure, // a line taken for a balance, a sum or a total, or another part of a row
    Row,    // a line that became a transaction (or a section left out on purpose)
};

// What the reading took the line's texts for: the most of what it took any for.
TTaken TakenOf(const TPrintedTexts& line,
               const std::unordered_map<const TTextElement*, TTaken>& read)
{
    TTaken taken = TTaken::None;
    for (const TTextElement* t : line) {
        if (const auto found = read.find(t); found != read.end()) {
            taken = std::max(taken, found->second);
        }
    }
    return taken;
}

// A printed line that may be a row left unread: it holds a date (or a text that may hold one
// behind a mark) and a figure, and no text of a row read. Taken: what the reading took its
// texts for.
struct TCandidate
{
    TPrintedTexts Texts; // left to right
    TTaken Taken = TTaken::None;
    // The same with a text that may print a row in its words in its words; empty where none
    // does.
    TPrintedTexts Words;
};

// Whether the line holds a date (or a text that may hold one behind a mark) and a figure.
bool DateAndFigure(const TPrintedTexts& line)
{
    return std::any_of(
               line.begin(), line.end(),
               [](const TTextElement* t) { return t->isDate() || MayHoldDateBehindPrefix(*t); }) &&
           std::any_of(line.begin(), line.end(),
                       [](const TTextElement* t) { return t->ElementType == tenumber; });
}

// The printed lines of the page's texts whose tops stand from top to bottom, top to bottom
// and each left to right, that may be rows left unread. A line with a text that may print a
// row in its words has them too, each at its share of the text's width: they are kept in
// words, and listed in estimated.
std::vector<TCandidate> CandidateLines(const TPage& page, int top, int bottom,
                                       const std::unordered_map<const TTextElement*, TTaken>& read,
                                       std::vector<std::unique_ptr<TTextElement>>& words,
                                       std::unordered_set<const TTextElement*>& estimated)
{
    TPrintedTexts texts;
    for (const auto& t : page.Texts) {
        if (t && !t->IsArtificial && t->Top >= top && t->Top <= bottom && HasInk(t->Value())) {
            texts.push_back(t.get());
        }
    }
    std::vector<TCandidate> lines;
    for (TPrintedTexts& line :
         GroupPrintedLines(std::move(texts), MaxLineTexts, [&read](const TPrintedTexts& line) {
             return (DateAndFigure(line) ||
                     std::any_of(line.begin(), line.end(),
                                 [](const TTextElement* t) { return MayPrintRowInWords(*t); })) &&
                    TakenOf(line, read) != TTaken::Row;
         })) {
        const TTaken taken = TakenOf(line, read);
        if (std::any_of(line.begin(), line.end(),
                        [](const TTextElement* t) { return MayPrintRowInWords(*t); })) {
            TPrintedTexts cells;
            for (const TTextElement* t : line) {
                if (!MayPrintRowInWords(*t) || cells.size() >= MaxLineTexts) {
                    cells.push_back(t);
                    continue;
                }
                TPage parts;
                parts.Texts.push_back(TTextElement::Duplicate(*t));
                TTextElement::BreakIt(parts.Texts.front().get(), 0, parts);
                for (std::unique_ptr<TTextElement>& part : parts.Texts) {
                    cells.push_back(part.get());
                    estimated.insert(part.get());
                    words.push_back(std::move(part));
                }
            }
            if (DateAndFigure(cells)) {
                lines.push_back({std::move(line), taken, std::move(cells)});
            } else if (DateAndFigure(line)) {
                lines.push_back({std::move(line), taken});
            }
            continue;
        }
        lines.push_back({std::move(line), taken});
    }
    return lines;
}

// Lines of a page that may be rows left unread; those of a page no row was read on count only
// where they stand as the rows do, two of them at least (a page whose rows all went unread).
struct TPageCandidates
{
    std::vector<TCandidate> Lines;
    bool PageWithoutRows = false;
};

// The date a text prints behind a short prefix that is no part of a date: one mark or two
// glued before it ("*12.02.", "»28/12/2024"), or a mark, a letter or a reference of a few
// letters and digits and a blank ("B30 12.02.", "5039 12/19/19 12:15"; a word such as "Total"
// is none); the date is of one of the rows' forms, and may have words after it in the text.
// Empty where the text prints none.
String DateBehindPrefix(const String& value, const TRowForms& forms)
{
    const String text = Trim(value.substr(0, MaxDateText));
    for (size_t p = 1; p <= MaxPrefix && p < text.size(); ++p) {
        const String prefix = text.substr(0, p);
        const bool marks = std::none_of(prefix.begin(), prefix.end(), [](char16_t c) {
            return IsDigit(c) || ::IsLetter(c) || c == u' ';
        });
        const bool word = prefix.back() == u' ' && prefix.find(u' ') == p - 1 &&
                          (p == 2 || std::any_of(prefix.begin(), prefix.end(), IsDigit));
        const char16_t next = text[p];
        if ((!marks && !word) || !(IsDigit(next) || ::IsLetter(next))) {
            continue;
        }
        // The date's own words: as many as the rows' dates print.
        size_t end = p;
        for (int words = 0; words < MaxDateWords && end < text.size(); ++words) {
            end = text.find(u' ', end + 1);
            end = end == String::npos ? text.size() : end;
            const String date = text.substr(p, end - p);
            // A day and month parted by a full stop read as a date with the stop after them
            // ("30.07" is a figure, "30.07." a date), as the rows' dates were read.
            const auto dateOf = [&forms](const String& text) {
                for (const String& read : {text, text + u"."}) {
                    TDateTime day = 0;
                    if (forms.Dates.contains(FormOfDate(text)) &&
                        TDateHelper::ConvertDate(read, day) && day > 0) {
                        return read;
                    }
                }
                return String();
            };
            const String read = dateOf(date);
            if (read.empty()) {
                continue;
            }
            // Digits before a blank that make one day or year with the date's first digits are
            // the date printed split ("1 1th Mar"), no prefix ("0099 17-12-25").
            const String digits = prefix.substr(0, p - 1);
            const String joined = digits + date;
            const size_t run =
                std::find_if_not(joined.begin(), joined.end(), IsDigit) - joined.begin();
            if (word && run > digits.size() && (run <= 2 || run == 4) && !dateOf(joined).empty()) {
                return String();
            }
            return read;
        }
    }
    return String();
}

// Where a row's date must stand for a line to count as one.
enum class TDatePlace
{
    Anywhere,
    DateColumn, // across the column of the rows' dates
    AsRows,     // begins where a row's date begins, and the money ends where a row's ends
};

// The date of a row on the line: a date of the rows' forms where place asks it, or one behind
// a mark in the column of the rows' dates; and right of it money of their decimal mark that
// moved. Null for none; behindPrefix receives the date read behind a mark (empty for a date
// alone). A word of a text printed as one run (in estimated) stands only near its place: its
// money is not asked to end where the rows' does.
const TTextElement* RowDate(const TPrintedTexts& line, const TRowForms& forms, TDatePlace place,
                            String* behindPrefix = nullptr,
                            const std::unordered_set<const TTextElement*>* estimated = nullptr)
{
    const TTextElement* date = nullptr;
    String dateText;
    for (size_t k = 0; k < line.size(); ++k) {
        const TTextElement* t = line[k];
        const String text = Trim(t->Value());
        const int reach = std::max(t->Height, 10);
        const bool asRows = place == TDatePlace::AsRows;
        if (date == nullptr) {
            // A text the reading took for a date may hold a mark before one ("0099 17-12-25").
            const bool dateColumn = t->Left <= forms.DateRight && t->Right() >= forms.DateLeft;
            if (MayHoldDateBehindPrefix(*t) && dateColumn && !asRows) {
                // The date may go on in the cells after it.
                String cells = text;
                for (size_t n = k + 1; n < line.size() && n <= k + MaxDateCells - 1; ++n) {
                    cells += u' ';
                    cells += Trim(line[n]->Value());
                }
                dateText = DateBehindPrefix(cells, forms);
                date = dateText.empty() ? nullptr : t;
            }
            if (date == nullptr && t->isDate() && forms.Dates.contains(FormOfDate(text)) &&
                (place != TDatePlace::DateColumn || dateColumn) &&
                (!asRows || Near(forms.DateLefts, t->Left, reach))) {
                date = t;
            }
        } else if (!t->isDate() && t->isAmount() && t->Left > date->Right() &&
                   forms.Marks.contains(FigureMark(text)) && t->AmountValue() != 0 &&
                   (!asRows || Near(forms.MoneyRights, t->Right(), reach) ||
                    (estimated != nullptr && estimated->contains(t)))) {
            if (behindPrefix != nullptr) {
                *behindPrefix = dateText;
            }
            return date;
        }
    }
    return nullptr;
}

String PrintedText(const std::vector<const TTextElement*>& line)
{
    String text;
    for (const TTextElement* t : line) {
        if (!text.empty()) {
            text += u' ';
        }
        text += Trim(t->Value());
    }
    return text;
}

// The texts of a row read that hold ink, left to right.
TPrintedTexts InkOf(const TLine& line)
{
    TPrintedTexts texts;
    for (const TTextElement* t : line.Texts) {
        if (!t->IsArtificial && HasInk(t->Value())) {
            texts.push_back(t);
        }
    }
    std::stable_sort(texts.begin(), texts.end(), [](const TTextElement* a, const TTextElement* b) {
        return a->Left < b->Left;
    });
    return texts;
}

bool IsAmount(const TTextElement& t)
{
    return !t.IsArtificial && t.ElementType == tenumber && !t.isDate() && t.isAmount() &&
           t.AmountValue() != 0;
}

// The one text of the row that prints the amount it was read with; null for none or several.
// Texts of another value are passed by at the cost of reading their figure.
const TTextElement* AmountText(const TLine& line, double amount)
{
    const TTextElement* found = nullptr;
    for (const TTextElement* t : line.Texts) {
        if (t->IsArtificial || t->ElementType != tenumber ||
            std::abs(std::abs(t->AmountValue()) - std::abs(amount)) >= 0.005 || !IsAmount(*t)) {
            continue;
        }
        if (found != nullptr) {
            return nullptr;
        }
        found = t;
    }
    return found;
}

// How many of the places lie within reach of the value.
size_t CountNear(const std::vector<int>& sortedPlaces, int value, int reach)
{
    return static_cast<size_t>(
        std::upper_bound(sortedPlaces.begin(), sortedPlaces.end(), value + reach) -
        std::lower_bound(sortedPlaces.begin(), sortedPlaces.end(), value - reach));
}

// Whether the row prints its date behind a mark and took another day than it (or took the
// mark for its year). formsOf gives the rows' forms, read once where a row asks them.
bool MisdatedRow(const TLine& line, TDateTime took,
                 const std::function<const TRowForms&()>& formsOf)
{
    if (std::none_of(line.Texts.begin(), line.Texts.end(), [](const TTextElement* t) {
            return !t->IsArtificial && MayHoldDateBehindPrefix(*t);
        })) {
        return false;
    }
    const TRowForms& forms = formsOf();
    String printed;
    TDateTime date = 0;
    if (RowDate(InkOf(line), forms, TDatePlace::Anywhere, &printed) == nullptr || printed.empty() ||
        !TDateHelper::ConvertDate(printed, date) || date <= 0) {
        return false;
    }
    // A year placed across a year end may differ by one from the statement's.
    return MonthOf(date) != MonthOf(took) || DayOf(date) != DayOf(took) ||
           std::abs(YearOf(date) - YearOf(took)) > 1;
}

// The rows read otherwise than they print, in printed order: those misdated behind a mark,
// and those whose amount stands alone apart from the column of the rows' amounts while they
// print another in that column.
std::vector<String> MisreadRows(const std::unordered_map<const TLine*, TRowRead>& rows,
                                const std::function<const TRowForms&()>& formsOf)
{
    std::vector<const TLine*> misread;
    // Where the rows print figures: a row whose amount stands alone prints one where no other
    // row does. Only then are the amounts read matched with the texts that print them.
    std::vector<int> figureRights;
    for (const auto& [line, read] : rows) {
        if (line->Texts.size() > MaxLineTexts) {
            continue;
        }
        if (MisdatedRow(*line, read.Date, formsOf)) {
            misread.push_back(line);
        }
        for (const TTextElement* t : line->Texts) {
            if (!t->IsArtificial && t->ElementType == tenumber) {
                figureRights.push_back(t->Right());
            }
        }
    }
    std::sort(figureRights.begin(), figureRights.end());
    const auto alone = [&figureRights](const TTextElement* t) {
        return !t->IsArtificial && t->ElementType == tenumber &&
               CountNear(figureRights, t->Right(), std::max(t->Height, 10)) == 1;
    };
    if (std::any_of(rows.begin(), rows.end(), [&](const auto& row) {
            return row.first->Texts.size() <= MaxLineTexts &&
                   std::any_of(row.first->Texts.begin(), row.first->Texts.end(), alone);
        })) {
        const std::unordered_set<const TLine*> misdated(misread.begin(), misread.end());
        std::vector<std::pair<const TLine*, const TTextElement*>> amounts;
        std::vector<int> amountRights;
        for (const auto& [line, read] : rows) {
            if (line->Texts.size() > MaxLineTexts || misdated.contains(line)) {
                continue;
            }
            if (const TTextElement* amount = AmountText(*line, read.Amount)) {
                amounts.emplace_back(line, amount);
                amountRights.push_back(amount->Right());
            }
        }
        std::sort(amountRights.begin(), amountRights.end());
        for (const auto& row : amounts) {
            const TLine* line = row.first;
            const TTextElement* amount = row.second;
            const int reach = std::max(amount->Height, 10);
            if (CountNear(amountRights, amount->Right(), reach) == 1 &&
                std::any_of(line->Texts.begin(), line->Texts.end(), [&](const TTextElement* t) {
                    return t != amount && IsAmount(*t) &&
                           CountNear(amountRights, t->Right(), reach) >= 2;
                })) {
                misread.push_back(line);
            }
        }
    }
    std::sort(misread.begin(), misread.end(), [](const TLine* a, const TLine* b) {
        return a->PageNumber != b->PageNumber ? a->PageNumber < b->PageNumber : a->Top < b->Top;
    });
    std::vector<String> printed;
    for (const TLine* line : misread) {
        printed.push_back(PrintedText(InkOf(*line)));
    }
    return printed;
}

} // namespace

String DateForm(const String& text)
{
    String form;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const char16_t kind = IsDigit(c) ? u'9' : ::IsLetter(c) ? u'a' : c;
        if (form.empty() || kind != form.back() || (kind != u'9' && kind != u'a')) {
            form += kind;
        }
    }
    return form;
}

TUnreadLines FindUnreadLines(const TPageList& pages,
                             const std::vector<std::unique_ptr<TCompleteTable>>& tables,
                             const TLinesRead& lines)
{
    std::unordered_map<const TTextElement*, TTaken> read;
    const auto take = [&read](const TLine* line, TTaken taken) {
        for (const TTextElement* t : line->Texts) {
            TTaken& kept = read[t];
            kept = std::max(kept, taken);
        }
    };
    for (const std::unique_ptr<TCompleteTable>& table : tables) {
        for (const TLine* line : table->Lines) {
            // A section the reading left out on purpose (a title said its lines are no
            // transactions of the account) was read as what it is; a row found to be a total
            // after all was taken for a figure.
            if (table->skip || lines.RowsRead.contains(line)) {
                take(line, TTaken::Row);
            } else if (lines.Joined.contains(line)) {
                take(line, TTaken::Joined);
            } else if (lines.Taken.contains(line) || lines.Rows.contains(line)) {
                take(line, TTaken::Figure);
            }
        }
    }
    // Lines beside the lines read count too: a line's height above or below them.
    std::vector<TPageCandidates> candidates;
    std::vector<std::unique_ptr<TTextElement>> words;
    std::unordered_set<const TTextElement*> estimated;
    const std::map<int, TRegion> regions = RegionsOf(tables, lines.Rows);
    for (const std::unique_ptr<TPage>& page : pages) {
        const auto region = regions.find(page->Number);
        const int reach = region != regions.end() ? region->second.LineHeight : 0;
        TPageCandidates found;
        found.PageWithoutRows = region == regions.end();
        found.Lines = found.PageWithoutRows
                          ? CandidateLines(*page, std::numeric_limits<int>::min(),
                                           std::numeric_limits<int>::max(), read, words, estimated)
                          : CandidateLines(*page, region->second.Top - reach,
                                           region->second.Bottom + reach, read, words, estimated);
        if (!found.Lines.empty()) {
            candidates.push_back(std::move(found));
        }
    }
    TUnreadLines found;
    if (lines.Rows.empty()) {
        return found;
    }
    // The rows' forms are read only where a line or a row asks them.
    std::optional<TRowForms> forms;
    const auto formsOf = [&]() -> const TRowForms& {
        if (!forms) {
            forms = FormsOf(lines.Rows, tables);
        }
        return *forms;
    };
    // Reading a date may confirm an order; the rows confirmed theirs.
    const String confirmed = TDateHelper::ConfirmedDateFormat();
    for (const TPageCandidates& page : candidates) {
        std::vector<String> unread;
        for (const TCandidate& line : page.Lines) {
            // A line that went into a row's description is a row of its own where it prints
            // its date where the rows do (an exchange-rate line prints one in its words); one
            // taken for a figure may print a date of its own (a total of the day), and was
            // taken so for want of a date where it prints it behind a mark.
            const TDatePlace place = page.PageWithoutRows           ? TDatePlace::AsRows
                                     : line.Taken == TTaken::Joined ? TDatePlace::DateColumn
                                                                    : TDatePlace::Anywhere;
            String behindPrefix;
            // The texts as the page gives them first (a date behind a mark is read from its
            // text whole), then the words of a text that may print a row in them.
            const TTextElement* date = RowDate(line.Texts, formsOf(), place, &behindPrefix);
            if (date == nullptr && !line.Words.empty()) {
                date = RowDate(line.Words, formsOf(), place, &behindPrefix, &estimated);
            }
            if (date != nullptr && (line.Taken != TTaken::Figure || !behindPrefix.empty())) {
                unread.push_back(PrintedText(line.Texts));
            }
        }
        if (!page.PageWithoutRows || unread.size() >= 2) {
            found.Unread.insert(found.Unread.end(), unread.begin(), unread.end());
        }
    }
    found.Misread = MisreadRows(lines.RowsRead, formsOf);
    TDateHelper::SetConfirmedDateFormat(confirmed);
    return found;
}
