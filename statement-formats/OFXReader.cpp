// The reading side of TOFXParser (the writing side is OFXWriter.cpp).

#include "statement-formats/OFXParser.h"

#include "statement-formats/FormatLimits.h"
#include "statement-formats/StatementText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// OFXStrToDate, false for a text that makes no valid date and time.
bool TryOFXStrToDate(const String& s, TDateTime& result);
// A transaction's date: TryOFXStrToDate of a text whose part before any "." or "[" is eight to
// fourteen digits, two for each part. "2024011" is "20240115" cut short, not 1 January.
bool ReadOFXDate(const String& s, TDateTime& result);

enum class TTag : uint8_t
{
    Other,
    // the end of the data
    DataEnd,
    // securities
    SecList,
    SecListEnd,
    SecInfo,
    SecInfoEnd,
    SecName,
    Ticker,
    // statements
    CCStatement,
    Statement,
    InvStatement,
    BankTranList,
    CCStatementEnd,
    StatementEnd,
    InvStatementEnd,
    // account
    AccountID,
    CCAccountTo,
    CCAccountToEnd,
    BankID,
    BranchID,
    IntuBID,
    Org,
    FID,
    Currency,
    AccountType,
    DateStart,
    DateEnd,
    LedgerBalance,
    AvailableBalance,
    LedgerBalanceEnd,
    BalanceAmount,
    // transaction boundaries
    TransactionStart,
    TransactionEnd,
    InvestmentStart,
    InvestmentEnd,
    // transaction values (UniqueID and UniqueIDType also name a security)
    TrnType,
    DatePosted,
    DateSettle,
    DateUser,
    DateTrade,
    Amount,
    FitID,
    Name,
    Memo,
    CheckNum,
    RefNum,
    CurRate,
    CurSym,
    UniqueID,
    UniqueIDType,
    Units,
    UnitPrice,
    Markup,
    Commission,
    OptSellType,
    OptBuyType,
    Fees,
};

// Collected transaction values, one slot each.
enum TSlot
{
    slTrnType,
    slDatePosted,
    slDateSettle,
    slDateUser,
    slDateTrade,
    slAmount,
    slFitID,
    slName,
    slMemo,
    slCheckNum,
    slRefNum,
    slCurRate,
    slCurSym,
    slUniqueID,
    slUniqueIDType,
    slUnits,
    slUnitPrice,
    slMarkup,
    slCommission,
    slOptSellType,
    slOptBuyType,
    slFees,
    slCount
};

constexpr const char16_t* InvestmentNames[] = {
    u"BUYDEBT",        u"BUYMF",     u"BUYOPT",     u"BUYOTHER", u"BUYSTOCK",
    u"CLOSUREOPT",     u"INCOME",    u"INVEXPENSE", u"JRNLFUND", u"JRNLSEC",
    u"MARGININTEREST", u"REINVEST",  u"RETOFCAP",   u"SELLDEBT", u"SELLMF",
    u"SELLOPT",        u"SELLOTHER", u"SELLSTOCK",  u"SPLIT",    u"TRANSFER"};

struct TTagInfo
{
    TTag Tag = TTag::Other;
    int Slot = -1; // the value slot of a transaction tag
};

char16_t UpperAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

// Tags by their text, brackets included ("<STMTTRN>"), in ASCII upper case: an open-addressed
// table with a short hash, looked up straight from the text read (a few dozen tags are looked
// up for every record of a statement).
class TTagTable
{
public:
    TTagTable()
    {
        add(u"</OFX>", TTag::DataEnd);
        add(u"</OFC>", TTag::DataEnd);
        add(u"<SECLIST>", TTag::SecList);
        add(u"</SECLIST>", TTag::SecListEnd);
        add(u"<SECINFO>", TTag::SecInfo);
        add(u"</SECINFO>", TTag::SecInfoEnd);
        add(u"<SECNAME>", TTag::SecName);
        add(u"<TICKER>", TTag::Ticker);
        add(u"<CCSTMTRS>", TTag::CCStatement);
        add(u"<STMTRS>", TTag::Statement);
        add(u"<INVSTMTRS>", TTag::InvStatement);
        add(u"<BANKTRANLIST>", TTag::BankTranList);
        add(u"</CCSTMTRS>", TTag::CCStatementEnd);
        add(u"</STMTRS>", TTag::StatementEnd);
        add(u"</INVSTMTRS>", TTag::InvStatementEnd);
        add(u"<ACCTID>", TTag::AccountID);
        add(u"<CCACCTTO>", TTag::CCAccountTo);
        add(u"</CCACCTTO>", TTag::CCAccountToEnd);
        add(u"<BANKID>", TTag::BankID);
        add(u"<BRANCHID>", TTag::BranchID);
        add(u"<INTU.BID>", TTag::IntuBID);
        add(u"<ORG>", TTag::Org);
        add(u"<FID>", TTag::FID);
        add(u"<CURDEF>", TTag::Currency);
        add(u"<ACCTTYPE>", TTag::AccountType);
        add(u"<DTSTART>", TTag::DateStart);
        add(u"<DTEND>", TTag::DateEnd);
        add(u"<LEDGERBAL>", TTag::LedgerBalance);
        add(u"<AVAILBAL>", TTag::AvailableBalance);
        add(u"</LEDGERBAL>", TTag::LedgerBalanceEnd);
        add(u"<BALAMT>", TTag::BalanceAmount);
        add(u"<STMTTRN>", TTag::TransactionStart);
        add(u"</STMTTRN>", TTag::TransactionEnd);
        for (const char16_t* name : InvestmentNames) {
            add(u"<" + String(name) + u">", TTag::InvestmentStart);
            add(u"</" + String(name) + u">", TTag::InvestmentEnd);
        }
        add(u"<TRNTYPE>", TTag::TrnType, slTrnType);
        add(u"<DTPOSTED>", TTag::DatePosted, slDatePosted);
        add(u"<DTSETTLE>", TTag::DateSettle, slDateSettle);
        add(u"<DTUSER>", TTag::DateUser, slDateUser);
        add(u"<DTTRADE>", TTag::DateTrade, slDateTrade);
        add(u"<TRNAMT>", TTag::Amount, slAmount);
        add(u"<TOTAL>", TTag::Amount, slAmount);
        add(u"<FITID>", TTag::FitID, slFitID);
        add(u"<NAME>", TTag::Name, slName);
        add(u"<MEMO>", TTag::Memo, slMemo);
        add(u"<CHECKNUM>", TTag::CheckNum, slCheckNum);
        add(u"<REFNUM>", TTag::RefNum, slRefNum);
        add(u"<CURRATE>", TTag::CurRate, slCurRate);
        add(u"<CURSYM>", TTag::CurSym, slCurSym);
        add(u"<UNIQUEID>", TTag::UniqueID, slUniqueID);
        add(u"<UNIQUEIDTYPE>", TTag::UniqueIDType, slUniqueIDType);
        add(u"<UNITS>", TTag::Units, slUnits);
        add(u"<UNITPRICE>", TTag::UnitPrice, slUnitPrice);
        add(u"<MARKUP>", TTag::Markup, slMarkup);
        add(u"<COMMISSION>", TTag::Commission, slCommission);
        add(u"<OPTSELLTYPE>", TTag::OptSellType, slOptSellType);
        add(u"<OPTBUYTYPE>", TTag::OptBuyType, slOptBuyType);
        add(u"<FEES>", TTag::Fees, slFees);
    }

