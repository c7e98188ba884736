// Line collection: gathering the page elements of one transaction, which is often printed
// over two or three lines, and deciding where it ends.

#include "statement/CompleteTable.h"

#include "model/AppLog.h"
#include "model/DateHelper.h"
#include "model/MatchHelper.h"
#include "statement/HeadingWords.h"
#include "statement/ParseArena.h"
#include "statement/StatementColumnMatches.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Balances and totals that close a transaction line: the first 61 words of the list.
const char* const TotalLineWordsHead =
    "\"START BALANCE\",\"CLOSING TOTAL\",\"TOTAL OF\",\"SUBTOTAL\",\"SALDO AWAL\","
    "\"SALDO AKHIR\",\"CLOSING BALANCE\",\"NEW BALANCE\",\"OPENING BALANCE\","
    "\"BALANCE BROUGHT FORWARD\",\"Saldo oorgebring\",\"Average credit balance\","
    "\"SALDO ANTERIOR\",\"SALDO INICIAL\",\"Openingsaldo\",\"Afsluitingsaldo\","
    "\"BALANCE FORWARD\",\"TOTALS\",\"TOTAL WITHDRAWALS\",\"TOTAL DEPOSITS\","
    "\"NET AMOUNT ACTIVITY\",\"CLOSING TOTALS\",\"TOTAL CHECKS\",\"TOTAL CHECKS PAID\","
    "\"Votre ancien solde\",\"Votre nouveau solde\",\"TOTAL PAYMENT ACTIVITY\","
    "\"TOTAL PURCHASE ACTIVITY\",\"TOTAL CHECKS PAID\",\"Total des opérations\","
    "\"Nouveau solde\",\"TOTAL TRANSACTIONS THIS\",\"TOTAL OTHER\",\"SALDO INIZIALE\","
    "\"SALDO FINALE\",\"TOTAL ATM\",\"Zůstatek\",\"ALANCE\",\"MINIMUM DUE\","
    "\"PLEASE PAY AT LEAST\",\"OPEN BALANCE\",\"CLOSE BALANCE\",\"RESULTS TOTAL\","
    "\"TOTAL TRANSACTIONS FOR\",\"TOTAL PURCHASES\",\"NET AMOUNT OF MONTHLY\","
    "\"CLOSING BALANCE\",\"TOTAL DEBITS\",\"TOTAL CREDITS\",\"TOTAL INTEREST\","
    "\"TOTAL DEPOSIT\",\"TOTAL WITH\",\"TOTAL CHAR\",\"TOTAL PAY\",\"TOTAL EL\",\"TOTAL ADD\","
    "\"TOTAL SUB\",\"TOTAL NEW\",\"TOTAL CHE\",\"TOTAL ATM\",\"TOTAL FEE\"";

// Section ends, the last four words of the list.
const char* const TotalLineWordsTail =
    "\"Please detach here\",\"Gap in check sequence\",\"THERE WERE\",\"continued on\"";

// Words that open a line of totals, in the languages statements are printed in.
const char* const TotalOpeningWords =
    "\"TOTAL\",\"TOTALS\",\"SUBTOTAL\",\"GRANDTOTAL\",\"TOTAAL\",\"SUBTOTAAL\",\"TOTALE\","
    "\"TOTALI\",\"SUBTOTALE\",\"TOTAUX\",\"SOUSTOTAL\",\"SUMME\",\"ZWISCHENSUMME\",\"GESAMT\","
    "\"GESAMTSUMME\",\"TOTALT\",\"SUMMA\",\"YHTEENSÄ\",\"RAZEM\",\"CELKEM\",\"ÖSSZESEN\","
    "\"TOPLAM\",\"ИТОГО\",\"ИТОГИ\",\"ВСЕГО\",\"РАЗОМ\",\"УСЬОГО\",\"ΣΥΝΟΛΟ\",\"合计\",\"合計\","
    "\"总计\",\"總計\",\"小计\",\"小計\",\"합계\",\"JUMLAH\"";

// Words that name the account's balance: a line of the opening or closing balance begins with
// one or has one for its second word ("Saldo final", "Nouveau solde", "Neuer Kontostand").
const char* const BalanceNameWords = "\"SALDO\",\"SOLDE\",\"SALDI\",\"KONTOSTAND\",\"ОСТАТОК\","
                                     "\"САЛЬДО\",\"ZŮSTATEK\",\"BAKİYE\",\"BAKIYE\","
                                     "\"EGYENLEG\",\"余额\",\"餘額\",\"残高\",\"잔액\"";

// A sign printed apart from its amount stands beside it: the gap between the two is under the
// amount's text height (measure's). A dash a column away is the mark of an empty cell.
bool Beside(const TTextElement& left, const TTextElement& right, const TTextElement& measure)
{
    return static_cast<long long>(right.Left) - left.Right() <= measure.Height;
}

const String MonthShortWords = u"\"JAN\",\"FEB\",\"MAR\",\"APR\",\"MAY\",\"JUN\",\"JUL\","
                               u"\"AUG\",\"SEP\",\"OCT\",\"NOV\",\"DEC\"";

// The lists asked about for every element a line collection meets, kept as TKeywords so that
// the matcher does not compare their texts on every question.
struct TLineWords
{
    TKeywords Balance{BalanceWords};
    TKeywords TotalLine{TCompleteTable::TotalLineWords()};
    TKeywords SectionTitle{SectionTitleWords};
    TKeywords AmountOrBalance{AmountWords + u"," + BalanceWords};
    TKeywords SignMarks{u"\"CR\",\"DB\",\"DR\"," + DebitMarkWords + u"," + CreditMarkWords};
    TKeywords DebitMarks{DebitMarkWords};
    TKeywords CreditMarks{CreditMarkWords};
    TKeywords Flags{DebitFlagWords + u"," + CreditFlagWords};
    TKeywords MonthShort{MonthShortWords};
    TKeywords LowerLine{SectionTitleWords + u"," + FromUtf8(TotalLineWordsHead)};
    TKeywords Total{u"\"TOTAL\""};
    TKeywords TotalOpening{FromUtf8(TotalOpeningWords)};
    TKeywords BalanceName{FromUtf8(BalanceNameWords)};
    TKeywords Balance2{u"\"BALANCE\""};
};

