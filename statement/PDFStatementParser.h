#pragma once
// The statement recogniser: has the chosen engine extract positioned text into pages, then
// finds the transaction tables on them and appends one transaction per table line.
//
// One recogniser serves one parse. Several source files implement its parts; each part keeps
// its declarations in its own section below.

#include "model/Runtime.h"
#include "statement/FiguresDisagreement.h"
#include "statement/PDFExtractor.h"
#include "statement/ParseArena.h"
#include "statement/RunningBalance.h"
#include "statement/SignReadings.h"
#include "statement/StatementColumnMatches.h"
#include "statement/StatementTotals.h"
#include "statement/TextElements.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TCompleteTable;
class TParsedTransaction;

using TParsedTransactionList = std::vector<std::unique_ptr<TParsedTransaction>>;

// Progress callback: a stage number and a stage text.
using TPDFParserCallback = std::function<void(int stage, const String& stext)>;

// The index FillPDFLibraries gave the PDFium engine; -2 until it ran.
extern int PDFiumIndex;

// A heading row as printed (its headings left to right) and the name the cells under it gave
// each heading (empty where they gave none).
struct TNamedHeadingRow
{
    std::vector<String> Printed;
    std::vector<String> Roles;
    // The rows under the heading row whose cells named its columns.
    int Rows = 0;
    // A column outside the headings that the printed balances took (the lower line of a
    // heading printed over two, "(EUR)" under "Saldo"), as printed, and what it became.
    String Chained;
    String ChainedRole;

    void Clear()
    {
        Printed.clear();
        Roles.clear();
        Rows = 0;
        Chained.clear();
        ChainedRole.clear();
    }
};

// Phase-1 working state of one Run, passed to the steps that read or change it.
struct TRunState
{
    // keepheader argument of most flushes caused by section titles.
    bool keepHeaderOnSection = true;
    // A table heading is looked for only while the current table is a check table.
    bool headerNeedsChecks = false;
    // The statement year came from a statement period or a year text.
    bool periodFound = false;
    // The date the statement prints in full outside its rows as its own; 0 where none.
    TDateTime statementDate = 0;
    // A text of the current page began with a date heading word before the period was found.
    bool dateHeadingSeen = false;
    // Date elements met so far on page 1.
    int dateCount = 0;
    // The last row read without a heading row: where it prints its date and its amounts. A
    // line under it that prints amounts in the same places and no date is a row of its day.
    struct TUnheadedRow
    {
        String Date;
        int DateLeft = 0;
        int DateRight = 0;
        int DateYear = 0;
        int Bottom = 0;
        int PageNumber = 0;
        std::vector<int> AmountRights;
        // Where a row that prints two amounts or more prints its last, the balance; 0 until
        // one did.
        int BalanceRight = 0;
    } unheadedRow;
    // On the page after the last row read without a heading row, the page's first row that
    // prints a date and an amount (PageNumber 0 until looked for, AmountRights empty where
    // the page prints none): the rows above it, of the day going on from the page before,
    // print their figures where it prints its own.
    struct TFirstDatedRow
    {
        int PageNumber = 0;
        int Top = 0;
        int DateLeft = 0;
        int DateRight = 0;
        std::vector<int> AmountRights;
        int BalanceRight = 0;
    } firstDatedRow;
};

class TPDFStatementParser
{
public:
    // PDFLibrary is the engine list's index as a byte: PDFiumIndex selects PDFium, anything
    // else the built-in engine.
    explicit TPDFStatementParser(std::uint8_t PDFLibrary);
    virtual ~TPDFStatementParser();

    TPDFStatementParser(const TPDFStatementParser&) = delete;
    TPDFStatementParser& operator=(const TPDFStatementParser&) = delete;

    // Clears the list, then adds "PDFium" (remembering its index) and "Brisfen".
    static void FillPDFLibraries(TStringList& list);

