#pragma once
// One transaction table of a statement: its column headings (found on the page or made up),
// the transaction lines under it and the flags that section titles set.
//
// Column kind codes of a heading text: 1 balance, 2 debit, 4 credit, 6 signed amount,
// 8 description (also check number and type), 16 date, 24 a description heading that counts
// as date as well, 0 no heading. A header's map is the OR of its headings' codes.

#include "model/Runtime.h"
#include "statement/TextElements.h"

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

class TParseArena;

class TCompleteTable
{
public:
    // Made-up headings, empty cells, made-up dates, lines and the elements taken out of a
    // page go to arena, which must outlive the table's use; the recogniser passes its own.
    // Without one the table keeps them itself.
    explicit TCompleteTable(TParseArena* arena = nullptr);
    virtual ~TCompleteTable();

    TCompleteTable(const TCompleteTable&) = delete;
    TCompleteTable& operator=(const TCompleteTable&) = delete;

    // The most cells a printed line, a heading row or a transaction line can hold. Three sets
    // of statement columns side by side with wrapped descriptions stay under 50 (no corpus
    // statement line has more than 46, no corpus document line more than 98); a line past
    // this is drawn text of another kind (or a hostile file), and the table walk, whose steps
    // look along a line, would spend time growing with the square of its length on it.
    static constexpr int MaxCells = 256;

    bool reversed = false;
    bool debits = false;
    bool credits = false;
    bool skip = false;
    bool checks = false;
    bool alltransactions = false;
    String LastDate;
    bool IsHeaderArtificial = false;
    TDateTime fromdate = 0;
    TDateTime todate = 0;
    String HeaderText;
    // The column headings; the elements belong to the page or to the arena.
    TLine Header;
    // Headings of a rejected header (debit, credit, balance), used when a header is made up;
    // not owned.
    TTextElement* DebitColumn = nullptr;
    TTextElement* CreditColumn = nullptr;
    TTextElement* BalanceHeading = nullptr;
    // Of two date headings, the one that names the transaction's own date and the one that
    // names the day the bank received or posted it ("Transaction Date" beside "Received By
    // Us"), where the heading row names one of each; null otherwise. Not owned.
    const TTextElement* TransactionDateHeading = nullptr;
    const TTextElement* PostingDateHeading = nullptr;
    // The transaction lines in the order found; not owned (the arena keeps them).
    std::vector<TLine*> Lines;
    bool HasNegatives = false;
    bool HasPositives = false;
    // What the table's dated rows showed last of where a row prints its amount: on its last
    // printed line, after its description's first lines (1), or on its first line with the
    // description going on below (-1); 0 before any row showed either.
    int AmountLineHabit = 0;
    // Where the table's rows print their own date (the booking date) and, beside it, a second
    // one (a value date), the last own date, where their amounts end (the leftmost), and how
    // many rows printed no own date. A row that prints only a date where the second ones stand
    // prints none of its own: in a table that printed rows without their own date before, rows
    // grouped by day, it is of the day above.
    struct TDatesSeen
    {
        // The own date's cell: the day's date a row without one takes stands in its place and
        // width, so that it falls under the date heading whichever engine measured the cells.
        int OwnLeft = 0;
        int OwnWidth = 1;
        int SecondLeft = 0;
        int SecondRight = 0;
        bool Second = false;
        String LastOwn;
        // The second date printed by the last row that printed its own date; empty where it
        // printed none.
        String LastSecond;
        int AmountRight = 0;
        int WithoutOwn = 0;
        // The first row that printed only the second date, read before the table showed it
        // groups its rows by day (its date cell, the day's date then): once the table shows
        // that, the row is of that day as well.
        TLine* SecondOnlyLine = nullptr;
        TTextElement* SecondOnlyCell = nullptr;
        String SecondOnlyDay;
        int SecondOnlyDayLeft = 0;
        int SecondOnlyDayWidth = 1;
    };
    TDatesSeen DatesSeen;
    // The heading row's names and where each began as the heading row was read, before the
    // rows moved a heading over their cells (a date column reaching left to its dates).
    struct THeadingAsRead
    {
        String Name;
        int Left = 0;
        int Height = 0;
    };
    std::vector<THeadingAsRead> HeadingsAsRead;
    // The table of a page before whose heading row this one prints again: its rows go on.
    const TCompleteTable* GoesOnFrom = nullptr;
    // The table's heading row is the one of the table on the page before, printed again: its
    // rows go on with that table's days.
    bool GoesOnFromPageBefore = false;

