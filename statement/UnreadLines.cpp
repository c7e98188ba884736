#include "statement/UnreadLines.h"

#include "statement/CompleteTable.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace {

// A printed line holding more texts than this is drawn text of another kind (or a hostile
// file), no row: the look at it stops there.
constexpr size_t MaxLineTexts = 200;

// The forms of the rows read: their dates' and their money's decimal marks, and where their
// dates begin and their money ends on the page.
struct TRowForms
{
    std::set<String> Dates;
    std::set<char16_t> Marks;
    std::set<int> DateLefts;
    std::set<int> MoneyRights;
};

// Whether a value stands within reach of one of the places.
bool Near(const std::set<int>& places, int value, int reach)
{
    const auto at = places.lower_bound(value - reach);
    return at != places.end() && *at <= value + reach;
}

TRowForms FormsOf(const std::unordered_set<const TLine*>& rows)
{
    TRowForms forms;
    for (const TLine* line : rows) {
        for (const TTextElement* t : line->Texts) {
            if (t->IsArtificial) {
                continue;
            }
            if (t->isDate()) {
                forms.Dates.insert(DateForm(Trim(t->Value())));
                forms.DateLefts.insert(t->Left);
            } else if (t->ElementType == tenumber && t->isAmount()) {
                if (const char16_t mark = CentsMark(Trim(t->Value())); mark != 0) {
                    forms.Marks.insert(mark);
                    forms.MoneyRights.insert(t->Right());
                }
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

// The printed lines of the page's texts whose tops stand from top to bottom, top to bottom
// and each left to right, that may be rows left unread: none of their texts was read, and they
// hold a date and a figure. A text belongs to a line while its middle lies within the line's
// first text.
std::vector<TPrintedTexts> CandidateLines(const TPage& page, int top, int bottom,
                                          const std::unordered_set<const TTextElement*>& read)
{
    TPrintedTexts texts;
    for (const auto& t : page.Texts) {
        if (t && !t->IsArtificial && t->Top >= top && t->Top <= bottom && HasInk(t->Value())) {
            texts.push_back(t.get());
        }
    }
    return GroupPrintedLines(std::move(texts), MaxLineTexts, [&read](const TPrintedTexts& line) {
        return std::none_of(line.begin(), line.end(),
                            [&read](const TTextElement* t) { return read.contains(t); }) &&
               std::any_of(line.begin(), line.end(),
                           [](const TTextElement* t) { return t->isDate(); }) &&
               std::any_of(line.begin(), line.end(),
                           [](const TTextElement* t) { return t->ElementType == tenumber; });
    });
}

// A date of the rows' forms, and right of it money of their decimal mark that moved; with
// inPlace, the date begins where the rows' dates begin and the money ends where theirs ends,
// within a text's height.
bool LooksLikeRow(const TPrintedTexts& line, const TRowForms& forms, bool inPlace)
{
    const TTextElement* date = nullptr;
    for (const TTextElement* t : line) {
        const String text = Trim(t->Value());
        const int reach = std::max(t->Height, 10);
        if (date == nullptr) {
            if (t->isDate() && forms.Dates.contains(DateForm(text)) &&
                (!inPlace || Near(forms.DateLefts, t->Left, reach))) {
                date = t;
            }
        } else if (!t->isDate() && t->isAmount() && t->Left > date->Right() &&
                   forms.Marks.contains(CentsMark(text)) && t->AmountValue() != 0 &&
                   (!inPlace || Near(forms.MoneyRights, t->Right(), reach))) {
            return true;
        }
    }
    return false;
}

// Lines of a page that may be rows left unread; those of a page no row was read on count only
// where they stand as the rows do, two of them at least (a page whose rows all went unread).
struct TCandidates
{
    std::vector<TPrintedTexts> Lines;
    bool PageWithoutRows = false;
};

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

std::vector<String> FindUnreadLines(const TPageList& pages,
                                    const std::vector<std::unique_ptr<TCompleteTable>>& tables,
                                    const std::unordered_set<const TLine*>& taken,
                                    const std::unordered_set<const TLine*>& rows)
{
    std::unordered_set<const TTextElement*> read;
    for (const std::unique_ptr<TCompleteTable>& table : tables) {
        for (const TLine* line : table->Lines) {
            // A section the reading left out on purpose (a title said its lines are no
            // transactions of the account) was read as what it is.
            if (table->skip || taken.contains(line)) {
                read.insert(line->Texts.begin(), line->Texts.end());
            }
        }
    }
    // Lines beside the lines read count too: a line's height above or below them.
    std::vector<TCandidates> candidates;
    const std::map<int, TRegion> regions = RegionsOf(tables, rows);
    for (const std::unique_ptr<TPage>& page : pages) {
        const auto region = regions.find(page->Number);
        const int reach = region != regions.end() ? region->second.LineHeight : 0;
        TCandidates found;
        found.PageWithoutRows = region == regions.end();
        found.Lines = found.PageWithoutRows ? CandidateLines(*page, std::numeric_limits<int>::min(),
                                                             std::numeric_limits<int>::max(), read)
                                            : CandidateLines(*page, region->second.Top - reach,
                                                             region->second.Bottom + reach, read);
        if (!found.Lines.empty()) {
            candidates.push_back(std::move(found));
        }
    }
    std::vector<String> unread;
    if (candidates.empty() || rows.empty()) {
        return unread;
    }
    const TRowForms forms = FormsOf(rows);
    for (const TCandidates& page : candidates) {
        std::vector<String> lines;
        for (const TPrintedTexts& line : page.Lines) {
            if (!LooksLikeRow(line, forms, page.PageWithoutRows)) {
                continue;
            }
            String text;
            for (const TTextElement* t : line) {
                text += (text.empty() ? String() : String(u" ")) + Trim(t->Value());
            }
            lines.push_back(std::move(text));
        }
        if (!page.PageWithoutRows || lines.size() >= 2) {
            unread.insert(unread.end(), lines.begin(), lines.end());
        }
    }
    return unread;
}
