// Table discovery: one walk over a page's texts that joins texts extraction broke apart and
// decides for each text whether it is the statement period, a section title, the first
// heading of a table or the first text of a transaction line.
#include "statement/PDFStatementParser.h"

#include "model/AppLog.h"
#include "model/DateHelper.h"
#include "model/MatchHelper.h"
#include "statement/CompleteTable.h"
#include "statement/HeadingWords.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace {

const String MonthWords =
    u"\"JAN\",\"FEB\",\"MAR\",\"APR\",\"MAY\",\"JUN\",\"JUL\",\"AUG\",\"SEP\",\"OCT\",\"NOV\","
    u"\"DEC\",\"JANUARY\",\"FEBRUARY\",\"MARCH\",\"APRIL\",\"MAY\",\"JUNE\",\"JULY\",\"AUGUST\","
    u"\"SEPTEMBER\",\"OCTOBER\",\"NOVEMBER\",\"DECEMBER\"";
const String MonthShortWords =
    u"\"JAN\",\"FEB\",\"MAR\",\"APR\",\"MAY\",\"JUN\",\"JUL\",\"AUG\",\"SEP\",\"OCT\",\"NOV\","
    u"\"DEC\"";

// Headings that extraction splits into two texts, joined again in this order.
struct TSplitHeading
{
    const char16_t* First;
    const char16_t* Second;
};
const TSplitHeading SplitHeadings[] = {
    {u"\"Serial\",\"Check\"", u"#"},
    {u"\"Daily\"", u"\"Balance\""},
    {u"\"Statement\"", u"\"Date\""},
    {u"\"Summary of\"", u"\"Checks\""},
    {u"\"Other\"", u"\"Debits\""},
    {u"\"Cardholder\"", u"\"Summary\""},
    {u"\"YOUR TRANSACTION\"", u"\"DETAILS\""},
    {u"\"DAILY\"", u"\"ENDING\",\"ACCOUNT\""},
    {u"\"DAILYACCOUNT\"", u"\"ACTIVITY\""},
    {u"\"HERES\"", u"\"WHAT\""},
    {u"\"HERESWHAT\"", u"\"HAPPENED\""},
};
const TSplitHeading JoinedPhrases[] = {
    {u"\"Balance\"", u"\"forward\""},
    {u"\"Transactions by\"", u"\"date\""},
    {u"\"Your Transaction\"", u"\"details\""},
};

// Every keyword of the lists below holds a letter, so a text without one (an amount, a date
// in digits) matches none; the test saves the matcher's work on most cells of a table.
bool HasLetter(const String& s)
{
    for (char16_t c : s) {
        if (IsLetter(c)) {
            return true;
        }
    }
    return false;
}

bool Exactly(const String& s, const String& words)
{
    return HasLetter(s) && TMatchHelper::Match(s, words, true, true);
}

bool StartsWithWord(const String& s, const String& words)
{
    return HasLetter(s) && TMatchHelper::Match(s, words, false, true);
}

// A heading and the word in parentheses after it ("Débit (EUR)"): the word is the column's
// currency, no column of its own.
bool QualifiedHeading(const String& text)
{
    const String s = Trim(text);
    const size_t open = s.rfind(u'(');
    return !s.empty() && s.back() == u')' && open != String::npos && open > 0 &&
           s.find(u' ', open) == String::npos && Exactly(Trim(s.substr(0, open)), SureHeadingWords);
}

bool HoldsWord(const String& s, const String& words)
{
    return HasLetter(s) && TMatchHelper::Match(s, words, false, false);
}

// A first heading always holds a letter.
bool SureHeading(const String& s, const String& snext, const String& lastHeader)
{
    return HasLetter(s) && TPDFStatementParser::HeaderMatchSure(
                               s, snext, static_cast<std::uint8_t>(StatementOption), lastHeader);
}

// The keyword matcher drops "#" from the text, so a lone "#" is compared as it stands.
bool MatchesSplitPart(const String& s, const char16_t* words)
{
    if (words[0] != u'"') {
        return Trim(s) == words;
    }
    return Exactly(s, words);
}

