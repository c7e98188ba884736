/*
 * Implements parsed transactions, the accounts that hold them, a process-wide account list and the
 * securities registry. An account keeps its transactions in a gapped list where each transaction
 * records its own index, so Detach removes by index without a search and TransactionMoved updates
 * that index when gaps close. Split parents and parts keep the same two-way record through FSplit
 * and FSplitOf. Account date ranges are recomputed lazily: removals set FDatesOwed, and
 * SettleDates rebuilds the range before the next read or change. Text setters pass values through
 * CleanupText, and security look-ups fold case so that keys match regardless of letter case.
 */
#include "model/ParsedTransaction.h"

#include "model/MatchHelper.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

struct TModuleState
{
    // Every live account in creation order; each constructor appends itself and each destructor
    // erases itself.
    std::vector<TParsedAccount*> Accounts;
    std::unique_ptr<TSecurityList> SecurityList;

    // Program end: the registry goes first, then the accounts, newest first.
    ~TModuleState()
    {
        SecurityList.reset();
        FreeParsedAccounts();
    }
};

TModuleState& State()
{
    // Function-local static, built on first call and destroyed at program end, which runs the
    // destructor above.
    static TModuleState state;
    return state;
}

uint32_t TickCount()
{
    // Milliseconds since the steady clock's epoch, truncated to 32 bits; used here only in the
    // account list ID.
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// Full case folding: two keys fold alike exactly when AnsiSameText calls them equal.
String FoldedKey(const String& s)
{
    // The buffer starts with eight spare units because folding can lengthen a text (U+00DF folds
    // to "ss"). If it still overflows, ICU reports the needed length, the buffer is resized to it,
    // and the second attempt runs.
    String folded(s.size() + 8, u'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = u_strFoldCase(
            reinterpret_cast<UChar*>(folded.data()), static_cast<int32_t>(folded.size()),
            reinterpret_cast<const UChar*>(s.data()), static_cast<int32_t>(s.size()),
            U_FOLD_CASE_DEFAULT, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            folded.assign(static_cast<size_t>(length), u'\0');
            continue;
        }
        if (U_FAILURE(status)) {
            // On any other ICU failure the key is used as given, unfolded.
            return s;
        }
        folded.resize(static_cast<size_t>(length));
        return folded;
    }
    // Reached only if the second attempt also overflows.
    return s;
}

String SecurityNameKey(const String& name)
{
    // Upper-cased, then trimmed, so " Gold Fund " and "gold fund" share the key "GOLD FUND".
    return Trim(UpperCase(name));
}

// Generic card-purchase phrases that say nothing about who was paid.
const TKeywords GenericPurchasePhrases(
    u"\"DEBIT PURCHASE\",\"DEBIT CARD PURCHASE\",\"Mobile Purchase Sign Based\","
    u"\"DEBIT PIN PURCHASE\",\"POS PURCHASE\",\"BILL PAYMENT\",\"ACH ELECTRONIC CREDIT\","
    u"\"OTHER DECREASE\",\"INCOMING WIRE TRANSFER\"");

// Every run of spaces as one space.
void CollapseDoubleSpaces(String& s)
{
    // w is the write position and never passes the read position, so each kept character
    // overwrites one already read. For example "A   B" becomes "A B"; a single leading space
    // stays.
    size_t w = 0;
    bool afterSpace = false;
    for (const char16_t c : s) {
        if (c == u' ' && afterSpace) {
            continue;
        }
        afterSpace = c == u' ';
        s[w++] = c;
    }
    s.resize(w);
}

} // namespace

// ---- TParsedTransaction ------------------------------------------------------------------

TParsedTransaction::TParsedTransaction() = default;

// A null account leaves the transaction unlinked; otherwise AddTransaction sets FAccount and the
// index.
TParsedTransaction::TParsedTransaction(TParsedAccount* anAccount)
{
    if (anAccount) {
        anAccount->AddTransaction(this);
    }
}

TParsedTransaction::TParsedTransaction(const String& anAccountLabel, const String& AFileName)
{
    // Finds or creates the account by label, as AssignAccount describes.
    AssignAccount(anAccountLabel, AFileName);
}

TParsedTransaction::~TParsedTransaction()
{
    // Split links go first, so that no parent or part keeps a pointer to this object; then the
    // account drops it, with a date refresh.
    DetachSplits();
    if (FAccount) {
        FAccount->RemoveTransaction(this);
    }
}

