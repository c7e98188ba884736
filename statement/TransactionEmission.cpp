// Column mapping and transaction emission: decides which heading of each table is the date,
// the amounts, the check number, the description, the type and the balance, works out the
// table's sign convention and turns every line into a transaction.
#include "statement/PDFStatementParser.h"

#include "model/AmountHelper.h"
#include "model/AppLog.h"
#include "model/DateHelper.h"
#include "model/MatchHelper.h"
#include "model/ParsedTransaction.h"
#include "model/ParserCommons.h"
#include "statement/CompleteTable.h"
#include "statement/HeadingWords.h"
#include "statement/PrintedDates.h"
#include "statement/RepeatedRows.h"
#include "statement/RunningBalance.h"
#include "statement/StatementTotals.h"
#include "statement/YearEnd.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

const String IgnoredHeadingWords =
    u"\"Debit Card No.\",\"vreemde valuta\",\"in euro's\",\"PAYMENT METHOD\",\"PAYMENT DUE DATE\"";
const String PostDateWords = u"\"POST\",\"EFF DATE\"";
const String CurrencyWords = u"\"CCY\",\"Currency\",\"MONEDA\",\"DEVISE\",\"Валюта\"";
const String DebitTypeWords = u"\"DIRECT DEBIT\",\"DEBIT\",\"DR\",\"DB\",\"D\",\"0\","
                              u"\"DŽBITO\",\"D_BITO\",\"DBITO\",\"DÉBITO\"";
const String CreditTypeWords = u"\"CREDIT\",\"CR\",\"KREDIT\",\"C\",\"1\",\"CRŽDITO\","
                               u"\"CR_DITO\",\"CRDITO\",\"CRÉDITO\"";
const String BalanceLineWords =
    u"\"START BALANCE\",\"CLOSING TOTAL\",\"TOTAL OF\",\"SUBTOTAL\",\"SALDO AWAL\","
    u"\"SALDO AKHIR\",\"CLOSING BALANCE\",\"NEW BALANCE\",\"OPENING BALANCE\","
    u"\"BALANCE BROUGHT FORWARD\",\"Saldo oorgebring\",\"Average credit balance\","
    u"\"SALDO ANTERIOR\",\"SALDO INICIAL\",\"Openingsaldo\",\"Afsluitingsaldo\","
    u"\"BALANCE FORWARD\",\"TOTALS\",\"TOTAL WITHDRAWALS\",\"TOTAL DEPOSITS\","
    u"\"NET AMOUNT ACTIVITY\",\"CLOSING TOTALS\",\"TOTAL CHECKS\",\"TOTAL CHECKS PAID\","
    u"\"Votre ancien solde\",\"Votre nouveau solde\",\"TOTAL PAYMENT ACTIVITY\","
    u"\"TOTAL PURCHASE ACTIVITY\",\"TOTAL CHECKS PAID\",\"Total des opérations\","
    u"\"Nouveau solde\",\"TOTAL TRANSACTIONS THIS\",\"TOTAL OTHER\",\"SALDO INIZIALE\","
    u"\"SALDO FINALE\",\"TOTAL ATM\",\"Zůstatek\",\"ALANCE\",\"MINIMUM DUE\","
    u"\"PLEASE PAY AT LEAST\",\"OPEN BALANCE\",\"CLOSE BALANCE\",\"RESULTS TOTAL\","
    u"\"TOTAL TRANSACTIONS FOR\",\"TOTAL PURCHASES\",\"NET AMOUNT OF MONTHLY\","
    u"\"CLOSING BALANCE\",\"TOTAL DEBITS\",\"TOTAL CREDITS\",\"TOTAL INTEREST\","
    u"\"TOTAL DEPOSIT\",\"TOTAL WITH\",\"TOTAL CHAR\",\"TOTAL PAY\",\"TOTAL EL\",\"TOTAL ADD\","
    u"\"TOTAL SUB\",\"TOTAL NEW\",\"TOTAL CHE\",\"TOTAL ATM\",\"TOTAL FEE\"";
const String CreditDebitBalanceWords = u"\"CREDIT BALANCE\",\"DEBIT BALANCE\",\"SERVICE\"";
// A description that begins with one of these states a balance: the statement's opening or
// closing balance, or one carried from another page or statement. Never a transaction,
// whatever its date or column.
const String StatedBalanceWords =
    u"\"OPENING BALANCE\",\"BEGINNING BALANCE\",\"STARTING BALANCE\",\"START BALANCE\","
    u"\"PREVIOUS BALANCE\",\"BALANCE BROUGHT FORWARD\",\"BALANCE FORWARD\",\"BROUGHT FORWARD\","
    u"\"BALANCE B/F\",\"BALANCE C/F\",\"CLOSING BALANCE\",\"ENDING BALANCE\","
    u"\"BALANCE CARRIED FORWARD\",\"CARRIED FORWARD\","
    // The same in further languages banks print in.
    u"\"Alter Saldo\",\"Neuer Saldo\",\"Anfangssaldo\",\"Endsaldo\",\"Ancien solde\","
    u"\"Nouveau solde\",\"Solde initial\",\"Solde final\",\"Saldo anterior\",\"Saldo inicial\","
    u"\"Saldo final\",\"Saldo iniziale\",\"Saldo finale\",\"Beginsaldo\",\"Eindsaldo\","
    u"\"Saldo początkowe\",\"Saldo końcowe\",\"Входящий остаток\",\"Исходящий остаток\","
    u"\"Остаток на начало\",\"Остаток на конец\",\"Входящее сальдо\",\"Исходящее сальдо\","
    u"\"Вхідний залишок\",\"Вихідний залишок\",\"期初余额\",\"期末余额\",\"上期余额\","
    // The balance carried from page to page, where its words cannot open a transfer's row.
    u"\"À reporter\",\"Suma y sigue\",\"Saldo transportado\",\"A transportar\","
    u"\"A riportare\",\"Att överföra\",\"Z przeniesienia\",\"Do przeniesienia\","
    u"\"Önceki sayfadan devir\",\"Sonraki sayfaya devir\",\"Saldo pindahan\","
    u"\"Saldo dipindahkan\"";
// A description that begins with "Average" and speaks of a balance ("Average credit balance",
// "Average daily balance") reports a figure of the period, never a transaction, and no
// balance that a row's balance follows from.
bool StatesAverageBalance(const String& memo)
{
    return TMatchHelper::Match(memo, u"\"AVERAGE\"", false, true) &&
           TMatchHelper::Match(memo, u"\"BALANCE\"", false, false);
}

// Whether a line's words name a balance: a balance line's, or a balance heading's first in its
// description cell or its description ("Saldo 11/10/2016", "Balance 04/09").
bool NamesBalance(const TParsedTransaction& T, const String& description, bool balanceLine)
{
    return balanceLine || TMatchHelper::Match(description, BalanceWords, false, true) ||
           TMatchHelper::Match(T.RawMemo(), BalanceWords, false, true);
}

// The same of a description cell's text alone.
bool NamesBalance(const String& description)
{
    return TMatchHelper::Match(description, StatedBalanceWords, false, true) ||
           TMatchHelper::Match(description, BalanceLineWords, false, false) ||
           TMatchHelper::Match(description, BalanceWords, false, true);
}

// The first balance before the period the statement prints outside its rows.
std::optional<double> OpeningBalanceOf(const std::vector<TPrintedTotal>& totals)
{
    for (const TPrintedTotal& total : totals) {
        if (total.Kind == TTotalKind::Opening) {
            return total.Value;
        }
    }
    return std::nullopt;
}

// Lines that read only this are totals, never transactions, whatever their date.
const String TotalLineWords = u"\"NIL\",\"TOTAL\",\"TOTAL AMOUNT DUE\",\"AMOUNT DUE\"";

// Indexes into a table's heading list; -1 is no column.
struct TColumnMap
{
    int Date = -1, PostDate = -1, Credit = -1, Debit = -1, Amount = -1, Check = -1,
        Description = -1, Type = -1, Balance = -1, Reference = -1, Currency = -1, Foreign = -1;
    // A second and a third set of statement columns further right.
    int Date2 = -1, Check2 = -1, Reference2 = -1, Description2 = -1, Type2 = -1, Amount2 = -1,
        Balance2 = -1;
    int Date3 = -1, Check3 = -1, Description3 = -1, Type3 = -1, Amount3 = -1, Reference3 = -1;

    bool operator==(const TColumnMap&) const = default;

    bool Group2InUse() const
    {
        return Date2 > 2 && Amount2 > 2 &&
               (Check2 > 2 || Description2 > 2 || Type2 > 2 || Reference2 > 2);
    }
    bool Group3InUse() const
    {
        return Date3 > 5 && Amount3 > 5 &&
               (Check3 > 5 || Description3 > 5 || Type3 > 5 || Reference3 > 5);
    }
};

class TColumnMapper
{
public:
    TColumnMapper(const TCompleteTable& table) : FTable(table)
    {
        for (const TTextElement* heading : table.Header.Texts) {
            FHeadings.Add(heading->Value());
        }
    }

    TColumnMap Map()
    {
        struct TPass
        {
            bool Exact;
            bool Start;
            const String& DateList;
        };
        const TPass passes[] = {{true, true, DateHeadingWords},
                                {false, true, DateStartWords},
                                {false, false, DateWords}};
        for (const TPass& pass : passes) {
            FExact = pass.Exact;
            FStart = pass.Start;
            MapPass(pass.DateList);
        }
        TakeTransactionDate();
        return FMap;
    }

private:
    // Where the headings name the transaction's date beside the day the bank received or
    // posted it, the transaction's column gives the date whichever stands first; the other
    // is the second date, set aside. A column the lists took for another role stays so.
    void TakeTransactionDate()
    {
        TColumnMap& m = FMap;
        const std::vector<TTextElement*>& headings = FTable.Header.Texts;
        const auto indexOf = [&](const TTextElement* heading) {
            const auto at = std::find(headings.begin(), headings.end(), heading);
            return at == headings.end() ? -1 : static_cast<int>(at - headings.begin());
        };
        const int transaction = indexOf(FTable.TransactionDateHeading);
        const int posting = indexOf(FTable.PostingDateHeading);
        if (transaction < 0 || posting < 0 || m.Date != posting) {
            return;
        }
        const int otherRoles[] = {
            m.Credit,       m.Debit,     m.Amount,    m.Check,    m.Description, m.Type,
            m.Balance,      m.Reference, m.Currency,  m.Foreign,  m.Check2,      m.Reference2,
            m.Description2, m.Type2,     m.Amount2,   m.Balance2, m.Check3,      m.Description3,
            m.Type3,        m.Amount3,   m.Reference3};
        if (std::find(std::begin(otherRoles), std::end(otherRoles), transaction) !=
            std::end(otherRoles)) {
            return;
        }
        for (int* date : {&m.PostDate, &m.Date2, &m.Date3}) {
            if (*date == transaction) {
                *date = -1;
            }
        }
        m.Date = transaction;
        m.PostDate = posting;
    }

    // The leftmost heading not yet claimed that matches; it is claimed at once.
    int Find(const String& words) { return Find(words, FExact, FStart); }
    int Find(const String& words, bool exact, bool start)
    {
        return TMatchHelper::MatchList(FHeadings, words, exact, start, String(), &FClaimed);
    }
    bool Unclaimed(int column) const
    {
        return FClaimed.IndexOf(UpperCase(AnsiUpperCase(FHeadings[column]))) < 0;
    }
    void Search(int& column, const String& words)
    {
        if (column == -1) {
            column = Find(words);
        }
    }

    void MapPass(const String& dateList)
    {
        Find(IgnoredHeadingWords);
        TColumnMap& m = FMap;
        // An amount in another currency is no amount of the account's, however its heading
        // begins ("Betrag in Fremdwährung").
        if (m.Foreign == -1) {
            m.Foreign = Find(ForeignAmountWords, false, false);
        }
        Search(m.Date, dateList);
        // Of two date columns side by side (a posting date beside the transaction date, a
        // value date beside the booking date) the first gives the date; the other is set aside.
        if (m.Date != -1 && m.PostDate == -1) {
            m.PostDate = Find(PostDateWords, false, true);
            if (m.PostDate > m.Date + 1) {
                m.PostDate = -1;
            }
        }
        // So is a date column right of the date's whose heading is also a money word ("Wert",
        // the value date): its dates are no amounts.
        if (m.Date != -1 && m.PostDate == -1 && m.Date + 1 < FHeadings.Count() &&
            Unclaimed(m.Date + 1) && TCompleteTable::IsDateColumn(FHeadings[m.Date + 1])) {
            FClaimed.Add(UpperCase(AnsiUpperCase(FHeadings[m.Date + 1])));
            m.PostDate = m.Date + 1;
        }
        // A flag column's heading may hold a money word ("Soll/Haben"): its cells are no money
        // but each row's type, where no type column's heading says so ("Dr/Cr" does).
        int flags = -1;
        for (int n = 0; n < FHeadings.Count(); ++n) {
            if (Unclaimed(n) && TCompleteTable::IsFlagHeading(FHeadings[n]) &&
                !MatchExact(FHeadings[n], TypeWords)) {
                FClaimed.Add(UpperCase(AnsiUpperCase(FHeadings[n])));
                flags = flags < 0 ? n : flags;
            }
        }
        Search(m.Credit, CreditWords);
        Search(m.Debit, DebitWords);
        if (m.Credit == -1 && m.Debit == -1) {
            Search(m.Amount, AmountWords);
        }
        Search(m.Check, CheckWords);
        if (m.Check == -1 && FTable.checks) {
            m.Check = Find(u"\"ROW\"");
        }
        Search(m.Description, DescriptionWords);
        Search(m.Type, TypeWords);
        if (m.Type == -1) {
            m.Type = flags;
        }
        Search(m.Balance, BalanceWords);
        Search(m.Reference, ReferenceWords);
        Search(m.Currency, CurrencyWords);

        if (m.Date != -1 && (m.Description != -1 || m.Type != -1 || m.Check != -1 ||
                             m.Amount != -1 || m.Reference != -1)) {
            Search(m.Date2, dateList);
            Search(m.Check2, CheckWords);
            Search(m.Reference2, ReferenceWords);
            Search(m.Description2, DescriptionWords);
            Search(m.Type2, TypeWords);
            Search(m.Amount2, AmountWords);
            Search(m.Balance2, BalanceWords);
            Search(m.Date3, dateList);
            Search(m.Check3, CheckWords);
            Search(m.Description3, DescriptionWords);
            Search(m.Type3, TypeWords);
            Search(m.Amount3, AmountWords);
            Search(m.Reference3, ReferenceWords);
        }
    }

