// Line assembly: fitting a collected transaction line to the table's columns, and the header
// made up for lines that have no usable column headings.

#include "statement/CompleteTable.h"

#include "model/AppLog.h"
#include "model/MatchHelper.h"
#include "statement/HeadingWords.h"
#include "statement/ParseArena.h"
#include "statement/StatementColumnMatches.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

namespace {

// The horizontal reach of a group of made-up headings; empty until one is added.
struct TSpan
{
    bool Empty = true;
    int Left = 0;
    int Right = 0;

    void Add(const TTextElement& heading)
    {
        Left = Empty ? heading.Left : std::min(Left, heading.Left);
        Right = Empty ? heading.Right() : std::max(Right, heading.Right());
        Empty = false;
    }
    bool Covers(const TTextElement& e) const
    {
        return !Empty && e.Left <= Right && e.Right() >= Left;
    }
};

const char16_t* BoolText(bool value)
{
    return value ? u"True" : u"False";
}

bool Overlaps(const TTextElement& e, const TTextElement& h)
{
    return e.Right() >= h.Left && h.Right() >= e.Left;
}

// A time of day printed on its own: "10:42", "09:05:33", "2:05 PM". Hours of one or two
// digits, then one or two groups of a colon and two digits.
bool IsTimeOfDay(const String& text)
{
    String s = Trim(text);
    if (s.size() > 3) {
        const String last = UpperCase(s.substr(s.size() - 2));
        if (last == u"AM" || last == u"PM") {
            s = Trim(s.substr(0, s.size() - 2));
        }
    }
    auto digit = [&](size_t k) { return k < s.size() && s[k] >= u'0' && s[k] <= u'9'; };
    size_t i = digit(1) ? 2 : 1;
    if (!digit(0)) {
        return false;
    }
    int groups = 0;
    while (i < s.size() && groups < 2 && s[i] == u':' && digit(i + 1) && digit(i + 2)) {
        i += 3;
        ++groups;
    }
    return groups > 0 && i == s.size();
}

// e, in the gap between heading h and the next heading, belongs to the next one: it starts
// where a cell of that column begins, a column set flush left under its heading centred over
// it. Such a cell shows itself as a text run of the line that starts in the gap and runs into
// the next heading's column; a row that prints its own date teaches the heading where its
// cells begin, for the rows after it whose cell in that column is shorter.
bool CellOfNextColumn(const TLine& line, const TTextElement& e, const TTextElement& h,
                      TTextElement& next)
{
    const int left = e.RunLeftEdge();
    if (next.CellsLeft > h.Right() && next.CellsLeft < next.Left &&
        left >= next.CellsLeft - e.Height / 2) {
        return true;
    }
    const bool ownDate = line.DateText && !line.DateText->IsArtificial;
    for (const TTextElement* x : line.Texts) {
        const int xLeft = x->RunLeftEdge();
        if (std::abs(xLeft - left) <= e.Height / 2 && xLeft > h.Right() && xLeft < next.Left &&
            x->RunRightEdge() >= next.Left) {
            if (ownDate && x->isText()) {
                next.CellsLeft = xLeft;
            }
            return true;
        }
    }
    return false;
}

// The element before first that tells whether first begins a printed line: the one before
// that when the direct neighbour is a number (a stray amount of the line above).
const TTextElement* LineStartNeighbour(const TPage& page, int ifirst)
{
    if (ifirst <= 0 || ifirst > static_cast<int>(page.Texts.size())) {
        return nullptr;
    }
    int index = ifirst - 1;
    if (page.Texts[static_cast<size_t>(index)]->ElementType == tenumber && ifirst > 1) {
        index = ifirst - 2;
    }
    return page.Texts[static_cast<size_t>(index)].get();
}

bool IndexHolds(const TPage& page, const TTextElement* first, int ifirst)
{
    return first && ifirst >= 0 && ifirst < static_cast<int>(page.Texts.size()) &&
           page.Texts[static_cast<size_t>(ifirst)].get() == first;
}

} // namespace

bool TCompleteTable::IsYearAlone(const TTextElement& cell)
{
    const String text = Trim(cell.Value());
    if (text.size() != 4 ||
        !std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
        return false;
    }
    return (text[0] == u'1' && text[1] == u'9') || (text[0] == u'2' && text[1] == u'0');
}

