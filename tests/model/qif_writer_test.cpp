/*
 * Tests how TQIFParser writes QIF text. TransactionToQIF turns one transaction into the lines of a
 * record for a chosen target program, and QIFAccountInfo writes the account header and type lines.
 * Other helpers cover dates, investment actions, account types and text cleanup. The fixture sets
 * the global format settings to US English and resets the parser's static options before each
 * test, then restores both afterwards, because the writer reads both. Record renders a transaction
 * as UTF-8 lines and Field picks the lines that start with one code letter, so a test can check
 * one field without matching the whole record.
 */
#include "model/QIFParser.h"

#include "model/ParsedTransaction.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

using TLines = std::vector<std::string>;

// Converts each entry to UTF-8 in order so gmock matchers can compare against narrow literals; an
// empty list gives an empty vector.
TLines Utf8Lines(const TStringList& list)
{
    TLines lines;
    for (const String& s : list) {
        lines.push_back(ToUtf8(s));
    }
    return lines;
}

class QIFWriter : public testing::Test
{
protected:
    void SetUp() override
    {
        // The current settings are copied before being overwritten so TearDown can put them back;
        // some tests change FormatSettings directly and rely on this.
        FSavedSettings = FormatSettings();
        FormatSettings() = TFormatSettings::EnglishUS();
        // Options set through SetDateFormat, SetLimitMemo, SetLimitCategory and
        // SetPassTransactionID are static, so they are reset here and again in TearDown to keep
        // one test's choices out of the next.
        TQIFParser::ResetOptions();
    }
    void TearDown() override
    {
        FormatSettings() = FSavedSettings;
        TQIFParser::ResetOptions();
        FreeParsedAccounts();
    }

    // 14 March 2018, check 101, money in 12.50, memo and payee ATM DEPOSIT.
    static std::unique_ptr<TParsedTransaction> AtmDeposit()
    {
        auto T = std::make_unique<TParsedTransaction>();
        // Adding 13/24 of a day puts the time at 13:00, so the tests also show that the date line
        // keeps only the day.
        T->SetDate(EncodeDate(2018, 3, 14) + 13.0 / 24);
        T->SetCheckNum(u"101");
        T->SetAmount(12.5);
        T->SetMemo(u"ATM DEPOSIT");
        T->SetPayee(u"ATM DEPOSIT");
        return T;
    }

    // The defaults are a point as decimal separator, two amount decimals, six share decimals and a
    // forced cleared mark, so a test passes only the options it varies.
    static TLines Record(TParsedTransaction& T, uint8_t target, bool decimalComma = false,
                         int amountDecimals = 2, int sharesDecimals = 6,
                         bool alwaysMarkCleared = true)
    {
        TStringList lines;
        TQIFParser::TransactionToQIF(T, lines, decimalComma, amountDecimals, sharesDecimals,
                                     alwaysMarkCleared, target);
        return Utf8Lines(lines);
    }

    // The lines of the record with the given field code.
    static TLines Field(const TLines& record, char code)
    {
        TLines found;
        for (const std::string& line : record) {
            // The empty check comes first so line[0] is never read on an empty string; lines keep
            // record order, so a code written twice, such as two N lines, is returned twice.
            if (!line.empty() && line[0] == code) {
                found.push_back(line);
            }
        }
        return found;
    }

private:
    // Holds the global settings from SetUp until TearDown writes them back.
    TFormatSettings FSavedSettings;
};

}  // namespace

TEST_F(QIFWriter, BankRecordForQuicken2015)
{
    auto T = AtmDeposit();
    // Quicken 2015 order: date with an apostrophe before the year, check number, amount, cleared
    // mark, memo, payee, then the closing caret; C* comes from the always-cleared default.
    EXPECT_THAT(Record(*T, QIFTargetQuicken2015), ElementsAre("D03/14'2018", "N101", "T12.50", "C*",
                                                              "MATM DEPOSIT", "PATM DEPOSIT", "^"));
}

