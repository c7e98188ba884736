// The OFX reader: pairs of tags and values from SGML or XML, the statement and transaction
// state machine, dates, the inputs that must end the reading instead of looping, and what it
// refuses, leaves out or says of a damaged file.

#include "ReaderSupport.h"

#include "statement-formats/OFXParser.h"
#include "statement-formats/StatementText.h"
#include "support/TestRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

using OFXReaderTest = FormatsTest;

std::string Statement(const std::string& transactions, const std::string& extra = "")
{
    return "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX>\n<BANKMSGSRSV1><STMTTRNRS><STMTRS>\n"
           "<CURDEF>USD\n<BANKACCTFROM><BANKID>123<ACCTID>987-1<ACCTTYPE>CHECKING"
           "</BANKACCTFROM>\n<BANKTRANLIST><DTSTART>20240101\n" +
           transactions + "</BANKTRANLIST>\n" + extra +
           "</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
}

const std::string Sgml = "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240115120000.000[-5:EST]\n"
                         "<TRNAMT>-12.50\n<FITID>A1\n<NAME>AT&amp;T\n<MEMO>Phone\n</STMTTRN>\n"
                         "<STMTTRN>\n<TRNTYPE>CREDIT\n<DTPOSTED>20240116\n<TRNAMT>100\n"
                         "<FITID>A2\n<CHECKNUM>7\n<NAME>Deposit\n</STMTTRN>\n";
// The same two records as XML, with an end tag on every value, so that both syntaxes must give
// equal results.
const std::string Xml = "<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20240115120000.000[-5:EST]"
                        "</DTPOSTED>\n<TRNAMT>-12.50</TRNAMT><FITID>A1</FITID><NAME>AT&amp;T</NAME>"
                        "<MEMO>Phone</MEMO></STMTTRN><STMTTRN><TRNTYPE>CREDIT</TRNTYPE>"
                        "<DTPOSTED>20240116</DTPOSTED><TRNAMT>100</TRNAMT><FITID>A2</FITID>"
                        "<CHECKNUM>7</CHECKNUM><NAME>Deposit</NAME></STMTTRN>";

TEST_F(OFXReaderTest, ReadsSgmlAndXmlAlike)
{
    // Each pass reads the same statement in one syntax and frees what it made before the next pass
    // starts.
    for (const std::string& list : {Sgml, Xml}) {
        TReadResult r = ReadOFX(Statement(list, "<LEDGERBAL><BALAMT>500.00<DTASOF>20240131"
                                                "</LEDGERBAL><AVAILBAL><BALAMT>9</AVAILBAL>"));
        // Count is the reader's own total, and Transactions holds what was handed over; both must
        // agree here.
        ASSERT_EQ(r.Count, 2);
        ASSERT_EQ(r.Transactions.size(), 2u);
        const TParsedTransaction& T = *r.Transactions[0];
        // The time of day from "120000" is kept; the "[-5:EST]" zone is not applied to it.
        EXPECT_EQ(T.Date(), EncodeDate(2024, 1, 15) + EncodeTime(12, 0, 0, 0));
        EXPECT_EQ(T.Amount(), -12.5);
        EXPECT_EQ(T.Reference(), u"A1");
        EXPECT_EQ(T.Payee(), u"AT&T");
        EXPECT_EQ(T.Memo(), u"Phone");
        EXPECT_EQ(T.TransType(), u"DEBIT");
        EXPECT_EQ(T.Row(), 1);
        EXPECT_EQ(r.Transactions[1]->CheckNum(), u"7");
        // The ledger balance is the one after the last transaction; the available one is not.
        EXPECT_EQ(r.Transactions[1]->Balance(), 500);
        // The balance is worked back from the closing one: 500 minus the later transaction's 100
        // gives 400.
        EXPECT_EQ(T.Balance(), 400);

        const TParsedAccount* account = T.Account();
        ASSERT_NE(account, nullptr);
        EXPECT_EQ(account->AccountID(), u"987-1");
        EXPECT_EQ(account->BankID(), u"123");
        EXPECT_EQ(account->AccountName(), u"CHECKING");
        EXPECT_EQ(account->AccountType(), 1);
        EXPECT_EQ(account->Currency(), u"USD");
        EXPECT_EQ(account->FileName(), u"export.ofx");
        // The balance text is kept as written ("500.00"), beside the number.
        EXPECT_EQ(account->RawBalance(), u"500.00");
        // Clearing the list and the accounts leaves nothing of this pass for the next one, which
        // checks its own account.
        r.Transactions.clear();
        FreeParsedAccounts();
    }
}