void TParsedTransaction::DetachSplits()
{
    // As a parent: each part forgets its places in this list. (A transaction may be a split
    // part of itself; its own places go with the list.)
    for (TParsedTransaction* part : FSplit.WithGaps()) {
        if (part != nullptr && part != this) {
            // Only places whose Parent is this are erased; a part also split under another parent
            // keeps those places.
            std::erase_if(part->FSplitOf,
                          [this](const TSplitPlace& place) { return place.Parent == this; });
        }
    }
    FSplit.Clear();
    // As a part: each of its places becomes a gap, without a search of the parent's list. A
    // parent that closes its gaps meanwhile moves the places still to come (Index), in place.
    for (TSplitPlace& place : FSplitOf) {
        TParsedTransaction* parent = std::exchange(place.Parent, nullptr); // matches no move
        if (parent != this) {
            // Remove leaves a gap at place.Index. The TSplitPartMoved it receives updates the
            // recorded Index of any part that parent moves, and this place no longer matches
            // because its Parent is now null.
            parent->FSplit.Remove(place.Index, TSplitPartMoved{parent});
        }
    }
    FSplitOf.clear();
}

const TParsedTransaction::TDetails& TParsedTransaction::NoDetails()
{
    // Shared empty details for transactions that never stored any, so readers need no allocation.
    static const TDetails none;
    return none;
}

TParsedTransaction::TDetails& TParsedTransaction::EditDetails()
{
    // Details are allocated on the first write only.
    if (!FDetails) {
        FDetails = std::make_unique<TDetails>();
    }
    return *FDetails;
}

void TParsedTransaction::TSplitPartMoved::operator()(TParsedTransaction* part, size_t from,
                                                     size_t to) const
{
    // Finds the place recording Parent at the old index and moves it. A part listed twice under
    // one parent has one place per index, so only the one at from changes.
    for (TSplitPlace& place : part->FSplitOf) {
        if (place.Parent == Parent && place.Index == from) {
            place.Index = to;
            return;
        }
    }
}

const std::vector<TParsedTransaction*>& TParsedTransaction::Split() const
{
    // Closing compacts the list and reports each moved part, which keeps FSplitOf indexes equal to
    // positions in the returned vector.
    return FSplit.Close(TSplitPartMoved{this});
}

String TParsedTransaction::CleanupText(const String& s)
{
    // None of the three signs has a case form and no character upper-cases to one, so a text
    // without them (nearly every text) comes back as it is, without the locale-aware search.
    // Looked for in one pass (find_first_of compares every character with each sign in turn),
    // past blocks of eight units below the lowest sign at once.
    size_t from = 0;
#if defined(__SSE2__)
    // 0xB6 is one below U+00B7, the lowest of the three signs.
    const __m128i belowSigns = _mm_set1_epi16(static_cast<short>(0xB6));
    // Runs while at least eight units remain; from never passes size, so the unsigned subtraction
    // cannot wrap.
    for (; s.size() - from >= 8; from += 8) {
        // A unit above U+00B6 leaves something after the saturating subtraction.
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + from));
        const __m128i above = _mm_subs_epu16(units, belowSigns);
        // A lane equals zero when its unit is at most 0xB6. All 16 mask bits set means the whole
        // block is below the signs and is skipped; otherwise the scalar scan below restarts at
        // this block.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128())) != 0xFFFF) {
            break;
        }
    }
#endif
    const bool hasSign =
        std::any_of(s.begin() + static_cast<std::ptrdiff_t>(from), s.end(), [](char16_t c) {
            // The first test rejects most units with one comparison.
            return c >= u'\u00B7' && (c == u'\u00B7' || c == u'\u2022' || c == u'\u2018');
        });
    if (!hasSign) {
        return s;
    }
    // Reached only for texts holding a sign: each middle dot and bullet becomes "-", and each left
    // single quote becomes "'".
    String result = StringReplace(s, u"\u00B7", u"-", rfReplaceAll | rfIgnoreCase);
    result = StringReplace(result, u"\u2022", u"-", rfReplaceAll | rfIgnoreCase);
    return StringReplace(result, u"\u2018", u"'", rfReplaceAll | rfIgnoreCase);
}

void TParsedTransaction::SetDate(TDateTime Value)
{
    if (FAccount) {
        // Dates a removal left owing count the date this transaction had until now.
        FAccount->SettleDates();
    }
    FDate = Value;
    // A zero initiated date takes the first date set and then keeps it.
    if (FInitiatedDate == 0) {
        FInitiatedDate = Value;
    }
    if (FAccount) {
        // Widens the account's range with the new date, after any recomputation still owed was
        // made above.
        FAccount->UpdateMinMaxDateForTransaction(this);
    }
    FTouched = true;
}

void TParsedTransaction::SetAmountIn(double Value)
{
    FAmountIn = Value;
    FHasAmount = true;
    FTouched = true;
}

void TParsedTransaction::SetAmountOut(double Value)
{
    FAmountOut = Value;
    FHasAmount = true;
    FTouched = true;
}

