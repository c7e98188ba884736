#include "statement/RepeatedRows.h"

#include "model/AmountHelper.h"
#include "model/AppLog.h"
#include "model/ParsedTransaction.h"
#include "model/Runtime.h"
#include "statement/CompleteTable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

namespace {

// The text a line prints, its cells in order; empty for a line that prints no amount, which
// is no row (the rest of a description, a heading carried over).
String RowText(const TLine& line)
{
    String text;
    bool amount = false;
    for (const TTextElement* cell : line.Texts) {
        if (cell->IsArtificial || Trim(cell->Value()).empty()) {
            continue;
        }
        amount = amount || TCompleteTable::IsAmountCell(*cell);
        text += cell->Value();
        text += u'\x1f';
    }
    return amount ? text : String();
}

// The size of the line's text: its font's em where the engine tells it, else its height.
int TextSize(const TLine& line)
{
    int em = 0;
    int height = 0;
    for (const TTextElement* cell : line.Texts) {
        if (!cell->IsArtificial) {
            em = std::max(em, cell->FontSize);
            height = std::max(height, cell->Height);
        }
    }
    return em > 0 ? em : std::max(height, line.Height());
}

struct TRow
{
    const TLine* Line;
    int Text; // the row's text, as a number: equal numbers, equal texts
    bool PrintsBalance;
};

// The length of the longest run of rows that ends `before` and begins `after`, row for row
// alike: the border of after + before, found with the prefix function in linear time.
size_t CarriedOverRows(const std::vector<TRow>& before, const std::vector<TRow>& after)
{
    std::vector<int> texts;
    texts.reserve(after.size() + 1 + before.size());
    for (const TRow& row : after) {
        texts.push_back(row.Text);
    }
    texts.push_back(-1); // no row's text: the match cannot run across it
    for (const TRow& row : before) {
        texts.push_back(row.Text);
    }
    std::vector<size_t> border(texts.size(), 0);
    for (size_t i = 1; i < texts.size(); ++i) {
        size_t k = border[i - 1];
        while (k > 0 && texts[i] != texts[k]) {
            k = border[k - 1];
        }
        if (texts[i] == texts[k]) {
            ++k;
        }
        border[i] = k;
    }
    return border.back();
}

// Earlier rows of one day and amount tried as the start of the block a row repeats, at most:
// days of many alike rows are a card's small purchases, and a block starts at the first few.
constexpr size_t MaxStartsTried = 8;

// Of a description, the characters and words compared at most: a row is told by its first
// few words.
constexpr size_t MaxCharactersCompared = 512;
constexpr size_t MaxWordsCompared = 24;

std::vector<String> UpperWords(const String& text)
{
    std::vector<String> words =
        SplitAtBlanks(AnsiUpperCase(text.substr(0, MaxCharactersCompared)));
    words.resize(std::min(words.size(), MaxWordsCompared));
    return words;
}

// Two descriptions of one row: one's words are, half of them at least, the other's (a detail
// table may add a place or a reference, or cut a long name).
bool SameDescription(const std::vector<String>& a, const std::vector<String>& b)
{
    const std::vector<String>& fewer = a.size() <= b.size() ? a : b;
    const std::vector<String>& more = a.size() <= b.size() ? b : a;
    if (fewer.empty()) {
        return more.empty();
    }
    size_t shared = 0;
    for (const String& word : fewer) {
        shared += std::find(more.begin(), more.end(), word) != more.end() ? 1 : 0;
    }
    return shared * 2 >= fewer.size();
}

} // namespace

std::vector<size_t> RowsRepeatedAsBlock(const std::vector<TReadRow>& rows)
{
    std::vector<size_t> repeated;
    std::vector<std::vector<String>> words;
    words.reserve(rows.size());
    for (const TReadRow& row : rows) {
        words.push_back(UpperWords(row.Description));
    }
    const auto alike = [&](size_t a, size_t b) {
        return rows[a].Day == rows[b].Day && rows[a].Cents == rows[b].Cents &&
               SameDescription(words[a], words[b]);
    };
    // The first rows of each day and amount, in printed order.
    std::map<std::pair<long long, long long>, std::vector<size_t>> starts;
    const auto key = [&](size_t k) {
        return std::make_pair(static_cast<long long>(rows[k].Day), rows[k].Cents);
    };
    size_t i = 0;
    while (i < rows.size()) {
        size_t longest = 0;
        auto found = starts.find(key(i));
        if (found != starts.end()) {
            for (const size_t from : found->second) {
                // The block repeated ends before the copy begins.
                size_t length = 0;
                while (i + length < rows.size() && from + length < i &&
                       alike(from + length, i + length)) {
                    ++length;
                }
                longest = std::max(longest, length);
            }
        }
        bool severalKinds = false;
        for (size_t k = 1; k < longest && !severalKinds; ++k) {
            severalKinds = key(i + k) != key(i);
        }
        const bool block = longest >= MinRepeatedBlock && severalKinds;
        // A block, or a run of alike rows as long, is passed whole: none of its rows starts
        // another (which keeps the search linear).
        const size_t step = longest >= MinRepeatedBlock ? longest : 1;
        for (size_t k = i; k < i + step; ++k) {
            if (block) {
                repeated.push_back(k);
                continue;
            }
            std::vector<size_t>& first = starts[key(k)];
            if (first.size() < MaxStartsTried) {
                first.push_back(k);
            }
        }
        i += step;
    }
    return repeated;
}