TEST_F(QIFWriter, MoneyOutIsNegativeAndMYOBHasItsOwnDateAndNoClearedLine)
{
    auto T = AtmDeposit();
    T->SetAmount(-12.5);
    EXPECT_THAT(
        Record(*T, QIFTargetQuicken2015),
        ElementsAre("D03/14'2018", "N101", "T-12.50", "C*", "MATM DEPOSIT", "PATM DEPOSIT", "^"));
    // MYOB writes DD/MM/YY, so 14 March 2018 becomes 14/03/18, and it writes no C line even with
    // the always-cleared option on.
    EXPECT_THAT(Record(*T, QIFTargetMYOB),
                ElementsAre("D14/03/18", "N101", "T-12.50", "MATM DEPOSIT", "PATM DEPOSIT", "^"));
}

TEST_F(QIFWriter, EmptyFieldsLeaveNoLines)
{
    auto T = AtmDeposit();
    T->SetMemo(u"");
    T->SetCheckNum(u"");
    // Empty memo and check number produce no M or N line at all, rather than a line holding only
    // the code.
    EXPECT_THAT(Record(*T, QIFTargetQuicken2015),
                ElementsAre("D03/14'2018", "T12.50", "C*", "PATM DEPOSIT", "^"));
    // Without the always-cleared option the transaction's own (empty) mark decides.
    EXPECT_THAT(Record(*T, QIFTargetQuicken2015, false, 2, 6, false),
                ElementsAre("D03/14'2018", "T12.50", "PATM DEPOSIT", "^"));
    // With always-cleared off, a non-empty mark on the transaction is copied into the C line as it
    // stands.
    T->SetCleared(u"X");
    EXPECT_THAT(Field(Record(*T, QIFTargetQuicken2015, false, 2, 6, false), 'C'),
                ElementsAre("CX"));
}

TEST_F(QIFWriter, PayeeAndMemoCharactersQuickenReadsOtherwise)
{
    auto T = AtmDeposit();
    T->SetPayee(u"JOE'S*CAFE");
    T->SetMemo(u"Wow! Great\u2026");
    // In these strings Cleanup turns the apostrophe into a space and the asterisk into a hyphen,
    // and turns both the exclamation mark and the ellipsis into a point.
    const TLines record = Record(*T, QIFTargetQuicken2015);
    EXPECT_THAT(Field(record, 'P'), ElementsAre("PJOE S-CAFE"));
    EXPECT_THAT(Field(record, 'M'), ElementsAre("MWow. Great."));
}

TEST_F(QIFWriter, CategoryLineCarriesTagsAsClasses)
{
    struct TCase
    {
        const char16_t* Category;
        const char16_t* Tag;
        const char* Line;  // nullptr: no "L" line
        const char* Why;
    };
    // Commas and points are removed from the category, each comma-separated tag is trimmed and
    // appended as " /tag", and a tag that already starts with a slash gets no second one; with no
    // category the line still starts with a space before the class.
    const TCase Cases[] = {
        {u"Food, Dining.", u"Trip", "LFood Dining /Trip", "commas and points leave the category"},
        {u"Food, Dining.", u"", "LFood Dining", "no tag, no class part"},
        {u"Food", u"/Trip", "LFood /Trip", "a leading slash is kept, not doubled"},
        {u"Food", u"a, b,c", "LFood /a /b /c", "several tags become several classes"},
        {u"", u"", nullptr, "nothing to write"},
        {u"", u"Trip", "L /Trip", "a class without category"},
        {u"Transfer", u"X", "LTransfer /X", "a tagged transfer is an ordinary category"},
    };
    for (const TCase& c : Cases) {
        auto T = AtmDeposit();
        T->SetRawCategory(c.Category);
        T->SetRawTag(c.Tag);
        const TLines lines = Field(Record(*T, QIFTargetQuicken2015), 'L');
        // A null Line marks the case where no L line may appear, checked with an empty
        // ElementsAre.
        if (c.Line == nullptr) {
            EXPECT_THAT(lines, ElementsAre()) << c.Why;
        } else {
            EXPECT_THAT(lines, ElementsAre(c.Line)) << c.Why;
        }
    }
}