void TParsedTransaction::SetAmount(double Value)
{
    FAmountIn = 0;
    FAmountOut = 0;
    // Positive values go in; zero and negative values go out as their magnitude. For example -12.5
    // gives AmountOut 12.5 and AmountIn 0, and 0 leaves both at 0.
    if (Value > 0) {
        FAmountIn = Value;
    } else {
        FAmountOut = -Value;
    }
    FHasAmount = true;
    FTouched = true;
}

String TParsedTransaction::RawCategory() const
{
    const String tags = Trim(RawTag());
    // Without tags the category stands alone; category "Food" with tags "A /B" reads "Food /A /B".
    if (tags.empty()) {
        return FRawJustCategory;
    }
    return FRawJustCategory + u" /" + tags;
}

void TParsedTransaction::SetRawCategory(const String& Value)
{
    FRawJustCategory = CleanupText(Value);
    FHasCategory = true;
    FTouched = true;
}

void TParsedTransaction::SetRawTag(const String& Value)
{
    String tags = CleanupText(Value);
    // Spaces around commas are dropped first, then each comma becomes " /": "A , B,C" becomes
    // "A,B,C" and then "A /B /C".
    tags = ReplaceAll(tags, u" , ", u",");
    tags = ReplaceAll(tags, u", ", u",");
    tags = ReplaceAll(tags, u" ,", u",");
    SetDetail(&TDetails::FRawTag, ReplaceAll(tags, u",", u" /"));
}

String TParsedTransaction::ClassTag() const
{
    // The class is preferred; the tag is the fallback.
    return RawClass().empty() ? RawTag() : RawClass();
}

String TParsedTransaction::Notes() const
{
    // Trim removes the joining space when either part is empty.
    return Trim(FMemo + u" " + Reference2());
}

String TParsedTransaction::Description() const
{
    // The payee when set, else the memo.
    return FPayee.empty() ? FMemo : FPayee;
}

String TParsedTransaction::DescriptionOriginal() const
{
    return Description();
}

String TParsedTransaction::NotesWithoutCategory() const
{
    if (!FPayee.empty() && !FMemo.empty()) {
        // Payee "Shop" and memo "Card" give "Shop: Card".
        return FPayee + u": " + FMemo;
    }
    return FPayee.empty() ? FMemo : FPayee;
}

void TParsedTransaction::SetPayee(const String& Value)
{
    FPayee = CleanupText(Value);
    // Setting the payee also resets the mapped payee to it, so SetMappedPayee must come after
    // SetPayee for its value to stay.
    FMappedPayee = FPayee;
    FTouched = true;
}

void TParsedTransaction::SetRawName(const String& Value)
{
    FRawName = CleanupText(Value);
    FTouched = true;
}

void TParsedTransaction::SetMappedPayee(const String& Value)
{
    FMappedPayee = CleanupText(Value);
    FTouched = true;
}

void TParsedTransaction::SetNameType(const String& Value)
{
    SetDetail(&TDetails::FNameType, CleanupText(Value));
}

void TParsedTransaction::SetMemo(const String& Value)
{
    FMemo = CleanupText(Value);
    FHasMemo = true;
    FTouched = true;
}

void TParsedTransaction::SetRawMemo(const String& Value)
{
    FRawMemo = CleanupText(Value);
    FTouched = true;
}

void TParsedTransaction::SetReference(const String& Value)
{
    FReference = CleanupText(Value);
    FTouched = true;
}

void TParsedTransaction::SetReference2(const String& Value)
{
    SetDetail(&TDetails::FReference2, CleanupText(Value));
}

String TParsedTransaction::FileName() const
{
    return FAccount ? FAccount->FileName() : String();
}

void TParsedTransaction::SetCheckNum(const String& Value)
{
    FCheckNum = CleanupText(Value);
    FTouched = true;
}

String TParsedTransaction::AccountName() const
{
    return FAccount ? FAccount->AccountName() : String();
}

String TParsedTransaction::AccountID() const
{
    return FAccount ? FAccount->GetAccountID() : String();
}

String TParsedTransaction::BankID() const
{
    return FAccount ? FAccount->BankID() : String();
}

String TParsedTransaction::BranchID() const
{
    return FAccount ? FAccount->BranchID() : String();
}

String TParsedTransaction::AccountRawType() const
{
    return FAccount ? FAccount->AccountRawType() : String();
}

uint8_t TParsedTransaction::AccountType() const
{
    return FAccount ? FAccount->AccountType() : 0;
}

String TParsedTransaction::Currency() const
{
    // A currency stored on the transaction wins over the account's.
    if (!Details().FCurrency.empty()) {
        return Details().FCurrency;
    }
    return FAccount ? FAccount->Currency() : String();
}

void TParsedTransaction::SetCurrency(const String& Value)
{
    SetDetail(&TDetails::FCurrency, CleanupText(Value));
}