std::unordered_set<const TLine*> RepeatedRows(const std::vector<TRowLine>& lines)
{
    std::unordered_set<const TLine*> repeated;
    std::unordered_map<String, int> numbers;
    // The tops of the rows of one text on one page.
    std::map<std::pair<int, int>, std::multiset<int>> placed;
    // The rows of each page in printed order, pages in printed order.
    std::vector<std::vector<TRow>> pages;
    int page = 0;
    for (const TRowLine& printed : lines) {
        const TLine* line = printed.Line;
        if (line == nullptr) {
            continue;
        }
        const String text = RowText(*line);
        if (text.empty()) {
            continue;
        }
        const int number =
            numbers.try_emplace(text, static_cast<int>(numbers.size())).first->second;
        // Rows of a table stand a line apart, a line at least an em high: the same text less
        // than four fifths of an em from another copy on its page overlaps it (the letters
        // of one would run into the other's), one text drawn twice.
        std::multiset<int>& tops = placed[{line->PageNumber, number}];
        const int reach = std::max(1, TextSize(*line) * 4 / 5);
        const auto near = tops.lower_bound(line->Top - reach + 1);
        const bool drawnTwice = near != tops.end() && *near < line->Top + reach;
        tops.insert(line->Top);
        if (drawnTwice) {
            repeated.insert(line);
            continue;
        }
        if (pages.empty() || line->PageNumber != page) {
            pages.emplace_back();
            page = line->PageNumber;
        }
        pages.back().push_back({line, number, printed.PrintsBalance});
    }

    for (size_t p = 1; p < pages.size(); ++p) {
        const std::vector<TRow>& after = pages[p];
        const size_t count = CarriedOverRows(pages[p - 1], after);
        if (count == 0) {
            continue;
        }
        // One row of the same text at the foot of one page and the head of the next may be
        // the same purchase made twice; it is a repeat where a balance printed on it (which a
        // second purchase would have moved) or a run of different rows says so.
        const auto first = after.begin();
        const auto last = after.begin() + static_cast<std::ptrdiff_t>(count);
        const bool balance =
            std::any_of(first, last, [](const TRow& r) { return r.PrintsBalance; });
        const bool different =
            std::any_of(first, last, [&](const TRow& r) { return r.Text != first->Text; });
        if (balance || different) {
            for (auto row = first; row != last; ++row) {
                repeated.insert(row->Line);
            }
        }
    }
    return repeated;
}

namespace {

// How well the printed totals fit amounts: those that agree less those that do not, in the
// sense of the balance that fits best.
int TotalsFit(const std::vector<TPrintedTotal>& totals, const std::vector<double>& amounts)
{
    int best = INT_MIN;
    for (const TBalanceSense sense : {TBalanceSense::MoneyIn, TBalanceSense::MoneyOwed}) {
        const TTotalsComparison c = CompareTotals(totals, amounts, sense);
        best = std::max(best, c.Agreeing - c.Disagreeing);
    }
    return best;
}

} // namespace

std::unordered_set<const TParsedTransaction*>
TransactionsRepeatedAsBlock(const std::vector<TParsedTransaction*>& rows,
                            const std::vector<TPrintedTotal>& totals)
{
    std::vector<TReadRow> read;
    read.reserve(rows.size());
    for (const TParsedTransaction* T : rows) {
        read.push_back({std::floor(T->Date()), TAmountHelper::Cents(T->Amount()), T->RawMemo()});
    }
    const std::vector<size_t> again = RowsRepeatedAsBlock(read);
    std::unordered_set<const TParsedTransaction*> repeated;
    if (again.empty()) {
        return repeated;
    }
    for (const size_t k : again) {
        repeated.insert(rows[k]);
    }
    std::vector<double> all;
    std::vector<double> once;
    for (const TParsedTransaction* T : rows) {
        all.push_back(T->Amount());
        if (!repeated.contains(T)) {
            once.push_back(T->Amount());
        }
    }
    if (!totals.empty() && TotalsFit(totals, all) > TotalsFit(totals, once)) {
        log(u"rows printed again as a block, kept: the printed totals count them (" +
            IntToStr(static_cast<int>(again.size())) + u" rows)");
        repeated.clear();
        return repeated;
    }
    for (const size_t k : again) {
        log(u"a row printed again further on: " + rows[k]->RawMemo());
    }
    return repeated;
}
