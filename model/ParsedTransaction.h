#pragma once
// The statement model: transactions, the accounts they belong to, the process-wide account
// list, the output order, and the securities registry and category record
// (ParsedSecurities.h, included below) that statement readers share.
//
// Accessor convention, used for every class of this module: a property X is read with X()
// and written with SetX(value). Read-only properties have no SetX. Computed reads keep the
// property name too (Amount(), RawCategory(), Price(), isTouched(), MinDate()).
//
// Ownership:
// - A transaction has one owner, normally a std::unique_ptr (the window's list, a parser's
//   list). Its account only refers to it. Destroying a transaction takes it out of its
//   account, so the account never holds a dangling entry.
// - Destroying an account detaches every transaction still in it (they become account-less)
//   and frees those it was given to own (AdoptTransaction), last to first.
// - TParsedAccount::RemoveTransaction is the one path by which a transaction leaves an
//   account; the transaction's destructor, the account's destructor and moves between
//   accounts all go through it. It takes constant time: a transaction knows its place in its
//   account's list, the place is left empty and the list closes its gaps when it is next
//   read (or when half of it is gaps), and the account's dates are recomputed when next read.
//   So freeing a large statement's transactions in any order stays linear.
// - ParsedAccounts() lists every account in creation order and owns those still alive at
//   program end; NewParsedAccount makes one, FreeParsedAccount frees one early (it leaves the
//   list). FreeParsedAccounts() frees them all (tests use it to start clean).

#include "model/Runtime.h"
#include "model/internal/GappedList.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TParsedAccount;
class TParsedTransaction;
class TParsedCategory;

using TParsedTransactionList = std::vector<std::unique_ptr<TParsedTransaction>>;

// ---- Callback types for statement readers ----------------------------------------------

using TLoadCallback = std::function<bool(int loadmode, int progress)>;
using TImportItemCallback = std::function<void(TParsedTransaction* T)>;
using TImportCategoryItemCallback = std::function<void(TParsedCategory* C)>;
using TImportMemorizedItemCallback = std::function<void(TParsedTransaction* C)>;
using TImportResetCallback = std::function<void()>;

// ---- Transaction -----------------------------------------------------------------------

class TParsedTransaction
{
public:
    // Not touched, Rate 1.0, no account.
    TParsedTransaction();
    // Joins anAccount when one is given; not touched.
    explicit TParsedTransaction(TParsedAccount* anAccount);
    // Joins (or creates) the account labelled anAccountLabel; touched.
    TParsedTransaction(const String& anAccountLabel, const String& AFileName);
    virtual ~TParsedTransaction();

    TParsedTransaction(const TParsedTransaction&) = delete;
    TParsedTransaction& operator=(const TParsedTransaction&) = delete;

    // Character clean-up of the "cleaned" setters: middle dot and bullet become "-", the
    // left single quotation mark becomes "'".
    static String CleanupText(const String& s);