String TParsedTransaction::IntuBID() const
{
    return FAccount ? FAccount->IntuBID() : String();
}

String TParsedTransaction::FinancialOrganization() const
{
    return FAccount ? FAccount->FinancialOrganization() : String();
}

String TParsedTransaction::FinancialOrganizationID() const
{
    return FAccount ? FAccount->FinancialOrganizationID() : String();
}

double TParsedTransaction::AccountBalance() const
{
    return FAccount ? FAccount->Balance() : 0;
}

void TParsedTransaction::SetAddress(const String& Value)
{
    SetDetail(&TDetails::FAddress, CleanupText(Value));
}

void TParsedTransaction::SetRawInvestmentAction(const String& Value)
{
    StoreDetail(&TDetails::FRawInvestmentAction, Value);
}

double TParsedTransaction::Price() const
{
    const double amount = Amount();
    const double stored = Details().FPrice;
    // A price is derived only when none was stored and both quantity and amount are non-zero, so
    // the division is never by zero.
    if (stored == 0 && Quantity() != 0 && amount != 0) {
        // Magnitudes are used, so signs don't matter: amount -1010, commission 10 and quantity 100
        // give (1010 - 10) / 100 = 10.
        const double price = (std::fabs(amount) - std::fabs(Commission())) / std::fabs(Quantity());
        // Rounded to four decimals: 100 / 3 gives Round(333333.3) / 10000 = 33.3333.
        return static_cast<double>(Round(price * 10000)) / 10000;
    }
    return stored;
}

double TParsedTransaction::SplitAmount() const
{
    // A split parent contributes 0 and a split part its own FSplitAmount; only a plain transaction
    // uses Amount().
    if (FSplitParent) {
        return 0;
    }
    if (FSplitPart) {
        return FSplitAmount;
    }
    return Amount();
}

String TParsedTransaction::ParentAccountType() const
{
    return FAccount && FAccount->ParentAccount() ? FAccount->ParentAccount()->AccountRawType()
                                                 : String();
}

String TParsedTransaction::ParentAccountName() const
{
    return FAccount && FAccount->ParentAccount() ? FAccount->ParentAccount()->AccountName()
                                                 : String();
}

String TParsedTransaction::ParentAccountID() const
{
    return FAccount && FAccount->ParentAccount() ? FAccount->ParentAccount()->AccountID()
                                                 : String();
}

double TParsedTransaction::GetSplitAmounts(int part) const
{
    // Split() closes gaps first, so part numbers match the closed list; an out-of-range part gives
    // 0.
    const std::vector<TParsedTransaction*>& split = Split();
    if (part < 0 || part >= static_cast<int>(split.size())) {
        return 0;
    }
    return split[static_cast<size_t>(part)]->SplitAmount();
}

String TParsedTransaction::GetSplitCategory(int part) const
{
    const std::vector<TParsedTransaction*>& split = Split();
    if (part < 0 || part >= static_cast<int>(split.size())) {
        return String();
    }
    return split[static_cast<size_t>(part)]->RawCategory();
}

int TParsedTransaction::AddSplitTransaction(TParsedTransaction* T)
{
    // A null part changes nothing and gives -1.
    if (!T) {
        return -1;
    }
    SetSplitParent(true);
    T->SetSplitPart(true);
    Split(); // closed first, so that the place is also the index the list reads at
    const size_t index = FSplit.Add(T);
    // The part records parent and index, which DetachSplits later uses to leave a gap without a
    // search.
    T->FSplitOf.push_back({this, index});
    return static_cast<int>(index);
}

TParsedAccount* TParsedTransaction::AssignAccount(const String& anAccountLabel,
                                                  const String& AFileName)
{
    // Exact label look-up over existing accounts; a new account is created from the file name
    // only.
    TParsedAccount* account = FindParsedAccount(anAccountLabel);
    if (!account) {
        account = NewParsedAccount(AFileName);
    }
    if (account != FAccount) {
        account->AddTransaction(this);
    }
    FTouched = true;
    return account;
}

TParsedAccount* TParsedTransaction::SwitchAccount(TParsedAccount* A)
{
    // A null account changes nothing and gives nullptr.
    if (!A) {
        return nullptr;
    }
    if (A != FAccount) {
        A->AddTransaction(this);
    }
    FTouched = true;
    return A;
}

int TParsedTransaction::NeedReverse() const
{
    const String u = UpperCase(FMemo + FPayee);
    const double amount = Amount();
    int result = 0;
    // Only small non-zero amounts (magnitude under 200) are flipped here: -5 with a matching text
    // gives -1, and 5 gives 1.
    if (amount != 0 && std::fabs(amount) < 200 &&
        TMatchHelper::Match(u, u"\"STARBUCKS\",\"DONALDS\",\"SHELL\",\"EXXO\"", false, false)) {
        result = amount > 0 ? 1 : -1;
    }
    // Checked second, so when both match this result wins: a negative amount gives 1, any other
    // gives -1.
    if (TMatchHelper::Match(u, u"\"PAYMENTTHANK\"", false, false)) {
        result = amount < 0 ? 1 : -1;
    }
    return result;
}

