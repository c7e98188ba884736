// Header recognition: the heading tests and the building of a table's column headings from
// the page texts that follow the first heading.

#include "statement/PDFStatementParser.h"

#include "model/AmountHelper.h"
#include "model/AppLog.h"
#include "model/MatchHelper.h"
#include "statement/CompleteTable.h"
#include "statement/HeadingWords.h"
#include "statement/ParseArena.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <initializer_list>
#include <optional>
#include <vector>

namespace {

bool HoldsDigit(const String& s)
{
    for (char16_t c : s) {
        if (c >= u'0' && c <= u'9') {
            return true;
        }
    }
    return false;
}

// Whether a heading's words, read from their start, name a column of money or the balance
// ("Withdrawals", "Deposits" over "(USD)").
bool NamesMoney(const String& s)
{
    return (TCompleteTable::HeaderTextMapPrecise(s, false, true) & 7) != 0;
}

bool HasChar(const String& s, char16_t c)
{
    return s.find(c) != String::npos;
}

bool IsOneOf(const String& s, std::initializer_list<const char16_t*> words)
{
    for (const char16_t* word : words) {
        if (s == word) {
            return true;
        }
    }
    return false;
}

// The text up to its first blank, leading blanks passed over.
String FirstWord(const String& s)
{
    const String t = Trim(s);
    const size_t blank = t.find(u' ');
    return blank == String::npos ? t : t.substr(0, blank);
}

String WithoutBlanks(const String& s)
{
    String result;
    result.reserve(s.size());
    for (char16_t c : s) {
        if (c != u' ') {
            result += c;
        }
    }
    return result;
}

// A heading that says AMOUNT (and is no tax, numbered or debit/credit amount) is the
// signed amount column.
bool IsPlainAmountHeading(const String& s)
{
    static const String debitOrCredit = DebitWords + u"," + CreditWords;
    return MatchAnywhere(s, u"\"AMOUNT\"") && !MatchAnywhere(s, u"\"TAX\"") && !HasChar(s, u'#') &&
           !MatchAnywhere(s, debitOrCredit);
}

// What a font without Unicode for its glyphs can give in place of letters: the replacement
// character, private-use codes, and the shapes and dingbats of a symbol font drawn for text.
bool IsGlyphWithoutLetter(char16_t c)
{
    return (c >= u'\u25A0' && c <= u'\u25FF') || (c >= u'\u2700' && c <= u'\u27BF') ||
           (c >= u'\uE000' && c <= u'\uF8FF') || c == u'\uFFFD';
}

// next continues item's text on its row: their boxes share height and no more than half a
// text height lies between them.
bool TouchesOnRow(const TTextElement& item, const TTextElement& next)
{
    return next.Top <= item.Bottom() && item.Top <= next.Bottom() &&
           next.Left - item.Right() <= item.Height / 2;
}

// a and b stand in one column: the middle of either lies within the other.
bool OneColumn(const TTextElement& a, const TTextElement& b)
{
    const int midA = a.HMiddle();
    const int midB = b.HMiddle();
    return (midA >= b.Left && midA <= b.Right()) || (midB >= a.Left && midB <= a.Right());
}

// The heading row's texts looked at below a heading for its second printed line.
constexpr int MostTextsBelowHeading = 64;

// The index of the text printed as the second line of item's heading: a text of the heading
// rows (from index first on, at most a few dozen texts either side of item, in whatever order
// the page lists them) that starts on a lower line no more than a text height below item, in
// its column; -1 when there is none.
int SecondLineOf(const TPage& page, int itemIndex, int first)
{
    const TTextElement& item = *page.Texts[static_cast<size_t>(itemIndex)];
    const int count = static_cast<int>(page.Texts.size());
    const int from = std::max(first, itemIndex - MostTextsBelowHeading);
    const int last = std::min(count - 1, itemIndex + MostTextsBelowHeading);
    for (int k = from; k <= last; ++k) {
        const TTextElement& e = *page.Texts[static_cast<size_t>(k)];
        if (k > itemIndex && e.Top > item.Bottom() + item.Height) {
            break;
        }
        if (k != itemIndex && !e.Crowded && e.isText() && e.Top > item.Top + item.Height / 2 &&
            e.Top <= item.Bottom() + item.Height && OneColumn(item, e)) {
            return k;
        }
    }
    return -1;
}

// A text set over two neighbouring headings of a lower heading line, centred over the pair
// with its middle between them, names both: "Account" over "Debit" and "Credit" heads the
// accounts of either side, not money. A money heading over money headings ("Amount" over
// "Debit" and "Credit") adds nothing to them. Either way it is no column of its own.
struct TGroupHeading
{
    String Text;
    TTextElement* Left;
    TTextElement* Right;
};

// The pair that group heads, taken out of the header when it is a heading there; nothing when
// it heads no pair. near: the texts around the heading rows, the header's or not.
std::optional<TGroupHeading> FindGroupHeading(TLine& header, TTextElement& group,
                                              const std::vector<TTextElement*>& near)
{
    if (group.Crowded || !group.isText() || MatchStart(group.Value(), SectionTitleWords)) {
        return std::nullopt;
    }
    const int mid = group.HMiddle();
    // A text right under its middle is its own second line ("Wert-" over "stellung", a word
    // no list knows), whether or not the header took it: it heads that one column.
    for (const TTextElement* t : near) {
        if (t != &group && t->isText() && t->Top > group.Bottom() &&
            t->Top - group.Bottom() < group.Height && t->Left <= mid && t->Right() >= mid) {
            return std::nullopt;
        }
    }
    TTextElement* left = nullptr;
    TTextElement* right = nullptr;
    for (TTextElement* h : header.Texts) {
        if (h == &group || h->Top <= group.Bottom() || h->Top <= header.Top + h->Height / 2) {
            continue;
        }
        if (h->Left <= mid && h->Right() >= mid) {
            return std::nullopt;
        }
        if (h->Right() < mid && (!left || h->Right() > left->Right())) {
            left = h;
        }
        if (h->Left > mid && (!right || h->Left < right->Left)) {
            right = h;
        }
    }
    if (!left || !right || std::abs(left->Top - right->Top) > left->Height / 2 ||
        std::abs(mid - (left->Left + right->Right()) / 2) >= group.Width) {
        return std::nullopt;
    }
    // Neither of the pair is the second line of a heading over it.
    for (const TTextElement* h : header.Texts) {
        if (h != &group && h != left && h != right && h->Bottom() < left->Top &&
            (OneColumn(*h, *left) || OneColumn(*h, *right))) {
            return std::nullopt;
        }
    }
    // It stands among the headings of its line, a column gap from the nearest: a title over
    // the heading rows (whose last word may have been taken for a heading) names no columns.
    const bool amongHeadings = std::any_of(header.Texts.begin(), header.Texts.end(), [&](auto* h) {
        const int gap = std::max(h->Left - group.Right(), group.Left - h->Right());
        return h != &group && h != left && h != right &&
               h->Top <= group.Bottom() + group.Height / 2 && group.Top <= h->Bottom() &&
               gap > 2 * group.Height;
    });
    if (!amongHeadings) {
        return std::nullopt;
    }
    auto& texts = header.Texts;
    if (std::find(texts.begin(), texts.end(), &group) != texts.end()) {
        std::vector<TTextElement*> kept;
        for (TTextElement* h : texts) {
            if (h != &group) {
                kept.push_back(h);
            }
        }
        header.Clear();
        for (TTextElement* h : kept) {
            header.AddText(h);
        }
    }
    return TGroupHeading{group.Value(), left, right};
}

// Neighbouring texts upper-cased, with and without blanks.
struct TPairTexts
{
    String cur;
    String nxt;
    String curNS;
    String nxtNS;