    // Extracts the file's pages, reports stage 1 "extract", recognises the transactions and
    // appends them. Errors of the engine or the recognition propagate; transactions appended
    // before an error stay in the list. Rows printed without a year start from StatementYear;
    // the year the file itself gives them is not left behind in it.
    bool Parse(const String& filename, TParsedTransactionList& transactions,
               const TPDFParserCallback& Callback);
    // Whether the pages the last Parse extracted held any text at all: a scanned file without
    // a text layer holds none, while a file whose text holds no transaction table does.
    bool FoundText() const { return FFoundText; }
    // What the engine could not read in the last Parse, one sentence for each reason naming
    // its pages ("page 3 skipped: not found in the page tree"); the rest was read as usual.
    std::vector<String> Warnings() const { return FPDFExtractor->Warnings(); }
    // Why the pages of the last Parse held no text ("a scanned statement without a text layer
    // holds none", ...); meaningful when FoundText is false.
    String NoTextReason() const { return FPDFExtractor->NoTextReason(); }

    // The recognition proper over extracted pages.
    void Run(TPageList& pages, TParsedTransactionList& transactions);

    // ---- Statement profiles: bank and statement type ------------------------------------
    // The detectors read and write no field of the recogniser.
    static int DetermineBank(const String& s, int currentOption);
    // cardNames false: a card's scheme or product name ("VISA") says nothing of the type.
    static int DetermineType(const String& s, int currentType, bool cardNames = true);
    // Page 1: bank and type from the file name and the page's texts (merging a few texts
    // the detection relies on), then the bank from up to three last pages when the type is
    // still undetermined.
    void DetectStatementProfile(TPageList& pages, TRunState& state);

    // ---- Table headers and header recognition -------------------------------------------
    // Bilingual statements print a heading in their own language with its English in
    // parentheses ("Datum (Date)"), and a font without Unicode turns the first part into shapes
    // or stray letters ("nnnnn (Date)"): the heading word in the parentheses, when the text
    // before them holds none; empty otherwise.
    static String HeadingInParentheses(const String& s);
    // s (or the heading word in its parentheses) can be a column heading.
    static bool HeaderMatch(const String& s);
    // s (or the heading word in its parentheses), followed by the text snext, is surely the
    // first heading of a transaction table; statement is the profile, lastheader the heading
    // text of the current table.
    static bool HeaderMatchSure(const String& s, const String& snext, std::uint8_t statement,
                                const String& lastheader);
    // Builds the current table's header from first (the element at ifirst of page.Texts) and
    // the texts after it. Accepted: true, ifirst just after the last heading taken. Rejected:
    // false, the header empty, ifirst unchanged. Joined page texts are taken out of Texts.
    bool FindHeader(TPage& page, TTextElement* first, int& ifirst);
    // The text at i is the first line of a date heading printed over two lines that names
    // nothing alone ("Received" over "By Us"): it takes its second line, so that the heading
    // row is met at it. True when joined.
    bool JoinStackedDateHeading(TPage& page, int i);
    // A heading row that no sure heading starts ("Receipt no.", "Zorvet", "Ulvenk", "Amount"):
    // a printed line of short words alone over rows whose cells show a date column and a money
    // column. Its headings no list knows are named by their cells, then read as FindHeader
    // reads any heading row. True with i at the heading row's first heading when a header is
    // found; false with the texts as printed otherwise. With sureRefused (the heading row
    // read from a sure heading at i was refused) the row's sure headings are read too.
    bool FindHeaderByCells(TPage& page, int& i, bool sureRefused);
    // Made-up headings, empty cells, lines and texts taken out of a page have no page to own
    // them; the recogniser keeps them until it is freed. Pass it to every table:
    // std::make_unique<TCompleteTable>(&TableArena()).
    TParseArena& TableArena() { return FTableArena; }
    TParseArena FTableArena;