void TParsedTransaction::DestroyButKeepAccount(std::unique_ptr<TParsedTransaction> T)
{
    if (T && T->FAccount) {
        // Normally already out of the list; never leave a dangling entry behind.
        T->FAccount->Detach(T.get(), false);
    }
    T.reset();
}

void TParsedTransaction::PopulateSecurityById()
{
    // Does nothing before the registry exists, so reading never creates it.
    if (!SecuritiesAssigned() || SecurityID().empty()) {
        return;
    }
    // Key "TYPE:ID". The look-up folds case, so it finds entries whose type was upper-cased on
    // registration.
    if (TSecurity* security = Securities().Find(SecurityType() + u":" + SecurityID())) {
        StoreDetail(&TDetails::FSecurityName, security->Name);
        StoreDetail(&TDetails::FTicker, security->Ticker);
    }
}

void TParsedTransaction::PopulateSecurityByName()
{
    if (!SecuritiesAssigned()) {
        return;
    }
    if (SecurityName().empty()) {
        // An empty name clears any identifier and type the transaction held.
        StoreDetail(&TDetails::FSecurityID, String());
        StoreDetail(&TDetails::FSecurityType, String());
        return;
    }
    if (TSecurity* security = Securities().Find(SecurityNameKey(SecurityName()))) {
        StoreDetail(&TDetails::FSecurityID, security->ID);
        StoreDetail(&TDetails::FSecurityType, security->TypeID);
        StoreDetail(&TDetails::FTicker, security->Ticker);
    }
}

void TParsedTransaction::RegisterSecurityByName()
{
    const String key = SecurityNameKey(SecurityName());
    if (key.empty()) {
        return;
    }
    TSecurityList& list = Securities();
    TSecurity* security = list.Find(key);
    if (!security) {
        auto created = std::make_unique<TSecurity>();
        security = created.get();
        const int index = list.AddObject(key, std::move(created));
        // Name-registered entries are numbered from 1 by position; the third entry (index 2) gets
        // ID "3".
        security->ID = IntToStr(index + 1);
        security->TypeID = u"INTERNAL";
        security->Name = SecurityName();
        if (!Ticker().empty()) {
            security->Ticker = Ticker();
        }
    } else if (!Ticker().empty()) {
        security->Ticker = Ticker();
    } else {
        SetTicker(security->Ticker);
    }
    // Either way, the transaction ends with the entry's ID and type.
    SetSecurityID(security->ID);
    SetSecurityType(security->TypeID);
}

void TParsedTransaction::EnhanceMemo()
{
    // At most one branch runs, in this order; the first look-up (flags true, true) replaces the
    // payee with the memo outright.
    if (TMatchHelper::Match(FPayee, GenericPurchasePhrases, true, true)) {
        FPayee = FMemo;
    } else if (TMatchHelper::Match(FPayee, GenericPurchasePhrases, false, true) && !FMemo.empty() &&
               FPayee != FMemo) {
        // Payee and memo swap roles: payee P and memo M become payee M and memo "M P".
        String payee = std::move(FPayee);
        FPayee = FMemo;
        FMemo += u" " + payee;
    } else if (FPayee != FMemo && TMatchHelper::Match(FMemo, GenericPurchasePhrases, false, true)) {
        // A generic memo gets the payee in front: payee P and memo M give memo "P M".
        FMemo = FPayee + u" " + FMemo;
    }
    // Joins and source texts can leave runs of spaces; both fields are collapsed whichever branch
    // ran.
    CollapseDoubleSpaces(FPayee);
    CollapseDoubleSpaces(FMemo);
}

// ---- TParsedAccount ------------------------------------------------------------------------

TParsedAccount::TParsedAccount(const String& AFileName) : FFileName(AFileName)
{
    std::vector<TParsedAccount*>& accounts = State().Accounts;
    accounts.push_back(this);
    // The list size after this append joins the tick count; the third account at tick 5000 gets
    // "A3-5000".
    FListID = u"A" + IntToStr(static_cast<int64_t>(accounts.size())) + u"-" +
              IntToStr(static_cast<int64_t>(TickCount()));
}

