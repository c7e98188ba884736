// Section titles and table flushing: a table is closed by opening the next one, which takes
// over what the closed one knew; titles such as DEPOSITS, CHECKS or DAILY BALANCE set the
// sense of the table they open.
#include "statement/PDFStatementParser.h"

#include "model/AppLog.h"
#include "model/MatchHelper.h"
#include "model/ParserCommons.h"
#include "statement/CompleteTable.h"
#include "statement/HeadingWords.h"

#include <algorithm>

namespace {

// The widest gap between consecutive lines among the table's last few (0 with fewer than two):
// how far apart the table prints its rows. Looking at a few keeps the question cheap on a long
// table.
int RecentRowGap(const TCompleteTable& table)
{
    constexpr size_t RecentLines = 8;
    const auto& lines = table.Lines;
    int widest = 0;
    const size_t from = lines.size() > RecentLines ? lines.size() - RecentLines : 1;
    for (size_t k = from; k < lines.size(); ++k) {
        const int gap = lines[k]->Top - lines[k - 1]->Bottom;
        // Lines on another page lie above their predecessor: no gap of the table.
        if (gap > 0 && lines[k]->Top > lines[k - 1]->Top) {
            widest = std::max(widest, gap);
        }
    }
    return widest;
}

const String TotalWords =
    u"\"TOTAL DEBITS\",\"TOTAL CREDITS\",\"TOTAL INTEREST\",\"TOTAL DEPOSIT\",\"TOTAL WITH\","
    u"\"TOTAL CHAR\",\"TOTAL PAY\",\"TOTAL EL\",\"TOTAL ADD\",\"TOTAL SUB\",\"TOTAL NEW\","
    u"\"TOTAL CHE\",\"TOTAL ATM\",\"TOTAL FEE\"";

const String TableStopWords =
    u"\"Please detach here\",\"Gap in check sequence\",\"THERE WERE\",\"continued on\","
    u"\"NEW BALANCE\",\"MINIMUM PAYMENT\",\"PAYMENT DUE DATE\",\"AMOUNT PAID\",\"TOTAL DUES\"";

const String NonTransactionWords =
    u"\"RETURNED CHECKS\",\"Summary of checks written\",\"Items returned unpaid\","
    u"\"CHECKS LISTED ARE ALSO\",\"Summary of Automatic Deductions\",\"DAILY LEDGER\","
    u"\"DAILY BALANCES\",\"DAILY BALANCE SUMMARY\",\"DAILY ENDING\",\"DAILY BALANCE\","
    u"\"SERVICE CHARGE SUMMARY\",\"CHECKS PAID SUMMARY\",\"Daily Ledger Balances\","
    u"\"INTEREST CHARGE CALCULATION\",\"SUMMARY OF YOUR\",\"DAILY BALANCE INFORMATION\","
    u"\"SUMMARY OF ACCOUNTS\",\"Summary of Checks\",\"Interessi Creditori\",\"Riassunto scalare\","
    u"\"Saldo complessivo\",\" Movimentazione depositi vincolati\",\"Zůstatek podle data\","
    u"\"Business Value Checking Summary\",\"Premier Rewards\",\"Activity summary\","
    u"\"DAILY BALANCE SUMMARY\",\"ACCOUNT BALANCE SUMMARY\",\"BALANCE BY DATE\","
    u"\"IMPORTANT INFORMATION\",\"DAILY CLOSING BALANCE\"";

const String AccountInfoWords =
    u"\"STATEMENT DATE\",\"AVERAGE COLLECTED\",\"AVERAGE LENDER\",\"ACCOUNT NUMBER\","
    u"\"CHEQUE ACCOUNT NUMBER\",\"CLASSIC BUSINESS ACC\",\"STATEMENT OF ACCOUNT\","
    u"\"DETAILED STATEMENT\"";

const String TransactionSectionWords =
    u"\"ACCOUNT ACTIVITY\",\"ACCOUNT ACTIVITY SUMMARY\",\"Transactions by Date\","
    u"\"Transaksiegeskiedenis\",\"TRANSACTION DETAIL\",\"TRANSACTIONS\",\"TRANSACTION HISTORY\","
    u"\"ACCOUNT DETAIL\",\"Details of your account activity\",\"TRANSACTION DETAIL\","
    u"\"TRANSACTION DETAILS CONTINUED\",\"Account Activity Details\",\"ATM Transaction Summary\","
    u"\"Your Premier Bank Account details\",\"ACTIVITY IN DATE ORDER\","
    u"\"YOUR DETAILED STATEMENT\",\"Account transaction details\",\"Card transaction details\","
    u"\"DAILY ACCOUNT ACTIVITY\",\"Extrato\",\"ACCOUNT DETAIL\",\"DETAILEDSTATEMENT\","
    u"\"HERESWHATHAPPENED\"";

const String DebitSectionWords =
    u"\"PURCHASES\",\"WITHDRAWALS\",\"ELECTRONIC PAYMENTS\",\"SUBTRACTIONS\",\"CHARGES\","
    u"\"OTHER WITHDRAWALS AND CHARGES\",\"FEES\",\"DEBITS\",\"SERVICE FEES\",\"NEW CHARGES\","
    u"\"SERVICE CHARGES\",\"BANKING CHECK CARD WITHDRAWALS\","
    u"\"ONLINE AND ELECTRONIC BANKING DEDUCTIONS\",\"OTHER DEDUCTIONS\",\"OTHER DEBITS\","
    u"\"ATM DEBIT CARD WITHDRAWALS\",\"OTHER WITHDRAWALS\",\"ELECTRONIC DEBITS\","
    u"\"OTHER DEBITS\",\"CHECK CARD PURCHASES\",\"ATM/Misc. Check Card Transactions\","
    u"\"ACH DEDUCTIONS\",\"OTHER DEDUCTIONS\",\"POS Purchases\",\"ELECTRONIC WITHDRAWALS\","
    u"\"plateb\",\"OTROS DÉBITOS\",\"DÉBITOS\",\"CARGOS\",\"ÉBITOS\",\"ARGOS\","
    u"\"Transfer Out and Debits\",\"STANDARD PURCHASES\",\"Purchases and Adjustments\","
    u"\"PURCHASE\",\"Online and Electronic Banking Deductions\","
    u"\"ATMMisc Check Card Transactions\",\"DEBIT CARD TRANSACTIONS\"";

const String CreditSectionWords =
    u"\"DEPOSITS\",\"ADDITIONS\",\"PAYMENTS AND OTHER CREDITS\",\"CREDITS\","
    u"\"Electronic Deposits\",\"ALL CREDIT ACTIVITY\",\"ATM DEPOSITS\",\"OTHER ADDITIONS\","
    u"\"ACH ADDITIONS\",\"ATM Deposits and Additions\",\"CRÉDITOS\",\"RÉDITOS\",\"ABONOS\","
    u"\"Transfer In and Credits\",\"Money Added\"";

// Titles by which a statement says that what follows is not its account's transactions.
const String OutsideTransactionsWords =
    u"\"NOT PART OF\",\"SHOULD IGNORE\",\"TO BE IGNORED\",\"PLEASE IGNORE\","
    u"\"TRANSACTIONS STOP HERE\",\"END OF TRANSACTIONS\"";

const String SummarySectionWords =
    u"\"CARDHOLDER SUMMARY\",\"SUMMARY THIS PERIOD\",\"STATEMENT OF ACCOUNT\"";

const String VetoWords = u"\"RATES\",\"TRANSIT\"";

// The same answer as matching the words "0" to "9" anywhere.
bool HoldsDigit(const String& s)
{
    for (char16_t c : s) {
        if (c >= u'0' && c <= u'9') {
            return true;
        }
    }
    return false;
}

// Every title word holds a letter: a text without one matches none.
bool HasLetter(const String& s)
{
    for (char16_t c : s) {
        if (IsLetter(c)) {
            return true;
        }
    }
    return false;
}

bool StartsWithWord(const String& s, const String& words)
{
    return HasLetter(s) && TMatchHelper::Match(s, words, false, true);
}

bool HoldsWord(const String& s, const String& words)
{
    return HasLetter(s) && TMatchHelper::Match(s, words, false, false);
}

bool ProfileIn(std::initializer_list<int> profiles)
{
    for (int p : profiles) {
        if (StatementOption == p) {
            return true;
        }
    }
    return false;
}

// The text of the printed line from the element at i on: a title may reach here split into
// its words.
String LineText(TPage& page, int i)
{
    const TTextElement* e = page.Texts[static_cast<size_t>(i)].get();
    String text = e->Value();
    for (int k = i + 1;
         k < static_cast<int>(page.Texts.size()) && k <= i + TCompleteTable::MaxCells; ++k) {
        const TTextElement* t = page.Texts[static_cast<size_t>(k)].get();
        if (t->Top > e->Bottom() || t->Bottom() < e->Top) {
            break;
        }
        text += u" " + t->Value();
    }
    return text;
}

TTextElement* At(TPage& page, int i)
{
    return (i >= 0 && i < static_cast<int>(page.Texts.size())) ? page.Texts[i].get() : nullptr;
}

enum class TSectionKind
{
    None,
    Debits,
    Checks,
    Credits
};

// The kind of transaction a title's words name, word by word: money out (a debit or a checks
// title word), money in, or none when its words name both or neither.
TSectionKind SectionKindInWords(const String& text)
{
    TSectionKind kind = TSectionKind::None;
    for (size_t from = 0; from < text.size();) {
        const String rest = text.substr(from);
        TSectionKind here = TSectionKind::None;
        if (StartsWithWord(rest, DebitSectionWords)) {
            here = TSectionKind::Debits;
        } else if (StartsWithWord(rest, ChecksSectionWords)) {
            here = TSectionKind::Checks;
        } else if (StartsWithWord(rest, CreditSectionWords)) {
            here = TSectionKind::Credits;
        }
        if (here != TSectionKind::None) {
            if (kind == TSectionKind::None) {
                kind = here;
            } else if ((kind == TSectionKind::Credits) != (here == TSectionKind::Credits)) {
                return TSectionKind::None;
            }
        }
        const size_t blank = text.find(u' ', from);
        if (blank == String::npos) {
            break;
        }
        from = blank + 1;
    }
    return kind;
}

} // namespace