    const TCompleteTable& FTable;
    TStringList FHeadings;
    TStringList FClaimed;
    TColumnMap FMap;
    bool FExact = true;
    bool FStart = true;
};

// Rows a check lists as the balances leave them unconfirmed, at most.
constexpr size_t MaxUnconfirmedListed = 40;

String AmountText(double v)
{
    return FloatToStrF(v, 2, TFormatSettings::EnglishUS());
}

void AppendMemo(TParsedTransaction& T, const String& text)
{
    T.SetRawMemo(T.RawMemo().empty() ? text : T.RawMemo() + u" " + text);
}

void FillCheckFromMemo(TParsedTransaction& T)
{
    if (T.CheckNum().empty()) {
        T.SetCheckNum(ExtractCheckFromMemo(T.RawMemo()));
    }
}

// The type text ends up in the memo; an otherwise empty memo names the check.
void FinishMemo(TParsedTransaction& T)
{
    if (!T.TransType().empty()) {
        T.SetRawMemo(Trim(T.RawMemo() + u" " + T.TransType()));
        T.SetTransType(String());
    }
    if (T.RawMemo().empty() && !T.CheckNum().empty()) {
        T.SetRawMemo(u"Check #" + T.CheckNum());
    }
}

// How a table's amount column gives its signs as the statement is read as a card's or as a
// bank account's: a card's amounts may be the bank's side of them (reversed), and a bank's
// amounts whose other kind carries a mark are of the kind without one (Unmarked: +1 money in,
// -1 money out, 0 none).
struct TSignHabit
{
    bool Card = false;
    bool Reversed = false;
    int Unmarked = 0;
};

double SignedAmount(double v, const String& text, const TCompleteTable& table,
                    const TSignHabit& habit)
{
    const bool markedCredit = Pos(u"CR", UpperCase(text)) > 0;
    if (habit.Card && (table.debits || table.credits)) {
        if (table.debits) {
            return markedCredit ? std::fabs(v) : -std::fabs(v);
        }
        return std::fabs(v);
    }
    if (habit.Reversed) {
        return -v;
    }
    if (table.debits) {
        if (!markedCredit) {
            return -std::fabs(v);
        }
        return (table.credits && v < 0) ? std::fabs(v) : v;
    }
    if (table.credits && v < 0) {
        return std::fabs(v);
    }
    return v;
}

// The transaction type a debit or credit flag names, in the languages banks print in ("Dr",
// "Cr", "S" and "H" for Soll and Haben, "Wn" and "Ma"): 1 money out, 2 money in, 0 no flag.
int FlagOf(const String& flag)
{
    if (MatchExact(flag, DebitFlagWords)) {
        return 1;
    }
    return MatchExact(flag, CreditFlagWords) ? 2 : 0;
}

// The transaction type a type cell names: 1 money out, 2 money in, 0 neither. A flag column
// ("Db", "Cr") takes in the text of a column left of it that has no heading of its own
// ("nan Db"): its last word is then the flag.
int TypeOfCell(const String& text)
{
    static const String debit = DebitTypeWords + u"," + DebitMarkWords;
    static const String credit = CreditTypeWords + u"," + CreditMarkWords;
    if (TMatchHelper::Match(text, debit, true, true)) {
        return 1;
    }
    if (TMatchHelper::Match(text, credit, true, true)) {
        return 2;
    }
    const size_t blank = Trim(text).find_last_of(u' ');
    if (blank == String::npos) {
        return 0;
    }
    return FlagOf(Trim(text).substr(blank + 1));
}

// Two money columns side by side under headings that say neither debit nor credit (made up, or
// of no word list), with a balance right of them: the index of the right one, which the
// amount column's pair may be; -1 otherwise.
int PairedAmountColumn(const TColumnMap& m, const std::vector<TTextElement*>& headings)
{
    const int pair = m.Amount + 1;
    if (m.Amount < 0 || m.Debit >= 0 || m.Credit >= 0 || m.Group2InUse() ||
        pair + 1 >= static_cast<int>(headings.size())) {
        return -1;
    }
    for (const int used : {m.Date, m.PostDate, m.Check, m.Description, m.Type, m.Balance,
                           m.Reference, m.Currency, m.Foreign}) {
        if (used == pair) {
            return -1;
        }
    }
    const bool balanceRight =
        m.Balance > pair || TCompleteTable::IsAmountColumn(headings[pair + 1]->Value());
    return TCompleteTable::IsAmountColumn(headings[pair]->Value()) && balanceRight ? pair : -1;
}

// Where a row prints its amount and its balance: their cells' right edges, -1 where it prints none.
struct TCellRights
{
    int Amount = -1;
    int Balance = -1;
};

// In a line read without headings (the table's heading row not read, its columns made from the
// line's own cells), the last of two or more amounts right of the amount column: where the
// statement prints its running balance there, it is this figure. -1 where there is none, or the
// table has a balance column.
int UnnamedFigureColumn(const TCompleteTable& table, const TColumnMap& m,
                        const std::vector<TTextElement*>& headings, int pair)
{
    if (!table.IsHeaderArtificial || table.reversed || m.Balance >= 0 || m.Amount < 0) {
        return -1;
    }
    for (int k = static_cast<int>(headings.size()); --k > m.Amount;) {
        if (k != pair &&
            TCompleteTable::IsAmountColumn(headings[static_cast<size_t>(k)]->Value())) {
            return k;
        }
    }
    return -1;
}

// The figures right of the amounts in lines read without headings are the running balance
// where the statement prints none of its own and they chain with the rows' amounts: the rows
// then print these balances, and the balances settle the amounts' signs.
void TakeUnnamedBalances(const std::vector<std::pair<size_t, double>>& figures,
                         std::vector<TBalanceRow>& balances)
{
    if (figures.size() < 3 || std::any_of(balances.begin(), balances.end(), [](const auto& b) {
            return b.HasBalance && b.Transaction != nullptr;
        })) {
        return;
    }
    std::vector<TBalanceRow> candidate = balances;
    for (const auto& [row, figure] : figures) {
        candidate[row].HasBalance = true;
        candidate[row].Balance = figure;
    }
    if (!UnnamedFiguresChain(candidate)) {
        return;
    }
    for (const auto& [row, figure] : figures) {
        candidate[row].Transaction->SetBalance(figure);
    }
    balances = std::move(candidate);
    log(u"the figures right of the amounts of " + IntToStr(static_cast<int>(figures.size())) +
        u" rows read without headings chain with them: a running balance");
}

// The transaction type a flag printed alone in the cell right of an amount names, where that
// cell is none of the table's columns: 1 money out, 2 money in, 0 no flag.
int FlagAfterAmount(const TColumnMap& m, int i, const String& text)
{
    if (m.Amount < 0 || i != m.Amount + 1) {
        return 0;
    }
    for (const int used : {m.Date, m.PostDate, m.Credit, m.Debit, m.Check, m.Description, m.Type,
                           m.Balance, m.Reference, m.Currency}) {
        if (used == i) {
            return 0;
        }
    }
    const String flag = Trim(text);
    return flag.empty() || flag.size() > 5 ? 0 : FlagOf(flag);
}

// A cell that stands under none of the table's headings: a flag column printed without a
// heading, a currency printed apart from its figure, words of a description whose heading was
// not read.
constexpr int Unheaded = -2;

// Whether the cell stands on a printed line of the row below its first.
bool OnFurtherLine(const TLine& line, const TTextElement& cell)
{
    return cell.Top > line.Top + cell.Height / 2;
}

// The column of each of the line's cells. A line holds a cell per heading in the headings'
// order, unless it prints more texts than the table has headings: then, where the texts no
// heading took are words (a flag column printed without a heading, a currency apart from its
// figure, a reference), each cell is in the column of the heading it was found under and those
// are Unheaded, so that they do not move the cells after them into the next heading's column
// (the balance read from the flag's cell, the balance's figure lost).
std::vector<int> CellColumns(const TLine& line, const std::vector<TTextElement*>& headings)
{
    const size_t count = line.Texts.size();
    std::vector<int> columns(count);
    for (size_t k = 0; k < count; ++k) {
        columns[k] = static_cast<int>(k);
    }
    if (count <= headings.size()) {
        return columns;
    }
    std::vector<int> byHeading(count, Unheaded);
    std::vector<bool> used(headings.size(), false);
    int last = -1;
    for (size_t k = 0; k < count; ++k) {
        const auto h = std::find(headings.begin(), headings.end(), line.Texts[k]->HeaderElement);
        if (h == headings.end()) {
            continue;
        }
        const int column = static_cast<int>(h - headings.begin());
        // Each heading once, in order; else the cells keep their places.
        if (used[static_cast<size_t>(column)] || column < last) {
            return columns;
        }
        used[static_cast<size_t>(column)] = true;
        last = column;
        byHeading[k] = column;
    }
    // A figure or a date under no heading leaves the line as it is (a line of the page head
    // read as a row), unless it stands on a printed line below the row's first: a word of the
    // description's further lines ("CB 4921 DU 05.04").
    for (size_t k = 0; k < count; ++k) {
        const TTextElement& e = *line.Texts[k];
        if (byHeading[k] == Unheaded && (e.isDate() || e.isAmount()) && !OnFurtherLine(line, e)) {
            return columns;
        }
    }
    return std::all_of(used.begin(), used.end(), [](bool u) { return u; }) ? byHeading : columns;
}

// The line's cell in a column; nullptr where it has none.
const TTextElement* CellIn(const TLine& line, const std::vector<TTextElement*>& headings,
                           int column)
{
    if (column < 0) {
        return nullptr;
    }
    const std::vector<int> columns = CellColumns(line, headings);
    const auto at = std::find(columns.begin(), columns.end(), column);
    return at == columns.end() ? nullptr : line.Texts[static_cast<size_t>(at - columns.begin())];
}

// What a column's cells hold over a table's lines: how many cells, how many of them words,
// and how many different texts those words are (counted, never listed).
struct TColumnWords
{
    int Cells = 0;
    int Words = 0;
    int Distinct = 0;
    // Words on most of its cells, a different text on most of them: a description's.
    bool ManyWords() const { return Words >= 3 && 2 * Words >= Cells && 2 * Distinct > Words; }
    // Words on most of its cells, repeated or not.
    bool MostlyWords() const { return Words >= 3 && 2 * Words >= Cells; }
    // A handful of short values repeated down the rows: a type's ("TFR", "ATM", "POS").
    bool FewValues() const { return Words >= 4 && 3 * Distinct <= Words; }
};

// A cell of words: text with a letter that is no code of letters and digits run together
// ("QSZY4URYFZ", a receipt number); "SHELL 4471" and "FRAIS" are words.
bool HoldsWords(const TTextElement& cell)
{
    if (!cell.isText()) {
        return false;
    }
    bool letter = false;
    bool digit = false;
    bool blank = false;
    bool blankBefore = false;
    for (const char16_t c : cell.Value()) {
        if (c == u' ') {
            blankBefore = letter || digit;
            continue;
        }
        blank = blank || blankBefore;
        if (c >= u'0' && c <= u'9') {
            digit = true;
        } else if (IsLetter(c)) {
            letter = true;
        }
    }
    return letter && (blank || !digit);
}

std::vector<TColumnWords> WordsOfColumns(const TCompleteTable& table)
{
    const std::vector<TTextElement*>& headings = table.Header.Texts;
    std::vector<TColumnWords> words(headings.size());
    std::vector<std::unordered_set<std::u16string_view>> texts(headings.size());
    for (const TLine* line : table.Lines) {
        const std::vector<int> columns = CellColumns(*line, headings);
        for (size_t k = 0; k < columns.size(); ++k) {
            const int column = columns[k];
            if (column < 0 || static_cast<size_t>(column) >= words.size()) {
                continue;
            }
            const TTextElement& cell = *line->Texts[k];
            TColumnWords& w = words[static_cast<size_t>(column)];
            ++w.Cells;
            if (HoldsWords(cell)) {
                ++w.Words;
                texts[static_cast<size_t>(column)].insert(std::u16string_view(cell.Value()));
            }
        }
    }
    for (size_t c = 0; c < words.size(); ++c) {
        words[c].Distinct = static_cast<int>(texts[c].size());
    }
    return words;
}