void TCompleteTable::AdjustLineToHeader(TLine& line)
{
    // A copy: the loop body only changes the line, but the headings must stay as they were.
    const std::vector<TTextElement*> headings = Header.Texts;
    auto& texts = line.Texts;
    size_t insertAt = 0;
    int largestHeight = 0;
    bool inserted = false;
    bool severalInOneColumn = false;
    bool previousAmountColumn = false;
    // The empty cell made for the column before, when that column took nothing.
    TTextElement* emptyBefore = nullptr;
    // Whole numbers under a money heading are amounts on a line that prints its own date: a
    // line without one may be a footer ("Page 1 of 4") read into the table.
    const bool wholeAmounts = std::any_of(texts.begin(), texts.end(), [](const TTextElement* e) {
        return e->isDate() && !e->IsArtificial;
    });
    // Elements a heading took, and the first one the heading before refused as a cell of the
    // next column: the next heading looks from there, also where the heading before took
    // elements after it (a description's further line as wide as the cell beside it sorts
    // after that cell's first line).
    std::unordered_set<const TTextElement*> taken;
    const TTextElement* nextColumnFirst = nullptr;

    for (size_t hi = 0; hi < headings.size(); ++hi) {
        TTextElement* h = headings[hi];
        TTextElement* hn = hi + 1 < headings.size() ? headings[hi + 1] : nullptr;
        const bool amountColumn = IsAmountColumn(h->Value());
        const bool dateColumn = IsDateColumn(h->Value());
        const bool nextAmountColumn = hn && IsAmountColumn(hn->Value());
        // The line prints a date of its own under the date heading.
        const bool dateUnder =
            dateColumn && std::any_of(texts.begin(), texts.end(), [h](const TTextElement* e) {
                return e->isDate() && !e->IsArtificial && Overlaps(*e, *h);
            });
        // Built for every heading of every row: only when a log is attached.
        if (LogSinkAttached()) {
            log(u"looking for th:" + h->Value());
            log(String(u"prevamountcolumn:") + BoolText(previousAmountColumn));
            log(String(u"amountcolumn:") + BoolText(amountColumn));
            log(String(u"nextamountcolumn:") + BoolText(nextAmountColumn));
            log(String(u"datecolumn:") + BoolText(dateColumn));
        }
        previousAmountColumn = amountColumn;

        int matched = 0;
        TTextElement* firstMatched = nullptr;
        const size_t from = std::min(
            insertAt, static_cast<size_t>(std::find(texts.begin(), texts.end(), nextColumnFirst) -
                                          texts.begin()));
        nextColumnFirst = nullptr;
        for (size_t ei = from; ei < texts.size(); ++ei) {
            TTextElement* e = texts[ei];
            if (taken.contains(e)) {
                continue;
            }
            const TTextElement* en = ei + 1 < texts.size() ? texts[ei + 1] : nullptr;
            largestHeight = std::max(largestHeight, e->Height);
            // Columns parted by single blanks: a description's words run on under the money
            // heading beside it. Words of the run the column's last word came from stay with
            // it up to the first amount.
            const bool runsOn = matched > 0 && ei == insertAt && !amountColumn && !dateColumn &&
                                nextAmountColumn && !e->isAmount() && !e->isDate() &&
                                e->RunRight > 0 && e->RunLeft == texts[ei - 1]->RunLeft &&
                                e->RunRight == texts[ei - 1]->RunRight;
            if (hn && e->Left >= hn->Left && !runsOn) {
                break;
            }
            if (amountColumn && !IsAmountUnder(*e, *h, wholeAmounts)) {
                continue;
            }
            bool match = hn == nullptr;
            if (hn) {
                const int mid = e->HMiddle();
                const bool overlaps = Overlaps(*e, *h);
                const bool rightOfH = h->Right() < e->Left;
                match = (overlaps && mid < hn->Left) ||
                        (rightOfH && e->Right() < hn->Left && !amountColumn) ||
                        (overlaps && dateColumn && e->isDate()) ||
                        (rightOfH && mid < hn->Left && !amountColumn && !dateColumn &&
                         !(e->isAmount() && nextAmountColumn)) ||
                        (rightOfH && en && en->isAmount() && nextAmountColumn && !amountColumn &&
                         !dateColumn && (!e->isAmount() || e->Right() < hn->Left)) ||
                        (e->Left < h->Left && !amountColumn) ||
                        (amountColumn && e->isAmount() && mid > h->Left && mid < h->Right() &&
                         matched == 0) ||
                        (rightOfH && e->Right() < hn->Left && amountColumn && nextAmountColumn &&
                         e->isAmount()) ||
                        e->Left == h->Left || runsOn;
                // A date column takes nothing but dates (and empty cells), and on a line of no
                // date its cell's second line, a year that begins its text (not the end of a
                // text that is no date, "'Dec 26, 2022").
                if (match && dateColumn && !e->isDate() && !e->Value().empty() &&
                    !(!dateUnder && Overlaps(*e, *h) && IsYearAlone(*e) &&
                      e->RunLeftEdge() >= e->Left - e->Height / 4)) {
                    match = false;
                }
                if (match && rightOfH && !nextAmountColumn && !IsDateColumn(hn->Value()) &&
                    CellOfNextColumn(line, *e, *h, *hn)) {
                    match = false;
                    if (nextColumnFirst == nullptr) {
                        nextColumnFirst = e;
                    }
                }
            }
            if (!match) {
                continue;
            }
            insertAt = ei + 1;
            taken.insert(e);
            if (++matched == 1) {
                firstMatched = e;
            }
            if (LogSinkAttached()) {
                log(u"for " + h->Value() + u" found " + e->Value());
            }
            e->HeaderElement = h;
            if ((dateColumn || amountColumn) && e->Top > line.Top) {
                e->Top = line.Top;
            }
            // A date or money column takes one element.
            if (hn && (amountColumn || dateColumn)) {
                break;
            }
        }
        // After the date column's own date and before the next heading: the time of day
        // printed apart from it is the date cell's; further dates are a second date column's
        // (a value date beside the booking date, under a heading no list names) and go into
        // no other column.
        if (dateColumn && matched > 0 && hn) {
            while (insertAt < texts.size() && texts[insertAt]->Right() < hn->Left) {
                TTextElement* e = texts[insertAt];
                if (IsTimeOfDay(e->Value())) {
                    e->HeaderElement = h;
                    ++matched;
                    ++insertAt;
                } else if (e->isDate() && !e->IsArtificial && !IsDateColumn(hn->Value())) {
                    log(u"second date set aside: " + e->Value());
                    texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(insertAt));
                } else {
                    break;
                }
            }
        }
        // A money column holds one amount: of two amounts under the last heading, with the
        // money column before it empty, the first is that column's, set a little to the right
        // as columns parted by single blanks are.
        if (matched == 2 && amountColumn && emptyBefore != nullptr && firstMatched->isAmount() &&
            texts[insertAt - 1]->isAmount()) {
            log(u"moved to the column before: " + firstMatched->Value());
            firstMatched->HeaderElement = emptyBefore->HeaderElement;
            texts.erase(std::find(texts.begin(), texts.end(), emptyBefore));
            --insertAt;
            matched = 1;
        }
        emptyBefore = nullptr;
        if (matched == 0) {
            log(u"inserting empty for " + h->Value());
            TTextElement* empty = Arena().NewElement(String(), line.Top, h->Left, largestHeight, 1);
            empty->HeaderElement = h;
            taken.insert(empty);
            texts.insert(texts.begin() + static_cast<std::ptrdiff_t>(insertAt), empty);
            ++insertAt;
            inserted = true;
            if (amountColumn) {
                emptyBefore = empty;
            }
        }
        if (matched > 1) {
            severalInOneColumn = true;
        }
    }

    if (inserted || severalInOneColumn) {
        SortElements(texts, TextElementColumnComparer);
        // Where every element has its column, the columns' order decides: a wide line of one
        // column that overlaps a cell of the next one lies in both by its box.
        std::unordered_map<const TTextElement*, size_t> column;
        for (size_t k = 0; k < headings.size(); ++k) {
            column.emplace(headings[k], k);
        }
        if (std::all_of(texts.begin(), texts.end(),
                        [&](const TTextElement* e) { return column.contains(e->HeaderElement); })) {
            std::stable_sort(texts.begin(), texts.end(),
                             [&](const TTextElement* a, const TTextElement* b) {
                                 return column[a->HeaderElement] < column[b->HeaderElement];
                             });
        }
    }

    if (severalInOneColumn) {
        // Fragments of one column are joined into the first of them. The text is built up and
        // assigned once per column: assigning (and so classifying) every intermediate text
        // would make a column of many fragments quadratic.
        // The line is rebuilt without the fragments rather than erasing each one, which
        // would shift the rest of the line once per fragment.
        std::vector<TTextElement*> kept;
        kept.reserve(texts.size());
        String joined;
        bool joining = false;
        auto finishColumn = [&] {
            if (joining) {
                kept.back()->SetValue(joined);
                joining = false;
            }
        };
        for (TTextElement* later : texts) {
            TTextElement* earlier = kept.empty() ? nullptr : kept.back();
            if (earlier == nullptr || earlier->HeaderElement == nullptr ||
                later->HeaderElement != earlier->HeaderElement) {
                finishColumn();
                kept.push_back(later);
                continue;
            }
            if (!joining) {
                joined = earlier->Value();
                joining = true;
            }
            if (joined != later->Value()) {
                joined += u" " + later->Value();
            }
            if (later->Bottom() > earlier->Bottom()) {
                earlier->Height = later->Bottom() - earlier->Top;
                line.Bottom = std::max(line.Bottom, later->Bottom());
            }
            if (LogSinkAttached()) {
                log(u"joined: " + joined);
            }
            // The fragment stays on the page, empty, so that nothing reads it twice.
            later->SetValue(String());
        }
        finishColumn();
        texts = std::move(kept);
    }

    while (texts.size() < headings.size()) {
        TTextElement* h = headings[texts.size()];
        TTextElement* empty = Arena().NewElement(String(), line.Top, h->Left, largestHeight, 1);
        empty->HeaderElement = h;
        texts.push_back(empty);
    }
}