    // ---- Column classification ----
    static std::uint8_t HeaderTextMapPrecise(const String& s, bool fullmatch, bool start);
    // Exact, then at the start, then anywhere: the first pass that classifies decides.
    static std::uint8_t HeaderTextMap(const String& s);
    std::uint8_t HeaderMap() const;
    // Date, description and a money column.
    bool HeaderComplete() const;
    // Three headings are the least that count as a found header.
    bool HeaderFound() const;
    static bool IsDateColumn(const String& s);
    static bool IsAmountColumn(const String& s);
    // What line collection asks of the headings for every row, as bits: the heading is a money
    // heading (exactly one of AmountWords), a description heading (exactly one of
    // DescriptionWords), or holds a column heading's words (ColumnHeadingWords).
    enum : std::uint8_t
    {
        HeadsAmount = 1,
        HeadsDescription = 2,
        HeadsColumn = 4
    };
    static std::uint8_t LineHeadingKinds(const String& s);
    // A flag column's heading: a flag of money out and one of money in, parted by a slash
    // ("Soll/Haben", "Dr/Cr", "Wn/Ma"). It names no money column, though one of its words may
    // ("Haben" over money in).
    static bool IsFlagHeading(const String& s);
    // e is an amount under the money column heading: an amount, or, with wholeAmounts, a
    // whole amount ("642") printed under the heading.
    static bool IsAmountUnder(const TTextElement& e, const TTextElement& heading,
                              bool wholeAmounts);
    // A line's cell holds an amount: an amount, or a whole amount that line assembly gave a
    // money column.
    static bool IsAmountCell(const TTextElement& cell);
    // A year alone, "2024": under a date column on a line of no date there, the second line of
    // the date above it ("15/03" over "2024").
    static bool IsYearAlone(const TTextElement& cell);
    TTextElement* BalanceColumn() const;
    TTextElement* CheckColumn() const;
    // By identity: the element is a heading or belongs to a line. A line must be complete when
    // it joins Lines: its elements are looked up from an index made once.
    bool InLines(const TTextElement* element) const;
    void AddDateToHeader(TLine& line);
    void AddAmountToHeader(TLine& line);
    void DetermineTableType() {}

    // ---- Line collection ----
    // Collects the transaction line that begins with first, the element at index ifirst of
    // page.Texts; ifirst is left at the element that ended the line (or the page's last).
    // Never nullptr.
    TLine* FindLine(TPage& page, TTextElement* first, int& ifirst);
    // The table shows it groups its rows by day: the row kept in DatesSeen that printed only
    // its second date takes the day's date it was read under.
    void DateSecondOnlyRowByDay();
    // first, a date that begins a line, stands where the table's rows print their second date,
    // away from where they print their own, and a row before printed its own.
    bool PrintsOnlyASecondDate(const TTextElement& first) const;
    // second, the one date of a row that prints only its second date, is not the second date
    // of the row above, which printed one: the row is no fee processed with the row above but
    // a row of the day above, whose first row printed the day's date.
    bool NotTheSecondDateAbove(const TTextElement& second) const;
    // Balances, totals and section ends that close a transaction line (65 words).
    static const String& TotalLineWords();
    // text begins with a word that says total or subtotal, or names the account's opening or
    // closing balance, in one of the languages statements are printed in ("Totaal af",
    // "Итого обороты", "Eindsaldo", "Nouveau solde"): printed without a date of its own, such
    // a line is neither a transaction nor goes on with the one above it.
    static bool SaysTotal(const String& text);

    // ---- Line assembly ----
    // Assigns each line element to a heading, fills empty columns, joins fragments of a column.
    void AdjustLineToHeader(TLine& line);
    // Makes up headings from the line when the header has at most two.
    void ArtificialHeader(TLine& line);
    // first begins a printed line of at least three elements (two for a date) as its leftmost.
    bool FirstInLine(TPage& page, TTextElement* first, int ifirst);
    bool LineComplete(const TLine& line) const;
    bool OnlyInLine(TPage& page, TTextElement* first, int ifirst);
    // Splits trailing amounts, dates and numbers off t.
    static void BreakLine(TTextElement* t, int tindex, TPage& page);

    TParseArena& Arena() { return *FArena; }

private:
    std::unique_ptr<TParseArena> FOwnArena;
    TParseArena* FArena;
    // The elements of Lines[0 .. FIndexedLines - 1], for InLines.
    mutable std::unordered_set<const TTextElement*> FLineElements;
    mutable size_t FIndexedLines = 0;
};