    // The tag's entry, its letters compared in ASCII upper case; Other when it is none.
    TTagInfo Find(std::u16string_view tag) const
    {
        if (tag.size() < FShortest || tag.size() > FLongest) {
            return TTagInfo{};
        }
        for (size_t k = Hash(tag) & Mask;; k = (k + 1) & Mask) {
            const TEntry& entry = FEntries[k];
            if (entry.Name.empty()) {
                return TTagInfo{};
            }
            if (entry.Name.size() == tag.size() &&
                std::equal(tag.begin(), tag.end(), entry.Name.begin(),
                           [](char16_t c, char16_t upper) { return UpperAscii(c) == upper; })) {
                return entry.Info;
            }
        }
    }

private:
    struct TEntry
    {
        String Name;
        TTagInfo Info;
    };
    // Room for about three times the tags, so that probes stay short.
    static constexpr size_t Size = 256;
    static constexpr size_t Mask = Size - 1;

    // From the length and three letters (every tag has at least "<", two letters and ">"); the
    // 0x20 bit, which tells a letter's case, is left out.
    static size_t Hash(std::u16string_view tag)
    {
        const size_t n = tag.size();
        const auto unit = [&tag](size_t k) { return static_cast<size_t>(tag[k] & ~0x20u); };
        return n * 97 + unit(1) * 31 + unit(2) * 7 + unit(n - 2);
    }

    void add(const String& name, TTag tag, int slot = -1)
    {
        size_t k = Hash(name) & Mask;
        while (!FEntries[k].Name.empty()) {
            k = (k + 1) & Mask;
        }
        FEntries[k] = TEntry{name, TTagInfo{tag, slot}};
        FShortest = std::min(FShortest, name.size());
        FLongest = std::max(FLongest, name.size());
    }

    std::array<TEntry, Size> FEntries;
    size_t FShortest = Size;
    size_t FLongest = 0;
};

const TTagTable& TagTable()
{
    static const TTagTable table;
    return table;
}

// s with every "&amp;" (in any letter case) as "&", written to result.
void ConvertSpecialCharactersTo(std::u16string_view s, String& result)
{
    result.clear();
    size_t from = 0;
    while (true) {
        const size_t amp = FindEitherUnit(s, from, u'&', u'&');
        if (amp == std::u16string_view::npos) {
            result.append(s.substr(from));
            return;
        }
        result.append(s.substr(from, amp + 1 - from));
        from = amp + 1;
        if (s.size() - from >= 4 && (s[from] | 0x20) == u'a' && (s[from + 1] | 0x20) == u'm' &&
            (s[from + 2] | 0x20) == u'p' && s[from + 3] == u';') {
            from += 4;
        }
    }
}

// One ParseStrings call.
class TOFXRun
{
public:
    TOFXRun(const TLineViews& lines, const String& fileName, const TLoadCallback& load,
            const TImportItemCallback& view, TReadNotes& notes)
        : FLines(lines), FFileName(FileNamePart(fileName)), FLoad(load), FView(view), FNotes(notes)
    {
    }

    int Run();

private:
    // The kinds of what the reading goes on without (kind 0 is the decoding's).
    enum TNote : unsigned
    {
        NoteNoEndTag = 1,
        NoteNoStartTag,
        NoteNoDate,
        NoteNoAmount,
        NoteEndsInRecord,
        NoteEndsInStatement,
        NoteBelowCents,
        NoteEndsInData,
    };

