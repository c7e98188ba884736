/*
 * Defines the caption tables declared in the header, the default width and alignment looked up by
 * exact caption, and a byte-per-caption table that maps each transaction caption to the column it
 * occupies in one grid. A caption's slot is its index in TransactionColumnCaptions, found by a
 * linear exact-match scan. Position, SetPosition and Assign all go through that index, while
 * CaptionAt searches the slots backward from a column number.
 */
#include "model/ParsedColumns.h"

// Order here fixes each caption's slot in TParsedColumnPositions, so moving an entry changes which
// byte it uses; for example "Date" resolves to slot 6.
const std::array<const char16_t*, TransactionColumnCount> TransactionColumnCaptions = {
    ColRowNumber,
    ColAccountType,
    ColAccountName,
    ColAccountNumber,
    ColParentAccountName,
    ColParentAccountNumber,
    ColDate,
    ColSettleDate,
    ColTradeDate,
    ColSellType,
    ColBuyType,
    ColInitiated,
    ColPayee,
    ColNameType,
    ColMemo,
    ColDescription,
    ColOriginalDescription,
    ColEntryNumber,
    ColIsAdjustment,
    ColBillable,
    ColIn,
    ColOut,
    ColDebit,
    ColCredit,
    ColAmount,
    ColWithdrawal,
    ColDeposit,
    ColNotes,
    ColBalance,
    ColCurrency,
    ColCheckNumber,
    ColUniqueTransactionID,
    ColReference,
    ColDebitCredit,
    ColBankID,
    ColBranchID,
    ColFileName,
    ColCleared,
    ColAddress,
    ColCategory,
    ColTags,
    ColClass,
    ColParentClass,
    ColTransType,
    ColReimburse,
    ColInvestmentAction,
    ColSecurityName,
    ColPrice,
    ColQuantity,
    ColCommission,
    ColTransferred,
    ColFinancialOrganization,
    ColFinancialOrganizationID,
    ColIntuBID,
    ColInvItem,
    ColTicker,
    ColSecurityID,
    ColRate,
    ColSplit1,
    ColSplit2,
    ColSplit3,
    ColSplit4,
    ColSplit5,
    ColSplit6,
    ColSplitCategory1,
    ColSplitCategory2,
    ColSplitCategory3,
    ColSplitCategory4,
    ColSplitCategory5,
    ColSplitCategory6,
    ColSplit,
    ColSplitIn,
    ColSplitOut,
};

const std::array<const char16_t*, 7> CategoryColumnCaptions = {
    u"Row", u"Name", u"Description", u"Type", u"Budget", u"Tax", u"Tax Schedule",
};

const std::array<const char16_t*, 22> MemorizedColumnCaptions = {
    u"Row",
    u"Date",
    u"Settle Date",
    u"Trade Date",
    u"Type",
    u"Amount",
    u"Split",
    u"Split In",
    u"Split Out",
    u"Cleared status",
    u"Payee",
    u"Memo",
    u"Address",
    u"Category or Transfer/Class",
    u"Dollar amount of split",
    u"Amortization: First payment date",
    u"Amortization: Total years for loan",
    u"Amortization: Number of payments already made",
    u"Amortization: Number of periods per year",
    u"Amortization: Interest rate",
    u"Amortization: Current loan balance",
    u"Amortization: Original loan amount",
};