    TPairTexts(const String& first, const String& second)
        : cur(AnsiUpperCase(first)), nxt(AnsiUpperCase(second)), curNS(WithoutBlanks(cur)),
          nxtNS(WithoutBlanks(nxt))
    {
    }
};

const String NumberMarks = u"\"#\",\"NUM\",\"NO\"";

// Fragments of one heading that the page prints as separate texts.
bool PageScanPair(const TPairTexts& p, const TTextElement& item, const TTextElement& next)
{
    return (IsOneOf(p.cur, {u"FROM", u"TO"}) && p.nxt == u"YOUR") ||
           (IsOneOf(p.curNS, {u"FROMYOUR", u"TOYOUR"}) && StartsStr(u"ACCOUNT", p.nxt)) ||
           (p.cur == u"CHECK" && MatchAnywhere(p.nxt, NumberMarks) && item.Top == next.Top) ||
           (p.cur == u"PAYMENT" && p.nxtNS == u"TYPEANDDETAILS") ||
           (p.cur == u"CHECK" && p.nxt == u"TRANSACTIONS") ||
           (p.cur == u"CHECKING" && p.nxt == u"ACCOUNT") ||
           (p.curNS == u"CHECKINGACCOUNT" && p.nxt == u"TRANSACTIONS") ||
           (p.cur == u"TRANSACTION" && p.nxt == u"DESCRIPTION") ||
           (p.curNS == u"DATEOF" && p.nxt == u"TRANSACTION") ||
           (p.curNS == u"MERCHANTNAMEOR" && p.nxtNS == u"TRANSACTIONDESCRIPTION") ||
           (p.cur == u"BALANCE" && IsOneOf(p.nxt, {u"BROUGHT", u"FORWARD"})) ||
           (p.cur == u"MONEY" && IsOneOf(p.nxt, {u"OUT", u"IN"})) ||
           (IsOneOf(p.cur, {u"DEBIT", u"CREDIT"}) && p.nxt == u"AMOUNT") ||
           (p.cur == u"SERIAL" && p.nxt == u"#") || (p.cur == u"ESKRIV" && p.nxt == u"NING") ||
           (p.cur == u"DATE OF" && p.nxt == u"TRANSACTION") ||
           (p.cur == u"AMOUNT" && p.nxt == u"IN") || (p.cur == u"AMOUNTIN" && p.nxt == u"GBP") ||
           (p.cur == u"BOOKED" && p.nxt == u"BALANCE") ||
           (p.cur == u"FOREIGN" && p.nxt == u"SPEND") || p.nxt == u"AND" ||
           (p.curNS == u"BOOKEDBALANCE" && p.nxt == u"IN") ||
           (MatchStart(p.cur + p.nxt, u"\"PAYMENTTYPEANDDETAILS\"") &&
            !MatchStart(p.cur, u"\"PAYMENTTYPEANDDETAILS\""));
}

// The same for headings already in the header (after sorting into columns).
bool HeaderPassPair(const TPairTexts& p, const TTextElement& heading, const TTextElement& next)
{
    return (IsOneOf(p.cur, {u"FROM", u"TO"}) && p.nxt == u"YOUR") ||
           (IsOneOf(p.curNS, {u"FROMYOUR", u"TOYOUR"}) && StartsStr(u"ACCOUNT", p.nxt)) ||
           (p.cur == u"CHECK" && MatchAnywhere(p.nxt, NumberMarks) && heading.Top == next.Top) ||
           (MatchExact(p.curNS, u"\"PAYMENT\"") && MatchStart(p.nxtNS, u"\"TYPE\"")) ||
           (MatchStart(p.curNS, u"\"PAYMENTTYPE\"") && MatchStart(p.nxtNS, u"\"AND\"")) ||
           (MatchStart(p.curNS, u"\"PAYMENTTYPE\"") && MatchStart(p.nxt, u"\"DETAILS\"")) ||
           (p.cur == u"CHECK" && p.nxt == u"TRANSACTIONS") ||
           (p.cur == u"CHECKING" && p.nxt == u"ACCOUNT") ||
           (p.curNS == u"CHECKINGACCOUNT" && p.nxt == u"TRANSACTIONS") ||
           (p.cur == u"TRANSACTION" && p.nxt == u"DESCRIPTION") ||
           (p.curNS == u"DATEOF" && p.nxt == u"TRANSACTION") ||
           (p.cur == u"DATE" && MatchStart(p.nxt, u"\"POST\"")) ||
           (p.curNS == u"MERCHANTNAMEOR" && p.nxtNS == u"TRANSACTIONDESCRIPTION") ||
           (p.cur == u"BALANCE" && IsOneOf(p.nxt, {u"BROUGHT", u"FORWARD"})) ||
           (p.cur == u"MONEY" && IsOneOf(p.nxt, {u"OUT", u"IN"})) ||
           (IsOneOf(p.cur, {u"DEBIT", u"CREDIT"}) && p.nxt == u"AMOUNT") ||
           (p.cur == u"SERIAL" && p.nxt == u"#") || (p.cur == u"ESKRIV" && p.nxt == u"NING") ||
           (p.cur == u"AMOUNT" && p.nxt == u"IN") || (p.curNS == u"AMOUNTIN" && p.nxt == u"GBP") ||
           (p.cur == u"BOOKED" && IsOneOf(p.nxt, {u"BALANCE", u"AND"})) ||
           (p.curNS == u"DETAILSANDREFERENCE" && p.nxt == u"NUMBER") ||
           (p.cur == u"BOOKEDBALANCE" && p.nxt == u"IN");
}

// The first's value gets a blank and the second's value; the width reaches the second's
// right edge, and the height its bottom when asked.
void JoinInto(TTextElement& first, const TTextElement& second, bool withHeight)
{
    first.SetValue(first.Value() + u" " + second.Value());
    first.Width = second.Right() - first.Left;
    if (withHeight) {
        first.Height = second.Bottom() - first.Top;
    }
}

// The text funnel of one engine can make one block of two column headings set close
// together ("Amount Balance"): when each word names a column, not all of one kind, and the
// whole names none, each word becomes a heading of its own at its share of the width, so that
// the cells under them keep their columns. heading keeps the first word; the others are
// returned.
std::vector<TTextElement*> SplitJoinedHeading(TTextElement& heading, TParseArena& arena)
{
    constexpr size_t MostWords = 4;
    const String text = Trim(heading.Value());
    std::vector<String> words;
    for (size_t from = 0; from < text.size() && words.size() <= MostWords;) {
        size_t to = text.find(u' ', from);
        if (to == String::npos) {
            to = text.size();
        }
        if (to > from) {
            // A word in parentheses qualifies the heading before it ("Balance (USD)"): the
            // currency of that column, no column of its own.
            const String word = text.substr(from, to - from);
            if (word.front() == u'(' && word.back() == u')' && !words.empty()) {
                words.back() += u" " + word;
            } else {
                words.push_back(word);
            }
        }
        from = to + 1;
    }
    if (words.size() < 2 || words.size() > MostWords || MatchExact(text, HeadingWords)) {
        return {};
    }
    bool columns = true;
    bool kindsDiffer = false;
    const auto named = [](const String& word) { return word.substr(0, word.find(u" (")); };
    const std::uint8_t firstKind = TCompleteTable::HeaderTextMap(named(words[0]));
    for (const String& word : words) {
        columns = columns && MatchExact(named(word), ColumnHeadingWords);
        kindsDiffer = kindsDiffer || TCompleteTable::HeaderTextMap(named(word)) != firstKind;
    }
    if (!columns || !kindsDiffer) {
        return {};
    }
    const int width = heading.Width;
    const int length = Length(text);
    int offset = Length(words[0]) + 1;
    std::vector<TTextElement*> parts;
    for (size_t n = 1; n < words.size(); ++n) {
        parts.push_back(arena.NewElement(
            words[n], heading.Top, heading.Left + WidthShare(width, offset, length), heading.Height,
            WidthShare(width, Length(words[n]), length)));
        offset += Length(words[n]) + 1;
    }
    heading.SetValue(words[0]);
    heading.Width = WidthShare(width, Length(words[0]), length);
    return parts;
}

// The money a short heading names ("Af", "Ma (PLN)"): 2 out, 4 in, 0 none. Its first word is
// one of the short money words, the rest a currency in brackets or nothing.
std::uint8_t ShortMoneyHeading(const String& heading)
{
    const String text = Trim(heading);
    const size_t space = text.find(u' ');
    if (space != String::npos) {
        const String rest = Trim(text.substr(space + 1));
        if (rest.size() < 2 || rest.front() != u'(' || rest.back() != u')' ||
            rest.find(u' ') != String::npos) {
            return 0;
        }
    }
    const String word = text.substr(0, space);
    return MatchExact(word, ShortDebitWords) ? 2 : MatchExact(word, ShortCreditWords) ? 4 : 0;
}

// The kinds of column a heading's words name, short money words included.
std::uint8_t ListedHeadingMap(const String& heading)
{
    return TCompleteTable::HeaderTextMap(heading) | ShortMoneyHeading(heading);
}

// The name a column of one kind of money takes: 2 out, 4 in.
const char16_t* MoneyName(std::uint8_t money)
{
    return money == 2 ? u"MONEY OUT" : u"MONEY IN";
}

bool NamesColumn(const String& text)
{
    return MatchStart(text, HeadingWords) || ShortMoneyHeading(text) != 0;
}

// The lines of one heading are set in one size; a title over the table is larger.
bool SameSize(const TTextElement& a, const TTextElement& b)
{
    return 4 * std::abs(a.Height - b.Height) <= std::max(a.Height, b.Height);
}

// a and b stand on different printed lines, one over the other in a column: their boxes
// share some width.
bool Stacked(const TTextElement& a, const TTextElement& b)
{
    return SameSize(a, b) && a.Left <= b.Right() && b.Left <= a.Right() &&
           std::abs(a.Top - b.Top) > std::min(a.Height, b.Height) / 2;
}

bool OnOneLine(const TTextElement& a, const TTextElement& b)
{
    return std::abs(a.Top - b.Top) <= std::min(a.Height, b.Height) / 2;
}

// The text at index k stands on the second printed line of a heading row: a line set right
// under the header's that holds no figure, one of whose texts stands under a heading. The line's
// texts under no heading go with it ("No." under "Voucher", a word no list knows, beside "Date"
// under "Posting"): they are no row.
bool OnSecondHeadingLine(const TPage& page, const TLine& header, int k)
{
    const int count = static_cast<int>(page.Texts.size());
    const TTextElement& t = *page.Texts[static_cast<size_t>(k)];
    if (header.Texts.empty() || !t.isText() || t.Top <= header.Bottom ||
        t.Top - header.Bottom >= t.Height || TPDFStatementParser::LineHoldsFigure(page, k)) {
        return false;
    }
    for (int j = k; j < count && j < k + TCompleteTable::MaxCells; ++j) {
        const TTextElement& u = *page.Texts[static_cast<size_t>(j)];
        if (!OnOneLine(t, u)) {
            break;
        }
        if (u.isText() && std::any_of(header.Texts.begin(), header.Texts.end(),
                                      [&u](const TTextElement* h) { return Stacked(*h, u); })) {
            return true;
        }
    }
    return false;
}

// The second printed line of the heading row, the line of the text at index k, names columns
// of its own: a text of that line that the lists name stands under no text of the header's
// first line ("Cargos" beside "contable" under "Fecha"), where a second line that only finishes
// the first line's headings ("Number" under "Receipt", a currency under its money heading) names
// none. A text of its own that no list names right of the line's first (a made-up description
// heading beside "Typ") leaves a column unnamed: the heading row is then read by its cells. The
// page lists the two lines' texts in any order about first, the heading row's first text.
bool SecondLineNamesColumn(const TPage& page, const TLine& header, int first, int k)
{
    const int count = static_cast<int>(page.Texts.size());
    const TTextElement& t = *page.Texts[static_cast<size_t>(k)];
    const int from = std::max(0, first - TCompleteTable::MaxCells);
    const int to = std::min(count, first + 2 * TCompleteTable::MaxCells);
    auto underFirstLine = [&](const TTextElement& u) {
        for (int i = from; i < to; ++i) {
            const TTextElement& above = *page.Texts[static_cast<size_t>(i)];
            if (above.Top < t.Top && !OnOneLine(above, t) && above.Bottom() >= header.Top &&
                Stacked(above, u)) {
                return true;
            }
        }
        return false;
    };
    int lineLeft = t.Left;
    for (int j = from; j < to; ++j) {
        const TTextElement& u = *page.Texts[static_cast<size_t>(j)];
        if (OnOneLine(t, u)) {
            lineLeft = std::min(lineLeft, u.Left);
        }
    }
    bool named = false;
    for (int j = from; j < to; ++j) {
        const TTextElement& u = *page.Texts[static_cast<size_t>(j)];
        if (!OnOneLine(t, u) || !u.isText() || underFirstLine(u)) {
            continue;
        }
        if (TPDFStatementParser::HeaderMatch(u.Value())) {
            named = true;
        } else if (u.Left > lineLeft) {
            return false;
        }
    }
    return named;
}

// The heading row is printed over two lines and sets its one-line headings on the lower line
// ("Référence" and "Solde" beside "Date" over "comptable", "Montant" over "(EUR)"): the second
// heading line, that of the text at index k, holds a money or balance heading under none of the
// first line's headings.
bool LowerLineHoldsMoneyHeading(const TPage& page, const TLine& header, int k)
{
    const TTextElement& t = *page.Texts[static_cast<size_t>(k)];
    const int count = static_cast<int>(page.Texts.size());
    const int from = std::max(0, k - TCompleteTable::MaxCells);
    const int to = std::min(count - 1, k + TCompleteTable::MaxCells);
    for (int j = from; j <= to; ++j) {
        const TTextElement& u = *page.Texts[static_cast<size_t>(j)];
        if (u.isText() && OnOneLine(t, u) && NamesMoney(u.Value()) &&
            std::none_of(header.Texts.begin(), header.Texts.end(),
                         [&u](const TTextElement* h) { return Stacked(*h, u); })) {
            return true;
        }
    }
    return false;
}

// next goes on from item on its printed line, a word gap or so after it.
bool GoesOnFrom(const TTextElement& item, const TTextElement& next)
{
    return OnOneLine(item, next) && SameSize(item, next) &&
           next.Left >= item.Right() - item.Height / 4 && next.Left - item.Right() <= next.Height;
}

// The longest heading text, and the longest line of one: longer texts are running text.
constexpr int MostHeadingLength = 45;
constexpr int MostHeadingLineLength = 24;

// The texts of the heading rows that no heading took: short texts on a heading's printed line,
// neither dates nor amounts, nor group headings or section titles. Indexes into the page.
std::vector<int> HeadingLineTexts(const TPage& page, const TLine& header, int first, int end,
                                  const std::vector<TTextElement*>& groups)
{
    const int count = static_cast<int>(page.Texts.size());
    std::vector<int> lines;
    for (int k = std::max(0, first - MostTextsBelowHeading);
         k <= std::min(count - 1, end + MostTextsBelowHeading); ++k) {
        const TTextElement* t = page.Texts[static_cast<size_t>(k)].get();
        const int middle = t->Top + t->Height / 2;
        auto among = [t](const std::vector<TTextElement*>& list) {
            return std::find(list.begin(), list.end(), t) != list.end();
        };
        if (!t->Crowded && t->isText() && !Trim(t->Value()).empty() &&
            Length(t->Value()) <= MostHeadingLineLength && middle >= header.Top &&
            middle <= header.Bottom && !among(header.Texts) && !among(groups) &&
            !MatchStart(t->Value(), SectionTitleWords) &&
            std::any_of(header.Texts.begin(), header.Texts.end(),
                        [t](const TTextElement* h) { return OnOneLine(*h, *t); })) {
            lines.push_back(k);
        }
    }
    return lines;
}

// The heading each of the texts belongs to: the one it goes on from on its printed line (a word
// broken off the heading's text), else the one heading over or under it, else the heading of a
// text so placed that it goes on from or stands over or under; none for a text over or under
// two. Nothing at all when no text stands over or under a heading: one printed line of
// headings is left as it is.
std::vector<TTextElement*> HeadingsOfLines(const std::vector<const TTextElement*>& lines,
                                           const TLine& header)
{
    std::vector<TTextElement*> owner(lines.size(), nullptr);
    std::vector<bool> several(lines.size(), false);
    auto take = [&](size_t n, TTextElement* h) {
        several[n] = several[n] || (owner[n] != nullptr && owner[n] != h);
        owner[n] = h;
    };
    bool twoLines = false;
    for (size_t n = 0; n < lines.size(); ++n) {
        for (TTextElement* h : header.Texts) {
            twoLines = twoLines || Stacked(*lines[n], *h);
            if (GoesOnFrom(*h, *lines[n])) {
                owner[n] = h;
            }
        }
        for (TTextElement* h : header.Texts) {
            if ((owner[n] == nullptr || several[n]) && Stacked(*lines[n], *h)) {
                take(n, h);
            }
        }
    }
    if (!twoLines) {
        return std::vector<TTextElement*>(lines.size(), nullptr);
    }
    // Each round places the texts next to those placed in the rounds before.
    for (size_t round = 0; round < lines.size(); ++round) {
        bool placed = false;
        for (size_t n = 0; n < lines.size(); ++n) {
            if (owner[n] != nullptr || several[n]) {
                continue;
            }
            for (size_t m = 0; m < lines.size(); ++m) {
                if (owner[m] != nullptr && !several[m] &&
                    (Stacked(*lines[n], *lines[m]) || GoesOnFrom(*lines[m], *lines[n]))) {
                    take(n, owner[m]);
                }
            }
            placed = placed || owner[n] != nullptr;
        }
        if (!placed) {
            break;
        }
    }
    for (size_t n = 0; n < lines.size(); ++n) {
        if (several[n]) {
            owner[n] = nullptr;
        }
    }
    return owner;
}

// The text ends in a word broken by a hyphen ("Buchungs-"): a letter, then the hyphen.
bool EndsInBrokenWord(const String& text)
{
    const String t = Trim(text);
    return t.size() > 1 && t.back() == u'-' && IsLetter(t[t.size() - 2]);
}

// The words of a heading's parts top to bottom, each printed line left to right; a word broken
// by a hyphen at a line's end goes on without it ("Buchungs-" over "datum").
String StackedText(std::vector<TTextElement*> parts)
{
    std::sort(parts.begin(), parts.end(),
              [](const TTextElement* a, const TTextElement* b) { return a->Top < b->Top; });
    std::vector<std::vector<TTextElement*>> printed;
    for (TTextElement* part : parts) {
        if (printed.empty() || !OnOneLine(*printed.back().front(), *part)) {
            printed.emplace_back();
        }
        printed.back().push_back(part);
    }
    String text;
    for (std::vector<TTextElement*>& line : printed) {
        std::sort(line.begin(), line.end(),
                  [](const TTextElement* a, const TTextElement* b) { return a->Left < b->Left; });
        for (size_t k = 0; k < line.size(); ++k) {
            const String word = Trim(line[k]->Value());
            const String initial = word.substr(0, 1);
            const bool lowerFirst =
                !word.empty() && IsLetter(word[0]) && AnsiUpperCase(initial) != initial;
            if (k == 0 && lowerFirst && EndsInBrokenWord(text)) {
                text.pop_back();
                text += word;
            } else {
                text += text.empty() ? word : u" " + word;
            }
        }
    }
    return text;
}

// Headings printed over two lines whose lines name no column by themselves ("Beleg-" over
// "datum", "Betrag in" over "Fremdwährung", "Betrag" over "in EUR"): the texts of the heading
// lines that HeadingsOfLines places are part of their heading, which takes their words and
// box. A date heading that names its column by itself keeps its words: the line over it is its
// short form or its other language ("F. Oper." over "Fecha operación"), and the whole would no
// longer be a heading of the list. The joined texts leave the page; first and end (indexes
// into it) keep pointing at the same texts.
void JoinHeadingLines(TPage& page, TLine& header, TParseArena& arena, int& first, int& end,
                      const std::vector<TTextElement*>& groups)
{
    const std::vector<int> lines = HeadingLineTexts(page, header, first, end, groups);
    std::vector<const TTextElement*> lineTexts;
    for (const int k : lines) {
        lineTexts.push_back(page.Texts[static_cast<size_t>(k)].get());
    }
    const std::vector<TTextElement*> owner = HeadingsOfLines(lineTexts, header);
    std::vector<int> joined;
    for (TTextElement* h : header.Texts) {
        if (MatchExact(h->Value(), DateHeadingWords)) {
            continue;
        }
        std::vector<TTextElement*> parts{h};
        std::vector<int> taken;
        for (size_t n = 0; n < lines.size(); ++n) {
            if (owner[n] == h) {
                parts.push_back(page.Texts[static_cast<size_t>(lines[n])].get());
                taken.push_back(lines[n]);
            }
        }
        const String text = StackedText(parts);
        // Running text (small print about the table) is no heading. The lines join where
        // together they name a column that the heading's own line does not (a word broken over
        // two lines, a heading whose second line says the amount is in another currency).
        // A heading whose lines together name another kind of column than its first line
        // alone ("Transaction" over "ID", a reference, not the description) joins too.
        const bool foreign = MatchAnywhere(text, ForeignAmountWords);
        const bool renamed =
            MatchExact(text, ColumnHeadingWords) &&
            TCompleteTable::HeaderTextMap(text) != TCompleteTable::HeaderTextMap(h->Value());
        if (taken.empty() || Length(text) > MostHeadingLength ||
            !(foreign || renamed || (!NamesColumn(h->Value()) && NamesColumn(text)))) {
            continue;
        }
        int left = h->Left;
        int right = h->Right();
        int top = h->Top;
        int bottom = h->Bottom();
        for (const TTextElement* part : parts) {
            left = std::min(left, part->Left);
            right = std::max(right, part->Right());
            top = std::min(top, part->Top);
            bottom = std::max(bottom, part->Bottom());
        }
        log(u"heading lines joined: " + text);
        h->SetValue(text);
        h->Left = left;
        h->Width = right - left;
        h->Top = top;
        h->Height = bottom - top;
        joined.insert(joined.end(), taken.begin(), taken.end());
    }
    std::sort(joined.begin(), joined.end());
    for (size_t n = joined.size(); n-- > 0;) {
        arena.TakeText(page, joined[n]);
        first -= joined[n] < first ? 1 : 0;
        end -= joined[n] < end ? 1 : 0;
    }
    // The header's bounds take in the joined lines.
    const std::vector<TTextElement*> headings = header.Texts;
    header.Clear();
    for (TTextElement* h : headings) {
        header.AddText(h);
    }
}

// ---- What the cells under the headings hold ----------------------------------------------
// A heading's words can mislead ("Receipt No." reads like money received) or be missing from
// every list ("Concepto"); the rows under the heading row show what each column is. Their
// cells are read before the header is accepted, so that line assembly already puts each cell
// under the column its kind belongs to.

// The printed lines below a heading row whose cells are read: enough rows to outvote a stray
// one, few enough to keep the look-ahead of every heading row short.
constexpr int MostProfiledLines = 40;

// What the cells of one column hold, counted over the rows: each row counts once for each
// kind it shows in the column.
struct TCellKinds
{
    int Dates = 0;
    int Amounts = 0;
    // A text of four characters or more with a digit and no blank: a receipt, reference or
    // card number.
    int Codes = 0;
    // Words: a text of letters longer than a debit or credit mark.
    int Words = 0;
    // Marks: a text of three characters at most, no figure ("D", "CR", "A").
    int Marks = 0;
};

// The different marks of a column, up to three: a debit and credit flag prints two.
struct TColumnMarks
{
    std::array<String, 3> Seen;
    size_t Count = 0;
    void Add(const String& mark)
    {
        const auto end = Seen.begin() + static_cast<std::ptrdiff_t>(Count);
        if (Count < Seen.size() && std::find(Seen.begin(), end, mark) == end) {
            Seen[Count++] = mark;
        }
    }
};

struct TCellEvidence
{
    // The lines below the heading row that print a date and an amount: the table's rows.
    int Rows = 0;
    // The rows with an amount under one of the headings at least.
    int AmountsUnderHeadings = 0;
    // The rows with a cell under none of the headings (a flag column that has no heading).
    int CellsUnderNoHeading = 0;
    std::vector<TCellKinds> Columns;
    std::vector<TColumnMarks> Marks;
    // Per line that prints an amount (a row, a row of a day printed without its date, a
    // balance carried to the first row), the figure of each column's first amount cell; NaN
    // where it has none.
    std::vector<std::vector<double>> Figures;