TEST_F(QIFWriter, TransferNamesTheOtherAccountFromThePayee)
{
    struct TCase
    {
        const char16_t* Payee;
        const char* Line;
    };
    // In these cases the payee text after "to" or "from", matched regardless of case, becomes the
    // L line; a payee with neither gives no L line, so "Transfer" is not written alone.
    const TCase Cases[] = {
        {u"Transfer to Savings 123", "LSavings 123"},
        {u"ONLINE TRANSFER FROM Checking", "LChecking"},
        {u"ATM", nullptr},
    };
    for (const TCase& c : Cases) {
        auto T = AtmDeposit();
        T->SetRawCategory(u"Transfer");
        T->SetPayee(c.Payee);
        const TLines lines = Field(Record(*T, QIFTargetQuicken2015), 'L');
        if (c.Line == nullptr) {
            EXPECT_THAT(lines, ElementsAre()) << ToUtf8(c.Payee);
        } else {
            EXPECT_THAT(lines, ElementsAre(c.Line)) << ToUtf8(c.Payee);
        }
    }
}

TEST_F(QIFWriter, SplitLinesOnlyForTwoOrMoreNonZeroParts)
{
    auto T = AtmDeposit();
    T->SetMemo(u"");
    T->SetCheckNum(u"");
    TParsedTransaction groceries, household;
    groceries.SetSplitAmount(10);
    groceries.SetMemo(u"Bread");
    groceries.SetRawCategory(u"Groceries");
    groceries.SetRawTag(u"Home");
    household.SetSplitAmount(0);
    T->AddSplitTransaction(&groceries);
    T->AddSplitTransaction(&household);
    // Only one part is non-zero here, so no S lines are written and the record equals one without
    // splits.
    EXPECT_THAT(Record(*T, QIFTargetQuicken2015),
                ElementsAre("D03/14'2018", "T12.50", "C*", "PATM DEPOSIT", "^"));

    // Each part starts with its "S" line, even without category, so that a reader never
    // puts a memo or an amount into the part before.
    household.SetSplitAmount(2.5);
    // Each part writes S with its category and tags, E with its memo if any, then $ with two
    // decimals; the second part has no category, so its S line is bare.
    EXPECT_THAT(Record(*T, QIFTargetQuicken2015),
                ElementsAre("D03/14'2018", "T12.50", "C*", "PATM DEPOSIT", "SGroceries /Home",
                            "EBread", "$10.00", "S", "$2.50", "^"));
    household.SetMemo(u"Tip\r\n^");
    // The memo's CR and LF each become a space, so the caret stays inside the E line and cannot
    // stand as a record end.
    EXPECT_THAT(Record(*T, QIFTargetQuicken2015),
                ElementsAre("D03/14'2018", "T12.50", "C*", "PATM DEPOSIT", "SGroceries /Home",
                            "EBread", "$10.00", "S", "ETip  ^", "$2.50", "^"));
}

TEST_F(QIFWriter, SecurityPurchase)
{
    auto T = AtmDeposit();
    T->SetSecurityName(u" ACME Corp ");
    T->SetInvestmentAction(u"Buy Shares");
    T->SetQuantity(2);
    T->SetPrice(5);
    T->SetAmount(-10);
    T->SetMemo(u"ACME");
    T->SetPayee(u"ACME");
    EXPECT_THAT(Record(*T, QIFTargetQuicken2015),
                ElementsAre("D03/14'2018", "T10.00", "C*", "YACME Corp", "NBUY", "I5.000000",
                            "Q2.000000", "PACME", "^"))
        << "no check line before T, memo equal to payee left out";

    T->SetCommission(1.25);
    T->SetMemo(u"Change in market value");
    const TLines record = Record(*T, QIFTargetQuicken2015);
    // Once a commission and this memo are set, the action line becomes NReinvDiv and the
    // commission is written on O with six decimals.
    EXPECT_THAT(Field(record, 'N'), ElementsAre("NReinvDiv"));
    EXPECT_THAT(Field(record, 'O'), ElementsAre("O1.250000"));
    EXPECT_THAT(Field(record, 'M'), ElementsAre("MChange in market value"));
}