// A printed line of more cells than any statement table has is read as text: its cells are
// marked, the walk passes over them and heading rows and transaction lines end at them.
void MarkCrowdedLines(TPage& page)
{
    std::map<int, int> cells;
    for (const std::unique_ptr<TTextElement>& e : page.Texts) {
        if (e->LineNumber > 0) {
            ++cells[e->LineNumber];
        }
    }
    for (const std::unique_ptr<TTextElement>& e : page.Texts) {
        e->Crowded = e->LineNumber > 0 && cells[e->LineNumber] > TCompleteTable::MaxCells;
    }
    for (const auto& [line, count] : cells) {
        if (count > TCompleteTable::MaxCells) {
            log(u"line " + IntToStr(line) + u" of page " + IntToStr(page.Number) + u" holds " +
                IntToStr(count) + u" cells: read as text");
        }
    }
}

TTextElement* At(TPage& page, int i)
{
    return (i >= 0 && i < static_cast<int>(page.Texts.size())) ? page.Texts[i].get() : nullptr;
}

int TextCount(const TPage& page)
{
    return static_cast<int>(page.Texts.size());
}

// The index of the first text of the printed line below that of the text at i; -1 when none
// follows within a line's cells.
int LineBelow(TPage& page, int i)
{
    const TTextElement* e = At(page, i);
    if (!e) {
        return -1;
    }
    for (int k = i + 1; k < TextCount(page) && k <= i + TCompleteTable::MaxCells; ++k) {
        if (page.Texts[static_cast<size_t>(k)]->Top > e->Bottom()) {
            return k;
        }
    }
    return -1;
}

// The amount columns kept for rows read without a heading row: money out, money in, balance
// and a few more.
constexpr size_t MostAmountColumns = 6;

// Where the rows read without a heading print their dates and amounts. The places of the
// amounts are kept over the rows: a day's debit and a credit under it stand in two columns.
void RememberUnheadedRow(const TLine& line, TRunState::TUnheadedRow& row)
{
    const auto date =
        std::find_if(line.Texts.begin(), line.Texts.end(), [](auto* t) { return t->isDate(); });
    if (date == line.Texts.end()) {
        return;
    }
    if (!(*date)->IsArtificial) {
        row.Date = (*date)->Value();
        row.DateLeft = (*date)->Left;
        row.DateRight = (*date)->Right();
        row.DateYear = (*date)->Year;
    }
    row.Bottom = line.Bottom;
    row.PageNumber = line.PageNumber;
    const TTextElement* last = nullptr;
    int amounts = 0;
    for (const TTextElement* t : line.Texts) {
        if (t->isAmount()) {
            ++amounts;
            if (last == nullptr || t->Left > last->Left) {
                last = t;
            }
        }
        if (!t->isAmount() || row.AmountRights.size() >= MostAmountColumns ||
            std::any_of(row.AmountRights.begin(), row.AmountRights.end(),
                        [t](int right) { return std::abs(right - t->Right()) <= t->Height; })) {
            continue;
        }
        row.AmountRights.push_back(t->Right());
    }
    if (amounts >= 2) {
        row.BalanceRight = last->Right();
    }
}

// Whether an amount stands in the column whose figures end at right: its own right edge
// there, or its box over that place (the row's figure measured once joined with its mark or
// currency and split again, "232.450,00 Rp" read apart from "CR", the line's figure whole).
bool InAmountColumn(const TTextElement& amount, int right)
{
    return std::abs(right - amount.Right()) <= amount.Height ||
           (amount.Left <= right && right <= amount.Right());
}