    bool Load(int mode, int progress) const { return !FLoad || FLoad(mode, progress); }
    void NoteAtEnd();
    // The index of the segment holding a position of FText (0 when none does), and its line.
    size_t SegmentOf(size_t position) const;
    size_t LineAt(size_t position) const;
    // Positions of FText move back by count: what lies before is consumed.
    void DropSegments(size_t count);
    // A transaction still open ends without its end tag, at the current pair. Only an open one
    // is made at a statement's boundary: the investment action outlives its record.
    void EndOpenTransaction();
    bool ReadMore();
    bool ReadPair();
    void Process();
    void ProcessSecurities(TTag tag);
    void ProcessStatement(TTag tag);
    void CreateTransaction();
    TParsedAccount* NewAccount(uint8_t typeCode, const String& rawType);
    TParsedAccount& CurrentAccount();
    void DropAccount(TParsedAccount* account);
    String ValueError(TSlot slot, const String& what) const;
    std::unique_ptr<TParsedTransaction> TakeOwned(TParsedTransaction* T);
    void Deliver();
    void FreeEmptyAccounts();

    const TLineViews& FLines;
    const String FFileName;
    const TLoadCallback& FLoad;
    const TImportItemCallback& FView;
    TReadNotes& FNotes;

    // Input: the text read is one line as it stands, or, once a pair runs on past the end of a
    // line, the lines joined in the buffer; FPos marks what is consumed. A file of one long line
    // is thus read in place, not copied, and never copied again for every tag.
    size_t FNextLine = 0;
    bool FStarted = false;
    // Before the start: a line showed the file is OFX all the same (its header, or the end tag
    // of its data), so a missing start tag is damage, not another kind of file.
    bool FOFXSeen = false;
    std::u16string_view FText;
    bool FInBuffer = false;
    String FBuffer;
    size_t FPos = 0;
    // Where the search for the next bracket goes on after more input came in.
    size_t FScan = 0;
    // Where each line's text starts in FText, with its 1-based line number, in order.
    std::vector<std::pair<size_t, size_t>> FSegments;

    // The current pair, in the buffer (the tag as written): a pair is read whole before the
    // next one, and is processed again (replay) without more input.
    std::u16string_view FTag;
    std::u16string_view FValue;
    TTagInfo FInfo;
    bool FReplay = false;
    size_t FTagLine = 0;

    std::vector<TParsedAccount*> FAccounts;
    TParsedAccount* FAccount = nullptr;
    bool FInStatement = false;
    bool FInTransaction = false;
    bool FInLedger = false;
    bool FInCCTo = false;
    bool FPending = false;
    bool FClear = false;
    std::array<String, slCount> FValues;
    std::array<bool, slCount> FPresent{};
    std::array<size_t, slCount> FValueLine{};
    String FInvestmentAction;
    // Lines of the open transaction's start tag, of the open statement's, and of the first
    // transaction value met in a statement outside any transaction since the last boundary.
    size_t FRecordLine = 0;
    size_t FStatementLine = 0;
    size_t FLooseLine = 0;
    bool FStopped = false;
    // The end tag of the data ("</OFX>") was read.
    bool FDataEnded = false;

    bool FInSecList = false;
    bool FRegister = false;
    String FSecurityID;
    String FSecurityIDType;
    String FSecurityName;
    String FSecurityTicker;

    int FCreated = 0;
    // The transactions made and not yet handed over.
    // The transactions made and not yet handed over, in the order made.
    std::vector<std::unique_ptr<TParsedTransaction>> FOwned;
    // The first of FOwned that may not be handed over yet; the addresses of FOwned sorted, with
    // their index, made when the accounts list their transactions in another order.
    size_t FNextOwned = 0;
    std::vector<std::pair<TParsedTransaction*, size_t>> FOwnedIndex;
    TReadBudget FBudget;
};

int TOFXRun::Run()
{
    Load(0, 0);
    try {
        while (FReplay || FNextLine < FLines.size() || FPos < FText.size()) {
            if (!Load(1, FCreated)) {
                FStopped = true;
                break;
            }
            if (FReplay) {
                FReplay = false;
            } else if (!ReadPair()) {
                break;
            }
            Process();
        }
        if (!FStarted) {
            throw EStatementFormatError(
                FLines.empty() ? String(u"The file is empty.")
                : FOFXSeen
                    ? String(u"The file is an OFX file whose <OFX> tag, where its data start, is "
                             u"missing or damaged: its transactions cannot be found.")
                    : String(u"The file holds no <OFX> tag: it is no OFX file."));
        }
        NoteAtEnd();
        Deliver();
    } catch (...) {
        FOwned.clear();
        FreeEmptyAccounts();
        FNotes.Finish();
        Load(2, 0);
        throw;
    }
    if (FAccount != nullptr && !FAccount->HasTransactions()) {
        DropAccount(FAccount);
    }
    FNotes.Finish();
    Load(2, 0);
    return FCreated;
}

void TOFXRun::NoteAtEnd()
{
    if (FStopped) {
        return;
    }
    if (FInTransaction) {
        FNotes.Add(NoteEndsInRecord, FRecordLine,
                   u"the file ends inside the transaction begun on this line, which is left out.");
    } else if (FInStatement) {
        FNotes.Add(NoteEndsInStatement, FStatementLine,
                   u"the file ends inside the statement begun on this line (no end tag closes "
                   u"it): what followed may be missing.");
    } else if (!FDataEnded) {
        // Cut between statements, or inside the tag that would open the next: the statements
        // read are whole, but more may have followed.
        FNotes.Add(NoteEndsInData, FLines.size(),
                   u"the file ends here without the end tag of its data (</OFX>): statements "
                   u"that followed may be missing.");
    }
}