void TCompleteTable::ArtificialHeader(TLine& line)
{
    if (HeaderFound()) {
        return;
    }
    const int aTop = Header.Texts.empty() ? line.Top - 2 : Header.Top;
    Header.Clear();
    // A rejected heading row's debit and credit columns make the line's money columns when
    // one of its amounts lies under them; a line printed in other columns is read without.
    TSpan moneySpan;
    if (DebitColumn && CreditColumn) {
        moneySpan.Add(*DebitColumn);
        moneySpan.Add(*CreditColumn);
        const auto under = [&](const TTextElement* e) {
            return e->isAmount() && moneySpan.Covers(*e);
        };
        if (std::any_of(line.Texts.begin(), line.Texts.end(), under)) {
            Header.AddText(
                Arena().NewElement(u"Debit", aTop, DebitColumn->Left, 1, DebitColumn->Width));
            Header.AddText(
                Arena().NewElement(u"Credit", aTop, CreditColumn->Left, 1, CreditColumn->Width));
        } else {
            moneySpan = TSpan();
        }
    }
    TSpan ownSpan; // the headings made from the line's own elements
    // A rejected heading row's balance column holds the line's balance when the line has an
    // amount left of it: its money columns may have headings no word list knows, and the
    // balances then still settle the amounts' signs.
    TSpan balanceSpan;
    if (BalanceHeading) {
        balanceSpan.Add(*BalanceHeading);
    }
    bool sawAmount = false;
    bool balanceMade = false;

    const auto& texts = line.Texts;
    int amounts = 0;
    int dates = 0;
    bool memoMade = false;
    for (size_t ei = 0; ei < texts.size(); ++ei) {
        const TTextElement* e = texts[ei];
        const TTextElement* en = ei + 1 < texts.size() ? texts[ei + 1] : nullptr;
        const TTextElement* afterNext = ei + 2 < texts.size() ? texts[ei + 2] : nullptr;
        if (e->Value() == u"^" || e->Value() == u"*") {
            continue;
        }
        const bool amountBefore = sawAmount;
        sawAmount = sawAmount || e->isAmount();
        // Fragments under a heading already made belong to that column. The debit and credit
        // headings are measured apart: made first, at the right of most lines, their reach
        // joined with the line's own headings would cover the description as well.
        if (ownSpan.Covers(*e) || moneySpan.Covers(*e)) {
            continue;
        }
        int width = e->Width;
        if (en && e->Right() >= en->Left && e->Bottom() > en->Top && en->Left > e->Left + 2) {
            width = en->Left - e->Left - 1;
        }
        width = std::min(width, 100);

        String name;
        if (e->isWholeNumber() && Length(e->Value()) < 7 && StatementOption != 5 &&
            StatementType != 2 &&
            (TMatchHelper::Match(HeaderText, ChecksSectionWords, false, true) ||
             (en && en->isDate() && afterNext && afterNext->isAmount()))) {
            name = u"Check";
        } else if (ei == 0 && e->isWholeNumber() && Length(e->Value()) < 5) {
            name = u"Row #";
        } else if (e->isAmount() && amountBefore && !balanceMade && balanceSpan.Covers(*e)) {
            balanceMade = true;
            name = u"Balance";
        } else if (e->isAmount()) {
            // Not under the debit and credit headings (a balance): a column of its own, so
            // that neither of them takes it.
            ++amounts;
            name = amounts == 1 ? String(u"Amount") : u"Amount " + IntToStr(amounts);
        } else if (!e->isDate() || (StatementOption == 6 && dates > 0) ||
                   (memoMade && !amountBefore)) {
            // Only the first such element names a memo column; the others get none. A date
            // printed after the description's first words and before the amounts is one of
            // them ("MAGAZINE LUIZA PARC 05/10"): the row's date cell is read.
            if (memoMade) {
                continue;
            }
            memoMade = true;
            name = u"Memo";
        } else {
            ++dates;
            name = dates == 1 ? String(u"Date") : u"Date " + IntToStr(dates);
        }
        Header.AddText(Arena().NewElement(name, aTop, e->Left, 1, width));
        ownSpan.Add(*Header.Texts.back());
    }
    SortElements(Header.Texts, TextElementColumnComparer);
    IsHeaderArtificial = true;
}