    // The column's cells are of the kind in most rows.
    bool Most(int count) const { return 2 * count > Rows; }
    // The column prints a debit and credit flag: marks in most rows, two different at most.
    bool Flags(size_t column) const
    {
        return Most(Columns[column].Marks) && Marks[column].Count <= 2;
    }
};

// A date column's heading, also one whose words hold a description's ("Date of transaction",
// "Transaction Date"): the final names call it a date column.
bool NamesDateColumn(const String& heading)
{
    return TCompleteTable::IsDateColumn(heading) ||
           (MatchStart(heading, DateWords) && MatchAnywhere(heading, DescriptionWords));
}

// Of a heading row's date headings, the one that names the transaction's own date beside the
// one that names the day the bank received or posted it: a card bill lists "Received By Us"
// or "Posting Date" before or after "Transaction Date", and the purchase's date is the row's.
// Only a row that names exactly one of each says so. printed holds each heading's words as
// printed, before the cells renamed it.
void NameTransactionDate(const std::vector<TTextElement*>& headings,
                         const std::vector<String>& printed, TCompleteTable& table)
{
    table.TransactionDateHeading = nullptr;
    table.PostingDateHeading = nullptr;
    const TTextElement* transaction = nullptr;
    const TTextElement* posting = nullptr;
    int transactions = 0;
    int postings = 0;
    for (size_t k = 0; k < headings.size() && k < printed.size(); ++k) {
        if (!TCompleteTable::IsDateColumn(headings[k]->Value())) {
            continue;
        }
        if (MatchExact(printed[k], TransactionDateWords)) {
            transaction = headings[k];
            ++transactions;
        } else if (MatchExact(printed[k], PostingDateWords)) {
            posting = headings[k];
            ++postings;
        }
    }
    if (transactions != 1 || postings != 1) {
        return;
    }
    table.TransactionDateHeading = transaction;
    table.PostingDateHeading = posting;
    log(u"the transaction's date under " + transaction->Value() +
        u", beside the day it was posted under " + posting->Value());
}

// The column of the rows' own (booking) date, of columns sorted by Left: the first whose cells
// are dates in most rows. Rows grouped by day print the booking date on a day's first row only
// and a value date beside it on every row: a column left of that one whose cells, on two rows
// at least, are dates and nothing else is the booking date's. -1 where no column is dated.
int BookingDateColumn(const TCellEvidence& evidence)
{
    const auto& columns = evidence.Columns;
    const auto dated = std::find_if(columns.begin(), columns.end(),
                                    [&](const TCellKinds& c) { return evidence.Most(c.Dates); });
    if (dated == columns.end()) {
        return -1;
    }
    const auto once = std::find_if(columns.begin(), dated, [](const TCellKinds& c) {
        return c.Dates >= 2 && c.Amounts + c.Codes + c.Words + c.Marks == 0;
    });
    if (once != dated) {
        log(u"dates printed once a day left of the dates of every row: the booking dates");
    }
    return static_cast<int>(once - columns.begin());
}

// The column whose box the cell's box overlaps most; -1 for a cell under none.
int ColumnOf(const TTextElement& cell, const std::vector<TTextElement*>& columns)
{
    int best = -1;
    int bestOverlap = 0;
    for (size_t n = 0; n < columns.size(); ++n) {
        const int overlap =
            std::min(cell.Right(), columns[n]->Right()) - std::max(cell.Left, columns[n]->Left) + 1;
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = static_cast<int>(n);
        }
    }
    return best;
}

// The kinds of the cells under each column (sorted by Left) over the rows below the heading
// row, which ends at headerBottom; from is the index of the first text after the headings.
// The look-ahead ends at another heading row: its table's cells are not this one's.
TCellEvidence ReadCells(const TPage& page, int from, int headerBottom,
                        const std::vector<TTextElement*>& columns)
{
    TCellEvidence evidence;
    evidence.Columns.resize(columns.size());
    evidence.Marks.resize(columns.size());
    const int count = static_cast<int>(page.Texts.size());
    std::vector<const TTextElement*> line;
    // Each cell's kind, worked out once: 1 date, 2 amount, 3 code, 4 words, 0 none of them.
    std::vector<int> cellKinds;
    std::vector<TCellKinds> seen(columns.size());
    auto readLine = [&] {
        bool date = false;
        bool amount = false;
        cellKinds.clear();
        for (const TTextElement* cell : line) {
            int kind = 0;
            if (cell->isDate()) {
                kind = 1;
            } else if (cell->isAmount()) {
                kind = 2;
            } else {
                const String& text = cell->Value();
                const bool blank = HasChar(Trim(text), u' ');
                kind = HoldsDigit(text) && !blank && Length(text) > 3 ? 3
                       : Length(text) > 3 || blank                    ? 4
                                                                      : 0;
            }
            date = date || kind == 1;
            amount = amount || kind == 2;
            cellKinds.push_back(kind);
        }
        if (!date && !amount) {
            const auto headings = std::count_if(line.begin(), line.end(), [](auto* cell) {
                return TPDFStatementParser::HeaderMatch(cell->Value());
            });
            // Another table's heading row, in words no list knows ("Vexlo", "Quandor", "Molvis"
            // under a summary box's labels): three texts or more and no figure. Not the line set
            // close under the heading row whose texts stand under its headings, most of them:
            // that is its own second line ("операции", "платежа" under "Дата", "Назначение").
            // A line of words under none of them is the heading row the rows have.
            const auto under = std::count_if(line.begin(), line.end(), [&](auto* cell) {
                return std::any_of(columns.begin(), columns.end(),
                                   [cell](const TTextElement* h) { return Stacked(*h, *cell); });
            });
            const bool secondLine = 2 * static_cast<size_t>(under) > line.size() &&
                                    std::any_of(line.begin(), line.end(), [&](auto* cell) {
                                        return cell->Top - headerBottom <= cell->Height;
                                    });
            const bool wordsOnly =
                !secondLine && line.size() >= 3 &&
                std::none_of(line.begin(), line.end(), [](auto* cell) {
                    return HoldsDigit(cell->Value()) ||
                           Length(Trim(cell->Value())) > MostHeadingLineLength;
                });
            return headings < 2 && !wordsOnly;
        }
        if (amount) {
            std::vector<double>& figures = evidence.Figures.emplace_back(
                columns.size(), std::numeric_limits<double>::quiet_NaN());
            for (size_t c = 0; c < line.size(); ++c) {
                const int column = cellKinds[c] == 2 ? ColumnOf(*line[c], columns) : -1;
                if (column >= 0 && std::isnan(figures[static_cast<size_t>(column)])) {
                    figures[static_cast<size_t>(column)] = line[c]->AmountValue();
                }
            }
        }
        if (!date || !amount) {
            return true;
        }
        ++evidence.Rows;
        std::fill(seen.begin(), seen.end(), TCellKinds());
        bool amountUnderHeading = false;
        bool underNoHeading = false;
        for (size_t c = 0; c < line.size(); ++c) {
            const int column = ColumnOf(*line[c], columns);
            if (column < 0) {
                underNoHeading = true;
                continue;
            }
            amountUnderHeading = amountUnderHeading || cellKinds[c] == 2;
            TCellKinds& kinds = seen[static_cast<size_t>(column)];
            kinds.Dates |= cellKinds[c] == 1 ? 1 : 0;
            kinds.Amounts |= cellKinds[c] == 2 ? 1 : 0;
            kinds.Codes |= cellKinds[c] == 3 ? 1 : 0;
            kinds.Words |= cellKinds[c] == 4 ? 1 : 0;
            if (cellKinds[c] == 0 && !Trim(line[c]->Value()).empty()) {
                kinds.Marks = 1;
                evidence.Marks[static_cast<size_t>(column)].Add(Trim(line[c]->Value()));
            }
        }
        evidence.AmountsUnderHeadings += amountUnderHeading ? 1 : 0;
        evidence.CellsUnderNoHeading += underNoHeading ? 1 : 0;
        for (size_t n = 0; n < columns.size(); ++n) {
            evidence.Columns[n].Dates += seen[n].Dates;
            evidence.Columns[n].Amounts += seen[n].Amounts;
            evidence.Columns[n].Codes += seen[n].Codes;
            evidence.Columns[n].Words += seen[n].Words;
            evidence.Columns[n].Marks += seen[n].Marks;
        }
        return true;
    };
    int lines = 0;
    for (int k = std::max(0, from); k < count; ++k) {
        const TTextElement* t = page.Texts[static_cast<size_t>(k)].get();
        if (t->Crowded || t->Top <= headerBottom) {
            continue;
        }
        if (!line.empty() && t->Top > line.front()->Middle()) {
            if (!readLine() || ++lines >= MostProfiledLines) {
                line.clear();
                break;
            }
            line.clear();
        }
        if (line.size() < static_cast<size_t>(TCompleteTable::MaxCells)) {
            line.push_back(t);
        }
    }
    if (!line.empty()) {
        readLine();
    }
    return evidence;
}

// A text on the line set close under the header's, in its type, under none of its headings:
// the second line of a heading row printed over two lines, where a column is headed on that
// line alone.
bool OnLineUnderHeader(const TLine& header, const TTextElement& t)
{
    return t.Top > header.Bottom && t.Top - header.Bottom <= t.Height / 2 &&
           std::any_of(header.Texts.begin(), header.Texts.end(),
                       [&t](const TTextElement* h) { return SameSize(*h, t); }) &&
           std::none_of(header.Texts.begin(), header.Texts.end(),
                        [&t](const TTextElement* h) { return Stacked(*h, t); });
}

// The texts on the heading row that no list names as a heading ("Concepto", "Status"): short
// words that begin with a letter (not the shapes of a font without Unicode), alone on the
// heading's printed line, no part of a heading printed over two lines (a text of words set
// close over or under it). Texts of the list left
// of the first sure heading ("Concepto" before "Fecha") are among them.
// A heading row printed over two lines names some columns on one line only. Where the header
// is complete without them, a text no list knows on the line set close under the header's,
// under none of its headings ("Zorvet" under the blank over the dates, beside "Number" under
// "Receipt"), heads a column of its own; the lower line holds no figure, it is no row (a known
// heading there makes a heading row of its own, read as before). Where the header has no date
// column, a text of its line under a line that no heading took ("l'opération" under "Date
// de") is one too: its cells may be the dates.
std::vector<TTextElement*> UnknownHeadings(const TPage& page, const TLine& header, int first,
                                           int end, const std::vector<TTextElement*>& groups,
                                           bool complete)
{
    const int count = static_cast<int>(page.Texts.size());
    const int from = std::max(0, first - TCompleteTable::MaxCells);
    const int last = std::min(count - 1, end + TCompleteTable::MaxCells);
    auto listed = [](const std::vector<TTextElement*>& list, const TTextElement* t) {
        return std::find(list.begin(), list.end(), t) != list.end();
    };
    // The line of a heading or, of one joined from its two printed lines ("Running" over
    // "Balance"), that of its lower line: the heading row's second line.
    auto headingLine = [&](const TTextElement* t) {
        return std::any_of(header.Texts.begin(), header.Texts.end(), [t](const TTextElement* h) {
            return (OnOneLine(*h, *t) && SameSize(*h, *t)) ||
                   (h->Top + t->Height <= t->Top &&
                    std::abs(h->Bottom() - t->Bottom()) <= t->Height / 2);
        });
    };
    const bool dated = std::any_of(header.Texts.begin(), header.Texts.end(), [](auto* h) {
        return TCompleteTable::IsDateColumn(h->Value());
    });
    // A text under a date heading that the header did not take ("registrazione" under "Data",
    // beside "Data" over "valuta" or a "Valuta" of its own) heads a column of its own, the
    // other date's, where the header's date heading is no lower line of a heading of another
    // kind ("transakce" under "Typ": a type column, not a date).
    auto over = [&](const TTextElement* lower, const TTextElement* upper) {
        return upper->isText() && upper->Top < lower->Top && Stacked(*lower, *upper) &&
               lower->Top - upper->Bottom() < lower->Height && !listed(header.Texts, upper);
    };
    bool ownDate = false;
    for (const TTextElement* h : header.Texts) {
        if (ownDate || !TCompleteTable::IsDateColumn(h->Value())) {
            continue;
        }
        ownDate = true;
        for (int k = from; k <= last && ownDate; ++k) {
            const TTextElement* u = page.Texts[static_cast<size_t>(k)].get();
            ownDate = !over(h, u) || TCompleteTable::IsDateColumn(u->Value());
        }
    }
    auto underDateHeading = [&](const TTextElement* t, const TTextElement* u) {
        return ownDate && over(t, u) && TCompleteTable::IsDateColumn(u->Value());
    };
    std::vector<TTextElement*> unknown;
    for (int k = from; k <= last; ++k) {
        TTextElement* t = page.Texts[static_cast<size_t>(k)].get();
        const String text = Trim(t->Value());
        if (t->Crowded || !t->isText() || text.empty() || !IsLetter(text[0]) || HoldsDigit(text) ||
            Length(text) > MostHeadingLineLength || listed(header.Texts, t) || listed(groups, t) ||
            MatchStart(text, SectionTitleWords)) {
            continue;
        }
        const bool onHeadingLine = headingLine(t);
        const bool under = !onHeadingLine && complete && OnLineUnderHeader(header, *t) &&
                           TCompleteTable::HeaderTextMap(text) == 0 &&
                           !TPDFStatementParser::LineHoldsFigure(page, k);
        if (!onHeadingLine && !under) {
            continue;
        }
        bool stacked = false;
        for (int j = std::max(0, k - MostTextsBelowHeading);
             j <= std::min(count - 1, k + MostTextsBelowHeading) && !stacked; ++j) {
            const TTextElement* u = page.Texts[static_cast<size_t>(j)].get();
            const int gap = std::max(u->Top - t->Bottom(), t->Top - u->Bottom());
            stacked = j != k && u->isText() && Stacked(*t, *u) && gap <= t->Height / 2 &&
                      !TPDFStatementParser::LineHoldsFigure(page, j) &&
                      (under || (dated && !underDateHeading(t, u)) || listed(header.Texts, u) ||
                       headingLine(u));
        }
        if (!stacked) {
            unknown.push_back(t);
        }
    }
    return unknown;
}

