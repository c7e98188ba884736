// Tables and sections of a statement page, each rule shown with a small page of runs at known
// positions read through the whole recogniser: a heading row further down starts a table of
// its own, a label printed with its value is no heading, a summary box is no table of
// transactions, a section title gives its rows their sign and is no heading, a full stop parts
// heading words only, a page break does not part a row from the rest of its description. Each
// case gives the transactions as statement_dump prints them: date, amount, payee, memo, check
// number and balance.

#include "page_builder_support.h"

#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"

namespace {

struct TPageCase
{
    const char* Why;
    std::vector<TRun> Runs;
    std::vector<std::string> Transactions;
};

class TablesAndSectionsTest : public TTableTest
{
protected:
    void Check(const std::vector<TPageCase>& cases)
    {
        for (const TPageCase& c : cases) {
            SCOPED_TRACE(c.Why);
            TDateHelper::ResetState();
            TDateHelper::SetPreferredDateFormat(u"m/d/y");
            StatementYear = 2018;
            Log.Clear();
            EXPECT_EQ(RecognisePage(c.Runs), c.Transactions) << LogText();
        }
    }
};

std::vector<TRun> Joined(std::initializer_list<std::vector<TRun>> parts)
{
    std::vector<TRun> runs;
    for (const std::vector<TRun>& part : parts) {
        runs.insert(runs.end(), part.begin(), part.end());
    }
    return runs;
}

// A summary box with a heading row of its own: dates only on the opening and the closing
// balance, the counts of the period between them.
const std::vector<TRun> SummaryBox{{u"Date", 300, 100, 70},
                                   {u"Description", 300, 400, 200},
                                   {u"Amount", 300, 1200, 140},
                                   {u"09/01/2018", 350, 100, 180},
                                   {u"Beginning Balance", 350, 400, 330},
                                   {u"$18,805.47", 350, 1160, 180},
                                   {u"3 Credit(s) This Period", 400, 400, 370},
                                   {u"$4,293.20", 400, 1180, 160},
                                   {u"2 Debit(s) This Period", 450, 400, 370},
                                   {u"$266.47", 450, 1200, 140},
                                   {u"09/21/2018", 500, 100, 180},
                                   {u"Ending Balance", 500, 400, 280},
                                   {u"$22,832.20", 500, 1160, 180}};

// The activity under it, with columns of its own.
std::vector<TRun> Activity(int top)
{
    return {{u"Post Date", top, 100, 170},
            {u"Description", top, 400, 200},
            {u"Debits", top, 1500, 110},
            {u"Credits", top, 1800, 120},
            {u"Balance", top, 2200, 140},
            {u"09/04/2018", top + 50, 100, 180},
            {u"GIANT FOOD STORE", top + 50, 400, 330},
            {u"$57.48", top + 50, 1500, 110},
            {u"$18,747.99", top + 50, 2160, 180},
            {u"09/07/2018", top + 100, 100, 180},
            {u"DEPOSIT", top + 100, 400, 160},
            {u"$4,293.20", top + 100, 1760, 160},
            {u"$23,041.19", top + 100, 2160, 180}};
}

const std::vector<std::string> ActivityRows{
    "2018-09-04\t-57.48\tGIANT FOOD STORE\tGIANT FOOD STORE\t\t18747.99",
    "2018-09-07\t4293.20\tDEPOSIT\tDEPOSIT\t\t23041.19"};

TEST_F(TablesAndSectionsTest, AHeadingRowFurtherDownStartsATableOfItsOwn)
{
    Check({
        {"under a title: the activity rows keep their own debit, credit and balance columns, "
         "and the summary's counts are no transactions",
         Joined({SummaryBox, {{u"Account Activity", 600, 100, 330}}, Activity(650)}), ActivityRows},
        {"without a title between the two tables", Joined({SummaryBox, Activity(600)}),
         ActivityRows},
        {"a heading row whose second heading is no sure one (Check Number)",
         Joined({SummaryBox,
                 {{u"Date Paid", 600, 100, 170},
                  {u"Check Number", 600, 400, 250},
                  {u"Amount", 600, 800, 140},
                  {u"09/12/2018", 650, 100, 180},
                  {u"1001", 650, 400, 80},
                  {u"75.00", 650, 840, 100}}}),
         {"2018-09-12\t-75.00\tCheck\tCheck #1001\t1001\t0.00"}},
    });
}

// Sections of one kind of transaction each, under titles with the account number on their
// row and a heading row of their own.
TEST_F(TablesAndSectionsTest, SectionTitlesGiveTheirRowsTheirSign)
{
    const std::vector<TRun> deposits{{u"Deposits & Other Credits", 300, 100, 420},
                                     {u"Account # 000009752", 300, 560, 360},
                                     {u"Description", 400, 100, 180},
                                     {u"Date Credited", 400, 1300, 240},
                                     {u"Amount", 400, 1900, 140},
                                     {u"Deposit", 480, 100, 130},
                                     {u"Ref Nbr:", 480, 700, 150},
                                     {u"130012345", 480, 900, 210},
                                     {u"05-15", 480, 1340, 100},
                                     {u"$3,615.08", 480, 1880, 170},
                                     {u"Total Deposits & Other Credits", 560, 100, 540},
                                     {u"$3,615.08", 560, 1880, 170}};
    const std::vector<TRun> withdrawals{{u"ATM Withdrawals & Debits", 650, 100, 440},
                                        {u"Account # 000009752", 650, 580, 360},
                                        {u"Description", 750, 100, 200},
                                        {u"Tran Date", 750, 1100, 170},
                                        {u"Date Paid", 750, 1380, 170},
                                        {u"Amount", 750, 1900, 140},
                                        {u"ATM Withdrawal", 830, 100, 280},
                                        {u"Kansas City MO", 870, 100, 280},
                                        {u"05-18", 870, 1130, 100},
                                        {u"05-19", 870, 1410, 100},
                                        {u"$20.00", 870, 1920, 110}};
    const std::vector<TRun> checks{
        {u"Checks Paid", 1000, 100, 200}, {u"Account # 000009752", 1000, 340, 360},
        {u"Date Paid", 1120, 100, 160},   {u"Check Number", 1120, 350, 260},
        {u"Amount", 1120, 690, 140},      {u"Reference Number", 1120, 890, 330},
        {u"05-12", 1180, 100, 100},       {u"1001", 1180, 350, 70},
        {u"75.00", 1180, 740, 90},        {u"00012576589", 1180, 890, 240},
        {u"05-24", 1230, 100, 100},       {u"1003", 1230, 350, 70},
        {u"200.00", 1230, 720, 110},      {u"00094613547", 1230, 890, 240}};
    // A checks-paid table whose rows print the check number first, its total and a footnote,
    // then the next section under a heading row of its own.
    const std::vector<TRun> checksThenWithdrawals{
        {u"CHECKS PAID", 1860, 165, 311, 51},
        {u"CHECK NO.", 1939, 178, 279, 55},
        {u"DESCRIPTION", 1939, 739, 340, 55},
        {u"DATE PAID", 1939, 1414, 261, 55},
        {u"AMOUNT", 1939, 2152, 218, 55},
        {u"2311", 2011, 178, 106, 55},
        {u"^", 2011, 739, 22, 55},
        {u"05/03", 2011, 1414, 124, 55},
        {u"$422.88", 2011, 2191, 179, 55},
        {u"Total Checks Paid", 2089, 178, 425, 55},
        {u"$422.88", 2089, 2191, 179, 55},
        {u"^ An image of this check may be available for you to view online.", 2163, 165, 889, 34},
        {u"ATM & DEBIT CARD WITHDRAWALS", 2257, 165, 794, 51},
        {u"DATE", 2336, 178, 131, 55},
        {u"DESCRIPTION", 2336, 390, 340, 55},
        {u"AMOUNT", 2336, 2152, 218, 55},
        {u"05/07", 2408, 178, 124, 55},
        {u"ATM WITHDRAWAL 1420 N HIGH ST", 2408, 390, 800, 55},
        {u"$60.00", 2408, 2218, 151, 55}};
    Check({
        {"deposits: the heading \"Date Credited\" is one date column, and the row's texts "
         "before its date and amount are no headings",
         deposits,
         {"2018-05-15\t3615.08\tNbr:\tDeposit Ref Nbr: 130012345\t\t0.00"}},
        {"a title that names its kind after its first word gives its rows their sign",
         Joined({deposits, withdrawals}),
         {"2018-05-15\t3615.08\tNbr:\tDeposit Ref Nbr: 130012345\t\t0.00",
          "2018-05-19\t-20.00\tATM Withdrawal Kansas City MO\tATM Withdrawal Kansas City "
          "MO\t\t0.00"}},
        {"a checks-paid table: date, check number, amount and a reference",
         Joined({withdrawals, checks}),
         {"2018-05-19\t-20.00\tATM Withdrawal Kansas City MO\tATM Withdrawal Kansas City "
          "MO\t\t0.00",
          "2018-05-12\t-75.00\tCheck\tCheck #1001\t1001\t0.00",
          "2018-05-24\t-200.00\tCheck\tCheck #1003\t1003\t0.00"}},
        {"after a checks-paid table and its footnote, the next title and heading row are read "
         "whole",
         checksThenWithdrawals,
         {"2018-05-03\t-422.88\tCheck\tCheck #2311\t2311\t0.00",
          "2018-05-07\t-60.00\tATM WITHDRAWAL N HIGH ST\tATM WITHDRAWAL 1420 N HIGH ST\t\t0.00"}},
    });
}

TEST_F(TablesAndSectionsTest, FullStopsPartHeadingWordsOnly)
{
    Check({
        {"a heading printed with a full stop for its blank is two words; a payee whose word "
         "only holds a heading word inside (NET in NETFLIX) keeps its full stop",
         {{u"Trans.Date", 300, 100, 180},
          {u"Description", 300, 400, 200},
          {u"Amount", 300, 1200, 140},
          {u"01/12/2018", 350, 100, 180},
          {u"NETFLIX.COM", 350, 400, 210},
          {u"-15.99", 350, 1220, 110},
          {u"01/14/2018", 400, 100, 180},
          {u"Memory.", 400, 400, 150},
          {u"-18.50", 400, 1220, 110}},
         {"2018-01-12\t-15.99\tNETFLIX.COM\tNETFLIX.COM\t\t0.00",
          "2018-01-14\t-18.50\tMemory.\tMemory.\t\t0.00"}},
    });
}

// A row's description broken by a page break goes on at the top of the next page, above the
// next row under the same headings.
TEST_F(TablesAndSectionsTest, APageBreakDoesNotPartARowFromItsDescription)
{
    const std::vector<TRun> headings{{u"Post Date", 300, 100, 170},
                                     {u"Description", 300, 400, 200},
                                     {u"Debits", 300, 1500, 110},
                                     {u"Credits", 300, 1800, 120}};
    const std::vector<TRun> lastRow{{u"09/17/2018", 400, 100, 180},
                                    {u"BALTIMORE GIANT", 400, 400, 300},
                                    {u"$14.06", 400, 1500, 110}};
    const std::vector<TRun> nextPage{{u"SEQ# 0087", 350, 400, 200},
                                     {u"09/17/2018", 400, 100, 180},
                                     {u"GIANT FOOD", 400, 400, 200},
                                     {u"$44.90", 400, 1500, 110}};
    auto read = [&](const std::vector<TRun>& first, const std::vector<TRun>& second) {
        TPageList pages;
        TPage& one = AddRunPage(pages);
        for (const TRun& run :
             Joined({headings, first, {{u"4C2FFCB350287D43 Statements", 3200, 280, 600}}})) {
            AddRawRun(one, run);
        }
        TPage& two = AddRunPage(pages);
        for (const TRun& run : Joined({headings, second})) {
            AddRawRun(two, run);
        }
        StatementYear = 2018;
        std::vector<std::string> transactions = RecogniseRuns(pages);
        FreeParsedAccounts();
        return transactions;
    };
    const std::string giant = "2018-09-17\t-44.90\tGIANT FOOD\tGIANT FOOD\t\t0.00";
    EXPECT_EQ(
        read(lastRow, nextPage),
        (std::vector<std::string>{
            "2018-09-17\t-14.06\tBALTIMORE GIANT SEQ\tBALTIMORE GIANT SEQ  0087\t\t0.00", giant}))
        << LogText();
    // A row left out (0.00) ends the rows before it: the text that continues it is no other
    // row's.
    EXPECT_EQ(read(Joined({lastRow,
                           {{u"09/17/2018", 450, 100, 180},
                            {u"Waived fee", 450, 400, 200},
                            {u"0.00", 450, 1530, 80}}}),
                   nextPage),
              (std::vector<std::string>{
                  "2018-09-17\t-14.06\tBALTIMORE GIANT\tBALTIMORE GIANT\t\t0.00", giant}))
        << LogText();
    // So does a closing balance: a text at the top of a later table under the same headings
    // (a second account's) is no row's of a page before.
    EXPECT_EQ(
        read({{u"09/17/2018", 2900, 100, 180},
              {u"BALTIMORE GIANT", 2900, 400, 300},
              {u"$14.06", 2900, 1500, 110}},
             Joined({std::vector<TRun>(nextPage.begin() + 1, nextPage.end()),
                     {{u"09/30/2018", 450, 100, 180},
                      {u"Ending Balance", 450, 400, 250},
                      {u"$1,000.00", 450, 2100, 160},
                      {u"Post Date", 700, 100, 170},
                      {u"Description", 700, 400, 200},
                      {u"Debits", 700, 1500, 110},
                      {u"Credits", 700, 1800, 120},
                      {u"Second account opened", 760, 400, 400},
                      {u"09/20/2018", 820, 100, 180},
                      {u"DEPOSIT", 820, 400, 160},
                      {u"$5.00", 820, 1800, 100}}})),
        (std::vector<std::string>{"2018-09-17\t-14.06\tBALTIMORE GIANT\tBALTIMORE GIANT\t\t0.00",
                                  giant, "2018-09-20\t5.00\tDEPOSIT\tDEPOSIT\t\t0.00"}))
        << LogText();
}

// The labels of a box of figures above a card's table ("Payment Due", "Credit Limit") each print
// their value on their printed line: fields, not a heading row.
TEST_F(TablesAndSectionsTest, ALabelWithItsValueIsNoHeading)
{
    const std::vector<TRun> table{{u"Date", 400, 100, 70},
                                  {u"Transaction Details", 400, 400, 330},
                                  {u"Amount", 400, 1850, 140},
                                  {u"03/16/2018", 460, 100, 180},
                                  {u"RELIANCE RETAIL", 460, 400, 300},
                                  {u"100.00", 460, 1880, 110},
                                  {u"03/18/2018", 520, 100, 180},
                                  {u"PAYMENT RECEIVED", 520, 400, 320},
                                  {u"50.00 CR", 520, 1840, 150}};
    const std::vector<std::string> transactions{
        "2018-03-16\t-100.00\tRELIANCE RETAIL\tRELIANCE RETAIL\t\t0.00",
        "2018-03-18\t50.00\tPAYMENT RECEIVED\tPAYMENT RECEIVED\t\t0.00"};
    Check({
        {"a due date, then a limit: the labels made a column of their own",
         Joined({{{u"Payment Due Date", 200, 1300, 300},
                  {u"04/13/2018", 200, 1810, 180},
                  {u"Credit Limit", 250, 1300, 200},
                  {u"5,000.00", 250, 1850, 140}},
                 table}),
         transactions},
        {"a limit, then a due date: the headings were refused and no row was read",
         Joined({{{u"Credit Limit", 200, 1300, 200},
                  {u"5,000.00", 200, 1850, 140},
                  {u"Payment Due", 250, 1300, 200},
                  {u"04/13/2018", 250, 1810, 180}},
                 table}),
         transactions},
    });
}

// A section title right under the headings, with rows whose reference number is set in a
// smaller font a little higher than the rest of the row.
TEST_F(TablesAndSectionsTest, ASectionTitleUnderTheHeadingsIsNoHeading)
{
    const std::vector<TRun> runs{{u"Trans", 339, 178, 132, 55},
                                 {u"Post", 339, 358, 107, 55},
                                 {u"Reference", 339, 539, 240, 55},
                                 {u"Description", 367, 1008, 274, 55},
                                 {u"Amount", 367, 2183, 187, 55},
                                 {u"Date", 395, 178, 107, 55},
                                 {u"Date", 395, 358, 107, 55},
                                 {u"Number", 395, 539, 187, 55},
                                 {u"Withdrawals and Other Debits", 467, 178, 671, 55},
                                 {u"03/08", 536, 178, 126, 55},
                                 {u"03/09", 536, 358, 126, 55},
                                 {u"13561704582464758741001", 517, 539, 398, 34},
                                 {u"NORDSTROM PORTLAND OR", 536, 1008, 600, 55},
                                 {u"1,250.00", 536, 2180, 190, 55},
                                 {u"Deposits and Other Credits", 605, 178, 640, 55},
                                 {u"03/11", 674, 178, 126, 55},
                                 {u"03/13", 674, 358, 126, 55},
                                 {u"38494595210069964901024", 655, 539, 398, 34},
                                 {u"MOBILE DEPOSIT", 674, 1008, 400, 55},
                                 {u"198.42", 674, 2220, 150, 55}};
    Check({{"the title gives its rows their sign",
            runs,
            {"2018-03-08\t-1250.00\tNORDSTROM PORTLAND OR\tNORDSTROM PORTLAND OR\t\t0.00",
             "2018-03-11\t198.42\tMOBILE DEPOSIT\tMOBILE DEPOSIT\t\t0.00"}}});
}

// A box under the account's table with a heading row of its own whose first heading starts no
// table ("N° de compte"): its lines are not the account's rows.
TEST_F(TablesAndSectionsTest, AHeadingRowOfAnotherTableEndsTheTable)
{
    const std::vector<TRun> account{
        {u"Date", 1000, 292, 60},           {u"Date valeur", 1000, 450, 150},
        {u"Opération", 1000, 711, 160},     {u"Débit euros", 1000, 1774, 180},
        {u"Crédit euros", 1000, 2070, 190}, {u"10/02/2018", 1060, 240, 160},
        {u"10/02/2018", 1060, 450, 160},    {u"LLLLLLLLLLLL", 1060, 711, 300},
        {u"2,400.00", 1060, 1800, 150},     {u"SOLDE CREDITEUR AU 10/04/2018", 1120, 711, 560},
        {u"2,400.00", 1120, 2100, 150}};
    auto box = [](int titleHeight) {
        return std::vector<TRun>{
            {u"FRAIS SUR PRODUITS ET SERVICES BANCAIRES", 1300, 239, 996, titleHeight},
            {u"N° de compte", 1370, 284, 212},
            {u"Libellé", 1370, 740, 104},
            {u"Montant euros", 1370, 2034, 228},
            {u"000000000003", 1440, 288, 221},
            {u"XXXXXXXXXXXXXXXX", 1440, 559, 363},
            {u"2.50", 1440, 2199, 63}};
    };
    const std::vector<std::string> rows{"2018-10-02\t-2400.00\tLLLLLLLLLLLL\tLLLLLLLLLLLL\t\t0.00"};
    Check({
        {"the box's title apart from its heading row", Joined({account, box(30)}), rows},
        {"the box's title reaching down to its heading row", Joined({account, box(50)}), rows},
    });
}

// A heading row that names a date column too, its headings standing elsewhere than the table's,
// is another table's: a checks-paid table under a section of card withdrawals.
TEST_F(TablesAndSectionsTest, AHeadingRowOverOtherColumnsStartsATable)
{
    Check({
        {"checks paid under card withdrawals",
         {{u"Withdrawals", 1125, 165, 267},
          {u"Date", 1200, 181, 103},
          {u"Description", 1198, 393, 268},
          {u"Amount", 1200, 2184, 186},
          {u"03/30", 1270, 180, 120},
          {u"CARD PURCHASE GROCER", 1271, 393, 600},
          {u"$116.36", 1269, 2219, 150},
          {u"Paid Checks", 1400, 168, 267},
          {u"Check", 1470, 180, 147},
          {u"Date Paid", 1470, 797, 221},
          {u"Amount", 1472, 2184, 186},
          {u"2311", 1540, 180, 102},
          {u"03/15", 1540, 796, 120},
          {u"$403.42", 1540, 2191, 177}},
         {"2018-03-30\t-116.36\tGROCER\tCARD PURCHASE GROCER\t\t0.00",
          "2018-03-15\t-403.42\tCheck\tCheck #2311\t2311\t0.00"}},
    });
}

// A phrase alone on its line over a heading row is that table's title, though it begins with a
// heading word: it lends the table no heading, and its words give the rows their sign.
TEST_F(TablesAndSectionsTest, APhraseOverAHeadingRowIsItsTitle)
{
    auto table = [](const char16_t* title, int top, const char16_t* row, const char16_t* amount) {
        return std::vector<TRun>{{title, top, 168, 520},
                                 {u"Date", top + 75, 181, 103},
                                 {u"Description", top + 74, 393, 268},
                                 {u"Amount", top + 75, 2184, 186},
                                 {u"03/04", top + 145, 180, 121},
                                 {row, top + 146, 393, 600},
                                 {amount, top + 144, 2219, 150}};
    };
    Check({
        {"a section of card purchases under one of deposits",
         Joined({table(u"Deposits", 1100, u"PAYROLL ACME", u"$1,835.02"),
                 table(u"Debit Card Transactions", 1512, u"GROCER COLUMBUS", u"$43.21")}),
         {"2018-03-04\t1835.02\tPAYROLL ACME\tPAYROLL ACME\t\t0.00",
          "2018-03-04\t-43.21\tGROCER COLUMBUS\tGROCER COLUMBUS\t\t0.00"}},
        {"a title of no known kind under a table with signed amounts",
         Joined({table(u"Checking Account", 1100, u"PAYROLL ACME", u"1,835.02"),
                 table(u"Debit Card Activity", 1512, u"GROCER COLUMBUS", u"-43.21")}),
         {"2018-03-04\t1835.02\tPAYROLL ACME\tPAYROLL ACME\t\t0.00",
          "2018-03-04\t-43.21\tGROCER COLUMBUS\tGROCER COLUMBUS\t\t0.00"}},
    });
}

// A unit in parentheses after a money heading ("Debits (USD)") names that column's currency:
// the figures under the heading are its money, no column "(USD)" of their own.
TEST_F(TablesAndSectionsTest, AUnitInParenthesesStaysWithItsHeading)
{
    const std::vector<TRun> page{
        {u"Voucher No.", 300, 100, 210},    {u"Vexlo", 300, 400, 100},
        {u"Brotmal", 300, 560, 140},        {u"Debits (USD)", 300, 1450, 160},
        {u"Credits (USD)", 300, 1800, 180}, {u"Opening balance", 360, 560, 300},
        {u"15.938,03", 360, 1820, 160},     {u"AU08WU204U", 420, 100, 240},
        {u"12/15", 420, 400, 90},           {u"H&M 512", 420, 560, 150},
        {u"41,70", 420, 1520, 90},          {u"KDV4CZ82KQ", 480, 100, 240},
        {u"12/11", 480, 400, 90},           {u"INTEREST PAID", 480, 560, 280},
        {u"432,66", 480, 1870, 110},        {u"ZHXHAYUU3W", 540, 100, 240},
        {u"12/11", 540, 400, 90},           {u"DUKE ENERGY", 540, 560, 260},
        {u"231,04", 540, 1500, 110}};
    const std::vector<std::string> rows{"2018-12-15\t-41.70\tH&M\tH&M 512\t\t0.00",
                                        "2018-12-11\t432.66\tINTEREST PAID\tINTEREST PAID\t\t0.00",
                                        "2018-12-11\t-231.04\tDUKE ENERGY\tDUKE ENERGY\t\t0.00"};
    Check({{"\"(USD)\" after each money heading", page, rows}});
}

// A heading that begins with a money word over cells of words ("Payment type" over "and
// details") is the description, and the amount heading beside it heads the money.
TEST_F(TablesAndSectionsTest, AMoneyWordOverWordsLeavesTheMoneyToTheAmountColumn)
{
    Check({
        {"\"Payment type and details\" beside \"Amount (USD)\"",
         {{u"Voucher", 300, 170, 150},
          {u"Posting", 300, 470, 130},
          {u"Payment type", 300, 846, 220},
          {u"Amount", 300, 2242, 120},
          {u"No.", 345, 170, 60},
          {u"Date", 345, 470, 80},
          {u"and details", 345, 846, 180},
          {u"(USD)", 345, 2250, 100},
          {u"2F6H4T8J1Z", 400, 170, 240},
          {u"Mar 25, 2018", 400, 470, 220},
          {u"PAYMENT RECEIVED", 400, 846, 330},
          {u"$415.16", 400, 2230, 130},
          {u"UFDXXT4057", 460, 170, 240},
          {u"Mar 27, 2018", 460, 470, 220},
          {u"SHELL 4471", 460, 846, 200},
          {u"$44.50", 460, 2250, 110},
          {u"ZJ8Q9W8Y4H", 520, 170, 240},
          {u"Mar 28, 2018", 520, 470, 220},
          {u"COMCAST CABLE", 520, 846, 280},
          {u"$19.99", 520, 2250, 110}},
         {"2018-03-25\t415.16\tPAYMENT RECEIVED\tPAYMENT RECEIVED\t\t0.00",
          "2018-03-27\t44.50\tSHELL\tSHELL 4471\t\t0.00",
          "2018-03-28\t19.99\tCOMCAST CABLE\tCOMCAST CABLE\t\t0.00"}},
    });
}

} // namespace
