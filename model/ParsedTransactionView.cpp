/*
 * Turns a parsed transaction into row texts for a grid or an export, and into CSV lines. Every
 * method shares one static state: view and output format sets, a current set copied from one of
 * them, caption lists built on first use, and column positions assigned from the header. Row calls
 * ColumnCount, which builds the header and its positions, then SetFormats, then ColumnValue for
 * each index, which maps the index back to a caption. The CSV layouts use the output formats or
 * fixed format texts and never read the current set.
 */
#include "model/ParsedTransactionView.h"

#include "model/ParsedTransaction.h"

#include <cmath>
#include <memory>

namespace {

const String InitialViewDateFormat = u"MM\"/\"DD\"/\"YYYY";
// The part after the semicolon formats negative values. The view formats group thousands with ',',
// which the output formats lack.
const String InitialViewAmountFormat = u",0.00;-,0.00";
const String InitialViewShareFormat = u",0.000000;-,0.000000";
const String InitialOutputAmountFormat = u"0.00;-0.00";
const String InitialOutputShareFormat = u"0.000000;-0.000000";

struct TFormats
{
    String Date;
    String Amount;
    String Price;
    String Quantity;
};

// Price and Quantity both start with the six-decimal share format.
struct TViewState
{
    TFormats View{InitialViewDateFormat, InitialViewAmountFormat, InitialViewShareFormat,
                  InitialViewShareFormat};
    TFormats Output{InitialViewDateFormat, InitialOutputAmountFormat, InitialOutputShareFormat,
                    InitialOutputShareFormat};
    // A copy, not a link: a setter changes View or Output only, and its effect reaches ColumnValue
    // after the next SetFormats, which Row calls each time.
    TFormats Current = View;
    std::unique_ptr<TStringList> Header;
    std::unique_ptr<TStringList> RightColumns;
    // Empty until Header first runs, so until then every index maps to no caption.
    TParsedColumnPositions Positions;
};

// Built on first call. Reset assigns a fresh state, which destroys both caption lists, so
// references returned by Header or RightColumns must not be kept across Reset.
TViewState& State()
{
    static TViewState state;
    return state;
}

String AmountText(double value, const String& format)
{
    return FormatFloat(format, value);
}

// The payee, else the memo, else the category.
String DescriptionText(const TParsedTransaction& T)
{
    String s = Trim(T.MappedPayee());
    if (s.empty()) {
        s = Trim(T.Memo());
    }
    if (s.empty() && !T.RawCategory().empty()) {
        s = T.RawCategory();
    }
    return s;
}

}  // namespace

const TStringList& TParsedTransactionView::Header()
{
    TViewState& state = State();
    // The header is built once, and positions are assigned in the same step; ColumnPositions stays
    // empty until something has called Header.
    if (!state.Header) {
        state.Header = std::make_unique<TStringList>(std::initializer_list<String>{
            ColRowNumber, ColDate, ColAmount, ColWithdrawal, ColDeposit, ColPayee, ColDescription,
            ColCheckNumber, ColReference, ColBalance});
        state.Positions.Assign(*state.Header);
    }
    return *state.Header;
}

int TParsedTransactionView::ColumnCount()
{
    return Header().Count();
}

const TParsedColumnPositions& TParsedTransactionView::ColumnPositions()
{
    return State().Positions;
}

const TStringList& TParsedTransactionView::RightColumns()
{
    TViewState& state = State();
    if (!state.RightColumns) {
        state.RightColumns = std::make_unique<TStringList>(std::initializer_list<String>{
            ColRowNumber, ColDebit, ColCredit, ColAmount, ColPrice, ColRate, ColQuantity,
            ColCommission, ColWithdrawal, ColDeposit, ColBalance, ColSplit1, ColSplit2, ColSplit3,
            ColSplit4, ColSplit5, ColSplit6});
    }
    return *state.RightColumns;
}

// Returns a new copy each call; the cached right-column list is never changed.
TStringList TParsedTransactionView::DateAmountColumns()
{
    TStringList columns = RightColumns();
    for (const char16_t* caption : {ColDate, ColSettleDate, ColTradeDate, ColInitiated}) {
        columns.Add(caption);
    }
    return columns;
}

String TParsedTransactionView::ColumnValue(const TParsedTransaction& T, int N)
{
    const TFormats& formats = State().Current;
    // ColumnValue does not build the header itself, so it depends on an earlier Header or Row call
    // having assigned positions.
    const String caption = State().Positions.CaptionAt(N);
    if (caption.empty()) {
        return String();
    }
    if (caption == ColRowNumber) {
        return IntToStr(T.Row());
    }
    if (caption == ColDate) {
        return FormatDateTime(formats.Date, T.Date());
    }
    if (caption == ColAmount) {
        return AmountText(T.Amount(), formats.Amount);
    }
    if (caption == ColWithdrawal) {
        // A zero amount shows blank rather than "0.00". With the view format, 1234.5 shows as
        // "1,234.50". Amount and Balance are always formatted, even when zero.
        return T.AmountOut() == 0 ? String() : AmountText(T.AmountOut(), formats.Amount);
    }
    if (caption == ColDeposit) {
        return T.AmountIn() == 0 ? String() : AmountText(T.AmountIn(), formats.Amount);
    }
    if (caption == ColPayee) {
        return T.MappedPayee();
    }
    if (caption == ColDescription) {
        // This column shows the memo alone, not the payee-memo-category fallback that the Mint
        // layout uses.
        return T.Memo();
    }
    if (caption == ColCheckNumber) {
        return T.CheckNum();
    }
    if (caption == ColReference) {
        return T.Reference2();
    }
    if (caption == ColBalance) {
        return AmountText(T.Balance(), formats.Amount);
    }
    return String();
}

