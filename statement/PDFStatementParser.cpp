#include "statement/PDFStatementParser.h"

#include "model/AppLog.h"
#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "model/ReadingMemo.h"
#include "statement/CompleteTable.h"
#include "statement/DayMonthOrder.h"
#include "statement/OneRunRows.h"
#include "statement/PDFExtractorPDFium.h"
#include "statement/PDFExtractorPelmar.h"
#include "statement/PrintedDates.h"
#include "statement/UnreadLines.h"

#include <algorithm>

int PDFiumIndex = -2;

namespace {

// The last day of the one month the statement names with its year ("Zeitraum: Dezember 2021",
// "junio de 2026"); 0 where it names none, or several that differ.
TDateTime NamedMonthEnd(const TPageList& pages)
{
    const std::vector<TDateSpan> months = NamedMonths(pages);
    if (months.empty() || std::any_of(months.begin(), months.end(), [&](const TDateSpan& m) {
            return m.To != months.front().To;
        })) {
        return 0;
    }
    return months.front().To;
}

} // namespace

TPDFStatementParser::TPDFStatementParser(std::uint8_t PDFLibrary)
{
    if (static_cast<int>(PDFLibrary) == PDFiumIndex) {
        FPDFExtractor = std::make_unique<TPDFExtractorPDFium>();
    } else {
        FPDFExtractor = std::make_unique<TPDFExtractorPelmar>();
    }
}

// Defined here, where TCompleteTable is complete, so the owning list can free its tables.
TPDFStatementParser::~TPDFStatementParser() = default;

void TPDFStatementParser::FillPDFLibraries(TStringList& list)
{
    list.Clear();
    PDFiumIndex = list.Add(u"PDFium");
    list.Add(u"Brisfen");
}

bool TPDFStatementParser::Parse(const String& filename, TParsedTransactionList& transactions,
                                const TPDFParserCallback& Callback)
{
    // The year this file's rows were read in is the file's alone: the next parse starts from
    // the year its caller gives, not from the one this file printed or a failure left halfway.
    struct TYearKept
    {
        int Year = StatementYear;
        ~TYearKept() { StatementYear = Year; }
    } yearKept;
    TPageList pages;
    FFoundText = false;
    FPDFExtractor->Process(filename, pages);
    FFoundText = std::any_of(pages.begin(), pages.end(),
                             [](const auto& page) { return !page->Chars.empty(); });
    if (Callback) {
        Callback(1, u"extract");
    }
    Run(pages, transactions);
    return true;
}

void TPDFStatementParser::Run(TPageList& pages, TParsedTransactionList& transactions)
{
    // Cells are read as dates and amounts many times over while one statement is read.
    TReadingMemo readings;
    TDateHelper::ConsiderDotAsSeparator(true);
    StatementOption = 0;
    StatementType = 0;
    PrintedTotals.clear();
    LinesTaken.clear();
    RowLines.clear();
    RowTransactions.clear();
    LinesJoined.clear();
    UnreadLines.clear();
    MisreadRows.clear();
    DateOrderAssumed.clear();
    NamedByCells.Clear();
    NamedLineByCells.Clear();
    RefusedByCells.Clear();
    TRunState state;
    // The decimal mark is this statement's alone: the next one's text is typed without it.
    struct TDecimalMarkForgotten
    {
        ~TDecimalMarkForgotten() { ForgetStatementDecimalMark(); }
    } decimalMarkForgotten;
    // Rows printed as one run each are parted into their cells before the statement's money
    // and dates are read from its cells.
    SplitRowsPrintedAsOneRun(pages);
    ReadStatementDecimalMark(pages);

    // The date the statement prints in full outside its rows gives the rows printed without a
    // year theirs, and two-digit years their century, whatever year the reader was left at.
    std::vector<TDateTime> rowDays;
    for (const auto& page : pages) {
        CollectYearlessDays(*page, rowDays);
    }
    TDateTime statementDate = StatementDateOf(PrintedDates(pages), rowDays);
    // Where it prints no date in full, the month it names is its own: the rows printed without
    // a year take that month's.
    if (statementDate == 0 && !rowDays.empty()) {
        statementDate = NamedMonthEnd(pages);
    }
    const int centuryBefore = TDateHelper::CenturyYear();
    struct TRestoreCentury
    {
        int Year;
        ~TRestoreCentury() { TDateHelper::SetCenturyYear(Year); }
    } restoreCentury{centuryBefore};
    if (statementDate > 0) {
        TDateHelper::SetCenturyYear(YearOf(statementDate));
        StatementYear = YearOf(statementDate);
        state.statementDate = statementDate;
        log(u"date printed: " + FormatDateTime(u"yyyy-mm-dd", statementDate));
    }

    const String rule(77, u'=');
    for (size_t n = 0; n < pages.size(); ++n) {
        TPage& page = *pages[n];
        log(rule);
        log(rule);
        log(u"processing page:" + IntToStr(page.Number));
        state.dateHeadingSeen = false;
        if (n == 0) {
            DetectStatementProfile(pages, state);
            KeepFirstPageHead(page);
        } else {
            RemovePageFurniture(page);
        }
        JoinBrokenCells(page);
        NormalisePage(page, state);
        FindPrintedTotals(page, PrintedTotals);
        WalkPage(page, state);
    }
    DecideDateOrder(pages, state);
    // Without a period the printed date bounds the rows: they lie in the year up to it.
    if (statementDate > 0 && !state.periodFound) {
        for (const std::unique_ptr<TCompleteTable>& table : CompleteTables) {
            if (table->fromdate <= 0 || table->todate <= 0) {
                table->todate = statementDate;
                table->fromdate = statementDate - StatementDateReach;
            }
        }
    }
    EmitTransactions(transactions);
    std::unordered_map<const TLine*, TRowRead> rowsRead;
    for (const auto& [line, T] : RowTransactions) {
        rowsRead.emplace(line, TRowRead{T->Date(), T->Amount()});
    }
    TUnreadLines unread =
        FindUnreadLines(pages, CompleteTables, {LinesTaken, LinesJoined, RowLines, rowsRead});
    UnreadLines = std::move(unread.Unread);
    MisreadRows = std::move(unread.Misread);
    for (const String& line : UnreadLines) {
        log(u"a printed line that looks like a row was not read: " + line);
    }
    for (const String& line : MisreadRows) {
        log(u"a row was read otherwise than it prints: " + line);
    }
}