    // ---- Page preparation and statement period ------------------------------------------
    // Run calls, for every page after the page head and the profile detection:
    //   pages 2 and later: RemovePageFurniture(page);
    //   every page: JoinBrokenCells(page), NormalisePage(page, state).
    void RemovePageFurniture(TPage& page);
    // The texts the first page prints above its first row, where they stand: a later page
    // that opens with the same texts at the same places repeats them as a running head.
    struct TPlacedText
    {
        String Text;
        int Top = 0;
        int Left = 0;
    };
    std::vector<TPlacedText> FirstPageHead;
    void KeepFirstPageHead(TPage& page);
    void NormalisePage(TPage& page, TRunState& state);
    // A cell printed over two lines of its own ("2024-03-" above "01", a lone "-" above
    // "$1,450.00") becomes one text again, set midway between its lines, where the rest of
    // its row stands. Run calls it before NormalisePage.
    void JoinBrokenCells(TPage& page);
    // Takes the element at i out of page.Texts. It stays alive until the recogniser is freed,
    // so lines and headings that still refer to it never dangle.
    void RemoveText(TPage& page, int i);
    // The statement period and year step of the element walk for the element at i, in its
    // form for a table whose header is found or not. True when the element is done and the
    // walk is to go on with i + 1.
    bool StatementPeriodStep(TPage& page, int i, bool headerFound, TRunState& state);
    // Applies a period that FindDateRange read; true when it set the statement year.
    bool PeriodRangeUpdate(TDateTime d1, TDateTime d2, const String& logText, bool secondVariant,
                           TRunState& state);
    // A year text such as "Year ending 2019".
    void YearTextStep(const TTextElement& e, TRunState& state);
    // A date labelled as the statement's own, when no period was found: its year, and the
    // year before it as the period of the rows printed without a year.
    void StatementDateUpdate(TDateTime date, TRunState& state);

    // ---- Section titles and table flushing ----------------------------------------------
    // Closes the current table by opening the next one, which takes over what the closed one
    // knew (its sense, the statement period and, with keepheader, its headings).
    void FlushTable(bool keepheader, const String& NewHeaderText, bool keepskip);
    // The section-title step of the element walk for the element at i. True when a title
    // kind handled the element; i is then where the walk goes on.
    bool SectionTitleStep(TPage& page, int& i, TRunState& state);

    // ---- Table discovery ----------------------------------------------------------------
    // Run calls it for every page after NormalisePage.
    void WalkPage(TPage& page, TRunState& state);
    // Joins the element after the one at i into it (with widening: up to the joined right
    // edge).
    void JoinText(TPage& page, int i, bool widen);
    // A page 2 or later that holds a heading row.
    bool PageHoldsHeadingRow(TPage& page);
    // The text at i begins a heading row: a sure first heading, only texts on its printed
    // line, and two headings at least there.
    bool HeadingRowAt(TPage& page, int i);
    // The printed line below that of the text at i is a heading row.
    bool HeadingRowBelow(TPage& page, int i);
    // The text at i is a phrase alone on its line over a heading row: the title of the table
    // below, not one of its headings.
    bool TitleOverHeadingRow(TPage& page, int i);
    // The printed line of the text at i holds a date or an amount from that text on.
    static bool LineHoldsFigure(const TPage& page, int i);
    // The texts that can be column headings on the printed line of the text at i, from it on.
    int HeadingsOnLine(TPage& page, int i);
    // The text at i begins a printed line of words alone that names two columns at least and
    // no date column, under a table with dates: the heading row of another table.
    bool OtherTablesHeadingRowAt(TPage& page, int i);
    void JoinBrokenTexts(TPage& page, int i);
    bool JoinNeighbours(TPage& page, int i);
    void AssembleTitle(TPage& page, int i);
    // The dispatch of the element at i; each returns where the walk goes on.
    int DispatchUnderHeader(TPage& page, int i);
    int DispatchWithoutHeader(TPage& page, int i, TRunState& state);
    // Rows grouped by day read without a heading row: the text at i begins a printed line
    // that prints no date, and amounts each where the rows above (state.unheadedRow) print
    // one, one of them where they print their money, not their balance (a line of the
    // balance carried over prints that alone). At the top of the next page, where the day
    // goes on over the page break, the amounts stand where the page's first dated row prints
    // its own. The day's date, printed once on its first row, is then put before the text,
    // and true returned.
    bool DateRowOfTheDay(TPage& page, int i, TRunState& state);
    // A date without a year that only the later year of the current table's period has
    // (29 February) reads as text while the statement year is the earlier one; under such a
    // period it is read as a date.
    void ReadLeapDayAsDate(TTextElement& e);

