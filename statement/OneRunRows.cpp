#include "statement/OneRunRows.h"

#include "model/AppLog.h"
#include "model/DateHelper.h"
#include "model/MatchHelper.h"
#include "statement/HeadingWords.h"
#include "statement/PDFStatementParser.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>

namespace {

// A row of a statement table has few cells; a run parted into more is text of another kind.
constexpr size_t MostCells = 16;
// A date is printed in four words at most ("12 de marzo de 2026" aside, read as words).
constexpr size_t MostDateWords = 4;
// Runs longer than this are no row of a table (a paragraph, a hostile file).
constexpr size_t LongestRow = 400;
// How far above its table's first row a heading row printed in one run stands, in text
// heights, at most.
constexpr int HeadingReach = 4;
// How far from a table's rows on its page a line of figures of it stands, in text heights, at
// most.
constexpr int FiguresReach = 4;

enum class TRowForm
{
    Bars,
    Blanks,
};

bool IsTime(const String& s)
{
    // "10:15", "9:05:33"
    const size_t colon = s.find(u':');
    if (colon == String::npos || colon == 0 || colon > 2 || s.size() < colon + 3) {
        return false;
    }
    return std::all_of(s.begin(), s.end(), [](char16_t c) { return IsDigit(c) || c == u':'; });
}

bool HoldsDigit(const String& s)
{
    return std::any_of(s.begin(), s.end(), IsDigit);
}

// A figure with cents and nothing else: digits grouped by points, commas, apostrophes or
// blanks, the decimal mark and two digits, a sign before it or after it.
bool IsPlainFigure(const String& text)
{
    String s = Trim(text);
    if (!s.empty() && (s.front() == u'-' || s.front() == u'+')) {
        s.erase(0, 1);
    } else if (!s.empty() && s.back() == u'-') {
        s.pop_back();
    }
    if (s.empty() || !IsDigit(s.front())) {
        return false;
    }
    const bool groupsOnly = std::all_of(s.begin(), s.end(), [](char16_t c) {
        return IsDigit(c) || c == u'.' || c == u',' || c == u' ' || c == u'\'';
    });
    return groupsOnly && CentsMark(s) != 0;
}

// Money as a cell prints it: a plain figure, in parentheses, behind a currency's sign or
// before a mark or a currency's code of a few letters ("800.00 DR", "$1,450.00", "(12.50)").
bool IsMoneyCell(const String& text)
{
    const String s = Trim(text);
    size_t first = 0;
    while (first < s.size() && first < 4 && !IsDigit(s[first]) && s[first] != u'-' &&
           s[first] != u'+') {
        ++first;
    }
    size_t end = s.size();
    while (end > first && s.size() - end < 5 && !IsDigit(s[end - 1]) && s[end - 1] != u'-') {
        --end;
    }
    return end > first && IsPlainFigure(s.substr(first, end - first));
}

// The letters that say money in or out after an amount ("500,00 D", "800.00 DR").
bool IsMark(const String& word)
{
    const String s = UpperCase(word);
    return s == u"C" || s == u"D" || s == u"CR" || s == u"DR" || s == u"DB";
}

// How many of the words the text opens with make its date ("04 Oct 2026", "12/11/2026",
// "10 déc."), a time after it included; 0 for none.
size_t DateWords(const std::vector<String>& words)
{
    size_t found = 0;
    String prefix;
    for (size_t n = 0; n < words.size() && n < MostDateWords; ++n) {
        prefix += (n == 0 ? String() : String(u" ")) + words[n];
        if (TDateHelper::IsDate(prefix, false)) {
            found = n + 1;
        }
    }
    if (found > 0 && found < words.size() && IsTime(words[found])) {
        ++found;
    }
    return found;
}

String Joined(const std::vector<String>& words, size_t from, size_t to)
{
    String text;
    for (size_t k = from; k < to; ++k) {
        text += (k == from ? String() : String(u" ")) + words[k];
    }
    return text;
}

// A run read closer only where it may hold a row: cents somewhere in it.
bool MayHoldRow(const String& s)
{
    return s.size() >= 8 && s.size() <= LongestRow && HoldsCents(s);
}

// The cells of a line parted by bars. A bar at either end leaves a cell empty there: bars that
// frame the rows frame their heading row and their lines of figures too, and a line whose first
// or last cells are empty prints its bars at its end as a framed one does.
std::vector<String> BarCells(const String& s)
{
    std::vector<String> cells;
    size_t from = 0;
    while (cells.size() <= MostCells) {
        const size_t bar = s.find(u'|', from);
        cells.push_back(Trim(s.substr(from, bar == String::npos ? String::npos : bar - from)));
        if (bar == String::npos) {
            break;
        }
        from = bar + 1;
    }
    return cells;
}

bool IsDateCell(const String& cell)
{
    const std::vector<String> words = SplitAtBlanks(cell);
    return !words.empty() && DateWords(words) == words.size();
}

// A row parted by bars: a date in one of its first three cells (behind a frame's bar, a
// reference), money after it.
bool IsBarRow(const std::vector<String>& cells)
{
    if (cells.size() < 3 || cells.size() > MostCells) {
        return false;
    }
    size_t date = 0;
    while (date < 3 && !IsDateCell(cells[date])) {
        ++date;
    }
    return date < 3 && std::any_of(cells.begin() + static_cast<std::ptrdiff_t>(date) + 1,
                                   cells.end(), IsMoneyCell);
}

// A heading row parted by bars: words only, two headings at least.
bool IsBarHeading(const String& s, const std::vector<String>& cells)
{
    return cells.size() >= 3 && cells.size() <= MostCells && !HoldsDigit(s) &&
           std::count_if(cells.begin(), cells.end(),
                         [](const String& c) { return TPDFStatementParser::HeaderMatch(c); }) >= 2;
}

// The figure ending at words[end - 1], with the digits printed before it in groups of a
// blank ("1 849,55") where groups says so: the index of its first word, or nullopt.
std::optional<size_t> FigureBefore(const std::vector<String>& words, size_t end, bool groups,
                                   String& figure)
{
    if (end == 0 || !IsPlainFigure(words[end - 1])) {
        return std::nullopt;
    }
    size_t first = end - 1;
    figure = words[first];
    const auto digitsBeforeMark = [](const String& w) {
        size_t n = 0;
        while (n < w.size() && IsDigit(w[n])) {
            ++n;
        }
        return n;
    };
    if (groups && digitsBeforeMark(figure) == 3 && figure.size() == 6) {
        while (first > 0) {
            const String& before = words[first - 1];
            if (before.empty() || before.size() > 3 ||
                !std::all_of(before.begin(), before.end(), IsDigit)) {
                break;
            }
            figure = before + u" " + figure;
            --first;
            if (before.size() < 3) {
                break;
            }
        }
    }
    return first;
}

// A row parted by blanks: its date, its words, the amount with the letter after it and the
// balance after them (with a letter of its own or none), or the amount and its letter last.
// groupedAmounts: figures grouped by blanks stand on the statement's balances, so an amount's
// groups are read as such too. balanceGrouped receives whether the balance was.
std::vector<String> BlankCells(const String& s, bool groupedAmounts, bool& balanceGrouped)
{
    balanceGrouped = false;
    const std::vector<String> words = SplitAtBlanks(s);
    if (words.size() < 3 || words.size() > 4 * MostCells) {
        return {};
    }
    const size_t date = DateWords(words);
    if (date == 0) {
        return {};
    }
    // With a balance: [letter] balance letter amount.
    size_t end = words.size();
    String balanceMark;
    if (end > date && IsMark(words[end - 1])) {
        balanceMark = words[end - 1];
        --end;
    }
    String balance;
    String amount;
    if (const auto b = FigureBefore(words, end, true, balance);
        b && *b > date + 1 && IsMark(words[*b - 1])) {
        const String mark = words[*b - 1];
        if (const auto a = FigureBefore(words, *b - 1, groupedAmounts, amount); a && *a >= date) {
            balanceGrouped = *b + 1 < end;
            return {Joined(words, 0, date), Joined(words, date, *a), amount + u" " + mark,
                    balanceMark.empty() ? balance : balance + u" " + balanceMark};
        }
    }
    // Without: amount letter.
    if (!balanceMark.empty()) {
        if (const auto a = FigureBefore(words, end, groupedAmounts, amount); a && *a >= date) {
            return {Joined(words, 0, date), Joined(words, date, *a), amount + u" " + balanceMark};
        }
    }
    return {};
}

// A line of figures of a table whose rows are parted by blanks: words, then a figure with or
// without a letter after it ("Transport 5705,11 C", "Saldo anterior 1.234,56"). Its words and its
// figure, or nothing.
std::vector<String> BlankFigures(const String& s)
{
    const std::vector<String> words = SplitAtBlanks(s);
    if (words.size() < 2 || words.size() > 4 * MostCells || DateWords(words) > 0) {
        return {};
    }
    size_t end = words.size();
    String mark;
    if (IsMark(words[end - 1])) {
        mark = words[--end];
    }
    String figure;
    const auto first = FigureBefore(words, end, true, figure);
    // Its words name the figure: a date or money among them makes it a line of another form.
    const auto label = words.begin() + static_cast<std::ptrdiff_t>(first.value_or(0));
    if (!first || *first == 0 ||
        std::none_of(words.begin(), label,
                     [](const String& w) { return std::any_of(w.begin(), w.end(), ::IsLetter); }) ||
        std::any_of(words.begin(), label, [](const String& w) {
            return IsPlainFigure(w) || (HoldsDigit(w) && TDateHelper::IsDate(w, false));
        })) {
        return {};
    }
    return {Joined(words, 0, *first), mark.empty() ? figure : figure + u" " + mark};
}

// The cents a figure prints, its sign aside (every figure here shows two decimals).
long long CentsOf(const String& figure)
{
    long long cents = 0;
    for (const char16_t c : figure) {
        if (IsDigit(c) && cents < (1LL << 50)) {
            cents = cents * 10 + (c - u'0');
        }
    }
    return cents;
}

// A heading row printed as one run of words, its headings as the rows' cells part them: words
// joined where together they spell one heading ("Data Lançamento"), a word in parentheses
// with the heading before it ("Valor (R$)").
std::vector<String> HeadingCells(const String& s)
{
    std::vector<String> words = SplitAtBlanks(s);
    std::vector<String> cells;
    for (size_t i = 0; i < words.size();) {
        size_t end = i + 1;
        for (size_t j = i + 2; j <= words.size() && j <= i + MostDateWords; ++j) {
            if (TMatchHelper::Match(Joined(words, i, j), HeadingWords, true, true)) {
                end = j;
            }
        }
        String cell = Joined(words, i, end);
        if (end < words.size() && words[end].size() > 2 && words[end].front() == u'(' &&
            words[end].back() == u')') {
            cell += u" " + words[end++];
        }
        cells.push_back(cell);
        i = end;
    }
    return cells;
}

struct TOneRun
{
    TPage* Page = nullptr;
    size_t Index = 0; // in the page's texts, as found
    // The texts from Index on that print the line: an engine may part one run where it prints
    // blanks in a row ("| Balance |  |  | 60.288,36" in three).
    size_t Count = 1;
    std::vector<String> Cells;
    bool Heading = false;
};

// The runs of one form and one count of cells, over the statement.
struct TRunTable
{
    std::vector<TOneRun> Runs;
    bool HasRow = false;
};

// Sets the runs of one table in its columns, in place of the runs: a list of cells for each
// run, by its place on its page.
void LayColumns(
    const TRunTable& table,
    std::map<std::pair<TPage*, size_t>, std::vector<std::unique_ptr<TTextElement>>>& cellsOf,
    bool dotsPartDates)
{
    const size_t columns = table.Runs.front().Cells.size();
    // The widest letter of the runs gives every column its room.
    double letter = 1;
    int height = 1;
    std::vector<size_t> longest(columns, 0);
    std::vector<int> money(columns, 0);
    for (const TOneRun& run : table.Runs) {
        const TTextElement& t = *run.Page->Texts[run.Index];
        const TTextElement& last = *run.Page->Texts[run.Index + run.Count - 1];
        size_t letters = run.Count - 1;
        for (size_t k = 0; k < run.Count; ++k) {
            letters += run.Page->Texts[run.Index + k]->Value().size();
        }
        letter = std::max(letter, static_cast<double>(last.Right() - t.Left + 1) /
                                      static_cast<double>(std::max<size_t>(letters, 1)));
        height = std::max(height, t.Height);
        for (size_t c = 0; c < columns; ++c) {
            longest[c] = std::max(longest[c], run.Cells[c].size());
            if (!run.Heading && !run.Cells[c].empty()) {
                // A date in dots ("2021.10.31") shows two digits after its last dot, as money.
                money[c] += IsMoneyCell(run.Cells[c]) && !IsDateCell(run.Cells[c]) ? 1 : -1;
            }
        }
    }
    const int gap = 2 * height;
    std::vector<int> offsets(columns, 0);
    std::vector<int> widths(columns, 0);
    int x = 0;
    for (size_t c = 0; c < columns; ++c) {
        offsets[c] = x;
        widths[c] = std::max(1, static_cast<int>(letter * static_cast<double>(longest[c])));
        x = std::min(x + widths[c] + gap, MaxTextPosition);
    }
    for (const TOneRun& run : table.Runs) {
        TTextElement& t = *run.Page->Texts[run.Index];
        std::vector<std::unique_ptr<TTextElement>> cells;
        for (size_t c = 0; c < columns; ++c) {
            const String& value = run.Cells[c];
            if (value.empty()) {
                continue;
            }
            const int width =
                std::max(1, std::min(widths[c],
                                     static_cast<int>(letter * static_cast<double>(value.size()))));
            const int left = t.Left + offsets[c] + (money[c] > 0 ? widths[c] - width : 0);
            // Each cell is read as the engine's texts were, with dots parting dates: a cell of
            // money with a decimal point read before it says nothing of the date beside it.
            TDateHelper::ConsiderDotAsSeparator(dotsPartDates);
            auto cell = std::make_unique<TTextElement>(value, t.Top, left, t.Height, width);
            cell->LineNumber = t.LineNumber;
            cell->FontSize = t.FontSize;
            cell->OriginalRect = t.OriginalRect;
            cells.push_back(std::move(cell));
        }
        String logged;
        for (const auto& cell : cells) {
            logged += u"[" + cell->Value() + u"]";
        }
        log(u"a line printed as one run, in cells: " + logged);
        cellsOf[{run.Page, run.Index}] = std::move(cells);
        // The further texts of the line give way to its cells.
        for (size_t k = 1; k < run.Count; ++k) {
            cellsOf[{run.Page, run.Index + k}];
        }
    }
}

// Whether value is the balance the row prints or the one before it: a balance printed on a
// line of its own beside the row.
bool BalanceBeside(long long value, const TOneRun* row)
{
    if (row == nullptr || row->Cells.size() < 4 || row->Cells[3].empty()) {
        return false;
    }
    const long long balance = CentsOf(row->Cells[3]);
    const long long amount = CentsOf(row->Cells[2]);
    return value == balance || value == balance + amount || value == std::llabs(balance - amount);
}

// The run printed in one piece right above the first row of a table on its page, beginning
// where the row begins: its heading row where its headings are as many as the row's cells.
void FindBlankHeading(TPage& page, size_t rowIndex, size_t columns, TRunTable& table)
{
    const TTextElement& row = *page.Texts[rowIndex];
    for (size_t k = rowIndex; k-- > 0;) {
        const TTextElement& t = *page.Texts[k];
        if (t.Bottom() >= row.Top) {
            continue;
        }
        if (row.Top - t.Bottom() > HeadingReach * row.Height) {
            return;
        }
        // A line of figures may stand between the heading row and the first row (a balance
        // carried).
        if (HoldsDigit(t.Value())) {
            continue;
        }
        if (std::abs(t.Left - row.Left) > row.Height || t.Value().size() > LongestRow) {
            return;
        }
        std::vector<String> cells = HeadingCells(t.Value());
        if (cells.size() == columns &&
            std::count_if(cells.begin(), cells.end(), [](const String& c) {
                return TPDFStatementParser::HeaderMatch(c);
            }) >= 2) {
            table.Runs.push_back(TOneRun{&page, k, 1, std::move(cells), true});
        }
        return;
    }
}

} // namespace