TEST_F(OFXReaderTest, JoinsAValueBrokenOverLines)
{
    // The NAME value runs over two lines and is joined without a blank between them.
    const TReadResult r = ReadOFX(
        Statement("<STMTTRN><DTPOSTED>20240102<TRNAMT>-1\n<NAME>SUPER\nMARKET\n</STMTTRN>"));
    ASSERT_EQ(r.Count, 1);
    EXPECT_EQ(r.Transactions[0]->Payee(), u"SUPERMARKET");
}

TEST_F(OFXReaderTest, CompletesARecordWithoutItsEndTag)
{
    // The investment list holds STMTTRN, BUYSTOCK and SELLSTOCK records, and only the last of them
    // has an end tag. Each record's start tag ends the open record before it, and each warning
    // names the line where that start tag stands.
    const TReadResult r =
        ReadOFX("<OFX><INVSTMTRS><INVTRANLIST>\n"
                "<STMTTRN><DTPOSTED>20240102<TRNAMT>-1<FITID>B1\n"
                "<STMTTRN><DTPOSTED>20240102<TRNAMT>-2<FITID>B2\n"
                "<BUYSTOCK><DTTRADE>20240102<TOTAL>-3<FITID>B3\n"
                "<SELLSTOCK><DTTRADE>20240102<TOTAL>4<FITID>B4<UNIQUEID>US1"
                "<UNIQUEIDTYPE>CUSIP</SELLSTOCK></INVTRANLIST></INVSTMTRS></OFX>");
    ASSERT_EQ(r.Count, 4);
    // Said, though nothing is lost.
    const std::string noEnd = ": the transaction begun on this line has no end tag; it ends at "
                              "the tag on line ";
    EXPECT_EQ(Utf8(r.Warnings),
              (std::vector<std::string>{"Line 2" + noEnd + "3.", "Line 3" + noEnd + "4.",
                                        "Line 4" + noEnd + "5."}));
    EXPECT_EQ(r.Transactions[0]->Amount(), -1);
    EXPECT_EQ(r.Transactions[0]->InvestmentAction(), u"");
    EXPECT_EQ(r.Transactions[1]->Amount(), -2);
    // An investment start already names its action when it ends the record before it.
    EXPECT_EQ(r.Transactions[1]->InvestmentAction(), u"BUYSTOCK");
    EXPECT_EQ(r.Transactions[2]->Amount(), -3);
    EXPECT_EQ(r.Transactions[2]->InvestmentAction(), u"SELLSTOCK");
    EXPECT_EQ(r.Transactions[3]->Amount(), 4);
    EXPECT_EQ(r.Transactions[3]->SecurityID(), u"US1");
    // A record inside INVSTMTRS takes account type 4 with the raw type "Investment", just as a
    // card statement takes 2 with "Credit Card".
    EXPECT_EQ(r.Transactions[3]->AccountType(), 4);
    EXPECT_EQ(r.Transactions[3]->AccountRawType(), u"Investment");
}

TEST_F(OFXReaderTest, MakesOneAccountPerStatementWithTransactions)
{
    // A bank statement with one transaction, one with an empty list, and a card statement: only
    // statements that give a transaction make an account, so two accounts result.
    const std::string one = "<STMTRS><ACCTID>1<BANKTRANLIST><STMTTRN><DTPOSTED>20240102"
                            "<TRNAMT>5</STMTTRN></BANKTRANLIST></STMTRS>";
    const std::string empty = "<STMTRS><ACCTID>2<BANKTRANLIST></BANKTRANLIST></STMTRS>";
    const std::string card = "<CCSTMTRS><CCACCTFROM><ACCTID>3</CCACCTFROM><BANKTRANLIST>"
                             "<STMTTRN><DTPOSTED>20240102<TRNAMT>-7</STMTTRN></BANKTRANLIST>"
                             "</CCSTMTRS>";
    const TReadResult r = ReadOFX("<OFX>" + one + empty + card + "</OFX>");
    ASSERT_EQ(r.Count, 2);
    ASSERT_EQ(ParsedAccounts().size(), 2u);
    EXPECT_EQ(r.Transactions[0]->AccountID(), u"1");
    EXPECT_EQ(r.Transactions[1]->AccountID(), u"3");
    EXPECT_EQ(r.Transactions[1]->AccountType(), 2);
    EXPECT_EQ(r.Transactions[1]->AccountRawType(), u"Credit Card");
}