TEST_F(QIFWriter, InvestmentActionsAndSecurityWithoutQuantity)
{
    auto T = AtmDeposit();
    T->SetSecurityName(u"ACME");
    T->SetInvestmentAction(u"interest income");
    // Without a quantity the check number is written as well as the action.
    EXPECT_THAT(Field(Record(*T, QIFTargetQuicken2015), 'N'), ElementsAre("N101", "NINTINC"));

    auto R = AtmDeposit();
    R->SetInvestmentAction(u"reminder");
    // The action line is written even without a security name, after the check number line.
    EXPECT_THAT(Field(Record(*R, QIFTargetQuicken2015), 'N'), ElementsAre("N101", "NREMINDER"));
}

TEST_F(QIFWriter, GetInvestmentActionAndCleanup)
{
    // GetInvestmentAction trims and upper-cases its input, maps "buy shares" to BUY, and passes
    // other names through upper-cased.
    EXPECT_EQ(TQIFParser::GetInvestmentAction(u" buy shares "), u"BUY");
    EXPECT_EQ(TQIFParser::GetInvestmentAction(u"BuyX"), u"BUYX");
    EXPECT_EQ(TQIFParser::GetInvestmentAction(u"sell"), u"SELL");
    EXPECT_EQ(TQIFParser::GetInvestmentAction(u"SELLX"), u"SELLX");
    EXPECT_EQ(TQIFParser::GetInvestmentAction(u"div"), u"DIV");
    // Cleanup maps * to -, both … and ! to ., and ' to a space, leaving other characters alone.
    EXPECT_EQ(TQIFParser::Cleanup(u"a*b\u2026c!d'e"), u"a-b.c.d e");
}

TEST_F(QIFWriter, DateFormats)
{
    const TDateTime date = EncodeDate(2018, 3, 14) + 13.0 / 24;
    const TFormatSettings& s = FormatSettings();
    EXPECT_EQ(TQIFParser::FormatQIFDate(date, u"MM/DD'YYYY", s), u"03/14'2018");
    EXPECT_EQ(TQIFParser::FormatQIFDate(date, u"DD/MM/YY", s), u"14/03/18");
    // Tokens are YYYY, YY, MM, DD and MMM; the separators in the pattern are printed as written,
    // not the settings' DateSeparator.
    EXPECT_EQ(TQIFParser::FormatQIFDate(date, u"YYYY-MM-DD", s), u"2018-03-14");
    // Quotes of a view-style pattern go; the separators still print as they stand.
    EXPECT_EQ(TQIFParser::FormatQIFDate(date, u"MM\"/\"DD\"/\"YYYY", s), u"03/14/2018");

    TFormatSettings german = s;
    german.DateSeparator = u'.';
    // ShortMonthNames is indexed from zero here, so index 2 is March and MMM prints this name.
    german.ShortMonthNames[2] = u"M\u00E4r";
    EXPECT_EQ(TQIFParser::FormatQIFDate(date, u"DD MMM YYYY", german), u"14 M\u00E4r 2018");
    // The German separator is a point, yet the slashes of the pattern still appear.
    EXPECT_EQ(TQIFParser::FormatQIFDate(date, u"DD/MM/YYYY", german), u"14/03/2018");
    EXPECT_EQ(TQIFParser::FormatQIFDate(date, u"DD.MM.YYYY", german), u"14.03.2018");
}