    // -- properties
    int Row() const { return FRow; }
    void SetRow(int Value) { FRow = Value; FTouched = true; }
    int Id() const { return FId; }
    void SetId(int Value) { FId = Value; FTouched = true; }
    const String& RawDate() const { return FRawDate; }
    void SetRawDate(const String& Value) { FRawDate = Value; FTouched = true; }
    TDateTime Date() const { return FDate; }
    void SetDate(TDateTime Value);
    TDateTime SettleDate() const { return FSettleDate; }
    void SetSettleDate(TDateTime Value) { FSettleDate = Value; FTouched = true; }
    TDateTime TradeDate() const { return FTradeDate; }
    void SetTradeDate(TDateTime Value) { FTradeDate = Value; FTouched = true; }
    TDateTime InitiatedDate() const { return FInitiatedDate; }
    void SetInitiatedDate(TDateTime Value) { FInitiatedDate = Value; FTouched = true; }
    // 0 unset, 1 debit, 2 credit.
    int TransactionType() const { return FTransactionType; }
    void SetTransactionType(int Value) { FTransactionType = Value; FTouched = true; }
    double AmountIn() const { return FAmountIn; }
    void SetAmountIn(double Value);
    double AmountOut() const { return FAmountOut; }
    void SetAmountOut(double Value);
    double Rate() const { return FRate; }
    void SetRate(double Value) { FRate = Value; FTouched = true; }
    double Amount() const { return FAmountIn - FAmountOut; }
    void SetAmount(double Value);
    int Category() const { return FCategory; }
    void SetCategory(int Value) { FCategory = Value; FTouched = true; }
    String RawCategory() const;
    void SetRawCategory(const String& Value);
    const String& RawClass() const { return Details().FRawClass; }
    void SetRawClass(const String& Value) { SetDetail(&TDetails::FRawClass, Value); }
    const String& ParentClass() const { return Details().FParentClass; }
    void SetParentClass(const String& Value) { SetDetail(&TDetails::FParentClass, Value); }
    const String& IIFType() const { return Details().FIIFType; }
    void SetIIFType(const String& Value) { SetDetail(&TDetails::FIIFType, Value); }
    const String& RawJustCategory() const { return FRawJustCategory; }
    const String& RawTag() const { return Details().FRawTag; }
    void SetRawTag(const String& Value);
    String ClassTag() const;
    String Notes() const;
    const String& InvItem() const { return Details().FInvItem; }
    void SetInvItem(const String& Value) { SetDetail(&TDetails::FInvItem, Value); }
    String Description() const;
    String DescriptionOriginal() const;
    String NotesWithoutCategory() const;
    const String& Payee() const { return FPayee; }
    void SetPayee(const String& Value);
    const String& RawName() const { return FRawName; }
    void SetRawName(const String& Value);
    const String& MappedPayee() const { return FMappedPayee; }
    void SetMappedPayee(const String& Value);
    const String& NameType() const { return Details().FNameType; }
    void SetNameType(const String& Value);
    const String& Memo() const { return FMemo; }
    void SetMemo(const String& Value);
    const String& RawMemo() const { return FRawMemo; }
    void SetRawMemo(const String& Value);
    const String& Reference() const { return FReference; }
    void SetReference(const String& Value);
    const String& Reference2() const { return Details().FReference2; }
    void SetReference2(const String& Value);
    int AlreadyAdded() const { return FAlreadyAdded; }
    void SetAlreadyAdded(int Value) { FAlreadyAdded = Value; FTouched = true; }
    String FileName() const;
    const String& CheckNum() const { return FCheckNum; }
    void SetCheckNum(const String& Value);
    const String& TransType() const { return FTransType; }
    void SetTransType(const String& Value) { FTransType = Value; FTouched = true; }
    const String& OptionSellType() const { return Details().FOptionSellType; }
    void SetOptionSellType(const String& Value) { SetDetail(&TDetails::FOptionSellType, Value); }
    const String& OptionBuyType() const { return Details().FOptionBuyType; }
    void SetOptionBuyType(const String& Value) { SetDetail(&TDetails::FOptionBuyType, Value); }
    // Read through the account; empty (0) without one.
    String AccountName() const;
    String AccountID() const;
    String BankID() const;
    String BranchID() const;
    String AccountRawType() const;
    uint8_t AccountType() const;
    // The transaction's own currency, else the account's.
    String Currency() const;
    void SetCurrency(const String& Value);
    double Balance() const { return FBalance; }
    void SetBalance(double Value) { FBalance = Value; FTouched = true; }
    String IntuBID() const;
    String FinancialOrganization() const;
    String FinancialOrganizationID() const;
    TParsedAccount* Account() const { return FAccount; }
    const String& Entry() const { return Details().FEntry; }
    void SetEntry(const String& Value) { SetDetail(&TDetails::FEntry, Value); }
    bool IsAdjustment() const { return FIsAdjustment; }
    void SetIsAdjustment(bool Value) { FIsAdjustment = Value; FTouched = true; }
    bool Billable() const { return FBillable; }
    void SetBillable(bool Value) { FBillable = Value; FTouched = true; }
    double AccountBalance() const;
    const String& Address() const { return Details().FAddress; }
    void SetAddress(const String& Value);
    const String& Cleared() const { return FCleared; }
    void SetCleared(const String& Value) { FCleared = Value; FTouched = true; }
    const String& Reimbursed() const { return Details().FReimbursed; }
    void SetReimbursed(const String& Value) { SetDetail(&TDetails::FReimbursed, Value); }
    const String& InvestmentAction() const { return Details().FInvestmentAction; }
    void SetInvestmentAction(const String& Value)
    {
        SetDetail(&TDetails::FInvestmentAction, Value);
    }
    const String& RawInvestmentAction() const { return Details().FRawInvestmentAction; }
    // The only setter that leaves the touched mark alone.
    void SetRawInvestmentAction(const String& Value);
    const String& SecurityName() const { return Details().FSecurityName; }
    void SetSecurityName(const String& Value) { SetDetail(&TDetails::FSecurityName, Value); }
    const String& SecurityID() const { return Details().FSecurityID; }
    void SetSecurityID(const String& Value) { SetDetail(&TDetails::FSecurityID, Value); }
    const String& Ticker() const { return Details().FTicker; }
    void SetTicker(const String& Value) { SetDetail(&TDetails::FTicker, Value); }
    const String& SecurityType() const { return Details().FSecurityType; }
    void SetSecurityType(const String& Value) { SetDetail(&TDetails::FSecurityType, Value); }
    // The stored price, else one derived from amount, commission and quantity.
    double Price() const;
    void SetPrice(double Value) { SetDetail(&TDetails::FPrice, Value); }
    double Quantity() const { return Details().FQuantity; }
    void SetQuantity(double Value) { SetDetail(&TDetails::FQuantity, Value); }
    double Commission() const { return Details().FCommission; }
    void SetCommission(double Value) { SetDetail(&TDetails::FCommission, Value); }
    double AmountTransferred() const { return Details().FAmountTransferred; }
    void SetAmountTransferred(double Value) { SetDetail(&TDetails::FAmountTransferred, Value); }
    // The split parts; they belong to their creator. A part that is destroyed leaves the
    // list of every transaction it was a part of.
    const std::vector<TParsedTransaction*>& Split() const;
    bool isTouched() const { return FTouched; }
    bool SplitPart() const { return FSplitPart; }
    void SetSplitPart(bool Value) { FSplitPart = Value; FTouched = true; }
    bool SplitParent() const { return FSplitParent; }
    void SetSplitParent(bool Value) { FSplitParent = Value; FTouched = true; }
    double SplitAmount() const;
    void SetSplitAmount(double Value) { FSplitAmount = Value; FTouched = true; }
    double Fees() const { return Details().FFees; }
    void SetFees(double Value) { SetDetail(&TDetails::FFees, Value); }
    double Markup() const { return Details().FMarkup; }
    void SetMarkup(double Value) { SetDetail(&TDetails::FMarkup, Value); }
    String ParentAccountType() const;
    String ParentAccountName() const;
    String ParentAccountID() const;