void TPDFStatementParser::FlushTable(bool keepheader, const String& NewHeaderText, bool keepskip)
{
    if (CurrentTable && CurrentTable->skip && keepheader && NewHeaderText.empty()) {
        keepheader = false;
    }
    if (ProfileIn({17, 30})) {
        keepheader = false;
    }
    if (NewHeaderText.empty() && ProfileIn({24, 25, 27})) {
        keepheader = false;
    }
    TCompleteTable* old = CurrentTable;
    if (old && !old->Lines.empty() && !old->skip) {
        LastGoodTable = old;
    }

    CompleteTables.push_back(std::make_unique<TCompleteTable>(&TableArena()));
    TCompleteTable* table = CompleteTables.back().get();
    CurrentTable = table;
    table->LastDate = LastDate;

    if (old) {
        table->debits = old->debits;
        table->credits = old->credits;
        // Lines read without a heading each close their table with keepskip; the section
        // they belong to (a daily-balance list) stays one that yields nothing.
        table->skip = keepskip ? old->skip : false;
        table->checks = old->checks;
        table->alltransactions = old->alltransactions;
        table->fromdate = old->fromdate;
        table->todate = old->todate;
        // A line read without a heading closes its table; the next line's is the same table.
        if (keepheader || keepskip) {
            table->DatesSeen = old->DatesSeen;
        }
        if (keepheader) {
            table->GoesOnFrom = old;
            table->HeadingsAsRead = old->HeadingsAsRead;
            // A table carried over a page break prints its rows as before.
            table->AmountLineHabit = old->AmountLineHabit;
            // The carried headings start at the top of the page, so everything on the
            // following pages lies below them. The elements are shared with the old table.
            for (TTextElement* heading : old->Header.Texts) {
                heading->Top = 0;
                table->Header.AddText(heading);
            }
        }
        if (!old->Lines.empty() && keepheader && ProfileIn({15, 20, 21})) {
            table->debits = false;
            table->credits = false;
        }
        if (!keepheader && NewHeaderText.empty()) {
            table->debits = false;
            table->credits = false;
            table->alltransactions = false;
            table->checks = false;
            table->skip = false;
        }
        if (ProfileIn({24, 25, 26})) {
            table->debits = false;
            table->credits = false;
            table->checks = false;
        }
        if (LastGoodTable && NewHeaderText == LastGoodTable->HeaderText) {
            table->debits = LastGoodTable->debits;
            table->credits = LastGoodTable->credits;
            table->checks = LastGoodTable->checks;
        }
    }
    table->HeaderText = NewHeaderText;
    if (OutsideTransactions) {
        table->skip = true;
    }
    log(u"flush table");
}