TEST_F(QIFWriter, TargetsWithoutFixedDateFormatUseTheChosenOne)
{
    auto T = AtmDeposit();
    FormatSettings().ShortMonthNames[2] = u"Mrz";
    TQIFParser::SetDateFormat(u"DD-MMM-YYYY");
    EXPECT_THAT(Field(Record(*T, QIFTargetYNAB), 'D'), ElementsAre("D14-Mrz-2018"));
    // YNAB and no target follow the format chosen with SetDateFormat, while Quicken 2017 keeps its
    // own format.
    EXPECT_THAT(Field(Record(*T, QIFTargetQuicken2017), 'D'), ElementsAre("D03/14'2018"));
    EXPECT_THAT(Field(Record(*T, QIFNoTarget), 'D'), ElementsAre("D14-Mrz-2018"));
}

TEST_F(QIFWriter, DecimalCommaChangesThisRecordOnly)
{
    auto T = AtmDeposit();
    T->SetAmount(-1234.5);
    // No thousands separator is written, so -1234.5 becomes -1234,50, and the global
    // DecimalSeparator stays a point afterwards.
    EXPECT_THAT(Field(Record(*T, QIFTargetQuicken2015, true), 'T'), ElementsAre("T-1234,50"));
    EXPECT_EQ(FormatSettings().DecimalSeparator, u'.');
    EXPECT_THAT(Field(Record(*T, QIFTargetQuicken2015, false), 'T'), ElementsAre("T-1234.50"));

    // A locale with a decimal comma: the point option still writes a point, and the
    // locale keeps its comma.
    FormatSettings().DecimalSeparator = u',';
    FormatSettings().ThousandSeparator = u'.';
    EXPECT_THAT(Field(Record(*T, QIFTargetQuicken2015, false), 'T'), ElementsAre("T-1234.50"));
    EXPECT_EQ(FormatSettings().DecimalSeparator, u',');
}

TEST_F(QIFWriter, AmountDecimalsAndRounding)
{
    auto T = AtmDeposit();
    T->SetAmount(-0.001);
    EXPECT_THAT(Field(Record(*T, QIFTargetQuicken2015), 'T'), ElementsAre("T0.00"))
        << "a value that rounds to zero has no minus sign";
    T->SetAmount(2.675);
    // 2.675 has no exact binary form, yet the writer gives 2.68, so rounding here is away from
    // zero on the decimal digits, unlike Runtime's Round, which rounds halves to even.
    EXPECT_THAT(Field(Record(*T, QIFTargetQuicken2015), 'T'), ElementsAre("T2.68"))
        << "halves round away from zero on the decimal digits";
    T->SetAmount(12.5);
    EXPECT_THAT(Field(Record(*T, QIFTargetQuicken2015, false, 0), 'T'), ElementsAre("T13"));
    EXPECT_THAT(Field(Record(*T, QIFTargetQuicken2015, false, 3), 'T'), ElementsAre("T12.500"));
    // A negative decimal count is treated like zero, so 12.5 again becomes 13.
    EXPECT_THAT(Field(Record(*T, QIFTargetQuicken2015, false, -4), 'T'), ElementsAre("T13"));
}