void TPDFStatementParser::DecideDateOrder(const TPageList& pages, const TRunState& state)
{
    DateOrderAssumed.clear();
    const auto spans = [&] {
        std::vector<TDateSpan> found = NamedMonths(pages);
        for (const std::unique_ptr<TCompleteTable>& table : CompleteTables) {
            if (table->fromdate > 0 && table->todate >= table->fromdate) {
                found.push_back({table->fromdate, table->todate});
            }
        }
        if (state.statementDate > 0) {
            found.push_back({state.statementDate - StatementMonthBefore, state.statementDate});
        }
        return found;
    };
    const TDayMonthDecision decision = DecideDayMonth(pages, CompleteTables, spans);
    if (decision.Order != TDayMonth::Open) {
        const String order = decision.Order == TDayMonth::DayFirst ? u"d/m/y" : u"m/d/y";
        log(u"day and month: " + order + u", by " + decision.Why);
        TDateHelper::SetConfirmedDateFormat(order);
        return;
    }
    // A date of the rows that confirmed an order as the pages were read settled it too.
    if (!decision.Ambiguous || TDateHelper::RescanNeeded()) {
        return;
    }
    TDateTime read = 0;
    if (TDateHelper::ConvertDate(decision.Example, read) && read > 0) {
        DateOrderAssumed = u"Nothing it prints says whether its dates are day or month first: "
                           u"they were read as " +
                           TDateHelper::GetCurrentDateFormat() + u" (\"Dates are:\"), " +
                           decision.Example + u" as " + FormatLongDate(read) +
                           u". Pick another order in \"Dates are:\" if that is wrong.";
        log(u"day and month: nothing settles the order");
    }
}

std::vector<String> TPDFStatementParser::ReadingMessage() const
{
    std::vector<String> lines;
    if (!DateOrderAssumed.empty()) {
        lines.push_back(DateOrderAssumed);
    }
    if (!UnreadLines.empty()) {
        const size_t count = UnreadLines.size();
        lines.push_back(IntToStr(static_cast<int>(count)) +
                        (count == 1 ? u" printed line with a date and an amount was"
                                    : u" printed lines with a date and an amount were") +
                        u" not read as transactions, the first: '" + UnreadLines.front() + u"'.");
    }
    if (!MisreadRows.empty()) {
        const size_t count = MisreadRows.size();
        lines.push_back(IntToStr(static_cast<int>(count)) +
                        (count == 1 ? u" row was" : u" rows were") +
                        u" read with another date or amount than printed, the first: '" +
                        MisreadRows.front() + u"'.");
    }
    for (const String& line : FiguresLines(Figures)) {
        lines.push_back(line);
    }
    if (!lines.empty()) {
        lines.push_back(CheckTheRowsSentence);
    }
    return lines;
}