bool TPDFStatementParser::SectionTitleStep(TPage& page, int& i, TRunState& state)
{
    TTextElement* e = At(page, i);
    if (!e || !CurrentTable) {
        return false;
    }
    const String text = e->Value();
    TTextElement* e1 = At(page, i + 1);
    TTextElement* previous = At(page, i - 1);
    const TLine& header = CurrentTable->Header;

    if (!e->isText()) {
        return false;
    }
    if (header.Right > 0 && header.Right < e->Left) {
        return false;
    }
    if (ProfileIn({3, 15})) {
        return false;
    }
    if (!TTextElement::TextOnlyOnLine(e, i, page)) {
        return false;
    }
    // A debit and a credit title side by side are column headings, not section titles.
    const String debitOrChecks = DebitSectionWords + u"," + ChecksSectionWords;
    if (i > 0 && e1) {
        if ((StartsWithWord(e1->Value(), debitOrChecks) &&
             StartsWithWord(text, CreditSectionWords)) ||
            (StartsWithWord(text, debitOrChecks) && previous &&
             StartsWithWord(previous->Value(), CreditSectionWords))) {
            return false;
        }
    }

    // Nor is a debit or credit title that has a heading of the other kind on its printed line,
    // left or right of it, whatever stands between them or is read with either ("Plimsk
    // Gandrel Deposits" before "Withdrawals Balance", "Withdrawals" before "Deposits
    // Balance"): a heading row names both kinds of money, a section title one.
    const bool debitTitle = StartsWithWord(text, debitOrChecks);
    if (debitTitle || StartsWithWord(text, CreditSectionWords)) {
        const String& otherKind = debitTitle ? CreditSectionWords : DebitSectionWords;
        auto otherOnLine = [&](int step) {
            for (int k = i + step; std::abs(k - i) <= TCompleteTable::MaxCells; k += step) {
                const TTextElement* t = At(page, k);
                if (!t || t->Bottom() < e->Middle() || t->Top > e->Middle()) {
                    return false;
                }
                const bool beside = step < 0 ? t->Right() < e->Left : t->Left > e->Right();
                if (beside && HoldsWord(t->Value(), otherKind)) {
                    return true;
                }
            }
            return false;
        };
        if (otherOnLine(-1) || otherOnLine(1)) {
            return false;
        }
    }

    const bool e1Allows = !e1 || e1->isText() || e->Top < e1->Top;
    const bool vetoed = HoldsWord(text, VetoWords);
    if (HoldsWord(LineText(page, i), OutsideTransactionsWords)) {
        // Every table from here on yields nothing, until a title opens transactions again.
        OutsideTransactions = true;
        FlushTable(false, text, false);
        LastGoodTable = nullptr;
        log(u"not the account's transactions");
        log(text);
        ++i;
        return true;
    }
    auto logTitle = [&](const char16_t* kind) {
        log(kind);
        log(text);
    };
    auto setFlags = [&](bool debits, bool credits) {
        CurrentTable->debits = debits;
        CurrentTable->credits = credits;
        CurrentTable->skip = false;
        CurrentTable->checks = false;
        CurrentTable->alltransactions = false;
    };
    ++i; // unless a kind says otherwise, the walk goes on with the next element

    if (HoldsWord(text, TotalWords) && !ProfileIn({6, 10}) && e1Allows) {
        FlushTable(false, text, false);
        logTitle(u"totals");
        return true;
    }
    if (HoldsWord(text, TableStopWords) && !vetoed) {
        FlushTable(false, text, false);
        logTitle(u"tablestop");
        return true;
    }
    // A gap of more than two text heights below the last line ends the table, unless the
    // table's own rows lie that far apart and the text starts right of the row's first cell
    // (a grid with airy rows, where a description's second line is as far below its row as
    // the next row is; a footer starts at the margin).
    if (!CurrentTable->Lines.empty() && !CurrentTable->Lines.back()->Texts.empty()) {
        const TLine* last = CurrentTable->Lines.back();
        const int height = last->Texts.back()->Height;
        const int gap = e->Top - last->Bottom;
        const bool airyRow =
            e->Left > last->Texts.front()->Right() && gap <= RecentRowGap(*CurrentTable) + height;
        if (gap > 2 * height && !airyRow) {
            const int bottom = last->Bottom;
            FlushTable(true, String(), false);
            log(u"flush:" + text + u":" + IntToStr(e->Top) + u";" + IntToStr(bottom) + u";" +
                IntToStr(height));
        }
    }
    if (StartsWithWord(text, NonTransactionWords) && !vetoed) {
        FlushTable(false, text, false);
        CurrentTable->skip = true;
        CurrentTable->debits = true;
        CurrentTable->credits = true;
        LastGoodTable = nullptr;
        logTitle(u"non transactions");
        return true;
    }
    if (StartsWithWord(text, AccountInfoWords) && StatementOption != 22 && !vetoed) {
        FlushTable(false, CurrentTable->HeaderText, false);
        CurrentTable->debits = false;
        CurrentTable->credits = false;
        CurrentTable->checks = false;
        return true;
    }
    if (StartsWithWord(text, TransactionSectionWords) && Length(CleanText(text)) < 40 && e1Allows &&
        !vetoed) {
        OutsideTransactions = false;
        FlushTable(StartsWithWord(text, u"\"STATEMENT\""), text, false);
        setFlags(false, false);
        logTitle(u"transactions");
        return true;
    }
    if (TMatchHelper::Match(text, u"\"TRANSFERS\"", true, true) && e1Allows && !vetoed) {
        const bool closedWasDebit = CurrentTable->debits;
        FlushTable(state.keepHeaderOnSection, text, false);
        setFlags(false, false);
        if (StatementOption == 16) {
            if (closedWasDebit) {
                CurrentTable->debits = true;
            } else {
                CurrentTable->credits = true;
            }
        }
        logTitle(u"transfers");
        return true;
    }
    auto openDebits = [&]() {
        TTextElement* afterE1 = At(page, i + 1); // i already points at e1
        const bool headingFollows =
            e1 && afterE1 &&
            HeaderMatchSure(e1->Value(), afterE1->Value(),
                            static_cast<std::uint8_t>(StatementOption), String());
        const bool keep = headingFollows || ProfileIn({6, 10, 13, 17, 19, 23})
                              ? false
                              : state.keepHeaderOnSection;
        FlushTable(keep, text, false);
        setFlags(true, false);
        logTitle(u"withdrawals");
        return true;
    };
    auto openChecks = [&]() {
        const bool keep =
            ProfileIn({2, 6, 10, 13, 17, 19, 21, 23}) ? false : state.keepHeaderOnSection;
        FlushTable(keep, text, false);
        setFlags(true, false);
        CurrentTable->checks = true;
        logTitle(u"checks");
        // The rest of the title's row belongs to the title; the walk goes on below it or at
        // the next heading.
        int j = i;
        while (j < static_cast<int>(page.Texts.size()) - 1) {
            TTextElement* t = page.Texts[j].get();
            if (t->Top == e->Top && !t->Crowded) {
                e->SetValue(e->Value() + u" " + t->Value());
                e->Width = t->Right() - e->Left;
                RemoveText(page, j);
                continue;
            }
            if (e->Bottom() < t->Top) {
                i = j;
                return true;
            }
            if (t->Top > e->Top &&
                HeaderMatchSure(t->Value(), String(), static_cast<std::uint8_t>(StatementOption),
                                String())) {
                i = j;
                return true;
            }
            ++j;
        }
        return true;
    };
    auto openCredits = [&]() {
        const bool keep = ProfileIn({2, 6, 13, 17, 19, 23}) ? false : state.keepHeaderOnSection;
        FlushTable(keep, text, false);
        setFlags(false, true);
        logTitle(u"deposits");
        return true;
    };
    if ((StartsWithWord(text, DebitSectionWords) ||
         (StartsWithWord(text, u"\"PAYMENTS\"") && StatementType != 2)) &&
        !ProfileIn({3, 5, 10}) && !HoldsDigit(text) && e1Allows && !vetoed) {
        return openDebits();
    }
    if (StartsWithWord(text, SummarySectionWords)) {
        FlushTable(false, text, false);
        setFlags(false, false);
        logTitle(u"hard brake");
        return true;
    }
    if (StartsWithWord(text, ChecksSectionWords) && Length(CleanText(text)) < 40 &&
        ((!HoldsDigit(text) && e1Allows) || WebPrinted)) {
        return openChecks();
    }
    if ((StartsWithWord(text, CreditSectionWords) ||
         (StartsWithWord(text, u"\"PAYMENTS\"") && StatementType == 2)) &&
        !vetoed && !ProfileIn({5, 10}) && !HoldsDigit(text) && e1Allows) {
        return openCredits();
    }
    // A title over a heading row of its own opens a section of one kind of transaction
    // wherever its words name the kind ("ATM Withdrawals & Debits"), and an account number
    // on its row ("Checks Paid Account # 000009752") takes nothing from it.
    if (!vetoed && Length(CleanText(text)) < 40 && HeadingRowBelow(page, i - 1)) {
        switch (SectionKindInWords(text)) {
        case TSectionKind::Debits:
            if (!ProfileIn({5, 10})) {
                return openDebits();
            }
            break;
        case TSectionKind::Checks:
            return openChecks();
        case TSectionKind::Credits:
            if (!ProfileIn({5, 10})) {
                return openCredits();
            }
            break;
        case TSectionKind::None:
            break;
        }
    }
    --i;
    return false;
}