const TLineWords& LineWords()
{
    static const TLineWords words;
    return words;
}

bool IsPositiveInteger(const String& s)
{
    int value = 0;
    return TryStrToInt(s, value) && value > 0;
}

} // namespace

namespace {

// t, right of the last heading, is that column's value all the same: a money column whose
// heading is set left of its right-aligned figures. It is an amount on the row of the line's
// amount, within a heading's width of it, and nothing of the line stands under the heading.
bool LastColumnValue(const TLine& line, const TTextElement& t, const TTextElement& last)
{
    const TTextElement* amount = line.AmountText;
    if (!t.isAmount() || amount == nullptr || t.Top > amount->Bottom() ||
        t.Bottom() < amount->Top || t.Left > last.Right() + last.Width) {
        return false;
    }
    return std::none_of(line.Texts.begin(), line.Texts.end(),
                        [&](const TTextElement* e) { return e->Right() >= last.Left; });
}

// t, right of the last heading, is the flag of the line's amount ("D", "C") in a flag column
// whose heading the header did not take: short, on the amount's row, right of it.
bool FlagOfTheAmount(const TLine& line, const TTextElement& t, const TKeywords& flags)
{
    const TTextElement* amount = line.AmountText;
    return amount != nullptr && t.isText() && t.Left > amount->Right() &&
           t.Top <= amount->Bottom() && t.Bottom() >= amount->Top && Length(Trim(t.Value())) <= 5 &&
           MatchExact(Trim(t.Value()), flags);
}

// The longest text taken for two amounts run together.
constexpr int MaxGluedAmounts = 40;

// A block that runs over two money columns of the header holding two amounts without a gap
// ("$1,875.42$5,243.67", as one engine joins what another hands out apart): the columns win,
// and it is split where the second amount begins. The second part is inserted after it.
void SplitAcrossMoneyColumns(TTextElement* t, int i, TPage& page, const TLine& header)
{
    const String& v = t->Value();
    const int length = Length(v);
    if (t->isDate() || t->isAmount() || length > MaxGluedAmounts || v.find(u' ') != String::npos) {
        return;
    }
    int columns = 0;
    for (const TTextElement* h : header.Texts) {
        if (TCompleteTable::IsAmountColumn(h->Value()) && t->Right() >= h->Left &&
            h->Right() >= t->Left) {
            ++columns;
        }
    }
    if (columns < 2) {
        return;
    }
    for (int k = 1; k < length; ++k) {
        const String first = v.substr(0, static_cast<size_t>(k));
        const String second = v.substr(static_cast<size_t>(k));
        if (CentsMark(first) == 0 || CentsMark(second) == 0 ||
            !TTextElement::CheckIfAmount(first) || !TTextElement::CheckIfAmount(second)) {
            continue;
        }
        const int width = WidthShare(t->Width, k, length);
        page.Texts.insert(page.Texts.begin() + i + 1,
                          std::make_unique<TTextElement>(second, t->Top, t->Left + width, t->Height,
                                                         std::max(t->Width - width, 1)));
        t->SetValue(first);
        t->Width = std::max(width, 1);
        return;
    }
}

// Where the row's money begins: the left edge of its first amount (a long reference number is
// none), or of a money heading further left: a found one, or, under a made-up heading row, one
// of a refused heading row (a found heading row names the money columns itself; a refused
// row's heading may be a word of the page head, the bank's "Crédit" in its name).
int MoneyLeft(const TLine& line, const TCompleteTable& table)
{
    int left = line.AmountText->Left;
    const auto amount = std::find_if(line.Texts.begin(), line.Texts.end(),
                                     [](const TTextElement* e) { return e->isAmount(); });
    if (amount != line.Texts.end()) {
        left = (*amount)->Left;
    }
    for (const TTextElement* h : table.Header.Texts) {
        if (TCompleteTable::IsAmountColumn(h->Value())) {
            left = std::min(left, h->Left);
        }
    }
    for (const TTextElement* h : {table.DebitColumn, table.CreditColumn, table.BalanceHeading}) {
        if (h != nullptr && table.IsHeaderArtificial) {
            left = std::min(left, h->Left);
        }
    }
    return left;
}

// One past the last element of the printed line that t (at index i) begins, when t is a text
// and none of the line's elements reaches moneyLeft, where the row's money begins; -1 when
// one does. figures tells whether the line holds an amount, a date or a number.
int DescriptionLineEnd(const TPage& page, const TTextElement& t, int i, int moneyLeft,
                       bool& figures)
{
    figures = false;
    if (!t.isText() || t.Right() >= moneyLeft) {
        return -1;
    }
    const int count = static_cast<int>(page.Texts.size());
    int end = i + 1;
    for (; end < count && end - i < TCompleteTable::MaxCells; ++end) {
        const TTextElement* e = page.Texts[static_cast<size_t>(end)].get();
        if (e->Top > t.Bottom() || e->Crowded) {
            break;
        }
        if (e->Right() >= moneyLeft) {
            return -1;
        }
        figures = figures || !e->isText();
    }
    return end;
}

// A printed line under a row that has its amount, none of whose texts reaches the row's money,
// only goes on with the row's description: a figure in it ("FOREIGN CURRENCY 3.01 USD", a card
// payment's "29.02 19:37") is a word of the description, not the amount or date of a row of
// its own. Its elements (t, at index i, and those after it up to end) are joined into t,
// which stays a text; false, and the page untouched, when the joined text would not be one.
bool JoinDescriptionLine(TParseArena& arena, TPage& page, TTextElement* t, int i, int end)
{
    String joined = t->Value();
    int right = t->Right();
    for (int j = i + 1; j < end; ++j) {
        const TTextElement* e = page.Texts[static_cast<size_t>(j)].get();
        joined += u" " + e->Value();
        right = std::max(right, e->Right());
    }
    TTextElement probe(joined, t->Top, t->Left, t->Height, std::max(right - t->Left, 1));
    if (!probe.isText()) {
        return false;
    }
    t->SetValue(joined);
    t->Width = probe.Width;
    // Kept alive by the arena and taken out of the page at once.
    for (int j = i + 1; j < end; ++j) {
        arena.KeepElement(std::move(page.Texts[static_cast<size_t>(j)]));
    }
    page.Texts.erase(page.Texts.begin() + i + 1, page.Texts.begin() + end);
    return true;
}

// For a line whose texts are not looked at.
const std::vector<TTextElement*> NoTexts;

// The fewest letters of a reference printed without digits.
constexpr size_t MinLettersCode = 6;

// The line opens with a code (a reference or receipt number: one word with a digit or of
// capitals only, no figure with decimals) printed on the printed line of its first date, left
// of it, with nothing between.
bool OpensWithCode(const TLine& line, const TTextElement& first)
{
    const TTextElement* date = line.DateText;
    if (date == nullptr || date->IsArtificial || first.isDate() || first.Right() >= date->Left ||
        first.Top > date->Middle() || date->Top > first.Middle()) {
        return false;
    }
    // A code holds digits, or is a run of capitals as long as a reference is (a made-up one of
    // letters only): a short word of capitals before the date is a weekday or a type.
    const String code = Trim(first.Value());
    const bool digits =
        std::any_of(code.begin(), code.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    const bool capitals =
        code.size() >= MinLettersCode &&
        std::all_of(code.begin(), code.end(), [](char16_t c) { return c >= u'A' && c <= u'Z'; });
    if (code.find_first_of(u" .,") != String::npos || (!digits && !capitals)) {
        return false;
    }
    return std::none_of(line.Texts.begin(), line.Texts.end(), [&](const TTextElement* t) {
        return t != &first && t != date && t->Left > first.Right() && t->Right() < date->Left &&
               t->Top <= date->Middle() && t->Bottom() >= date->Top;
    });
}

// t, a year alone, begins the printed line right under the line's date, within its column.
bool YearUnderDate(const TLine& line, const TTextElement& t)
{
    const TTextElement* date = line.DateText;
    return date != nullptr && !date->IsArtificial && TCompleteTable::IsYearAlone(t) &&
           t.Top > date->Middle() && t.Top - date->Bottom() <= date->Height &&
           t.Left < date->Right() && date->Left < t.Right() && t.Left <= line.Left + t.Height / 4;
}

// t, a text on a printed line below the line so far, lies within a blank line of it, in the
// row's description (right of its date) and short of any date of its own, and its printed line
// holds an amount: the line, which holds a description but no amount yet, runs on to it. A
// line that says total or names the balance is no row's description.
bool RunsOnToItsAmount(const TLine& line, TTextElement& t, int i, TPage& page)
{
    if (!t.isText() || t.StartsWithDate() || line.DateText == nullptr ||
        t.Left <= line.DateText->Right() || t.Top <= line.Bottom ||
        t.Top - line.Bottom > 2 * t.Height) {
        return false;
    }
    String description;
    for (const TTextElement* e : line.Texts) {
        if (e->isText() && !e->Value().empty()) {
            description += (description.empty() ? u"" : u" ") + e->Value();
        }
    }
    return !description.empty() && !TCompleteTable::SaysTotal(description) &&
           TTextElement::AmountOnLine(&t, i, page);
}

// A row whose amounts are all zero is never a transaction. When its own description stands
// above its amount (the row prints its amount on its last line) and the lines printed below
// that amount run on to a line that holds an amount of its own, those lines are that row's
// description set above its amount in the same way: they are left to the next line instead
// of leaving with the zero row. texts[from..to] are the page elements the line walked; true
// when the line was cut, to is then the index the next line starts at.
bool LeaveLinesBelowZeroRow(TParseArena& arena, TLine*& line, const TPage& page, int from, int& to)
{
    const TTextElement* zero = line->AmountText;
    const int count = static_cast<int>(page.Texts.size());
    if (zero == nullptr || to >= count) {
        return false;
    }
    const auto& texts = line->Texts;
    const bool allZero = std::all_of(texts.begin(), texts.end(), [](const TTextElement* e) {
        return !e->isAmount() || e->AmountValue() == 0;
    });
    const auto amountAt = std::find(texts.begin(), texts.end(), zero);
    if (!allZero || amountAt == texts.end()) {
        return false;
    }
    const bool ownAbove = std::any_of(texts.begin(), amountAt, [&](const TTextElement* e) {
        return !e->IsArtificial && e->isText() && e->Bottom() < zero->Top;
    });
    const auto cut = std::find_if(amountAt + 1, texts.end(),
                                  [&](const TTextElement* e) { return e->Top > zero->Bottom(); });
    if (!ownAbove || cut == texts.end() ||
        !std::all_of(cut, texts.end(), [](const TTextElement* e) {
            return e->ElementType != tedate && !e->IsArtificial &&
                   (e->ElementType != tenumber || e->isWholeNumber());
        })) {
        return false;
    }
    // The line stopped at an element of another line that holds an amount.
    const TTextElement* stop = page.Texts[static_cast<size_t>(to)].get();
    if (std::find(texts.begin(), texts.end(), stop) != texts.end() || stop->Top <= zero->Bottom()) {
        return false;
    }
    bool amountFollows = false;
    for (int j = to; j < count && page.Texts[static_cast<size_t>(j)]->Top <= stop->Bottom(); ++j) {
        const TTextElement* e = page.Texts[static_cast<size_t>(j)].get();
        if (e->isAmount() && e->Top >= stop->Top) {
            amountFollows = true;
            break;
        }
    }
    int at = -1;
    for (int j = from; j <= to && at < 0; ++j) {
        if (page.Texts[static_cast<size_t>(j)].get() == *cut) {
            at = j;
        }
    }
    if (!amountFollows || at < 0) {
        return false;
    }
    TLine* kept = arena.NewLine();
    kept->PageNumber = line->PageNumber;
    for (auto it = texts.begin(); it != cut; ++it) {
        kept->AddText(*it);
    }
    log(u"lines below a zero row left to the next: " + (*cut)->Value());
    line = kept;
    to = at;
    return true;
}
} // namespace

const String& TCompleteTable::TotalLineWords()
{
    static const String words =
        FromUtf8(std::string(TotalLineWordsHead) + "," + TotalLineWordsTail);
    return words;
}

bool TCompleteTable::SaysTotal(const String& text)
{
    const TLineWords& words = LineWords();
    String firstWord;
    String secondWord;
    size_t at = 0;
    for (String* word : {&firstWord, &secondWord}) {
        while (at < text.size() && text[at] <= u' ') {
            ++at;
        }
        const size_t start = at;
        while (at < text.size() && text[at] > u' ') {
            ++at;
        }
        *word = text.substr(start, at - start);
    }
    if (firstWord.empty()) {
        return false;
    }
    // Compounds of the balance's name or of a total ("Eindsaldo", "Umsatztotal",
    // "Umsatzsumme") as well.
    const String upper = UpperCase(firstWord);
    return MatchExact(firstWord, words.TotalOpening) || MatchExact(firstWord, words.BalanceName) ||
           (upper.size() > 5 &&
            (EndsStr(u"SALDO", upper) || EndsStr(u"TOTAL", upper) || EndsStr(u"SUMME", upper))) ||
           (!secondWord.empty() &&
            (MatchExact(secondWord, words.BalanceName) || MatchExact(secondWord, words.Balance2)));
}

bool TCompleteTable::PrintsOnlyASecondDate(const TTextElement& first) const
{
    const TDatesSeen& seen = DatesSeen;
    const int near = first.Height;
    return seen.Second && !seen.LastOwn.empty() && std::abs(first.Left - seen.OwnLeft) > near &&
           (std::abs(first.Left - seen.SecondLeft) <= near ||
            std::abs(first.Right() - seen.SecondRight) <= near);
}

bool TCompleteTable::NotTheSecondDateAbove(const TTextElement& second) const
{
    return !DatesSeen.LastSecond.empty() && Trim(second.Value()) != DatesSeen.LastSecond;
}

void TCompleteTable::DateSecondOnlyRowByDay()
{
    TDatesSeen& seen = DatesSeen;
    TLine* line = seen.SecondOnlyLine;
    seen.SecondOnlyLine = nullptr;
    if (line == nullptr) {
        return;
    }
    const auto cell = std::find(line->Texts.begin(), line->Texts.end(), seen.SecondOnlyCell);
    // Only a date that stayed a cell of a date column of its own.
    if (cell == line->Texts.end() || !(*cell)->isDate() || (*cell)->HeaderElement == nullptr ||
        !IsDateColumn((*cell)->HeaderElement->Value())) {
        return;
    }
    const TTextElement* second = *cell;
    TTextElement* day = Arena().NewElement(seen.SecondOnlyDay, second->Top, seen.SecondOnlyDayLeft,
                                           second->Height, seen.SecondOnlyDayWidth);
    day->Year = second->Year;
    day->IsArtificial = true;
    day->HeaderElement = second->HeaderElement;
    log(u"a value date without the row's own date, read before the rows showed their days: " +
        second->Value());
    *cell = day;
    if (line->DateText == second) {
        line->DateText = day;
    }
    line->PrintsValueDateOnly = true;
}

TLine* TCompleteTable::FindLine(TPage& page, TTextElement* first, int& ifirst)
{
    auto& texts = page.Texts;
    auto count = [&]() { return static_cast<int>(texts.size()); };
    auto at = [&](int index) -> TTextElement* {
        return index >= 0 && index < count() ? texts[static_cast<size_t>(index)].get() : nullptr;
    };
    TLine* line = Arena().NewLine();
    line->PageNumber = page.Number;
    if (first == nullptr) {
        return line;
    }
    if (at(ifirst) != first) {
        // Not where the caller says: a line of this one element, and the walk goes on.
        line->AddText(first);
        return line;
    }
    const std::vector<TTextElement*>& headings = Header.Texts;
    auto h0 = [&]() { return headings.front(); };
    auto hl = [&]() { return headings.back(); };
    const int profile = StatementOption;
    // The date the line carries over from the row before when it begins without one.
    TTextElement* madeUpDate = nullptr;
    String sdate;
    String smemo;

    int referenceLeft = first->Left;
    // The line opens with a date where the table's rows print their second one.
    const bool secondDateOnly = first->isDate() && PrintsOnlyASecondDate(*first);
    if (profile == 5 && first->ElementType == tenumber) {
        line->AddText(first);
        TTextElement* e = at(ifirst + 1);
        if (ifirst < count() - 2 && e->ElementType == tetext && e->ExtractDate(sdate, smemo)) {
            line->AddText(Arena().NewElement(sdate, e->Top, e->Left, e->Height, 1));
            // The date's share of the text (with its blank) is cut off the left. Measured
            // against the whole text: against the memo alone the cut could exceed the width.
            const int length = Length(e->Value());
            const int shift =
                smemo.empty() ? e->Width - 1 : WidthShare(e->Width, Length(sdate) + 1, length);
            e->SetValue(smemo);
            if (headings.size() > 2 && MatchAnywhere(headings[1]->Value(), DateWords)) {
                e->Left = headings[2]->Left;
                e->Width = headings[2]->Width;
            } else {
                e->Left += shift;
                e->Width -= shift;
            }
            e->Year = StatementYear;
        }
    } else if (first->ElementType == tetext && first->ExtractDate(sdate, smemo)) {
        const int length = Length(first->Value());
        const int shift =
            Length(sdate) == 0 || length == 0 ? 1 : WidthShare(first->Width, Length(sdate), length);
        texts.insert(texts.begin() + ifirst + 1,
                     std::make_unique<TTextElement>(smemo, first->Top, first->Left + shift,
                                                    first->Height,
                                                    std::max(first->Width - shift - 1, 1)));
        first->SetValue(sdate);
        first->Width = shift;
        line->AddText(first);
    } else if (secondDateOnly && (DatesSeen.WithoutOwn++ > 0 || NotTheSecondDateAbove(*first))) {
        // Rows grouped by day: the day's date, printed on its first row only, is the row's;
        // the date it prints is the second one, a value date. Until a row of the table printed
        // no date of its own the table shows no grouping: a row without the first date (a fee
        // under a purchase) has the second.
        madeUpDate = Arena().NewElement(DatesSeen.LastOwn, first->Top, DatesSeen.OwnLeft,
                                        first->Height, DatesSeen.OwnWidth);
        madeUpDate->Year = StatementYear;
        madeUpDate->IsArtificial = true;
        LastDate = DatesSeen.LastOwn;
        log(u"a value date without the row's own date: " + first->Value());
        line->PrintsValueDateOnly = true;
        line->AddText(madeUpDate);
        line->AddText(first);
    } else {
        if (!first->isDate() && headings.size() >= 2 && h0()->Right() < first->Left &&
            MatchStart(h0()->Value(), DateStartWords)) {
            // The row prints no date: it carries the table's last one.
            madeUpDate =
                Arena().NewElement(LastDate, first->Top, Header.Left, first->Height, h0()->Width);
            madeUpDate->Year = StatementYear;
            madeUpDate->IsArtificial = true;
            line->AddText(madeUpDate);
        } else if (first->isDate() && headings.size() >= 2 && first->Left <= h0()->Right() &&
                   MatchExact(h0()->Value(), DescriptionExactWords)) {
            // Dates printed left of a description heading get a date column of their own; a
            // date under a later heading (a balance carried forward under "Date", right of
            // "Transaction" over "ID") is in its own column already.
            TTextElement* description = h0();
            Header.Texts.insert(Header.Texts.begin(),
                                Arena().NewElement(u"DATE", description->Top, description->Left,
                                                   first->Height, first->Width));
            description->Left += first->Width + 1;
            description->SetValue(u"MEMO");
        }
        line->AddText(first);
    }

    first->Year = StatementYear;
    int i = ifirst;
    log(u"first to line: " + first->Value());
    if (TTextElement* next = at(i + 1);
        next && first->isText() && IsPositiveInteger(next->Value()) && next->Top == first->Top &&
        MatchExact(first->Value(), MonthShortWords)) {
        first->SetValue(first->Value() + u" " + next->Value());
        Arena().TakeText(page, i + 1);
    }
    bool amountBeforeDescription = false;
    {
        int firstAmount = -1;
        for (int k = 0; k < static_cast<int>(headings.size()); ++k) {
            const std::uint8_t kinds = LineHeadingKinds(headings[static_cast<size_t>(k)]->Value());
            if (firstAmount < 0 && (kinds & HeadsAmount) != 0) {
                firstAmount = k;
            } else if (firstAmount >= 0 && (kinds & HeadsDescription) != 0) {
                amountBeforeDescription = true;
                break;
            }
        }
    }
    // The top of the line's last printed line, and how far it lies below the one before.
    int lastLineTop = first->Top;
    int pitch = 0;
    bool dateMet = false;
    bool secondDate = false;
    bool amountMet = false;
    bool amountAfterDate = false;
    const TLineWords& words = LineWords();

    // Every step either advances i or ends the loop, which ends at the page's last element.
    while (i < count() - 1) {
        ++i;
        TTextElement* t = at(i);
        TTextElement* next = at(i + 1);
        if (t->Crowded || line->Texts.size() >= static_cast<size_t>(MaxCells)) {
            break;
        }
        // A year alone right under the row's date, at the head of its printed line, is the
        // date cell's second line ("30-09" over "2021"): the row goes on past it to the
        // further lines of its description, which begin right of it.
        if (YearUnderDate(*line, *t)) {
            log(u"the date's year: " + t->Value());
            continue;
        }

        // A text below the line that starts at its left edge begins a printed line of its own
        // (a row, a section title, a heading row) and ends this one. It is left whole: the
        // walk reads titles and heading rows from whole texts, not from words.
        // A box taller than the line's texts (an accent over a capital, "İGDAŞ", "Übertrag")
        // starts where the others on its printed line do, and its glyph may stand a unit or two
        // right of its column's edge.
        const auto printedTopOf = [&line](const TTextElement& e) {
            return line->LastTextHeight > 0 && e.Height > line->LastTextHeight
                       ? std::max(e.Top, e.Bottom() - line->LastTextHeight)
                       : e.Top;
        };
        const bool tallerBox = line->LastTextHeight > 0 && t->Height > line->LastTextHeight;
        const int printedTop = printedTopOf(*t);
        constexpr int GlyphSlack = 4;
        const int edge = tallerBox ? line->Left + GlyphSlack : line->Left;
        if (t->isText() && !line->Texts.empty() && line->Bottom + line->LastLineHeight < printedTop &&
            t->Left <= edge && (headings.empty() || t->Right() >= h0()->Left)) {
            log(u"break because lower");
            break;
        }
        // A total printed below the line ends it before its text is broken into words: the
        // words would start a row of their own.
        if (t->isText() && !line->Texts.empty() && !headings.empty() &&
            t->Top > line->Texts.back()->Top && MatchStart(t->Value(), words.TotalLine)) {
            break;
        }
        if (t->isText()) {
            if (Pos(u" ", t->Value()) == 0 && TTextElement::DotsPartHeadingWords(t->Value())) {
                t->SetValue(ReplaceAll(t->Value(), u".", u" "));
            }
            TTextElement::BreakIt(t, i, page);
            if (HeaderFound()) {
                SplitAcrossMoneyColumns(t, i, page, Header);
            }
            next = at(i + 1);
        }

        if (!line->Texts.empty() && !headings.empty()) {
            const TTextElement* last = line->Texts.back();
            const TTextElement* f0 = line->Texts.front();
            if (t->isDate() && t->Top > last->Top && last->ElementType == tenumber &&
                MatchExact(hl()->Value(), words.Balance) && hl()->Left < last->Right()) {
                break;
            }
            String s = t->Value();
            if (t->isText() && next && next->isText()) {
                s += next->Value();
                if (const TTextElement* after = at(i + 2); after && after->isText()) {
                    s += after->Value();
                }
            }
            if (MatchStart(s, words.TotalLine) && t->Top > last->Top) {
                break;
            }
            if (t->isText() && t->Top > last->Middle() &&
                SaysTotal(next && next->isText() && next->Top <= t->Middle()
                              ? t->Value() + u" " + next->Value()
                              : t->Value())) {
                log(u"break - total line");
                break;
            }
            if (MatchStart(s, words.SectionTitle) && t->Left <= f0->Left && t->Top > f0->Top) {
                break;
            }
            if (hl()->Right() < t->Left && MatchAnywhere(hl()->Value(), words.AmountOrBalance) &&
                line->AmountText && !LastColumnValue(*line, *t, *hl()) &&
                !FlagOfTheAmount(*line, *t, words.Flags)) {
                continue;
            }
        }

        if (t->isDate()) {
            (dateMet ? secondDate : dateMet) = true;
        }
        if (t->isAmount()) {
            if (!secondDate && !amountMet) {
                amountMet = true;
            } else if (amountMet && dateMet) {
                amountAfterDate = true;
            }
        }
        const bool severalDatesOrAmounts = secondDate || amountAfterDate;

        t->Year = StatementYear;

        // Far right of the last heading, once the line has its amount.
        if (!headings.empty() && (LineHeadingKinds(hl()->Value()) & HeadsColumn) != 0 &&
            line->AmountText && !amountBeforeDescription) {
            if (t->Left > Header.Right + hl()->Width ||
                ((profile == 5 || profile == 15) && t->Left > Header.Right)) {
                continue;
            }
        }

        if (t->isText() && line->Texts.size() == 1 && first->isDate()) {
            referenceLeft = t->Left;
        }

        // Signs and decimals printed apart from the number. A dash is the number's sign only
        // beside it: one a column away stands in an empty cell.
        auto liesOn = [&](const TTextElement* n) {
            return n->Top == t->Top || (n->Left > t->Left && n->Left < t->Right());
        };
        if (t->ElementType == tenumber && next) {
            const TKeywords& marks = words.SignMarks;
            // A "D" set right after a bank account's balance marks it overdrawn, as "DR" does
            // (one a column away is a flag column's).
            const bool overdrawn =
                StatementType != 2 && Trim(next->Value()) == u"D" && Beside(*t, *next, *t);
            if (((next->Value() == u"-" && Beside(*t, *next, *t)) ||
                 MatchExact(next->Value(), marks) || overdrawn) &&
                liesOn(next)) {
                // "CR", "DR" and the marks of other languages after an amount say money in and
                // out, on a card (a payment or a charge) as on a bank account, so the mark stays
                // with the amount.
                if (next->Value() == u"-") {
                    t->SetValue(u"-" + t->Value());
                } else {
                    // A mark of another language is written as the amount recogniser reads it.
                    const String mark = Trim(next->Value());
                    t->SetValue(t->Value() + u" " +
                                (MatchExact(mark, words.DebitMarks)    ? String(u"DR")
                                 : MatchExact(mark, words.CreditMarks) ? String(u"CR")
                                                                       : mark));
                }
                Arena().TakeText(page, i + 1);
                next = at(i + 1);
            }
            if (next && next->ElementType == tenumber && StartsStr(u".", next->Value()) &&
                Pos(u".", t->Value()) == 0 && liesOn(next)) {
                t->SetValue(t->Value() + next->Value());
                t->Width = next->Right() - t->Left;
                Arena().TakeText(page, i + 1);
                next = at(i + 1);
            }
        }

        // A sign set apart before the amount it belongs to; a minus glyph's box may be a few
        // units high inside the amount's, so the two need only overlap.
        const String sign = Trim(t->Value());
        if ((sign == u"-" || sign == u"+") && next && next->isAmount() &&
            next->Top <= t->Bottom() && t->Top <= next->Bottom() && Beside(*t, *next, *next)) {
            t->SetValue(sign + next->Value());
            t->Width = next->Right() - t->Left + 1;
            const int bottom = std::max(t->Bottom(), next->Bottom());
            t->Top = std::min(t->Top, next->Top);
            t->Height = bottom - t->Top + 1;
            Arena().TakeText(page, i + 1);
            next = at(i + 1);
        }

        // A dash alone in its cell, a column away from the texts beside it, marks the cell
        // empty: it is neither a word of the description nor an amount.
        if (Trim(t->Value()) == u"-" && !line->Texts.empty() &&
            !Beside(*line->Texts.back(), *t, *line->Texts.back()) &&
            (next == nullptr || !Beside(*t, *next, *next))) {
            continue;
        }

        // A date or an amount in front of the description becomes an element of
        // its own, examined in t's place; the rest follows it.
        auto splitFront = [&](const String& front, const String& rest) {
            const int length = Length(t->Value());
            const int shift =
                Length(front) == 0 || length == 0 ? 1 : WidthShare(t->Width, Length(front), length);
            texts.insert(texts.begin() + i,
                         std::make_unique<TTextElement>(front, t->Top, t->Left, t->Height, shift));
            t->SetValue(rest);
            // The rest keeps its right edge.
            t->Left += shift;
            t->Width = std::max(t->Width - shift, 1);
            next = t;
            t = at(i);
        };
        if (t->isText() && line->DateText == nullptr && t->ExtractDate(sdate, smemo)) {
            splitFront(sdate, smemo);
        }
        String samount;
        if (t->isText() && t->ExtractAmount(samount, smemo)) {
            splitFront(samount, smemo);
        }

        if (t->isText() && next && IsPositiveInteger(next->Value()) && next->Top == t->Top &&
            MatchExact(t->Value(), words.MonthShort)) {
            t->SetValue(t->Value() + u" " + next->Value());
            Arena().TakeText(page, i + 1);
            next = at(i + 1);
        }

        if (t->Top > line->Bottom) {
            if (t->isDate() && headings.size() > 1 && t->Left < h0()->Right()) {
                break;
            }
            if (line->AmountText && !amountBeforeDescription &&
                t->FitsElementVertically(*line->AmountText)) {
                break;
            }
        }

        if (!headings.empty() && t->Right() < h0()->Left &&
            (line->Texts.empty() || t->Right() < line->Texts.front()->Left)) {
            log(t->Value() + u" - skipping this because outside header and line boundaries");
            continue;
        }

        // A printed line under a row that has its amount, in the row's description and short
        // of its money; lineEnd is one past its last element, -1 for any other element.
        bool figures = false;
        const int lineEnd = line->AmountText && !amountBeforeDescription && t->Top > line->Bottom &&
                                    t->Left > line->Texts.front()->Left &&
                                    (headings.size() < 2 || t->Left >= h0()->Right())
                                ? DescriptionLineEnd(page, *t, i, MoneyLeft(*line, *this), figures)
                                : -1;

        // A taller box (an accent over a capital) on the next printed line reaches up into
        // the leading; its printed line starts where its other texts do.
        if (line->Bottom + line->LastLineHeight < printedTopOf(*t)) {
            // The lines of one description keep their pitch, however wide it is.
            const bool samePitch =
                lineEnd >= 0 && pitch > 0 && t->Top - lastLineTop <= pitch * 5 / 4;
            // A row short of its amount whose lines stand as far apart as the rows do goes on
            // to the line that holds its amount: where the table's rows print the amount on
            // their last line, a line gap tells nothing.
            const bool toItsAmount = !amountBeforeDescription && HeaderFound() &&
                                     line->AmountText == nullptr &&
                                     (madeUpDate == nullptr || AmountLineHabit > 0) &&
                                     RunsOnToItsAmount(*line, *t, i, page);
            if (toItsAmount) {
                log(u"description runs on to its amount: " + t->Value());
            } else if (!(amountBeforeDescription && t->Left >= hl()->Left) && !samePitch) {
                log(u"break because lower");
                break;
            }
        }

        if (profile == 5 && line->AmountText && !amountBeforeDescription) {
            log(u"capital one break");
            break;
        }

        if (t->Top > line->Middle) {
            if (MatchStart(t->Value(), words.LowerLine)) {
                log(u"break - lower balance line");
                break;
            }
            if (!line->Texts.empty() && !line->Texts.front()->isText() &&
                t->Left < line->Texts.front()->Left) {
                log(u"break - new line because it is lefter than the first in line");
                break;
            }
        }

        // Below a line that already has its amount.
        if ((t->Top > line->Middle && line->AmountText && !severalDatesOrAmounts) ||
            (line->AmountText && line->AmountText->Middle() < t->Top)) {
            if ((t->isDate() || t->StartsWithDate()) && t->Left == line->Left) {
                log(u"break - date on new line");
                break;
            }
            if (MatchStart(t->Value(), words.Total)) {
                log(u"break total line");
                break;
            }
            // A row that prints its amount on a later line than its first ends with that line:
            // what follows is the next row's (rows grouped by day print the date on the day's
            // first row only, and each row's details before its amount).
            if (!amountBeforeDescription && line->AmountText->Top > first->Bottom() &&
                t->Top > line->AmountText->Bottom()) {
                log(u"break - the row ended with its amount's line");
                break;
            }
            if (profile == 1 && std::abs(t->Left - referenceLeft) < 2) {
                log(u"break rbc shifter column");
                break;
            }
            if (lineEnd >= 0 && figures && JoinDescriptionLine(Arena(), page, t, i, lineEnd)) {
                next = at(i + 1);
                log(u"description goes on: " + t->Value());
            } else if (TTextElement::AmountOnLine(t, i, page)) {
                next = at(i + 1);
                const bool continues =
                    amountBeforeDescription &&
                    (t->Left >= line->Texts.back()->Left || t->Left >= hl()->Left);
                if (!continues) {
                    log(u"text on new line, but this line has amount, and amount is already "
                        u"found");
                    break;
                }
                log(u"text continues on next line");
            }
            if (profile == 4 &&
                (MatchExact(t->Value(),
                            u"\"VIS\",\"DD\",\"BP\",\"CR\",\"ATM\",\"TFR\",\"SO\",\"DR\"") ||
                 t->Value() == u")))")) {
                log(u"break for HSBC");
                break;
            }
            if ((profile == 5 || profile == 8) && t->Top > line->Middle) {
                log(u"break for td or capitalone");
                break;
            }
            if (t->isText() && t->Left > line->Left) {
                bool amountFollows = false;
                for (int j = i + 1; j < count() && at(j)->Top <= t->Middle() && !at(j)->Crowded;
                     ++j) {
                    const TTextElement* e = at(j);
                    if (e->isAmount() && (headings.empty() || e->Left < Header.Right)) {
                        amountFollows = true;
                        break;
                    }
                }
                if (amountFollows) {
                    log(u"break do break");
                    break;
                }
            }
            if (!line->Texts.empty() && t->Left <= line->Texts.front()->Left) {
                log(u"break because element more left than the first in result");
                break;
            }
            if (headings.size() > 1 && t->Left < h0()->Right() && (HeaderMap() & 6) != 0) {
                log(u"break because header map");
                break;
            }
        }

        if (!HeaderFound() || amountBeforeDescription || t->FitsLineVertically(Header) ||
            t->Left > Header.Right) {
            log(u"added to line: " + t->Value());
            if (t->Top > line->Bottom) {
                pitch = t->Top - lastLineTop;
                lastLineTop = t->Top;
            }
            line->AddText(t);
        }
    }

    if (HeaderFound()) {
        LeaveLinesBelowZeroRow(Arena(), line, page, ifirst, i);
    }
    // The text that opens the row's dates: the line's first, or, where the line opens with a
    // code printed before the date column (a reference or receipt number), its first date.
    TTextElement* opener = first;
    if (madeUpDate == nullptr && !first->isDate() && OpensWithCode(*line, *first)) {
        opener = line->DateText;
    }
    // Such a row that prints only the second date is of the day above, as a row that opens
    // with that date is.
    const bool codeThenSecondDate = opener != first && PrintsOnlyASecondDate(*opener);
    if (codeThenSecondDate && (DatesSeen.WithoutOwn++ > 0 || NotTheSecondDateAbove(*opener))) {
        TTextElement* day = Arena().NewElement(DatesSeen.LastOwn, opener->Top, DatesSeen.OwnLeft,
                                               opener->Height, DatesSeen.OwnWidth);
        day->Year = StatementYear;
        day->IsArtificial = true;
        LastDate = DatesSeen.LastOwn;
        log(u"a value date without the row's own date: " + opener->Value());
        // The day's date takes the value date's place where the heading row has no column
        // for the value date of its own, else the date column would take it; under a heading
        // of its own the value date stays, beside the day's date.
        const auto headingOver = [this](const TTextElement& e) {
            return std::find_if(
                Header.Texts.begin(), Header.Texts.end(),
                [&e](const TTextElement* h) { return h->FitsElementVertically(e); });
        };
        const auto valueHeading = headingOver(*opener);
        if (valueHeading != Header.Texts.end() && valueHeading != headingOver(*day)) {
            line->Texts.insert(std::find(line->Texts.begin(), line->Texts.end(), opener), day);
        } else {
            std::replace(line->Texts.begin(), line->Texts.end(), opener, day);
        }
        line->DateText = day;
        line->PrintsValueDateOnly = true;
    }
    // A row with an amount where the dated rows print theirs and no date of its own shows the
    // table groups its rows by day; a line under a row (a foreign amount and its rate, under
    // the description) shows nothing.
    if (madeUpDate != nullptr && !line->PrintsValueDateOnly && line->AmountText != nullptr &&
        DatesSeen.AmountRight > 0 &&
        line->AmountText->Right() >= DatesSeen.AmountRight - line->AmountText->Height) {
        ++DatesSeen.WithoutOwn;
        DateSecondOnlyRowByDay();
    }
    if (line->PrintsValueDateOnly) {
        DateSecondOnlyRowByDay();
    } else if ((secondDateOnly || codeThenSecondDate) && madeUpDate == nullptr &&
               line->DateText == opener) {
        DatesSeen.SecondOnlyLine = line;
        DatesSeen.SecondOnlyCell = opener;
        DatesSeen.SecondOnlyDay = DatesSeen.LastOwn;
        DatesSeen.SecondOnlyDayLeft = DatesSeen.OwnLeft;
        DatesSeen.SecondOnlyDayWidth = DatesSeen.OwnWidth;
    }
    // A row that opens with its own date shows where the table's rows print their dates.
    if (madeUpDate == nullptr && line->DateText == opener && !opener->IsArtificial &&
        !secondDateOnly && !codeThenSecondDate) {
        DatesSeen.LastOwn = opener->Value();
        DatesSeen.OwnLeft = opener->Left;
        DatesSeen.OwnWidth = std::max(opener->Width, 1);
        if (line->AmountText != nullptr && (DatesSeen.AmountRight == 0 ||
                                            line->AmountText->Right() < DatesSeen.AmountRight)) {
            DatesSeen.AmountRight = line->AmountText->Right();
        }
        // Only a row with an amount shows a second date column: a period printed as two dates
        // ("1 Mart 2022 - 31 Mart 2022") read under the heading row is none.
        DatesSeen.LastSecond.clear();
        for (const TTextElement* e : line->AmountText != nullptr ? line->Texts : NoTexts) {
            if (e != opener && e->isDate() && !e->IsArtificial && e->Left > opener->Right() &&
                e->Top <= opener->Bottom() && e->Bottom() >= opener->Top) {
                DatesSeen.Second = true;
                DatesSeen.SecondLeft = e->Left;
                DatesSeen.SecondRight = e->Right();
                DatesSeen.LastSecond = Trim(e->Value());
                break;
            }
        }
    }
    // A row that opens with its own date shows where the table's rows print their amount.
    if (madeUpDate == nullptr && line->DateText == opener && line->AmountText != nullptr) {
        const TTextElement* amount = line->AmountText;
        if (amount->Top > opener->Bottom()) {
            AmountLineHabit = 1;
        } else if (line->Bottom > amount->Bottom() + amount->Height / 2) {
            AmountLineHabit = -1;
        }
    }
    log(u"line complete");
    // A made-up date is for a row that prints none. A line opened by a mark set above its row
    // (a small raised "(pending)") or by its description's first line (the date set in the
    // middle of the row's lines) may yet hold the row's own date in the date column: that date
    // is the row's, not the one carried over from the row before, nor an empty one where no
    // row came before. A row that prints only its value date keeps the day's date: under a
    // heading over both date columns the value date stands left of the heading's end too.
    if (madeUpDate != nullptr && !line->PrintsValueDateOnly && !headings.empty()) {
        const auto own = std::find_if(line->Texts.begin(), line->Texts.end(), [&](const auto* e) {
            return e->isDate() && !e->IsArtificial && e->Left < h0()->Right();
        });
        const auto madeUp = std::find(line->Texts.begin(), line->Texts.end(), madeUpDate);
        if (own != line->Texts.end() && madeUp != line->Texts.end()) {
            if (line->DateText == madeUpDate) {
                line->DateText = *own;
            }
            line->Texts.erase(madeUp);
        }
    }
    SortElements(line->Texts, TextElementColumnComparer);
    if (headings.size() > 1 && (HeaderMap() & 16) == 0) {
        AddDateToHeader(*line);
    }
    if (headings.size() > 1 && (HeaderMap() & 6) == 0) {
        AddAmountToHeader(*line);
    }
    if (headings.size() > 2) {
        AdjustLineToHeader(*line);
    }
    ifirst = i;
    return line;
}