TStringList& TParsedTransactionView::Row(const TParsedTransaction& T, bool output,
                                         TStringList& existingRow)
{
    existingRow.Clear();
    // Must run before the loop: it builds the header and positions that ColumnValue looks up.
    const int count = ColumnCount();
    // The chosen set stays current after the row, so a later ColumnValue call uses it too.
    SetFormats(output);
    for (int i = 0; i < count; ++i) {
        existingRow.Add(ColumnValue(T, i));
    }
    return existingRow;
}

TStringList TParsedTransactionView::Row(const TParsedTransaction& T, bool output)
{
    TStringList row;
    Row(T, output, row);
    return row;
}

void TParsedTransactionView::SetViewDateFormat(const String& s)
{
    State().View.Date = s;
}

void TParsedTransactionView::SetViewAmountFormat(const String& s)
{
    State().View.Amount = s;
}

void TParsedTransactionView::SetViewPriceFormat(const String& s)
{
    State().View.Price = s;
}

void TParsedTransactionView::SetViewQuantityFormat(const String& s)
{
    State().View.Quantity = s;
}

void TParsedTransactionView::SetOutputDateFormat(const String& s)
{
    State().Output.Date = s;
}

void TParsedTransactionView::SetOutputAmountFormat(const String& s)
{
    State().Output.Amount = s;
}

void TParsedTransactionView::SetOutputPriceFormat(const String& s)
{
    State().Output.Price = s;
}

void TParsedTransactionView::SetOutputQuantityFormat(const String& s)
{
    State().Output.Quantity = s;
}

void TParsedTransactionView::SetFormats(bool output)
{
    TViewState& state = State();
    // Copies all four texts at once, so view and output choices never mix within one row.
    state.Current = output ? state.Output : state.View;
}

void TParsedTransactionView::Reset()
{
    State() = TViewState();
}

// ---- CSV row layouts ------------------------------------------------------------------------

TStringList TParsedTransactionView::POSHHeader()
{
    return {u"tran_date", u"tran_amount", u"description"};
}

TStringList TParsedTransactionView::POSHRow(const TParsedTransaction& T)
{
    // The date and amount formats are fixed here, so the format setters do not affect this layout.
    // The third field is the notes, not the memo.
    return {FormatDateTime(u"dd\"/\"mm\"/\"yyyy", T.Date()), AmountText(T.Amount(), u"0.00;-0.00"),
            T.Notes()};
}

TStringList TParsedTransactionView::XeroHeader()
{
    return {u"Date", u"Amount", u"Payee", u"Description", u"Reference", u"Check Number"};
}

TStringList TParsedTransactionView::XeroRow(const TParsedTransaction& T)
{
    const TFormats& output = State().Output;
    // Takes the output set directly, whatever SetFormats last chose.
    return {FormatDateTime(output.Date, T.Date()),
            AmountText(T.Amount(), output.Amount),
            T.MappedPayee(),
            T.Memo(),
            T.Reference2(),
            T.CheckNum()};
}

TStringList TParsedTransactionView::QBHeader()
{
    return {u"Date", u"Description", u"Amount"};
}

TStringList TParsedTransactionView::QBRow(const TParsedTransaction& T)
{
    // The date format is fixed, while the amount follows the output amount format.
    return {FormatDateTime(u"MM\"/\"DD\"/\"YYYY", T.Date()), T.Notes(),
            AmountText(T.Amount(), State().Output.Amount)};
}

TStringList TParsedTransactionView::MintHeader()
{
    return {u"Date",         u"Description",      u"Original Description",
            u"Amount",       u"Transaction Type", u"Category",
            u"Account Name", u"Labels",           u"Notes"};
}

TStringList TParsedTransactionView::MintRow(const TParsedTransaction& T)
{
    // The amount is written without its sign, and the sign moves to the type field. For example,
    // -12.5 gives "12.50" and "debit". An amount of exactly 0 also counts as debit.
    const String description = MintCleanup(DescriptionText(T));
    return {FormatDateTime(u"m\"/\"dd\"/\"yyyy", T.Date()),
            description,
            description,
            AmountText(std::fabs(T.Amount()), State().Output.Amount),
            T.Amount() > 0 ? u"credit" : u"debit",
            MintCleanup(T.RawJustCategory()),
            MintCleanup(T.AccountName()),
            MintCleanup(T.RawClass()),
            MintCleanup(T.Notes())};
}

String TParsedTransactionView::MintCleanup(const String& s)
{
    return StringReplace(s, u"\u20AC", u"E", rfReplaceAll | rfIgnoreCase);
}

String TParsedTransactionView::CSVLine(const TStringList& fields, char16_t separator)
{
    String line;
    for (int i = 0; i < fields.Count(); ++i) {
        if (i > 0) {
            line += separator;
        }
        const String& field = fields[i];
        // A field is quoted if it holds the separator, a quote or a line break, or if it starts or
        // ends with a blank. For example, ` a` becomes `" a"`, and `say "hi"` becomes `"say
        // ""hi"""`. An empty field is left unquoted.
        const bool quote =
            field.find_first_of(String{separator, u'"', u'\r', u'\n'}) != String::npos ||
            (!field.empty() && (field.front() == u' ' || field.back() == u' '));
        if (!quote) {
            line += field;
            continue;
        }
        line += u'"';
        line += ReplaceAll(field, u"\"", u"\"\"");
        line += u'"';
    }
    return line;
}