TEST_F(OFXReaderTest, AStopInOneAccountLeavesItsRestAndGoesOnWithTheNext)
{
    const std::string text =
        "<OFX><STMTRS><ACCTID>1<BANKTRANLIST><STMTTRN><DTPOSTED>20240102<TRNAMT>1</STMTTRN>"
        "<STMTTRN><DTPOSTED>20240102<TRNAMT>2</STMTTRN></BANKTRANLIST></STMTRS><STMTRS><ACCTID>2"
        "<BANKTRANLIST><STMTTRN><DTPOSTED>20240102<TRNAMT>3</STMTTRN><STMTTRN><DTPOSTED>20240102"
        "<TRNAMT>4</STMTTRN></BANKTRANLIST></STMTRS></OFX>";
    // The calls after the reading: one per transaction handed over, then (2, 0). The first of
    // them says stop: the first account keeps its second transaction.
    const size_t calls = ReadOFX(text).LoadCalls.size();
    // The first reading's accounts are freed before the second, so ParsedAccounts holds only the
    // accounts of the reading under test.
    FreeParsedAccounts();
    const TReadResult r = ReadOFX(text, static_cast<int>(calls) - 4);
    ASSERT_EQ(r.Count, 4);
    // Count stays 4 while only 3 are handed over: the stop skips the first account's second
    // transaction and goes on with the next account.
    ASSERT_EQ(r.Transactions.size(), 3u);
    EXPECT_EQ(r.Transactions[0]->Amount(), 1);
    EXPECT_EQ(r.Transactions[1]->Amount(), 3);
    EXPECT_EQ(r.Transactions[2]->Amount(), 4);
    const TParsedAccount* first = r.Transactions[0]->Account();
    // The skipped transaction still belongs to its account; it is left out only of what was handed
    // over.
    ASSERT_EQ(first->Transactions().size(), 2u);
    EXPECT_EQ(first->Transactions()[1]->Amount(), 2);
    EXPECT_NE(r.Transactions[1]->Account(), first);
}

TEST_F(OFXReaderTest, SplitsCardTransfersByTargetAccount)
{
    const TReadResult r =
        ReadOFX("<OFX><CCSTMTRS><CCACCTFROM><ACCTID>9</CCACCTFROM><BANKTRANLIST>"
                "<STMTTRN><DTPOSTED>20240102<TRNAMT>-1<CCACCTTO><ACCTID>A</CCACCTTO></STMTTRN>"
                "<STMTTRN><DTPOSTED>20240102<TRNAMT>-2<CCACCTTO><ACCTID>A</CCACCTTO></STMTTRN>"
                "<STMTTRN><DTPOSTED>20240102<TRNAMT>-3<CCACCTTO><ACCTID>B</CCACCTTO></STMTTRN>"
                "</BANKTRANLIST></CCSTMTRS></OFX>");
    ASSERT_EQ(r.Count, 3);
    EXPECT_EQ(r.Transactions[0]->Account(), r.Transactions[1]->Account());
    EXPECT_NE(r.Transactions[2]->Account(), r.Transactions[1]->Account());
    EXPECT_EQ(r.Transactions[0]->AccountID(), u"9-A");
    EXPECT_EQ(r.Transactions[2]->AccountID(), u"9-B");
    EXPECT_EQ(r.Transactions[2]->AccountType(), 2);
}

TEST_F(OFXReaderTest, FillsSecuritiesFromTheSecurityList)
{
    // The security list comes after the transaction list, so names and tickers are filled in by
    // UNIQUEID once the list has been read. Units, price and the action come from the BUYMF record
    // itself.
    const TReadResult r = ReadOFX("<OFX><INVSTMTRS><INVTRANLIST><BUYMF><INVBUY><INVTRAN>"
                                  "<FITID>F1<DTTRADE>20240102</INVTRAN><SECID><UNIQUEID>922908769"
                                  "<UNIQUEIDTYPE>CUSIP</SECID><UNITS>2<UNITPRICE>10.5<TOTAL>-21"
                                  "</INVBUY></BUYMF></INVTRANLIST></INVSTMTRS>"
                                  "<SECLIST><MFINFO><SECINFO><SECID><UNIQUEID>922908769"
                                  "<UNIQUEIDTYPE>CUSIP</SECID><SECNAME>Total Market<TICKER>VTSMX"
                                  "</SECINFO></MFINFO></SECLIST></OFX>");
    ASSERT_EQ(r.Count, 1);
    const TParsedTransaction& T = *r.Transactions[0];
    EXPECT_EQ(T.SecurityName(), u"Total Market");
    EXPECT_EQ(T.Ticker(), u"VTSMX");
    EXPECT_EQ(T.Quantity(), 2);
    EXPECT_EQ(T.Price(), 10.5);
    EXPECT_EQ(T.InvestmentAction(), u"BUYMF");
    // The trade date from DTTRADE also serves as the date of a record that has no DTPOSTED.
    EXPECT_EQ(Day(T.Date()), "2024-01-02");
    EXPECT_EQ(Day(T.TradeDate()), "2024-01-02");
}