size_t TOFXRun::SegmentOf(size_t position) const
{
    const auto after =
        std::upper_bound(FSegments.begin(), FSegments.end(), position,
                         [](size_t p, const std::pair<size_t, size_t>& s) { return p < s.first; });
    return after == FSegments.begin() ? 0 : static_cast<size_t>(after - FSegments.begin()) - 1;
}

size_t TOFXRun::LineAt(size_t position) const
{
    return FSegments.empty() ? 0 : FSegments[SegmentOf(position)].second;
}

void TOFXRun::DropSegments(size_t count)
{
    // The segment holding the new start stays, from offset 0.
    FSegments.erase(FSegments.begin(),
                    FSegments.begin() + static_cast<std::ptrdiff_t>(SegmentOf(count)));
    for (auto& segment : FSegments) {
        segment.first = segment.first > count ? segment.first - count : 0;
    }
}

bool TOFXRun::ReadMore()
{
    while (FNextLine < FLines.size()) {
        const std::u16string_view line = FLines[FNextLine++];
        size_t from = 0;
        if (!FStarted) {
            size_t at = line.find(u"<OFX>");
            if (at == std::u16string_view::npos) {
                at = line.find(u"<OFC>");
            }
            if (at == std::u16string_view::npos) {
                FOFXSeen = FOFXSeen || line.find(u"OFXHEADER") != std::u16string_view::npos ||
                           line.find(u"<?OFX") != std::u16string_view::npos ||
                           line.find(u"</OFX>") != std::u16string_view::npos;
                continue;
            }
            FStarted = true;
            from = at + 5;
        }
        const std::u16string_view text = TrimView(line.substr(from));
        if (FPos >= FText.size()) {
            // Nothing left over: the line is read where it is.
            FText = text;
            FInBuffer = false;
            FPos = 0;
            FScan = 0;
            FSegments.assign(1, {0, FNextLine});
            return true;
        }
        if (!FInBuffer) {
            // What is left of a line is copied once; the lines after it are appended.
            FBuffer.assign(FText.substr(FPos));
            FScan = FScan > FPos ? FScan - FPos : 0;
            DropSegments(FPos);
            FPos = 0;
            FInBuffer = true;
        } else if (FPos >= FBuffer.size() / 2) {
            // Drop what is consumed once it is most of the buffer: appending stays linear.
            FBuffer.erase(0, FPos);
            FScan = FScan > FPos ? FScan - FPos : 0;
            DropSegments(FPos);
            FPos = 0;
        }
        if (!text.empty()) {
            FSegments.emplace_back(FBuffer.size(), FNextLine);
        }
        FBuffer.append(text);
        FText = FBuffer;
        return true;
    }
    return false;
}

bool TOFXRun::ReadPair()
{
    // The tag: text from a "<" to the next ">"; a ">" before any "<" is dropped with the text
    // before it.
    while (true) {
        // Nearly always the value before ended at this tag's "<".
        const size_t from = std::max(FPos, FScan);
        const size_t at = from < FText.size() && FText[from] == u'<'
                              ? from
                              : FindEitherUnit(FText, from, u'<', u'>');
        if (at != String::npos) {
            // Text before a "<" belongs to no tag; a ">" before any "<" goes with it.
            if (FText[at] == u'<') {
                FPos = at;
                FScan = at + 1;
                FTagLine = LineAt(at);
                break;
            }
            FPos = at + 1;
            FScan = FPos;
            continue;
        }
        FScan = FText.size();
        if (!ReadMore()) {
            // A tail without any bracket holds no pair: the reading ends here.
            FPos = FText.size();
            return false;
        }
    }
    // FPos is at the "<" now and stays there until the value is complete too: more input may
    // move the text, and drops only what lies before FPos.
    size_t gt = String::npos;
    while (true) {
        gt = FindEitherUnit(FText, FScan, u'>', u'>');
        if (gt != String::npos) {
            break;
        }
        FScan = FText.size();
        if (!ReadMore()) {
            break; // the end of the input closes the tag
        }
    }
    const size_t tagSize = (gt == String::npos ? FText.size() : gt + 1) - FPos;
    FScan = FPos + tagSize;

    // The value: the text up to the next "<", which stays for the next tag.
    size_t next = String::npos;
    while (true) {
        next = FindEitherUnit(FText, FScan, u'<', u'<');
        if (next != String::npos) {
            break;
        }
        FScan = FText.size();
        if (!ReadMore()) {
            break;
        }
    }
    const size_t valueStart = FPos + tagSize;
    const size_t valueEnd = next == String::npos ? FText.size() : next;
    FTag = FText.substr(FPos, tagSize);
    FValue = TrimView(FText.substr(valueStart, valueEnd - valueStart));
    FPos = valueEnd;
    FScan = FPos;

    FInfo = TagTable().Find(FTag);
    // A value may be stored several times over (raw and cleaned forms).
    FBudget.ChargeText(FValue.size() + FTag.size(), 4);
    return true;
}