    // -- methods
    double GetSplitAmounts(int part) const;
    String GetSplitCategory(int part) const;
    // Index of T in the split list, -1 (nothing changed) without T.
    int AddSplitTransaction(TParsedTransaction* T);
    TParsedAccount* AssignAccount(const String& anAccountLabel, const String& AFileName);
    TParsedAccount* SwitchAccount(TParsedAccount* A);
    // 1 the sign looks reversed, -1 it fits, 0 no evidence.
    int NeedReverse() const;
    // Frees T without recomputing its account's dates.
    static void DestroyButKeepAccount(std::unique_ptr<TParsedTransaction> T);
    void SetNotTouched() { FTouched = false; }
    void SetTouched() { FTouched = true; }
    void PopulateSecurityById();
    void PopulateSecurityByName();
    void RegisterSecurityByName();
    bool HasCategory() const { return FHasCategory; }
    bool HasMemo() const { return FHasMemo; }
    bool HasAmount() const { return FHasAmount; }
    bool HasCategoryOrMemo() const { return FHasCategory || FHasMemo; }
    void EnhanceMemo();

private:
    friend class TParsedAccount;

    // The one way out of split lists, for both sides: taken when a transaction is destroyed.
    void DetachSplits();
    // Follows a part that a closing of Parent's split list moves to another index.
    struct TSplitPartMoved
    {
        const TParsedTransaction* Parent;
        void operator()(TParsedTransaction* part, size_t from, size_t to) const;
    };

