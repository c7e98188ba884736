/*
 * Table-driven tests for the payee, memo and check-number text cleanup functions and for
 * RemapTransaction. The fixture pins US English format settings and a fixed clock, and it clears
 * the date helper's state before and after each test, so results do not depend on the machine or
 * on test order. Each text test walks an array of input, expected output and reason. It uses the
 * non-fatal EXPECT_EQ, so every failing row is reported with its reason and one bad row does not
 * hide the rest.
 */
#include "model/ParserCommons.h"

#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"

#include <gtest/gtest.h>

namespace {

class ParserCommons : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FormatSettings() = TFormatSettings::EnglishUS();
        // The clock returns 1 June 2024 plus half a day, that is noon, so any code that reads the
        // current date gets the same value on every run.
        SetClock([] { return EncodeDate(2024, 6, 1) + 0.5; });
        TDateHelper::ResetState();
    }
    void TearDown() override
    {
        // Drops the fixed clock so tests outside this fixture do not inherit it.
        SetClock(nullptr);
        TDateHelper::ResetState();
    }
};

// Input and Expected are UTF-16 literals, matching the functions' String arguments; Why is a
// narrow string that is streamed into the failure message.
struct TTextCase
{
    const char16_t* Input;
    const char16_t* Expected;
    const char* Why;
};

TEST_F(ParserCommons, CleanupPayee)
{
    // The rows pin down edge cases: phrases are cut only as whole words, a final number group goes
    // whatever its length while a short inner one stays ("STORE 12" versus "STORE 12 A"), and when
    // stripping leaves nothing the input comes back unchanged ("CARD PURCHASE").
    const TTextCase cases[] = {
        {u"POS PURCHASE 12/05 CORNER CAFE #123", u"CORNER CAFE",
         "phrase with date, trailing number"},
        {u"DEBIT CARD PURCHASE AT CORNER CAFE 1234 SPRINGFIELD IL", u"CORNER CAFE SPRINGFIELD IL",
         "AT after the phrase goes with it"},
        {u"VISA DEBIT PURCHASE 10:30A CITY GROCERY", u"CITY GROCERY", "time with A suffix"},
        {u"01/15/2019 FUEL STOP 57442", u"FUEL STOP", "leading date and trailing number"},
        {u"CHECKCARD 0512 WEB SHOP US*AB12C3 WA", u"WEB SHOP USAB WA", "letters inside a group"},
        {u"ACH DEBIT STREAMING SVC 12-345-678 CA", u"STREAMING SVC CA", "dashed group"},
        {u"CARD PURCHASE", u"CARD PURCHASE", "stage 2 empties it, fallback"},
        {u"JANITOR SUPPLY", u"JANITOR SUPPLY", "JAN followed by a letter stays"},
        {u"POS DB BP#8470320GIANT DAYTON", u"POS DB BP GIANT DAYTON", "no number sign in a name"},
        {u"MAIN STREET CAFE", u"MAIN STREET CAFE", "nothing to remove"},
        {u"AT THE STORE", u"THE STORE", "leading AT"},
        {u"PURCHASES ADJUSTMENT", u"PURCHASES ADJUSTMENT", "PURCHASES keeps PURCHASE"},
        {u"LOAN PAYMENT NO 5", u"NO", "loan payment number"},
        {u"STORE 12", u"STORE", "final group of any length"},
        {u"STORE 12 A", u"STORE 12 A", "short inner group stays"},
        {u"CARDINAL HEALTH", u"CARDINAL HEALTH", "a phrase is cut as a whole word only"},
        {u"ADDEBITO DIRETTO SDD A2A ENERGIA", u"ADDEBITO DIRETTO SDD A2A ENERGIA",
         "nor inside a word of another language"},
        {u"Kartenzahlung girocard EDEKA", u"Kartenzahlung girocard EDEKA", "nor at a word's end"},
        {u"UBER CA JUL31 2PJZZ HELP", u"UBER CA JUL31 2PJZZ HELP",
         "a month glued to digits is a word of its own"},
        {u"CASINO. ROYALE 15 AUG 2024", u"CASINO. ROYALE",
         "NO. inside a word stays, a month and its day go"},
        {u"CARD XXXX1234 BOOKS", u"1234 BOOKS", "a mask of X's goes with its digits"},
        {u"12345", u"12345", "a text of digits only keeps its first word"},
        {u"", u"", "empty"},
        {u"Online Bill Payment, WATER CO", u"WATER CO", "memo phrase ignoring case"},
        {u"- ACME -", u"ACME", "leading and trailing dashes"},
        {u"ACME,  INC", u"ACME INC", "commas and double spaces"},
    };
    for (const TTextCase& c : cases) {
        // Expected is wrapped in String so that both sides of the comparison have the same type.
        EXPECT_EQ(CleanupPayee(c.Input), String(c.Expected)) << c.Why;
    }
}