TParsedAccount::~TParsedAccount()
{
    // Makes AddTransaction and AdoptTransaction refuse transactions during teardown.
    FDestroying = true;
    // The views notified below may still read the dates as they stand.
    SettleDates();
    // Gaps are closed, so the loop below always takes a real transaction from the end.
    CloseGaps();
    // Newest first: each leaves from the end, where no gap is left behind.
    while (FTransactions.Size() != 0) {
        TParsedTransaction* T = FTransactions.At(FTransactions.Size() - 1);
        Detach(T, false);
        // Only adopted transactions are deleted; others are just unlinked.
        if (T->FOwnedByAccount) {
            delete T;
        }
    }
    std::vector<TParsedAccount*>& accounts = State().Accounts;
    accounts.erase(std::remove(accounts.begin(), accounts.end(), this), accounts.end());
    // A child must not keep a link to a freed parent.
    for (TParsedAccount* account : accounts) {
        if (account->FParentAccount == this) {
            account->FParentAccount = nullptr;
        }
    }
    // Listeners run last, after the account has left the list and lost its transactions.
    for (const TNotifyEvent& notify : FNotifiers) {
        if (!notify) {
            continue;
        }
        try {
            notify(this);
        } catch (...) {
            // A destructor cannot pass it on; the other views still need to hear.
        }
    }
}

void TParsedAccount::Detach(TParsedTransaction* T, bool refresh)
{
    // The list holds exactly the transactions linked to this account, each at its index.
    if (T && T->FAccount == this) {
        // Without a refresh, or when T is the last one, the dates stay as they stand: a
        // recomputation still owed is made first, with T still counted.
        if (!refresh || FTransactions.Count() == 1) {
            SettleDates();
        }
        FTransactions.Remove(T->FAccountIndex, TransactionMoved);
        T->FAccount = nullptr;
    }
    if (refresh && HasTransactions()) {
        // With a refresh and transactions left, the next read recomputes the range without T; when
        // T was the last one, the range stays as it stood.
        FDatesOwed = true;
    }
}

void TParsedAccount::TransactionMoved(TParsedTransaction* T, size_t /*from*/, size_t to)
{
    // Keeps each transaction's recorded index equal to its slot after gaps close.
    T->FAccountIndex = to;
}

const std::vector<TParsedTransaction*>& TParsedAccount::CloseGaps() const
{
    return FTransactions.Close(TransactionMoved);
}

void TParsedAccount::SettleDates() const
{
    if (!FDatesOwed) {
        return;
    }
    FDatesOwed = false;
    FMinDate = 0;
    FMaxDate = 0;
    // Rebuilds from scratch over the live entries, skipping gaps left by removals.
    for (const TParsedTransaction* T : FTransactions.WithGaps()) {
        if (T) {
            WidenDates(T->Date());
        }
    }
}

void TParsedAccount::WidenDates(TDateTime d) const
{
    // 0 means no date, so undated transactions never set the range; an FMinDate of 0 likewise
    // means not set yet.
    if (d == 0) {
        return;
    }
    if (FMinDate == 0 || d < FMinDate) {
        FMinDate = d;
    }
    if (d > FMaxDate) {
        FMaxDate = d;
    }
}

const std::vector<TParsedTransaction*>& TParsedAccount::Transactions() const
{
    return CloseGaps();
}

TDateTime TParsedAccount::MinDate() const
{
    SettleDates();
    return FMinDate;
}

TDateTime TParsedAccount::MaxDate() const
{
    SettleDates();
    return FMaxDate;
}

void TParsedAccount::AddTransaction(TParsedTransaction* T)
{
    if (!T || FDestroying) {
        return;
    }
    // The list holds exactly the transactions linked to this account, so the link answers
    // without a search (a reader adds 100,000 of them).
    if (T->FAccount == this) {
        return;
    }
    if (T->FAccount && T->FAccount != this) {
        // A move from another account goes through its RemoveTransaction, so that account owes a
        // date recomputation.
        T->FAccount->RemoveTransaction(T);
    }
    // The index is recorded here because Detach removes by it.
    T->FAccountIndex = FTransactions.Add(T);
    T->FAccount = this;
    UpdateMinMaxDateForTransaction(T);
}

TParsedTransaction* TParsedAccount::AdoptTransaction(std::unique_ptr<TParsedTransaction> T)
{
    if (!T || FDestroying) {
        // When refused, T still owns the object and frees it on return.
        return nullptr;
    }
    TParsedTransaction* raw = T.release();
    // Marks the account as owner, so its destructor deletes this transaction.
    raw->FOwnedByAccount = true;
    AddTransaction(raw);
    return raw;
}

void TParsedAccount::RemoveTransaction(TParsedTransaction* T)
{
    Detach(T, true);
}

void TParsedAccount::RefreshMinMaxDate()
{
    FDatesOwed = true;
    SettleDates();
}

void TParsedAccount::UpdateMinMaxDateForTransaction(const TParsedTransaction* T)
{
    // An owed recomputation runs first, so the new date widens an up-to-date range.
    SettleDates();
    if (T) {
        WidenDates(T->Date());
    }
}