// The page's first printed line that opens with a date and prints an amount, looked for from
// the text at i once a page.
const TRunState::TFirstDatedRow& FirstDatedRow(TPage& page, int i, TRunState::TFirstDatedRow& found)
{
    if (found.PageNumber == page.Number) {
        return found;
    }
    found = TRunState::TFirstDatedRow{};
    found.PageNumber = page.Number;
    for (int k = std::max(i, 0); k < TextCount(page); ++k) {
        const TTextElement* date = At(page, k);
        if (!date->isDate() || (k > 0 && At(page, k - 1)->Middle() >= date->Top)) {
            continue;
        }
        std::vector<int> rights;
        int amounts = 0;
        int last = 0;
        for (int j = k + 1; j < TextCount(page) && j <= k + TCompleteTable::MaxCells; ++j) {
            const TTextElement* t = At(page, j);
            if (t->Top > date->Middle()) {
                break;
            }
            if (t->isAmount()) {
                ++amounts;
                last = std::max(last, t->Right());
                if (rights.size() < MostAmountColumns) {
                    rights.push_back(t->Right());
                }
            }
        }
        if (amounts > 0) {
            found.Top = date->Top;
            found.DateLeft = date->Left;
            found.DateRight = date->Right();
            found.AmountRights = std::move(rights);
            found.BalanceRight = amounts >= 2 ? last : 0;
            break;
        }
    }
    return found;
}

} // namespace

void TPDFStatementParser::JoinText(TPage& page, int i, bool widen)
{
    TTextElement* e = page.Texts[i].get();
    TTextElement* e1 = page.Texts[i + 1].get();
    e->SetValue(e->Value() + u" " + e1->Value());
    if (widen) {
        e->Width = e1->Right() - e->Left;
    }
    RemoveText(page, i + 1);
}

bool TPDFStatementParser::PageHoldsHeadingRow(TPage& page)
{
    for (int i = 0; i + 2 < TextCount(page); ++i) {
        if (HeadingRowAt(page, i)) {
            return true;
        }
    }
    return false;
}

bool TPDFStatementParser::HeadingRowAt(TPage& page, int i)
{
    TTextElement* e = At(page, i);
    const TTextElement* e1 = At(page, i + 1);
    return e && e1 && !e->Crowded && SureHeading(e->Value(), e1->Value(), String()) &&
           TTextElement::TextOnlyOnLine(e, i, page) && HeadingsOnLine(page, i) >= 2;
}

bool TPDFStatementParser::HeadingRowBelow(TPage& page, int i)
{
    const int below = LineBelow(page, i);
    return below >= 0 && HeadingRowAt(page, below);
}

bool TPDFStatementParser::TitleOverHeadingRow(TPage& page, int i)
{
    const TTextElement* e = At(page, i);
    const TTextElement* before = At(page, i - 1);
    const TTextElement* after = At(page, i + 1);
    return e && e->isText() && Pos(u" ", Trim(e->Value())) > 0 &&
           !MatchExact(e->Value(), HeadingWords) && (!before || before->Bottom() < e->Middle()) &&
           (!after || after->Top > e->Middle()) && HeadingRowBelow(page, i);
}

int TPDFStatementParser::HeadingsOnLine(TPage& page, int i)
{
    // A heading row names two columns at least; a description that begins with a heading word
    // ("Transaction 32") on a line of its own is no heading row.
    const TTextElement* e = page.Texts[static_cast<size_t>(i)].get();
    int headings = 0;
    for (int k = i; k < TextCount(page) && k < i + TCompleteTable::MaxCells; ++k) {
        const TTextElement* t = page.Texts[static_cast<size_t>(k)].get();
        if (t->Top > e->Bottom()) {
            break;
        }
        headings += HeaderMatch(t->Value()) ? 1 : 0;
    }
    return headings;
}