bool TCompleteTable::FirstInLine(TPage& page, TTextElement* first, int ifirst)
{
    if (!IndexHolds(page, first, ifirst)) {
        return false;
    }
    TLine probe;
    probe.AddText(first);
    bool startsLine = ifirst == 0;
    if (!startsLine) {
        const TTextElement* prev = LineStartNeighbour(page, ifirst);
        startsLine = prev->Middle() < first->Top || first->Right() < prev->Left;
    }
    if (startsLine) {
        for (size_t j = static_cast<size_t>(ifirst) + 1; j < page.Texts.size(); ++j) {
            TTextElement* e = page.Texts[j].get();
            if (e->Middle() > probe.Bottom || e->Crowded) {
                break;
            }
            probe.AddText(e);
        }
    }
    SortElements(probe.Texts, TextElementColumnComparer);
    const size_t n = probe.Texts.size();
    return (n > 2 || (n == 2 && first->isDate())) && probe.Texts[0] == first;
}

bool TCompleteTable::LineComplete(const TLine& line) const
{
    const TTextElement* balance = BalanceColumn();
    const TTextElement* check = CheckColumn();
    int code = 0;
    for (size_t k = 0; k < line.Texts.size(); ++k) {
        const TTextElement* e = line.Texts[k];
        if (Pos(u"BALANCE", AnsiUpperCase(e->Value())) > 0) {
            code |= 2;
        }
        if (balance && Overlaps(*e, *balance)) {
            continue;
        }
        if (e->ElementType == tenumber && (e->AmountValue() == 0 || k == 0)) {
            continue;
        }
        if (check && Overlaps(*e, *check)) {
            code |= 1;
            continue;
        }
        code |= e->Map();
    }
    return code > 6;
}