TEST_F(QIFWriter, ControlCharactersNeverBreakOrForgeLines)
{
    auto T = AtmDeposit();
    T->SetPayee(u"\r\n^\r\nD01/01/2000");
    // NEL (U+0085) and U+2028 count as line breaks and each becomes a space like LF, and the
    // leading ! becomes a point, so the memo line cannot pass for a "!Type:" header.
    T->SetMemo(u"line one\nline two\x85\u2028!Type:Invst");
    T->SetAddress(u"1 Main St\r\nSpringfield");
    T->SetCheckNum(u"1\n2");
    T->SetRawCategory(u"Food\r^");
    T->SetRawTag(u"x\ty");
    T->SetCleared(u"\n");
    const TLines record = Record(*T, QIFTargetQuicken2015, false, 2, 6, false);
    EXPECT_THAT(Field(record, 'P'), ElementsAre("P  ^  D01/01/2000"));
    EXPECT_THAT(Field(record, 'D'), ElementsAre("D03/14'2018"));
    EXPECT_THAT(Field(record, 'M'), ElementsAre("Mline one line two  .Type:Invst"));
    EXPECT_THAT(Field(record, 'A'), ElementsAre("A1 Main St  Springfield"));
    EXPECT_THAT(Field(record, 'N'), ElementsAre("N1 2"));
    EXPECT_THAT(Field(record, 'L'), ElementsAre("LFood ^ /x y"));
    // The cleared mark "\n" becomes a single space, so the C line is never empty.
    EXPECT_THAT(Field(record, 'C'), ElementsAre("C "));
    EXPECT_EQ(record.back(), "^");
    // Only the final terminator may be a bare caret line, so an embedded caret never ends a record
    // early.
    EXPECT_EQ(std::count(record.begin(), record.end(), "^"), 1);
    for (const std::string& line : record) {
        for (const unsigned char c : line) {
            EXPECT_GE(c, 0x20) << line;
        }
    }

    TParsedAccount account;
    account.SetAccountName(u"Main\r\n!Type:Invst");
    TStringList lines, accountLines;
    TQIFParser::QIFAccountInfo(&account, lines, accountLines, u"Bank", u"Default",
                               QIFTargetQuicken2014);
    // CR and LF in the account name become two spaces while the ! stays, because the text now
    // follows the N code and cannot start a line.
    EXPECT_THAT(Utf8Lines(lines),
                ElementsAre("!ACCOUNT", "NMain  !Type:Invst", "TBank", "^", "!Type:Bank"));
}

TEST_F(QIFWriter, OptionsLimitTextsAndPassTheReference)
{
    auto T = AtmDeposit();
    T->SetCheckNum(u"");
    T->SetReference(u"+AB+12");
    const String longText(300, u'x');
    T->SetPayee(longText);
    T->SetMemo(longText);
    T->SetRawCategory(String(40, u'c'));
    TLines record = Record(*T, QIFTargetQuicken2015);
    EXPECT_THAT(Field(record, 'N'), ElementsAre());
    // Without limits, payee and memo are cut to 255 characters plus the code letter, and a
    // 40-character category is kept whole.
    EXPECT_EQ(Field(record, 'P').at(0).size(), 256u);
    EXPECT_EQ(Field(record, 'M').at(0).size(), 256u);
    EXPECT_EQ(Field(record, 'L').at(0).size(), 41u);
    // The plus signs are stripped and stored back on the transaction even while PassTransactionID
    // is off.
    EXPECT_EQ(T->Reference(), u"AB12") << "the transaction keeps the reference without +";

    TQIFParser::SetLimitMemo(true);
    TQIFParser::SetLimitCategory(true);
    TQIFParser::SetPassTransactionID(true);
    record = Record(*T, QIFTargetQuicken2015);
    // With PassTransactionID on and no check number, the cleaned reference is written on the N
    // line.
    EXPECT_THAT(Field(record, 'N'), ElementsAre("NAB12"));
    EXPECT_EQ(Field(record, 'P').at(0).size(), 65u);
    EXPECT_EQ(Field(record, 'M').at(0).size(), 65u);
    // With the limits on, payee and memo are cut to 64 characters and the category to 32.
    EXPECT_EQ(Field(record, 'L').at(0).size(), 33u);
}

TEST_F(QIFWriter, CutNeverSplitsASurrogatePair)
{
    auto T = AtmDeposit();
    TQIFParser::SetLimitMemo(true);
    // 63 letters and an emoji (two code units) at the cut.
    T->SetPayee(String(63, u'a') + u"\U0001F600tail");
    const std::string payee = Field(Record(*T, QIFTargetQuicken2015), 'P').at(0);
    // Cutting at 64 would leave half of the emoji, so the cut moves back to 63 and drops the emoji
    // and the tail.
    EXPECT_EQ(payee, "P" + std::string(63, 'a'));
}