bool TPDFStatementParser::OtherTablesHeadingRowAt(TPage& page, int i)
{
    const TTextElement* e = At(page, i);
    const TTextElement* before = At(page, i - 1);
    if (!e || (before && before->Bottom() >= e->Middle())) {
        return false;
    }
    // Words only, no number: a row's lines print figures, a heading row none.
    const std::vector<TTextElement*>& own = CurrentTable->Header.Texts;
    int headings = 0;
    bool dateColumn = false;
    bool overOwnHeadings = true;
    for (int k = i; k < TextCount(page) && k < i + TCompleteTable::MaxCells; ++k) {
        const TTextElement* t = page.Texts[static_cast<size_t>(k)].get();
        if (t->Top > e->Bottom()) {
            break;
        }
        if (t->Crowded || !t->isText()) {
            return false;
        }
        dateColumn = dateColumn || TCompleteTable::IsDateColumn(t->Value());
        overOwnHeadings = overOwnHeadings && std::any_of(own.begin(), own.end(), [&](auto* h) {
                              return t->Left <= h->Right() && h->Left <= t->Right();
                          });
        headings += HeaderMatch(t->Value()) ? 1 : 0;
    }
    if (headings < 2) {
        return false;
    }
    // The table's own heading row printed again names its date column over its own headings;
    // one whose headings stand elsewhere is another table's ("Check", "Date Paid", "Amount"
    // under "Date", "Description", "Amount").
    if (dateColumn) {
        return !overOwnHeadings;
    }
    for (const TTextElement* heading : CurrentTable->Header.Texts) {
        if (TCompleteTable::IsDateColumn(heading->Value())) {
            return true;
        }
    }
    return false;
}

void TPDFStatementParser::JoinBrokenTexts(TPage& page, int i)
{
    TTextElement* e = page.Texts[i].get();
    if (StartsWithWord(e->Value(), SureHeadingWords) && !Exactly(e->Value(), SureHeadingWords) &&
        !QualifiedHeading(e->Value()) && !StartsWithWord(e->Value(), SectionTitleWords) &&
        !TitleOverHeadingRow(page, i)) {
        TTextElement::BreakIt(e, i, page);
    }
    if (e->isText() && e->StartsWithDate()) {
        TTextElement::BreakIt(e, i, page);
    }
    if (e->isText() && TTextElement::DotsPartHeadingWords(e->Value())) {
        e->SetValue(ReplaceAll(e->Value(), u".", u" "));
        if (StartsWithWord(e->Value(), DateStartWords)) {
            TTextElement::BreakHeader(e, i, page);
        }
    }
}

// Step 7 of the walk: texts joined with the text after them. Returns true when the element
// is to be handled once more (a "Transaction details" title opened a table).
bool TPDFStatementParser::JoinNeighbours(TPage& page, int i)
{
    TTextElement* e = page.Texts[i].get();
    auto next = [&](int k) { return At(page, i + k); };
    if (!next(1)) {
        return false;
    }
    JoinStackedDateHeading(page, i);
    if (StatementOption == 14) {
        TTextElement* e1 = next(1);
        if (Length(e1->Value()) == 5 && e1->Value()[2] == u'.') {
            e1->SetValue(ReplaceAll(e1->Value(), u".", u"/"));
        }
    }
    // Day, month and year printed as three texts.
    if (next(1) && e->ElementType == tenumber && next(1)->Top == e->Top && next(1)->isText() &&
        Exactly(next(1)->Value(), MonthWords)) {
        JoinText(page, i, false);
        TTextElement* year = next(1);
        if (year && year->isWholeNumber() && year->AmountValue() > 2000 &&
            year->AmountValue() < 2100) {
            JoinText(page, i, false);
        }
    }
    if (next(1) && e->isText() && StrToIntDef(next(1)->Value(), 0) > 0 && next(1)->Top == e->Top &&
        Exactly(e->Value(), MonthShortWords)) {
        JoinText(page, i, false);
    }
    if (next(1) && e->ElementType == tenumber && next(1)->Value() == u"-") {
        e->SetValue(u"-" + e->Value());
        e->Width = next(1)->Right() - e->Left;
        RemoveText(page, i + 1);
    }
    if (next(1) && e->isText()) {
        for (const TSplitHeading& pair : SplitHeadings) {
            if (MatchesSplitPart(e->Value(), pair.First) &&
                MatchesSplitPart(next(1)->Value(), pair.Second)) {
                JoinText(page, i, true);
                break;
            }
        }
    }
    // Words of one heading printed as two texts; two headings a column gap apart whose words
    // happen to spell a third ("Data" and "Valor", two columns' first lines) stay two.
    if (next(1) && std::abs(e->Top - next(1)->Top) < 2 && e->WordGapBefore(*next(1)) &&
        Exactly(e->Value() + next(1)->Value(), SureHeadingWords)) {
        JoinText(page, i, true);
    }
    if (next(1) && e->isText() && Exactly(e->Value(), u"\"Transaction\"") &&
        Exactly(next(1)->Value(), u"\"details\"")) {
        JoinText(page, i, true);
        FlushTable(false, e->Value(), false);
        CurrentTable->HeaderText = e->Value();
        CurrentTable->skip = false;
        CurrentTable->credits = false;
        CurrentTable->checks = false;
        log(u"special Transaction details flush");
        return true;
    }
    for (const TSplitHeading& pair : JoinedPhrases) {
        if (next(1) && e->isText() && Exactly(e->Value(), pair.First) &&
            Exactly(next(1)->Value(), pair.Second)) {
            JoinText(page, i, true);
        }
    }
    // A period printed as date, "to", date becomes one text.
    if (next(1) && next(2) && e->isDate() && Exactly(next(1)->Value(), u"\"through\",\"to\"") &&
        next(2)->isDate()) {
        JoinText(page, i, true);
        JoinText(page, i, true);
        log(e->Value());
        if (CurrentTable->Lines.empty()) {
            FlushTable(false, String(), false);
        }
    }
    if (next(1) && e->isText() && next(1)->isWholeNumber() && TDateHelper::HasMonth(e->Value())) {
        e->SetValue(Trim(e->Value()) + u" " + Trim(next(1)->Value()));
        e->Width = next(1)->Right() - e->Left;
        RemoveText(page, i + 1);
    }
    return false;
}