bool TCompleteTable::OnlyInLine(TPage& page, TTextElement* first, int ifirst)
{
    if (!IndexHolds(page, first, ifirst)) {
        return false;
    }
    bool startsLine = ifirst == 0;
    if (!startsLine) {
        const TTextElement* prev = LineStartNeighbour(page, ifirst);
        startsLine = prev->Top + prev->Height / 2 < first->Top;
    }
    if (!startsLine) {
        return true;
    }
    TLine gathered;
    gathered.AddText(first);
    for (size_t j = static_cast<size_t>(ifirst) + 1; j < page.Texts.size(); ++j) {
        TTextElement* e = page.Texts[j].get();
        if (e->Top + e->Height / 2 > gathered.Bottom) {
            break;
        }
        gathered.AddText(e);
    }
    return gathered.Texts.size() == 1;
}

void TCompleteTable::BreakLine(TTextElement* t, int tindex, TPage& page)
{
    if (t == nullptr || tindex < 0 || tindex >= static_cast<int>(page.Texts.size())) {
        return;
    }
    const int startWidth = t->Width;
    const int startLength = Length(t->Value());
    if (startLength == 0) {
        return;
    }
    std::vector<String> words = SplitAtBlanks(t->Value());
    if (words.empty()) {
        return;
    }
    size_t n = words.size() - 1;
    std::vector<std::unique_ptr<TTextElement>> pieces;
    while (n >= 1 &&
           (TTextElement::CheckIfAmount(words[n]) || TTextElement::CheckIfDate(words[n]) ||
            TTextElement::CheckIfNumber(words[n]))) {
        const int w = WidthShare(startWidth, Length(words[n]), startLength);
        pieces.push_back(
            std::make_unique<TTextElement>(words[n], t->Top, t->Right() - w, t->Height, w));
        t->Width -= w;
        --n;
    }
    // Made right to left, inserted at once in reading order.
    page.Texts.insert(page.Texts.begin() + tindex + 1, std::make_move_iterator(pieces.rbegin()),
                      std::make_move_iterator(pieces.rend()));
    String rest = words[0];
    for (size_t k = 1; k <= n; ++k) {
        rest += u" " + words[k];
    }
    t->SetValue(rest);
    t->Width = WidthShare(startWidth, Length(rest), startLength);
}