void TOFXRun::Process()
{
    const TTag tag = FInfo.Tag;
    FDataEnded = FDataEnded || tag == TTag::DataEnd;
    ProcessSecurities(tag);
    ProcessStatement(tag);
    if (!FInStatement) {
        // A transaction the statement's end closed goes with its statement.
        if (FPending) {
            FPending = false;
            FClear = true;
            CreateTransaction();
        }
        if (FAccount != nullptr && !FAccount->HasTransactions()) {
            DropAccount(FAccount);
        }
        return;
    }

    switch (tag) {
    case TTag::AccountID:
        if (!FInCCTo) {
            CurrentAccount().SetAccountID(String(FValue));
        } else if (CurrentAccount().SubAccountID().empty()) {
            FAccount->SetSubAccountID(String(FValue));
        } else if (FAccount->SubAccountID() != FValue) {
            // Transfers to a second card account: from here on an account of its own.
            TParsedAccount* previous = FAccount;
            TParsedAccount* account =
                NewAccount(previous->AccountType(), previous->AccountRawType());
            account->SetAccountID(previous->AccountID());
            account->SetAccountName(previous->AccountName());
            account->SetCurrency(previous->Currency());
            account->SetBankID(previous->BankID());
            account->SetBranchID(previous->BranchID());
            account->SetIntuBID(previous->IntuBID());
            account->SetSubAccountID(String(FValue));
        }
        break;
    case TTag::CCAccountTo:
        FInCCTo = true;
        break;
    case TTag::CCAccountToEnd:
        FInCCTo = false;
        break;
    case TTag::BankID:
        CurrentAccount().SetBankID(String(FValue));
        break;
    case TTag::BranchID:
        CurrentAccount().SetBranchID(String(FValue));
        break;
    case TTag::IntuBID:
        CurrentAccount().SetIntuBID(String(FValue));
        break;
    case TTag::Org:
        CurrentAccount().SetFinancialOrganization(String(FValue));
        break;
    case TTag::FID:
        CurrentAccount().SetFinancialOrganizationID(String(FValue));
        break;
    case TTag::Currency:
        CurrentAccount().SetCurrency(String(FValue));
        break;
    case TTag::AccountType: {
        TParsedAccount& account = CurrentAccount();
        const String type(FValue);
        account.SetAccountName(type);
        account.SetAccountRawType(type);
        account.SetAccountType(TParsedAccount::GetAccountType(type));
        break;
    }
    case TTag::DateStart:
    case TTag::DateEnd:
        break;
    case TTag::LedgerBalance:
        FInLedger = true;
        break;
    case TTag::AvailableBalance:
    case TTag::LedgerBalanceEnd:
        FInLedger = false;
        break;
    case TTag::BalanceAmount:
        if (FInLedger) {
            String balance(FValue);
            const char16_t separator = FormatSettings().DecimalSeparator;
            if (separator != u'.') {
                const size_t dot = balance.find(u'.');
                if (dot != String::npos) {
                    balance[dot] = separator;
                }
            }
            CurrentAccount().SetRawBalance(balance);
        }
        break;
    case TTag::TransactionStart:
    case TTag::InvestmentStart:
        if (tag == TTag::InvestmentStart) {
            FInvestmentAction.clear();
            for (const char16_t c : FTag.substr(1, FTag.size() - 2)) {
                FInvestmentAction += UpperAscii(c);
            }
        } else {
            FInvestmentAction.clear();
        }
        if (FInTransaction) {
            // The record before lost its end tag: it ends here, and this start comes again.
            EndOpenTransaction();
            FReplay = true;
        } else {
            FInTransaction = true;
            FPending = false;
            FClear = true;
            FRecordLine = FTagLine;
            FLooseLine = 0;
        }
        break;
    case TTag::TransactionEnd:
    case TTag::InvestmentEnd:
        if (FInTransaction) {
            FPending = true;
            FInTransaction = false;
        } else {
            if (FLooseLine != 0) {
                FNotes.Add(NoteNoStartTag, FLooseLine,
                           u"a transaction whose start tag is missing begins here and ends on "
                           u"line " +
                               IntToStr(static_cast<int64_t>(FTagLine)) + u"; it is left out.");
            }
            FPending = false;
            FClear = false;
        }
        FLooseLine = 0;
        break;
    default:
        break;
    }

    if (FPending) {
        FPending = false;
        FClear = true;
        CreateTransaction();
    }
    if (FClear) {
        FClear = false;
        for (size_t slot = 0; slot < slCount; ++slot) {
            FValues[slot].clear();
            FPresent[slot] = false;
        }
    }
    if (FInTransaction && FInfo.Slot >= 0) {
        const auto slot = static_cast<size_t>(FInfo.Slot);
        if (tag == TTag::Name || tag == TTag::Memo) {
            ConvertSpecialCharactersTo(FValue, FValues[slot]);
        } else {
            FValues[slot] = FValue;
        }
        FPresent[slot] = true;
        FValueLine[slot] = FTagLine;
    } else if (FInfo.Slot >= 0 && FLooseLine == 0) {
        FLooseLine = FTagLine;
    }
}

void TOFXRun::EndOpenTransaction()
{
    if (!FInTransaction) {
        return;
    }
    FNotes.Add(NoteNoEndTag, FRecordLine,
               u"the transaction begun on this line has no end tag; it ends at the tag on line " +
                   IntToStr(static_cast<int64_t>(FTagLine)) + u".");
    FPending = true;
    FInTransaction = false;
}