// Step 10 of the walk: a title printed as two or three texts on one row. Its words stand a
// word gap apart; texts a column gap apart are headings of a row ("Plimsk", "Trisko" and,
// far right, "Credits"), whatever their words spell together.
void TPDFStatementParser::AssembleTitle(TPage& page, int i)
{
    TTextElement* e = page.Texts[i].get();
    TTextElement* e1 = At(page, i + 1);
    TTextElement* e2 = At(page, i + 2);
    const String& lastHeader = CurrentTable->HeaderText;
    auto part = [&](const TTextElement* before, TTextElement* t, const String& s) {
        return t && t->isText() && t->Top == e->Top && before->WordGapBefore(*t) &&
               !SureHeading(t->Value(), String(), lastHeader) && Length(s + t->Value()) < 40;
    };
    String s = e->Value();
    if (!e->isText() || !part(e, e1, s)) {
        return;
    }
    s += e1->Value();
    if (part(e1, e2, s)) {
        s += e2->Value();
    }
    if (HoldsWord(s, SectionTitleWords)) {
        JoinText(page, i, true);
        TTextElement* next = At(page, i + 1);
        if (next && next->isText() && next->Top == e->Top) {
            JoinText(page, i, true);
        }
    }
}

void TPDFStatementParser::ReadLeapDayAsDate(TTextElement& e)
{
    const TCompleteTable& table = *CurrentTable;
    if (!e.isText() || table.fromdate <= 0 || table.todate <= 0 || Length(e.Value()) > 12) {
        return;
    }
    TDateTime d = 0;
    if (TDateHelper::ConvertDate(e.Value(), d, -1)) {
        return; // printed with its year
    }
    for (int y = YearOf(table.fromdate); y <= YearOf(table.todate); ++y) {
        if (y == StatementYear || !TDateHelper::ConvertDate(e.Value(), d, y) ||
            std::floor(d) < std::floor(table.fromdate) ||
            std::floor(d) > std::floor(table.todate)) {
            continue;
        }
        // Classification reads the statement year; give it the year of the period that
        // holds the day.
        const int saved = StatementYear;
        StatementYear = y;
        e.SetValue(e.Value());
        StatementYear = saved;
        return;
    }
}