// The cells settle which text column is the description where the headings leave it open:
// with no heading the lists take for the description ("Payment type" over "and details"), the
// column no heading names whose cells are words, different on most rows, is it; and a
// description column whose cells repeat a handful of short values beside a type column of
// many different words has the two the wrong way round. What was settled, for the log; empty
// when nothing was.
String DescriptionByCells(const TCompleteTable& table, TColumnMap& m)
{
    const std::vector<TColumnWords> words = WordsOfColumns(table);
    const auto at = [&](int column) -> const TColumnWords& {
        return words[static_cast<size_t>(column)];
    };
    // A description column whose cells are hardly ever words (dates, codes, numbers: a column
    // the header made up beside its first heading, "Transaction" over "ID") is open to the
    // cells too.
    const int headed = m.Description;
    const bool wordless = headed != -1 && 5 * at(headed).Words < at(headed).Cells;
    if (headed != -1 && !wordless && m.Type == -1) {
        return String();
    }
    if (wordless) {
        m.Description = -1;
    }
    if (m.Description == -1) {
        // A money heading over cells of words ("Payment type" read as a payment's, money out)
        // heads no money; the next heading of that way of the money over no words does
        // ("Withdrawals" right of "Payment type" over "and details").
        const std::vector<TTextElement*>& headings = table.Header.Texts;
        bool moneyOverWords = false;
        for (int* money : {&m.Debit, &m.Credit}) {
            if (*money == -1 || !at(*money).ManyWords()) {
                continue;
            }
            moneyOverWords = true;
            const std::uint8_t way = money == &m.Debit ? 2 : 4;
            const int wordy = *money;
            *money = -1;
            for (int c = wordy + 1; c < static_cast<int>(headings.size()); ++c) {
                if (c != m.Debit && c != m.Credit && c != m.Balance && c != m.Amount &&
                    !at(c).ManyWords() &&
                    TCompleteTable::HeaderTextMap(headings[static_cast<size_t>(c)]->Value()) ==
                        way) {
                    *money = c;
                    break;
                }
            }
        }
        // Where no money heading is left, the amount heading their claim left unread heads
        // the money ("Payment type and details" beside "Amount (USD)").
        if (moneyOverWords && m.Debit == -1 && m.Credit == -1 && m.Amount == -1) {
            for (int c = 0; c < static_cast<int>(headings.size()); ++c) {
                if (c != m.Balance && c != m.Date && c != m.PostDate && !at(c).ManyWords() &&
                    TCompleteTable::HeaderTextMap(headings[static_cast<size_t>(c)]->Value()) == 6) {
                    m.Amount = c;
                    break;
                }
            }
        }
        // A second date's heading over words on most rows names no date: a posting's text
        // ("Posteringstekst") begins as a posting's date does.
        int wordsUnderDate = -1;
        if (m.PostDate != -1 && at(m.PostDate).MostlyWords()) {
            wordsUnderDate = m.PostDate;
            m.PostDate = -1;
        }
        // The second and third sets of columns count where a table prints them; elsewhere
        // their names only echo the first set's lists ("Payment type details" as a second type).
        std::vector<int> named = {m.Date,  m.PostDate, m.Credit,    m.Debit,    m.Amount,
                                  m.Check, m.Type,     m.Balance,   m.Reference, m.Currency,
                                  m.Foreign};
        if (m.Group2InUse()) {
            named.insert(named.end(), {m.Date2, m.Check2, m.Reference2, m.Description2, m.Type2,
                                       m.Amount2, m.Balance2});
        }
        if (m.Group3InUse()) {
            named.insert(named.end(), {m.Date3, m.Check3, m.Description3, m.Type3, m.Amount3,
                                       m.Reference3});
        }
        int best = -1;
        for (int c = 0; c < static_cast<int>(words.size()); ++c) {
            if (std::find(named.begin(), named.end(), c) == named.end() &&
                at(c).ManyWords() && (best == -1 || at(c).Distinct > at(best).Distinct)) {
                best = c;
            }
        }
        if (best == -1) {
            best = wordsUnderDate;
        }
        // Payees repeat down a long statement (a shop a week): where no column's words differ
        // on most rows, a column of words on most rows that are no handful of repeated values,
        // beside no type column or one that is, is the description.
        if (best == -1 && (m.Type == -1 || at(m.Type).FewValues())) {
            for (int c = 0; c < static_cast<int>(words.size()); ++c) {
                if (std::find(named.begin(), named.end(), c) == named.end() &&
                    at(c).MostlyWords() && !at(c).FewValues() &&
                    (best == -1 || at(c).Distinct > at(best).Distinct)) {
                    best = c;
                }
            }
        }
        // Else a type column of many different words is the description ("Payment type" over
        // "and details" names a payment's details).
        if (best == -1 && headed != -1 && m.Type != -1 && at(m.Type).ManyWords()) {
            best = m.Type;
            m.Type = -1;
        }
        const bool money = m.Amount != -1 || m.Credit != -1 || m.Debit != -1;
        if (best == -1 || !money) {
            m.Description = headed;
            return String();
        }
        m.Description = best;
        return u"cells of many different words make " + table.Header.Texts[best]->Value() +
               u" the description column" +
               (headed != -1 ? u", not " + table.Header.Texts[headed]->Value() : String());
    }
    if (at(m.Description).FewValues() && at(m.Type).ManyWords()) {
        std::swap(m.Description, m.Type);
        return u"cells of a few repeated values make " + table.Header.Texts[m.Type]->Value() +
               u" the type column, and " + table.Header.Texts[m.Description]->Value() +
               u" the description";
    }
    return String();
}

// The text of a date cell to read the date from: the cell's text, or, when that is no date
// but begins with one, the date it begins with: the next column's text can be merged into the
// cell ("1/27 90639420" under a heading "Date Reference").
String DateOfCell(const TTextElement& cell)
{
    String date;
    String rest;
    if (!cell.isDate() && cell.ExtractDate(date, rest)) {
        return date;
    }
    return cell.Value();
}

// How many of the table's lines print a date in the column.
size_t DatesInColumn(const TCompleteTable& table, int column)
{
    size_t dates = 0;
    for (const TLine* line : table.Lines) {
        const TTextElement* cell = CellIn(*line, table.Header.Texts, column);
        dates += cell != nullptr && cell->isDate() ? 1 : 0;
    }
    return dates;
}

// Of two date columns side by side the cells settle which holds the rows' own (booking) date
// where the heading words took the right one for it ("Valör Tarihi", a heading the lists name,
// beside "Tarihi" read apart from the word over it): a column that prints its date on a day's
// first row only, beside one that prints a date on every row, is the booking date's; of two
// printed on every row, the value date is the one after the other on most rows that differ.
// The left column then becomes the date column and the right one the second date column; of
// two columns the words leave in that order, the first gives the date as before. A table
// that goes on from one the cells settled so (the same heading row on the next page, over
// too few rows to show it again) is read the same way. What was settled, for the log; empty
// when the cells leave it open.
String DateByCells(const TCompleteTable& table, TColumnMap& m, bool settledBefore)
{
    const std::vector<TTextElement*>& headings = table.Header.Texts;
    const int count = static_cast<int>(headings.size());
    if (m.Date <= 0 || m.Date >= count ||
        headings[static_cast<size_t>(m.Date)] == table.TransactionDateHeading) {
        return String();
    }
    // The column left of the date column: the second date column, or one no heading named.
    const int left = m.Date - 1;
    const int right = m.Date;
    const int named[] = {m.Credit, m.Debit,   m.Amount,    m.Check,    m.Description,
                         m.Type,   m.Balance, m.Reference, m.Currency, m.Foreign};
    const bool leftNamed = std::find(std::begin(named), std::end(named), left) != std::end(named);
    // A second date's heading over cells of no dates ("Posteringstekst", a posting's text) names
    // no second date column.
    const bool postDateNamed = m.PostDate != -1 && m.PostDate != left &&
                               4 * DatesInColumn(table, m.PostDate) >= table.Lines.size();
    if (m.PostDate != -1 && m.PostDate != left && !postDateNamed && m.Description == -1) {
        // Its texts are then the description, where no other column is.
        m.Description = m.PostDate;
        m.PostDate = -1;
    }
    if (m.PostDate != left && (postDateNamed || leftNamed)) {
        return String();
    }
    // Printed dates per column, the rows printing either, texts that are no dates, and the
    // rows printing both by which is the later.
    int leftDates = 0;
    int rightDates = 0;
    int rows = 0;
    int notDates = 0;
    int rightLater = 0;
    int leftLater = 0;
    for (const TLine* line : table.Lines) {
        // A line stating the balance, dated in the booking date's column alone ("Bakiye 19
        // Aralık 2024" under the day's rows), is no row.
        if (const TTextElement* words = CellIn(*line, headings, m.Description);
            words != nullptr && NamesBalance(words->Value())) {
            continue;
        }
        const std::vector<int> columns = CellColumns(*line, headings);
        TDateTime dates[2] = {0, 0};
        for (size_t k = 0; k < columns.size(); ++k) {
            if (columns[k] != left && columns[k] != right) {
                continue;
            }
            const TTextElement& cell = *line->Texts[k];
            if (cell.IsArtificial || Trim(cell.Value()).empty()) {
                continue;
            }
            TDateTime d = 0;
            if (!TDateHelper::ConvertDate(DateOfCell(cell), d, cell.Year)) {
                // The year of a date above, printed under it, is that date's.
                notDates += TCompleteTable::IsYearAlone(cell) ? 0 : 1;
                continue;
            }
            dates[columns[k] == left ? 0 : 1] = std::floor(d);
        }
        leftDates += dates[0] > 0 ? 1 : 0;
        rightDates += dates[1] > 0 ? 1 : 0;
        rows += dates[0] > 0 || dates[1] > 0 ? 1 : 0;
        if (dates[0] > 0 && dates[1] > 0) {
            // Days apart; dates printed without their year, a day apart across the new year,
            // read in one year, stand most of a year apart.
            double apart = dates[1] - dates[0];
            apart += apart > 183 ? -365 : apart < -183 ? 365 : 0;
            rightLater += apart > 0 ? 1 : 0;
            leftLater += apart < 0 ? 1 : 0;
        }
    }
    // A table that goes on from one so settled: a text under its date headings (the page's
    // foot under its last rows) is no sign of other columns while fewer than its dated rows. Its
    // rows may all be of the day above, printing none of the booking dates.
    if (settledBefore && rightDates >= 1 && notDates < rows) {
        m.Date = left;
        m.PostDate = right;
        return u"as on the page before, " + headings[static_cast<size_t>(left)]->Value() +
               u" is the booking date column";
    }
    if (leftDates < 2 || rightDates < 2 || 4 * notDates > rows) {
        return String();
    }
    // On every row: a row or so in ten may stand askew.
    const auto everyRow = [&](int dates) { return 10 * dates >= 9 * rows; };
    String why;
    // A day of several rows shows more than once: a single row without the first date (a fee
    // dated only when processed) groups nothing.
    if (everyRow(rightDates) && leftDates + 2 <= rightDates) {
        why = u"dates printed once a day beside dates on every row";
    } else if ((everyRow(leftDates) ||
                // Dates on most rows, missing on some that print the right one (a day's later
                // rows, which print their value date alone).
                (2 * leftDates > rows && leftDates < rightDates)) &&
               everyRow(rightDates) && rightLater > 3 * leftLater) {
        why = u"value dates after them on " + IntToStr(rightLater) + u" rows, before them on " +
              IntToStr(leftLater);
    } else {
        return String();
    }
    m.Date = left;
    m.PostDate = right;
    return why + u" make " + headings[static_cast<size_t>(left)]->Value() +
           u" the booking date column, " + headings[static_cast<size_t>(right)]->Value() +
           u" the value date's";
}

// A pair of money columns whose unused cell prints 0.00 holds one amount: out on the left, in
// on the right (the balances, where printed, settle which side is which). True when the
// pair's cells gave T its amount.
bool TakeAmountOfPair(TParsedTransaction& T, const TTextElement& left, const TTextElement& right)
{
    const long long out = std::llround(TAmountHelper::ConvertAmount(left.Value()) * 100);
    const long long in = std::llround(TAmountHelper::ConvertAmount(right.Value()) * 100);
    if ((out == 0) == (in == 0)) {
        return false;
    }
    T.SetAmount(out != 0 ? -std::fabs(out / 100.0) : std::fabs(in / 100.0));
    return true;
}

// "CR" or "DR" ("DB") printed after an amount: +1 money in, -1 money out, 0 without a mark.
int MarkSign(const String& text)
{
    const String t = UpperCase(Trim(text));
    if (t.size() < 3) {
        return 0;
    }
    const String mark = t.substr(t.size() - 2);
    if (mark == u"CR") {
        return 1;
    }
    return mark == u"DR" || mark == u"DB" ? -1 : 0;
}

// A Dr or Cr mark on an amount in a money-in or money-out column says which money the row is,
// whatever the column's heading says: the row's own print.
void TypeFromMark(TParsedTransaction& T, const String& text)
{
    const int mark = MarkSign(text);
    if (mark != 0) {
        T.SetTransactionType(mark < 0 ? 1 : 2);
    }
}

// The mark's sign of a bank account's balance. (A card's balance is money owed.)
int BankMarkSign(const String& text)
{
    return StatementType == 2 ? 0 : MarkSign(text);
}

double WithBankMark(double v, const String& text)
{
    const int sign = BankMarkSign(text);
    return sign == 0 ? v : sign * std::fabs(v);
}

// A plus printed before or after an amount ("+1,200.00", "85.00+").
bool PlusMark(const String& text)
{
    const String t = Trim(text);
    return !t.empty() && (t.front() == u'+' || t.back() == u'+');
}

// The amount a cell of the amount column gives under a habit: the table's habit, then a Dr or
// Cr mark, which says which money the amount is on a card (a charge or a payment) as on a bank
// account, then the habit of the unmarked amounts.
double AmountOfCell(const String& text, const TCompleteTable& table, const TSignHabit& habit)
{
    const double v = SignedAmount(TAmountHelper::ConvertAmount(text), text, table, habit);
    const int mark = MarkSign(text);
    if (mark != 0) {
        return mark * std::fabs(v);
    }
    return habit.Unmarked != 0 ? (PlusMark(text) ? 1 : habit.Unmarked) * std::fabs(v) : v;
}

// What a table's amount column prints of its signs.
struct TColumnSigns
{
    int Amounts = 0;
    int Positives = 0;
    int Negatives = 0;
    int Minus = 0;       // negatives printed so, not by a Dr or Cr mark after them
    int CreditMarks = 0; // "CR" after the amount, or a plus about it
    int DebitMarks = 0;  // "DR" or "DB" after it

    void Add(const TColumnSigns& other)
    {
        Amounts += other.Amounts;
        Minus += other.Minus;
        CreditMarks += other.CreditMarks;
        DebitMarks += other.DebitMarks;
    }
    // Where some amounts carry a mark of one kind and the rest none, the unmarked ones are of
    // the other kind: -1 money out, +1 money in, 0 where the marks leave them open.
    int UnmarkedSign() const
    {
        if (Minus > 0 || (CreditMarks > 0) == (DebitMarks > 0) ||
            CreditMarks + DebitMarks >= Amounts) {
            return 0;
        }
        return CreditMarks > 0 ? -1 : 1;
    }
};