String TParsedAccount::AccountLabel() const
{
    return GetAccountLabel(FAccountName, FAccountID, FAccountRawType);
}

String TParsedAccount::QBJAccountName() const
{
    String name;
    if (!FAccountName.empty() && !FAccountID.empty()) {
        // "Checking" and "123" give "CHECKING#123".
        name = FAccountName + u"#" + FAccountID;
    } else if (!FAccountName.empty()) {
        name = FAccountName;
    } else {
        name = FAccountID;
    }
    return UpperCase(name);
}

String TParsedAccount::FinalAccountType() const
{
    return FTargetAccountRawType.empty() ? FAccountRawType : FTargetAccountRawType;
}

void TParsedAccount::ApplyBalance(bool FromBeginning, bool Backwards)
{
    const std::vector<TParsedTransaction*>& transactions = CloseGaps();
    double converted = 0;
    // A raw balance that parses overrides the stored one; otherwise FBalance is used as it is.
    if (TryStrToFloat(FRawBalance, converted)) {
        FBalance = converted;
    }
    double b = FBalance;
    // Forward: each transaction gets the running balance before its own amount, times its rate, is
    // applied.
    if (FromBeginning) {
        for (TParsedTransaction* T : transactions) {
            T->SetBalance(b);
            if (Backwards) {
                b -= T->Amount() * T->Rate();
            } else {
                b += T->Amount() * T->Rate();
            }
        }
        return;
    }
    // Backward from the last transaction: with balance 100 and the last one bringing in 30, the
    // last gets 100 and the one before gets 70 (Backwards false).
    for (auto it = transactions.rbegin(); it != transactions.rend(); ++it) {
        TParsedTransaction* T = *it;
        T->SetBalance(b);
        if (Backwards) {
            b = b + T->AmountIn() - T->AmountOut();
        } else {
            b = b - T->AmountIn() + T->AmountOut();
        }
    }
}

void TParsedAccount::PopulateSecurities()
{
    if (!SecuritiesAssigned()) {
        return;
    }
    // Transactions() closes gaps first, so no null entry is visited.
    for (TParsedTransaction* T : Transactions()) {
        T->PopulateSecurityById();
    }
}

TParsedAccount* TParsedAccount::AssignParentAccount(const String& anAccountLabel,
                                                    const String& AFileName)
{
    TParsedAccount* account = FindParsedAccount(anAccountLabel);
    if (!account) {
        account = NewParsedAccount(AFileName);
    }
    // Replaces any earlier parent.
    FParentAccount = account;
    return account;
}

uint8_t TParsedAccount::GetAccountType(const String& s)
{
    struct TRow
    {
        std::vector<String> Words;
        uint8_t Code;
    };
    // Rows are tried in order and the first word found as a substring decides, so a text naming
    // both a checking word and a card word gets the first row's code.
    static const TRow Rows[] = {
        {{u"DEBIT", u"BANK", u"CREDITUNION", u"CHECKING", u"CHEQUING"}, 1},
        {{u"CASH"}, 3},
        {{u"CREDITLINE"}, 7},
        {{u"SAVING"}, 8},
        {{u"INVESTMENT", u"INVST"}, 4},
        {{u"VISA", u"MASTER", u"AMERICAN EXPRESS", u"CREDITCARD", u"CREDIT CARD", u"CCARD"}, 2},
    };
    const String upper = UpperCase(s);
    for (const TRow& row : Rows) {
        for (const String& word : row.Words) {
            if (upper.find(word) != String::npos) {
                return row.Code;
            }
        }
    }
    // 0 when no word is found.
    return 0;
}

void TParsedAccount::AddViewNotify(TNotifyEvent NotifyProc)
{
    FNotifiers.push_back(std::move(NotifyProc));
}

String TParsedAccount::GetAccountID() const
{
    if (FAccountID.empty()) {
        return FSubAccountID;
    }
    // ID "123" with sub-ID "45" gives "123-45"; a sub-ID equal to the ID is not repeated.
    if (!FSubAccountID.empty() && FSubAccountID != FAccountID) {
        return FAccountID + u"-" + FSubAccountID;
    }
    return FAccountID;
}

String TParsedAccount::GetAccountLabel(const String& AName, const String& AId,
                                       const String& ARawType)
{
    // Name and ID join with a colon; otherwise the first non-empty of ID, name and raw type is
    // used, else "Default".
    if (!AName.empty() && !AId.empty()) {
        return AName + u":" + AId;
    }
    if (!AId.empty()) {
        return AId;
    }
    if (!AName.empty()) {
        return AName;
    }
    if (!ARawType.empty()) {
        return ARawType;
    }
    return u"Default";
}

// ---- Process-wide account list -----------------------------------------------------------

const std::vector<TParsedAccount*>& ParsedAccounts()
{
    return State().Accounts;
}