void TPDFStatementParser::WalkPage(TPage& page, TRunState& state)
{
    MarkCrowdedLines(page);
    if (!CurrentTable) {
        FlushTable(false, String(), false);
        log(u"flush for new page");
    } else if (PageHoldsHeadingRow(page)) {
        if (WebPrinted || StatementOption == 31) {
            FlushTable(true, CurrentTable->HeaderText, false);
        } else {
            FlushTable(false, String(), false);
        }
    }

    int i = 0;
    int repeats = 0; // a "Transaction details" title is handled twice, never more
    // To the page's last text: a row printed as one text may be the page's last.
    while (i < TextCount(page)) {
        const int start = i;
        TTextElement* e = page.Texts[i].get();
        if (e->Crowded) {
            ++i;
            continue;
        }
        if (e->Value() == u"DETAILED") {
            log(u"0");
        }
        JoinBrokenTexts(page, i);

        // A period printed date, date, "TO" reads date, "TO", date.
        if (TTextElement* e1 = At(page, i + 1); e1 && At(page, i + 2)) {
            TTextElement* e2 = At(page, i + 2);
            if (e->isDate() && e1->isDate() && Exactly(e2->Value(), u"\"THROUGH\",\"TO\"")) {
                const String date = e1->Value();
                e1->SetValue(e2->Value());
                e2->SetValue(date);
                e2->Top = e1->Top;
                if (CurrentTable->Lines.empty()) {
                    FlushTable(false, String(), false);
                }
            }
        }
        e->SetValue(ReplaceAll(e->Value(), u"=", String()));
        if (StatementOption == 1 && Length(e->Value()) == 12 &&
            LeftStr(e->Value(), 2) == RightStr(e->Value(), 2)) {
            e->SetValue(LeftStr(e->Value(), 6));
        }
        if (StatementOption == 14 && Length(e->Value()) == 5 && e->Value()[2] == u'.') {
            e->SetValue(ReplaceAll(e->Value(), u".", u"/"));
            log(e->Value());
        }
        if (JoinNeighbours(page, i) && repeats++ < 1) {
            continue;
        }
        repeats = 0;

        if (CurrentTable->HeaderFound()) {
            if (page.Number >= 2 && i == 0 && !CurrentTable->skip) {
                bool datesFollow = false;
                for (int k = 0; k + 1 < TextCount(page); ++k) {
                    if (page.Texts[k]->isDate()) {
                        datesFollow = true;
                        break;
                    }
                }
                // A table that runs over a page break keeps its headings.
                if (datesFollow) {
                    FlushTable(true, CurrentTable->HeaderText, false);
                } else {
                    FlushTable(false, String(), false);
                }
            }
            StatementPeriodStep(page, i, true, state);
        } else if (StatementPeriodStep(page, i, false, state)) {
            ++i;
            continue;
        }
        if (e->Value().empty()) {
            ++i;
            continue;
        }
        AssembleTitle(page, i);

        TTextElement* e1 = At(page, i + 1);
        // A heading row further down starts a table of its own, with its own columns, also
        // where its first heading starts no table ("N° de compte", "Libellé", "Montant euros").
        // A line that prints a figure is a row, whatever its words begin with (a type
        // "Lastschrift" before the payee "NETFLIX.COM" on a row without its date). Headings
        // on the line right under the heading row, before any row, are its lower line ("Dekont
        // No" and "Öncesi Tarih" under "Valör"), no table of their own.
        const TLine& header = CurrentTable->Header;
        const bool lowerHeadingLine = CurrentTable->Lines.empty() && e->Top > header.Top &&
                                      e->Top - header.Bottom < e->Height;
        if (CurrentTable->HeaderFound() && StatementOption != 3 && e1 && !lowerHeadingLine &&
            ((SureHeading(e->Value(), e1->Value(), CurrentTable->HeaderText) &&
              (SureHeading(e1->Value(), String(), CurrentTable->HeaderText) ||
               HeadingRowAt(page, i)) &&
              !TitleOverHeadingRow(page, i) && !LineHoldsFigure(page, i)) ||
             OtherTablesHeadingRowAt(page, i))) {
            FlushTable(false, CurrentTable->HeaderText, false);
            log(u"non td new header found flush");
        } else if (CurrentTable->HeaderFound() && StatementOption != 3 && e->isText() &&
                   !LineHoldsFigure(page, i)) {
            // A line of text over another table's heading row is that table's title, no row.
            if (const int below = LineBelow(page, i);
                below >= 0 && OtherTablesHeadingRowAt(page, below)) {
                FlushTable(false, CurrentTable->HeaderText, false);
                log(u"title of another table: " + e->Value());
            }
        }
        if (SectionTitleStep(page, i, state)) {
            continue;
        }
        e1 = At(page, i + 1);
        ReadLeapDayAsDate(*e);

        if (CurrentTable->HeaderFound()) {
            i = DispatchUnderHeader(page, i);
        } else {
            i = DispatchWithoutHeader(page, i, state);
        }
        // Every path moves on; a helper that hands back the same index would hold the walk.
        if (i <= start) {
            i = start + 1;
        }
    }
}