    // The fields most transactions leave empty (classes, tags, investment and option fields,
    // a second reference, an address, a currency of their own): kept apart and made on the
    // first write, so that a transaction that has none of them, such as each split part of a
    // long split, costs half the memory.
    struct TDetails
    {
        String FRawClass;
        String FParentClass;
        String FIIFType;
        String FRawTag;
        String FNameType;
        String FReference2;
        String FAddress;
        String FReimbursed;
        String FInvestmentAction;
        String FRawInvestmentAction;
        String FSecurityName;
        String FSecurityID;
        String FTicker;
        String FSecurityType;
        String FOptionSellType;
        String FOptionBuyType;
        String FEntry;
        String FInvItem;
        String FCurrency;
        double FPrice = 0;
        double FQuantity = 0;
        double FCommission = 0;
        double FAmountTransferred = 0;
        double FFees = 0;
        double FMarkup = 0;
    };
    static const TDetails& NoDetails();
    const TDetails& Details() const { return FDetails ? *FDetails : NoDetails(); }
    TDetails& EditDetails();
    // Stores the value; an empty text or a 0 where there are no details yet needs none made.
    template <typename T> void StoreDetail(T TDetails::*field, const T& value)
    {
        if (FDetails || !IsNoValue(value)) {
            EditDetails().*field = value;
        }
    }
    template <typename T> void SetDetail(T TDetails::*field, const T& value)
    {
        StoreDetail(field, value);
        FTouched = true;
    }
    static bool IsNoValue(const String& value) { return value.empty(); }
    // -0 is kept as it was given.
    static bool IsNoValue(double value) { return value == 0 && !std::signbit(value); }

    int FRow = 0;
    int FId = 0;
    String FRawDate;
    TDateTime FDate = 0;
    TDateTime FSettleDate = 0;
    TDateTime FTradeDate = 0;
    TDateTime FInitiatedDate = 0;
    int FTransactionType = 0;
    double FAmountIn = 0;
    double FAmountOut = 0;
    int FCategory = 0;
    double FRate = 1.0;
    String FRawJustCategory;
    String FRawMemo;
    String FMemo;
    String FPayee;
    String FRawName;
    String FReference;
    String FCheckNum;
    String FTransType;
    int FAlreadyAdded = 0;
    TParsedAccount* FAccount = nullptr;
    double FBalance = 0;
    String FCleared;
    bool FTouched = false;
    // A part that leaves (is destroyed) leaves a gap that the next read closes.
    mutable TGappedList<TParsedTransaction> FSplit;
    bool FSplitPart = false;
    bool FSplitParent = false;
    double FSplitAmount = 0;
    bool FIsAdjustment = false;
    bool FBillable = false;
    bool FHasCategory = false;
    bool FHasMemo = false;
    bool FHasAmount = false;
    String FMappedPayee;