TColumnSigns ColumnSigns(const TCompleteTable& table, int column)
{
    TColumnSigns signs;
    if (column < 0) {
        return signs;
    }
    for (const TLine* line : table.Lines) {
        const TTextElement* cell = CellIn(*line, table.Header.Texts, column);
        if (cell != nullptr && TCompleteTable::IsAmountCell(*cell)) {
            const String& text = cell->Value();
            const double v = TAmountHelper::ConvertAmount(text);
            const int mark = MarkSign(text);
            ++signs.Amounts;
            signs.Positives += v > 0 ? 1 : 0;
            signs.Negatives += v < 0 ? 1 : 0;
            signs.Minus += v < 0 && mark == 0 ? 1 : 0;
            signs.CreditMarks += mark > 0 || PlusMark(text) ? 1 : 0;
            signs.DebitMarks += mark < 0 ? 1 : 0;
        }
    }
    return signs;
}

// A money-in column without a money-out column beside it whose amounts print a minus holds
// both kinds, signed as printed (a minus in money in is no money in), as does a money-out
// column alone that prints a minus on some amounts and none on others: either is the table's
// signed amount column, whatever its heading's words said.
void SignedLoneMoneyColumn(const TCompleteTable& table, TColumnMap& m)
{
    if (m.Amount != -1 || (m.Credit == -1) == (m.Debit == -1)) {
        return;
    }
    int& column = m.Credit != -1 ? m.Credit : m.Debit;
    const TColumnSigns signs = ColumnSigns(table, column);
    if (signs.Minus > 0 && (m.Credit != -1 || signs.Positives > 0)) {
        m.Amount = column;
        column = -1;
    }
}

bool HasPeriod(const TCompleteTable& table)
{
    return table.fromdate > 0 && table.todate > 0;
}

// A period of twelve months or more: the month of a date no longer tells its year.
bool LongPeriod(const TCompleteTable& table)
{
    return table.todate - table.fromdate >= StatementDateReach;
}

// Under a statement period that crosses a year end, a date printed without a year takes the
// year that puts it inside the period; several such years (a period of a year or more) are
// decided by the date before it. 0 when no year does.
TDateTime DateInsidePeriod(const String& text, const TCompleteTable& table, TDateTime lastDate)
{
    const double from = std::floor(table.fromdate);
    const double to = std::floor(table.todate);
    TDateTime best = 0;
    for (int y = YearOf(table.fromdate); y <= YearOf(table.todate); ++y) {
        TDateTime d = 0;
        if (!TDateHelper::ConvertDate(text, d, y) || std::floor(d) < from || std::floor(d) > to) {
            continue;
        }
        if (best == 0 || (lastDate > 0 && std::fabs(d - lastDate) < std::fabs(best - lastDate))) {
            best = d;
        }
    }
    return best;
}

bool PrintedWithoutYear(const String& text)
{
    TDateTime d = 0;
    return !TDateHelper::ConvertDate(text, d, -1);
}

// The same month and day in another year; the date stays when that day does not exist
// there (29 February).
void MoveToYear(TParsedTransaction& T, int year)
{
    int y = 0;
    int m = 0;
    int d = 0;
    DecodeDate(T.Date(), y, m, d);
    if (y == year) {
        return;
    }
    TDateTime moved = 0;
    if (TryEncodeDate(year, m, d, moved)) {
        T.SetDate(moved + (T.Date() - std::floor(T.Date())));
    } else {
        log(u"date kept, no such day in " + IntToStr(year) + u": " +
            FormatDateTime(u"yyyy/mm/dd", T.Date()));
    }
}

// The period's month rule: months from the period's first month on belong to its first year,
// months up to its last month to its last year.
void MoveIntoPeriodYear(TParsedTransaction& T, const TCompleteTable& table)
{
    const int month = MonthOf(T.Date());
    if (month >= MonthOf(table.fromdate)) {
        MoveToYear(T, YearOf(table.fromdate));
    }
    if (month <= MonthOf(table.todate)) {
        MoveToYear(T, YearOf(table.todate));
    }
}

// A yearless date printed at the start of the line that this year has not got (29 February):
// the text was never read as a date, so the line must not take the date of the line before.
bool StartsWithFailedDate(const TLine& line)
{
    for (const TTextElement* cell : line.Texts) {
        const String text = Trim(cell->Value());
        if (text.empty()) {
            continue;
        }
        const int blank = Pos(u" ", text);
        const String word = blank > 0 ? Copy(text, 1, blank - 1) : text;
        TDateTime d = 0;
        // 2000 has a 29 February.
        return !TDateHelper::ConvertDate(word, d, 0) && TDateHelper::ConvertDate(word, d, 2000);
    }
    return false;
}

// The left edge of the line's leftmost printed text; INT_MAX when it prints none.
int PrintedLeft(const TLine& line, const TTextElement* besides = nullptr)
{
    int left = INT_MAX;
    for (const TTextElement* cell : line.Texts) {
        if (cell != besides && !cell->IsArtificial && !Trim(cell->Value()).empty()) {
            left = std::min(left, cell->Left);
        }
    }
    return left;
}

// A year printed alone under the date column, below a date printed without one ("11/10/" over
// "2016"): the date's second line, neither a date nor a word of the line it stands on.
bool YearOfDateAbove(const TTextElement& cell, bool dateAboveYearless, int dateColumn,
                     const std::vector<TTextElement*>& headings)
{
    if (!dateAboveYearless || cell.IsArtificial || dateColumn < 0 ||
        dateColumn >= static_cast<int>(headings.size())) {
        return false;
    }
    const TTextElement& heading = *headings[static_cast<size_t>(dateColumn)];
    return TCompleteTable::IsYearAlone(cell) && cell.Left >= heading.Left - heading.Height &&
           cell.Left < heading.Right();
}

// The height of the line's smallest printed text: a line of several printed lines is as tall
// as all of them.
int PrintedTextHeight(const TLine& line)
{
    int height = INT_MAX;
    for (const TTextElement* cell : line.Texts) {
        if (!cell->IsArtificial && !Trim(cell->Value()).empty()) {
            height = std::min(height, cell->Height);
        }
    }
    return height == INT_MAX ? line.Height() : height;
}

// The right edge of the line's printed date cell; -1 when it prints none.
int PrintedDateRight(const TLine& line, int dateColumn)
{
    if (dateColumn < 0 || dateColumn >= static_cast<int>(line.Texts.size())) {
        return -1;
    }
    const TTextElement* cell = line.Texts[static_cast<size_t>(dateColumn)];
    return cell->IsArtificial || Trim(cell->Value()).empty() ? -1 : cell->Right();
}

// The lines of a table whose only money is a figure set wholly right of where the amount
// column's figures end, a column away: the balance of a column no heading names, carried over
// a page break ("Riporto", "Перенос" over a heading row whose balance heading was not read),
// none of the column's amounts. Where the amounts of most of the table's lines end (within a few
// units) tells the column's edge. A balance is carried to the table's first line with a figure
// or from its last, or stands on a line without a date of its own; figures beyond the edge on
// other lines are a column of the rows' own, and none is taken.
std::unordered_set<const TLine*> FiguresBeyondAmountColumn(const TCompleteTable& table, int amount,
                                                           int date)
{
    std::unordered_set<const TLine*> beyond;
    if (amount < 0) {
        return beyond;
    }
    const std::vector<TTextElement*>& headings = table.Header.Texts;
    std::vector<std::pair<const TLine*, const TTextElement*>> figures;
    for (const TLine* line : table.Lines) {
        const TTextElement* cell = CellIn(*line, headings, amount);
        if (cell != nullptr && TCompleteTable::IsAmountCell(*cell)) {
            figures.emplace_back(line, cell);
        }
    }
    std::vector<int> rights;
    for (const auto& figure : figures) {
        rights.push_back(figure.second->Right());
    }
    std::sort(rights.begin(), rights.end());
    // Right edges of one column differ by a few units at most.
    constexpr int SameColumn = 4;
    size_t most = 0;
    int edge = -1;
    for (size_t from = 0, to = 0; to < rights.size(); ++to) {
        while (rights[to] - rights[from] > SameColumn) {
            ++from;
        }
        if (to - from + 1 > most) {
            most = to - from + 1;
            edge = rights[to];
        }
    }
    if (most < 3 || 2 * most <= rights.size()) {
        return beyond;
    }
    for (size_t k = 0; k < figures.size(); ++k) {
        const TLine* line = figures[k].first;
        if (figures[k].second->Left <= edge) {
            continue;
        }
        if (k != 0 && k + 1 != figures.size() && PrintedDateRight(*line, date) >= 0) {
            beyond.clear();
            break;
        }
        beyond.insert(line);
    }
    return beyond;
}

// The line prints a text or a figure that starts where the rows print their dates, outside its
// date cell, and is no date: the box of figures under a table ("Kontonummer" over
// "9999999999"), no row.
// The two texts hold the same words, whatever their case, blanks and punctuation.
bool SameWords(const String& a, const String& b)
{
    const auto letters = [](const String& text) {
        String kept;
        for (char16_t c : UpperCase(text)) {
            if (c > u'~' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')) {
                kept += c;
            }
        }
        return kept;
    };
    const String left = letters(a);
    return !left.empty() && left == letters(b);
}

// The text without a currency code in brackets at its end ("Do spłaty (PLN)").
String WithoutCurrencyCode(const String& text)
{
    const String trimmed = Trim(text);
    const size_t open = trimmed.size() >= 6 ? trimmed.size() - 5 : String::npos;
    if (open == String::npos || trimmed[open] != u'(' || trimmed.back() != u')' ||
        !std::all_of(trimmed.begin() + static_cast<std::ptrdiff_t>(open) + 1, trimmed.end() - 1,
                     [](char16_t c) { return c >= u'A' && c <= u'Z'; })) {
        return trimmed;
    }
    return Trim(trimmed.substr(0, open));
}

bool PrintsUnderDateHeading(const TLine& line, int dateColumn,
                            const std::vector<TTextElement*>& headings)
{
    if (dateColumn < 0 || dateColumn >= static_cast<int>(headings.size())) {
        return false;
    }
    const TTextElement& heading = *headings[static_cast<size_t>(dateColumn)];
    for (size_t k = 0; k < line.Texts.size(); ++k) {
        const TTextElement* cell = line.Texts[k];
        String date;
        String rest;
        // A label holds a letter: a figure alone there (a date's year on its own line) is none.
        const String& text = cell->Value();
        if (static_cast<int>(k) != dateColumn && !cell->IsArtificial &&
            std::any_of(text.begin(), text.end(), [](char16_t c) { return IsLetter(c); }) &&
            cell->Left >= heading.Left - heading.Height && cell->Left < heading.Right() &&
            !cell->isDate() && !cell->ExtractDate(date, rest)) {
            return true;
        }
    }
    return false;
}

// The texts the line prints, its cells in column order, without its dates and amounts.
String PrintedWords(const TLine& line)
{
    String words;
    for (const TTextElement* cell : line.Texts) {
        if (cell->IsArtificial || !cell->isText() || Trim(cell->Value()).empty()) {
            continue;
        }
        words += words.empty() ? cell->Value() : u" " + cell->Value();
    }
    return words;
}

// How a line came by its date.
enum TDateSource
{
    dsNone,
    dsCell,     // a real date cell of the line
    dsPlaced,   // a yearless date cell placed inside the statement period
    dsBorrowed, // an empty or invented date cell: the date of the line before
    dsFailed    // a date cell whose text is no date this year (29 February): no date
};

// A box that sums up the period under a heading row of its own ("Date Description Amount")
// prints its dates only on the opening and the closing balance: its lines without a date of
// their own ("3 Credit(s) This Period") are figures of the period, not transactions. True when
// the table's lines that print a date all state a balance, and one at least does.
bool SummaryOfPeriod(const TCompleteTable& table, const TColumnMap& m)
{
    // The table's heading row printed again on the next page heads the last rows of a day
    // that page goes on with, whatever dated line follows them.
    if (m.Date < 0 || m.Description < 0 || table.GoesOnFromPageBefore) {
        return false;
    }
    bool balanceDated = false;
    for (const TLine* line : table.Lines) {
        const int cells = static_cast<int>(line->Texts.size());
        if (m.Date >= cells || PrintedDateRight(*line, m.Date) < 0) {
            continue;
        }
        const String description =
            m.Description < cells ? line->Texts[m.Description]->Value() : String();
        if (!TMatchHelper::Match(description, StatedBalanceWords, false, true)) {
            return false;
        }
        balanceDated = true;
    }
    return balanceDated;
}

// The lines of every table read, in printed order, each with the table it belongs to.
struct TPrintedLine
{
    const TCompleteTable* Table;
    const TLine* Line;
};

// A line without a date or an amount of its own opens the row below it when it runs on to
// that row, while a gap of at least a text height parts it from the row or the headings above:
// a row whose date and amounts stand in the middle of its printed lines has the first lines of
// its description above them. A row below on another page (it starts above the line) decides
// nothing; at the top of a page, under its headings, only rows that opened so before tell the
// line from the end of a description that the page break carried over.
bool OpensRowBelow(const std::vector<TPrintedLine>& lines, size_t at, bool openedBefore)
{
    if (at + 1 >= lines.size()) {
        return false;
    }
    const TLine& line = *lines[at].Line;
    const TLine& below = *lines[at + 1].Line;
    if (below.Top < line.Top || !below.DateText || below.DateText->IsArtificial) {
        return false;
    }
    int height = 0;
    for (const TTextElement* e : line.Texts) {
        if (!e->Value().empty()) {
            height = std::max(height, e->Height);
        }
    }
    // Headings carried over from the page before stand at its top and tell nothing.
    const TLine& header = lines[at].Table->Header;
    const bool underHeadings = !header.Texts.empty() && header.Top > 0 && header.Bottom <= line.Top;
    const bool rowAbove = at > 0 && lines[at - 1].Line->Top <= line.Top;
    int aboveBottom = INT_MIN;
    if (rowAbove) {
        aboveBottom = lines[at - 1].Line->Bottom;
    }
    if (underHeadings && header.Bottom > aboveBottom) {
        if (!rowAbove && !openedBefore) {
            return false;
        }
        aboveBottom = header.Bottom;
    }
    return aboveBottom != INT_MIN && line.Top - aboveBottom >= height &&
           below.Top - line.Bottom < height / 2;
}