// A heading renamed by its cells, with its text as printed.
struct TRenamedHeading
{
    TTextElement* Heading;
    String Printed;
};

// The lines whose figure in the balance column is the figure of the row before changed by an
// amount of the money columns: that row's (oldest first) or the row before's (newest first).
// Signs aside: the balances settle them once the columns are read.
int RowsChained(const TCellEvidence& evidence, size_t balance, const std::vector<size_t>& money)
{
    auto amountOf = [&](const std::vector<double>& row) {
        for (const size_t m : money) {
            if (!std::isnan(row[m])) {
                return std::fabs(row[m]);
            }
        }
        return std::numeric_limits<double>::quiet_NaN();
    };
    int chained = 0;
    const std::vector<double>* before = nullptr;
    for (const std::vector<double>& row : evidence.Figures) {
        if (before != nullptr && !std::isnan(row[balance]) && !std::isnan((*before)[balance])) {
            const double change = std::fabs(row[balance] - (*before)[balance]);
            const bool chains = TAmountHelper::SameCents(change, amountOf(row)) ||
                                TAmountHelper::SameCents(change, amountOf(*before));
            chained += chains ? 1 : 0;
        }
        before = &row;
    }
    return chained;
}

// A column of amounts whose heading the header did not take (a heading printed over two lines,
// "Saldo" over "(EUR)", read as its lower line alone): where the header has money columns and
// no balance, or a balance and no money column, the printed figures say whether the column is
// the missing one. It is taken where its figures and the header's chain in most rows, and
// where it is the one such column. Its heading may stand on the header's line or alone on the
// line under it ("Остаток" beside the second lines of "Сумма" over "операции").
// The same heading row printed again over too few rows to chain (before: the page before's,
// when this one's columns are named as there) takes the column the balances took there.
// settled keeps the column taken.
void TakeColumnTheBalancesChain(const TPage& page, TLine& header, int first, int end,
                                std::vector<TRenamedHeading>& renamed,
                                const TNamedHeadingRow* before, TNamedHeadingRow& settled)
{
    std::vector<size_t> money;
    std::vector<size_t> balances;
    std::vector<TTextElement*> columns = header.Texts;
    std::sort(columns.begin(), columns.end(),
              [](const TTextElement* a, const TTextElement* b) { return a->Left < b->Left; });
    const size_t headed = columns.size();
    for (size_t n = 0; n < headed; ++n) {
        if (TCompleteTable::IsAmountColumn(columns[n]->Value())) {
            (TCompleteTable::HeaderTextMap(columns[n]->Value()) == 1 ? balances : money)
                .push_back(n);
        }
    }
    if (money.empty() == balances.empty()) {
        return;
    }
    const int count = static_cast<int>(page.Texts.size());
    for (int k = std::max(0, first - TCompleteTable::MaxCells);
         k <= std::min(count - 1, end + TCompleteTable::MaxCells); ++k) {
        TTextElement* t = page.Texts[static_cast<size_t>(k)].get();
        if (!t->Crowded && t->isText() && Length(Trim(t->Value())) <= MostHeadingLineLength &&
            std::find(columns.begin(), columns.end(), t) == columns.end() &&
            (std::any_of(header.Texts.begin(), header.Texts.end(),
                         [t](const TTextElement* h) {
                             return OnOneLine(*h, *t) && SameSize(*h, *t) && !Stacked(*h, *t);
                         }) ||
             (OnLineUnderHeader(header, *t) && !TPDFStatementParser::LineHoldsFigure(page, k)))) {
            columns.push_back(t);
        }
    }
    if (columns.size() == headed) {
        return;
    }
    auto take = [&](TTextElement* column, const String& role) {
        settled.Chained = column->Value();
        settled.ChainedRole = role;
        renamed.push_back({column, column->Value()});
        column->SetValue(role);
        header.AddText(column);
    };
    if (before != nullptr && !before->Chained.empty()) {
        const auto same = [&](const TTextElement* t) { return t->Value() == before->Chained; };
        const auto taken = std::find_if(columns.begin() + static_cast<std::ptrdiff_t>(headed),
                                        columns.end(), same);
        if (taken != columns.end() && std::count_if(taken, columns.end(), same) == 1) {
            log(u"as on the page before, " + (*taken)->Value() + u" is the " + before->ChainedRole +
                u" column");
            take(*taken, before->ChainedRole);
        }
        return;
    }
    const TCellEvidence evidence = ReadCells(page, end, header.Bottom, columns);
    // Two such columns are rather a pair of money columns whose words no list knows: the
    // header made up for the rows reads them.
    if (std::count_if(evidence.Columns.begin() + static_cast<std::ptrdiff_t>(headed),
                      evidence.Columns.end(), [](const TCellKinds& k) { return k.Amounts > 0; }) != 1) {
        return;
    }
    TTextElement* best = nullptr;
    int bestChained = 0;
    for (size_t c = headed; c < columns.size(); ++c) {
        if (!evidence.Most(evidence.Columns[c].Amounts)) {
            continue;
        }
        const int chained = money.empty() ? RowsChained(evidence, balances.front(), {c})
                                          : RowsChained(evidence, c, money);
        if (chained > bestChained) {
            bestChained = chained;
            best = columns[c];
        }
    }
    // Chained in most links between lines that print figures: a day's rows printed without
    // their date chain as well.
    const int links = std::max(evidence.Rows, static_cast<int>(evidence.Figures.size())) - 1;
    if (best == nullptr || bestChained < 2 || 2 * bestChained < links) {
        return;
    }
    const char16_t* role = money.empty() ? u"Amount" : u"Balance";
    log(u"the balances chain in " + IntToStr(bestChained) + u" of " + IntToStr(evidence.Rows) +
        u" rows with " + best->Value() + u" the " + role + u" column");
    take(best, role);
}

// Settles what the columns of a heading row are from the cells under them: a column whose
// cells are dates in most rows is the date column whatever its heading says, a date heading
// over other cells is no date column, a money heading over codes is a reference, and a heading
// no list knows becomes the column its cells show (the description over words, the date over
// dates, the amount over the one column of amounts where no heading names money); over
// anything else it stays
// out, and its cells go with the columns around them as before: a made-up column there would
// part the headings whose order names them ("Card ending" between "Date" and "Transaction
// details"). Headings taken into the header
// are appended to it.

// The heading row's columns as printed, left to right.
std::vector<String> PrintedHeadings(const std::vector<TTextElement*>& columns)
{
    std::vector<String> printed;
    printed.reserve(columns.size());
    for (const TTextElement* column : columns) {
        printed.push_back(column->Value());
    }
    return printed;
}

