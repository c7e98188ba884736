// The OFX writer: the header, statement and record lines, and how the settings and the
// version in force change them.

#include "ReaderSupport.h"

#include "statement-formats/OFXParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace {

// Fixture for the OFX writer; FTransactions owns every transaction it adds, and since each is held
// by a unique_ptr, the reference Add returns stays valid as more are pushed.
class OFXWriterTest : public FormatsTest
{
protected:
    // The type defaults to 1, the type under which the cases below expect check records to be
    // written.
    TParsedAccount* Account(uint8_t type = 1)
    {
        TParsedAccount* account = NewParsedAccount();
        account->SetAccountType(type);
        return account;
    }

    // Every transaction gets 15 January 2024 at 13:00, which is why the expected DTPOSTED reads
    // 20240115130000.000 with the zone appended; an empty check string means no check number.
    TParsedTransaction& Add(TParsedAccount* account, double amount, const String& payee = u"SHOP",
                            const String& check = u"")
    {
        auto T = std::make_unique<TParsedTransaction>(account);
        T->SetDate(EncodeDate(2024, 1, 15) + EncodeTime(13, 0, 0, 0));
        T->SetAmount(amount);
        T->SetPayee(payee);
        T->SetCheckNum(check);
        FTransactions.push_back(std::move(T));
        return *FTransactions.back();
    }

    // The lines of one transaction's records.
    static std::vector<String> Record(TParsedTransaction& T)
    {
        // The list starts empty, so the returned lines hold this one transaction's records only.
        TStringList lines;
        TOFXParser::AddTransaction(lines, T);
        return lines.Items();
    }

