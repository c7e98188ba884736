#pragma once
// Captions of the columns in which transactions, categories and memorized transactions can
// be shown, their default widths and alignment, and the column positions a cell filler uses
// to tell which caption a column number stands for.

#include "model/Runtime.h"

#include <array>
#include <cstdint>

// ---- Transaction columns ------------------------------------------------------------------

inline constexpr const char16_t ColRowNumber[] = u"Row #";
inline constexpr const char16_t ColAccountType[] = u"Account Type";
inline constexpr const char16_t ColAccountName[] = u"Account Name";
inline constexpr const char16_t ColAccountNumber[] = u"Account #";
inline constexpr const char16_t ColParentAccountName[] = u"Parent Acc. Name";
inline constexpr const char16_t ColParentAccountNumber[] = u"Parent Acc. #";
inline constexpr const char16_t ColDate[] = u"Date";
inline constexpr const char16_t ColSettleDate[] = u"Settle Date";
inline constexpr const char16_t ColTradeDate[] = u"Trade Date";
inline constexpr const char16_t ColSellType[] = u"Sell Type";
inline constexpr const char16_t ColBuyType[] = u"Buy Type";
inline constexpr const char16_t ColInitiated[] = u"Initiated";
inline constexpr const char16_t ColPayee[] = u"Name (Payee/r)";
inline constexpr const char16_t ColNameType[] = u"Name Type";
inline constexpr const char16_t ColMemo[] = u"Memo";
inline constexpr const char16_t ColDescription[] = u"Description";
inline constexpr const char16_t ColOriginalDescription[] = u"Original Description";
inline constexpr const char16_t ColEntryNumber[] = u"Entry No.";
inline constexpr const char16_t ColIsAdjustment[] = u"Is adjustment?";
inline constexpr const char16_t ColBillable[] = u"Billable?";
inline constexpr const char16_t ColIn[] = u"In";
inline constexpr const char16_t ColOut[] = u"Out";
inline constexpr const char16_t ColDebit[] = u"Debit";
inline constexpr const char16_t ColCredit[] = u"Credit";
inline constexpr const char16_t ColAmount[] = u"Amount";
inline constexpr const char16_t ColWithdrawal[] = u"Withdrawal";
inline constexpr const char16_t ColDeposit[] = u"Deposit";
inline constexpr const char16_t ColNotes[] = u"Notes";
inline constexpr const char16_t ColBalance[] = u"Balance";
inline constexpr const char16_t ColCurrency[] = u"Currency";
inline constexpr const char16_t ColCheckNumber[] = u"Doc/Check #";
inline constexpr const char16_t ColUniqueTransactionID[] = u"Unique Trans. ID";
inline constexpr const char16_t ColReference[] = u"Reference";
inline constexpr const char16_t ColDebitCredit[] = u"DEBIT/CREDIT";
inline constexpr const char16_t ColBankID[] = u"Bank ID";
inline constexpr const char16_t ColBranchID[] = u"Branch ID";
inline constexpr const char16_t ColFileName[] = u"FileName";
inline constexpr const char16_t ColCleared[] = u"Cleared";
inline constexpr const char16_t ColAddress[] = u"Address";
inline constexpr const char16_t ColCategory[] = u"Category";
inline constexpr const char16_t ColTags[] = u"Tags";
inline constexpr const char16_t ColClass[] = u"Class";
inline constexpr const char16_t ColParentClass[] = u"Parent Class";
inline constexpr const char16_t ColTransType[] = u"TransType";
inline constexpr const char16_t ColReimburse[] = u"Reimburse";
inline constexpr const char16_t ColInvestmentAction[] = u"Investment Action";
inline constexpr const char16_t ColSecurityName[] = u"Security Name";
inline constexpr const char16_t ColPrice[] = u"Price";
inline constexpr const char16_t ColQuantity[] = u"Quantity of Shares";
inline constexpr const char16_t ColCommission[] = u"Commission";
inline constexpr const char16_t ColTransferred[] = u"Transferred";
inline constexpr const char16_t ColFinancialOrganization[] = u"FI_ORG";
inline constexpr const char16_t ColFinancialOrganizationID[] = u"FI_ID";
inline constexpr const char16_t ColIntuBID[] = u"Intu_BID";
inline constexpr const char16_t ColInvItem[] = u"Inv.Item";
inline constexpr const char16_t ColTicker[] = u"Ticker";
inline constexpr const char16_t ColSecurityID[] = u"Security ID";
inline constexpr const char16_t ColRate[] = u"Rate";
inline constexpr const char16_t ColSplit1[] = u"Split 1";
inline constexpr const char16_t ColSplit2[] = u"Split 2";
inline constexpr const char16_t ColSplit3[] = u"Split 3";
inline constexpr const char16_t ColSplit4[] = u"Split 4";
inline constexpr const char16_t ColSplit5[] = u"Split 5";
inline constexpr const char16_t ColSplit6[] = u"Split 6";
inline constexpr const char16_t ColSplitCategory1[] = u"Split Category 1";
inline constexpr const char16_t ColSplitCategory2[] = u"Split Category 2";
inline constexpr const char16_t ColSplitCategory3[] = u"Split Category 3";
inline constexpr const char16_t ColSplitCategory4[] = u"Split Category 4";
inline constexpr const char16_t ColSplitCategory5[] = u"Split Category 5";
inline constexpr const char16_t ColSplitCategory6[] = u"Split Category 6";
inline constexpr const char16_t ColSplit[] = u"Split";
inline constexpr const char16_t ColSplitIn[] = u"Split In";
inline constexpr const char16_t ColSplitOut[] = u"Split Out";

inline constexpr int TransactionColumnCount = 73;
// Every transaction caption in declared order; a caption's index here is its slot in
// TParsedColumnPositions.
extern const std::array<const char16_t*, TransactionColumnCount> TransactionColumnCaptions;

// ---- Category and memorized-transaction columns --------------------------------------------

extern const std::array<const char16_t*, 7> CategoryColumnCaptions;
extern const std::array<const char16_t*, 22> MemorizedColumnCaptions;

// ---- Widths and alignment ------------------------------------------------------------------

struct TParsedColumnAttributes
{
    bool RightAligned = false;
    int Width = 0;  // in characters
};

TParsedColumnAttributes ParsedColumnAttributes(int width, bool rightAligned);
// Exact, case-sensitive look-up; a caption without defaults leaves attributes as passed in.
void GetParsedColumnAttributes(const String& caption, TParsedColumnAttributes& attributes);

// ---- Column positions -------------------------------------------------------------------------

// One byte per transaction caption: the caption's index (from 0) in the column list that was
// assigned last, or NoColumn. Each column list keeps its own positions, so building one list
// never moves the columns of another.
class TParsedColumnPositions
{
public:
    static constexpr uint8_t NoColumn = 255;

    TParsedColumnPositions();

    // NoColumn for a caption that is no transaction caption or in no list.
    uint8_t Position(const String& caption) const;
    // Ignored for a caption that is no transaction caption; an index past 254 cannot be held
    // in a byte and is stored as NoColumn.
    void SetPosition(const String& caption, int index);
    // Forgets every position, then records each caption of the list at its index.
    void Assign(const TStringList& columns);
    void Clear();
    // The first transaction caption (declared order) placed at column, or empty.
    String CaptionAt(int column) const;

private:
    std::array<uint8_t, TransactionColumnCount> FPositions;
};

// The positions of the main transaction grid.
TParsedColumnPositions& ParsedColumnPositions();