// The lines among `balances` that say total (`totals`) whose amount the printed balances around
// them need: the balances on either side differ by the rows between with it and not without
// it, in either sense of the balance and either printed order. Lines that say total are left
// out of every sum. Linear in the rows.
std::unordered_set<const TParsedTransaction*>
TotalsTheBalancesNeed(const std::vector<TBalanceRow>& balances,
                      const std::unordered_set<const TParsedTransaction*>& totals)
{
    std::unordered_set<const TParsedTransaction*> needed;
    const size_t n = balances.size();
    // sums[j]: the amounts of the rows before j.
    std::vector<double> sums(n + 1, 0);
    for (size_t j = 0; j < n; ++j) {
        const TParsedTransaction* T = balances[j].Transaction;
        sums[j + 1] = sums[j] + (T == nullptr || totals.contains(T) ? 0 : T->Amount());
    }
    // next[j]: the first row from j on that prints a balance, n where none does.
    std::vector<size_t> next(n + 1, n);
    for (size_t j = n; j-- > 0;) {
        next[j] = balances[j].HasBalance ? j : next[j + 1];
    }
    size_t before = n; // the last row so far that prints a balance
    for (size_t k = 0; k < n; ++k) {
        const TParsedTransaction* T = balances[k].Transaction;
        if (T != nullptr && totals.contains(T) && before < n && next[k] < n) {
            const size_t after = next[k];
            const double change = balances[after].Balance - balances[before].Balance;
            auto closes = [&](double sum) {
                return TAmountHelper::SameCents(change, sum) || TAmountHelper::SameCents(change, -sum);
            };
            // Oldest first a balance follows its row's amount; newest first it precedes it.
            const double oldestFirst = sums[after + 1] - sums[before + 1];
            const double newestFirst = sums[after] - sums[before];
            if (!closes(oldestFirst) && !closes(newestFirst) &&
                (closes(oldestFirst + T->Amount()) || closes(newestFirst + T->Amount()))) {
                needed.insert(T);
            }
        }
        if (balances[k].HasBalance) {
            before = k;
        }
    }
    return needed;
}

// Sums printed under the rows, known by their place and their figures, whatever their words
// ("Aankopen", "Veloitukset yhteensä", a label no list holds): a line without a date of its own
// below the last dated row of its table that prints the sum of the rows above it of one sign,
// of all their amounts, or their net; or two such lines, one under the other, that share the
// rows' amounts between them (the purchases and the payments, where the signs as read do not
// yet part them). The rows above are those of the statement, or those since the sums before (a
// page's sums). A sum is of two rows at least.
std::vector<TParsedTransaction*> SumsUnderRows(
    const TParsedTransactionList& transactions, size_t firstRow,
    const std::unordered_set<const TParsedTransaction*>& below)
{
    struct TRowSums
    {
        long long In = 0;
        long long Out = 0;
        int RowsIn = 0;
        int RowsOut = 0;
        int Rows = 0;
        void Add(long long cents)
        {
            (cents > 0 ? In : Out) += std::llabs(cents);
            ++(cents > 0 ? RowsIn : RowsOut);
            ++Rows;
        }
        bool IsSum(long long a) const
        {
            return a != 0 && ((a == In && RowsIn >= 2) || (a == Out && RowsOut >= 2) ||
                              (Rows >= 2 && (a == In + Out || a == std::llabs(In - Out))));
        }
        bool SharedBy(long long a, long long b) const { return Rows >= 2 && a + b == In + Out; }
    };
    const auto cents = [](const TParsedTransaction* T) {
        return TAmountHelper::Cents(T->Amount());
    };
    std::vector<TParsedTransaction*> sums;
    TRowSums all;
    TRowSums sincePrevious;
    bool afterSum = false;
    bool pairedWithAbove = false;
    for (size_t k = firstRow; k < transactions.size(); ++k) {
        TParsedTransaction* T = transactions[k].get();
        if (below.contains(T)) {
            const long long a = std::llabs(cents(T));
            bool sum = pairedWithAbove || all.IsSum(a) || sincePrevious.IsSum(a);
            pairedWithAbove = false;
            if (k + 1 < transactions.size() && below.contains(transactions[k + 1].get())) {
                const long long b = std::llabs(cents(transactions[k + 1].get()));
                pairedWithAbove = all.SharedBy(a, b) || sincePrevious.SharedBy(a, b);
                sum = sum || pairedWithAbove;
            }
            if (sum) {
                sums.push_back(T);
                afterSum = true;
                continue;
            }
        } else {
            pairedWithAbove = false;
        }
        if (afterSum) {
            sincePrevious = {};
            afterSum = false;
        }
        all.Add(cents(T));
        sincePrevious.Add(cents(T));
    }
    return sums;
}

// Balances carried over a page break, read as rows where their figure stands in a money column
// ("Overført", "Transport", "Перенос" over a table whose heading was not read), known by their
// figure whatever their words: a row that prints no balance of its own and whose figure is the
// balance printed beside the row next to it. The balance before or after the period is no such
// proof: a first row may well move that much (a first deposit into an empty account, a card's
// payment of the balance before, the same figure as the opening balance printed above). It is
// where the figure stands where the balances do (its right edge that of the balance beside it)
// and is the balance before that row (its balance less its amount, whichever its sign): the
// balance carried to the oldest row. rights holds per row the right edges of its amount and of
// its balance (-1 where it prints none).
std::vector<TParsedTransaction*> BalancesReadAsRows(const std::vector<TBalanceRow>& balances,
                                                    const std::vector<TCellRights>& rights)
{
    const auto cents = [](double v) { return std::llabs(TAmountHelper::Cents(v)); };
    // Right edges of one column differ by a few units at most.
    constexpr int SameColumn = 4;
    std::vector<TParsedTransaction*> found;
    for (size_t k = 0; k < balances.size(); ++k) {
        const TBalanceRow& row = balances[k];
        if (row.Transaction == nullptr || row.HasBalance) {
            continue;
        }
        const long long figure = cents(row.Transaction->Amount());
        const int amountRight = rights[k].Amount;
        const auto beside = [&](size_t j) {
            const TBalanceRow& other = balances[j];
            if (!other.HasBalance) {
                return false;
            }
            if (figure == cents(other.Balance)) {
                return true;
            }
            const long long balance = TAmountHelper::Cents(other.Balance);
            const long long moved = other.Transaction != nullptr
                                        ? TAmountHelper::Cents(other.Transaction->Amount())
                                        : 0;
            return moved != 0 && amountRight >= 0 && rights[j].Balance >= 0 &&
                   std::abs(amountRight - rights[j].Balance) <= SameColumn &&
                   (figure == std::llabs(balance - moved) || figure == std::llabs(balance + moved));
        };
        // A row between two balances stated on lines of their own that moves the one above to
        // the one below is a row, whatever its figure: a first deposit into an account at nothing
        // is the balance after it.
        const bool moves = k > 0 && k + 1 < balances.size() && balances[k - 1].HasBalance &&
                           balances[k + 1].HasBalance && balances[k + 1].Transaction == nullptr &&
                           std::llabs(TAmountHelper::Cents(balances[k + 1].Balance) -
                                      TAmountHelper::Cents(balances[k - 1].Balance)) == figure;
        if (figure != 0 && !moves &&
            ((k > 0 && beside(k - 1)) || (k + 1 < balances.size() && beside(k + 1)))) {
            found.push_back(row.Transaction);
        }
    }
    return found;
}

// Rows whose sign only the table's habit gave and whose amounts stand in two columns apart (a
// money-in and a money-out column whose headings were not read, the rows read each by its own
// cells): where the statement's printed totals of money in and of money out are the sums of
// the two columns, one each, the totals say which column is which, and the rows take their
// signs from them; else each column's rows are left open as one, for the printed balances to
// say which column is money in.
void SignsOfTwoColumns(std::vector<std::pair<TParsedTransaction*, int>> rows,
                       const std::vector<TPrintedTotal>& totals, TOpenSigns& open)
{
    std::unordered_set<const TParsedTransaction*> habit(open.Habit.begin(), open.Habit.end());
    std::erase_if(rows, [&](const auto& row) { return !habit.contains(row.first); });
    std::set<long long> credits;
    std::set<long long> debits;
    for (const TPrintedTotal& total : totals) {
        if (total.Kind == TTotalKind::Credits) {
            credits.insert(std::llabs(TAmountHelper::Cents(total.Value)));
        } else if (total.Kind == TTotalKind::Debits) {
            debits.insert(std::llabs(TAmountHelper::Cents(total.Value)));
        }
    }
    if (rows.size() < 2) {
        return;
    }
    // The amounts' right edges fall into columns: amounts set flush right in one column end
    // within a few units of each other, and columns stand LeastColumnGap apart or more. The two
    // columns that hold the most rows are the pair; a few amounts elsewhere (a balance line
    // read as a row) are of neither.
    std::vector<int> rights;
    for (const auto& row : rows) {
        rights.push_back(row.second);
    }
    std::sort(rights.begin(), rights.end());
    constexpr int LeastColumnGap = 40;
    struct TEdges
    {
        int From = 0;
        int To = 0;
        size_t Rows = 0;
    };
    std::vector<TEdges> columns;
    for (size_t k = 0; k < rights.size(); ++k) {
        if (k == 0 || rights[k] - rights[k - 1] >= LeastColumnGap) {
            columns.push_back({rights[k], rights[k], 0});
        }
        columns.back().To = rights[k];
        ++columns.back().Rows;
    }
    if (columns.size() < 2) {
        return;
    }
    std::stable_sort(columns.begin(), columns.end(),
                     [](const TEdges& a, const TEdges& b) { return a.Rows > b.Rows; });
    const TEdges& first = columns[0].From < columns[1].From ? columns[0] : columns[1];
    const TEdges& second = columns[0].From < columns[1].From ? columns[1] : columns[0];
    const int gap = second.From - first.To;
    if ((first.Rows + second.Rows) * 10 < rows.size() * 9 ||
        gap < 4 * ((first.To - first.From) + (second.To - second.From))) {
        return;
    }
    // -1: the left column's, +1: the right column's, 0: neither's.
    auto side = [&](int right) {
        return right >= first.From && right <= first.To     ? -1
               : right >= second.From && right <= second.To ? 1
                                                            : 0;
    };
    std::erase_if(rows, [&](const auto& row) { return side(row.second) == 0; });
    long long left = 0;
    long long right = 0;
    for (const auto& row : rows) {
        (side(row.second) < 0 ? left : right) += std::llabs(TAmountHelper::Cents(row.first->Amount()));
    }
    int leftSign = 0;
    if (credits.contains(left) && debits.contains(right)) {
        leftSign = 1;
    } else if (debits.contains(left) && credits.contains(right)) {
        leftSign = -1;
    } else {
        for (const auto& row : rows) {
            (side(row.second) < 0 ? open.LeftColumn : open.RightColumn).push_back(row.first);
        }
        return;
    }
    habit.clear();
    for (const auto& row : rows) {
        const int sign = side(row.second) < 0 ? leftSign : -leftSign;
        row.first->SetAmount(sign * std::fabs(row.first->Amount()));
        habit.insert(row.first);
    }
    std::erase_if(open.Habit, [&](const TParsedTransaction* T) { return habit.contains(T); });
}

// A row that prints only its second date in a statement that shows no grouping by day took
// that date (a fee dated only when processed). Where it sits among rows whose dates run one
// way (oldest or newest first) and that date breaks the order while the day above keeps it,
// the statement printed a day's date on its first row only and this row is of that day, as
// the one row of the statement after a day's first.
struct TSecondDatedRow
{
    TParsedTransaction* T;
    TDateTime DayAbove;
};

void KeepRowsInDateOrder(TParsedTransactionList& transactions,
                         const std::vector<TSecondDatedRow>& secondDated)
{
    if (secondDated.empty()) {
        return;
    }
    std::unordered_map<const TParsedTransaction*, TDateTime> dayAbove;
    for (const TSecondDatedRow& row : secondDated) {
        dayAbove.emplace(row.T, row.DayAbove);
    }
    // The way the other rows' dates run.
    int later = 0;
    int earlier = 0;
    TDateTime previous = 0;
    for (const auto& T : transactions) {
        if (dayAbove.contains(T.get()) || T->Date() <= 0) {
            continue;
        }
        if (previous > 0 && T->Date() != previous) {
            ++(T->Date() > previous ? later : earlier);
        }
        previous = T->Date();
    }
    // The rows run one way when nearly every change of date goes that way.
    if (std::min(later, earlier) * 10 > std::max(later, earlier)) {
        return;
    }
    const bool oldestFirst = later > earlier;
    auto ordered = [&](TDateTime a, TDateTime b) {
        return a <= 0 || b <= 0 || (oldestFirst ? a <= b : a >= b);
    };
    for (size_t k = 0; k < transactions.size(); ++k) {
        TParsedTransaction& T = *transactions[k];
        const auto found = dayAbove.find(&T);
        if (found == dayAbove.end()) {
            continue;
        }
        const TDateTime before = k > 0 ? transactions[k - 1]->Date() : 0;
        const TDateTime after = k + 1 < transactions.size() ? transactions[k + 1]->Date() : 0;
        const auto inOrder = [&](TDateTime d) { return ordered(before, d) && ordered(d, after); };
        if (!inOrder(T.Date()) && inOrder(found->second)) {
            log(u"a row's second date breaks the rows' order, the day above keeps it: " +
                FormatDateTime(u"yyyy/mm/dd", T.Date()));
            T.SetDate(found->second);
        }
    }
}

} // namespace

