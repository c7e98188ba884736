// The OFX reader: pairs of tags and values from SGML or XML, the statement and transaction
// state machine, dates, and the inputs that must end the reading instead of looping.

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
const std::string Xml = "<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20240115120000.000[-5:EST]"
                        "</DTPOSTED>\n<TRNAMT>-12.50</TRNAMT><FITID>A1</FITID><NAME>AT&amp;T</NAME>"
                        "<MEMO>Phone</MEMO></STMTTRN><STMTTRN><TRNTYPE>CREDIT</TRNTYPE>"
                        "<DTPOSTED>20240116</DTPOSTED><TRNAMT>100</TRNAMT><FITID>A2</FITID>"
                        "<CHECKNUM>7</CHECKNUM><NAME>Deposit</NAME></STMTTRN>";

TEST_F(OFXReaderTest, ReadsSgmlAndXmlAlike)
{
    for (const std::string& list : {Sgml, Xml}) {
        TReadResult r = ReadOFX(Statement(list, "<LEDGERBAL><BALAMT>500.00<DTASOF>20240131"
                                                "</LEDGERBAL><AVAILBAL><BALAMT>9</AVAILBAL>"));
        ASSERT_EQ(r.Count, 2);
        ASSERT_EQ(r.Transactions.size(), 2u);
        const TParsedTransaction& T = *r.Transactions[0];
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
        EXPECT_EQ(T.Balance(), 400);

        const TParsedAccount* account = T.Account();
        ASSERT_NE(account, nullptr);
        EXPECT_EQ(account->AccountID(), u"987-1");
        EXPECT_EQ(account->BankID(), u"123");
        EXPECT_EQ(account->AccountName(), u"CHECKING");
        EXPECT_EQ(account->AccountType(), 1);
        EXPECT_EQ(account->Currency(), u"USD");
        EXPECT_EQ(account->FileName(), u"export.ofx");
        EXPECT_EQ(account->RawBalance(), u"500.00");
        r.Transactions.clear();
        FreeParsedAccounts();
    }
}

TEST_F(OFXReaderTest, JoinsAValueBrokenOverLines)
{
    const TReadResult r =
        ReadOFX(Statement("<STMTTRN><TRNAMT>-1\n<NAME>SUPER\nMARKET\n</STMTTRN>"));
    ASSERT_EQ(r.Count, 1);
    EXPECT_EQ(r.Transactions[0]->Payee(), u"SUPERMARKET");
}

TEST_F(OFXReaderTest, CompletesARecordWithoutItsEndTag)
{
    const TReadResult r = ReadOFX("<OFX><INVSTMTRS><INVTRANLIST>"
                                  "<STMTTRN><TRNAMT>-1<FITID>B1"
                                  "<STMTTRN><TRNAMT>-2<FITID>B2"
                                  "<BUYSTOCK><TOTAL>-3<FITID>B3"
                                  "<SELLSTOCK><TOTAL>4<FITID>B4<UNIQUEID>US1<UNIQUEIDTYPE>CUSIP"
                                  "</SELLSTOCK></INVTRANLIST></INVSTMTRS></OFX>");
    ASSERT_EQ(r.Count, 4);
    EXPECT_EQ(r.Transactions[0]->Amount(), -1);
    EXPECT_EQ(r.Transactions[0]->InvestmentAction(), u"");
    EXPECT_EQ(r.Transactions[1]->Amount(), -2);
    // An investment start already names its action when it ends the record before it.
    EXPECT_EQ(r.Transactions[1]->InvestmentAction(), u"BUYSTOCK");
    EXPECT_EQ(r.Transactions[2]->Amount(), -3);
    EXPECT_EQ(r.Transactions[2]->InvestmentAction(), u"SELLSTOCK");
    EXPECT_EQ(r.Transactions[3]->Amount(), 4);
    EXPECT_EQ(r.Transactions[3]->SecurityID(), u"US1");
    EXPECT_EQ(r.Transactions[3]->AccountType(), 4);
    EXPECT_EQ(r.Transactions[3]->AccountRawType(), u"Investment");
}

TEST_F(OFXReaderTest, MakesOneAccountPerStatementWithTransactions)
{
    const std::string one = "<STMTRS><ACCTID>1<BANKTRANLIST><STMTTRN><TRNAMT>5</STMTTRN>"
                            "</BANKTRANLIST></STMTRS>";
    const std::string empty = "<STMTRS><ACCTID>2<BANKTRANLIST></BANKTRANLIST></STMTRS>";
    const std::string card = "<CCSTMTRS><CCACCTFROM><ACCTID>3</CCACCTFROM><BANKTRANLIST>"
                             "<STMTTRN><TRNAMT>-7</STMTTRN></BANKTRANLIST></CCSTMTRS>";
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
        "<OFX><STMTRS><ACCTID>1<BANKTRANLIST><STMTTRN><TRNAMT>1</STMTTRN><STMTTRN><TRNAMT>2"
        "</STMTTRN></BANKTRANLIST></STMTRS><STMTRS><ACCTID>2<BANKTRANLIST><STMTTRN><TRNAMT>3"
        "</STMTTRN><STMTTRN><TRNAMT>4</STMTTRN></BANKTRANLIST></STMTRS></OFX>";
    // The calls after the reading: one per transaction handed over, then (2, 0). The first of
    // them says stop: the first account keeps its second transaction.
    const size_t calls = ReadOFX(text).LoadCalls.size();
    FreeParsedAccounts();
    const TReadResult r = ReadOFX(text, static_cast<int>(calls) - 4);
    ASSERT_EQ(r.Count, 4);
    ASSERT_EQ(r.Transactions.size(), 3u);
    EXPECT_EQ(r.Transactions[0]->Amount(), 1);
    EXPECT_EQ(r.Transactions[1]->Amount(), 3);
    EXPECT_EQ(r.Transactions[2]->Amount(), 4);
    const TParsedAccount* first = r.Transactions[0]->Account();
    ASSERT_EQ(first->Transactions().size(), 2u);
    EXPECT_EQ(first->Transactions()[1]->Amount(), 2);
    EXPECT_NE(r.Transactions[1]->Account(), first);
}