    std::unique_ptr<TDetails> FDetails;
    // This transaction's places in split lists (it may be a part of several transactions, or
    // twice of one), so that destroying either side leaves no dangling entry and needs no
    // search of a long list.
    struct TSplitPlace
    {
        TParsedTransaction* Parent;
        size_t Index;
    };
    std::vector<TSplitPlace> FSplitOf;
    // Set while the account this transaction is attached to is its owner.
    bool FOwnedByAccount = false;
    // The transaction's place in its account's list while it has an account.
    size_t FAccountIndex = 0;
};

// ---- Account ---------------------------------------------------------------------------

class TParsedAccount
{
public:
    using TNotifyEvent = std::function<void(TParsedAccount* Sender)>;

    // Appends the account to ParsedAccounts().
    explicit TParsedAccount(const String& AFileName = String());
    // Frees the transactions it owns, detaches the others, leaves ParsedAccounts() and then
    // calls the notifiers.
    virtual ~TParsedAccount();

    TParsedAccount(const TParsedAccount&) = delete;
    TParsedAccount& operator=(const TParsedAccount&) = delete;

    // -- properties (plain fields)
    const String& AccountID() const { return FAccountID; }
    void SetAccountID(const String& Value) { FAccountID = Value; }
    const String& SubAccountID() const { return FSubAccountID; }
    void SetSubAccountID(const String& Value) { FSubAccountID = Value; }
    const String& BankID() const { return FBankID; }
    void SetBankID(const String& Value) { FBankID = Value; }
    const String& BranchID() const { return FBranchID; }
    void SetBranchID(const String& Value) { FBranchID = Value; }
    const String& AccountName() const { return FAccountName; }
    void SetAccountName(const String& Value) { FAccountName = Value; }
    const String& AccountRawType() const { return FAccountRawType; }
    void SetAccountRawType(const String& Value) { FAccountRawType = Value; }
    uint8_t AccountType() const { return FAccountType; }
    void SetAccountType(uint8_t Value) { FAccountType = Value; }
    const String& Currency() const { return FCurrency; }
    void SetCurrency(const String& Value) { FCurrency = Value; }
    const String& RawBalance() const { return FRawBalance; }
    void SetRawBalance(const String& Value) { FRawBalance = Value; }
    double Balance() const { return FBalance; }
    void SetBalance(double Value) { FBalance = Value; }
    const String& FileName() const { return FFileName; }
    void SetFileName(const String& Value) { FFileName = Value; }
    const String& IntuBID() const { return FIntuBID; }
    void SetIntuBID(const String& Value) { FIntuBID = Value; }
    const String& FinancialOrganization() const { return FFinancialOrganization; }
    void SetFinancialOrganization(const String& Value) { FFinancialOrganization = Value; }
    const String& FinancialOrganizationID() const { return FFinancialOrganizationID; }
    void SetFinancialOrganizationID(const String& Value) { FFinancialOrganizationID = Value; }
    const String& TargetAccountRawType() const { return FTargetAccountRawType; }
    void SetTargetAccountRawType(const String& Value) { FTargetAccountRawType = Value; }
    const String& TargetAccountID() const { return FTargetAccountID; }
    void SetTargetAccountID(const String& Value) { FTargetAccountID = Value; }
    const String& TargetAccountName() const { return FTargetAccountName; }
    void SetTargetAccountName(const String& Value) { FTargetAccountName = Value; }

    // -- read-only properties
    // In insertion order; the account does not own them (see AdoptTransaction).
    const std::vector<TParsedTransaction*>& Transactions() const;
    const String& ListID() const { return FListID; }
    TParsedAccount* ParentAccount() const { return FParentAccount; }
    // Widened by every transaction added or dated, recomputed from the transactions left
    // after a removal (RemoveTransaction) that leaves any.
    TDateTime MinDate() const;
    TDateTime MaxDate() const;