int TPDFStatementParser::DispatchUnderHeader(TPage& page, int i)
{
    TTextElement* e = page.Texts[i].get();
    TCompleteTable* table = CurrentTable;
    TLine& header = table->Header;
    if (e->isDate() && !header.Texts.empty() && e->Right() < header.Left &&
        HoldsWord(header.Texts[0]->Value(), DateStartWords)) {
        // The date column reaches left to the dates under it.
        header.Texts[0]->Left = e->Left;
        header.Left = e->Left;
    }
    if (!e->UnderLine(header) || table->InLines(e)) {
        return i + 1;
    }
    if (e->isDate()) {
        table->LastDate = e->Value();
    }
    if (StatementOption == 3 && !e->isDate()) {
        return i + 1;
    }
    if (e->Value() == u"DETAILED") {
        log(u"1");
    }
    const int start = i;
    TLine* line = table->FindLine(page, e, i);
    if (!line) {
        return start + 1;
    }
    table->Lines.push_back(line);
    if (!table->skip) {
        if (!table->HeaderText.empty()) {
            LastGoodTable = table;
        } else if (LastGoodTable) {
            table->HeaderText = LastGoodTable->HeaderText;
            table->debits = LastGoodTable->debits;
            table->credits = LastGoodTable->credits;
            table->checks = LastGoodTable->checks;
        }
    }
    return i;
}

int TPDFStatementParser::DispatchWithoutHeader(TPage& page, int i, TRunState& state)
{
    TTextElement* e = page.Texts[i].get();
    TTextElement* e1 = At(page, i + 1);
    TCompleteTable* table = CurrentTable;
    if (!HoldsWord(e->Value(), u"\"SERIAL SEQUENCE\"") &&
        !(e1 && e1->isAmount() && e1->Top == e->Top)) {
        if (TTextElement::DotsPartHeadingWords(e->Value())) {
            e->SetValue(ReplaceAll(e->Value(), u".", u" "));
        }
        if (!e1 || !e1->isAmount()) {
            TTextElement::BreakHeader(e, i, page);
        }
        e1 = At(page, i + 1);
    }

    // A row of the day above, printed without its date, takes the day's; its first word may
    // be a heading's ("Uttak" in a type column), but a heading row prints no figure.
    if (DateRowOfTheDay(page, i, state)) {
        e = page.Texts[static_cast<size_t>(i)].get();
        e1 = At(page, i + 1);
    }
    const int start = i;
    if ((!state.headerNeedsChecks || table->checks) && e1 &&
        SureHeading(e->Value(), e1->Value(), table->HeaderText)) {
        if (page.Number == 3) {
            log(u"1");
        }
        if (!FindHeader(page, e, i)) {
            FindHeaderByCells(page, i, true);
        }
        return table->HeaderFound() ? i : start + 1;
    }

    if (FindHeaderByCells(page, i, false)) {
        return i;
    }

    // A line without a heading.
    TLine* line = nullptr;
    const bool laterDate = e1 && e1->isDate() && e1->DateValue() - e->DateValue() > 20;
    if ((e->isDate() || e->StartsWithDate() || table->checks ||
         (e->isWholeNumber() && e1 && e1->isDate())) &&
        !table->InLines(e) && table->FirstInLine(page, e, i) && !laterDate) {
        if (e->Value() == u"DETAILED") {
            log(u"2");
        }
        line = table->FindLine(page, e, i);
    }
    if (!line && e->isWholeNumber() && !table->InLines(e) && table->FirstInLine(page, e, i) && e1 &&
        (e1->isDate() || e1->StartsWithDate())) {
        if (e->Value() == u"DETAILED") {
            log(u"3");
        }
        line = table->FindLine(page, e, i);
    }
    if (!line) {
        return start + 1;
    }
    table->Lines.push_back(line);
    RememberUnheadedRow(*line, state.unheadedRow);
    if (!table->HeaderText.empty()) {
        LastGoodTable = table;
    } else if (LastGoodTable && !LastGoodTable->skip) {
        table->HeaderText = LastGoodTable->HeaderText;
        table->debits = LastGoodTable->debits;
        table->credits = LastGoodTable->credits;
        table->checks = LastGoodTable->checks;
    }
    // Each line found without a heading forms a table of its own, with a made-up heading.
    table->ArtificialHeader(*line);
    SortElements(line->Texts, TextElementColumnComparer);
    table->AdjustLineToHeader(*line);
    FlushTable(false, CurrentTable->HeaderText, true);
    // The refused heading row's debit, credit and balance columns stand over all the lines
    // below it, not only the first.
    CurrentTable->DebitColumn = table->DebitColumn;
    CurrentTable->CreditColumn = table->CreditColumn;
    CurrentTable->BalanceHeading = table->BalanceHeading;
    return i;
}