// before: the heading row whose columns the cells named on an earlier page; settled: this
// heading row and the names its cells gave, for the caller to keep once the row is taken.
std::vector<TRenamedHeading> SettleColumnsByCells(const TPage& page, TLine& header, int first,
                                                  int end, const std::vector<TTextElement*>& groups,
                                                  const TNamedHeadingRow& before,
                                                  TNamedHeadingRow& settled, bool complete)
{
    std::vector<TRenamedHeading> renamed;
    settled.Clear();
    if (header.Texts.size() < 2) {
        return renamed;
    }
    std::vector<TTextElement*> unknown =
        UnknownHeadings(page, header, first, end, groups, complete);
    std::vector<TTextElement*> columns = header.Texts;
    columns.insert(columns.end(), unknown.begin(), unknown.end());
    std::sort(columns.begin(), columns.end(),
              [](const TTextElement* a, const TTextElement* b) { return a->Left < b->Left; });
    settled.Printed = PrintedHeadings(columns);
    // The rows begin under the heading row's lowest line.
    int headingBottom = header.Bottom;
    for (const TTextElement* t : unknown) {
        headingBottom = std::max(headingBottom, t->Bottom());
    }
    const TCellEvidence evidence = ReadCells(page, end, headingBottom, columns);
    settled.Rows = evidence.Rows;
    // The same heading row printed again over too few rows to name its columns (the last
    // rows of the statement on a page of their own), or over fewer rows than the page
    // before's whose cells fall short of a column named there (a day's rows carried over
    // without their date, a closing balance under the balance heading alone) or whose
    // amounts stand under no heading in most rows (a row between the balances carried, under
    // the column the balances took there, "(EUR)" under "Saldo"): its columns are what the
    // cells under it named on the page before.
    const bool printedBefore = !before.Roles.empty() && settled.Printed == before.Printed;
    auto shortOfBefore = [&] {
        for (size_t n = 0; n < columns.size() && n < before.Roles.size(); ++n) {
            const String& role = before.Roles[n];
            if (role.empty()) {
                continue;
            }
            const TCellKinds& k = evidence.Columns[n];
            const std::uint8_t kind = TCompleteTable::HeaderTextMap(role);
            // A description's map holds the date bit beside its own.
            const bool shown = (kind & 24) == 16                    ? evidence.Most(k.Dates)
                               : (kind & 7) == 2 || (kind & 7) == 4 ? k.Amounts > 0
                               : (kind & 7) != 0                    ? evidence.Most(k.Amounts)
                                                                    : true;
            if (!shown) {
                return true;
            }
        }
        return false;
    };
    if (printedBefore && (evidence.Rows < 2 ||
                          (evidence.Rows < before.Rows &&
                           (shortOfBefore() || !evidence.Most(evidence.AmountsUnderHeadings))))) {
        for (size_t n = 0; n < columns.size(); ++n) {
            TTextElement* column = columns[n];
            const String& role = before.Roles[n];
            if (role.empty()) {
                continue;
            }
            log(u"as on the page before, " + column->Value() + u" is the " + role + u" column");
            renamed.push_back({column, column->Value()});
            column->SetValue(role);
            if (std::find(unknown.begin(), unknown.end(), column) != unknown.end()) {
                header.AddText(column);
            }
        }
        settled.Roles = before.Roles;
        settled.Rows = before.Rows;
        TakeColumnTheBalancesChain(page, header, first, end, renamed, &before, settled);
        return renamed;
    }
    // Rows whose amounts stand under none of the headings are not this heading row's: a
    // summary box's labels over the figures of the period, with the table's own heading row
    // unread below them.
    if (evidence.Rows == 0 || !evidence.Most(evidence.AmountsUnderHeadings)) {
        return renamed;
    }
    auto kinds = [&](const TTextElement* column) -> const TCellKinds& {
        const auto at = std::find(columns.begin(), columns.end(), column) - columns.begin();
        return evidence.Columns[static_cast<size_t>(at)];
    };
    auto isUnknown = [&](const TTextElement* column) {
        return std::find(unknown.begin(), unknown.end(), column) != unknown.end();
    };
    auto describes = [](const TTextElement* column) {
        const std::uint8_t kind = TCompleteTable::HeaderTextMap(column->Value());
        return kind == 8 || kind == 24;
    };
    // The first line of a heading over two lines ("Transaction" over "Date" or "Amount")
    // names no description: the stacked-heading join makes it part of the heading under it.
    auto overHeading = [&](const TTextElement* column) {
        return std::any_of(header.Texts.begin(), header.Texts.end(), [&](const TTextElement* h) {
            return h != column && Stacked(*h, *column) && !describes(h);
        });
    };
    // What a heading names counts where its cells do not show otherwise: a money word over
    // codes ("Receipt No." over receipt numbers) names no money column, so that a heading no
    // list knows over the amounts takes that role.
    auto counted = [&](const TTextElement* h) -> std::uint8_t {
        const std::uint8_t kind = TCompleteTable::HeaderTextMap(h->Value());
        const TCellKinds& under = kinds(h);
        if (describes(h) && overHeading(h)) {
            return 0;
        }
        // The first line of a heading over two lines whose second line names the column itself
        // ("Transaction" over "Type").
        if (std::any_of(header.Texts.begin(), header.Texts.end(), [&](const TTextElement* lower) {
                return lower->Top > h->Top && Stacked(*h, *lower) &&
                       TCompleteTable::HeaderTextMap(lower->Value()) != 0;
            })) {
            return 0;
        }
        if ((kind & 16) == 0 && (kind & 7) != 0 && under.Amounts == 0 &&
            evidence.Most(under.Codes)) {
            return 0;
        }
        return kind;
    };
    std::uint8_t map = 0;
    for (const TTextElement* h : header.Texts) {
        map |= counted(h);
    }
    auto name = [&](TTextElement* column, const char16_t* role) {
        log(u"cells make " + column->Value() + u" the " + role + u" column");
        renamed.push_back({column, column->Value()});
        column->SetValue(role);
        if (isUnknown(column)) {
            header.AddText(column);
            unknown.erase(std::find(unknown.begin(), unknown.end(), column));
        }
        map |= TCompleteTable::HeaderTextMap(role);
    };

    // The date column.
    TTextElement* named = nullptr;
    for (TTextElement* column : columns) {
        if (!named && !isUnknown(column) && TCompleteTable::IsDateColumn(column->Value())) {
            named = column;
        }
    }
    const int booking = BookingDateColumn(evidence);
    TTextElement* dated = booking < 0 ? nullptr : columns[static_cast<size_t>(booking)];
    // The heading row of the page before printed again: the column whose cells named it the
    // date column there stays so, though this page's first rows (a day's rows going on, without
    // its date) print dates in another column more often.
    if (settled.Printed == before.Printed) {
        for (size_t n = 0; n < before.Roles.size() && n < columns.size(); ++n) {
            if (before.Roles[n] == u"Date") {
                dated = columns[n];
            }
        }
    }
    // A date heading gives way only to cells that show what else its column is: a date split
    // into day and month texts is no date cell yet, and no code or words either.
    // A heading of the lists is renamed on two rows at least: one row may stand askew.
    const bool renames = evidence.Rows >= 2;
    if (dated && dated != named && (renames || (named == nullptr && isUnknown(dated))) &&
        (named == nullptr || evidence.Most(kinds(named).Codes + kinds(named).Words))) {
        if (named) {
            const TCellKinds& under = kinds(named);
            name(named, under.Codes >= under.Words ? u"Reference" : u"Memo");
        }
        name(dated, u"Date");
    } else if (dated && named && dated->Left < named->Left && isUnknown(dated) && renames &&
               evidence.Most(kinds(named).Dates)) {
        // Dates under a heading no list names left of the named date column's dates ("Data
        // contabile" beside "Data valuta", the first line's word read apart): two date columns,
        // both taken; their cells settle which holds the booking date.
        name(dated, u"Date");
    }
    // Money headings over codes, and over the dates of a second date column right of the date
    // column ("valor", a value date, after "Fecha contable").
    for (TTextElement* column : header.Texts) {
        const TCellKinds& under = kinds(column);
        if (renames && TCompleteTable::IsAmountColumn(column->Value()) &&
            4 * under.Amounts <= evidence.Rows) {
            if (evidence.Most(under.Codes)) {
                name(column, u"Reference");
            } else if (evidence.Most(under.Dates) &&
                       std::any_of(header.Texts.begin(), header.Texts.end(), [&](auto* h) {
                           return h->Right() < column->Left &&
                                  TCompleteTable::IsDateColumn(h->Value());
                       })) {
                name(column, u"Value Date");
            }
        }
    }
    // A description heading over codes or numbers ("Transaction ID" over transaction numbers)
    // beside one over words, or beside a heading no list knows over words, is a reference: the
    // words describe the transaction. A check number heading keeps its column.
    const bool wordsDescribed =
        std::any_of(header.Texts.begin(), header.Texts.end(),
                    [&](auto* c) { return describes(c) && evidence.Most(kinds(c).Words); }) ||
        std::any_of(unknown.begin(), unknown.end(), [&](auto* c) {
            return TCompleteTable::HeaderTextMap(c->Value()) == 0 && evidence.Most(kinds(c).Words);
        });
    // The first line of a heading over two lines ("Transaction" over "Amount") names its
    // column with the line under it.
    auto overMoney = [&](const TTextElement* column) {
        return std::any_of(header.Texts.begin(), header.Texts.end(), [&](const TTextElement* h) {
            return h != column && Stacked(*h, *column) && TCompleteTable::IsAmountColumn(h->Value());
        });
    };
    bool descriptionRenamed = false;
    for (TTextElement* column : header.Texts) {
        const TCellKinds& under = kinds(column);
        if (renames && wordsDescribed && describes(column) && !overMoney(column) &&
            evidence.Most(under.Codes + under.Amounts) && 4 * under.Words <= evidence.Rows &&
            !MatchStart(column->Value(), CheckWords) &&
            !MatchStart(column->Value(), ReferenceWords)) {
            name(column, u"Reference");
            descriptionRenamed = true;
        }
    }
    // The header's columns once renamed: a description heading renamed a reference leaves the
    // description to the words beside it.
    if (descriptionRenamed) {
        map = 0;
        for (const TTextElement* h : header.Texts) {
            map |= describes(h) && overHeading(h) ? 0 : TCompleteTable::HeaderTextMap(h->Value());
        }
    }
    // Headings not taken. One that names a column is taken where its cells agree and the
    // header has no such column yet: a second date heading ("Spend date" beside "Date
    // processed") stays out, the first date heading of the row decides.
    // Two unknown headings over amounts (each in some rows) are a pair whose words do not say
    // which is money in:
    // the header made up for the rows reads them, and the balances settle their signs.
    std::vector<TTextElement*> confirmed;
    const auto amountColumns = std::count_if(unknown.begin(), unknown.end(), [&](auto* column) {
        return TCompleteTable::HeaderTextMap(column->Value()) == 0 && kinds(column).Amounts > 0;
    });
    for (TTextElement* column : std::vector<TTextElement*>(unknown)) {
        const TCellKinds& under = kinds(column);
        if (const std::uint8_t kind = TCompleteTable::HeaderTextMap(column->Value()); kind != 0) {
            const bool agree = (kind & 16) != 0  ? evidence.Most(under.Dates)
                               : (kind & 8) != 0 ? evidence.Most(under.Words + under.Codes)
                                                 : evidence.Most(under.Amounts);
            if ((map & kind) == 0 && agree) {
                log(u"cells confirm the heading " + column->Value());
                header.AddText(column);
                confirmed.push_back(column);
                map |= kind;
            }
            continue;
        }
        if ((map & 8) == 0 && evidence.Most(under.Words)) {
            name(column, u"Description");
        } else if ((map & 6) == 0 && amountColumns == 1 && evidence.Most(under.Amounts)) {
            // The one column of amounts: under a short money word ("Af"), of that money.
            const std::uint8_t money = ShortMoneyHeading(column->Value());
            name(column, money != 0 ? MoneyName(money) : u"Amount");
        } else if (((map & 6) == 2 || (map & 6) == 4) && amountColumns == 1 &&
                   under.Amounts > 0 && under.Words + under.Codes + under.Dates == 0 &&
                   ((map & 1) != 0 || !evidence.Most(under.Amounts))) {
            // Amounts and nothing else under a heading no list knows, beside a heading that
            // names one way of the money: the other way ("Příchozí" beside "Odchozí", a
            // card's payment the one row in it). Without a named balance, a column of
            // amounts in most rows may be the balance: it stays out.
            name(column, (map & 6) == 2 ? u"MONEY IN" : u"MONEY OUT");
        }
    }
    // A short money word ("In" beside "Ut" taken above, "Ma" beside "Winien") over amounts
    // in some rows or none names its money beside the other money's column: a card's payments
    // may first come on a later page.
    for (TTextElement* column : std::vector<TTextElement*>(unknown)) {
        const TCellKinds& under = kinds(column);
        const std::uint8_t money = ShortMoneyHeading(column->Value());
        if (money != 0 && (map & 6) == (6 & ~money) &&
            under.Words + under.Codes + under.Dates == 0) {
            name(column, MoneyName(money));
        }
    }
    // Over fewer rows than the page before's, the column the balances took there.
    TakeColumnTheBalancesChain(page, header, first, end, renamed,
                               printedBefore && evidence.Rows < before.Rows ? &before : nullptr,
                               settled);
    // The headings the cells named or confirmed, for the same heading row on a later page.
    if (!renamed.empty()) {
        settled.Roles.resize(columns.size());
        auto keep = [&](const TTextElement* heading) {
            const auto at = std::find(columns.begin(), columns.end(), heading) - columns.begin();
            if (static_cast<size_t>(at) < columns.size()) {
                settled.Roles[static_cast<size_t>(at)] = heading->Value();
            }
        };
        for (const TRenamedHeading& r : renamed) {
            keep(r.Heading);
        }
        for (const TTextElement* heading : confirmed) {
            keep(heading);
        }
    }
    return renamed;
}

// The columns of a heading row of words no list knows, named by the cells under them (one
// role per heading, its own name where the cells add nothing); false where the cells do not
// show the rows of a table under it.
bool ReadRolesFromCells(const TCellEvidence& evidence, const std::vector<TTextElement*>& line,
                        const std::vector<String>& names, const std::vector<bool>& known,
                        std::vector<String>& roles)
{
    if (evidence.Rows < 2 || !evidence.Most(evidence.AmountsUnderHeadings)) {
        return false;
    }
    auto kinds = [&](size_t n) -> const TCellKinds& { return evidence.Columns[n]; };
    const int dated = BookingDateColumn(evidence);
    std::vector<size_t> amounts;
    // A column no list names that the headings do not read: amounts in some rows only (money
    // in beside money out), or a debit and credit flag.
    bool unread = false;
    std::uint8_t map = 0;
    bool describes = false;
    // Headings of money out and money in over amounts in some rows each, in most rows
    // between them: each row's money stands in one of the two.
    auto outOrIn = [&](size_t n) {
        const std::uint8_t kind = ListedHeadingMap(names[n]);
        return (kind & 16) == 0 && ((kind & 7) == 2 || (kind & 7) == 4) && kinds(n).Amounts > 0;
    };
    int pairAmounts = 0;
    std::uint8_t pairKinds = 0;
    for (size_t n = 0; n < line.size(); ++n) {
        if (outOrIn(n)) {
            pairAmounts += kinds(n).Amounts;
            pairKinds |= ListedHeadingMap(names[n]) & 6;
        }
    }
    const bool pairHolds = pairKinds == 6 && evidence.Most(pairAmounts);
    for (size_t n = 0; n < line.size(); ++n) {
        // A money or date heading over other cells ("Receipt no." over codes) names no such
        // column here; FindHeader renames it by its cells. A short word of money out or in
        // ("Ut", "In") can name nothing else: its column of amounts in some rows, as many as
        // the other way's, is that money.
        std::uint8_t kind = ListedHeadingMap(names[n]);
        const bool shortMoney = ShortMoneyHeading(names[n]) != 0 && kinds(n).Amounts > 0;
        if (((kind & 16) != 0 && !evidence.Most(kinds(n).Dates)) ||
            ((kind & 16) == 0 && (kind & 7) != 0 && !shortMoney &&
             !evidence.Most(kinds(n).Amounts) && !(pairHolds && outOrIn(n)))) {
            kind = 0;
        }
        map |= kind;
        describes = describes || ((kind & 8) != 0 && MatchAnywhere(names[n], DescriptionWords));
        if (kind == 0 && evidence.Most(kinds(n).Amounts)) {
            amounts.push_back(n);
        } else if (!known[n] && (kinds(n).Amounts > 0 || evidence.Flags(n))) {
            unread = true;
        }
    }
    // Rows that print a code before the date need the heading row to find their columns, and
    // so do rows that begin with their date: read each by its own cells, a row's balance is
    // taken for a second amount. Rows that begin with their date are read by their own cells
    // where the heading row leaves a column unread: amounts in some rows only or a debit and
    // credit flag ("D", "A") under a heading no list knows, or cells under no heading (a flag
    // column without one).
    // Two columns of amounts that no list names, beside a named balance, are a pair of money
    // columns the headings cannot tell apart.
    unread = unread || ((map & 6) == 0 && amounts.size() > ((map & 1) != 0 ? 1U : 2U));
    if (dated < 0 ||
        (dated == 0 && (unread || evidence.Most(evidence.CellsUnderNoHeading))) ||
        ((map & 6) == 0 && amounts.empty())) {
        return false;
    }

    // Names from the cells for the headings no list knows.
    roles = names;
    auto unknown = [&](size_t n) { return ListedHeadingMap(names[n]) == 0; };
    // A short money word is its heading's whole word: it names the money of its column.
    for (size_t n = 0; n < line.size(); ++n) {
        if (const std::uint8_t money = ShortMoneyHeading(names[n]); money != 0) {
            roles[n] = MoneyName(money);
        }
    }
    if (unknown(static_cast<size_t>(dated)) && (map & 16) == 0) {
        roles[static_cast<size_t>(dated)] = u"Date";
    }
    if (!describes) {
        int wordy = -1;
        for (size_t n = 0; n < line.size(); ++n) {
            if (unknown(n) && static_cast<int>(n) != dated && evidence.Most(kinds(n).Words) &&
                (wordy < 0 || kinds(n).Words > kinds(static_cast<size_t>(wordy)).Words)) {
                wordy = static_cast<int>(n);
            }
        }
        if (wordy >= 0) {
            roles[static_cast<size_t>(wordy)] = u"Description";
        }
    }
    // The money column: one column of amounts that no heading names; of two, the right one
    // is the balance where no heading names one (a running balance stands last).
    if ((map & 6) == 0) {
        roles[amounts.front()] = u"Amount";
        if (amounts.size() == 2 && (map & 1) == 0) {
            roles[amounts.back()] = u"Balance";
        }
    }
    // Beside a named balance or none, the one column of amounts in most rows and one of
    // amounts in some rows only, nothing else, under headings no list knows: money out and
    // money in (a card's payments, an account's credits). The rows in two columns are of two
    // kinds, and payments outnumber what comes in; the printed balances may still say
    // otherwise. Where no heading names the balance, a second column of amounts in most rows
    // right of the first is it, as above.
    if (((map & 7) == 1 || (map & 7) == 0) &&
        (amounts.size() == 1 || ((map & 7) == 0 && amounts.size() == 2))) {
        int partial = -1;
        int partials = 0;
        for (size_t n = 0; n < line.size(); ++n) {
            const TCellKinds& k = kinds(n);
            if (n != amounts.front() && !known[n] && k.Amounts > 0 && !evidence.Most(k.Amounts) &&
                k.Words + k.Codes + k.Dates == 0 && !evidence.Flags(n)) {
                partial = static_cast<int>(n);
                ++partials;
            }
        }
        if (partials == 1) {
            roles[amounts.front()] = u"MONEY OUT";
            roles[static_cast<size_t>(partial)] = u"MONEY IN";
        }
    }

    // Rows that begin with their date under headings the lists name, over one or two lines,
    // are read by their own cells: the cells add nothing to the heading row.
    if (dated == 0 && std::equal(roles.begin(), roles.end(), names.begin())) {
        return false;
    }

    return true;
}

// The headings of a heading row: each one's name, where it begins and its height.
std::vector<TCompleteTable::THeadingAsRead> HeadingsOf(const TLine& header)
{
    std::vector<TCompleteTable::THeadingAsRead> headings;
    headings.reserve(header.Texts.size());
    for (const TTextElement* h : header.Texts) {
        headings.push_back({h->Value(), h->Left, h->Height});
    }
    return headings;
}