TEST_F(QIFWriter, TargetList)
{
    TStringList names{u"stale"};
    // Existing entries are cleared first ("stale" is gone) and the fifteen names are added in
    // target order.
    TQIFParser::AddQIFTargets(&names);
    EXPECT_THAT(Utf8Lines(names),
                ElementsAre("Quicken 2018 for PC", "Quicken 2017 for PC", "Quicken 2015-16 for PC",
                            "Quicken 2014 or earlier", "Banktivity", "MS Money or other",
                            "NetSuite", "MYOB", "Reckon", "YNAB", "Quicken 2007 for Mac",
                            "AccountEdge", "old MS Money non US", "Quicken French 2015-16",
                            "Quicken French before 2015-16"));
    // A null list is accepted; OutputDateFormatForTarget gives empty text for no target and for
    // QIFTargetCount.
    TQIFParser::AddQIFTargets(nullptr);
    EXPECT_EQ(TQIFParser::OutputDateFormatForTarget(QIFNoTarget), u"");
    EXPECT_EQ(TQIFParser::OutputDateFormatForTarget(QIFTargetCount), u"");
}

// One row per target: its date line for 14 March 2018, whether it writes the "!ACCOUNT"
// block for a bank and for an investment account, and whether it writes the "C" line.
TEST_F(QIFWriter, EveryTarget)
{
    struct TCase
    {
        uint8_t Target;
        const char* DateLine;
        bool BankHeader;
        bool InvestmentHeader;
        bool Cleared;
    };
    const TCase Cases[] = {
        {QIFTargetQuicken2018, "D03/14'2018", false, true, true},
        {QIFTargetQuicken2017, "D03/14'2018", true, true, true},
        {QIFTargetQuicken2015, "D03/14'2018", false, true, true},
        {QIFTargetQuicken2014, "D03/14'2018", true, true, true},
        {QIFTargetBanktivity, "D2018-03-14", true, true, true},
        {QIFTargetMSMoney, "D2018-03-14", false, false, true},
        {QIFTargetNetSuite, "D14/03/2018", false, false, false},
        {QIFTargetMYOB, "D14/03/18", false, false, false},
        {QIFTargetReckon, "D14/03/2018", false, false, true},
        {QIFTargetYNAB, "D2018-03-14", false, false, true},
        {QIFTargetQuicken2007Mac, "D03/14'2018", true, true, true},
        {QIFTargetAccountEdge, "D14/03/2018", false, false, false},
        {QIFTargetOldMSMoneyNonUS, "D14/03/2018", false, false, false},
        {QIFTargetQuickenFrench2015, "D03/14'2018", false, true, true},
        {QIFTargetQuickenFrenchBefore2015, "D03/14'2018", true, true, true},
    };
    // One row per target is enforced, so adding a target without adding a row fails here.
    ASSERT_EQ(std::size(Cases), static_cast<size_t>(QIFTargetCount));
    // The chosen format is ISO, so targets that follow it are easy to tell from targets with a
    // fixed format.
    TQIFParser::SetDateFormat(u"YYYY-MM-DD");
    TParsedAccount bank, investments;
    bank.SetAccountName(u"Checking");
    bank.SetAccountRawType(u"Bank");
    investments.SetAccountName(u"Brokerage");
    // The investment account gets its type only through the target raw type, while the bank
    // account uses its own raw type.
    investments.SetTargetAccountRawType(u"Invst");
    for (const TCase& c : Cases) {
        SCOPED_TRACE(static_cast<int>(c.Target));
        auto T = AtmDeposit();
        const TLines record = Record(*T, c.Target);
        EXPECT_THAT(Field(record, 'D'), ElementsAre(c.DateLine));
        EXPECT_EQ(Field(record, 'C').size(), c.Cleared ? 1u : 0u);

        TStringList lines, accountLines;
        // lines is reused: each call replaces its contents, while accountLines keeps growing by
        // four lines per header written.
        TQIFParser::QIFAccountInfo(&bank, lines, accountLines, u"", u"Default", c.Target);
        if (c.BankHeader) {
            EXPECT_THAT(Utf8Lines(lines),
                        ElementsAre("!ACCOUNT", "NChecking", "TBank", "^", "!Type:Bank"));
        } else {
            EXPECT_THAT(Utf8Lines(lines), ElementsAre("!Type:Bank"));
        }
        TQIFParser::QIFAccountInfo(&investments, lines, accountLines, u"", u"Default", c.Target);
        if (c.InvestmentHeader) {
            EXPECT_THAT(Utf8Lines(lines),
                        ElementsAre("!ACCOUNT", "NBrokerage", "TInvst", "^", "!Type:Invst"));
        } else {
            EXPECT_THAT(Utf8Lines(lines), ElementsAre("!Type:Invst"));
        }
        // The account list receives exactly the header blocks written.
        EXPECT_EQ(accountLines.Count(), 4 * (int(c.BankHeader) + int(c.InvestmentHeader)));
    }
}