namespace {

// One row of defaults; Width is in characters, as in TParsedColumnAttributes.
struct TDefaultAttributes
{
    const char16_t* Caption;
    int Width;
    bool RightAligned;
};

// Looked up in this order; the first row that matches wins.
constexpr TDefaultAttributes DefaultAttributes[] = {
    {ColRowNumber, 5, true},
    {ColDate, 7, false},
    {ColAmount, 7, true},
    {ColDebit, 7, true},
    {ColCredit, 7, true},
    {ColPayee, 11, false},
    {ColNameType, 11, false},
    {ColMemo, 12, false},
    {ColNotes, 12, false},
    {ColDescription, 12, false},
    {ColCheckNumber, 4, false},
    {ColBalance, 8, true},
    {ColUniqueTransactionID, 8, false},
    {ColAddress, 10, false},
    {ColCategory, 6, false},
    {ColCleared, 4, false},
    {ColReimburse, 4, false},
    {ColInvestmentAction, 4, false},
    {ColSecurityID, 4, false},
    {ColSecurityName, 4, false},
    {ColTicker, 4, false},
    {ColPrice, 6, true},
    {ColRate, 6, true},
    {ColQuantity, 10, true},
    {ColCommission, 10, true},
    {ColInitiated, 6, false},
    {ColSettleDate, 6, false},
    {ColTradeDate, 6, false},
    {ColCurrency, 7, false},
    {ColBankID, 6, false},
    {ColDebitCredit, 5, false},
    {ColAccountName, 12, false},
    {ColAccountType, 12, false},
    {ColAccountNumber, 12, false},
    {ColSplit1, 10, true},
    {ColSplit2, 10, true},
    {ColSplit3, 10, true},
    {ColSplit4, 10, true},
    {ColSplit5, 10, true},
    {ColSplit6, 10, true},
};

// Linear, exact, case-sensitive scan that returns the first equal entry. It gives -1 when the
// caption is none of the transaction captions, which callers turn into NoColumn or a no-op.
int TransactionCaptionIndex(const String& caption)
{
    for (size_t i = 0; i < TransactionColumnCaptions.size(); ++i) {
        if (caption == TransactionColumnCaptions[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

TParsedColumnAttributes ParsedColumnAttributes(int width, bool rightAligned)
{
    TParsedColumnAttributes attributes;
    attributes.Width = width;
    attributes.RightAligned = rightAligned;
    return attributes;
}

// The first matching row wins. With no match the caller's attributes are left as they were: "Split
// Category 1" has no row, while "Price" yields width 6, right-aligned.
void GetParsedColumnAttributes(const String& caption, TParsedColumnAttributes& attributes)
{
    for (const TDefaultAttributes& row : DefaultAttributes) {
        if (caption == row.Caption) {
            attributes = ParsedColumnAttributes(row.Width, row.RightAligned);
            return;
        }
    }
}

TParsedColumnPositions::TParsedColumnPositions()
{
    Clear();
}

void TParsedColumnPositions::Clear()
{
    // NoColumn (255) marks a slot whose caption sits in no column.
    FPositions.fill(NoColumn);
}

uint8_t TParsedColumnPositions::Position(const String& caption) const
{
    const int index = TransactionCaptionIndex(caption);
    return index < 0 ? NoColumn : FPositions[static_cast<size_t>(index)];
}

void TParsedColumnPositions::SetPosition(const String& caption, int index)
{
    const int slot = TransactionCaptionIndex(caption);
    if (slot < 0) {
        return;
    }
    // Index 254 is the last that fits, since 255 would read back as NoColumn; values such as 300
    // or -1 are stored as NoColumn.
    FPositions[static_cast<size_t>(slot)] =
        (index >= 0 && index < NoColumn) ? static_cast<uint8_t>(index) : NoColumn;
}

void TParsedColumnPositions::Assign(const TStringList& columns)
{
    // Cleared first so that a caption absent from the new list reads NoColumn. A caption listed
    // twice ends with its later index.
    Clear();
    for (int i = 0; i < columns.Count(); ++i) {
        SetPosition(columns[i], i);
    }
}

String TParsedColumnPositions::CaptionAt(int column) const
{
    // Out-of-range columns, including NoColumn itself, have no caption; without this check 255
    // would match every unplaced slot.
    if (column < 0 || column >= NoColumn) {
        return String();
    }
    // Slots are scanned in declared order, so if two captions share a column the earlier-declared
    // one is returned.
    for (size_t i = 0; i < FPositions.size(); ++i) {
        if (FPositions[i] == column) {
            return TransactionColumnCaptions[i];
        }
    }
    return String();
}

TParsedColumnPositions& ParsedColumnPositions()
{
    // Created on first call and shared by every caller for the rest of the run.
    static TParsedColumnPositions positions;
    return positions;
}