bool TPDFStatementParser::DateRowOfTheDay(TPage& page, int i, TRunState& state)
{
    const TRunState::TUnheadedRow& row = state.unheadedRow;
    const TTextElement* e = At(page, i);
    if (row.AmountRights.empty() || e == nullptr || e->Crowded || !e->isText() ||
        (i > 0 && At(page, i - 1)->Middle() >= e->Top)) {
        return false;
    }
    // The line follows the row (or the day's row before it) on its page, a line's gap at most
    // below, or opens the next page above its first dated row; its text starts right of the
    // row's date: its date cell is empty.
    int dateLeft = row.DateLeft;
    int dateRight = row.DateRight;
    const std::vector<int>* amountRights = &row.AmountRights;
    int balanceRight = row.BalanceRight;
    if (page.Number == row.PageNumber) {
        if (e->Top <= row.Bottom || e->Top - row.Bottom > 2 * e->Height) {
            return false;
        }
    } else if (page.Number == row.PageNumber + 1) {
        const TRunState::TFirstDatedRow& below = FirstDatedRow(page, i, state.firstDatedRow);
        if (below.AmountRights.empty() || e->Top >= below.Top) {
            return false;
        }
        dateLeft = below.DateLeft;
        dateRight = below.DateRight;
        amountRights = &below.AmountRights;
        balanceRight = below.BalanceRight;
    } else {
        return false;
    }
    if (e->Left <= dateRight) {
        return false;
    }
    int money = 0;
    for (int k = i; k < TextCount(page) && k < i + TCompleteTable::MaxCells; ++k) {
        const TTextElement* t = At(page, k);
        if (t->Top > e->Middle()) {
            break;
        }
        if (t->isDate()) {
            return false;
        }
        if (t->isAmount()) {
            if (std::none_of(amountRights->begin(), amountRights->end(),
                             [t](int right) { return InAmountColumn(*t, right); })) {
                return false;
            }
            money += balanceRight == 0 || !InAmountColumn(*t, balanceRight) ? 1 : 0;
        }
    }
    if (money == 0) {
        return false;
    }
    auto date = std::make_unique<TTextElement>(row.Date, e->Top, dateLeft, e->Height,
                                               dateRight - dateLeft + 1);
    if (!date->isDate()) {
        return false;
    }
    date->Year = row.DateYear;
    date->IsArtificial = true;
    log(u"a row of the day above, its date printed once: " + e->Value());
    page.Texts.insert(page.Texts.begin() + i, std::move(date));
    return true;
}