TEST_F(OFXReaderTest, TagsMatchByTheirWholeName)
{
    // Pieces of investment tag names ("MF", "BUY", an empty tag) are tags of their own.
    const TReadResult r =
        ReadOFX(Statement("<STMTTRN><DTPOSTED>20240102<TRNAMT>-1<MF>x<BUY><><FITID>Z</STMTTRN>"));
    ASSERT_EQ(r.Count, 1);
    EXPECT_EQ(r.Transactions[0]->Reference(), u"Z");
    EXPECT_EQ(r.Transactions[0]->InvestmentAction(), u"");
}

TEST_F(OFXReaderTest, EndsOnInputWithoutTags)
{
    struct TCase
    {
        std::string Text;
        int Count;
        const char* Why;
    };
    const std::string record = "<STMTTRN><DTPOSTED>20240102<TRNAMT>-1</STMTTRN>";
    // Each case ends in text that holds no further complete tag. The reading must still finish and
    // send its last load call of (2, 0) instead of waiting on a tag that never comes.
    const TCase cases[] = {
        {"<OFX>" + Statement(record) + "trailing text", 1, "a tail without brackets"},
        {"<OFX><STMTRS>" + record + "> > >", 1, "closing brackets only"},
        {"<OFX><STMTRS>" + record + "<NAME", 1, "a tag that never closes"},
        {"<OFC><STMTRS><STMTTRN><DTPOSTED>20240102<TRNAMT>-1", 0,
         "a record that never ends is not kept"},
    };
    for (const TCase& c : cases) {
        TReadResult r = ReadOFX(c.Text);
        EXPECT_EQ(r.Count, c.Count) << c.Why;
        EXPECT_EQ(r.LoadCalls.back(), std::make_pair(2, 0)) << c.Why;
        r.Transactions.clear();
        FreeParsedAccounts();
    }
}

TEST_F(OFXReaderTest, RefusesTextThatIsNoOFX)
{
    // Another reader's input, an empty file, a PDF: nothing to read, and said so.
    const std::pair<std::string, const char16_t*> cases[] = {
        {"this is totally not an ofx file\n", u"The file holds no <OFX> tag: it is no OFX file."},
        {"%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n",
         u"The file holds no <OFX> tag: it is no OFX file."},
        {"", u"The file is empty."},
    };
    for (const auto& [text, message] : cases) {
        try {
            ReadOFX(text);
            ADD_FAILURE() << text << " was read";
        } catch (const EStatementFormatError& error) {
            EXPECT_EQ(error.Message(), message);
        }
    }
}