void TOFXRun::ProcessSecurities(TTag tag)
{
    switch (tag) {
    case TTag::SecList:
        FInSecList = true;
        FSecurityID.clear();
        FSecurityIDType.clear();
        FSecurityName.clear();
        FSecurityTicker.clear();
        break;
    case TTag::SecInfo:
        FRegister = false;
        break;
    case TTag::SecInfoEnd:
        FRegister = true;
        break;
    case TTag::SecListEnd:
        FInSecList = false;
        FRegister = true;
        break;
    default:
        if (FInSecList) {
            if (tag == TTag::UniqueID) {
                FSecurityID = FValue;
            } else if (tag == TTag::UniqueIDType) {
                FSecurityIDType = FValue;
            } else if (tag == TTag::SecName) {
                FSecurityName = FValue;
            } else if (tag == TTag::Ticker) {
                FSecurityTicker = FValue;
            }
        }
        break;
    }
    if (FRegister) {
        if (!FSecurityID.empty()) {
            FBudget.Charge(sizeof(TSecurity));
            RegisterSecurityLookup(FSecurityID, FSecurityIDType, FSecurityName, FSecurityTicker);
        }
        FSecurityID.clear();
        FSecurityIDType.clear();
        FSecurityName.clear();
        FSecurityTicker.clear();
        FRegister = false;
    }
}

void TOFXRun::ProcessStatement(TTag tag)
{
    const bool start = tag == TTag::CCStatement || tag == TTag::Statement ||
                       tag == TTag::InvStatement || (tag == TTag::BankTranList && !FInStatement);
    const bool end =
        tag == TTag::CCStatementEnd || tag == TTag::StatementEnd || tag == TTag::InvStatementEnd;
    if (start) {
        if (FInStatement) {
            // A statement without its end tag ends where the next one starts.
            EndOpenTransaction();
            FInStatement = false;
            FInCCTo = false;
            FReplay = true;
        } else {
            FInStatement = true;
            FStatementLine = FTagLine;
            FLooseLine = 0;
            if (tag == TTag::CCStatement) {
                NewAccount(2, u"Credit Card");
            } else if (tag == TTag::InvStatement) {
                NewAccount(4, u"Investment");
            } else {
                NewAccount(1, u"Bank");
            }
        }
        FInLedger = false;
    } else if (end) {
        if (FInStatement) {
            EndOpenTransaction();
            FInStatement = false;
            FLooseLine = 0;
        } else {
            FInStatement = true;
        }
        FInCCTo = false;
        FInLedger = false;
    }
}

TParsedAccount* TOFXRun::NewAccount(uint8_t typeCode, const String& rawType)
{
    FBudget.Charge(sizeof(TParsedAccount));
    TParsedAccount* account = NewParsedAccount(FFileName);
    account->SetAccountType(typeCode);
    account->SetAccountRawType(rawType);
    FAccounts.push_back(account);
    FAccount = account;
    return account;
}

TParsedAccount& TOFXRun::CurrentAccount()
{
    if (FAccount == nullptr) {
        NewAccount(0, String());
    }
    return *FAccount;
}

void TOFXRun::DropAccount(TParsedAccount* account)
{
    FAccounts.erase(std::remove(FAccounts.begin(), FAccounts.end(), account), FAccounts.end());
    if (FAccount == account) {
        FAccount = nullptr;
    }
    FreeParsedAccount(account);
}

String TOFXRun::ValueError(TSlot slot, const String& what) const
{
    return UnreadableValue(FValueLine[slot], what, FValues[slot]);
}