// Two heading rows name the same columns at the same places.
bool SameColumns(const std::vector<TCompleteTable::THeadingAsRead>& a,
                 const std::vector<TCompleteTable::THeadingAsRead>& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.Name == y.Name && std::abs(x.Left - y.Left) <= std::max(x.Height, y.Height);
           });
}

void RenamePair(TTextElement& out, TTextElement& in)
{
    out.SetValue(u"MONEY OUT");
    in.SetValue(u"MONEY IN");
}

} // namespace

bool TPDFStatementParser::LineHoldsFigure(const TPage& page, int i)
{
    const TTextElement* item = page.Texts[static_cast<size_t>(i)].get();
    const int count = static_cast<int>(page.Texts.size());
    for (int k = i; k < count && k < i + TCompleteTable::MaxCells; ++k) {
        const TTextElement* t = page.Texts[static_cast<size_t>(k)].get();
        if (t->Top > item->Bottom()) {
            break;
        }
        if (t->isDate() || t->isAmount()) {
            return true;
        }
    }
    return false;
}

String TPDFStatementParser::HeadingInParentheses(const String& s)
{
    // Cheap refusal first: asked for nearly every text of a page.
    if (s.empty() || s.back() != u')') {
        return String();
    }
    const size_t open = s.rfind(u'(');
    if (open == String::npos) {
        return String();
    }
    const String inner = Trim(s.substr(open + 1, s.size() - open - 2));
    if (inner.empty() || !MatchExact(inner, HeadingWords) ||
        MatchAnywhere(s.substr(0, open), HeadingWords)) {
        return String();
    }
    return inner;
}

bool TPDFStatementParser::HeaderMatch(const String& text)
{
    const String inner = HeadingInParentheses(text);
    const String& s = inner.empty() ? text : inner;
    if (Length(s) > 45) {
        return false;
    }
    if (!MatchAnywhere(s, HeadingWords)) {
        return false;
    }
    return !MatchExact(s, NotHeadingWords);
}

bool TPDFStatementParser::JoinStackedDateHeading(TPage& page, int i)
{
    // The first words of the date headings of more than one word: only such a word can be the
    // first line of one.
    static const String FirstLines = [] {
        String words;
        const String& list = DateHeadingWords;
        for (size_t open = list.find(u'"'); open != String::npos;) {
            const size_t close = list.find(u'"', open + 1);
            if (close == String::npos) {
                break;
            }
            const size_t blank = list.find(u' ', open + 1);
            if (blank < close) {
                words += String(words.empty() ? u"" : u",") + u"\"" +
                         list.substr(open + 1, blank - open - 1) + u"\"";
            }
            open = list.find(u'"', close + 1);
        }
        return words;
    }();
    TTextElement* first = page.Texts[static_cast<size_t>(i)].get();
    if (first->Crowded || !first->isText() || !MatchExact(first->Value(), FirstLines) ||
        HeaderMatch(first->Value())) {
        return false;
    }
    const int below = SecondLineOf(page, i, i);
    if (below < 0) {
        return false;
    }
    TTextElement* second = page.Texts[static_cast<size_t>(below)].get();
    const String whole = StackedText({first, second});
    if (!MatchExact(whole, DateHeadingWords)) {
        return false;
    }
    log(u"a date heading over two lines: " + whole);
    const int left = std::min(first->Left, second->Left);
    const int right = std::max(first->Right(), second->Right());
    first->SetValue(whole);
    first->Height = second->Bottom() - first->Top + 1;
    first->Left = left;
    first->Width = right - left + 1;
    TableArena().TakeText(page, below);
    return true;
}

bool TPDFStatementParser::HeaderMatchSure(const String& text, const String& snext,
                                          std::uint8_t statement, const String& lastheader)
{
    const String inner = HeadingInParentheses(text);
    const String& s = inner.empty() ? text : inner;
    if (Length(s) > 30 || MatchStart(s, NotHeadingWords)) {
        return false;
    }
    const bool sure = MatchStart(s, SureHeadingWords) ||
                      (MatchExact(s, CheckWords) && MatchStart(lastheader, ChecksSectionWords)) ||
                      (statement == 11 && MatchExact(s, BalanceWords));
    if (sure && !MatchStart(s, SectionTitleWords)) {
        return true;
    }
    // A debit heading beside a credit heading reads like two section titles but is a header.
    return (MatchExact(s, DebitWords) && MatchExact(snext, CreditWords)) ||
           (MatchExact(s, CreditWords) && MatchExact(snext, DebitWords));
}

namespace {

// Headings one heading row takes, far above the 15 of the corpus's widest. On a page whose every
// line holds a heading's word ("Text" in "line 5 text here") the look from each line takes one
// heading from each line below it up to this bound, and looks at the texts around each: 8,000
// such lines took 19 s at a table's 256 cells, 6 s at this bound.
constexpr int MostHeadingRowCells = 64;

// The printed lines of one heading row stand right under one another, the lowest right above
// the rows. Headings above a blank taller than their own line that holds a printed line of no
// heading (a word of a bank's name that names a column, over an account line, the heading row
// further down) are no part of the row.
void DropHeadingsAboveGap(TLine& header, const TPage& page)
{
    if (header.Texts.size() < 2) {
        return;
    }
    std::vector<TTextElement*> lowestFirst = header.Texts;
    std::stable_sort(lowestFirst.begin(), lowestFirst.end(),
                     [](const TTextElement* a, const TTextElement* b) { return a->Top > b->Top; });
    int rowTop = lowestFirst.front()->Top;
    const TTextElement* cut = nullptr;
    for (const TTextElement* heading : lowestFirst) {
        if (heading->Bottom() + heading->Height < rowTop) {
            cut = heading;
            break;
        }
        rowTop = std::min(rowTop, heading->Top);
    }
    if (cut == nullptr) {
        return;
    }
    const bool lineBetween = std::any_of(page.Texts.begin(), page.Texts.end(), [&](const auto& t) {
        return !t->Crowded && t->Top > cut->Bottom() && t->Bottom() < rowTop &&
               std::find(header.Texts.begin(), header.Texts.end(), t.get()) == header.Texts.end();
    });
    if (!lineBetween) {
        return;
    }
    std::vector<TTextElement*> kept;
    for (TTextElement* heading : header.Texts) {
        if (heading->Top >= rowTop) {
            kept.push_back(heading);
        }
    }
    header.Clear();
    for (TTextElement* heading : kept) {
        header.AddText(heading);
    }
}

} // namespace