void SplitRowsPrintedAsOneRun(TPageList& pages)
{
    // Tables by their form and their count of cells.
    std::map<std::pair<TRowForm, size_t>, TRunTable> tables;
    std::vector<TOneRun> blankRows;
    std::vector<TOneRun> blankFigures;
    bool groupedBalances = false;
    for (const std::unique_ptr<TPage>& page : pages) {
        for (size_t i = 0; i < page->Texts.size(); ++i) {
            const TTextElement& t = *page->Texts[i];
            const String& s = t.Value();
            if (s.find(u'|') != String::npos) {
                // The texts after it on its line that hold bars too.
                String line = s;
                size_t count = 1;
                while (i + count < page->Texts.size() && count < MostCells) {
                    const TTextElement& before = *page->Texts[i + count - 1];
                    const TTextElement& next = *page->Texts[i + count];
                    if (next.Value().find(u'|') == String::npos ||
                        std::abs(next.Top - t.Top) > t.Height / 2 || next.Left < before.Right() ||
                        next.Left - before.Right() > 2 * t.Height) {
                        break;
                    }
                    line += u" " + next.Value();
                    ++count;
                }
                if (std::count(line.begin(), line.end(), u'|') < 2 || line.size() > LongestRow) {
                    continue;
                }
                std::vector<String> cells = BarCells(line);
                const bool row = IsBarRow(cells);
                // A line of figures of the table (a balance carried, a total) stands in its
                // columns too.
                const bool figures = cells.size() >= 3 && cells.size() <= MostCells &&
                                     std::any_of(cells.begin(), cells.end(), IsMoneyCell);
                if (row || figures || IsBarHeading(s, cells)) {
                    TRunTable& table = tables[{TRowForm::Bars, cells.size()}];
                    table.HasRow = table.HasRow || row;
                    table.Runs.push_back(
                        TOneRun{page.get(), i, count, std::move(cells), !row && !figures});
                }
                i += count - 1;
                continue;
            }
            if (!t.isText() || !MayHoldRow(s)) {
                continue;
            }
            bool balanceGrouped = false;
            std::vector<String> cells = BlankCells(s, false, balanceGrouped);
            if (!cells.empty()) {
                groupedBalances = groupedBalances || balanceGrouped;
                blankRows.push_back(TOneRun{page.get(), i, 1, std::move(cells), false});
            } else if (std::vector<String> figures = BlankFigures(s); !figures.empty()) {
                blankFigures.push_back(TOneRun{page.get(), i, 1, std::move(figures), false});
            }
        }
    }
    // Rows that print no balance stand in the table of those that do, their balance cell
    // empty.
    size_t columns = 0;
    for (const TOneRun& run : blankRows) {
        columns = std::max(columns, run.Cells.size());
    }
    // Where the balances print their thousands apart by blanks, so may the amounts: digits
    // before an amount are its thousands ("1 849,55") unless the balances show them to end the
    // words ("ALDI SUED 61 126,16 D"). The rows whose amount reads one way only tell whether a
    // row's amount makes the step from the balance above (oldest first) or to the one below.
    if (groupedBalances) {
        const auto balanceOf = [&blankRows](size_t k) {
            return blankRows[k].Cells.size() >= 4 && !blankRows[k].Cells[3].empty()
                       ? std::optional<long long>(CentsOf(blankRows[k].Cells[3]))
                       : std::nullopt;
        };
        // The step between the balances of rows k and k + 1.
        const auto step = [&](size_t k) -> std::optional<long long> {
            const auto a = k + 1 < blankRows.size() ? balanceOf(k) : std::nullopt;
            const auto b = a ? balanceOf(k + 1) : std::nullopt;
            return b ? std::optional<long long>(std::llabs(*a - *b)) : std::nullopt;
        };
        std::vector<std::vector<String>> grouped(blankRows.size());
        std::vector<bool> open(blankRows.size(), false);
        for (size_t k = 0; k < blankRows.size(); ++k) {
            bool balanceGrouped = false;
            grouped[k] = BlankCells(blankRows[k].Page->Texts[blankRows[k].Index]->Value(), true,
                                    balanceGrouped);
            open[k] = grouped[k].size() == blankRows[k].Cells.size() && grouped[k].size() >= 3 &&
                      grouped[k][2] != blankRows[k].Cells[2];
        }
        int oldestFirst = 0;
        for (size_t k = 0; k + 1 < blankRows.size(); ++k) {
            if (const auto s = step(k)) {
                oldestFirst += !open[k + 1] && CentsOf(blankRows[k + 1].Cells[2]) == *s ? 1 : 0;
                oldestFirst -= !open[k] && CentsOf(blankRows[k].Cells[2]) == *s ? 1 : 0;
            }
        }
        for (size_t k = 0; k < blankRows.size(); ++k) {
            if (!open[k]) {
                continue;
            }
            const auto made = oldestFirst > 0   ? (k > 0 ? step(k - 1) : std::nullopt)
                              : oldestFirst < 0 ? step(k)
                                                : std::nullopt;
            if (!made || *made != CentsOf(blankRows[k].Cells[2])) {
                blankRows[k].Cells = std::move(grouped[k]);
            }
        }
    }
    if (columns < 3) {
        blankFigures.clear();
    }
    // A dated line of one figure among rows that print their balance is a balance where the
    // figure is the balance beside it ("01.06. Overført 25.629,45 C" under the period's first
    // row): its figure goes to the balance column.
    for (size_t k = 0; columns == 4 && k < blankRows.size(); ++k) {
        std::vector<String>& cells = blankRows[k].Cells;
        const long long value = cells.size() == 3 ? CentsOf(cells[2]) : 0;
        if (cells.size() == 3 &&
            ((k > 0 && BalanceBeside(value, &blankRows[k - 1])) ||
             (k + 1 < blankRows.size() && BalanceBeside(value, &blankRows[k + 1])))) {
            cells.push_back(cells[2]);
            cells[2].clear();
        }
    }
    // Each page's rows top to bottom, for the rows beside a line.
    const auto topOf = [](const TOneRun* run) { return run->Page->Texts[run->Index]->Top; };
    std::map<TPage*, std::vector<const TOneRun*>> rowsOf;
    for (const TOneRun& row : blankRows) {
        rowsOf[row.Page].push_back(&row);
    }
    for (auto& [page, rows] : rowsOf) {
        std::stable_sort(rows.begin(), rows.end(), [&topOf](const TOneRun* a, const TOneRun* b) {
            return topOf(a) < topOf(b);
        });
    }
    for (TOneRun& figures : blankFigures) {
        const TTextElement& t = *figures.Page->Texts[figures.Index];
        const auto page = rowsOf.find(figures.Page);
        if (page == rowsOf.end()) {
            continue;
        }
        const std::vector<const TOneRun*>& rows = page->second;
        const auto next = std::partition_point(
            rows.begin(), rows.end(), [&](const TOneRun* row) { return topOf(row) <= t.Top; });
        const TOneRun* above = next != rows.begin() ? *std::prev(next) : nullptr;
        const TOneRun* below = next != rows.end() ? *next : nullptr;
        if (above != nullptr &&
            t.Top - above->Page->Texts[above->Index]->Bottom() > FiguresReach * t.Height) {
            above = nullptr;
        }
        if (below != nullptr && topOf(below) - t.Bottom() > FiguresReach * t.Height) {
            below = nullptr;
        }
        if (above == nullptr && below == nullptr) {
            continue;
        }
        const long long value = CentsOf(figures.Cells[1]);
        std::vector<String> cells(columns);
        cells[1] = figures.Cells[0];
        cells[columns == 4 && (BalanceBeside(value, above) || BalanceBeside(value, below)) ? 3
                                                                                           : 2] =
            figures.Cells[1];
        figures.Cells = std::move(cells);
    }
    std::erase_if(blankFigures, [](const TOneRun& figures) { return figures.Cells.size() < 3; });
    TPage* lastPage = nullptr;
    TRunTable& blankTable = tables[{TRowForm::Blanks, 0}];
    for (TOneRun& run : blankRows) {
        blankTable.HasRow = true;
        run.Cells.resize(columns);
        // The heading row over the page's first row.
        if (run.Page != lastPage) {
            FindBlankHeading(*run.Page, run.Index, columns, blankTable);
            lastPage = run.Page;
        }
        blankTable.Runs.push_back(std::move(run));
    }
    for (TOneRun& figures : blankFigures) {
        blankTable.Runs.push_back(std::move(figures));
    }
    if (!blankTable.HasRow) {
        tables.erase({TRowForm::Blanks, 0});
    }

    std::map<std::pair<TPage*, size_t>, std::vector<std::unique_ptr<TTextElement>>> cellsOf;
    const bool dotsPartDates = TDateHelper::IsDotConsideredAsSeparator();
    for (const auto& [form, table] : tables) {
        if (table.HasRow) {
            LayColumns(table, cellsOf, dotsPartDates);
        }
    }
    TDateHelper::ConsiderDotAsSeparator(dotsPartDates);
    if (cellsOf.empty()) {
        return;
    }
    for (const std::unique_ptr<TPage>& page : pages) {
        const auto first = cellsOf.lower_bound({page.get(), 0});
        if (first == cellsOf.end() || first->first.first != page.get()) {
            continue;
        }
        std::vector<std::unique_ptr<TTextElement>> texts;
        for (size_t i = 0; i < page->Texts.size(); ++i) {
            const auto found = cellsOf.find({page.get(), i});
            if (found == cellsOf.end()) {
                texts.push_back(std::move(page->Texts[i]));
                continue;
            }
            for (std::unique_ptr<TTextElement>& cell : found->second) {
                texts.push_back(std::move(cell));
            }
        }
        page->Texts = std::move(texts);
    }
}
