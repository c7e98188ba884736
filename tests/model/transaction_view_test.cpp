/*
 * Tests for TParsedTransactionView, static functions that turn a TParsedTransaction into rows of
 * text for a table view and for several export layouts, along with CSV quoting and FormatFloat
 * patterns. The view keeps static state (its header, column positions and current formats), so
 * each fixture test resets it and pins the global FormatSettings to English (US), restoring both
 * afterwards. Row builds the header on first use; ColumnValue formats a column with whichever
 * formats the last Row or SetFormats chose.
 */
#include "model/ParsedTransactionView.h"

#include "model/ParsedColumns.h"
#include "model/ParsedTransaction.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing::ElementsAre;

namespace {

// Converting each entry to UTF-8 lets gmock's ElementsAre match against plain string literals.
std::vector<std::string> Utf8Lines(const TStringList& list)
{
    std::vector<std::string> lines;
    for (const String& s : list) {
        lines.push_back(ToUtf8(s));
    }
    return lines;
}

class TransactionView : public testing::Test
{
protected:
    void SetUp() override
    {
        // FormatSettings() returns the global settings by reference, so a copy is kept here and
        // restored in TearDown.
        FSavedSettings = FormatSettings();
        FormatSettings() = TFormatSettings::EnglishUS();
        // Reset drops the view's header and formats, so each test starts with no header built.
        TParsedTransactionView::Reset();
    }
    void TearDown() override
    {
        FormatSettings() = FSavedSettings;
        TParsedTransactionView::Reset();
        FreeParsedAccounts();
    }

    // Row 7 on 14 March 2018, 12.50 out, balance 1234.5.
    static void Fill(TParsedTransaction& T)
    {
        T.SetRow(7);
        // Adding 13/24 of a day puts the time at 13:00, so the date columns must drop the time
        // part.
        T.SetDate(EncodeDate(2018, 3, 14) + 13.0 / 24);
        T.SetAmountOut(12.5);
        T.SetPayee(u"ACME");
        T.SetMemo(u"Card 1234");
        T.SetCheckNum(u"101");
        T.SetReference2(u"R-9");
        // A balance over a thousand makes the thousand separator visible in view format.
        T.SetBalance(1234.5);
    }

private:
    TFormatSettings FSavedSettings;
};

}  // namespace

TEST_F(TransactionView, NoColumnHoldsACaptionBeforeTheHeaderIsBuilt)
{
    TParsedTransaction T;
    Fill(T);
    // Before the header exists, every column index from 0 to 9 yields empty text.
    for (int column = 0; column < 10; ++column) {
        EXPECT_EQ(TParsedTransactionView::ColumnValue(T, column), u"") << column;
    }
    EXPECT_EQ(TParsedTransactionView::Row(T, false).Count(), 10) << "Row builds the header";
    EXPECT_EQ(TParsedTransactionView::ColumnCount(), 10);
}

TEST_F(TransactionView, RowInViewAndOutputFormats)
{
    TParsedTransaction T;
    Fill(T);
    EXPECT_THAT(Utf8Lines(TParsedTransactionView::Header()),
                ElementsAre("Row #", "Date", "Amount", "Withdrawal", "Deposit", "Name (Payee/r)",
                            "Description", "Doc/Check #", "Reference", "Balance"));
    // In view format the amount is signed (-12.50), the withdrawal shows its size, the deposit is
    // empty and the balance is grouped as 1,234.50.
    EXPECT_THAT(Utf8Lines(TParsedTransactionView::Row(T, false)),
                ElementsAre("7", "03/14/2018", "-12.50", "12.50", "", "ACME", "Card 1234", "101",
                            "R-9", "1,234.50"));
    TParsedTransactionView::SetOutputDateFormat(u"DD.MM.YYYY");
    // With true the row uses output formats: the date follows DD.MM.YYYY and the balance has no
    // grouping, 1234.50.
    EXPECT_THAT(Utf8Lines(TParsedTransactionView::Row(T, true)),
                ElementsAre("7", "14.03.2018", "-12.50", "12.50", "", "ACME", "Card 1234", "101",
                            "R-9", "1234.50"));
    // The output formats stay current until the next row or SetFormats.
    EXPECT_EQ(TParsedTransactionView::ColumnValue(T, 9), u"1234.50");
    // SetFormats(false) switches back to view formats without building a row.
    TParsedTransactionView::SetFormats(false);
    EXPECT_EQ(TParsedTransactionView::ColumnValue(T, 9), u"1,234.50");

    // With 3 in and 12.5 out the amount is 3 - 12.5 = -9.50 and the deposit 3.00.
    T.SetAmountIn(3);
    TStringList existing{u"old", u"texts"};
    // This overload fills the given list: its two old texts are replaced, and it ends with exactly
    // ten.
    TParsedTransactionView::Row(T, true, existing);
    ASSERT_EQ(existing.Count(), 10);
    EXPECT_EQ(existing[4], u"3.00");
    EXPECT_EQ(existing[2], u"-9.50");
}