// A date or a number that does not read stops the reading, naming its line: a value made up
// in its place (the year 0, an amount of 0, "--5" as 5) would pass for the file's. An empty
// one is none.
TEST_F(OFXReaderTest, RefusesADateOrANumberItCannotRead)
{
    struct TCase
    {
        std::string Record; // from line 9 of the statement
        std::string Message;
    };
    const std::string transaction = "<STMTTRN>\n<TRNTYPE>DEBIT\n";
    const std::string posted = "<DTPOSTED>20240115\n";
    const TCase cases[] = {
        {transaction + "<DTPOSTED>notadate\n<TRNAMT>-1\n", "Line 11: the date \"notadate\""},
        {transaction + "<DTPOSTED>20231345\n<TRNAMT>-1\n", "Line 11: the date \"20231345\""},
        {transaction + "<DTPOSTED>99999999999999\n<TRNAMT>-1\n",
         "Line 11: the date \"99999999999999\""},
        {transaction + posted + "<DTUSER>2024011\n<TRNAMT>-1\n", "Line 12: the date \"2024011\""},
        {transaction + posted + "<TRNAMT>abc\n", "Line 12: the amount \"abc\""},
        {transaction + "<NAME>A\nB\n\nC\n" + posted + "<TRNAMT>abc\n",
         "Line 16: the amount \"abc\""},
        {transaction + posted + "<TRNAMT>1.2.3.4\n", "Line 12: the amount \"1.2.3.4\""},
        {transaction + posted + "<TRNAMT>12,3x4.56\n", "Line 12: the amount \"12,3x4.56\""},
        {transaction + posted + "<TRNAMT>1e999\n", "Line 12: the amount \"1e999\""},
        {transaction + posted + "<TRNAMT>--5\n", "Line 12: the amount \"--5\""},
        {transaction + posted + "<TRNAMT>-" + std::string(26, '9') + "\n",
         "Line 12: the amount \"-" + std::string(26, '9') + "\""},
        {transaction + posted + "<TRNAMT>" + std::string(400, '1') + "\n",
         "Line 12: the amount \"" + std::string(100, '1') + "...\""},
        {transaction + posted + "<TRNAMT>-1\n<CURRATE>x\n", "Line 13: the currency rate \"x\""},
        {"<BUYSTOCK>\n<DTTRADE>20240115\n<UNITS>1..2\n<TOTAL>-3\n",
         "Line 11: the number of units \"1..2\""},
    };
    for (const TCase& c : cases) {
        try {
            // The appended end tags close whichever record the case opened, STMTTRN or BUYSTOCK,
            // so each case fails only on its bad value.
            ReadOFX(Statement(c.Record + "</STMTTRN></BUYSTOCK>\n"));
            ADD_FAILURE() << c.Message << " was read";
        } catch (const EStatementFormatError& error) {
            EXPECT_EQ(ToUtf8(error.Message()), c.Message + " cannot be read.");
        }
        // A refused file keeps no account, not even those made before the bad value.
        EXPECT_TRUE(ParsedAccounts().empty()) << c.Message;
    }
    // An empty DTUSER and empty UNITS count as absent and not as unreadable. The initiated date
    // then equals the posted date, 15 January.
    const TReadResult r =
        ReadOFX(Statement(transaction + posted + "<DTUSER><TRNAMT>-1<UNITS></UNITS></STMTTRN>"));
    ASSERT_EQ(r.Count, 1);
    EXPECT_EQ(Day(r.Transactions[0]->InitiatedDate()), "2024-01-15");
}

// A record the reader cannot make whole is left out and said, naming the line it begins on;
// what is whole around it is read.
TEST_F(OFXReaderTest, LeavesOutARecordItCannotMakeWhole)
{
    struct TCase
    {
        std::string Records; // from line 9 of the statement
        int Count;
        std::vector<std::string> Warnings;
    };
    // A complete record on one line; the cases put it before or after a broken one, so the line
    // numbers in the warnings shift with it.
    const std::string whole = "<STMTTRN><DTPOSTED>20240115<TRNAMT>-1</STMTTRN>\n";
    const TCase cases[] = {
        {"<STMTTRN><TRNAMT>-2<NAME>Shop</STMTTRN>\n" + whole,
         1,
         {"Line 9: the transaction begun on this line has no date; it is left out."}},
        {whole + "<STMTTRN><DTPOSTED></DTPOSTED><TRNAMT>-2</STMTTRN>\n",
         1,
         {"Line 10: the transaction begun on this line has no date; it is left out."}},
        {whole + "<STMTTRN><DTPOSTED>20240115<NAME>Shop</STMTTRN>\n",
         1,
         {"Line 10: the transaction begun on this line has no amount; it is left out."}},
        // An investment needs none: shares that move carry no cash.
        {whole + "<TRANSFER><DTTRADE>20240115<UNITS>6.8</TRANSFER>\n", 2, {}},
        // A damaged start tag: the values up to the end tag belong to no transaction.
        {whole + "<STMTRN>\n<DTPOSTED>20240116\n<TRNAMT>-2\n</STMTTRN>\n" + whole,
         2,
         {"Line 11: a transaction whose start tag is missing begins here and ends on line 13; "
          "it is left out."}},
    };
    for (const TCase& c : cases) {
        TReadResult r = ReadOFX(Statement(c.Records));
        EXPECT_EQ(r.Count, c.Count) << c.Records;
        EXPECT_EQ(Utf8(r.Warnings), c.Warnings) << c.Records;
        r.Transactions.clear();
        FreeParsedAccounts();
    }
}