TEST_F(OFXReaderTest, SplitsCardTransfersByTargetAccount)
{
    const TReadResult r = ReadOFX("<OFX><CCSTMTRS><CCACCTFROM><ACCTID>9</CCACCTFROM><BANKTRANLIST>"
                                  "<STMTTRN><TRNAMT>-1<CCACCTTO><ACCTID>A</CCACCTTO></STMTTRN>"
                                  "<STMTTRN><TRNAMT>-2<CCACCTTO><ACCTID>A</CCACCTTO></STMTTRN>"
                                  "<STMTTRN><TRNAMT>-3<CCACCTTO><ACCTID>B</CCACCTTO></STMTTRN>"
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
    EXPECT_EQ(Day(T.Date()), "2024-01-02");
    EXPECT_EQ(Day(T.TradeDate()), "2024-01-02");
}

TEST_F(OFXReaderTest, TagsMatchByTheirWholeName)
{
    // Pieces of investment tag names ("MF", "BUY", an empty tag) are tags of their own.
    const TReadResult r = ReadOFX(Statement("<STMTTRN><TRNAMT>-1<MF>x<BUY><><FITID>Z</STMTTRN>"));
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
    const TCase cases[] = {
        {"no tags here at all\n", 0, "no <OFX> or <OFC>"},
        {"<OFX>" + Statement("<STMTTRN><TRNAMT>-1</STMTTRN>") + "trailing text", 1,
         "a tail without brackets"},
        {"<OFX><STMTRS><STMTTRN><TRNAMT>-1</STMTTRN>> > >", 1, "closing brackets only"},
        {"<OFX><STMTRS><STMTTRN><TRNAMT>-1</STMTTRN><NAME", 1, "a tag that never closes"},
        {"<OFC><STMTRS><STMTTRN><TRNAMT>-1", 0, "a record that never ends is not kept"},
    };
    for (const TCase& c : cases) {
        TReadResult r = ReadOFX(c.Text);
        EXPECT_EQ(r.Count, c.Count) << c.Why;
        EXPECT_EQ(r.LoadCalls.back(), std::make_pair(2, 0)) << c.Why;
        r.Transactions.clear();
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
    const TReadResult r = ReadOFX(Statement(Sgml), 4);
    EXPECT_EQ(r.Count, 0);
    EXPECT_TRUE(ParsedAccounts().empty());
}

TEST_F(OFXReaderTest, ParseFileRaisesForAMissingFile)
{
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
    FormatSettings() = TFormatSettings::EnglishUS();
    for (const TCase& c : cases) {
        EXPECT_DOUBLE_EQ(TOFXParser::OFXStrToDate(c.Text), c.Expected) << c.Why;
    }
    // The fraction reads with the user's decimal separator.
    FormatSettings().DecimalSeparator = u',';
    EXPECT_DOUBLE_EQ(TOFXParser::OFXStrToDate(u"20180131120000.500"),
                     EncodeDate(2018, 1, 31) + EncodeTime(12, 0, 0, 0));
    FormatSettings() = TFormatSettings::EnglishUS();

    EXPECT_EQ(TOFXParser::ConvertSpecialCharacters(u"A&amp;B &AMP; &lt; &amp;amp;"),
              u"A&B & &lt; &amp;");
}

// The date and "&amp;" readers as first written, plainly after their description: the
// readers now take shortcuts that must give the same.
TDateTime ReferenceOFXStrToDate(const String& s)
{
    String text = s.substr(0, s.find(u'['));
    int milliseconds = 0;
    const size_t dot = text.find(u'.');
    if (dot != String::npos) {
        double fraction = 0;
        if (TryStrToFloat(text.substr(dot), fraction, FormatSettings()) &&
            std::isfinite(fraction)) {
            const double ms = std::trunc(fraction * 1000);
            milliseconds = ms >= 0 && ms < 1000 ? static_cast<int>(ms) : 1000;
        }
        text.resize(dot);
    }
    auto part = [&text](int index, int count) { return StrToIntDef(Copy(text, index, count), 0); };
    TDateTime date = 0;
    const int hour = part(9, 2);
    const int minute = part(11, 2);
    const int second = part(13, 2);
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
        if (s[i] == u'&' && i + 5 <= s.size() && (s[i + 1] | 0x20) == u'a' &&
            (s[i + 2] | 0x20) == u'm' && (s[i + 3] | 0x20) == u'p' && s[i + 4] == u';') {
            result += u'&';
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
    const std::u16string_view pieces[] = {u"2018013112", u"20180131235959", u".500", u".029",
                                          u".9999",      u"[-5:EST]",       u"0",    u"-1"};
    TTestRandom random(5);
    for (int i = 0; i < 8000; ++i) {
        FormatSettings() = TFormatSettings::EnglishUS();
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
        ASSERT_EQ(TOFXParser::OFXStrToDate(text), ReferenceOFXStrToDate(text)) << ToUtf8(text);
    }
    FormatSettings() = TFormatSettings::EnglishUS();
}

TEST(OFXDateTest, AmpersandsConvertAsFirstWritten)
{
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