void TOFXRun::CreateTransaction()
{
    FBudget.Charge(sizeof(TParsedTransaction));
    auto T = std::make_unique<TParsedTransaction>();
    bool received = false;
    auto present = [this](TSlot slot) { return FPresent[slot]; };
    auto value = [this](TSlot slot) -> const String& { return FValues[slot]; };
    // An empty date or number is none; one that does not read stops the reading.
    auto given = [&](TSlot slot) { return present(slot) && !value(slot).empty(); };
    auto dateIn = [&](TSlot slot) {
        TDateTime date = 0;
        if (!ReadOFXDate(value(slot), date)) {
            throw EStatementFormatError(ValueError(slot, u"date"));
        }
        return date;
    };
    auto amount = [&](TSlot slot, const char16_t* what) {
        double read = 0;
        if (!ReadFileAmount(value(slot), read)) {
            throw EStatementFormatError(ValueError(slot, what));
        }
        return read;
    };

    bool hasDate = false;
    TDateTime date = 0;
    for (const TSlot slot : {slDatePosted, slDateUser, slDateSettle, slDateTrade}) {
        if (given(slot)) {
            date = dateIn(slot);
            hasDate = true;
            break;
        }
    }
    if (hasDate) {
        T->SetDate(date);
        received = true;
    }
    // A date of its own counts as a value; one filled in from the transaction's date does not.
    auto dateOf = [&](TSlot slot, void (TParsedTransaction::*set)(TDateTime)) {
        if (given(slot)) {
            (T.get()->*set)(dateIn(slot));
            received = true;
        } else if (hasDate) {
            (T.get()->*set)(date);
        }
    };
    dateOf(slDateUser, &TParsedTransaction::SetInitiatedDate);
    dateOf(slDateSettle, &TParsedTransaction::SetSettleDate);
    dateOf(slDateTrade, &TParsedTransaction::SetTradeDate);
    auto text = [&](TSlot slot, void (TParsedTransaction::*set)(const String&)) {
        if (present(slot)) {
            (T.get()->*set)(value(slot));
            received = true;
        }
    };
    text(slOptSellType, &TParsedTransaction::SetOptionSellType);
    text(slOptBuyType, &TParsedTransaction::SetOptionBuyType);
    if (given(slAmount)) {
        const double read = amount(slAmount, u"amount");
        if (BelowCents(read)) {
            FNotes.Add(NoteBelowCents, FValueLine[slAmount], BelowCentsNote(value(slAmount)));
        }
        T->SetAmount(read);
        received = true;
    }
    text(slCurSym, &TParsedTransaction::SetCurrency);
    if (given(slCurRate)) {
        const double rate = amount(slCurRate, u"currency rate");
        if (rate > 0) {
            T->SetRate(rate);
            received = true;
        }
    }
    text(slMemo, &TParsedTransaction::SetRawMemo);
    text(slMemo, &TParsedTransaction::SetMemo);
    text(slName, &TParsedTransaction::SetRawName);
    text(slName, &TParsedTransaction::SetPayee);
    text(slCheckNum, &TParsedTransaction::SetCheckNum);
    text(slRefNum, &TParsedTransaction::SetReference2);
    text(slFitID, &TParsedTransaction::SetReference);
    if (!FInvestmentAction.empty()) {
        T->SetInvestmentAction(FInvestmentAction);
        received = true;
    }
    text(slTrnType, &TParsedTransaction::SetTransType);
    if (present(slUniqueID)) {
        T->SetSecurityID(value(slUniqueID));
        T->SetSecurityType(value(slUniqueIDType));
        received = true;
    }
    auto number = [&](TSlot slot, const char16_t* what, void (TParsedTransaction::*set)(double)) {
        if (given(slot)) {
            (T.get()->*set)(amount(slot, what));
            received = true;
        }
    };
    number(slUnitPrice, u"unit price", &TParsedTransaction::SetPrice);
    number(slCommission, u"commission", &TParsedTransaction::SetCommission);
    number(slUnits, u"number of units", &TParsedTransaction::SetQuantity);
    number(slFees, u"fees", &TParsedTransaction::SetFees);
    number(slMarkup, u"markup", &TParsedTransaction::SetMarkup);
    if (!received) {
        return;
    }
    // A date or a bank transaction's amount that is not there would be made up.
    if (!hasDate) {
        FNotes.Add(NoteNoDate, FRecordLine,
                   u"the transaction begun on this line has no date; it is left out.");
        return;
    }
    if (FInvestmentAction.empty() && !given(slAmount)) {
        FNotes.Add(NoteNoAmount, FRecordLine,
                   u"the transaction begun on this line has no amount; it is left out.");
        return;
    }
    ++FCreated;
    T->SetRow(FCreated);
    CurrentAccount().AddTransaction(T.get());
    FOwned.push_back(std::move(T));
}

void TOFXRun::Deliver()
{
    const std::vector<TParsedAccount*> accounts = FAccounts;
    for (TParsedAccount* account : accounts) {
        const std::vector<TParsedTransaction*> transactions = account->Transactions();
        const bool newestFirst =
            transactions.size() >= 2 && transactions.front()->Date() > transactions.back()->Date();
        account->ApplyBalance(newestFirst, newestFirst);
        account->PopulateSecurities();
        for (size_t i = 0; i < transactions.size(); ++i) {
            // Only what this run still holds: a receiver may have freed what it was given.
            std::unique_ptr<TParsedTransaction> T = TakeOwned(transactions[i]);
            if (!T) {
                continue;
            }
            T->EnhanceMemo();
            if (FView) {
                FView(T.release());
            } else {
                account->AdoptTransaction(std::move(T));
            }
            if (!Load(1, static_cast<int>(i))) {
                break;
            }
        }
    }
    // What was not handed over stays with its account, which owns it from here on.
    for (std::unique_ptr<TParsedTransaction>& T : FOwned) {
        if (T) {
            if (TParsedAccount* account = T->Account()) {
                account->AdoptTransaction(std::move(T));
            }
        }
    }
    FOwned.clear();
}

std::unique_ptr<TParsedTransaction> TOFXRun::TakeOwned(TParsedTransaction* T)
{
    // Nearly always the accounts list the transactions in the order they were made.
    while (FNextOwned < FOwned.size() && !FOwned[FNextOwned]) {
        ++FNextOwned;
    }
    if (FNextOwned < FOwned.size() && FOwned[FNextOwned].get() == T) {
        return std::move(FOwned[FNextOwned++]);
    }
    if (FOwnedIndex.empty()) {
        FOwnedIndex.reserve(FOwned.size());
        for (size_t k = 0; k < FOwned.size(); ++k) {
            if (FOwned[k]) {
                FOwnedIndex.emplace_back(FOwned[k].get(), k);
            }
        }
        std::sort(FOwnedIndex.begin(), FOwnedIndex.end());
    }
    const auto found = std::lower_bound(FOwnedIndex.begin(), FOwnedIndex.end(),
                                        std::pair<TParsedTransaction*, size_t>(T, 0));
    if (found != FOwnedIndex.end() && found->first == T && FOwned[found->second].get() == T) {
        return std::move(FOwned[found->second]);
    }
    return nullptr;
}

void TOFXRun::FreeEmptyAccounts()
{
    const std::vector<TParsedAccount*> accounts = FAccounts;
    for (TParsedAccount* account : accounts) {
        if (!account->HasTransactions()) {
            DropAccount(account);
        }
    }
}

} // namespace

int TOFXParser::ParseFile(const String& FileName, const TLoadCallback& LoadCallback,
                          const TImportItemCallback& ViewCallback, std::vector<String>* Warnings)
{
    TReadNotes notes(Warnings);
    // The bytes go once decoded: a large file is not held twice while it is read.
    const String text = [&] {
        const std::string bytes = ReadStatementFile(FileName);
        RefusePDFData(bytes, u"an OFX");
        return DecodeStatementText(bytes, &notes);
    }();
    const TLineViews lines = SplitLines(text);
    TOFXRun run(lines, FileName, LoadCallback, ViewCallback, notes);
    return run.Run();
}