// Cut short, a file keeps its whole records and says where it ends; a record left open is not
// kept, as its last value may be cut too.
TEST_F(OFXReaderTest, AFileCutShortKeepsItsWholeRecords)
{
    const std::string full = Statement(Sgml);
    struct TCase
    {
        std::string Cut; // the text the file ends after
        int Count;
        std::string Warning;
    };
    const TCase cases[] = {
        {"<TRNAMT>10", 1,
         "Line 17: the file ends inside the transaction begun on this line, which is left out."},
        {"<STMTTRN>\n", 1,
         "Line 17: the file ends inside the transaction begun on this line, which is left out."},
        {"</STMTTRN>\n<STMTTRN>", 1,
         "Line 17: the file ends inside the transaction begun on this line, which is left out."},
        {"</STMTTRN>\n</BANKTRANLIST>", 2,
         "Line 5: the file ends inside the statement begun on this line (no end tag closes it): "
         "what followed may be missing."},
    };
    for (const TCase& c : cases) {
        // The last occurrence: the second record's.
        const size_t at = full.rfind(c.Cut, full.find("</BANKTRANLIST>") + c.Cut.size());
        ASSERT_NE(at, std::string::npos) << c.Cut;
        TReadResult r = ReadOFX(full.substr(0, at + c.Cut.size()));
        EXPECT_EQ(r.Count, c.Count) << c.Cut;
        EXPECT_EQ(Utf8(r.Warnings), std::vector<std::string>{c.Warning}) << c.Cut;
        r.Transactions.clear();
        FreeParsedAccounts();
    }
}

// A record whose end tag is missing goes with the statement it stands in when that ends.
TEST_F(OFXReaderTest, AStatementsEndClosesItsOpenRecord)
{
    const TReadResult r =
        ReadOFX("<OFX><STMTRS><ACCTID>1<BANKTRANLIST>\n<STMTTRN><DTPOSTED>20240102<TRNAMT>5\n"
                "</BANKTRANLIST></STMTRS><STMTRS><ACCTID>2<BANKTRANLIST><STMTTRN><DTPOSTED>20240103"
                "<TRNAMT>6</STMTTRN></BANKTRANLIST></STMTRS></OFX>");
    ASSERT_EQ(r.Count, 2);
    EXPECT_EQ(r.Transactions[0]->AccountID(), u"1");
    EXPECT_EQ(r.Transactions[0]->Amount(), 5);
    EXPECT_EQ(r.Transactions[1]->AccountID(), u"2");
    EXPECT_EQ(Utf8(r.Warnings),
              std::vector<std::string>{"Line 2: the transaction begun on this line has no end "
                                       "tag; it ends at the tag on line 3."});
}

// 200,000 start tags without their end tags, set inside a record: nothing is made up of the
// pieces, and the warnings stay a few lines.
TEST_F(OFXReaderTest, ManyUnclosedStartTagsInventNothing)
{
    std::string records = "<STMTTRN>\n<TRNTYPE>DEBIT\n";
    for (int i = 0; i < 200000; ++i) {
        records += "<STMTTRN>";
    }
    records += "\n<DTPOSTED>20240115\n<TRNAMT>-1\n</STMTTRN>\n";
    const TReadResult r = ReadOFX(Statement(records));
    ASSERT_EQ(r.Count, 1);
    EXPECT_EQ(r.Transactions[0]->Amount(), -1);
    const std::string noEnd = ": the transaction begun on this line has no end tag; it ends at "
                              "the tag on line 11.";
    EXPECT_EQ(Utf8(r.Warnings),
              (std::vector<std::string>{
                  "Line 9" + noEnd,
                  "Line 9: the transaction begun on this line has no date; it is left out.",
                  "Line 11" + noEnd, "Line 11" + noEnd, "Line 11" + noEnd, "Line 11" + noEnd,
                  "The same holds 199995 more times, the last on line 11."}));
}