    // Whole-line match only, so a line with a closing tag appended does not count as a match.
    static bool Has(const std::vector<String>& lines, const String& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Returns the first line that begins with the tag, or an empty String when none does; the
    // cases below expect an empty String to mean the element was not written.
    static String Line(const std::vector<String>& lines, const String& tag)
    {
        for (const String& line : lines) {
            // StartsStr takes the prefix first and the text second.
            if (StartsStr(tag, line)) {
                return line;
            }
        }
        return String();
    }

    // Also owns the split parts pushed in WritesEachSplitPartAsARecord, so they outlive the parent
    // that points to them.
    TParsedTransactionList FTransactions;
};

TEST_F(OFXWriterTest, WritesARecord)
{
    // Angle brackets and ampersands are taken out of the text: "SHOP <b>&</b> CO" becomes "SHOP b
    // /b CO", "<br>1042" becomes "1042", and "ABC<1>" becomes the FITID "ABC1"; the pound sign in
    // the memo is written as "?".
    TParsedTransaction& T = Add(Account(), -12.5, u"SHOP <b>&</b> CO", u"<br>1042");
    T.SetMemo(u"CARD 1234 \u00A3");
    T.SetReference(u"ABC<1>");
    T.SetReference2(u"REF");
    const std::vector<String> expected = {
        u"<STMTTRN>",      u"<TRNTYPE>CHECK",     u"<DTPOSTED>20240115130000.000[0]",
        u"<TRNAMT>-12.50", u"<REFNUM>REF",        u"<FITID>ABC1",
        u"<CHECKNUM>1042", u"<NAME>SHOP b /b CO", u"<MEMO>CARD 1234 ?",
        u"</STMTTRN>"};
    // REFNUM comes from Reference2 and FITID from Reference, and both come before CHECKNUM, NAME
    // and MEMO.
    EXPECT_EQ(Record(T), expected);
    // The stripped check number is also stored back into the transaction, not only written out.
    EXPECT_EQ(T.CheckNum(), u"1042");
}

TEST_F(OFXWriterTest, TypesChecksAndCredits)
{
    struct TCase
    {
        double Amount;
        const char16_t* Check;
        uint8_t AccountType;
        bool Xero;
        bool NonNumeric;
        const char16_t* Type;
        const char16_t* CheckLine;
        const char* Why;
    };
    // The last case cuts a 16-digit check number to its first 12 digits, "123456789012"; in the
    // "A12" cases, turning off non-numeric checks drops both the CHECK type and the CHECKNUM line.
    const TCase cases[] = {
        {-12.5, u"1042", 1, false, true, u"CHECK", u"<CHECKNUM>1042", "a bank check"},
        {-12.5, u"1042", 1, true, true, u"DEBIT", u"<CHECKNUM>1042", "Xero has no check type"},
        {12.5, u"1042", 1, false, true, u"CREDIT", u"<CHECKNUM>1042", "money in is a credit"},
        {-12.5, u"A12", 1, false, false, u"DEBIT", u"", "only numeric checks count"},
        {-12.5, u"A12", 1, false, true, u"CHECK", u"<CHECKNUM>A12", "any check number counts"},
        {-12.5, u"1042", 2, false, true, u"DEBIT", u"", "cards write no checks"},
        {-12.5, u"1234567890123456", 1, false, true, u"CHECK", u"<CHECKNUM>123456789012",
         "check numbers are cut to 12"},
    };
    TStringList versions;
    for (const TCase& c : cases) {
        // Reset first so that a version or check setting from an earlier case does not carry into
        // this one.
        TOFXParser::ResetOptions();
        TOFXParser::FillOFXVersions(versions);
        if (c.Xero) {
            // The version is chosen by its index in the filled list, so the list has to be filled
            // before the index means anything.
            TOFXParser::SetOFXVersion(versions.IndexOf(u"Xero"));
        }
        TOFXParser::SetNonNumericChecks(c.NonNumeric);
        const std::vector<String> lines =
            Record(Add(Account(c.AccountType), c.Amount, u"X", c.Check));
        // lines[1] is the TRNTYPE line because lines[0] always opens the record with STMTTRN.
        EXPECT_EQ(lines[1], u"<TRNTYPE>" + String(c.Type)) << c.Why;
        EXPECT_EQ(Line(lines, u"<CHECKNUM>"), c.CheckLine) << c.Why;
    }
}

TEST_F(OFXWriterTest, VersionsCountOnlyOnceTheListIsFilled)
{
    TParsedAccount* account = Account();
    // Position 9 is Xero in the filled list, nothing before it.
    TOFXParser::SetOFXVersion(9);
    EXPECT_EQ(Record(Add(account, -1, u"X", u"7"))[1], u"<TRNTYPE>CHECK");
    TStringList versions;
    TOFXParser::FillOFXVersions(versions);
    ASSERT_EQ(versions[9], u"Xero");
    // After FillOFXVersions, the index already set now counts, and the check turns into a DEBIT.
    EXPECT_EQ(Record(Add(account, -1, u"X", u"7"))[1], u"<TRNTYPE>DEBIT");
}

TEST_F(OFXWriterTest, CutsAndJoinsPayees)
{
    TParsedAccount* account = Account();
    const String forty = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789WXYZ";
    // By default the 40-character payee is cut to 32, giving "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345".
    EXPECT_EQ(Line(Record(Add(account, -1, forty)), u"<NAME>"), u"<NAME>" + forty.substr(0, 32));
    TStringList versions;
    TOFXParser::FillOFXVersions(versions);
    TOFXParser::SetOFXVersion(versions.IndexOf(u"YNAB"));
    // Under this version the whole 40 characters are written.
    EXPECT_EQ(Line(Record(Add(account, -1, forty)), u"<NAME>"), u"<NAME>" + forty);

    // ResetOptions also clears the version chosen above, so the 32-character limit applies again.
    TOFXParser::ResetOptions();
    TOFXParser::SetAddDescriptionToPayee(true);
    TParsedTransaction& T = Add(account, -1, u"SHOP");
    T.SetMemo(u"CARD 1234");
    // The memo is joined to the payee with one space.
    EXPECT_EQ(Line(Record(T), u"<NAME>"), u"<NAME>SHOP CARD 1234");
}

TEST_F(OFXWriterTest, ClosesElementsOnRequest)
{
    TOFXParser::SetCloseAllTags(true);
    const std::vector<String> lines = Record(Add(Account(), -12.5));
    // Only elements that carry a value get their closing tag on the same line; the STMTTRN lines
    // that open and close the record stay as they were.
    EXPECT_TRUE(Has(lines, u"<TRNAMT>-12.50</TRNAMT>"));
    EXPECT_EQ(lines.front(), u"<STMTTRN>");
    EXPECT_EQ(lines.back(), u"</STMTTRN>");
}

TEST_F(OFXWriterTest, GeneratesReferences)
{
    TParsedAccount* account = Account();
    // Each call adds a new transaction with the same data, so a deterministic FITID depends only
    // on that data and two calls agree.
    auto fitid = [&](bool deterministic) {
        TOFXParser::SetDeterministicReference(deterministic);
        return Line(Record(Add(account, -12.5, u"Shop")), u"<FITID>");
    };
    EXPECT_EQ(fitid(true), fitid(true));
    EXPECT_EQ(fitid(true).substr(0, 8), u"<FITID>R");
    // From the clock (15 March 2024 10:30:00.250) and a counter that never repeats.
    const String first = fitid(false);
    const String second = fitid(false);
    // Both calls read the same fixed clock time, so only the counter can make them differ.
    EXPECT_NE(first, second);
    EXPECT_TRUE(StartsStr(u"<FITID>R20240315103000250", first)) << ToUtf8(first);
}

TEST_F(OFXWriterTest, WritesDatesForEachVersion)
{
    const TDateTime d = EncodeDate(2024, 1, 15) + EncodeTime(13, 5, 9, 0);
    TStringList versions;
    TOFXParser::FillOFXVersions(versions);
    // The default form is date, time, milliseconds and the zone offset in brackets; the short form
    // keeps the date and the zone only.
    EXPECT_EQ(TOFXParser::OFXDateToStr(d), u"20240115130509.000[0]");
    EXPECT_EQ(TOFXParser::OFXDateToStrShort(d), u"20240115[0]");
    // A date of 0 is written as the current clock time in the default version.
    EXPECT_EQ(TOFXParser::OFXDateToStr(0), u"20240315103000.000[0]");
    TOFXParser::SetOFXVersion(versions.IndexOf(u"PeachTree"));
    EXPECT_EQ(TOFXParser::OFXDateToStr(d), u"20240115");
    // Under this version the time and zone are dropped, and 0 stays the day 0 stands for, 30
    // December 1899.
    EXPECT_EQ(TOFXParser::OFXDateToStr(0), u"18991230");
    TOFXParser::SetOFXVersion(versions.IndexOf(u"MS Money 99"));
    // This version keeps seconds but writes no milliseconds and no zone.
    EXPECT_EQ(TOFXParser::OFXDateToStr(d), u"20240115130509");
    // The version name is looked up with its accented letters; its dates keep the zone but lose
    // the milliseconds.
    TOFXParser::SetOFXVersion(versions.IndexOf(u"Dom\u00EDnio Cont\u00E1bil"));
    EXPECT_EQ(TOFXParser::OFXDateToStr(d), u"20240115130509[0]");
}

TEST_F(OFXWriterTest, TheZoneIsTheOneInForceAtEachDate)
{
    // US Eastern: five hours behind UTC in winter, four in summer.
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    // tzset makes the C library read the new TZ before the next conversion.
    tzset();
    // The offset is taken for each date rather than for the clock's current time: January is on
    // standard time (-5) and July on daylight time (-4).
    EXPECT_EQ(TOFXParser::OFXDateToStr(EncodeDate(2024, 1, 15)), u"20240115000000.000[-5]");
    EXPECT_EQ(TOFXParser::OFXDateToStr(EncodeDate(2024, 7, 15)), u"20240715000000.000[-4]");
    // Offsets past 12 hours are written as 12.
    setenv("TZ", "XXX-14", 1);
    tzset();
    EXPECT_EQ(TOFXParser::OFXDateToStr(EncodeDate(2024, 1, 15)), u"20240115000000.000[12]");
}

TEST_F(OFXWriterTest, WritesEachSplitPartAsARecord)
{
    TParsedAccount* account = Account();
    // The parent's -30 equals the parts' -20 + 0 + -10.
    TParsedTransaction& parent = Add(account, -30, u"MARKET");
    parent.SetRawMemo(u"weekly");
    const double amounts[] = {-20, 0, -10};
    const char16_t* categories[] = {u"Food", u"Nothing", u""};
    for (int i = 0; i < 3; ++i) {
        auto part = std::make_unique<TParsedTransaction>(account);
        part->SetRawCategory(categories[i]);
        part->SetSplitAmount(amounts[i]);
        parent.AddSplitTransaction(part.get());
        FTransactions.push_back(std::move(part));
    }
    TOFXParser::MakeSplitTransactionsSeparate(false);
    // Without separate records, the parent is written once with its own total, and its parts are
    // not written.
    const std::vector<String> whole = Record(parent);
    EXPECT_EQ(std::count(whole.begin(), whole.end(), u"<STMTTRN>"), 1);
    EXPECT_TRUE(Has(whole, u"<TRNAMT>-30.00"));

    TOFXParser::MakeSplitTransactionsSeparate(true);
    // A part of itself must not make the writer go round forever.
    parent.AddSplitTransaction(&parent);
    const std::vector<String> lines = Record(parent);
    // Two records: the zero part and the parent's self-entry write none, leaving only the -20 and
    // -10 parts.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), u"<STMTTRN>"), 2);
    EXPECT_TRUE(Has(lines, u"<TRNAMT>-20.00"));
    EXPECT_TRUE(Has(lines, u"<TRNAMT>-10.00"));
    // A part's NAME joins its category to the parent's payee, and its MEMO joins the category to
    // the parent's memo; the part with no category keeps the parent's memo alone.
    EXPECT_TRUE(Has(lines, u"<NAME>Food- MARKET"));
    EXPECT_TRUE(Has(lines, u"<MEMO>Food - weekly"));
    EXPECT_TRUE(Has(lines, u"<MEMO>weekly"));
}

TEST_F(OFXWriterTest, WritesStatementsByAccountType)
{
    struct TCase
    {
        uint8_t Type;
        const char16_t* DefaultType;
        const char16_t* MessageSet;
        const char16_t* AccountType; // empty: no ACCTTYPE line
    };
    // Type 0 takes the default account type, while 8 and 7 give SAVINGS and CREDITLINE whatever
    // the default is; types 2 and 4 switch the message set and write no ACCTTYPE.
    const TCase cases[] = {
        {0, u"CHECKING", u"<BANKMSGSRSV1>", u"<ACCTTYPE>CHECKING"},
        {0, u"MONEYMRKT", u"<BANKMSGSRSV1>", u"<ACCTTYPE>MONEYMRKT"},
        {8, u"CHECKING", u"<BANKMSGSRSV1>", u"<ACCTTYPE>SAVINGS"},
        {7, u"CHECKING", u"<BANKMSGSRSV1>", u"<ACCTTYPE>CREDITLINE"},
        {2, u"CHECKING", u"<CREDITCARDMSGSRSV1>", u""},
        {4, u"CHECKING", u"<INVSTMTMSGSRSV1>", u""},
    };
    for (const TCase& c : cases) {
        TOFXParser::SetDefaultAccountType(c.DefaultType);
        TParsedAccount* account = Account(c.Type);
        // The dash in "12-34" is dropped, giving ACCTID 1234.
        account->SetAccountID(u"12-34");
        account->SetBalance(-5);
        Add(account, -5);
        TStringList lines;
        TOFXParser::AddAccountTypeHeader(lines, *account);
        TOFXParser::AddAccountHeader(lines, *account);
        TOFXParser::AddAccountFooter(lines, *account);
        const std::vector<String>& items = lines.Items();
        EXPECT_EQ(items.front(), c.MessageSet);
        EXPECT_EQ(Line(items, u"<ACCTTYPE>"), c.AccountType) << ToUtf8(c.DefaultType);
        EXPECT_TRUE(Has(items, u"<ACCTID>1234"));
        // The account sets no currency, and the test expects USD.
        EXPECT_TRUE(Has(items, u"<CURDEF>USD"));
        // The investment statement (type 4) writes no BALAMT; bank accounts write a BANKID, and
        // only investment accounts write a BROKERID.
        EXPECT_EQ(Has(items, u"<BALAMT>-5.00"), c.Type != 4);
        EXPECT_EQ(Has(items, u"<BANKID>122000661"), c.Type != 2 && c.Type != 4);
        EXPECT_EQ(Has(items, u"<BROKERID>1"), c.Type == 4);
    }
}

TEST_F(OFXWriterTest, WritesHeaderAndSecurities)
{
    TStringList lines;
    TOFXParser::AddOFXHeader(lines, u"");
    EXPECT_EQ(lines[0], u"OFXHEADER:100");
    // Under the default encoding, the sixth header line names charset 1252.
    EXPECT_EQ(lines[5], u"CHARSET:1252");
    EXPECT_TRUE(Has(lines.Items(), u"<DTSERVER>20240315103000.000[0]"));
    EXPECT_TRUE(Has(lines.Items(), u"<MESSAGE>OK"));
    TOFXParser::SetEncoding(u"UTF8");
    lines.Clear();
    TOFXParser::AddOFXHeader(lines, u"");
    // Choosing UTF8 changes the ENCODING line to UTF-8.
    EXPECT_EQ(lines[4], u"ENCODING:UTF-8");
    // Under UTF8, NormalizeASCII leaves é as it is.
    EXPECT_EQ(TOFXParser::NormalizeASCII(u"Caf\u00E9"), u"Caf\u00E9");
    TOFXParser::SetEncoding(u"Western");
    // Under "Western", é and the emoji each become one "?" (the emoji's surrogate pair counts
    // once), and the tab becomes a space.
    EXPECT_EQ(TOFXParser::NormalizeASCII(u"Caf\u00E9\t\U0001F600"), u"Caf? ?");

    RegisterSecurityLookup(u"123", u"CUSIP", u"A&B <Fund>", u"AB");
    lines.Clear();
    TOFXParser::OFXSecurities(lines, Securities());
    EXPECT_TRUE(Has(lines.Items(), u"<UNIQUEID>0"));
    EXPECT_TRUE(Has(lines.Items(), u"<UNIQUEIDTYPE>CUSIP"));
    // Security names are escaped as XML entities, while transaction text has its brackets and
    // ampersands removed.
    EXPECT_TRUE(Has(lines.Items(), u"<SECNAME>A&amp;B &lt;Fund&gt;"));
    EXPECT_TRUE(Has(lines.Items(), u"<TICKER>AB"));
}

} // namespace