int TOFXParser::ParseStrings(const TStringList& Lines, const String& FileName,
                             const TLoadCallback& LoadCallback,
                             const TImportItemCallback& ViewCallback, std::vector<String>* Warnings)
{
    const TLineViews lines = LinesOf(Lines);
    TReadNotes notes(Warnings);
    TOFXRun run(lines, FileName, LoadCallback, ViewCallback, notes);
    return run.Run();
}

namespace {

// Characters index to index + count - 1 (from 0) of text as an integer, 0 when there are none
// or they do not read as one.
int DatePart(std::u16string_view text, size_t index, size_t count)
{
    if (index >= text.size()) {
        return 0;
    }
    const std::u16string_view part = text.substr(index, count);
    int value = 0;
    for (const char16_t c : part) {
        if (c < u'0' || c > u'9') {
            // Signs, blanks and the like: as the integer reader takes them.
            return StrToIntDef(String(part), 0);
        }
        value = value * 10 + (c - u'0');
    }
    return value;
}

// What FractionMilliseconds gives for "." and one to three digits, by the digits with zeros
// added (".5" and ".500" read as the same number): worked out once for each.
const std::array<int16_t, 1000>& ShortFractions()
{
    static const std::array<int16_t, 1000> table = [] {
        std::array<int16_t, 1000> milliseconds{};
        for (int k = 0; k < 1000; ++k) {
            const char text[] = {'.', static_cast<char>('0' + k / 100),
                                 static_cast<char>('0' + k / 10 % 10),
                                 static_cast<char>('0' + k % 10)};
            double value = 0;
            std::from_chars(text, text + sizeof text, value);
            const double ms = std::trunc(value * 1000);
            milliseconds[static_cast<size_t>(k)] =
                static_cast<int16_t>(ms >= 0 && ms < 1000 ? static_cast<int>(ms) : 1000);
        }
        return milliseconds;
    }();
    return table;
}

// The fraction of a second written from its "." on, in milliseconds (1000 when it does not fit
// below a second), read with the user's decimal separator; 0 when it does not read.
int FractionMilliseconds(std::u16string_view fraction)
{
    const TFormatSettings& settings = FormatSettings();
    double value = 0;
    // A "." and digits, as OFX writes it: read as the number reader would read that text.
    char ascii[24];
    bool plain = settings.DecimalSeparator == u'.' && fraction.size() >= 2 &&
                 fraction.size() <= sizeof ascii;
    for (size_t i = 0; plain && i < fraction.size(); ++i) {
        const char16_t c = fraction[i];
        plain = i == 0 || (c >= u'0' && c <= u'9');
        ascii[i] = static_cast<char>(c);
    }
    if (plain && fraction.size() <= 4) {
        size_t digits = 0;
        for (size_t i = 1; i < 4; ++i) {
            digits = digits * 10 + (i < fraction.size() ? static_cast<size_t>(ascii[i] - '0') : 0);
        }
        return ShortFractions()[digits];
    }
    if (plain) {
        std::from_chars(ascii, ascii + fraction.size(), value);
    } else if (!TryStrToFloat(String(fraction), value, settings) || !std::isfinite(value)) {
        return 0;
    }
    const double ms = std::trunc(value * 1000);
    return ms >= 0 && ms < 1000 ? static_cast<int>(ms) : 1000;
}

bool TryOFXStrToDate(const String& s, TDateTime& result)
{
    result = 0;
    // Cut at the first "[", and the first "." before it, found in one pass.
    std::u16string_view text(s);
    size_t dot = std::u16string_view::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'[') {
            text = text.substr(0, i);
            break;
        }
        if (text[i] == u'.' && dot == std::u16string_view::npos) {
            dot = i;
        }
    }
    int milliseconds = 0;
    if (dot != std::u16string_view::npos) {
        milliseconds = FractionMilliseconds(text.substr(dot));
        text = text.substr(0, dot);
    }
    const int year = DatePart(text, 0, 4);
    const int month = DatePart(text, 4, 2);
    const int day = DatePart(text, 6, 2);
    const int hour = DatePart(text, 8, 2);
    const int minute = DatePart(text, 10, 2);
    const int second = DatePart(text, 12, 2);
    TDateTime date = 0;
    if (!TryEncodeDate(year, month, day, date) || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59 || milliseconds > 999) {
        return false;
    }
    result = date + EncodeTime(hour, minute, second, milliseconds);
    return true;
}

bool ReadOFXDate(const String& s, TDateTime& result)
{
    result = 0;
    const size_t end = std::min(s.find(u'.'), s.find(u'['));
    const size_t digits = std::min(end, s.size());
    for (size_t i = 0; i < digits; ++i) {
        if (s[i] < u'0' || s[i] > u'9') {
            return false;
        }
    }
    return digits >= 8 && digits <= 14 && digits % 2 == 0 && TryOFXStrToDate(s, result);
}

} // namespace

TDateTime TOFXParser::OFXStrToDate(const String& s)
{
    TDateTime date = 0;
    TryOFXStrToDate(s, date);
    return date;
}

String TOFXParser::ConvertSpecialCharacters(const String& s)
{
    String result;
    ConvertSpecialCharactersTo(s, result);
    return result;
}