    // ---- Column mapping and emission ----------------------------------------------------
    // Run calls it once after the last page.
    void EmitTransactions(TParsedTransactionList& transactions);

    // ---- The statement's own arithmetic -------------------------------------------------
    // EmitTransactions ends with it: the statement's figures choose between the rows as read
    // and the readings that turn the signs left open (as the other statement type's, the
    // amounts no print signed, money in and out swapped), the printed balances first, then
    // the printed totals; then the printed balances settle the signs of single rows, in
    // printed order, where they chain. A reading as the other type changes StatementType.
    // Fills StatementCheck.
    void CheckArithmetic(const std::vector<TBalanceRow>& balances,
                         const std::vector<TParsedTransaction*>& rows, const TOpenSigns& open);
    // The totals the pages print; Run collects them from every page before its walk.
    std::vector<TPrintedTotal> PrintedTotals;
    // What the printed balances and totals said of the rows the last Run read.
    TStatementCheck StatementCheck;
    // Where the printed balances and totals contradict the rows the last Run read.
    TFiguresDisagreement Figures;

    // ---- What the reading is unsure of -------------------------------------------------
    // The table lines that became a transaction or a part of one, or that the reading took for
    // a balance, a sum or a total the statement states (RowLines: those that became a
    // transaction); EmitTransactions fills them.
    std::unordered_set<const TLine*> LinesTaken;
    std::unordered_set<const TLine*> RowLines;
    // Of the lines taken, those that went into the description of a row above or below.
    std::unordered_set<const TLine*> LinesJoined;
    // The transaction each of those became, while it stays one (a row found to be a total
    // after all leaves it).
    std::unordered_map<const TLine*, const TParsedTransaction*> RowTransactions;
    // The printed lines that look like rows of the statement's tables and were not read, and
    // the rows read with another date or amount than they print, as printed; Run finds them
    // after the rows are read.
    std::vector<String> UnreadLines;
    std::vector<String> MisreadRows;
    // Where nothing the statement prints settles the order of day and month its rows print
    // their dates in (DecideDateOrder), the sentence that says which was taken; empty
    // otherwise.
    String DateOrderAssumed;
    // Run calls it after the walk, before the rows are read: the order the statement's own
    // dates, period or month settle becomes the one the rows are read in.
    void DecideDateOrder(const TPageList& pages, const TRunState& state);
    // The days before a statement's date its rows fall within, for the order of day and
    // month: the month up to it and a little more.
    static constexpr double StatementMonthBefore = 45;
    // What the user is told of the last Run's reading: lines left out, figures that
    // contradict the rows; empty where the reading is sure.
    std::vector<String> ReadingMessage() const;

    // ---- Fields -------------------------------------------------------------------------
    std::unique_ptr<TPDFExtractor> FPDFExtractor;
    // Empty, never changed by the recognition; every table FlushTable opens copies it.
    String LastDate;
    // The last table that held transaction lines; not owned.
    TCompleteTable* LastGoodTable = nullptr;
    // The columns the cells named on the last heading row that needed them, for the same
    // heading row printed again on a later page: a page that ends the statement may hold too
    // few rows under it to name them again.
    TNamedHeadingRow NamedByCells;
    TNamedHeadingRow NamedLineByCells;
    // The last heading row refused over the rows under it, for the same row printed again.
    TNamedHeadingRow RefusedByCells;
    // The table being filled; not owned.
    TCompleteTable* CurrentTable = nullptr;
    int Height = 0;
    std::vector<std::unique_ptr<TCompleteTable>> CompleteTables;
    // The statement was printed from a web page.
    bool WebPrinted = false;
    // A title said that what follows is not the account's transactions: every table opened
    // since yields nothing, until a title opens transactions again.
    bool OutsideTransactions = false;
    bool FFoundText = false;

private:
};