TParsedAccount* FindParsedAccount(const String& anAccountLabel)
{
    for (TParsedAccount* account : State().Accounts) {
        // Linear scan in creation order; the first account whose computed label matches exactly is
        // returned.
        if (account->AccountLabel() == anAccountLabel) {
            return account;
        }
    }
    return nullptr;
}

TParsedAccount* NewParsedAccount(const String& AFileName)
{
    // Owned by the process-wide list from here on; FreeParsedAccount or program end frees it.
    return new TParsedAccount(AFileName);
}

void FreeParsedAccount(TParsedAccount* A)
{
    delete A; // leaves the list itself
}

void FreeParsedAccounts()
{
    std::vector<TParsedAccount*>& accounts = State().Accounts;
    // The loop ends only because each destructor erases its account from this list.
    while (!accounts.empty()) {
        TParsedAccount* last = accounts.back();
        delete last; // leaves the list itself
    }
}

// ---- Output order ------------------------------------------------------------------------

int TParsedTransactionByAccount::Compare(const TParsedTransaction* L, const TParsedTransaction* R)
{
    const TParsedAccount* left = L->Account();
    const TParsedAccount* right = R->Account();
    // Transactions without an account sort first.
    if (!left && !right) {
        return 0;
    }
    if (!left) {
        return -1;
    }
    if (!right) {
        return 1;
    }
    // Then by account name in code-unit order, then by date.
    const int byName = left->AccountName().compare(right->AccountName());
    if (byName != 0) {
        return byName < 0 ? -1 : 1;
    }
    // A NaN date would break the ordering the sort relies on; it counts as no date.
    const double l = std::isnan(L->Date()) ? 0 : L->Date();
    const double r = std::isnan(R->Date()) ? 0 : R->Date();
    if (l < r) {
        return -1;
    }
    return l > r ? 1 : 0;
}

TParsedTransactionByAccount ParsedTransactionByAccount()
{
    return TParsedTransactionByAccount();
}

// ---- Securities ------------------------------------------------------------------------------

int TSecurityList::IndexOf(const String& s) const
{
    // Folded the same way as on insert, so case never decides a match.
    const auto found = FIndex.find(FoldedKey(s));
    return found == FIndex.end() ? -1 : found->second;
}

TSecurity* TSecurityList::Find(const String& s) const
{
    const int index = IndexOf(s);
    return index < 0 ? nullptr : Objects(index);
}

int TSecurityList::AddObject(const String& key, std::unique_ptr<TSecurity> security)
{
    const int index = static_cast<int>(FItems.size());
    FItems.push_back(TItem{key, std::move(security)});
    FIndex.emplace(FoldedKey(key), index); // an earlier entry under the same key stays first
    return index;
}

TSecurityList& Securities()
{
    std::unique_ptr<TSecurityList>& list = State().SecurityList;
    // Created on first use; SecuritiesAssigned reports whether that has happened.
    if (!list) {
        list = std::make_unique<TSecurityList>();
    }
    return *list;
}

bool SecuritiesAssigned()
{
    return State().SecurityList != nullptr;
}

void FreeSecurities()
{
    State().SecurityList.reset();
}

void RegisterSecurityLookup(const String& identifier, const String& identifierType,
                            const String& name, const String& ticker)
{
    const String type = identifierType.empty() ? String(u"INTERNAL") : identifierType;
    // The type is upper-cased in the key but the identifier is not; the folding look-up ignores
    // case either way.
    const String key = UpperCase(type) + u":" + identifier;
    TSecurityList& list = Securities();
    TSecurity* security = list.Find(key);
    if (!security) {
        auto created = std::make_unique<TSecurity>();
        security = created.get();
        const int index = list.AddObject(key, std::move(created));
        // Identifier-registered entries get their position from 0 as ID; the first entry gets "0".
        security->ID = IntToStr(index);
        security->TypeID = type;
    }
    // An existing entry has both name and ticker replaced, even by empty values.
    security->Name = name;
    security->Ticker = ticker;
}

void RegisterSecurityLookup(const String& name, const String& ticker, const String& identifierType)
{
    const String key = SecurityNameKey(name);
    TSecurityList& list = Securities();
    TSecurity* security = list.Find(key);
    if (!security) {
        auto created = std::make_unique<TSecurity>();
        security = created.get();
        const int index = list.AddObject(key, std::move(created));
        security->ID = IntToStr(index + 1);
        security->TypeID = u"INTERNAL";
    }
    security->Name = name;
    // The ticker is replaced only by a non-empty value.
    if (!ticker.empty()) {
        security->Ticker = ticker;
    }
    // TypeID always takes the given type, which also replaces the "INTERNAL" just set on a new
    // entry.
    security->TypeID = identifierType;
}