TEST_F(TransactionView, LocaleSeparatorsApplyToTheView)
{
    TParsedTransaction T;
    Fill(T);
    FormatSettings().DecimalSeparator = u',';
    FormatSettings().ThousandSeparator = u'.';
    FormatSettings().DateSeparator = u'-';
    // The view takes the separators from the global settings: 1234.5 becomes 1.234,50, with '.'
    // grouping thousands and ',' marking decimals.
    const TStringList row = TParsedTransactionView::Row(T, false);
    EXPECT_EQ(row[1], u"03/14/2018") << "the slashes of the date pattern are quoted";
    EXPECT_EQ(row[9], u"1.234,50");
}

// The grid and the view keep separate positions: building the view's header leaves the
// grid's columns where the grid put them.
TEST_F(TransactionView, HeaderNeverMovesTheGridColumns)
{
    // The grid positions are global too, so they are saved here and restored at the end.
    TParsedColumnPositions saved = ParsedColumnPositions();
    // The grid lays out only five columns: Balance sits at 4 and Reference has no position.
    ParsedColumnPositions().Assign({ColRowNumber, ColDate, ColPayee, ColAmount, ColBalance});
    TParsedTransactionView::Header();
    EXPECT_EQ(ParsedColumnPositions().Position(ColBalance), 4);
    EXPECT_EQ(ParsedColumnPositions().Position(ColReference), TParsedColumnPositions::NoColumn);
    // The view's positions follow its own ten-column header, with Reference at 8 and Balance at 9.
    EXPECT_EQ(TParsedTransactionView::ColumnPositions().Position(ColBalance), 9);
    EXPECT_EQ(TParsedTransactionView::ColumnPositions().Position(ColReference), 8);
    ParsedColumnPositions() = saved;
}

TEST_F(TransactionView, RightAndDateColumns)
{
    EXPECT_EQ(TParsedTransactionView::RightColumns().Count(), 17);
    EXPECT_EQ(TParsedTransactionView::RightColumns()[16], u"Split 6");
    // Indices 17 to 20 run from Date to Initiated; a second call still gives 21, so the list is
    // rebuilt on each call.
    const TStringList columns = TParsedTransactionView::DateAmountColumns();
    ASSERT_EQ(columns.Count(), 21);
    EXPECT_EQ(columns[17], u"Date");
    EXPECT_EQ(columns[20], u"Initiated");
    EXPECT_EQ(TParsedTransactionView::DateAmountColumns().Count(), 21) << "rebuilt, not grown";
    // Every right-aligned column with a default width is right-aligned there too.
    for (const String& caption : TParsedTransactionView::RightColumns()) {
        TParsedColumnAttributes a = ParsedColumnAttributes(1, true);
        // Each right-aligned caption is looked up in the attribute table, and the check requires
        // it to come back right-aligned.
        GetParsedColumnAttributes(caption, a);
        EXPECT_TRUE(a.RightAligned) << ToUtf8(caption);
    }
}

TEST_F(TransactionView, Layouts)
{
    TParsedAccount account;
    // The euro sign appears as E in the Mint row but stays in the Xero row; the accented letter
    // passes through in both.
    account.SetAccountName(u"Checking \u20AC");
    TParsedTransaction T(&account);
    T.SetDate(EncodeDate(2018, 3, 4));
    T.SetAmount(-1234.5);
    T.SetPayee(u"Caf\u00E9 \u20AC");
    T.SetMemo(u"memo");
    T.SetReference2(u"ref");
    T.SetCheckNum(u"55");
    T.SetRawCategory(u"Food");
    T.SetRawClass(u"Home");
    // This output format shows only in the Xero row; the Mint, POSH and QB rows use their own date
    // orders: M/DD/YYYY, DD/MM/YYYY and MM/DD/YYYY.
    TParsedTransactionView::SetOutputDateFormat(u"YYYY-MM-DD");

    EXPECT_THAT(Utf8Lines(TParsedTransactionView::MintHeader()),
                ElementsAre("Date", "Description", "Original Description", "Amount",
                            "Transaction Type", "Category", "Account Name", "Labels", "Notes"));
    // Mint shows the amount unsigned with a debit or credit type; Labels take the raw class, and
    // Notes join memo and reference with a space.
    EXPECT_THAT(Utf8Lines(TParsedTransactionView::MintRow(T)),
                ElementsAre("3/04/2018", "Caf\u00E9 E", "Caf\u00E9 E", "1234.50", "debit", "Food",
                            "Checking E", "Home", "memo ref"));
    EXPECT_THAT(Utf8Lines(TParsedTransactionView::POSHRow(T)),
                ElementsAre("04/03/2018", "-1234.50", "memo ref"));
    EXPECT_THAT(Utf8Lines(TParsedTransactionView::QBRow(T)),
                ElementsAre("03/04/2018", "memo ref", "-1234.50"));
    EXPECT_THAT(Utf8Lines(TParsedTransactionView::XeroRow(T)),
                ElementsAre("2018-03-04", "-1234.50", "Caf\u00E9 \u20AC", "memo", "ref", "55"));
    EXPECT_EQ(TParsedTransactionView::POSHHeader().Count(), 3);
    EXPECT_EQ(TParsedTransactionView::QBHeader().Count(), 3);
    EXPECT_EQ(TParsedTransactionView::XeroHeader().Count(), 6);
}