// UTF-16, with or without its byte-order mark, reads as the same file in UTF-8; a NUL byte is
// left out and said.
TEST_F(OFXReaderTest, ParseFileReadsUtf16AndLeavesOutNulBytes)
{
    const String text = FromUtf8(Statement(Sgml));
    std::string little;
    std::string big;
    for (const char16_t c : text) {
        // Each UTF-16 unit is written as two bytes, low byte first for little-endian and high byte
        // first for big-endian. The cases then add the byte-order mark or leave it off.
        little += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        big += {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
    }
    std::string damaged = Statement(Sgml);
    damaged.insert(damaged.find("20240116"), 1, '\0');
    struct TCase
    {
        std::string Bytes;
        std::vector<std::string> Warnings;
    };
    const TCase cases[] = {
        {"\xFF\xFE" + little, {}},
        {little, {}},
        {"\xFE\xFF" + big, {}},
        {big, {}},
        {damaged, {"Line 19: a NUL character, which is no text, is left out."}},
    };
    for (const TCase& c : cases) {
        const TTempFile file(c.Bytes, ".ofx");
        TParsedTransactionList list;
        std::vector<String> warnings;
        // ParseFile reads the bytes from disk, unlike ReadOFX, and returns the number of
        // transactions.
        const int n = TOFXParser::ParseFile(
            FromUtf8(file.Path()), nullptr,
            [&list](TParsedTransaction* T) { list.emplace_back(T); }, &warnings);
        EXPECT_EQ(n, 2);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(Day(list[1]->Date()), "2024-01-16");
        EXPECT_EQ(list[0]->Payee(), u"AT&T");
        EXPECT_EQ(Utf8(warnings), c.Warnings);
        list.clear();
        FreeParsedAccounts();
    }
}

TEST_F(OFXReaderTest, ReadsOneLongLine)
{
    // Many banks export the whole file as one line (its speed is measured by the benchmark).
    std::string line = "<OFX><STMTRS><BANKTRANLIST>";
    for (int i = 0; i < 2000; ++i) {
        line += "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240115<TRNAMT>-1.25<FITID>" +
                std::to_string(i) + "<NAME>SHOP</STMTTRN>";
    }
    line += "</BANKTRANLIST></STMTRS></OFX>";
    TReadResult r = ReadOFX(line);
    ASSERT_EQ(r.Count, 2000);
    EXPECT_EQ(r.Transactions[1999]->Reference(), u"1999");
    // Without a ledger balance the closing balance counts as 0.
    EXPECT_EQ(r.Transactions[0]->Balance(), 2498.75);
    // Accounts first: then each transaction is freed without a search of its account.
    FreeParsedAccounts();
}

TEST_F(OFXReaderTest, StopsWhenTheLoadCallbackSaysSo)
{
    // When the load callback says stop, none of the two transactions is counted, and no account is
    // left behind.
    const TReadResult r = ReadOFX(Statement(Sgml), 4);
    EXPECT_EQ(r.Count, 0);
    EXPECT_TRUE(ParsedAccounts().empty());
}

TEST_F(OFXReaderTest, ParseFileRaisesForAMissingFile)
{
    // An unreadable path raises the same error type as unreadable content.
    EXPECT_THROW(TOFXParser::ParseFile(u"/nonexistent/x.ofx", nullptr, nullptr),
                 EStatementFormatError);
}

TEST(OFXDateTest, ReadsDatesAsWritten)
{
    struct TCase
    {
        const char16_t* Text;
        TDateTime Expected;
        const char* Why;
    };
    // An invalid or empty date gives 0 rather than an error. Any parts missing after the eight
    // date digits read as 0, so "20180131" is midnight.
    const TCase cases[] = {
        {u"20180131", EncodeDate(2018, 1, 31), "eight digits"},
        {u"20180131120000.500[-5:EST]", EncodeDate(2018, 1, 31) + EncodeTime(12, 0, 0, 500),
         "the zone is not applied"},
        {u"20181331", 0, "month 13"},
        {u"2018013125", 0, "hour 25"},
        {u"", 0, "empty"},
        {u"20180131120000.9999", EncodeDate(2018, 1, 31) + EncodeTime(12, 0, 0, 999),
         "milliseconds truncate"},
    };
    // EnglishUS is set so that the fraction reads with "." as the decimal separator.
    FormatSettings() = TFormatSettings::EnglishUS();
    for (const TCase& c : cases) {
        EXPECT_DOUBLE_EQ(TOFXParser::OFXStrToDate(c.Text), c.Expected) << c.Why;
    }
    // The fraction reads with the user's decimal separator.
    FormatSettings().DecimalSeparator = u',';
    // With "," as the separator, ".500" does not read as a number, so the milliseconds fall back
    // to 0.
    EXPECT_DOUBLE_EQ(TOFXParser::OFXStrToDate(u"20180131120000.500"),
                     EncodeDate(2018, 1, 31) + EncodeTime(12, 0, 0, 0));
    FormatSettings() = TFormatSettings::EnglishUS();

    // Only "&amp;" is decoded, in any letter case and in one pass: "&amp;amp;" keeps the "&amp;"
    // it leaves behind, and "&lt;" stays as written.
    EXPECT_EQ(TOFXParser::ConvertSpecialCharacters(u"A&amp;B &AMP; &lt; &amp;amp;"),
              u"A&B & &lt; &amp;");
}

// The date and "&amp;" readers as first written, plainly after their description: the
// readers now take shortcuts that must give the same.
TDateTime ReferenceOFXStrToDate(const String& s)
{
    // Anything from "[" on is dropped first, so the zone never reaches the number parts.
    String text = s.substr(0, s.find(u'['));
    int milliseconds = 0;
    const size_t dot = text.find(u'.');
    if (dot != String::npos) {
        double fraction = 0;
        // The fraction is read with its dot, using the current separator. A value whose
        // milliseconds fall outside 0 to 999 becomes 1000, which makes the whole date 0 below.
        if (TryStrToFloat(text.substr(dot), fraction, FormatSettings()) &&
            std::isfinite(fraction)) {
            const double ms = std::trunc(fraction * 1000);
            milliseconds = ms >= 0 && ms < 1000 ? static_cast<int>(ms) : 1000;
        }
        text.resize(dot);
    }
    // Copy counts from 1, so year, month and day sit at positions 1, 5 and 7, and hour, minute and
    // second at 9, 11 and 13. A part that is missing or does not read as a number gives 0.
    auto part = [&text](int index, int count) { return StrToIntDef(Copy(text, index, count), 0); };
    TDateTime date = 0;
    const int hour = part(9, 2);
    const int minute = part(11, 2);
    const int second = part(13, 2);
    // Any invalid date part, or any hour, minute, second or millisecond out of range, gives 0 and
    // not a clamped time.
    if (!TryEncodeDate(part(1, 4), part(5, 2), part(7, 2), date) || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59 || milliseconds > 999) {
        return 0;
    }
    return date + EncodeTime(hour, minute, second, milliseconds);
}

String ReferenceConvertSpecialCharacters(const String& s)
{
    String result;
    for (size_t i = 0; i < s.size(); ++i) {
        // ORing with 0x20 matches only the upper- or lower-case ASCII letter, so "&AmP;" matches;
        // the semicolon must match exactly.
        if (s[i] == u'&' && i + 5 <= s.size() && (s[i + 1] | 0x20) == u'a' &&
            (s[i + 2] | 0x20) == u'm' && (s[i + 3] | 0x20) == u'p' && s[i + 4] == u';') {
            result += u'&';
            // Four are added here and the loop adds one more, which skips the five characters of
            // the entity.
            i += 4;
        } else {
            result += s[i];
        }
    }
    return result;
}

TEST(OFXDateTest, RandomTextsReadAsFirstWritten)
{
    // Mostly dates as written, with the signs, blanks and separators that leave the shortcut.
    const std::u16string_view units = u"01234567890123456789012301.[.]+- ,\tx\u0661";
    // Whole dates, fractions, a zone and numbers are mixed with single characters, including an
    // Arabic-Indic digit one, blanks and signs.
    const std::u16string_view pieces[] = {u"2018013112", u"20180131235959", u".500", u".029",
                                          u".9999",      u"[-5:EST]",       u"0",    u"-1"};
    TTestRandom random(5);
    for (int i = 0; i < 8000; ++i) {
        FormatSettings() = TFormatSettings::EnglishUS();
        // Every third text is read with "," as the decimal separator, so that the fraction's
        // dependence on the settings is tested too.
        if (i % 3 == 0) {
            FormatSettings().DecimalSeparator = u',';
        }
        String text;
        const uint32_t count = random.Below(8);
        for (uint32_t k = 0; k < count; ++k) {
            if (random.Below(3) == 0) {
                text += pieces[random.Below(std::size(pieces))];
            } else {
                text += units[random.Below(static_cast<uint32_t>(units.size()))];
            }
        }
        // The failing text is printed, so a mismatch can be replayed from the message.
        ASSERT_EQ(TOFXParser::OFXStrToDate(text), ReferenceOFXStrToDate(text)) << ToUtf8(text);
    }
    // The settings are reset after the loop, so later tests do not inherit a "," separator.
    FormatSettings() = TFormatSettings::EnglishUS();
}

TEST(OFXDateTest, AmpersandsConvertAsFirstWritten)
{
    // The pieces split and mix the entity across boundaries in several letter cases ("&", "amp;",
    // "AMP;", "&amp") and include a non-ASCII letter, so a partial or case-sensitive shortcut
    // would differ from the reference.
    const std::u16string_view pieces[] = {u"&", u"amp;", u"AMP;",   u"aMp",   u";",
                                          u"x", u"&amp", u"\u0126", u"&amp;", u"Amp;"};
    TTestRandom random(9);
    for (int i = 0; i < 4000; ++i) {
        String text;
        const uint32_t count = random.Below(10);
        for (uint32_t k = 0; k < count; ++k) {
            text += pieces[random.Below(std::size(pieces))];
        }
        ASSERT_EQ(TOFXParser::ConvertSpecialCharacters(text),
                  ReferenceConvertSpecialCharacters(text))
            << ToUtf8(text);
    }
}

} // namespace