TEST_F(ParserCommons, CleanupMemoForPayee)
{
    // Unlike CleanupPayee, double spaces are not collapsed here, so "gas #55" keeps two spaces. A
    // leading date goes only when the first space is at index 9 or later: "01/15/2019 FUEL" has it
    // at 10 and loses the date, while "1/5/19 FUEL" has it at 6 and stays.
    const TTextCase cases[] = {
        {u"BILL PAYMENT TO Gas Co^", u"Gas Co", "phrase and caret"},
        {u"bill payment to gas #55", u"gas  55", "phrase ignoring case; # becomes a space"},
        {u"QRIS8386#9360 # 7#", u"QRIS8386#9360   7", "# inside a word stays, alone or last goes"},
        {u"01/15/2019 FUEL", u"FUEL", "leading date"},
        {u"FUEL STOP 01/15/2019", u"FUEL STOP", "trailing date"},
        {u"1/5/19 FUEL", u"1/5/19 FUEL", "first space before position 9"},
        {u"CARD PAYMENT TO Acme Direct Debit to", u"Acme", "two phrases, each goes"},
    };
    for (const TTextCase& c : cases) {
        EXPECT_EQ(CleanupMemoForPayee(c.Input), String(c.Expected)) << c.Why;
    }
}

TEST_F(ParserCommons, ExtractCheckFromMemo)
{
    // An empty result means no check number. A check word preceded by FOR, or followed by 0,
    // yields nothing, and a check word that is not followed by a number lets the search go on to a
    // later one ("CHECK CARD CHQ 89").
    const TTextCase cases[] = {
        {u"CHECK 1234", u"1234", "plain"},
        {u"CHECK NO. 1234", u"1234", "NO and dot"},
        {u"CHQ#567", u"567", "hash"},
        {u"PAYMENT FOR CHECK 12", u"", "FOR CHE"},
        {u"CHEQUE 0", u"", "zero is no number"},
        {u"CHECK CARD CHQ 89", u"89", "second check word after a failed first"},
        {u"check number: 77 paid", u"77", "lower case and words after"},
        {u"GROCERY", u"", "no check word"},
        {u"CHECK", u"", "nothing after the word"},
        {u"CH-K 12", u"", "a dash inside a word parts it: no check word"},
    };
    for (const TTextCase& c : cases) {
        EXPECT_EQ(ExtractCheckFromMemo(c.Input), String(c.Expected)) << c.Why;
    }
}

TEST_F(ParserCommons, CleanUpCheckAndCleanText)
{
    // Surrounding spaces and non-digit marks such as *, ^, | and a bullet are dropped, as is a
    // trailing word (" t").
    EXPECT_EQ(CleanUpCheck(u" 1234* "), u"1234");
    EXPECT_EQ(CleanUpCheck(u"55 t"), u"55");
    EXPECT_EQ(CleanUpCheck(u"^12|\u2022"), u"12");
    // Amounts, dates and dashes are removed, and "A-B C" shows that the remaining pieces are
    // joined without spaces.
    EXPECT_EQ(CleanText(u"Total 1,234.56 - 01/02"), u"Total");
    EXPECT_EQ(CleanText(u"A-B C"), u"ABC");
}

// Swapping payee and memo only works if every source field is read before any field is written;
// otherwise both would end up as "MEMO".
TEST_F(ParserCommons, RemapTransactionReadsAllBeforeSetting)
{
    TParsedTransaction t;
    t.SetPayee(u"PAYEE");
    t.SetMemo(u"MEMO");
    t.SetCheckNum(u"101");
    // The four sources feed payee, memo, check number and category in that order.
    RemapTransaction(t, rmMemo, rmPayee, 0, 0);
    EXPECT_EQ(t.Payee(), u"MEMO");
    EXPECT_EQ(t.Memo(), u"PAYEE");
    EXPECT_EQ(t.CheckNum(), u"101");

    // Zero leaves every field as it is.
    RemapTransaction(t, 0, 0, 0, 0);
    EXPECT_EQ(t.Payee(), u"MEMO");
    EXPECT_EQ(t.Memo(), u"PAYEE");

    // rmEmpty clears a field, and the category takes the memo as it stood before this call.
    RemapTransaction(t, rmCheckNum, rmEmpty, rmEmpty, rmMemo);
    EXPECT_EQ(t.Payee(), u"101");
    EXPECT_EQ(t.Memo(), u"");
    EXPECT_EQ(t.CheckNum(), u"");
    EXPECT_EQ(t.RawCategory(), u"PAYEE");
}

} // namespace