TEST_F(TransactionView, MintDescriptionAndDirection)
{
    TParsedTransaction T;
    T.SetRawCategory(u"Food");
    // With no payee or memo, the Mint descriptions fall back to the raw category.
    EXPECT_EQ(TParsedTransactionView::MintRow(T)[1], u"Food");
    EXPECT_EQ(TParsedTransactionView::MintRow(T)[2], u"Food");
    EXPECT_EQ(TParsedTransactionView::MintRow(T)[4], u"debit") << "zero counts as debit";
    T.SetMemo(u" memo ");
    // A memo, trimmed, takes precedence over the category.
    EXPECT_EQ(TParsedTransactionView::MintRow(T)[1], u"memo");
    T.SetAmount(0.01);
    // A positive amount, even 0.01, makes the type credit.
    EXPECT_EQ(TParsedTransactionView::MintRow(T)[4], u"credit");
}

TEST_F(TransactionView, CSVLineQuotesWhatWouldBreakTheRow)
{
    // Plain fields are joined unquoted, and an empty field leaves nothing between its commas.
    EXPECT_EQ(TParsedTransactionView::CSVLine({u"a", u"", u"-12.50"}), u"a,,-12.50");
    // Fields holding the separator, a double quote or a line break are quoted, with inner quotes
    // doubled.
    EXPECT_EQ(TParsedTransactionView::CSVLine({u"Smith, J", u"say \"hi\"", u"x\r\ny"}),
              u"\"Smith, J\",\"say \"\"hi\"\"\",\"x\r\ny\"");
    // With ';' as separator, a field holding ';' is quoted, and so is one with a leading space.
    EXPECT_EQ(TParsedTransactionView::CSVLine({u" padded", u"a;b"}, u';'), u"\" padded\";\"a;b\"");
}

TEST(FormatFloat, Patterns)
{
    struct TCase
    {
        const char16_t* Format;
        double Value;
        const char16_t* Text;
        const char* Why;
    };
    // Sections are split by ';' into positive, negative and zero; a value that rounds to zero uses
    // the zero section when one is given, otherwise it prints without a minus.
    const TCase Cases[] = {
        {u"0.00;-0.00", 12.5, u"12.50", "positive section"},
        {u"0.00;-0.00", -12.5, u"-12.50", "negative section carries its own minus"},
        {u"0.00", -12.5, u"-12.50", "first section gets a minus"},
        {u"0.00;-0.00", -0.004, u"0.00", "rounds to zero: no minus"},
        {u"0.00;(0.00);zero", -0.004, u"zero", "rounds to zero: zero section"},
        {u"0.00", 1.005, u"1.01", "half away from zero on decimal digits"},
        {u"0.00", 0.125, u"0.13", "exact half"},
        {u",0.00;-,0.00", 1234567.891, u"1,234,567.89", "thousands"},
        {u",0.00;-,0.00", -999.999, u"-1,000.00", "carry into a new group"},
        {u"0.000000;-0.000000", 5, u"5.000000", "share format"},
        {u"0.;-0.", 12.5, u"13", "no decimals and no separator"},
        {u"#.##", 0.5, u".5", "optional digits"},
        {u"00", 7, u"07", "minimum integer digits"},
        {u"0.00", 1e20, u"100000000000000000000.00", "large value"},
        {u"\"$\"0.00 'EUR'", 3, u"$3.00 EUR", "quoted literals"},
        {u"0.0#", 2.1, u"2.1", "optional fraction digit dropped"},
        {u"0.00", 0, u"0.00", "zero"},
    };
    // The cases pass their own English (US) settings, so the global FormatSettings does not affect
    // them.
    TFormatSettings us = TFormatSettings::EnglishUS();
    for (const TCase& c : Cases) {
        EXPECT_EQ(FormatFloat(c.Format, c.Value, us), c.Text) << c.Why;
    }
    TFormatSettings german = us;
    german.DecimalSeparator = u',';
    german.ThousandSeparator = u'.';
    // -1234.5 with ",0.00" and swapped separators gives -1.234,50.
    EXPECT_EQ(FormatFloat(u",0.00", -1234.5, german), u"-1.234,50");
    // An empty format gives the plain shortest form, 12.5 here.
    EXPECT_EQ(FormatFloat(u"", 12.5, us), u"12.5");
}