void TPDFStatementParser::EmitTransactions(TParsedTransactionList& transactions)
{
    if (TDateHelper::RescanNeeded()) {
        TDateHelper::SetConfirmedAsPreferredDateFormat();
    }
    const bool logging = LogSinkAttached();
    const String accountLabel = TParsedAccount::GetAccountLabel(String(), String(), String());
    TDateTime lastDate = 0;
    // The second date the last row printed, 0 where it printed none.
    TDateTime rowSecondDate = 0;
    // Rows dated by a date printed without a year (or by the date of such a row before them),
    // kept rows only, in printed order; and whether the last date cell read printed no year.
    std::vector<TParsedTransaction*> yearlessRows;
    bool lastDateYearless = false;
    // The last date printed in a row's date cell printed no year (its year may stand below it).
    bool dateAboveYearless = false;
    // The transactions in printed order with the balances printed beside them.
    std::vector<TBalanceRow> balances;
    // The last row of the table before and its headings: a page break can carry the rest of
    // its description to the top of the next page, above the first row under the same
    // headings.
    struct TLastRow
    {
        TParsedTransaction* T = nullptr;
        int DateRight = -1;
        int Top = 0;
        std::vector<String> Headings;
    } lastRow;
    // Rows whose sign the reading of the statement left open.
    TOpenSigns openSigns;
    // Lines that say total, kept only where the balances need them.
    std::vector<const TParsedTransaction*> doubtfulTotals;
    const size_t firstRow = transactions.size();
    // Rows that repeat a printed total of the statement, and the rows without a date of their
    // own.
    std::unordered_set<const TParsedTransaction*> printedTotalRows;
    std::vector<TParsedTransaction*> undatedRows;
    std::vector<TSecondDatedRow> secondDatedRows;
    // The rows without a date of their own printed after the last dated row of their table:
    // where sums under the rows stand.
    std::unordered_set<const TParsedTransaction*> undatedBelowRows;
    // The rows whose sign only the table's habit gave, with the right edge of their amount.
    std::vector<std::pair<TParsedTransaction*, int>> habitAmountRights;
    // The figures right of the amounts in lines read without headings, by row in balances.
    std::vector<std::pair<size_t, double>> unnamedBalances;
    // Per row of balances, where its amount and its balance stand.
    std::vector<TCellRights> balanceRights;
    // The entries of balances whose figure, printed in the amount column of a line that names a
    // balance, may state the balance there: a line left out (held as no balance until its
    // figure chains with the rows), or a row read.
    struct TStatedFigure
    {
        size_t At = 0;
        const TLine* Line = nullptr;
    };
    std::vector<TStatedFigure> statedFigures;
    std::vector<TPrintedLine> printed;
    for (const std::unique_ptr<TCompleteTable>& owned : CompleteTables) {
        if (!owned->skip) {
            for (const TLine* line : owned->Lines) {
                printed.push_back({owned.get(), line});
            }
        }
    }
    size_t printedAt = 0;
    // The description printed on lines that open the row below, as printed, and the line it
    // waits for; it is read together with that row's description.
    String openingText;
    const TLine* openingFor = nullptr;
    bool openingSeen = false;

    // The columns of each table, and the signs the amount columns print, statement-wide: a
    // statement's sections or pages may stand as tables of their own (a card's payments apart
    // from its purchases), and the way it prints its signs holds for all of them.
    std::vector<TColumnMap> maps;
    // The tables whose cells made the left of two date columns the booking date's, on them or
    // on a table they go on from.
    std::unordered_set<const TCompleteTable*> bookingDateByCells;
    // The tables whose cells settled their description column: the columns as their headings
    // read, and as settled.
    struct TSettledColumns
    {
        TColumnMap Read;
        TColumnMap Settled;
    };
    std::unordered_map<const TCompleteTable*, TSettledColumns> descriptionByCells;
    TColumnSigns printedSigns;
    TColumnSigns unsectionedSigns; // of the tables whose section says nothing of their money
    for (const std::unique_ptr<TCompleteTable>& owned : CompleteTables) {
        TCompleteTable& table = *owned;
        if (table.skip) {
            maps.emplace_back();
            continue;
        }
        if (StatementOption == 20 && StatementType == 1) {
            table.reversed = true;
        }
        if (StatementOption == 26 && StatementType == 2) {
            table.credits = false;
        }
        maps.push_back(TColumnMapper(table).Map());
        SignedLoneMoneyColumn(table, maps.back());
        const TColumnMap read = maps.back();
        String settledColumns = DescriptionByCells(table, maps.back());
        // A table going on from one whose cells settled its description, under the same heading
        // row, reads its columns as that one does where its own few rows settle nothing (a page
        // that ends the statement with a row or two).
        if (const auto before = table.GoesOnFrom != nullptr
                                    ? descriptionByCells.find(table.GoesOnFrom)
                                    : descriptionByCells.end();
            settledColumns.empty() && before != descriptionByCells.end() &&
            before->second.Read == read) {
            maps.back() = before->second.Settled;
            settledColumns = u"the columns the cells settled on the table before: its rows go on";
        }
        if (!settledColumns.empty()) {
            descriptionByCells[&table] = {read, maps.back()};
            log(settledColumns);
        }
        // Tables go on from earlier ones only, so the one this goes on from is known here.
        const bool settledBefore =
            table.GoesOnFrom != nullptr && bookingDateByCells.contains(table.GoesOnFrom);
        const String settled = DateByCells(table, maps.back(), settledBefore);
        if (!settled.empty() || settledBefore) {
            bookingDateByCells.insert(&table);
        }
        if (!settled.empty()) {
            log(settled);
        }
        const TColumnSigns signs = ColumnSigns(table, maps.back().Amount);
        printedSigns.Add(signs);
        if (!table.debits && !table.credits) {
            unsectionedSigns.Add(signs);
        }
    }
    // A bank's amount column that marks the money of one kind ("100.00Cr") leaves the other
    // unmarked.
    const int bankUnmarkedSign = unsectionedSigns.UnmarkedSign();
    const int unmarkedSign = StatementType == 2 ? 0 : bankUnmarkedSign;
    if (unmarkedSign != 0) {
        log(u"amounts without a mark are money " + String(unmarkedSign < 0 ? u"out" : u"in") +
            u": " + IntToStr(unsectionedSigns.CreditMarks + unsectionedSigns.DebitMarks) + u" of " +
            IntToStr(unsectionedSigns.Amounts) + u" amounts carry a mark of money " +
            (unmarkedSign < 0 ? u"in" : u"out"));
    }
    // Rows the page prints twice (drawn twice at one place, or carried over from the page
    // before): every other printed row is a transaction, however like another it is.
    std::unordered_set<const TLine*> repeatedRows;
    {
        std::vector<TRowLine> rowLines;
        for (size_t t = 0; t < CompleteTables.size(); ++t) {
            const TCompleteTable& table = *CompleteTables[t];
            if (table.skip) {
                continue;
            }
            const int balance = maps[t].Balance;
            for (const TLine* line : table.Lines) {
                const TTextElement* cell = CellIn(*line, table.Header.Texts, balance);
                const bool printsBalance = cell != nullptr && cell->isAmount();
                rowLines.push_back({line, printsBalance});
            }
        }
        repeatedRows = RepeatedRows(rowLines);
    }

    // Rows grouped by day anywhere in the statement: a row without its first date is of the
    // day above, on the pages after too.
    const bool groupedByDay = std::any_of(
        CompleteTables.begin(), CompleteTables.end(),
        [](const std::unique_ptr<TCompleteTable>& t) { return t->DatesSeen.WithoutOwn >= 2; });
    size_t tableAt = 0;
    for (const std::unique_ptr<TCompleteTable>& owned : CompleteTables) {
        TCompleteTable& table = *owned;
        TColumnMap m = maps[tableAt++];
        if (table.skip) {
            log(u"skip");
            continue;
        }

        const std::vector<TTextElement*>& headings = table.Header.Texts;
        if (logging) {
            log(table.HeaderText);
            if (headings.empty()) {
                log(u"=Empty Header=");
            } else {
                log(u"=Header=");
                for (const TTextElement* h : headings) {
                    log(IntToStr(h->Left) + u":" + h->Value());
                }
                log(u"=Header End=");
            }
            if (headings.size() == 12) {
                log(u"1");
            }
        }

        const TColumnSigns signs = ColumnSigns(table, m.Amount);
        table.HasNegatives = signs.Negatives > 0;
        table.HasPositives = signs.Positives > 0;
        // A card statement that prints a minus on most of its amounts speaks from the card
        // holder's side already: its signs stand as printed.
        const bool cardReverses =
            signs.Amounts == 0 || printedSigns.Minus * 2 <= printedSigns.Amounts;
        // The habits of the table as a bank account's and as a card's: the statement's type
        // takes one, the reading of the other type the other.
        TSignHabit habits[2] = {{false, table.reversed}, {true, table.reversed || cardReverses}};
        if (StatementType == 2 && cardReverses) {
            table.reversed = true;
        }
        // Signs of both kinds in the amount column are trusted as printed.
        if (table.HasNegatives && table.HasPositives) {
            table.credits = false;
            table.debits = false;
        }
        // The marks of the unmarked amounts' other kind speak only where no section or habit of
        // the table does.
        habits[0].Unmarked =
            table.debits || table.credits || habits[0].Reversed ? 0 : bankUnmarkedSign;
        const TSignHabit& habit = habits[StatementType == 2 ? 1 : 0];
        const TSignHabit& otherHabit = habits[StatementType == 2 ? 0 : 1];
        const int unmarked = habit.Unmarked;
        // The amount column's own print gives each row's sign: a minus somewhere in it, a mark
        // on some of its amounts, or a section that says which money it holds.
        const bool signedColumn = signs.Minus > 0 || unmarked != 0 || table.debits || table.credits;
        const int pair = PairedAmountColumn(m, headings);
        const int unnamedFigure = UnnamedFigureColumn(table, m, headings, pair);
        // A column of check numbers makes a table of checks written, money out, unless its
        // amounts print signs of both kinds (a card's payments with a minus beside its
        // charges): those stand as printed.
        if (m.Check != -1 && !table.credits) {
            table.debits = !(table.HasNegatives && table.HasPositives);
            table.checks = true;
        }
        if (m.Check != -1 && table.credits) {
            m.Check = -1;
        }

        const bool summary = SummaryOfPeriod(table, m);
        if (summary) {
            log(u"a summary of the period: lines without a date of their own are no transactions");
        }

        // The last line of the table that prints a date of its own: a line above it is among
        // the rows, one below may be a sum under them.
        const std::unordered_set<const TLine*> balancesBeyond =
            m.Debit == -1 && m.Credit == -1 && m.Balance == -1
                ? FiguresBeyondAmountColumn(table, m.Amount, m.Date)
                : std::unordered_set<const TLine*>();
        size_t lastDated = 0;
        for (size_t k = 0; k < table.Lines.size(); ++k) {
            if (PrintedDateRight(*table.Lines[k], m.Date) >= 0) {
                lastDated = k + 1;
            }
        }
        size_t lineInTable = 0;
        // Rows of a day that print their value date.
        const bool valueDates = std::any_of(table.Lines.begin(), table.Lines.end(),
                                            [](const TLine* l) { return l->PrintsValueDateOnly; });

        TLastRow accepted;
        bool rows = false;
        std::vector<String> headingTexts;
        for (const TTextElement* h : headings) {
            headingTexts.push_back(h->Value());
        }
        TParsedTransaction* previous = nullptr;
        int previousDateRight = -1;
        int previousTop = 0;
        // Where the previous row's last printed line ends on its page.
        int previousBottom = 0;
        // The previous row is the last of the table before, continued on a new page.
        bool previousBefore = lastRow.T && lastRow.Headings == headingTexts;
        if (previousBefore) {
            previous = lastRow.T;
            previousDateRight = lastRow.DateRight;
            previousTop = lastRow.Top;
        }
        for (const TLine* line : table.Lines) {
            const size_t lineAt = printedAt++;
            const bool amongRows = ++lineInTable < lastDated;
            if (openingFor != line) {
                openingText.clear();
                openingFor = nullptr;
            }
            log(u"line===================================");
            auto T = std::make_unique<TParsedTransaction>(accountLabel, String());
            std::unique_ptr<TParsedTransaction> T2;
            std::unique_ptr<TParsedTransaction> T3;
            TDateSource dateSource = dsNone;
            const TDateTime secondDateAbove = rowSecondDate;
            rowSecondDate = 0;
            bool yearless = false;
            bool hasBalance = false;
            const TTextElement* amountCell = nullptr;
            // The amount under the other statement type's habit.
            double otherAmount = 0;
            const TTextElement* pairCell = nullptr;
            // The figure right of the amount in a line read without headings: a balance, if
            // the figures of the rows chain.
            std::optional<double> unnamedBalance;
            TCellRights cellRights;
            bool moneyColumn = false; // a money-in or money-out column
            // The description cell as printed.
            String description;
            // The year of the date above, printed on this line under it.
            const TTextElement* yearAbove = nullptr;

            const int count = static_cast<int>(line->Texts.size());
            const std::vector<int> columns = CellColumns(*line, headings);
            for (int k = 0; k < count; ++k) {
                const int i = columns[static_cast<size_t>(k)];
                const TTextElement& cell = *line->Texts[k];
                const String& text = cell.Value();
                // A minus printed apart before the figure, under no heading ("-руб." then
                // "5,429.04"), is the figure's sign.
                const bool minusBefore = k > 0 && columns[static_cast<size_t>(k - 1)] == Unheaded &&
                                         StartsStr(u"-", Trim(line->Texts[k - 1]->Value()));
                if (logging) {
                    log(IntToStr(cell.Left) + u":" + text);
                }
                if (i == m.PostDate && i != m.Date && !cell.IsArtificial && cell.isDate() &&
                    !TDateHelper::ConvertDate(DateOfCell(cell), rowSecondDate, cell.Year)) {
                    rowSecondDate = 0;
                }
                if (i == m.Date && YearOfDateAbove(cell, dateAboveYearless, m.Date, headings)) {
                    yearAbove = &cell;
                    if (T->Date() == 0) {
                        T->SetDate(lastDate);
                        dateSource = dsBorrowed;
                    }
                    log(u"the year of the date above: " + text);
                } else if (i == m.Date) {
                    const String dateText = DateOfCell(cell);
                    TDateTime d = 0;
                    yearless = !Trim(dateText).empty() && PrintedWithoutYear(dateText);
                    if (HasPeriod(table) && yearless) {
                        d = DateInsidePeriod(dateText, table, lastDate);
                    }
                    const bool placed = d > 0;
                    if (!placed && !TDateHelper::ConvertDate(dateText, d, cell.Year)) {
                        d = 0;
                    }
                    if (d > 0) {
                        T->SetDate(d);
                        lastDate = d;
                        dateSource = cell.IsArtificial ? dsBorrowed : (placed ? dsPlaced : dsCell);
                        if (dateSource == dsCell) {
                            lastDateYearless = yearless;
                        }
                        if (!cell.IsArtificial) {
                            dateAboveYearless = yearless;
                        }
                    } else if (!Trim(text).empty() && !cell.IsArtificial) {
                        // A printed date that is no date (29 February of a year without
                        // one) must not take the date of the line before.
                        dateSource = dsFailed;
                    } else if (T->Date() == 0 && StartsWithFailedDate(*line)) {
                        dateSource = dsFailed;
                    } else if (T->Date() == 0) {
                        T->SetDate(lastDate);
                        dateSource = dsBorrowed;
                    }
                    if (logging) {
                        log(u"Date:" + text + u"::" + FormatDateTime(u"yyyy/mmm/dd", T->Date()));
                    }
                } else if (i == m.PostDate && dateSource == dsBorrowed && !cell.IsArtificial &&
                           !groupedByDay && cell.isDate()) {
                    // A row without its first date in a statement that does not group its rows
                    // by day (a fee dated only when processed) is of its second date, not of
                    // the row above.
                    TDateTime d = 0;
                    if (TDateHelper::ConvertDate(DateOfCell(cell), d, cell.Year) && d > 0 &&
                        secondDateAbove > 0 && d != secondDateAbove) {
                        // Its second date is not the row above's (a fee processed with the
                        // purchase it goes with): the row is of the day above, the first row
                        // of a day printing the day's date.
                        log(u"a row without its first date, its second not the row above's, is "
                            u"of the day above: " +
                            text);
                    } else if (d > 0) {
                        secondDatedRows.push_back({T.get(), T->Date()});
                        T->SetDate(d);
                        lastDate = d;
                        yearless = PrintedWithoutYear(DateOfCell(cell));
                        lastDateYearless = yearless;
                        dateSource = dsCell;
                        log(u"a row without its first date takes its second: " + text);
                    }
                } else if (i == m.Debit && TCompleteTable::IsAmountCell(cell)) {
                    T->SetAmountOut(std::fabs(cell.AmountValue()));
                    moneyColumn = true;
                    TypeFromMark(*T, text);
                    if (logging) {
                        log(u"Amount Out:" + text + u"::" + AmountText(T->AmountOut()));
                    }
                } else if (i == m.Credit && TCompleteTable::IsAmountCell(cell)) {
                    T->SetAmountIn(std::fabs(cell.AmountValue()));
                    moneyColumn = true;
                    TypeFromMark(*T, text);
                    if (logging) {
                        log(u"Amount In:" + text + u"::" + AmountText(T->AmountIn()));
                    }
                } else if (i == m.Amount && TCompleteTable::IsAmountCell(cell)) {
                    amountCell = &cell;
                    T->SetAmount(AmountOfCell(text, table, habit));
                    otherAmount = AmountOfCell(text, table, otherHabit);
                    if (logging) {
                        log(u"Amount:" + text + u"::" + AmountText(T->Amount()));
                    }
                } else if (i == pair && TCompleteTable::IsAmountCell(cell)) {
                    pairCell = &cell;
                } else if (i == unnamedFigure && TCompleteTable::IsAmountCell(cell)) {
                    unnamedBalance = WithBankMark(TAmountHelper::ConvertAmount(text), text);
                    cellRights.Balance = cell.Right();
                } else if (amountCell != nullptr &&
                           (FlagAfterAmount(m, i, text) != 0 ||
                            (i == Unheaded && Trim(text).size() <= 5 && FlagOf(Trim(text)) != 0))) {
                    T->SetTransactionType(i == Unheaded ? FlagOf(Trim(text))
                                                        : FlagAfterAmount(m, i, text));
                    if (logging) {
                        log(u"Flag:" + text);
                    }
                } else if (i == m.Check) {
                    int marker = Pos(u"^", text);
                    const int star = Pos(u"*", text);
                    if (marker > 0 && star > marker) {
                        marker = star;
                    }
                    if (marker > 0) {
                        const String rest = Trim(Copy(text, marker + 1));
                        AppendMemo(*T, rest);
                        T->SetCheckNum(CleanUpCheck(Copy(text, 1, marker - 1)));
                    } else {
                        T->SetCheckNum(CleanUpCheck(text));
                    }
                    if (logging) {
                        log(u"=Check:" + text + u"::" + T->CheckNum());
                        log(u"-Memo:" + T->RawMemo());
                    }
                } else if (i == m.Description) {
                    description = text;
                    if (openingFor == line && !openingText.empty()) {
                        AppendMemo(*T, CleanupMemoForPayee(openingText + u" " + text));
                        openingText.clear();
                    } else {
                        AppendMemo(*T, CleanupMemoForPayee(text));
                    }
                    FillCheckFromMemo(*T);
                    if (logging) {
                        log(u"=Memo:" + text + u"::" + T->RawMemo());
                        log(u"-Check:" + T->CheckNum());
                    }
                } else if (i == m.Reference) {
                    T->SetReference2(text);
                    FillCheckFromMemo(*T);
                    if (logging) {
                        log(u"Reference/Check:" + text + u"::" + T->Reference2());
                        log(u"-Memo:" + T->RawMemo());
                        log(u"-Check:" + T->CheckNum());
                    }
                } else if (i == m.Foreign && !Trim(text).empty()) {
                    AppendMemo(*T, Trim(text));
                } else if (i == m.Type) {
                    // A type cell that names neither leaves a mark's type standing.
                    if (const int type = TypeOfCell(text); type != 0) {
                        T->SetTransactionType(type);
                    }
                    T->SetTransType(text);
                    if (logging) {
                        log(u"Memo1:" + text + u"::" + T->TransType());
                    }
                } else if (i == Unheaded &&
                           YearOfDateAbove(cell, dateAboveYearless, m.Date, headings)) {
                    yearAbove = &cell;
                    log(u"the year of the date above: " + text);
                } else if (i == Unheaded && amountCell == nullptr && !moneyColumn &&
                           (!cell.isDate() || OnFurtherLine(*line, cell)) && !Trim(text).empty()) {
                    // Words under no heading left of the money: the description's, its heading
                    // split or made up, a date among the words of its further lines too.
                    AppendMemo(*T, CleanupMemoForPayee(text));
                    if (logging) {
                        log(u"=Memo, under no heading:" + text);
                    }
                } else if (i == m.Balance) {
                    double balance = WithBankMark(TAmountHelper::ConvertAmount(text), text);
                    balance = minusBefore ? -std::fabs(balance) : balance;
                    T->SetBalance(table.reversed ? -balance : balance);
                    // A reversed table's amounts and balances need not keep one sense (money
                    // columns are not reversed): its balances settle no sign.
                    hasBalance = TCompleteTable::IsAmountCell(cell) && !table.reversed;
                    cellRights.Balance = hasBalance ? cell.Right() : -1;
                }

                auto fillGroup = [&](std::unique_ptr<TParsedTransaction>& G, int date, int amount,
                                     int check, int description, int type) {
                    if (!G) {
                        G = std::make_unique<TParsedTransaction>(accountLabel, String());
                    }
                    if (i == date) {
                        TDateTime d = 0;
                        if (TDateHelper::ConvertDate(text, d) && d > 0) {
                            G->SetDate(d);
                        }
                    } else if (i == amount) {
                        double v = TAmountHelper::ConvertAmount(text);
                        if (table.debits) {
                            v = -std::fabs(v);
                        }
                        G->SetAmount(v);
                    } else if (i == check) {
                        G->SetCheckNum(CleanUpCheck(text));
                    } else if (i == description) {
                        G->SetRawMemo(text);
                        FillCheckFromMemo(*G);
                    } else if (i == type) {
                        G->SetTransType(text);
                    }
                };
                if (m.Group2InUse()) {
                    fillGroup(T2, m.Date2, m.Amount2, m.Check2, m.Description2, m.Type2);
                }
                if (m.Group3InUse()) {
                    fillGroup(T3, m.Date3, m.Amount3, m.Check3, m.Description3, m.Type3);
                }
            }

            const bool paired = amountCell != nullptr && pairCell != nullptr &&
                                TakeAmountOfPair(*T, *amountCell, *pairCell);
            const String memo = T->RawMemo() + T->CheckNum();
            const bool borrowed = dateSource == dsBorrowed;
            // The balance's label may stand in another text column than the description.
            const bool statedBalance =
                TMatchHelper::Match(T->RawMemo(), StatedBalanceWords, false, true) ||
                TMatchHelper::Match(T->Reference2(), StatedBalanceWords, false, true) ||
                TMatchHelper::Match(T->TransType(), StatedBalanceWords, false, true);
            const bool balanceLine =
                statedBalance || TMatchHelper::Match(memo, BalanceLineWords, false, false);
            const bool creditDebitBalance =
                TMatchHelper::Match(memo, CreditDebitBalanceWords, false, false);

            // A line without a date of its own that says total or names the balance, in any
            // language, is none of the account's transactions.
            const bool totalLine =
                borrowed && (TCompleteTable::SaysTotal(PrintedWords(*line)) ||
                             (T->Amount() != 0 && PrintsUnderDateHeading(*line, m.Date, headings)));

            // The words a line prints of the row's description: in a table without a
            // description column, its type column holds them.
            const String words = !T->RawMemo().empty() || m.Description >= 0
                                     ? T->RawMemo()
                                     : Trim(T->TransType());
            // A description carried over to a line of its own belongs to the line above, and
            // so do its further lines; a closing-balance or total line does not, nor text that
            // reaches into the row's date column (a footer at the margin), nor text set more
            // than three of its heights below the row on its page (a footer under the table),
            // nor a line that prints a balance of its own: it states the balance there
            // ("Перенос" at a page's foot).
            bool carriedOver = false;
            if (T->Amount() == 0 && (dateSource == dsBorrowed || dateSource == dsNone) &&
                !Trim(description).empty() && !(balanceLine && !creditDebitBalance) && !totalLine &&
                OpensRowBelow(printed, lineAt, openingSeen || lineAt == 0)) {
                openingSeen = true;
                openingText = Trim(openingText + u" " + description);
                openingFor = printed[lineAt + 1].Line;
                carriedOver = true;
            } else if (previous && T->Amount() == 0 && T->Date() > 0 && !words.empty() &&
                       !hasBalance && !(balanceLine && !creditDebitBalance) && !totalLine &&
                       PrintedLeft(*line, yearAbove) > previousDateRight &&
                       (previousBefore
                            ? line->Top < previousTop
                            : line->Top - previousBottom <= 3 * PrintedTextHeight(*line))) {
                previous->SetRawMemo(previous->RawMemo() + u" " + words);
                previousBottom = std::max(previousBottom, line->Bottom);
                carriedOver = true;
            }
            // A line without a date of its own that prints money in and money out at once is a
            // line of sums ("Totales"); one that prints a total of the statement's, its label
            // and its figure, goes below with the rows that do.
            const bool sums = borrowed && T->AmountIn() != 0 && T->AmountOut() != 0;
            bool drop =
                T->Amount() == 0 || statedBalance || StatesAverageBalance(T->RawMemo()) || sums;
            drop = drop || (balanceLine && !creditDebitBalance && borrowed);
            // A total beside a balance column waits for the balances to say whether it is a
            // row whose description opens with the word (a day's purchase under its date).
            const bool doubtfulTotal = totalLine && !drop && m.Balance >= 0 && !table.reversed;
            drop = drop || (totalLine && !doubtfulTotal);
            drop = drop || TMatchHelper::Match(memo, TotalLineWords, true, true);
            // A row of the day above needs words of its own in its description; words in its
            // type cell alone do only beside a date of its own (a value date): a label and a
            // figure under the table ("Purchases 12,402.93") are a sum. In a table without a
            // description column the type column holds the words of the rows, the last rows'
            // below the last dated one too: whether such a line is a sum its figure says (the
            // sums under the rows are left out below). Where the rows print a value date, a
            // line without one is a row only above a dated row or printing its balance.
            drop = drop || (borrowed && memo.empty() &&
                            (Trim(T->TransType()).empty() ||
                             (!line->PrintsValueDateOnly &&
                              (m.Description >= 0 || (valueDates && !(amongRows || hasBalance))))));
            drop = drop || T->Date() <= 0 || dateSource == dsFailed;
            drop = drop || (summary && PrintedDateRight(*line, m.Date) < 0);
            if (balancesBeyond.contains(line) && !drop) {
                log(u"a balance beyond the amount column: " + T->RawMemo());
                drop = true;
            }
            drop = drop || (balanceLine && !creditDebitBalance && T->AmountIn() != 0 &&
                            T->AmountOut() != 0);
            // A line left out as a balance, a sum or a total the statement states was read as
            // what it is; one left out for want of a date or money read was not.
            const bool statesFigure =
                statedBalance || StatesAverageBalance(T->RawMemo()) || sums || balanceLine ||
                totalLine || TMatchHelper::Match(memo, TotalLineWords, true, true) ||
                (summary && PrintedDateRight(*line, m.Date) < 0) || balancesBeyond.contains(line);
            if (!drop) {
                if (openingFor == line && !openingText.empty()) {
                    T->SetRawMemo(Trim(CleanupMemoForPayee(openingText) + u" " + T->RawMemo()));
                }
                if (T->TransactionType() == 1) {
                    T->SetAmount(-std::fabs(T->Amount()));
                } else if (T->TransactionType() == 2) {
                    T->SetAmount(std::fabs(T->Amount()));
                }
                if (HasPeriod(table) && dateSource != dsPlaced &&
                    (!LongPeriod(table) || (dateSource == dsCell && yearless))) {
                    MoveIntoPeriodYear(*T, table);
                }
                FinishMemo(*T);
                drop = repeatedRows.contains(line);
                if (drop) {
                    log(u"a row printed again: " + T->RawMemo());
                }
            }
            if (!drop || carriedOver || statesFigure || repeatedRows.contains(line)) {
                LinesTaken.insert(line);
            }
            if (drop && carriedOver && !statesFigure) {
                LinesJoined.insert(line);
            }
            if (!drop) {
                RowLines.insert(line);
                RowTransactions.emplace(line, T.get());
            }
            if (drop) {
                log(u"pt.free!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
                // A line that prints a balance and no money states the balance there,
                // whatever its words ("Transport" under a page's last row).
                const bool balanceOnly =
                    T->Amount() == 0 && T->AmountIn() == 0 && T->AmountOut() == 0 && !carriedOver;
                if ((statedBalance || balanceOnly) && hasBalance) {
                    balances.push_back({nullptr, true, T->Balance()});
                    balanceRights.push_back(cellRights);
                    LinesTaken.insert(line);
                } else if (amountCell != nullptr && !hasBalance && !carriedOver &&
                           NamesBalance(*T, description, balanceLine)) {
                    statedFigures.push_back({balances.size(), line});
                    balances.push_back({nullptr, false, T->Amount()});
                    balanceRights.push_back(cellRights);
                }
                T.reset();
                if (!carriedOver) {
                    previous = nullptr;
                    previousBefore = false;
                }
                // A row left out (a 0.00 row) ends the rows a page break may continue; a
                // footer's text does not.
                if (PrintedDateRight(*line, m.Date) >= 0 ||
                    std::any_of(line->Texts.begin(), line->Texts.end(),
                                [](const TTextElement* e) { return e->isAmount(); })) {
                    accepted = {};
                    rows = true;
                }
            } else {
                // The row's sign as its own print gives it, or as the table's habit does: an
                // unsigned amount column (a card's, whichever its signs).
                const bool typed = T->TransactionType() != 0;
                const bool marked = amountCell != nullptr && MarkSign(amountCell->Value()) != 0;
                const bool signPrinted = !paired && (moneyColumn || typed || marked ||
                                                     (amountCell != nullptr && signedColumn));
                if (amountCell != nullptr && !typed && !marked &&
                    (paired || StatementType == 2 || !signedColumn)) {
                    openSigns.Habit.push_back(T.get());
                    if (!paired) {
                        habitAmountRights.push_back({T.get(), amountCell->Right()});
                    }
                }
                if (amountCell != nullptr && !typed && !paired && T->Amount() != 0 &&
                    std::llround(otherAmount * 100) == -std::llround(T->Amount() * 100)) {
                    openSigns.Type.push_back(T.get());
                }
                if ((moneyColumn || paired) && !typed) {
                    openSigns.MoneyColumns.push_back(T.get());
                }
                previous = T.get();
                previousDateRight = PrintedDateRight(*line, m.Date);
                previousTop = line->Top;
                previousBottom = line->Bottom;
                previousBefore = false;
                accepted = {previous, previousDateRight, previousTop, {}};
                rows = true;
                if (amountCell != nullptr && !hasBalance &&
                    NamesBalance(*T, description, balanceLine)) {
                    statedFigures.push_back({balances.size(), line});
                }
                balances.push_back({T.get(), hasBalance, T->Balance(), signPrinted});
                cellRights.Amount = amountCell != nullptr ? amountCell->Right() : -1;
                balanceRights.push_back(cellRights);
                if (!hasBalance && unnamedBalance) {
                    unnamedBalances.push_back({balances.size() - 1, *unnamedBalance});
                }
                if (doubtfulTotal) {
                    doubtfulTotals.push_back(T.get());
                }
                if ((dateSource == dsCell && yearless) ||
                    (dateSource == dsBorrowed && lastDateYearless)) {
                    yearlessRows.push_back(T.get());
                }
                if (borrowed) {
                    undatedRows.push_back(T.get());
                    if (!amongRows) {
                        undatedBelowRows.insert(T.get());
                    }
                }
                transactions.push_back(std::move(T));
            }

            for (std::unique_ptr<TParsedTransaction>* G : {&T2, &T3}) {
                if (!*G) {
                    continue;
                }
                if ((*G)->Amount() == 0 || (*G)->Date() <= 0) {
                    G->reset();
                    continue;
                }
                FinishMemo(**G);
                LinesTaken.insert(line);
                transactions.push_back(std::move(*G));
            }
        }
        // A table without rows (text of a page between) does not part the rows.
        if (rows) {
            accepted.Headings = std::move(headingTexts);
            lastRow = std::move(accepted);
        }
    }
    TakeUnnamedBalances(unnamedBalances, balances);
    KeepRowsInDateOrder(transactions, secondDatedRows);
    // A row that says no more than a total the statement prints as its own, its label and its
    // figure ("Montant dû 12'056.69" under the rows, "Inngående saldo" over them), is that
    // total, not a transaction; so is one without a date of its own that adds no more than a
    // currency code in brackets ("Do spłaty (PLN)", a column heading's second line taken in).
    const std::unordered_set<const TParsedTransaction*> undated(undatedRows.begin(),
                                                                undatedRows.end());
    for (size_t k = firstRow; k < transactions.size(); ++k) {
        TParsedTransaction* T = transactions[k].get();
        const auto printed = [&](const TPrintedTotal& total) {
            return std::llround(std::fabs(T->Amount()) * 100) ==
                       std::llround(std::fabs(total.Value) * 100) &&
                   (SameWords(T->RawMemo(), total.Label) ||
                    (undated.contains(T) &&
                     SameWords(WithoutCurrencyCode(T->RawMemo()), total.Label)));
        };
        if (std::any_of(PrintedTotals.begin(), PrintedTotals.end(), printed)) {
            doubtfulTotals.push_back(T);
            printedTotalRows.insert(T);
        }
    }
    // So is a row without a date of its own whose figure is the sum of every other row of its
    // sign ("Purchases and charges" under a card's rows): the rows of that sign then sum to
    // twice its amount.
    // A sum is of two rows at least: one row of the same amount is a row.
    long long moneyIn = 0;
    long long moneyOut = 0;
    int rowsIn = 0;
    int rowsOut = 0;
    for (size_t k = firstRow; k < transactions.size(); ++k) {
        const long long cents = std::llround(transactions[k]->Amount() * 100);
        (cents > 0 ? moneyIn : moneyOut) += cents;
        ++(cents > 0 ? rowsIn : rowsOut);
    }
    for (TParsedTransaction* T : undatedRows) {
        const long long cents = std::llround(T->Amount() * 100);
        if (cents != 0 && 2 * cents == (cents > 0 ? moneyIn : moneyOut) &&
            (cents > 0 ? rowsIn : rowsOut) > 2 && !printedTotalRows.contains(T)) {
            doubtfulTotals.push_back(T);
            printedTotalRows.insert(T);
        }
    }
    std::vector<TParsedTransaction*> notRows = SumsUnderRows(transactions, firstRow, undatedBelowRows);
    for (TParsedTransaction* T : BalancesReadAsRows(balances, balanceRights)) {
        notRows.push_back(T);
    }
    for (TParsedTransaction* T : notRows) {
        if (!printedTotalRows.contains(T)) {
            doubtfulTotals.push_back(T);
            printedTotalRows.insert(T);
        }
    }
    // Figures in the amount column of lines that name a balance state it where they chain with
    // the rows: those lines anchor the running balance (a row read of one is none), the others
    // are left out of it.
    if (!statedFigures.empty()) {
        std::vector<bool> stated(balances.size(), false);
        for (const TStatedFigure& figure : statedFigures) {
            stated[figure.At] = true;
        }
        const std::vector<bool> chained =
            StatedBalancesThatChain(balances, stated, OpeningBalanceOf(PrintedTotals));
        std::vector<bool> keep(balances.size(), true);
        for (const TStatedFigure& figure : statedFigures) {
            TBalanceRow& entry = balances[figure.At];
            if (!chained[figure.At]) {
                keep[figure.At] = entry.Transaction != nullptr;
                continue;
            }
            LinesTaken.insert(figure.Line);
            entry.HasBalance = true;
            if (entry.Transaction != nullptr) {
                log(u"a row states the balance, its figure chaining with the rows: " +
                    entry.Transaction->RawMemo());
                doubtfulTotals.push_back(entry.Transaction);
                printedTotalRows.insert(entry.Transaction);
                entry = {nullptr, true, entry.Transaction->Amount()};
            }
        }
        size_t kept = 0;
        for (size_t k = 0; k < balances.size(); ++k) {
            if (keep[k]) {
                balances[kept] = balances[k];
                balanceRights[kept] = balanceRights[k];
                ++kept;
            }
        }
        balances.resize(kept);
        balanceRights.resize(kept);
    }
    // Rows read that are no transactions of their own leave every list that holds them.
    const auto dropRows = [&](const auto& dropped) {
        std::erase_if(balances, [&](const TBalanceRow& b) { return dropped(b.Transaction); });
        for (auto* open : {&openSigns.Habit, &openSigns.Type, &openSigns.MoneyColumns}) {
            std::erase_if(*open, dropped);
        }
        std::erase_if(habitAmountRights, [&](const auto& right) { return dropped(right.first); });
        std::erase_if(yearlessRows, dropped);
        std::erase_if(RowTransactions, [&](const auto& row) { return dropped(row.second); });
        std::erase_if(transactions, [&](const auto& T) { return dropped(T.get()); });
    };
    if (!doubtfulTotals.empty()) {
        const std::unordered_set<const TParsedTransaction*> totals(doubtfulTotals.begin(),
                                                                   doubtfulTotals.end());
        const auto needed = TotalsTheBalancesNeed(balances, totals);
        auto left = [&](const TParsedTransaction* T) {
            return totals.contains(T) && (!needed.contains(T) || printedTotalRows.contains(T));
        };
        if (logging) {
            for (const TParsedTransaction* D : doubtfulTotals) {
                log((left(D) ? u"total line: " : u"kept, the balances need it: ") + D->RawMemo());
            }
        }
        dropRows(left);
    }
    // A block of rows printed again further on (a detail table) is read once; what the later
    // table adds stays.
    {
        std::vector<TParsedTransaction*> printed;
        for (size_t k = firstRow; k < transactions.size(); ++k) {
            printed.push_back(transactions[k].get());
        }
        const std::unordered_set<const TParsedTransaction*> again =
            TransactionsRepeatedAsBlock(printed, PrintedTotals);
        if (!again.empty()) {
            dropRows([&again](const TParsedTransaction* T) { return again.contains(T); });
        }
    }
    SignsOfTwoColumns(habitAmountRights, PrintedTotals, openSigns);
    std::vector<TParsedTransaction*> parsed;
    for (size_t k = firstRow; k < transactions.size(); ++k) {
        parsed.push_back(transactions[k].get());
    }
    PlaceAcrossYearEnd(parsed, yearlessRows);
    CheckArithmetic(balances, parsed, openSigns);
}

void TPDFStatementParser::CheckArithmetic(const std::vector<TBalanceRow>& balances,
                                          const std::vector<TParsedTransaction*>& rows,
                                          const TOpenSigns& open)
{
    SettleDatedBalances(PrintedTotals, rows);
    const std::optional<double> opening = OpeningBalanceOf(PrintedTotals);
    // The readings the figures choose among, the one the words gave first: where the figures
    // do not part them, it stands.
    const bool card = StatementType == 2;
    const bool runningBalance = std::any_of(balances.begin(), balances.end(), [](const auto& b) {
        return b.HasBalance && b.Transaction != nullptr;
    });
    const std::vector<TSignReading> readings = OpenReadings(open, card, runningBalance);
    const TReadingChoice choice =
        ChooseReading(readings, balances, opening, PrintedTotals, rows, StatementType);
    const TSignReading& reading = readings[choice.Chosen];
    if (reading.OtherType) {
        StatementType = card ? 1 : 2;
        log(u"statement type: " + String(card ? u"bank account" : u"card statement") +
            u", from its figures");
    }
    const TBalanceVerdict verdict = SettleSignsByBalance(balances, opening, reading.Sense);
    TStatementCheck& check = StatementCheck;
    check = TStatementCheck();
    check.Rows = static_cast<int>(rows.size());
    check.Chained = verdict.Chained;
    check.NewestFirst = verdict.NewestFirst;
    check.Owed = verdict.Owed;
    check.SignsByBalance = verdict.Changed;
    check.Reading = choice.Sentence;
    for (size_t k = 0; k < balances.size(); ++k) {
        const TParsedTransaction* T = balances[k].Transaction;
        if (T == nullptr) {
            continue;
        }
        check.RowsWithBalance += balances[k].HasBalance ? 1 : 0;
        check.Confirmed += verdict.Confirmed[k] ? 1 : 0;
        if (verdict.Chained && !verdict.Confirmed[k] &&
            check.Unconfirmed.size() < MaxUnconfirmedListed) {
            check.Unconfirmed.push_back(FormatDateTime(u"yyyy-mm-dd", T->Date()) + u" " +
                                        AmountText(T->Amount()) + u" " + T->RawMemo());
        }
    }
    std::vector<double> amounts;
    for (const TParsedTransaction* T : rows) {
        amounts.push_back(T->Amount());
    }
    // The check says which sense the printed balances show, unless the running balance did.
    const TBalanceSense sense = !verdict.Chained ? TBalanceSense::Unknown
                                : verdict.Owed   ? TBalanceSense::MoneyOwed
                                                 : TBalanceSense::MoneyIn;
    check.Totals = CompareTotals(PrintedTotals, amounts, sense);
    // Signs only the table's habit gave, no running balance to check them: the rows' sum is all
    // a balance after the period can be compared with where none before is printed.
    const bool signsOpen = !runningBalance && !rows.empty() && open.Habit.size() == rows.size();
    Figures = FindFiguresDisagreement(balances, verdict, opening, PrintedTotals, amounts,
                                      StatementType == 2, signsOpen);
}