    // -- methods
    // Appends T unless it is already here; T leaves any other account first.
    void AddTransaction(TParsedTransaction* T);
    // Gives the account ownership of T as well; returns T.
    TParsedTransaction* AdoptTransaction(std::unique_ptr<TParsedTransaction> T);
    // Takes T out of the list and clears its link to this account.
    void RemoveTransaction(TParsedTransaction* T);
    void RefreshMinMaxDate();
    void UpdateMinMaxDateForTransaction(const TParsedTransaction* T);
    bool HasTransactions() const { return FTransactions.Count() != 0; }
    String AccountLabel() const;
    String QBJAccountName() const;
    String FinalAccountType() const;
    void ApplyBalance(bool FromBeginning, bool Backwards);
    void PopulateSecurities();
    TParsedAccount* AssignParentAccount(const String& anAccountLabel, const String& AFileName);
    static uint8_t GetAccountType(const String& s);
    void AddViewNotify(TNotifyEvent NotifyProc);
    String GetAccountID() const;
    static String GetAccountLabel(const String& AName, const String& AId, const String& ARawType);

private:
    friend class TParsedTransaction;

    // The one way out of the list: drops T and clears its link to this account.
    void Detach(TParsedTransaction* T, bool refresh);
    // Closes the gaps removals left in the list and returns it.
    const std::vector<TParsedTransaction*>& CloseGaps() const;
    static void TransactionMoved(TParsedTransaction* T, size_t from, size_t to);
    // Recomputes the dates if a removal left that owing: before a change that the
    // recomputation must not see (a transaction re-dated, or removed without a refresh).
    void SettleDates() const;
    void WidenDates(TDateTime d) const;

    // Removals leave gaps (null entries) that CloseGaps closes; the dates are recomputed when
    // FDatesOwed says so. Both happen on a read, so they are mutable.
    mutable TDateTime FMinDate = 0;
    mutable TDateTime FMaxDate = 0;
    mutable bool FDatesOwed = false;
    String FAccountName;
    String FBankID;
    String FBranchID;
    String FAccountID;
    String FSubAccountID;
    String FAccountRawType;
    uint8_t FAccountType = 0;
    String FCurrency;
    String FRawBalance;
    double FBalance = 0;
    mutable TGappedList<TParsedTransaction> FTransactions;
    String FFileName;
    String FIntuBID;
    String FFinancialOrganization;
    String FFinancialOrganizationID;
    String FTargetAccountName;
    String FTargetAccountID;
    String FTargetAccountRawType;
    std::vector<TNotifyEvent> FNotifiers;
    String FListID;
    TParsedAccount* FParentAccount = nullptr;
    bool FDestroying = false;
};

// ---- Process-wide account list ---------------------------------------------------------

// Every account alive, in creation order.
const std::vector<TParsedAccount*>& ParsedAccounts();
// The first account whose label is anAccountLabel (exact comparison), else nullptr.
TParsedAccount* FindParsedAccount(const String& anAccountLabel);
// Frees every account, last to first (as program end does); for tests that start clean.
void FreeParsedAccounts();
// A new account, owned by ParsedAccounts() until FreeParsedAccount or program end.
TParsedAccount* NewParsedAccount(const String& AFileName = String());
// Frees one account of ParsedAccounts() (it leaves the list); nullptr does nothing.
void FreeParsedAccount(TParsedAccount* A);

// ---- Output order ----------------------------------------------------------------------

// Transactions without an account first, then by account name (ordinal), then by date.
// Works with std::sort over raw or unique pointers.
struct TParsedTransactionByAccount
{
    // <0, 0 or >0.
    static int Compare(const TParsedTransaction* L, const TParsedTransaction* R);
    bool operator()(const TParsedTransaction* L, const TParsedTransaction* R) const
    {
        return Compare(L, R) < 0;
    }
    bool operator()(const std::unique_ptr<TParsedTransaction>& L,
                    const std::unique_ptr<TParsedTransaction>& R) const
    {
        return Compare(L.get(), R.get()) < 0;
    }
};

TParsedTransactionByAccount ParsedTransactionByAccount();

#include "model/ParsedSecurities.h"