TEST_F(QIFWriter, AccountHeaderNameAndType)
{
    TParsedAccount account;
    TStringList lines, accountLines{u"!ACCOUNT", u"NEarlier", u"TBank", u"^"};
    // The empty raw type falls back to the default "Credit Card", which becomes CCard, and the
    // empty name falls back to "Default".
    TQIFParser::QIFAccountInfo(&account, lines, accountLines, u"Credit Card", u"Default",
                               QIFTargetQuicken2014);
    EXPECT_THAT(Utf8Lines(lines),
                ElementsAre("!ACCOUNT", "NDefault", "TCCard", "^", "!Type:CCard"));
    // The four earlier lines are kept and four new ones follow them.
    EXPECT_EQ(accountLines.Count(), 8) << "header blocks are appended, never replaced";

    account.SetAccountName(u"Visa");
    account.SetAccountRawType(u"Checking");
    account.SetTargetAccountName(u"My Visa");
    account.SetTargetAccountRawType(u"Cash");
    // The target name and target raw type win over the account's own name and raw type.
    TQIFParser::QIFAccountInfo(&account, lines, accountLines, u"Bank", u"Default",
                               QIFTargetQuicken2014);
    EXPECT_THAT(Utf8Lines(lines), ElementsAre("!ACCOUNT", "NMy Visa", "TCash", "^", "!Type:Cash"));

    // A null account gives just the type line, and an empty default gives Bank.
    TQIFParser::QIFAccountInfo(nullptr, lines, accountLines, u"", u"Default", QIFTargetMSMoney);
    EXPECT_THAT(Utf8Lines(lines), ElementsAre("!Type:Bank"));
}

TEST_F(QIFWriter, QIFAccountTypes)
{
    struct TCase
    {
        const char16_t* Raw;
        const char16_t* Default;
        const char16_t* Type;
    };
    // The four QIF type names pass through, an empty raw type takes the default, "Visa" gives
    // CCard even with Bank as default, and other names or two empty inputs give Bank.
    const TCase Cases[] = {
        {u"Bank", u"", u"Bank"},    {u"CCard", u"", u"CCard"}, {u"Cash", u"", u"Cash"},
        {u"Invst", u"", u"Invst"},  {u"", u"CCard", u"CCard"}, {u"Visa", u"Bank", u"CCard"},
        {u"Savings", u"", u"Bank"}, {u"", u"", u"Bank"},       {u"Oth A", u"", u"Bank"},
    };
    for (const TCase& c : Cases) {
        EXPECT_EQ(TQIFParser::QIFAccountType(c.Raw, c.Default), c.Type) << ToUtf8(c.Raw);
    }
}