bool TPDFStatementParser::FindHeader(TPage& page, TTextElement* first, int& ifirst)
{
    TCompleteTable* table = CurrentTable;
    auto& texts = page.Texts;
    auto count = [&]() { return static_cast<int>(texts.size()); };
    auto at = [&](int index) -> TTextElement* {
        return index >= 0 && index < count() ? texts[static_cast<size_t>(index)].get() : nullptr;
    };
    if (table == nullptr || first == nullptr || at(ifirst) != first) {
        return false;
    }
    // A label followed by its value on its printed line ("Payment Due Date 05/05/2024",
    // "Credit Limit 5,000.00") is a field: a heading row names columns and holds no figure.
    if (LineHoldsFigure(page, ifirst)) {
        log(u"a field, no heading: " + first->Value());
        return false;
    }
    TLine& header = table->Header;
    TParseArena& arena = table->Arena();
    const int profile = StatementOption;

    header.Clear();
    int endIndex = ifirst;
    if (MatchAnywhere(first->Value(), SureHeadingWords)) {
        first->SetValue(ReplaceAll(first->Value(), u".", u" "));
    }
    TTextElement::BreakHeader(first, ifirst, page);

    // Page scan. Every join takes an element out of the page, so the scan ends.
    int a = ifirst;
    int rightLimit = 0;
    bool joined = false;
    // Headings keep their text once taken, so the map grows with each one; recomputing it for
    // every element would make a long row of headings quadratic.
    std::uint8_t headerMap = 0;
    while (a < count() - 1 && header.Texts.size() < static_cast<size_t>(MostHeadingRowCells)) {
        TTextElement* item = at(a);
        if (item->Crowded) {
            break;
        }
        // A date or an amount under the heading row is the first row's: the headings end, and
        // so they do at the first text of a printed line that holds one ("Deposit", "Ref Nbr:"
        // before "05-15" and "$3,615.08").
        if (!header.Texts.empty() && item->Top > header.Bottom && LineHoldsFigure(page, a)) {
            break;
        }
        // A section title on a printed line of its own under the headings ends them; the texts
        // around it may reach into its box (a row's reference number set in a smaller font
        // stands a little higher than the row), not to its middle.
        if (a > 0 && MatchStart(item->Value(), SectionTitleWords) &&
            at(a - 1)->Bottom() < item->Middle() && item->Middle() < at(a + 1)->Top) {
            break;
        }
        if (!joined) {
            if (item->isText() && HasChar(item->Value(), u'.') && !HoldsDigit(item->Value())) {
                item->SetValue(ReplaceAll(item->Value(), u".", u" "));
            }
            TTextElement::BreakHeader(item, a, page);
        }
        TTextElement* next = at(a + 1);
        // A text that begins with a letter of another script and touches the heading on its
        // row continues it (a word broken at an accented letter); one set a column gap away is
        // a heading of its own, as in headings written wholly in another script, and so is one
        // that begins with glyphs of a font without Unicode.
        if (!next->Crowded && !next->Value().empty() && next->Value()[0] > 200 &&
            !IsGlyphWithoutLetter(next->Value()[0]) && next->Right() > item->Right() &&
            TouchesOnRow(*item, *next)) {
            item->Width = next->Right() - item->Left;
            arena.TakeText(page, a + 1);
            next = at(a + 1);
            if (next == nullptr) {
                break;
            }
        }
        TPairTexts pair(item->Value(), next->Value());
        // A first line a column gap away that stands over a second line of its own
        // ("Transaction" over "Type", beside "Date of" over "transaction") heads a column of
        // its own.
        const auto ownColumn = [&] {
            return OnOneLine(*item, *next) &&
                   next->Left - item->Right() > std::min(item->Height, next->Height) &&
                   SecondLineOf(page, a + 1, ifirst) >= 0;
        };
        if (!next->Crowded && PageScanPair(pair, *item, *next) && !ownColumn()) {
            JoinInto(*item, *next, true);
            arena.TakeText(page, a + 1);
            joined = true;
            continue;
        }
        // Two headings whose words happen to spell a third ("Data" and "Valor", two columns'
        // first lines) stay two.
        if (!next->Crowded && MatchExact(pair.cur + pair.nxt, SureHeadingWords) &&
            std::abs(item->Top - next->Top) <= 1 && item->WordGapBefore(*next)) {
            JoinInto(*item, *next, false);
            arena.TakeText(page, a + 1);
            joined = true;
            continue;
        }

        if (profile == 15 && MatchAnywhere(item->Value(), u"\"point\"")) {
            ++a;
            continue;
        }
        if (profile == 3 && pair.cur == u"ACTIVITY") {
            if (pair.nxt == u"DESCRIPTION") {
                JoinInto(*item, *next, false);
                arena.TakeText(page, a + 1);
                next = at(a + 1);
            } else if (MatchAnywhere(pair.nxt, u"\"AMOUNT\"")) {
                item->SetValue(u"DESCRIPTION");
            }
        }
        if (pair.cur == u"VALEUR") {
            item->SetValue(header.HasText(u"DATE", -1) ? u"POSTED" : u"DATE POSTED");
        }
        if (MatchExact(item->Value(), u"\"DEBITCREDIT\"")) {
            item->SetValue(u"Amount");
        }
        // German money-out and money-in headings ("Belastung in EUR", "Gutschrift"), taken
        // only as the first whole word of a text on the heading's row: "Gutschrift" is also a
        // common description, and "Belastungsbuchung" no heading.
        if (item == first || item->FitsLineHorizontally(header)) {
            static const String MoneyOutWord = u"\"Belastung\"";
            static const String MoneyInWord = u"\"Gutschrift\"";
            const String word = FirstWord(item->Value());
            if (MatchExact(word, MoneyOutWord)) {
                item->SetValue(u"MONEY OUT");
            } else if (MatchExact(word, MoneyInWord)) {
                item->SetValue(u"MONEY IN");
            }
        }

        // On the lower line of a heading row printed over two lines, a text under none of the
        // first line's headings may be a heading of its own; those under them are their
        // second lines, read when the lines are joined. Only after a first line read with its
        // date heading: a heading row met from a later heading of its first line is read
        // again from its lower line.
        const bool onSecondLine = OnSecondHeadingLine(page, header, a);
        const bool lowerLine =
            onSecondLine && (headerMap & 16) != 0 && LowerLineHoldsMoneyHeading(page, header, a);
        const bool ownHeading =
            lowerLine && std::none_of(header.Texts.begin(), header.Texts.end(),
                                      [item](const TTextElement* h) { return Stacked(*h, *item); });
        const bool candidate =
            item->ElementType == tetext &&
            (item == first || item->FitsLineHorizontally(header) || ownHeading ||
             (next && HeaderMatchSure(item->Value(), next->Value(),
                                      static_cast<std::uint8_t>(profile), table->HeaderText)) ||
             MatchExact(item->Value(), u"\"INTEREST\",\"GBP\",\"USD\",\"CAD\",\"EUR\"") ||
             MatchStart(item->Value(), DebitWords + u"," + CreditWords));
        String nextText = next ? next->Value() : String();
        if (candidate) {
            if (profile == 3 || profile == 15) {
                if (MatchStart(item->Value(), AmountWords)) {
                    rightLimit = item->Right();
                }
                if (rightLimit == 0 && !HeaderMatch(item->Value())) {
                    rightLimit = item->Left;
                }
            }
            bool heading = HeaderMatch(item->Value());
            // A heading printed in two lines that names its column only as a whole ("No."
            // over "of document"): its second line joins it. Only a known heading as a whole:
            // a row under the heading row stands in its column too. A word broken by a hyphen
            // at the line's end ("Wert-" over "stellung") is tried whole even where its first
            // part names a column: one engine keeps the hyphen, another drops it.
            if (!heading || EndsInBrokenWord(item->Value())) {
                const int below = SecondLineOf(page, a, ifirst);
                TTextElement* second = at(below);
                const String whole = second ? StackedText({item, second}) : String();
                if (second && MatchExact(whole, HeadingWords)) {
                    const int left = std::min(item->Left, second->Left);
                    const int right = std::max(item->Right(), second->Right());
                    item->SetValue(whole);
                    item->Height = second->Bottom() - item->Top + 1;
                    item->Left = left;
                    item->Width = right - left + 1;
                    arena.TakeText(page, below);
                    // A second line listed before the item (the page lists the heading rows
                    // in any order) moves the item one place up.
                    if (below < a) {
                        --a;
                        if (endIndex > below) {
                            --endIndex;
                        }
                    }
                    next = at(a + 1);
                    nextText = next ? next->Value() : String();
                    heading = HeaderMatch(item->Value());
                }
            }
            // A heading's word in parentheses printed on the line under it ("Balance" over
            // "(USD)") is its qualifier, the currency of that column: no column of its own.
            // Where the line above is no part of this header, the word above names the column.
            if (heading && Trim(item->Value()).front() == u'(') {
                const auto over =
                    std::find_if(header.Texts.begin(), header.Texts.end(), [&](auto* h) {
                        return Stacked(*h, *item) && h->Top < item->Top;
                    });
                if (over != header.Texts.end()) {
                    log(u"header " + (*over)->Value() + u" is qualified by " + item->Value());
                    JoinInto(**over, *item, true);
                    endIndex = a + 1;
                    heading = false;
                } else {
                    for (int k = a - 1; k >= 0 && k >= a - 2 * TCompleteTable::MaxCells; --k) {
                        const TTextElement* above = at(k);
                        if (above && Stacked(*above, *item) && above->Top < item->Top &&
                            item->Top - above->Bottom() < item->Height &&
                            (MatchExact(above->Value(), ColumnHeadingWords) ||
                             NamesMoney(above->Value()))) {
                            log(u"header " + item->Value() + u" is named by " + above->Value());
                            item->SetValue(Trim(above->Value()) + u" " + Trim(item->Value()));
                            break;
                        }
                    }
                }
            }
            if (heading && (rightLimit == 0 || item->Left < rightLimit)) {
                log(u"header " + item->Value() + u" is found");
                if (const String inner = HeadingInParentheses(item->Value()); !inner.empty()) {
                    item->SetValue(inner);
                }
                std::vector<TTextElement*> headings = SplitJoinedHeading(*item, arena);
                headings.insert(headings.begin(), item);
                for (TTextElement* heading : headings) {
                    if (IsPlainAmountHeading(heading->Value())) {
                        heading->SetValue(u"AMOUNT");
                    }
                    header.AddText(heading);
                    headerMap |= TCompleteTable::HeaderTextMap(heading->Value());
                }
                endIndex = a + 1;
            }
            // A row of headings that names every kind of column ends at its balance, unless
            // the heading row goes on in a second printed line right under its first ("Trans"
            // over "Date", "Receipt" over "Number").
            auto secondLine = [&]() { return next && OnSecondHeadingLine(page, header, a + 1); };
            // A heading joined with its second line made the header two lines high: the texts
            // of that line are headings still.
            const bool nextInHeader =
                next && next->Top > item->Bottom() && next->Top < header.Bottom;
            if (headerMap == 31 &&
                (profile == 8 || profile == 3 || MatchExact(pair.cur, BalanceWords)) &&
                !MatchStart(nextText, DateStartWords) && !secondLine() && !nextInHeader) {
                break;
            }
        } else if ((item->Top > header.Bottom || item->ElementType != tetext) &&
                   !MatchStart(item->Value(), SureHeadingWords) &&
                   !MatchStart(nextText, SureHeadingWords) &&
                   !(onSecondLine &&
                     (headerMap == 31 || SecondLineNamesColumn(page, header, ifirst, a))) &&
                   !lowerLine) {
            // The texts that name no column on the second line of a first line that names every
            // kind ("No." under "Voucher"), or of a second line that names columns of its own
            // ("Nº referencia" beside "Descripción"), do not end the heading row, nor do the
            // texts of a lower line of headings.
            break;
        }
        ++a;
    }

    DropHeadingsAboveGap(header, page);
    if (header.Texts.empty()) {
        return false;
    }

    // Headings above: a lead word printed over a heading ("POSTING" over "DATE").
    TTextElement* remembered = nullptr;
    for (int j = ifirst - 1; j >= 0; --j) {
        TTextElement* above = at(j);
        remembered = above;
        if (above->Crowded || above->Bottom() >= header.Top ||
            header.Top - above->Bottom() >= above->Height ||
            MatchStart(above->Value(), SectionTitleWords)) {
            break;
        }
        if (!MatchExact(above->Value(), DateLeadWords)) {
            continue;
        }
        TTextElement* under = nullptr;
        for (TTextElement* heading : header.Texts) {
            if (above->FitsElementVertically(*heading)) {
                under = heading;
                break;
            }
        }
        if (under) {
            under->SetValue(above->Value() + u" " + under->Value());
        } else {
            header.AddText(above);
        }
    }

    // Group headings: texts on the heading rows' first line, or just above it. They name
    // their pair once the pair's own names are settled.
    std::vector<TGroupHeading> groupHeadings;
    std::vector<TTextElement*> groupTexts;
    {
        int from = ifirst;
        while (from > 0 && ifirst - from < MostTextsBelowHeading &&
               header.Top - at(from - 1)->Bottom() < at(from - 1)->Height) {
            --from;
        }
        std::vector<TTextElement*> groups;
        std::vector<TTextElement*> near;
        const int nearEnd = std::min(count(), endIndex + TCompleteTable::MaxCells);
        for (int k = from; k < nearEnd; ++k) {
            TTextElement* e = at(k);
            if (e && k < endIndex && e->Top - header.Top < e->Height &&
                header.Top - e->Bottom() < e->Height) {
                groups.push_back(e);
            }
            if (e && !e->Crowded) {
                near.push_back(e);
            }
        }
        for (TTextElement* group : groups) {
            if (std::optional<TGroupHeading> found = FindGroupHeading(header, *group, near)) {
                groupHeadings.push_back(*found);
                groupTexts.push_back(group);
            }
        }
    }

    TNamedHeadingRow settled;
    const int headerBottom = header.Bottom;
    const std::vector<TRenamedHeading> renamed =
        SettleColumnsByCells(page, header, ifirst, endIndex, groupTexts, NamedByCells, settled,
                             table->HeaderComplete());
    // A heading taken from the line under the header's: the heading row is printed over two
    // lines, and its rows begin under the lower one.
    const bool lowerLineTaken = std::any_of(renamed.begin(), renamed.end(), [&](auto& r) {
        return r.Heading->Top > headerBottom;
    });

    // Acceptance. The same heading row that the cells of more rows on a page before refused
    // is refused again over fewer rows: read from its first line alone, a money heading over
    // a column of codes ("Receipt" over receipt numbers) may look complete where few rows
    // cannot show what its cells are.
    const bool refusedBefore = !settled.Printed.empty() &&
                               settled.Printed == RefusedByCells.Printed &&
                               settled.Rows < RefusedByCells.Rows;
    if (refusedBefore) {
        log(u"the heading row refused on the page before");
    }
    bool accepted = !refusedBefore && table->HeaderComplete();
    if (!accepted && !refusedBefore) {
        if (table->HeaderMap() == 14 && remembered && remembered->isDate()) {
            header.AddText(arena.NewElement(u"DETAILS", header.Texts.back()->Top, remembered->Left,
                                            remembered->Height, remembered->Width));
            accepted = table->HeaderComplete();
        }
        accepted = accepted || table->skip;
    }

    // Rejection: keep the debit, credit and balance headings for a header made up later. The
    // last heading counts too: money in is often the row's rightmost column.
    if (!accepted) {
        for (TTextElement* heading : header.Texts) {
            if (MatchExact(heading->Value(), CreditWords)) {
                table->CreditColumn = heading;
            } else if (MatchExact(heading->Value(), DebitWords)) {
                table->DebitColumn = heading;
            }
            if (table->CreditColumn && table->DebitColumn) {
                break;
            }
        }
        for (TTextElement* heading : header.Texts) {
            if (MatchExact(heading->Value(), BalanceWords)) {
                table->BalanceHeading = heading;
            }
        }
        if (!refusedBefore && !settled.Printed.empty() &&
            (settled.Printed != RefusedByCells.Printed || settled.Rows > RefusedByCells.Rows)) {
            RefusedByCells.Printed = settled.Printed;
            RefusedByCells.Rows = settled.Rows;
        }
        // A refused heading row is read again from a later heading: its texts are as printed.
        for (const TRenamedHeading& r : renamed) {
            r.Heading->SetValue(r.Printed);
        }
        header.Clear();
        return false;
    }

    if (!settled.Roles.empty()) {
        NamedByCells = std::move(settled);
    }
    // Headings the cells named right of the last one the lists know ("Gandrel" over the
    // descriptions) are the heading row's too: the rows begin after them, and the walk that
    // goes on from here would read them as a heading row of their own.
    int lastHeading = -1;
    for (int k = endIndex; k < count() && k - endIndex < TCompleteTable::MaxCells; ++k) {
        const TTextElement* t = at(k);
        if (t->isDate() || t->isAmount()) {
            break;
        }
        if (std::find(header.Texts.begin(), header.Texts.end(), t) != header.Texts.end()) {
            lastHeading = k;
        }
    }
    if (lastHeading >= 0) {
        endIndex = lastHeading + 1;
    }
    // The heading row is printed over two lines: its headings stand on both.
    const bool twoLines =
        lowerLineTaken ||
        std::any_of(header.Texts.begin(), header.Texts.end(), [&](const TTextElement* upper) {
            return std::any_of(header.Texts.begin(), header.Texts.end(),
                               [upper](const TTextElement* h) {
                                   return h->Top > upper->Bottom() && SameSize(*upper, *h);
                               });
        });
    JoinHeadingLines(page, header, arena, ifirst, endIndex, groupTexts);
    // The lower heading line's texts under the headings ("Number" under "Receipt", "(USD)",
    // "EUR" under "Betrag in") are no row; one under no heading ("Balance" under "Running") is
    // read as before.
    for (int k = endIndex; twoLines && k < count() && k - endIndex < TCompleteTable::MaxCells;
         ++k) {
        const TTextElement* t = at(k);
        const bool underHeading =
            std::any_of(header.Texts.begin(), header.Texts.end(), [t](const TTextElement* h) {
                return h == t || (h->Top < t->Top && Stacked(*h, *t));
            });
        if (t->Top > header.Bottom || t->isDate() || t->isAmount() || !underHeading) {
            break;
        }
        endIndex = k + 1;
    }
    // A bare amount heading ("(USD)") printed under a money-in or money-out heading of the
    // line above ("Deposit", refused as a heading row of its own): the word above names the
    // column, and which way its money goes.
    for (TTextElement* heading : header.Texts) {
        for (const TTextElement* over : {table->DebitColumn, table->CreditColumn}) {
            if (over && MatchExact(heading->Value(), AmountWords) && Stacked(*over, *heading) &&
                heading->Top > over->Bottom() && heading->Top - over->Bottom() < over->Height) {
                log(u"heading under a money heading: " + over->Value());
                heading->SetValue(over->Value());
            }
        }
    }
    SortElements(header.Texts, TextElementColumnComparer);

    // Header pass.
    auto& headings = header.Texts;
    size_t i = 0;
    while (i + 1 < headings.size()) {
        TTextElement* heading = headings[i];
        TTextElement* next = headings[i + 1];
        TTextElement* prev = i > 0 ? headings[i - 1] : nullptr;
        const TPairTexts pair(Trim(heading->Value()), next->Value());
        if (HeaderPassPair(pair, *heading, *next)) {
            JoinInto(*heading, *next, true);
            headings.erase(headings.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            continue;
        }

        // "Transaction" after the date names the description, unless the heading under it
        // is its own second line ("Transaction" over "Amount").
        if (prev && MatchStart(prev->Value(), DateStartWords) && !Stacked(*heading, *next) &&
            (MatchExact(heading->Value(), u"\"TRANSACTION\",\"TRANSACTION DETAILS\"") ||
             MatchStart(heading->Value(), u"\"PAYMENTTYPE\"")) &&
            MatchStart(next->Value(), ColumnHeadingWords)) {
            heading->SetValue(u"DESCRIPTION");
        }
        if (MatchExact(heading->Value(), u"\"PAYMENTS\",\"DEBITS\"") &&
            MatchExact(next->Value(), u"\"RECEIPTS\",\"CREDITS\"")) {
            RenamePair(*heading, *next);
        }
        if (MatchAnywhere(heading->Value(), u"\"DESCRIPTION\"") &&
            !HasChar(heading->Value(), u'#')) {
            heading->SetValue(u"DESCRIPTION");
        }
        if (IsPlainAmountHeading(heading->Value())) {
            heading->SetValue(u"AMOUNT");
        }
        if (MatchExact(heading->Value(),
                       u"\"CHEQUESDEBITS\",\"CHECKSDEBITS\",\"FROMYOURACCOUNT\",\"DEBITS\"") &&
            MatchExact(next->Value(), u"\"DEPOSITSCREDITS\",\"TOYOURACCOUNT\",\"CREDITS\"")) {
            RenamePair(*heading, *next);
        }
        if (MatchAnywhere(heading->Value(), u"\"DEBIT\"") &&
            MatchAnywhere(next->Value(), u"\"CREDIT\"")) {
            RenamePair(*heading, *next);
        }
        if (MatchAnywhere(next->Value(), u"\"DEBIT\"") &&
            MatchAnywhere(heading->Value(), u"\"CREDIT\"")) {
            RenamePair(*next, *heading);
        }
        if (MatchAnywhere(heading->Value(), u"\"CHARGE\"") &&
            MatchAnywhere(next->Value(), u"\"DEBIT\"")) {
            heading->SetValue(u"FEE");
        }

        // Stacked headings: two printed lines of one column heading.
        auto mid = [](const TTextElement* x) { return x->Left + x->Width / 2; };
        const bool oneColumn = (mid(heading) > next->Left && mid(heading) < next->Right()) ||
                               (mid(next) > heading->Left && mid(next) < heading->Right()) ||
                               heading->Left == next->Left || heading->Right() == next->Right();
        bool join = oneColumn && std::abs(heading->Top - next->Top) > heading->Height / 2;
        // The first lines of two headings a column gap apart, each printed over two lines
        // ("Transaction" over "ID" beside "Transaction" over "Date"), name two columns: each
        // joins the line under it. A line under two headings of a line (a subtitle under
        // "Activity Detail") is neither's.
        auto overTwoLines = [&](const TTextElement* x) {
            return std::any_of(headings.begin(), headings.end(), [&](const TTextElement* h) {
                return h != x && Stacked(*h, *x) && OneColumn(*h, *x) &&
                       std::none_of(headings.begin(), headings.end(), [&](const TTextElement* o) {
                           return o != x && o != h && OnOneLine(*o, *x) && Stacked(*o, *h);
                       });
            });
        };
        const bool columnGap =
            next->Left - heading->Right() > std::min(heading->Height, next->Height);
        if (!join) {
            static const String notDescription = DateWords + u"," + AmountWords + u"," + TypeWords +
                                                 u"," + DebitWords + u"," + CreditWords;
            join = !(columnGap && (overTwoLines(heading) || overTwoLines(next))) &&
                   MatchStart(heading->Value(), DescriptionWords) &&
                   MatchStart(next->Value(), DescriptionWords) &&
                   !MatchAnywhere(heading->Value(), notDescription) &&
                   !MatchAnywhere(next->Value(), notDescription) && heading->Right() < next->Left;
        }
        if (join) {
            heading->SetValue(heading->Value() + u" " + next->Value());
            heading->Height = next->Bottom() - heading->Top;
            next->SetValue(String());
            headings.erase(headings.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            continue;
        }
        ++i;
    }
    // The pass names a heading before it looks at the one after it: the last, joined with its
    // second line ("Transaction" over "Amount"), is named here.
    if (!headings.empty() && IsPlainAmountHeading(headings.back()->Value())) {
        headings.back()->SetValue(u"AMOUNT");
    }

    for (const TGroupHeading& group : groupHeadings) {
        if (!TCompleteTable::IsAmountColumn(group.Text)) {
            for (TTextElement* heading : {group.Left, group.Right}) {
                heading->SetValue(group.Text + u" " + heading->Value());
            }
        }
    }

    // A header without a description column gets one beside its first heading, past the
    // date headings right after it: a row prints its second date (value, effective) before
    // its words, and a description placed over that date would take its cells.
    if ((table->HeaderMap() & 8) == 0 && headings.size() > 1) {
        size_t beside = 0;
        while (beside + 1 < headings.size() && NamesDateColumn(headings[beside + 1]->Value())) {
            ++beside;
        }
        const TTextElement* h0 = headings[beside];
        header.AddText(
            arena.NewElement(u"Description", h0->Top, h0->Right() + 1, h0->Height, h0->Width));
        SortElements(headings, TextElementColumnComparer);
    }

    // Final names. The words each heading printed, for the date headings: the cells may have
    // named a column whose words no list knew ("Received" over "By Us") the date column.
    std::vector<String> printedWords;
    printedWords.reserve(headings.size());
    for (const TTextElement* heading : headings) {
        const auto was = std::find_if(renamed.begin(), renamed.end(),
                                      [heading](auto& r) { return r.Heading == heading; });
        printedWords.push_back(was == renamed.end() ? heading->Value() : was->Printed);
    }
    log(u"final header");
    TTextElement* creditHeading = nullptr;
    TTextElement* debitHeading = nullptr;
    TTextElement* amountHeading = nullptr;
    for (size_t k = 0; k < headings.size(); ++k) {
        TTextElement* heading = headings[k];
        if (k + 1 < headings.size()) {
            if (MatchExact(heading->Value(), u"\"MONEYINMONEYOUT\",\"MONEYOUTMONEYIN\"")) {
                heading->SetValue(u"AMOUNT");
            }
            if (MatchExact(heading->Value(), u"\"CHEQUESDEBITS\",\"CHECKSDEBITS\"") &&
                MatchExact(headings[k + 1]->Value(), u"\"DEPOSITSCREDITS\"")) {
                RenamePair(*heading, *headings[k + 1]);
            }
        }
        if (!creditHeading && MatchExact(heading->Value(), CreditWords)) {
            creditHeading = heading;
        } else if (!debitHeading && MatchExact(heading->Value(), DebitWords)) {
            debitHeading = heading;
        } else if (!amountHeading && MatchExact(heading->Value(), AmountWords)) {
            amountHeading = heading;
        }
        if (MatchStart(heading->Value(), DateWords) &&
            MatchAnywhere(heading->Value(), DescriptionWords)) {
            heading->SetValue(u"DATE #" + IntToStr(heading->Left));
        }
        log(heading->Value());
    }

    NameTransactionDate(headings, printedWords, *table);

    // A credit column beside a signed amount column and no debit column is not used.
    if (creditHeading && amountHeading && !debitHeading) {
        log(creditHeading->Value() + u" excluded");
        creditHeading->SetValue(u"NOISE");
    }

    // Repeated headings get a number so that each names one column.
    log(u"final header end");
    // As TLine::HasText over the headings before k, with each text upper-cased once: only
    // heading k changes in round k, and later rounds look at headings before it.
    std::vector<String> upper;
    upper.reserve(headings.size());
    for (const TTextElement* heading : headings) {
        upper.push_back(AnsiUpperCase(heading->Value()));
    }
    for (size_t k = headings.size(); k-- > 1;) {
        const std::vector<String> words = CommaWords(upper[k]);
        bool repeated = false;
        for (size_t j = 0; j < k && !repeated; ++j) {
            for (const String& word : words) {
                if (upper[j].find(word) != String::npos) {
                    repeated = true;
                    break;
                }
            }
        }
        if (repeated) {
            headings[k]->SetValue(headings[k]->Value() + u" #" + IntToStr(static_cast<int>(k)));
        }
    }

    ifirst = std::min(endIndex, count() - 1);
    if (header.HasText(u"DUE DATE", -1)) {
        table->skip = true;
    }
    // The same heading row printed again on a later page goes on with the table before it:
    // rows grouped by day carry their day over the page break, the page's first row printing
    // only its value date when the day goes on. Lines the page prints above its heading row
    // (the account's number under the running head) stand between, in a table of their own
    // or in the one carried over the page break.
    const auto aboveHeadingRow = [&](const TLine* line) {
        return line->PageNumber < page.Number ||
               (line->PageNumber == page.Number && line->Bottom <= header.Top);
    };
    const TCompleteTable* before = nullptr;
    for (auto t = CompleteTables.rbegin(); t != CompleteTables.rend() && before == nullptr; ++t) {
        const TCompleteTable* candidate = t->get();
        const bool linesAbove = candidate->Header.Texts.empty() && !candidate->Lines.empty() &&
                                candidate->Lines.front()->PageNumber == page.Number &&
                                aboveHeadingRow(candidate->Lines.back());
        if (candidate != table && !candidate->skip && !candidate->Lines.empty() && !linesAbove) {
            before = candidate;
        }
    }
    // Compared as both were read: the rows below may since have moved a heading of the table
    // before over their cells.
    table->HeadingsAsRead = HeadingsOf(header);
    if (before != nullptr && aboveHeadingRow(before->Lines.back()) &&
        SameColumns(before->HeadingsAsRead.empty() ? HeadingsOf(before->Header)
                                                   : before->HeadingsAsRead,
                    table->HeadingsAsRead)) {
        log(u"the heading row of the page before: its days go on");
        table->GoesOnFrom = before;
        table->GoesOnFromPageBefore = true;
        table->DatesSeen = before->DatesSeen;
        table->DatesSeen.SecondOnlyLine = nullptr;
    }
    return true;
}

bool TPDFStatementParser::FindHeaderByCells(TPage& page, int& index, bool sureRefused)
{
    const int count = static_cast<int>(page.Texts.size());
    auto at = [&](int index) -> TTextElement* {
        return index >= 0 && index < count ? page.Texts[static_cast<size_t>(index)].get() : nullptr;
    };
    // The printed line's first text.
    int i = index;
    TTextElement* e = at(i);
    for (int back = 0; sureRefused && e && at(i - 1) && at(i - 1)->Bottom() >= e->Middle() &&
                       back < TCompleteTable::MaxCells;
         ++back) {
        e = at(--i);
    }
    if (!e || e->Crowded || !e->isText() || (at(i - 1) && at(i - 1)->Bottom() >= e->Middle())) {
        return false;
    }
    // Short words alone on their printed line, none a section title, and none a sure heading
    // unless the heading row read from its sure heading was refused: it is read from there
    // first. A section title's words head a column where another title's stand on the line
    // too, right of its first text: money out and money in side by side ("Withdrawals",
    // "Deposits") name two columns, a title names one.
    auto shortWords = [](const TTextElement* t) {
        const String text = Trim(t->Value());
        return !t->Crowded && t->isText() && !text.empty() && !HoldsDigit(text) &&
               Length(text) <= MostHeadingLineLength;
    };
    auto titled = [](const TTextElement* t) { return MatchStart(t->Value(), SectionTitleWords); };
    auto headingLike = [&](const TTextElement* t) { return shortWords(t) && !titled(t); };
    std::vector<TTextElement*> line;
    int titles = 0;
    int end = i;
    for (; end < count && end < i + TCompleteTable::MaxCells; ++end) {
        TTextElement* t = at(end);
        if (t->Top > e->Bottom()) {
            break;
        }
        const bool title = t != e && shortWords(t) && titled(t);
        if ((!headingLike(t) && !title) ||
            (!sureRefused &&
             HeaderMatchSure(t->Value(), String(), static_cast<std::uint8_t>(StatementOption),
                             CurrentTable->HeaderText))) {
            return false;
        }
        titles += title ? 1 : 0;
        line.push_back(t);
    }
    if (line.size() < 2 || end >= count || titles == 1) {
        return false;
    }
    // The line below is the first row's, not a second line of headings: the heading row is
    // read from its last printed line, the lines over it joining their headings. Any of that
    // line's words may stand under one of this line's (a currency under each money heading
    // right of a reference's and the date's headings).
    if (!LineHoldsFigure(page, end)) {
        const TTextElement* below = at(end);
        for (int k = end; k < count && k < end + TCompleteTable::MaxCells; ++k) {
            const TTextElement* u = at(k);
            if (u->Top > below->Bottom()) {
                break;
            }
            if (headingLike(u) &&
                std::any_of(line.begin(), line.end(), [&](auto* h) { return Stacked(*h, *u); })) {
                return false;
            }
        }
    }
    // The rows begin right under the heading row: within a few printed lines (an opening
    // balance may stand between), each no more than a line's gap below the one before. A
    // row is a date and an amount, or an amount beside words: on a page that goes on with
    // the day of the page before, the day's rows print no date under the repeated heading
    // row. A line of figures alone is a summary box's, under its labels.
    bool rowsFollow = false;
    int bottom = e->Bottom();
    for (int k = end, lines = 0; k < count && lines < 3 && !rowsFollow; ++lines) {
        const TTextElement* first = at(k);
        if (first->Top - bottom > 2 * first->Height) {
            break;
        }
        bool date = false;
        bool amount = false;
        bool words = false;
        for (; k < count && at(k)->Top <= first->Bottom(); ++k) {
            const TTextElement* t = at(k);
            date = date || t->isDate();
            amount = amount || t->isAmount();
            words = words || (t->isText() && std::any_of(t->Value().begin(), t->Value().end(),
                                                         [](char16_t c) { return IsLetter(c); }));
            bottom = std::max(bottom, t->Bottom());
        }
        rowsFollow = amount && (date || words);
    }
    if (!rowsFollow) {
        return false;
    }
    std::sort(line.begin(), line.end(),
              [](const TTextElement* a, const TTextElement* b) { return a->Left < b->Left; });

    // The words over each heading on the printed line just above, where that line holds
    // words alone: a heading printed over two lines ("Kelmit" over "(NOK)"). The line stands
    // no more than a line of the heading's own type above it: a title over the table, in a
    // larger type, stands a line of its own type away ("Détail des opérations" over its
    // heading row).
    std::vector<String> names;
    // Per heading, whether a list knows its words or those printed over it.
    std::vector<bool> known;
    for (TTextElement* h : line) {
        std::vector<TTextElement*> parts{h};
        const int above = std::max(0, i - MostTextsBelowHeading);
        // Section titles side by side on the line over the headings ("Deposits" beside
        // "Withdrawals" over their currency) head two columns, as on the heading row itself.
        auto pairedTitle = [&](int k) {
            const TTextElement* u = at(k);
            if (!shortWords(u) || !titled(u)) {
                return false;
            }
            for (int j = above; j < i; ++j) {
                const TTextElement* v = at(j);
                if (j != k && shortWords(v) && titled(v) && v->Top <= u->Bottom() &&
                    u->Top <= v->Bottom()) {
                    return true;
                }
            }
            return false;
        };
        for (int k = above; k < i; ++k) {
            TTextElement* u = at(k);
            const int gap = h->Top - u->Bottom();
            if ((headingLike(u) || pairedTitle(k)) && gap >= 0 &&
                gap <= std::min(u->Height, h->Height) && Stacked(*u, *h) &&
                !LineHoldsFigure(page, k) &&
                std::count_if(line.begin(), line.end(),
                              [u](auto* other) { return Stacked(*u, *other); }) == 1) {
                parts.push_back(u);
            }
        }
        // The line over a heading names its column where the heading alone does not, or
        // where it names one itself ("Balance" over "(USD)", a currency read as a heading).
        const String stacked = StackedText(parts);
        const String over = StackedText({parts.begin() + 1, parts.end()});
        names.push_back(parts.size() > 1 && NamesColumn(stacked) &&
                                (!NamesColumn(h->Value()) || NamesColumn(over))
                            ? stacked
                            : h->Value());
        known.push_back(ListedHeadingMap(names.back()) != 0 ||
                        (parts.size() > 1 && TCompleteTable::HeaderTextMap(over) != 0));
    }

    const std::vector<String> printed = PrintedHeadings(line);
    const TCellEvidence evidence = ReadCells(page, end, line.back()->Bottom(), line);
    // The same heading row printed again over fewer rows than the page before's, or over
    // rows whose cells do not name its columns (a page that goes on with the day before
    // prints its first rows without a date): named as on the page before, whose rows were
    // more.
    std::vector<String> roles;
    const bool printedBefore =
        !NamedLineByCells.Roles.empty() && printed == NamedLineByCells.Printed;
    if (printedBefore && (evidence.Rows < NamedLineByCells.Rows ||
                          !ReadRolesFromCells(evidence, line, names, known, roles))) {
        roles = NamedLineByCells.Roles;
        log(u"the heading row of the page before");
    } else if (!printedBefore && !ReadRolesFromCells(evidence, line, names, known, roles)) {
        return false;
    }

    std::vector<TRenamedHeading> renamed;
    for (size_t n = 0; n < line.size(); ++n) {
        if (roles[n] != line[n]->Value()) {
            renamed.push_back({line[n], line[n]->Value()});
            log(u"cells make " + line[n]->Value() + u" the " + roles[n] + u" column");
            line[n]->SetValue(roles[n]);
        }
    }
    // The heading row is read from its first text that names a column.
    int first = i;
    while (first < end && !HeaderMatch(at(first)->Value())) {
        ++first;
    }
    if (first < end && FindHeader(page, at(first), first) && CurrentTable->HeaderFound()) {
        if (NamedLineByCells.Printed != printed || NamedLineByCells.Rows < evidence.Rows) {
            NamedLineByCells.Printed = printed;
            NamedLineByCells.Roles = roles;
            NamedLineByCells.Rows = evidence.Rows;
        }
        index = first;
        return true;
    }
    for (const TRenamedHeading& r : renamed) {
        r.Heading->SetValue(r.Printed);
    }
    return false;
}
