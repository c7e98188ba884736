// Rules that hold for statements of any bank, each shown with a small page of runs at known
// positions read through the whole recogniser (line grouping included, as an engine's text
// is). Each case gives the transactions as statement_dump prints them: date, amount, payee,
// memo, check number and balance.

#include "page_builder_support.h"

#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"

#include <string_view>

namespace {

using LayoutRulesTest = TLayoutTest;

// A heading row at Top 500: Date, Description, the given money headings at 1300, 1600 and
// 1900, each 160 wide.
std::vector<TRun> Headings(std::initializer_list<const char16_t*> money)
{
    // Date and Description open every heading row built here, at lefts 100 and 400 on Top 500. The
    // money headings that follow therefore all stand right of the descriptions that MoneyRows lays
    // at 400, 300 wide, ending at 700.
    std::vector<TRun> runs{{u"Date", 500, 100, 60}, {u"Description", 500, 400, 160}};
    // Money headings start at 1300 and step 300, each 160 wide, leaving 140 between one heading's
    // right edge and the next one's left. With Paid out, Paid in and Balance that gives 1300, 1600
    // and 1900. Nothing caps the count, so a fourth heading would fall at 2200.
    int left = 1300;
    for (const char16_t* heading : money) {
        // Each heading keeps Top 500, the heading row's line, and the fixed width 160 whatever its
        // text, so 'Amount' and 'Principal Balance' span the same 1300 to 1460.
        runs.push_back({heading, 500, left, 160});
        left += 300;
    }
    // Returned by value. MoneyRows and the cases take it as the starting vector and append their
    // rows after the headings.
    return runs;
}

// Appends a braced list of runs, so a case can write its rows inline after a helper's headings.
// Because a is taken by value, the caller's vector is left as it was. The result lists a's runs
// first, then b's.
std::vector<TRun> Joined(std::vector<TRun> a, std::initializer_list<TRun> b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The same for a built vector on the right, as in Joined(Joined(...), ...) or Joined(headings,
// std::vector<TRun>(...)). A braced list on the right picks the initializer_list overload above.
std::vector<TRun> Joined(std::vector<TRun> a, const std::vector<TRun>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Five cases where the sign of each amount comes from what a bank account's page prints: CR and DR
// after the amount, a D after the balance, a Type column beside the amount, and balances that
// chain. The last two cases use the same dates and the same salary, ATM and transfer figures. They
// differ in where the amounts stand: one Amount column in the fourth case, against Out and In
// columns under unknown headings in the fifth.
TEST_F(LayoutRulesTest, SignsOfABankAccount)
{
    // In the first case CR stands both joined to its amount ('5,200.00 CR', one run from 1330 to
    // 1510) and apart at 1530 after '2,200.00' and '900.00'. The balances at 1790 chain: 17,200.00
    // less 2,200.00 is 15,000.00, plus 900.00 is 15,900.00. In the second, 12.00 less 60.00 is
    // -48.00, which the D at 2040 marks, and -48.00 plus 100.00 is 52.00. In the third, 156780.0
    // less 120.29 is 156659.71. The expected payee keeps 'Credit' on the first row but not 'Debit'
    // on the second, while both memos keep the type word.
    Check({
        {"CR and DR after an amount are money in and out; the balance figures stand right of "
         "their heading",
         Joined(Headings({u"Amount", u"Balance"}), {{u"01/03/2019", 580, 100, 150},
                                                    {u"PAYROLL ACME", 580, 400, 200},
                                                    {u"5,200.00 CR", 580, 1330, 180},
                                                    {u"17,200.00", 580, 1790, 140},
                                                    {u"01/05/2019", 640, 100, 150},
                                                    {u"RENT", 640, 400, 80},
                                                    {u"2,200.00", 640, 1380, 130},
                                                    {u"DR", 640, 1530, 40},
                                                    {u"15,000.00", 640, 1790, 140},
                                                    {u"01/09/2019", 700, 100, 150},
                                                    {u"REFUND", 700, 400, 120},
                                                    {u"900.00", 700, 1410, 100},
                                                    {u"CR", 700, 1530, 40},
                                                    {u"15,900.00", 700, 1790, 140}}),
         {"2019-01-03\t5200.00\tPAYROLL ACME\tPAYROLL ACME\t\t17200.00",
          "2019-01-05\t-2200.00\tRENT\tRENT\t\t15000.00",
          "2019-01-09\t900.00\tREFUND\tREFUND\t\t15900.00"}},
        {"a D set right after a balance marks it overdrawn",
         Joined(Headings({u"Paid out", u"Paid in", u"Balance"}),
                {{u"01 Mar", 580, 100, 110},
                 {u"VIS TFL TRAVEL", 580, 400, 240},
                 {u"48.00", 580, 1380, 80},
                 {u"12.00", 580, 1950, 80},
                 {u"02 Mar", 640, 100, 110},
                 {u"VIS AMZNMKTPLACE", 640, 400, 280},
                 {u"60.00", 640, 1380, 80},
                 {u"48.00", 640, 1950, 80},
                 {u"D", 640, 2040, 20},
                 {u"03 Mar", 700, 100, 110},
                 {u"SALARY", 700, 400, 120},
                 {u"100.00", 700, 1670, 100},
                 {u"52.00", 700, 1950, 80}}),
         {"2019-03-01\t-48.00\tVIS TFL TRAVEL\tVIS TFL TRAVEL\t\t12.00",
          "2019-03-02\t-60.00\tVIS AMZNMKTPLACE\tVIS AMZNMKTPLACE\t\t-48.00",
          "2019-03-03\t100.00\tSALARY\tSALARY\t\t52.00"},
         u"d/m/y"},
        {"an unsigned amount beside a column that says Credit or Debit for each row",
         {{u"Date", 500, 100, 60},
          {u"Description", 500, 400, 160},
          {u"Trans. ID", 500, 900, 120},
          {u"Amount", 500, 1300, 100},
          {u"Type", 500, 1600, 60},
          {u"Balance", 500, 1900, 100},
          {u"2022-11-09", 580, 100, 150},
          {u"Whether mouth use trip.", 580, 400, 330},
          {u"AIE1HQ", 580, 900, 100},
          {u"156780.0", 580, 1300, 120},
          {u"Credit", 580, 1600, 80},
          {u"156780.0", 580, 1900, 120},
          {u"2022-11-10", 640, 100, 150},
          {u"Our produce minute.", 640, 400, 280},
          {u"IR6B4I", 640, 900, 100},
          {u"120.29", 640, 1300, 90},
          {u"Debit", 640, 1600, 70},
          {u"156659.71", 640, 1900, 130}},
         {"2022-11-09\t156780.00\tWhether mouth use trip. Credit\tWhether mouth use trip. "
          "Credit\t\t156780.00",
          "2022-11-10\t-120.29\tOur produce minute.\tOur produce minute. Debit\t\t156659.71"}},
        {"unsigned amounts whose printed balances chain take the sign the balances show",
         Joined(Headings({u"Amount", u"Balance"}), {{u"01/03/2019", 580, 100, 150},
                                                    {u"SALARY", 580, 400, 120},
                                                    {u"5,000.00", 580, 1330, 130},
                                                    {u"6,000.00", 580, 1630, 130},
                                                    {u"01/05/2019", 640, 100, 150},
                                                    {u"ATM", 640, 400, 60},
                                                    {u"2,000.00", 640, 1330, 130},
                                                    {u"4,000.00", 640, 1630, 130},
                                                    {u"01/09/2019", 700, 100, 150},
                                                    {u"TRANSFER IN", 700, 400, 200},
                                                    {u"3,000.00", 700, 1330, 130},
                                                    {u"7,000.00", 700, 1630, 130},
                                                    {u"01/11/2019", 760, 100, 150},
                                                    {u"LOAN", 760, 400, 80},
                                                    {u"1,500.00", 760, 1330, 130},
                                                    {u"5,500.00", 760, 1630, 130}}),
         {"2019-01-03\t5000.00\tSALARY\tSALARY\t\t6000.00",
          "2019-01-05\t-2000.00\tATM\tATM\t\t4000.00",
          "2019-01-09\t3000.00\tTRANSFER IN\tTRANSFER IN\t\t7000.00",
          "2019-01-11\t-1500.00\tLOAN\tLOAN\t\t5500.00"}},
        {"money columns under headings no word list knows: the balance column of the refused "
         "heading row holds the balances, and they settle the signs",
         Joined(Headings({u"Out", u"In", u"Balance"}), {{u"01/03/2019", 580, 100, 150},
                                                        {u"SALARY", 580, 400, 120},
                                                        {u"5,000.00", 580, 1630, 130},
                                                        {u"6,000.00", 580, 1930, 130},
                                                        {u"01/05/2019", 640, 100, 150},
                                                        {u"ATM", 640, 400, 60},
                                                        {u"2,000.00", 640, 1330, 130},
                                                        {u"4,000.00", 640, 1930, 130},
                                                        {u"01/09/2019", 700, 100, 150},
                                                        {u"TRANSFER IN", 700, 400, 200},
                                                        {u"3,000.00", 700, 1630, 130},
                                                        {u"7,000.00", 700, 1930, 130}}),
         {"2019-01-03\t5000.00\tSALARY\tSALARY\t\t6000.00",
          "2019-01-05\t-2000.00\tATM\tATM\t\t4000.00",
          "2019-01-09\t3000.00\tTRANSFER IN\tTRANSFER IN\t\t7000.00"}},
    });
}

// Rows dated 01/02 and on (m/d/y), each a description and one amount at the given left edge,
// with a balance at 1930 where given; 60 apart from Top 580 down.
struct TMoneyRow
{
    // Laid at left 400, 300 wide, on the row's Top.
    const char16_t* Description;
    // Printed exactly as the case writes it, signs and marks such as 'Cr' or '+' included; the run
    // is 130 wide.
    const char16_t* Amount;
    // Left edge of the amount run. 1330 falls under the first heading that Headings lays (1300 to
    // 1460), 1630 under the second (1600 to 1760).
    int AmountLeft;
    // Defaults to nullptr. Then MoneyRows adds no run at 1930 and the row prints no balance, which
    // the expected lines give as 0.00.
    const char16_t* Balance = nullptr;
};

// Appends one dated row per TMoneyRow to the runs it is given. Those runs are a heading row from
// Headings, or an empty vector for a page without one. A row's date, description, amount and
// optional balance all share one Top.
std::vector<TRun> MoneyRows(std::vector<TRun> runs, std::initializer_list<TMoneyRow> rows)
{
    // Month-first dates in ascending order. The expected lines read them as 2023-01-02,
    // 2023-01-03, 2023-01-05, 2023-01-09 and 2023-01-12, so the cases using them pass no date
    // format to Check.
    static const char16_t* const dates[] = {u"01/02/2023", u"01/03/2023", u"01/05/2023",
                                            u"01/09/2023", u"01/12/2023", u"01/17/2023"};
    // The first row sits 80 below the heading row at 500, and each further row 60 lower: 580, 640,
    // 700, 760, 820.
    int top = 580;
    size_t n = 0;
    for (const TMoneyRow& row : rows) {
        // n++ % 6 wraps the list, so a seventh row would repeat 01/02/2023; the calls here pass at
        // most five rows. Dates stand at 100, 150 wide, under the Date heading.
        runs.push_back({dates[n++ % 6], top, 100, 150});
        runs.push_back({row.Description, top, 400, 300});
        // An amount at 1330 spans 1330 to 1460, inside the first money heading's 1300 to 1460. One
        // at 1630 falls inside the second heading.
        runs.push_back({row.Amount, top, row.AmountLeft, 130});
        if (row.Balance != nullptr) {
            // Balances stand at 1930, 30 right of the third heading's left edge at 1900. With two
            // money headings, Balance sits at 1600, so a figure here stands right of every
            // heading.
            runs.push_back({row.Balance, top, 1930, 130});
        }
        top += 60;
    }
    return runs;
}

// Rows of a pair of money columns (out at 1300, in at 1600) whose unused cell prints 0.00, with
// a balance at 1900.
std::vector<TRun> ZeroPairRows()
{
    // Salary and Refund print 0.00 in the out cell (at 1380) and their figure in the in cell
    // (1630, 1670). Rent is the reverse: 700.00 at 1360 and 0.00 at 1680. The balances chain:
    // 3,500.00 less 700.00 is 2,800.00, and plus 12.50 is 2,812.50. The no-heading case's
    // description rests on this chain.
    return {{u"01/02/2023", 580, 100, 150}, {u"Salary", 580, 400, 100},
            {u"0.00", 580, 1380, 80},       {u"2,500.00", 580, 1630, 130},
            {u"3,500.00", 580, 1930, 130},  {u"01/03/2023", 640, 100, 150},
            {u"Rent", 640, 400, 80},        {u"700.00", 640, 1360, 100},
            {u"0.00", 640, 1680, 80},       {u"2,800.00", 640, 1930, 130},
            {u"01/05/2023", 700, 100, 150}, {u"Refund", 700, 400, 100},
            {u"0.00", 700, 1380, 80},       {u"12.50", 700, 1670, 90},
            {u"2,812.50", 700, 1930, 130}};
}

// Expected lines for ZeroPairRows: Salary +2500.00, Rent -700.00, Refund +12.50. With balances
// false, each balance field is 0.00, the text these lines give a row read without a balance.
std::vector<std::string> ZeroPairTransactions(bool balances)
{
    return {std::string("2023-01-02\t2500.00\tSalary\tSalary\t\t") +
                (balances ? "3500.00" : "0.00"),
            std::string("2023-01-03\t-700.00\tRent\tRent\t\t") + (balances ? "2800.00" : "0.00"),
            std::string("2023-01-05\t12.50\tRefund\tRefund\t\t") + (balances ? "2812.50" : "0.00")};
}

// A card statement of two charges and a refund, their amounts as printed.
std::vector<TRun> CardRows(const char16_t* first, const char16_t* second, const char16_t* refund)
{
    // Three rows under a lone Amount heading at 1300, every amount at 1330, dated 01/02, 01/03 and
    // 01/05/2023. The three strings go in exactly as given, so the card cases differ only in the
    // signs and marks of these texts.
    std::vector<TRun> runs = MoneyRows(
        Headings({u"Amount"}),
        {{u"SUPERMARKET", first, 1330}, {u"RESTAURANT", second, 1330}, {u"REFUND", refund, 1330}});
    // The title goes to the front of the vector at Top 200, above the heading row at 500. Every
    // CardRows page carries the same title line.
    runs.insert(runs.begin(), {u"VISA Credit Card - Monthly Statement", 200, 100, 700});
    return runs;
}

// One expected result for every printing CardRows is given: both charges negative (-3200.00,
// -4800.00), the refund +120.00, and balances 0.00 because no balance is printed. Minus-signed
// charges, unsigned charges with a minus on the refund, and Dr/Cr marks must all give these lines.
std::vector<std::string> CardTransactions()
{
    return {"2023-01-02\t-3200.00\tSUPERMARKET\tSUPERMARKET\t\t0.00",
            "2023-01-03\t-4800.00\tRESTAURANT\tRESTAURANT\t\t0.00",
            "2023-01-05\t120.00\tREFUND\tREFUND\t\t0.00"};
}

// Three rows under the given heading row at Top 500: each heading is {text, left}, each row's
// cells are {text, left} in the headings' columns, 60 apart from Top 580 down.
struct TCell
{
    // The cell's printed text. Table computes the run's width from its length.
    const char16_t* Text;
    // Left edge of the run. A cell lines up under a heading by sharing its Left, as the amounts at
    // 1300 do under Amount.
    int Left;
};

// Lays the heading runs at Top 500 and each inner list as one row, 60 below the row before from
// 580, however many rows are given. Each cell's left is taken as given and its width is computed
// from its text, so no case here sets a width by hand.
std::vector<TRun> Table(std::initializer_list<TCell> headings,
                        std::initializer_list<std::initializer_list<TCell>> rows)
{
    std::vector<TRun> runs;
    // 22 units per UTF-16 code unit. '03/07/2019' is 10 units, so 220 wide; '-1.50' is 5, so 110;
    // 'Wording' is 7, so 154. A character outside the basic plane counts as two code units.
    auto width = [](const char16_t* text) {
        return 22 * static_cast<int>(std::u16string_view(text).size());
    };
    for (const TCell& h : headings) {
        // Every heading gets Top 500 and the same width rule as the cells, so 'Transaction ID' at
        // 100 spans 100 to 408.
        runs.push_back({h.Text, 500, h.Left, width(h.Text)});
    }
    int top = 580;
    for (const auto& row : rows) {
        for (const TCell& cell : row) {
            runs.push_back({cell.Text, top, cell.Left, width(cell.Text)});
        }
        // Rows step 60 down, and the first row is 80 below the heading row.
        top += 60;
    }
    return runs;
}

// Nine cases where what stands in a column's cells (dates, amounts, codes, words) names the
// column, whatever its heading says or whether any word list knows it. The expected output shows
// which column each value was taken from. Codes such as 'AB12CD34' and receipt or transaction
// numbers never appear in payee or memo. The amounts keep the signs they print, except under a
// money-out heading or where a balance chain or row count decides.
TEST_F(LayoutRulesTest, CellsSayWhatAColumnIs)
{
    // In the first case the dates stand at 900, right of the descriptions at 100, and run newest
    // first. Read upward, the balances chain: 120.00, less 20.00 is 100.00, less 1.50 is 98.50. In
    // the third, 94.50 plus 20.00 is 114.50 and less 1.00 is 113.50, and the 0.00 cells drop out.
    // In the seventh, the one-row 'Quantum' column holds 900.00 and stays positive beside Debit.
    // In the eighth, 88.00 plus 500.00 is 588.00 and less 3.40 is 584.60. So the one-row 'Kelmit'
    // column at 1300 is money in, as in the ninth case without balances.
    Check({
        {"a heading no list knows over the rows' words is their description: the heading row "
         "with a date, an amount and a balance heading makes the table",
         Table({{u"Wording", 100}, {u"Date", 900}, {u"Amount", 1300}, {u"Balance", 1700}},
               {{{u"COFFEE SHOP", 100}, {u"03/07/2019", 900}, {u"-1.50", 1300}, {u"98.50", 1700}},
                {{u"BOOK STORE", 100}, {u"03/05/2019", 900}, {u"-20.00", 1300}, {u"100.00", 1700}},
                {{u"PAY", 100}, {u"03/01/2019", 900}, {u"120.00", 1300}, {u"120.00", 1700}}}),
         {"2019-03-07\t-1.50\tCOFFEE SHOP\tCOFFEE SHOP\t\t98.50",
          "2019-03-05\t-20.00\tBOOK STORE\tBOOK STORE\t\t100.00",
          "2019-03-01\t120.00\tPAY\tPAY\t\t120.00"}},
        {"a date heading over codes is no date column; the unknown heading over the dates is",
         Table({{u"Date", 100}, {u"Processed", 500}, {u"Details", 900}, {u"Amount", 1700}},
               {{{u"AB12CD34", 100}, {u"03/07/2019", 500}, {u"GROCER", 900}, {u"-12.00", 1700}},
                {{u"ZX98YU76", 100}, {u"03/08/2019", 500}, {u"BAKERY", 900}, {u"-3.40", 1700}},
                {{u"QW45ER67", 100}, {u"03/09/2019", 500}, {u"REFUND", 900}, {u"7.00", 1700}}}),
         {"2019-03-07\t-12.00\tGROCER\tGROCER\t\t0.00", "2019-03-08\t-3.40\tBAKERY\tBAKERY\t\t0.00",
          "2019-03-09\t7.00\tREFUND\tREFUND\t\t0.00"}},
        {"a heading that reads like money received over receipt codes is a reference; the "
         "money columns beside it keep their cells",
         Table({{u"Receipt", 100},
                {u"Date", 400},
                {u"Details", 800},
                {u"Paid In", 1500},
                {u"Withdrawn", 1800},
                {u"Balance", 2100}},
               {{{u"SCW90RTNP6", 100},
                 {u"03/07/2019", 400},
                 {u"Pay Bill", 800},
                 {u"0.00", 1500},
                 {u"5.50", 1800},
                 {u"94.50", 2100}},
                {{u"CXG9JXE677", 100},
                 {u"03/08/2019", 400},
                 {u"Salary", 800},
                 {u"20.00", 1500},
                 {u"0.00", 1800},
                 {u"114.50", 2100}},
                {{u"JBWYY78K76", 100},
                 {u"03/09/2019", 400},
                 {u"Transfer Charge", 800},
                 {u"0.00", 1500},
                 {u"1.00", 1800},
                 {u"113.50", 2100}}}),
         {"2019-03-07\t-5.50\tPay Bill\tPay Bill\t\t94.50",
          "2019-03-08\t20.00\tSalary\tSalary\t\t114.50",
          "2019-03-09\t-1.00\tTransfer Charge\tTransfer Charge\t\t113.50"}},
        {"a description heading over transaction numbers beside one over words is a reference: "
         "the words are the payee",
         Table({{u"Transaction ID", 100}, {u"Date", 500}, {u"Details", 900}, {u"Amount", 1700}},
               {{{u"342093293", 100}, {u"03/07/2019", 500}, {u"GROCER", 900}, {u"-12.00", 1700}},
                {{u"3Y33887103", 100}, {u"03/08/2019", 500}, {u"BAKERY", 900}, {u"-3.40", 1700}},
                {{u"HR88715253", 100}, {u"03/09/2019", 500}, {u"REFUND", 900}, {u"7.00", 1700}}}),
         {"2019-03-07\t-12.00\tGROCER\tGROCER\t\t0.00", "2019-03-08\t-3.40\tBAKERY\tBAKERY\t\t0.00",
          "2019-03-09\t7.00\tREFUND\tREFUND\t\t0.00"}},
        {"a description heading over transaction numbers beside a heading no list knows over "
         "words is a reference: the words are the payee",
         Table({{u"Transaction ID", 100}, {u"Date", 500}, {u"Brotmal", 900}, {u"Amount", 1700}},
               {{{u"511904305", 100}, {u"03/07/2019", 500}, {u"SALARY ACME", 900}, {u"95.69", 1700}},
                {{u"599319881", 100}, {u"03/08/2019", 500}, {u"ALDI SUED", 900}, {u"-49.63", 1700}},
                {{u"670360491", 100}, {u"03/09/2019", 500}, {u"UBER TRIP", 900}, {u"-7.00", 1700}}}),
         {"2019-03-07\t95.69\tSALARY ACME\tSALARY ACME\t\t0.00",
          "2019-03-08\t-49.63\tALDI SUED\tALDI SUED\t\t0.00",
          "2019-03-09\t-7.00\tUBER TRIP\tUBER TRIP\t\t0.00"}},
        {"an unknown heading over amounts, where no heading names money, is the amount",
         Table({{u"Date", 100}, {u"Details", 500}, {u"Quantum", 1500}},
               {{{u"03/07/2019", 100}, {u"GROCER", 500}, {u"-12.00", 1500}},
                {{u"03/08/2019", 100}, {u"SALARY", 500}, {u"900.00", 1500}}}),
         {"2019-03-07\t-12.00\tGROCER\tGROCER\t\t0.00",
          "2019-03-08\t900.00\tSALARY\tSALARY\t\t0.00"}},
        {"an unknown heading over amounts in some rows beside a money-out heading is money in: "
         "a card's payment, its one row",
         Table({{u"Date", 100}, {u"Details", 500}, {u"Quantum", 1500}, {u"Debit", 1800}},
               {{{u"03/07/2019", 100}, {u"GROCER", 500}, {u"12.00", 1800}},
                {{u"03/08/2019", 100}, {u"PAYMENT THANK YOU", 500}, {u"900.00", 1500}},
                {{u"03/09/2019", 100}, {u"BAKERY", 500}, {u"3.40", 1800}}}),
         {"2019-03-07\t-12.00\tGROCER\tGROCER\t\t0.00",
          "2019-03-08\t900.00\tPAYMENT THANK YOU\tPAYMENT THANK YOU\t\t0.00",
          "2019-03-09\t-3.40\tBAKERY\tBAKERY\t\t0.00"}},
        {"two unknown headings over amounts, in most rows and in some, beside a balance: money "
         "in and money out",
         Table({{u"Ident", 100},
                {u"Zorvet", 400},
                {u"Ulvenk", 700},
                {u"Kelmit", 1300},
                {u"Plon", 1600},
                {u"Balance", 1900}},
               {{{u"AB12CD34", 100},
                 {u"03/07/2019", 400},
                 {u"GROCER", 700},
                 {u"12.00", 1600},
                 {u"88.00", 1900}},
                {{u"ZX98YU76", 100},
                 {u"03/08/2019", 400},
                 {u"SALARY", 700},
                 {u"500.00", 1300},
                 {u"588.00", 1900}},
                {{u"QW45ER67", 100},
                 {u"03/09/2019", 400},
                 {u"BAKERY", 700},
                 {u"3.40", 1600},
                 {u"584.60", 1900}}}),
         {"2019-03-07\t-12.00\tGROCER\tGROCER\t\t88.00",
          "2019-03-08\t500.00\tSALARY\tSALARY\t\t588.00",
          "2019-03-09\t-3.40\tBAKERY\tBAKERY\t\t584.60"}},
        {"the same without a balance column: the column of fewer rows is money in",
         Table({{u"Ident", 100}, {u"Zorvet", 400}, {u"Ulvenk", 700}, {u"Kelmit", 1300}, {u"Plon", 1600}},
               {{{u"AB12CD34", 100}, {u"03/07/2019", 400}, {u"GROCER", 700}, {u"12.00", 1600}},
                {{u"ZX98YU76", 100}, {u"03/08/2019", 400}, {u"PAYMENT", 700}, {u"500.00", 1300}},
                {{u"QW45ER67", 100}, {u"03/09/2019", 400}, {u"BAKERY", 700}, {u"3.40", 1600}}}),
         {"2019-03-07\t-12.00\tGROCER\tGROCER\t\t0.00",
          "2019-03-08\t500.00\tPAYMENT\tPAYMENT\t\t0.00",
          "2019-03-09\t-3.40\tBAKERY\tBAKERY\t\t0.00"}},
    });
}

// The lower line of a heading row printed over two lines, where the upper line already names
// every kind of column, is read as a heading row of its own; its headings stand over none of
// the rows' amounts, so its cells cannot say what its columns are, and the rows are still read
// (by the columns made up for them) rather than lost to it.
TEST_F(LayoutRulesTest, HeadingsOverNoAmountsDoNotTakeTheRows)
{
    // The upper heading line comes from Table at Top 500, its cells 22 units per character
    // ('2020/09/15' is 220 wide). The lower line at 548, 48 below, repeats the lefts and adds
    // 'Concepto' at 1200. At 1200 each row prints a second text that no upper heading stands over.
    // The rows begin at 580, only 32 below the lower line.
    const std::vector<TRun> runs = Joined(Table({{u"Fecha", 100},
                                                 {u"Fecha", 500},
                                                 {u"Tipo de", 900},
                                                 {u"Importe", 1700},
                                                 {u"Saldo", 2000}},
                                                {{{u"2020/09/15", 100},
                                                  {u"2020/09/15", 500},
                                                  {u"TARJETA", 900},
                                                  {u"LIDL 0823", 1200},
                                                  {u"-115.54", 1700},
                                                  {u"5719.26", 2000}},
                                                 {{u"2020/09/13", 100},
                                                  {u"2020/09/14", 500},
                                                  {u"NOMINA", 900},
                                                  {u"SALARY ACME", 1200},
                                                  {u"816.40", 1700},
                                                  {u"5834.80", 2000}}}),
                                          {{u"contable", 548, 100, 176},
                                           {u"valor", 548, 500, 110},
                                           {u"operación", 548, 900, 198},
                                           {u"Concepto", 548, 1200, 176},
                                           {u"(EUR)", 548, 1700, 110},
                                           {u"(EUR)", 548, 2000, 110}});
    // Only each line's date and amount are compared, so this test does not fix which of a row's
    // texts become payee and memo.
    std::vector<std::string> datesAndAmounts;
    for (const std::string& row : RecognisePage(runs)) {
        // The first find gives the tab after the date, the second the tab after the amount. substr
        // up to it keeps date and amount, so '2020-09-15\t-115.54\t...' becomes
        // '2020-09-15\t-115.54'. A line without a second tab would be kept whole, since find then
        // returns npos.
        datesAndAmounts.push_back(row.substr(0, row.find('\t', row.find('\t') + 1)));
    }
    // The second row's two dates differ: 2020/09/13 in the left Fecha column, 2020/09/14 in the
    // right. Expecting 2020-09-13 therefore pins the left column as the row's date. The amounts
    // keep their printed signs, -115.54 and 816.40. LogText() is streamed into the failure
    // message.
    EXPECT_EQ(datesAndAmounts,
              (std::vector<std::string>{"2020-09-15\t-115.54", "2020-09-13\t816.40"}))
        << LogText();
}

TEST_F(LayoutRulesTest, SignsFromTheStatementsOwnArithmetic)
{
    // In the loan case, 5,725.14 plus the 51.99 debit is 5,777.13; less the 250.02 credit it is
    // 5,527.11, less 250.02 again 5,277.09, and plus the 55.48 debit 5,332.57. The expected lines
    // still keep the debit column negative. In the block case '0.00 2,500.00 3,500.00' is one run
    // 680 wide from 1380, holding both cells and the balance. In the last case the title's Top 200
    // puts it above both tables, though it follows the refund's runs in the vector. The rows at
    // 780 and 840 carry the dates 01/03 and 01/05.
    Check({
        {"a loan account's balance grows with each charge: the debit and credit columns' "
         "signs stand, as the balances of most rows show",
         MoneyRows(Headings({u"Debit", u"Credit", u"Balance"}),
                   {{u"Interest Charge", u"59.39", 1330, u"5,725.14"},
                    {u"Interest Charge", u"51.99", 1330, u"5,777.13"},
                    {u"Payment", u"250.02", 1630, u"5,527.11"},
                    {u"Payment", u"250.02", 1630, u"5,277.09"},
                    {u"Interest Charge", u"55.48", 1330, u"5,332.57"}}),
         {"2023-01-02\t-59.39\tInterest Charge\tInterest Charge\t\t5725.14",
          "2023-01-03\t-51.99\tInterest Charge\tInterest Charge\t\t5777.13",
          "2023-01-05\t250.02\tPayment\tPayment\t\t5527.11",
          "2023-01-09\t250.02\tPayment\tPayment\t\t5277.09",
          "2023-01-12\t-55.48\tInterest Charge\tInterest Charge\t\t5332.57"}},
        {"the unused cell of a debit and credit pair prints 0.00: one amount with its sign",
         Joined(Headings({u"Withdrawal", u"Deposit", u"Balance"}), ZeroPairRows()),
         ZeroPairTransactions(true)},
        {"the pair under headings no word list knows",
         Joined(Headings({u"Out", u"In", u"Balance"}), ZeroPairRows()), ZeroPairTransactions(true)},
        {"the pair without a heading row: the figures right of it chain with the amounts, a "
         "running balance",
         ZeroPairRows(), ZeroPairTransactions(true)},
        {"the same pair in one block of text with the balance",
         Joined(Headings({u"Debit", u"Credit", u"Balance"}),
                {{u"01/02/2023", 580, 100, 150},
                 {u"Salary", 580, 400, 100},
                 {u"0.00 2,500.00 3,500.00", 580, 1380, 680},
                 {u"01/03/2023", 640, 100, 150},
                 {u"Rent", 640, 400, 80},
                 {u"700.00 0.00 2,800.00", 640, 1360, 700}}),
         {"2023-01-02\t2500.00\tSalary\tSalary\t\t3500.00",
          "2023-01-03\t-700.00\tRent\tRent\t\t2800.00"}},
        {"a card statement that prints a minus on most rows speaks from the holder's side",
         CardRows(u"-3,200.00", u"-4,800.00", u"120.00"), CardTransactions()},
        {"one that prints its charges unsigned speaks from the bank's side",
         CardRows(u"3,200.00", u"4,800.00", u"-120.00"), CardTransactions()},
        {"one that marks its charges Dr and its refunds Cr",
         CardRows(u"3,200.00 Dr", u"4,800.00 Dr", u"120.00 Cr"), CardTransactions()},
        {"also where its refund stands in a table of its own above the charges",
         Joined(MoneyRows(Headings({u"Amount"}), {{u"REFUND", u"-120.00", 1330}}),
                {{u"VISA Credit Card - Monthly Statement", 200, 100, 700},
                 {u"Date", 700, 100, 60},
                 {u"Description", 700, 400, 160},
                 {u"Amount", 700, 1300, 160},
                 {u"01/03/2023", 780, 100, 150},
                 {u"SUPERMARKET", 780, 400, 300},
                 {u"3,200.00", 780, 1330, 130},
                 {u"01/05/2023", 840, 100, 150},
                 {u"RESTAURANT", 840, 400, 300},
                 {u"4,800.00", 840, 1330, 130}}),
         {"2023-01-02\t120.00\tREFUND\tREFUND\t\t0.00",
          "2023-01-03\t-3200.00\tSUPERMARKET\tSUPERMARKET\t\t0.00",
          "2023-01-05\t-4800.00\tRESTAURANT\tRESTAURANT\t\t0.00"}},
    });
}

// Rows whose heading row is not read (or not printed) and whose unsigned amounts stand in two
// columns: the figures say which money goes which way.
TEST_F(LayoutRulesTest, SignsOfMoneyColumnsWithoutTheirHeadingRow)
{
    // Newest first: salary in the left column, the rest in the right one.
    const std::vector<TRun> rows = {
        {u"28/02/2021", 580, 100, 150}, {u"GROCER", 580, 400, 120},
        {u"223.35", 580, 1700, 100},    {u"9,563.04", 580, 2060, 140},
        {u"26/02/2021", 640, 100, 150}, {u"CASH MACHINE", 640, 400, 200},
        {u"55.24", 640, 1720, 80},      {u"9,786.39", 640, 2060, 140},
        {u"22/02/2021", 700, 100, 150}, {u"TAX REFUND", 700, 400, 180},
        {u"644.53", 700, 1400, 100},    {u"9,841.63", 700, 2060, 140},
        {u"21/02/2021", 760, 100, 150}, {u"MUSIC", 760, 400, 100},
        {u"197.22", 760, 1700, 100},    {u"9,197.10", 760, 2060, 140}};
    // Read from the oldest row up, the balances at 2060 chain. 9,197.10 plus the 644.53 at 1400 is
    // 9,841.63; less the 55.24 at 1720 it is 9,786.39; less the 223.35 at 1700 it is 9,563.04. The
    // carried line's 9,394.32 less 197.22 is 9,197.10, the balance before the oldest row. In the
    // third case 9,339.08 less 197.22 is 9,141.86. The first case's expected strings hold literal
    // tab characters, the same text as the \t escapes elsewhere.
    Check({
        {"no heading row: the figures right of the amounts chain with them, newest first, so "
         "they are the balance and say that the right column is money out (the last row too, "
         "which no balance before it confirms)",
         Joined({{u"Transactions", 450, 100, 220}}, rows),
         {"2021-02-28	-223.35	GROCER	GROCER		9563.04",
          "2021-02-26	-55.24	CASH MACHINE	CASH MACHINE		9786.39",
          "2021-02-22	644.53	TAX REFUND	TAX REFUND		9841.63",
          "2021-02-21	-197.22	MUSIC	MUSIC		9197.10"},
         u"d/m/y"},
        {"the balance carried to the oldest row, its figure read as the line's amount: it stands "
         "where the balances do and is the balance before the row above, so it is no row",
         Joined(Joined({{u"Transactions", 450, 100, 220}}, rows),
                {{u"21/02/2021", 820, 100, 150},
                 {u"Carried", 820, 400, 120},
                 {u"9,394.32", 820, 2060, 140}}),
         {"2021-02-28\t-223.35\tGROCER\tGROCER\t\t9563.04",
          "2021-02-26\t-55.24\tCASH MACHINE\tCASH MACHINE\t\t9786.39",
          "2021-02-22\t644.53\tTAX REFUND\tTAX REFUND\t\t9841.63",
          "2021-02-21\t-197.22\tMUSIC\tMUSIC\t\t9197.10"},
         u"d/m/y"},
        {"under a heading row, a line that prints a balance and no money, whatever its words, "
         "is the balance before the oldest row: it confirms that row's sign",
         Joined(Headings({u"Amount", u"Balance"}),
                {{u"28/02/2021", 580, 100, 150}, {u"GROCER", 580, 400, 120},
                 {u"223.35", 580, 1360, 100},    {u"9,563.04", 580, 1620, 140},
                 {u"26/02/2021", 640, 100, 150}, {u"TAX REFUND", 640, 400, 180},
                 {u"644.53", 640, 1360, 100},    {u"9,786.39", 640, 1620, 140},
                 {u"21/02/2021", 700, 100, 150}, {u"MUSIC", 700, 400, 100},
                 {u"197.22", 700, 1360, 100},    {u"9,141.86", 700, 1620, 140},
                 {u"21/02/2021", 760, 100, 150}, {u"Carried", 760, 400, 120},
                 {u"9,339.08", 760, 1620, 140}}),
         {"2021-02-28\t-223.35\tGROCER\tGROCER\t\t9563.04",
          "2021-02-26\t644.53\tTAX REFUND\tTAX REFUND\t\t9786.39",
          "2021-02-21\t-197.22\tMUSIC\tMUSIC\t\t9141.86"},
         u"d/m/y"},
    });
}

// Rent, salary and fuel in one unsigned amount column, as the given amounts print them, with
// the balances 1,050.00, 1,150.00 and 1,130.00 where balances is set.
std::vector<TRun> MarkedRows(const char16_t* rent, const char16_t* salary, bool balances)
{
    // Three rows under Amount (1300), Reference (1600) and Balance (1900), every amount at 1330
    // and every balance at 1930. Rent comes first, so no earlier balance gives its sign. After it
    // the balances run 1,050.00, then 1,150.00 (plus 100.00), then 1,130.00 (less 20.00).
    std::vector<TRun> runs = MoneyRows(Headings({u"Amount", u"Reference", u"Balance"}),
                                       {{u"Rent", rent, 1330, u"1,050.00"},
                                        {u"Salary", salary, 1330, u"1,150.00"},
                                        {u"Fuel", u"20.00", 1330, u"1,130.00"}});
    // Without balances, std::erase_if drops every run at left 1930 (the balance figures) and every
    // run at Top 500 (the whole heading row, Reference and Balance included). A heading row of
    // Date, Description and Amount alone is then put back in front.
    if (!balances) {
        std::erase_if(runs, [](const TRun& run) { return run.Left == 1930 || run.Top == 500; });
        runs = Joined(Headings({u"Amount"}), runs);
    }
    return runs;
}

// Expected rows for MarkedRows: rent -950.00, salary +100.00, fuel -20.00, whatever marks the
// amounts carry. With balances false each balance field is 0.00.
std::vector<std::string> MarkedTransactions(bool balances)
{
    return {std::string("2023-01-02\t-950.00\tRent\tRent\t\t") + (balances ? "1050.00" : "0.00"),
            std::string("2023-01-03\t100.00\tSalary\tSalary\t\t") + (balances ? "1150.00" : "0.00"),
            std::string("2023-01-05\t-20.00\tFuel\tFuel\t\t") + (balances ? "1130.00" : "0.00")};
}

// The first row of a running balance has no balance before it in the table: the marks of the
// column, or the balance printed above the table, give its sign.
TEST_F(LayoutRulesTest, FirstRowsSign)
{
    // The first case marks salary '100.00Cr' with no blank and has balances. The second writes
    // '100.00 CR' with a blank and has none, so only the marks can make rent money out. In the
    // opening-balance case no amount is marked: 2,000.00 at Top 300, left 500, less 950.00 is
    // 1,050.00, the first row's printed balance.
    Check({
        {"some amounts marked Cr and the rest none: the unmarked ones are money out",
         MarkedRows(u"950.00", u"100.00Cr", true), MarkedTransactions(true)},
        {"the same without balances", MarkedRows(u"950.00", u"100.00 CR", false),
         MarkedTransactions(false)},
        {"a plus marks money in", MarkedRows(u"950.00", u"+100.00", false),
         MarkedTransactions(false)},
        {"the opening balance printed above the table anchors the first unsigned amount",
         Joined(MarkedRows(u"950.00", u"100.00", true),
                {{u"Opening Balance", 300, 100, 260}, {u"2,000.00", 300, 500, 130}}),
         MarkedTransactions(true)},
    });
}

// Without a running balance, the totals a statement prints choose between the two readings
// of the signs an unsigned amount column leaves open; statement_dump --check says what agreed.
TEST_F(LayoutRulesTest, PrintedTotalsChooseTheOpenSigns)
{
    // One case: the reason used as the trace, the page's runs, the expected transactions, and the
    // lines RecogniseRuns writes into its check vector.
    struct TCase
    {
        const char* Why;
        std::vector<TRun> Runs;
        std::vector<std::string> Transactions;
        // Compared in order: the count of rows read, each printed total against the rows, then the
        // choice of signs with how many totals agree each way.
        std::vector<std::string> Check;
    };
    // Two unsigned amounts, 12.00 and 30.00, summing to 42.00 under a lone Amount heading. The
    // first two cases add their totals to these rows.
    const std::vector<TRun> rows =
        MoneyRows(Headings({u"Amount"}), {{u"GROCER", u"12.00", 1330}, {u"FUEL", u"30.00", 1330}});
    // The same figures as rows named SALARY and REFUND under the heading given, so a total of
    // 42.00 can stand for deposits. Every case built on them expects deposited, both rows
    // positive.
    auto Deposits = [](const char16_t* heading) {
        return MoneyRows(Headings({heading}),
                         {{u"SALARY", u"12.00", 1330}, {u"REFUND", u"30.00", 1330}});
    };
    // Both rows positive, balances 0.00: the signs as read.
    const std::vector<std::string> deposited{"2023-01-02\t12.00\tSALARY\tSALARY\t\t0.00",
                                             "2023-01-03\t30.00\tREFUND\tREFUND\t\t0.00"};
    // In the box case, Beginning Balance 100.00 plus the rows' -42.00 is 58.00, the Ending
    // Balance; '+$0.00' and '-$42.00' match money in and out. 'Total Deposits: $42.00' is label
    // and figure in one run. '3 Credit(s)' has the right sum, 42.00, but a count of 3 against 2
    // rows, so its check line says it does not agree. In the last case 32.90 plus 58.10 is 91.00,
    // the figure under 'Valor Total:'.
    const TCase cases[] = {
        {"a sum of money out under the rows",
         Joined(rows, {{u"Total Withdrawals", 760, 400, 300}, {u"$42.00", 760, 1330, 110}}),
         {"2023-01-02\t-12.00\tGROCER\tGROCER\t\t0.00", "2023-01-03\t-30.00\tFUEL\tFUEL\t\t0.00"},
         {"2 rows read; no row prints a balance",
          "the rows' money out 42.00 (2 rows) agrees with \"Total Withdrawals\" 42.00",
          "signs with the unsigned amounts turned: 1 printed total agrees so, 0 as read; the "
          "figures fit them as well as a card statement, and the words decide"}},
        {"a box of figures above the table, each under its label; the balances' sense is "
         "unknown",
         Joined(rows, {{u"Beginning Balance", 250, 100, 300},
                       {u"Total Deposits", 250, 600, 260},
                       {u"Total Withdrawals", 250, 1000, 300},
                       {u"Ending Balance", 250, 1500, 260},
                       {u"$100.00", 300, 100, 140},
                       {u"+$0.00", 300, 600, 120},
                       {u"-$42.00", 300, 1000, 140},
                       {u"$58.00", 300, 1500, 120}}),
         {"2023-01-02\t-12.00\tGROCER\tGROCER\t\t0.00", "2023-01-03\t-30.00\tFUEL\tFUEL\t\t0.00"},
         {"2 rows read; no row prints a balance",
          "the rows' money in 0.00 (0 rows) agrees with \"Total Deposits\" 0.00",
          "the rows' money out 42.00 (2 rows) agrees with \"Total Withdrawals\" -42.00",
          "\"Beginning Balance\" 100.00 plus the rows -42.00 gives \"Ending Balance\" 58.00",
          "signs with the unsigned amounts turned: 3 printed totals agree so, 0 as read"}},
        {"deposits, counted: the rows stay as read, and a column headed Payments is no total",
         Joined(Deposits(u"Payments"),
                {{u"2 Credit(s) This Period", 300, 400, 400}, {u"$42.00", 300, 1000, 110}}),
         deposited,
         {"2 rows read; no row prints a balance",
          "the rows' money in 42.00 (2 rows) agrees with \"2 Credit(s) This Period\" 42.00",
          "signs as read; the figures fit them as well as a card statement, and the words "
          "decide"}},
        {"deposits in an unsigned column: the totals keep them",
         Joined(Deposits(u"Amount"), {{u"Total Deposits: $42.00", 300, 400, 500}}),
         deposited,
         {"2 rows read; no row prints a balance",
          "the rows' money in 42.00 (2 rows) agrees with \"Total Deposits:\" 42.00",
          "signs as read: 1 printed total agrees so, 0 with the unsigned amounts turned"}},
        {"a sum whose count differs from the rows' agrees with none",
         Joined(Deposits(u"Amount"),
                {{u"3 Credit(s) This Period", 300, 400, 400}, {u"$42.00", 300, 1000, 110}}),
         deposited,
         {"2 rows read; no row prints a balance",
          "the rows' money in 42.00 (2 rows) does not agree with \"3 Credit(s) This Period\" "
          "42.00",
          "signs as read; the figures fit them as well with the unsigned amounts turned, and "
          "the words decide"}},
        {"a card's bill in no words the lists know as a card's: its rows alone reach the total "
         "due it prints, as charges",
         Joined(MoneyRows(Headings({u"Amount"}),
                          {{u"NETFLIX", u"32.90", 1330}, {u"IFOOD", u"58.10", 1330}}),
                {{u"Valor Total:", 250, 1000, 250}, {u"91.00", 300, 1000, 120}}),
         {"2023-01-02\t-32.90\tNETFLIX\tNETFLIX\t\t0.00",
          "2023-01-03\t-58.10\tIFOOD\tIFOOD\t\t0.00"},
         {"2 rows read; no row prints a balance",
          "no balance before printed: the rows -91.00 alone give, as money owed, \"Valor "
          "Total:\" 91.00",
          "signs as a card statement: 1 printed total agrees so, 0 as read; a card's figures (no "
          "running balance, a total due or the rows reaching the balance after the period as "
          "money owed, fewer payments than charges) rather than with the unsigned amounts "
          "turned"}},
    };
    // Check is not used here. Each case calls RecogniseRuns itself, so that the check lines come
    // back as well as the rows.
    for (const TCase& c : cases) {
        // The case's reason is attached to every failure inside this pass of the loop.
        SCOPED_TRACE(c.Why);
        TPageList pages;
        // AddRunPage appends a page to pages and returns a reference for the runs to go into.
        TPage& page = AddRunPage(pages);
        for (const TRun& run : c.Runs) {
            AddRawRun(page, run);
        }
        // Filled by RecogniseRuns through the pointer, then compared after the rows.
        std::vector<std::string> check;
        EXPECT_EQ(RecogniseRuns(pages, &check), c.Transactions) << LogText();
        EXPECT_EQ(check, c.Check);
        // Freed and cleared at the end of each pass, so the next case starts from cleared accounts
        // and a cleared Log.
        FreeParsedAccounts();
        Log.Clear();
    }
}

// Eleven cases over one four-row grid, with heading and flag words in several languages. The flag
// column stands either before the amount (flag at 1330, amount at 1580, name under 'Name') or
// after it (amount at 1330, flag at 1630, name under 'Description'). The grid's balances chain:
// 473,292.87 less 10,000.00 is 463,292.87, less 930.00 is 462,362.87, plus 2,400.00 is 464,762.87.
// The expected debit and credit flags give the same signs.
TEST_F(LayoutRulesTest, FlagColumnGivesTheSign)
{
    // Date, a name (under a heading no word list knows, or a description heading), the flag
    // before the unsigned amount or after it, and the balance; two rows alike that print
    // different balances are two payments.
    auto grid = [](const char16_t* flagHeading, const char16_t* debit, const char16_t* credit,
                   bool flagAfter, bool oneDecimal = false) {
        // flagAfter picks the layout: a description heading with the flag after the amount, or a
        // 'Name' heading with a flag column before it.
        const char16_t* const name = flagAfter ? u"Description" : u"Name";
        // With the flag after, the amount takes 1330 and the flag 1630. Before, the flag takes
        // 1330 and the amount 1580. Either way each stands under its own heading, since the
        // heading lefts come from the same two constants.
        const int flagLeft = flagAfter ? 1630 : 1330;
        const int amountLeft = flagAfter ? 1330 : 1580;
        // The heading row stands at Top 380, 70 above the first row. The balance heading is at
        // 1880, 150 wide, and the balance cells at 1870, 180 wide, reach past it on both sides.
        std::vector<TRun> runs{{u"Date", 380, 200, 90},
                               {name, 380, 580, 110},
                               {flagHeading, 380, flagLeft, 90},
                               {u"Amount", 380, amountLeft, 150},
                               {u"Balance", 380, 1880, 150}};
        // Four rows. The first two are identical but for their balances, 473292.87 and 463292.87,
        // and both must be kept. 'nan' is printed text and is expected as it stands. oneDecimal
        // prints 10000.0, 930.0 and 2400.0, which the expected lines still give with two decimals.
        const char16_t* const rows[4][5] = {
            {u"2022-01-01", u"nan", debit, oneDecimal ? u"10000.0" : u"10000.00", u"473292.87"},
            {u"2022-01-01", u"nan", debit, oneDecimal ? u"10000.0" : u"10000.00", u"463292.87"},
            {u"2022-01-02", u"AYUBRAJE", debit, oneDecimal ? u"930.0" : u"930.00", u"462362.87"},
            {u"2022-01-10", u"nan", credit, oneDecimal ? u"2400.0" : u"2400.00", u"464762.87"}};
        // Rows start at 450 and step 50: 450, 500, 550, 600.
        int top = 450;
        for (const auto& row : rows) {
            // The name's width is 60 plus 20 per character: 'nan' gives 120 and 'AYUBRAJE' 220.
            // Flags are 45 wide, amounts 130, and balances 180 from 1870.
            runs.insert(runs.end(),
                        {{row[0], top, 200, 190},
                         {row[1], top, 580,
                          60 + 20 * static_cast<int>(std::char_traits<char16_t>::length(row[1]))},
                         {row[2], top, flagLeft, 45},
                         {row[3], top, amountLeft, 130},
                         {row[4], top, 1870, 180}});
            top += 50;
        }
        return runs;
    };
    // The transactions, the flag in the description where it is given.
    auto read = [](const std::string& debit, const std::string& credit) {
        // Payee and memo are the same text: the name alone when the flag is empty, otherwise the
        // name, a blank and the flag. memo("nan", "Db") gives 'nan Db\tnan Db'.
        auto memo = [](const std::string& name, const std::string& flag) {
            const std::string text = flag.empty() ? name : name + " " + flag;
            return text + "\t" + text;
        };
        // The three debit-flagged rows come out negative and the credit-flagged 2400.00 row
        // positive, in the same order as the grid's rows.
        return std::vector<std::string>{
            "2022-01-01\t-10000.00\t" + memo("nan", debit) + "\t\t473292.87",
            "2022-01-01\t-10000.00\t" + memo("nan", debit) + "\t\t463292.87",
            "2022-01-02\t-930.00\t" + memo("AYUBRAJE", debit) + "\t\t462362.87",
            "2022-01-10\t2400.00\t" + memo("nan", credit) + "\t\t464762.87"};
    };
    // Where the flag column stands before the amount, the flags join the description, as in
    // read("Db", "Cr"). Where it stands after, most cases expect them dropped as marks of the
    // amount, read("", ""). 'D and C after the amount' keeps them. The one-decimal case runs the
    // flag-after layout with amounts such as 10000.0.
    Check(
        {{"Db and Cr under DrCr", grid(u"DrCr", u"Db", u"Cr", false), read("Db", "Cr"), u"d/m/y"},
         {"Dr and Cr under Dr/Cr", grid(u"Dr/Cr", u"Dr", u"Cr", false), read("Dr", "Cr"), u"d/m/y"},
         {"D and C under Cr/Dr", grid(u"Cr/Dr", u"D", u"C", false), read("D", "C"), u"d/m/y"},
         {"the flag after the amount: a mark of the amount", grid(u"Dr/Cr", u"Dr", u"Cr", true),
          read("", ""), u"d/m/y"},
         {"D and C after the amount", grid(u"Dr/Cr", u"D", u"C", true), read("D", "C"), u"d/m/y"},
         {"the flag after an amount of one decimal", grid(u"Dr/Cr", u"Dr", u"Cr", true, true),
          read("", ""), u"d/m/y"},
         {"Af and Bij under Af/Bij", grid(u"Af/Bij", u"Af", u"Bij", false), read("Af", "Bij"),
          u"d/m/y"},
         {"S and H (Soll, Haben) after the amount: marks of the amount",
          grid(u"S/H", u"S", u"H", true), read("", ""), u"d/m/y"},
         // "Haben" alone heads a money-in column; with "Soll" it heads the flags.
         {"Soll and Haben under Soll/Haben", grid(u"Soll/Haben", u"Soll", u"Haben", true),
          read("", ""), u"d/m/y"},
         {"Wn and Ma (Winien, Ma) after the amount", grid(u"Wn/Ma", u"Wn", u"Ma", true),
          read("", ""), u"d/m/y"},
         {"B and A (Borç, Alacak) after the amount", grid(u"B/A", u"B", u"A", true),
          read("", ""), u"d/m/y"}});
}

// The rows are built by MoneyRows from an empty vector, so the page has no heading runs at all.
// Each row's flag sits at 1500, just right of its amount's span of 1330 to 1460. The first row's
// debit flag makes 742.00 negative, and the second's credit flag keeps 2802.42 positive.
TEST_F(LayoutRulesTest, FlagWithoutAHeadingRightOfTheAmountGivesTheSign)
{
    // Rows without a heading row that the recogniser reads (its columns are made up).
    auto rows = [](const char16_t* debit, const char16_t* credit) {
        // The flags are appended after the rows, each on its own row's Top (580 and 640), 30 and
        // 50 wide.
        return Joined(MoneyRows({}, {{u"Rent", u"742.00", 1330}, {u"Salary", u"2,802.42", 1330}}),
                      {{debit, 580, 1500, 30}, {credit, 640, 1500, 50}});
    };
    const std::vector<std::string> read{"2023-01-02\t-742.00\tRent\tRent\t\t0.00",
                                        "2023-01-03\t2802.42\tSalary\tSalary\t\t0.00"};
    // All three pairs expect the same two lines; only the flag words change.
    Check({{"Soll and Haben", rows(u"S", u"H"), read},
           {"Af and Bij", rows(u"Af", u"Bij"), read},
           {"Dr and Cr", rows(u"Dr", u"Cr"), read}});
}

// Flags right of the last money heading. The Amount heading covers 1300 to 1460 and the amounts
// 1320 to 1450, so flags at 1500 stand under no heading. Four builders cover no balance, a balance
// with its own flags, flags before the balance, and flags under an extra heading.
TEST_F(LayoutRulesTest, FlagRightOfTheLastMoneyHeadingGivesTheSign)
{
    // Headings Date, Description, Amount; each amount's flag right of the Amount heading.
    auto rows = [](const char16_t* debit, const char16_t* credit) {
        return Joined(MoneyRows(Headings({u"Amount"}),
                                {{u"Rent", u"100.00", 1320}, {u"Salary", u"2,802.42", 1320}}),
                      {{debit, 580, 1500, 40}, {credit, 640, 1500, 40}});
    };
    const std::vector<std::string> read{"2023-01-02\t-100.00\tRent\tRent\t\t0.00",
                                        "2023-01-03\t2802.42\tSalary\tSalary\t\t0.00"};
    // The same with a balance right of the amount, each balance's flag right of it.
    auto withBalance = [](const char16_t* debit, const char16_t* credit) {
        // Balance heading at 1600, balances at 1620, and each balance's own Dr or Cr at 1800. The
        // first balance is -900.00 by its Dr, and -900.00 plus 2,802.42 is 1,902.42, which the Cr
        // confirms.
        return Joined(MoneyRows(Headings({u"Amount", u"Balance"}),
                                {{u"Rent", u"100.00", 1320}, {u"Salary", u"2,802.42", 1320}}),
                      {{debit, 580, 1500, 40},
                       {u"900.00", 580, 1620, 130},
                       {u"Dr", 580, 1800, 40},
                       {credit, 640, 1500, 40},
                       {u"1,902.42", 640, 1620, 130},
                       {u"Cr", 640, 1800, 40}});
    };
    const std::vector<std::string> readWithBalance{
        "2023-01-02\t-100.00\tRent\tRent\t\t-900.00",
        "2023-01-03\t2802.42\tSalary\tSalary\t\t1902.42"};
    // A flag under no heading between the amount and the balance heading, and a currency
    // printed apart after the amount: the balance is still the balance column's figure.
    auto flagBeforeBalance = [](const char16_t* currency) {
        // D and C at 1560 stand between where the amounts end (1450) and the Balance heading's
        // left (1600), with the balances at 1640. 900.00 plus 2,802.42 is 3,702.42. With a
        // currency given, 'Rs.' takes 1490 to 1530, between the amount and the flag.
        std::vector<TRun> runs =
            MoneyRows(Headings({u"Amount", u"Balance"}),
                      {{u"Rent", u"100.00", 1320}, {u"Salary", u"2,802.42", 1320}});
        // Both rows get their extras on their own Top. The ternaries pick D and 900.00 for the
        // first row and C and 3,702.42 for the second.
        for (const int top : {580, 640}) {
            if (currency != nullptr) {
                runs.push_back({currency, top, 1490, 40});
            }
            runs.push_back({top == 580 ? u"D" : u"C", top, 1560, 20});
            runs.push_back({top == 580 ? u"900.00" : u"3,702.42", top, 1640, 130});
        }
        return runs;
    };
    // The flag a column right of the amount's, under a heading the header does not take.
    auto underAHeadingNotTaken = [](const char16_t* debit, const char16_t* credit) {
        // 'Sens' stands on the heading line at 1530, 70 wide, over the flags at 1560. Headings
        // ends at Amount, so 'Sens' is an extra heading beside that row.
        return Joined(MoneyRows(Headings({u"Amount"}),
                                {{u"Rent", u"100.00", 1320}, {u"Salary", u"2,802.42", 1320}}),
                      {{u"Sens", 500, 1530, 70}, {debit, 580, 1560, 20}, {credit, 640, 1560, 20}});
    };
    // These balances are positive, since no flag follows them, unlike the -900.00 of withBalance.
    const std::vector<std::string> readBeforeBalance{
        "2023-01-02\t-100.00\tRent\tRent\t\t900.00",
        "2023-01-03\t2802.42\tSalary\tSalary\t\t3702.42"};
    // Eight cases. The ones without a balance expect the same two lines, rent -100.00 and salary
    // +2802.42, each with a 0.00 balance.
    Check({{"Dr and Cr", rows(u"Dr", u"Cr"), read},
           {"Soll and Haben", rows(u"S", u"H"), read},
           {"Af and Bij", rows(u"Af", u"Bij"), read},
           {"Dr and Cr beside a balance", withBalance(u"Dr", u"Cr"), readWithBalance},
           {"D and C without a heading before the balance", flagBeforeBalance(nullptr),
            readBeforeBalance},
           {"the same with a currency apart from the amount", flagBeforeBalance(u"Rs."),
            readBeforeBalance},
           {"D and C under a heading not taken", underAHeadingNotTaken(u"D", u"C"), read},
           {"Wn and Ma under a heading not taken", underAHeadingNotTaken(u"Wn", u"Ma"), read}});
}

// Both cases expect the same three rows: -742.00, -58.30 and +100.00. In the first, 'Achats'
// 800.30 is 742.00 plus 58.30, and 'Paiements' 100.00 is the refund. In the second, one undated
// 'Totales' line prints both sums: 800.30 under Debit and 100.00 under Credit. None of these
// summary lines has a date, and none becomes a row.
TEST_F(LayoutRulesTest, TheStatementsSumsUnderItsRowsAreNoRows)
{
    // Lines without a date under the rows that print the statement's sums: a label of a
    // card's purchases and payments with its figure, and totals of money out and in at once.
    const std::vector<std::string> read{"2023-01-02\t-742.00\tRent\tRent\t\t0.00",
                                        "2023-01-03\t-58.30\tGas\tGas\t\t0.00",
                                        "2023-01-05\t100.00\tRefund\tRefund\t\t0.00"};
    // In the first case the amounts carry their own signs under one Amount heading. In the second
    // they are unsigned, and the Debit column at 1300 and the Credit column at 1600 give the
    // signs.
    Check({{"a card's purchases and payments under a signed amount column",
            Joined(MoneyRows(Headings({u"Amount"}), {{u"Rent", u"-742.00", 1320},
                                                     {u"Gas", u"-58.30", 1320},
                                                     {u"Refund", u"100.00", 1320}}),
                   {{u"Achats", 800, 400, 120},
                    {u"800.30", 800, 1320, 130},
                    {u"Paiements", 860, 400, 160},
                    {u"100.00", 860, 1320, 130}}),
            read},
           {"totals of money out and money in on one line",
            Joined(MoneyRows(Headings({u"Debit", u"Credit"}), {{u"Rent", u"742.00", 1320},
                                                               {u"Gas", u"58.30", 1320},
                                                               {u"Refund", u"100.00", 1620}}),
                   {{u"Totales", 800, 400, 130},
                    {u"800.30", 800, 1320, 130},
                    {u"100.00", 800, 1620, 130}}),
            read}});
}

// Five cases. In the first, the balances chain: 46,877.20 less the 850.00 payment is 46,027.20,
// and plus the 212.37 charge is 46,239.57. The advance and the charge come out negative and the
// payment positive. The second prints whole amounts with lakh grouping: '1,24,350' is 124350, plus
// 85,000 is 209,350, less 22,000 is 187,350, plus 642 is 187,992. Its 'b/f' line prints the same
// 1,24,350 as amount and balance, and is no row.
TEST_F(LayoutRulesTest, AmountsAndStatedBalances)
{
    // In the third case the opening, brought-forward and closing lines repeat the balance beside
    // them, 2,843.72 or 2,839.22, and only the coffee row is left: 2,843.72 less 4.50 is 2,839.22.
    // In the last, '120 00' at 1370 reads as 120.00: 2,904.55 less 120.00 is 2,784.55, less 493.26
    // is 2,291.29, less 7.54 is 2,283.75. '12 34' at 600 stays text: the payee keeps '12', the
    // memo '12 34'.
    Check({
        {"money drawn on a credit line under \"Advances\" is money out",
         Joined(Headings({u"Advances", u"Payments", u"Principal Balance"}),
                {{u"10/03/24", 580, 100, 120},
                 {u"ADVANCE - WIRE TO ROOFER", 580, 400, 400},
                 {u"5,000.00", 580, 1330, 130},
                 {u"46,877.20", 580, 1930, 150},
                 {u"10/15/24", 640, 100, 120},
                 {u"PAYMENT - THANK YOU", 640, 400, 330},
                 {u"850.00", 640, 1630, 100},
                 {u"46,027.20", 640, 1930, 150},
                 {u"10/31/24", 700, 100, 120},
                 {u"INTEREST CHARGE", 700, 400, 250},
                 {u"212.37", 700, 1330, 100},
                 {u"46,239.57", 700, 1930, 150}}),
         {"2024-10-03\t-5000.00\tADVANCE - WIRE TO ROOFER\tADVANCE - WIRE TO ROOFER\t\t46877.20",
          "2024-10-15\t850.00\tPAYMENT - THANK YOU\tPAYMENT - THANK YOU\t\t46027.20",
          "2024-10-31\t-212.37\tINTEREST CHARGE\tINTEREST CHARGE\t\t46239.57"}},
        {"whole amounts under a money heading on a dated line; an opening balance b/f line is "
         "no transaction",
         Joined(Headings({u"Debit", u"Credit", u"Balance"}),
                {{u"10/01/2024", 580, 100, 150},
                 {u"Opening Balance b/f", 580, 400, 300},
                 {u"1,24,350", 580, 1600, 130},
                 {u"1,24,350", 580, 1900, 130},
                 {u"10/03/2024", 640, 100, 150},
                 {u"Salary", 640, 400, 100},
                 {u"85,000", 640, 1600, 100},
                 {u"2,09,350", 640, 1900, 130},
                 {u"10/05/2024", 700, 100, 150},
                 {u"Rent", 700, 400, 80},
                 {u"22,000", 700, 1300, 100},
                 {u"1,87,350", 700, 1900, 130},
                 {u"10/31/2024", 760, 100, 150},
                 {u"Interest Credit", 760, 400, 220},
                 {u"642", 760, 1600, 50},
                 {u"1,87,992", 760, 1900, 130}}),
         {"2024-10-03\t85000.00\tSalary\tSalary\t\t209350.00",
          "2024-10-05\t-22000.00\tRent\tRent\t\t187350.00",
          "2024-10-31\t642.00\tInterest Credit\tInterest Credit\t\t187992.00"}},
        {"balance lines of every kind, wherever they stand",
         Joined(Headings({u"Amount", u"Balance"}), {{u"03/01/2019", 580, 100, 150},
                                                    {u"OPENING BALANCE", 580, 400, 250},
                                                    {u"2,843.72", 580, 1630, 130},
                                                    {u"03/02/2019", 640, 100, 150},
                                                    {u"Balance brought forward", 640, 400, 330},
                                                    {u"2,843.72", 640, 1630, 130},
                                                    {u"03/04/2019", 700, 100, 150},
                                                    {u"COFFEE", 700, 400, 120},
                                                    {u"-4.50", 700, 1330, 80},
                                                    {u"2,839.22", 700, 1630, 130},
                                                    {u"03/31/2019", 760, 100, 150},
                                                    {u"Closing Balance", 760, 400, 230},
                                                    {u"2,839.22", 760, 1630, 130}}),
         {"2019-03-04\t-4.50\tCOFFEE\tCOFFEE\t\t2839.22"}},
        {"an average balance of the period with a date of its own is no transaction",
         Joined(Headings({u"Amount"}), {{u"03/04/2019", 580, 100, 150},
                                        {u"COFFEE", 580, 400, 120},
                                        {u"-4.50", 580, 1330, 80},
                                        {u"03/11/2019", 640, 100, 150},
                                        {u"Average credit balance", 640, 400, 330},
                                        {u"2,856.69", 640, 1330, 130}}),
         {"2019-03-04\t-4.50\tCOFFEE\tCOFFEE\t\t0.00"}},
        {"an amount misprinted with a blank for its decimal mark (\"120 00\") in a column of "
         "amounts with two decimals reads as 120.00; a number that ends elsewhere stays text",
         Joined(Headings({u"Debit", u"Balance"}), {{u"02/12/2019", 580, 100, 150},
                                                   {u"PAYPAL", 580, 400, 120},
                                                   {u"32.56", 580, 1380, 80},
                                                   {u"2,904.55", 580, 1630, 130},
                                                   {u"02/12/2019", 640, 100, 150},
                                                   {u"BILL PAYMENT", 640, 400, 200},
                                                   {u"120 00", 640, 1370, 90},
                                                   {u"2,784.55", 640, 1630, 130},
                                                   {u"02/15/2019", 700, 100, 150},
                                                   {u"CARD", 700, 400, 80},
                                                   {u"493.26", 700, 1370, 90},
                                                   {u"2,291.29", 700, 1630, 130},
                                                   {u"02/16/2019", 760, 100, 150},
                                                   {u"SORT CODE", 760, 400, 160},
                                                   {u"12 34", 760, 600, 80},
                                                   {u"7.54", 760, 1390, 70},
                                                   {u"2,283.75", 760, 1630, 130}}),
         {"2019-02-12\t-32.56\tPAYPAL\tPAYPAL\t\t2904.55",
          "2019-02-12\t-120.00\tBILL PAYMENT\tBILL PAYMENT\t\t2784.55",
          "2019-02-15\t-493.26\tCARD\tCARD\t\t2291.29",
          "2019-02-16\t-7.54\tSORT CODE 12\tSORT CODE 12 34\t\t2283.75"}},
    });
}

// Debit, credit and balance headings printed after a word of another script that the font
// draws without Unicode: as shapes (one engine) or as the font's own letter codes (the other).
std::vector<TRun> BilingualGrid(const char16_t* date, const char16_t* description,
                                const char16_t* debit, const char16_t* credit,
                                const char16_t* balance)
{
    // Rows 100 apart, text 30 high: the gap between rows is more than two text heights.
    return {{date, 500, 100, 250},
            {description, 500, 400, 400},
            {debit, 500, 1300, 200},
            {credit, 500, 1600, 200},
            {balance, 500, 1900, 260},
            {u"01/05/2019", 600, 100, 150},
            {u"SALARY", 600, 400, 120},
            {u"5,000.00", 600, 1630, 130},
            {u"6,000.00", 600, 1930, 130},
            {u"01/10/2019", 700, 100, 150},
            {u"CUSTOMER PAYMENT", 700, 400, 300},
            {u"2,000.00", 700, 1330, 130},
            {u"4,000.00", 700, 1930, 130},
            {u"INVOICE 12", 800, 400, 180},
            {u"THANK YOU", 900, 400, 170},
            {u"01/22/2019", 1000, 100, 150},
            {u"RENT", 1000, 400, 80},
            {u"1,000.00", 1000, 1330, 130},
            {u"3,000.00", 1000, 1930, 130},
            {u"Bank Ltd is registered in England", 1100, 100, 600}};
}

// BilingualGrid prints each heading as other-script text with the English word in parentheses, and
// spaces its rows 100 apart. The second row goes on in two lines at 800 and 900 that print no
// money. A footer at 1100 starts at the margin, left 100, where the dates stand.
TEST_F(LayoutRulesTest, HeadingsInAFontWithoutUnicodeAndAiryRows)
{
    // 5,000.00 under Credit is money in, and the balances then chain: 6,000.00 less 2,000.00 is
    // 4,000.00, and less 1,000.00 is 3,000.00. The second row's payee and memo both take its two
    // lines below; the footer appears in none.
    const std::vector<std::string> transactions{
        "2019-01-05\t5000.00\tSALARY\tSALARY\t\t6000.00",
        "2019-01-10\t-2000.00\tCUSTOMER PAYMENT INVOICE 12 THANK YOU\tCUSTOMER PAYMENT "
        "INVOICE 12 THANK YOU\t\t4000.00",
        "2019-01-22\t-1000.00\tRENT\tRENT\t\t3000.00"};
    Check({
        {"the heading word in parentheses names the column; a description's further lines "
         "as far apart as the rows stay with their row, a footer at the margin does not",
         BilingualGrid(u"\u25A0\u25A0\u25A0\u25A0 (Date)", u"\u25A0\u25A0\u25A0 (Description)",
                       u"\u25A0\u25A0\u25A0 (Debit)", u"\u25A0\u25A0 (Credit)",
                       u"\u25A0\u25A0\u25A0\u25A0 (Balance)"),
         transactions},
        {"the same headings with the font's letter codes in place of the shapes",
         BilingualGrid(u"nnnn (Date)", u"nnn (Description)", u"nnn (Debit)", u"nn (Credit)",
                       u"nnnn (Balance)"),
         transactions},
    });
}

// Three cases where one run holds the text of more than one column: a heading run naming two
// headings, a date joined to its description, and amounts and balances run together.
TEST_F(LayoutRulesTest, BlocksThatCrossColumns)
{
    // In the first case 'Amount Balance' is one heading run from 1540, 410 wide, and '+$2,500.00
    // $5,243.72' is one run: 2,743.72 plus 2,500.00 is 5,243.72. The memo 'ATM WITHDRAWAL  3214'
    // has two blanks where the run prints ' #'. In the third case each row is one run from 208
    // holding date, words, amount and balance; 1,500.00 less 300.00 is 1,200.00. There the payee
    // stops short of the row's last words ('Maintenance payment A', 'Electricity') while the memo
    // keeps them.
    Check({
        {"two headings in one block become two columns; a date and its description, and an "
         "amount and its balance, in one block keep their columns",
         {{u"Date", 500, 370, 110},
          {u"Description", 500, 900, 260},
          {u"Amount Balance", 500, 1540, 410},
          {u"02/16/2025 ATM WITHDRAWAL #3214", 570, 310, 860},
          {u"-$100.00", 570, 1514, 190},
          {u"$2,743.72", 570, 1754, 210},
          {u"02/25/2025 DIRECT DEPOSIT", 640, 310, 700},
          {u"+$2,500.00 $5,243.72", 640, 1514, 450}},
         {"2025-02-16\t-100.00\tATM WITHDRAWAL\tATM WITHDRAWAL  3214\t\t2743.72",
          "2025-02-25\t2500.00\tDIRECT DEPOSIT\tDIRECT DEPOSIT\t\t5243.72"}},
        {"a heading block of two headings, a date joined to its description, two amounts run "
         "together",
         {{u"Date", 500, 100, 60},
          {u"Description", 500, 400, 160},
          {u"Amount Balance", 500, 1300, 400},
          {u"02/16/2025 ATM WITHDRAWAL 3214", 580, 100, 520},
          {u"-$100.00", 580, 1300, 120},
          {u"$2,743.72", 580, 1560, 140},
          {u"02/25/2025 DIRECT DEPOSIT", 640, 100, 420},
          {u"$2,500.00$5,243.72", 640, 1300, 400}},
         {"2025-02-16\t-100.00\tATM WITHDRAWAL\tATM WITHDRAWAL 3214\t\t2743.72",
          "2025-02-25\t2500.00\tDIRECT DEPOSIT\tDIRECT DEPOSIT\t\t5243.72"}},
        {"columns parted by single blanks: a description runs on under the amount heading and "
         "an amount stands more under the balance heading than its own",
         {{u"Date", 743, 208, 160},
          {u"Description", 743, 484, 243},
          {u"Amount", 743, 953, 244},
          {u"Balance", 743, 1259, 249},
          {u"15/01/2023 Maintenance payment A101 500.00 1,500.00", 795, 208, 1455},
          {u"25/01/2023 Electricity bill payment -300.00 1,200.00", 840, 208, 1330}},
         {"2023-01-15\t500.00\tMaintenance payment A\tMaintenance payment A101\t\t1500.00",
          "2023-01-25\t-300.00\tElectricity\tElectricity bill payment\t\t1200.00"}},
    });
}

// Six cases of dates printed in different ways, all but the fifth with the day-first format. The
// first has 'Seite 1/2' at Top 300 as its one slash figure, dates '19.01.' and '21.01.' without a
// year, and signed amounts with a decimal comma: '+ 154,00' under Haben at 1600 and '- 125,80'
// under Soll at 1300. The third has 'Débité le 31/05/2019' at the top, then '26 avr.' and '03 mai'
// with comma amounts under Débit.
TEST_F(LayoutRulesTest, DatesOfAnyLayout)
{
    // The second case splits '2024-03-' (Top 560) from '01' (616), with the row's words at 588
    // between. The dash at 701, under Debit, stands above the next row's 1,450.00 at 730. Then
    // 5,243.67 less 1,450.00 is 3,793.67, plus 4.50 is 3,798.17, less 23.45 is 3,774.72. In the
    // fifth, '01/09/14' under STATEMENT DATE gives 2014: '12/31' reads as 2013, '01/05' as 2014,
    // and '12/20/2012' keeps 2012. In the sixth, 10/05/2024 puts '18/12' in 2023.
    Check({
        {"day and month closed by a dot are dates although a slash date turned dots off",
         {{u"Seite 1/2", 300, 100, 150},
          {u"Buchung", 500, 100, 120},
          {u"Vorgang", 500, 400, 120},
          {u"Soll", 500, 1300, 60},
          {u"Haben", 500, 1600, 90},
          {u"19.01.", 580, 100, 90},
          {u"Gutschr. SEPA", 580, 400, 200},
          {u"+ 154,00", 580, 1600, 120},
          {u"21.01.", 640, 100, 90},
          {u"SDD Lastschr", 640, 400, 190},
          {u"- 125,80", 640, 1300, 120}},
         {"2019-01-19\t154.00\tGutschr. SEPA\tGutschr. SEPA\t\t0.00",
          "2019-01-21\t-125.80\tSDD Lastschr\tSDD Lastschr\t\t0.00"},
         u"d/m/y"},
        {"a date and an amount broken over two lines of their cell, the row between them; a "
         "dash of an empty cell above the next row's amount stays apart",
         Joined(Headings({u"Debit", u"Credit", u"Balance"}),
                {{u"2024-03-", 560, 100, 180},   {u"ACME PAYROLL", 588, 400, 220},
                 {u"1,875.42", 588, 1600, 130},  {u"5,243.67", 588, 1900, 130},
                 {u"01", 616, 100, 45},          {u"2024-03-", 680, 100, 180},
                 {u"-", 701, 1300, 12, 4},       {u"APARTMENT RENT", 708, 400, 260},
                 {u"3,793.67", 708, 1900, 130},  {u"10", 730, 100, 45},
                 {u"1,450.00", 730, 1300, 130},  {u"11/03/2024", 800, 100, 150},
                 {u"REFUND", 800, 400, 120},     {u"-", 800, 1330, 12},
                 {u"4.50", 800, 1630, 80},       {u"3,798.17", 800, 1900, 130},
                 {u"12/03/2024", 840, 100, 150}, {u"PHARMACY", 840, 400, 150},
                 {u"23.45", 840, 1330, 80},      {u"3,774.72", 840, 1900, 130}}),
         {"2024-03-01\t1875.42\tACME PAYROLL\tACME PAYROLL\t\t5243.67",
          "2024-03-10\t-1450.00\tAPARTMENT RENT\tAPARTMENT RENT\t\t3793.67",
          "2024-03-11\t4.50\tREFUND\tREFUND\t\t3798.17",
          "2024-03-12\t-23.45\tPHARMACY\tPHARMACY\t\t3774.72"},
         u"d/m/y"},
        {"an abbreviated month closed by a full stop once a slash date turned dots off",
         {{u"Débité le 31/05/2019", 300, 100, 330},
          {u"Date", 500, 100, 60},
          {u"Libellé", 500, 400, 120},
          {u"Débit", 500, 1300, 90},
          {u"Crédit", 500, 1600, 100},
          {u"26 avr.", 580, 100, 110},
          {u"AMAZON PAYMENTS", 580, 400, 260},
          {u"9,51", 580, 1320, 70},
          {u"03 mai", 640, 100, 100},
          {u"MONOPRIX", 640, 400, 150},
          {u"48,42", 640, 1310, 80}},
         {"2019-04-26\t-9.51\tAMAZON PAYMENTS\tAMAZON PAYMENTS\t\t0.00",
          "2019-05-03\t-48.42\tMONOPRIX\tMONOPRIX\t\t0.00"},
         u"d/m/y"},
        {"dates set in the middle of their rows' lines, the first row of the table too",
         Joined(Headings({u"Debit", u"Credit"}), {{u"PAIEMENT PAR CARTE", 584, 400, 300, 36},
                                                  {u"01/05", 605, 100, 80, 36},
                                                  {u"15,34", 605, 1380, 80, 36},
                                                  {u"X4417 CARREFOUR 29/04", 626, 400, 330, 36},
                                                  {u"PRLV SEPA EDF", 682, 400, 220, 36},
                                                  {u"03/05", 704, 100, 80, 36},
                                                  {u"77,48", 704, 1380, 80, 36},
                                                  {u"ECH/475631", 725, 400, 170, 36}}),
         {"2019-05-01\t-15.34\tPAIEMENT PAR CARTE X CARREFOUR\tPAIEMENT PAR CARTE X4417 "
          "CARREFOUR 29/04\t\t0.00",
          "2019-05-03\t-77.48\tPRLV SEPA EDF ECH\tPRLV SEPA EDF ECH/475631\t\t0.00"},
         u"d/m/y"},
        {"without a period, the date under a statement-date label gives the year; rows of a "
         "month after its month are of the year before, a row that prints its year keeps it",
         Joined(std::vector<TRun>{{u"STATEMENT DATE", 200, 1800, 280},
                                  {u"01/09/14", 260, 1830, 150},
                                  {u"Date", 500, 100, 60},
                                  {u"Description", 500, 400, 160},
                                  {u"Amount", 500, 1300, 160}},
                {{u"12/31", 580, 100, 80},
                 {u"FUNDS TRANSFER", 580, 400, 250},
                 {u"27.00", 580, 1330, 90},
                 {u"01/05", 640, 100, 80},
                 {u"TARGET", 640, 400, 120},
                 {u"-10.00", 640, 1330, 100},
                 {u"12/20/2012", 700, 100, 150},
                 {u"LATE FEE", 700, 400, 140},
                 {u"-5.00", 700, 1330, 90}}),
         {"2013-12-31\t27.00\tFUNDS TRANSFER\tFUNDS TRANSFER\t\t0.00",
          "2014-01-05\t-10.00\tTARGET\tTARGET\t\t0.00",
          "2012-12-20\t-5.00\tLATE FEE\tLATE FEE\t\t0.00"}},
        {"the statement's closing date under a label of another language",
         Joined(std::vector<TRun>{{u"Data de fechamento", 200, 1800, 300},
                                  {u"10/05/2024", 260, 1830, 150},
                                  {u"Data", 500, 100, 60},
                                  {u"Descrição", 500, 400, 160},
                                  {u"Valor", 500, 1300, 160}},
                {{u"18/12", 580, 100, 80},
                 {u"LOJA PARCELA 6/10", 580, 400, 280},
                 {u"-27,00", 580, 1330, 90},
                 {u"02/05", 640, 100, 80},
                 {u"MERCADO", 640, 400, 120},
                 {u"-10,00", 640, 1330, 100}}),
         {"2023-12-18\t-27.00\tLOJA PARCELA\tLOJA PARCELA 6/10\t\t0.00",
          "2024-05-02\t-10.00\tMERCADO\tMERCADO\t\t0.00"},
         u"d/m/y"},
    });
}

// A line under a row that has its amount goes on with the row's description when nothing of
// it reaches the row's money, whatever figures it holds (without a heading row nothing else
// would take it); a figure in the money column is no word of the description.
TEST_F(LayoutRulesTest, DescriptionLinesWithFigures)
{
    // Five cases. In the first, the card row at 580 has its amount at 576 and further lines at 622
    // and 664, 42 apart. The payee keeps their words but drops '3.01', 'USD' and '1.33222', which
    // the memo keeps. 'TOP UP' at 782 has 2.50 in the money column, so it is a row of 07/19. In
    // the fourth, each 'D' under 'Sens' makes its amount negative: 10,916.28 less 33.79 is
    // 10,882.49. In the fifth, the line at 612 joins its row but the footer at 820 does not:
    // -328.43 less 9.99 is -338.42.
    Check({
        {"a foreign amount and an exchange rate under a card row, at the pitch of the "
         "description's lines though farther apart than its words are high; a line under a "
         "row with its amount in the row's column is a row of that day",
         {{u"07/15", 580, 100, 80, 20},
          {u"BOOK DEPOT", 580, 400, 180, 20},
          {u"4.01", 576, 1380, 70, 28},
          {u"FOREIGN CURRENCY", 622, 400, 290, 20},
          {u"3.01", 622, 705, 50, 20},
          {u"USD", 622, 770, 60, 20},
          {u"@ EXCHANGE RATE", 664, 400, 280, 20},
          {u"1.33222", 664, 690, 90, 20},
          {u"07/19", 740, 100, 80, 20},
          {u"WIND MOBILE", 740, 400, 190, 20},
          {u"77.01", 740, 1370, 80, 20},
          {u"TOP UP", 782, 400, 120, 20},
          {u"2.50", 782, 1380, 70, 20}},
         {"2019-07-15\t4.01\tBOOK DEPOT FOREIGN CURRENCY @ EXCHANGE RATE\tBOOK DEPOT FOREIGN "
          "CURRENCY 3.01 USD @ EXCHANGE RATE 1.33222\t\t0.00",
          "2019-07-19\t77.01\tWIND MOBILE\tWIND MOBILE\t\t0.00",
          "2019-07-19\t2.50\tTOP UP\tTOP UP\t\t0.00"}},
        {"a date-like word after the description's first words, before the amount",
         {{u"18/12", 580, 100, 80},
          {u"MAGAZINE LUIZA", 580, 400, 240},
          {u"PARC", 580, 1000, 70},
          {u"05/10", 580, 1100, 80},
          {u"289,90", 580, 1370, 100},
          {u"20/12", 640, 100, 80},
          {u"DROGASIL", 640, 400, 150},
          {u"62,22", 640, 1380, 90}},
         {"2019-12-18\t289.90\tMAGAZINE LUIZA PARC\tMAGAZINE LUIZA PARC 05/10\t\t0.00",
          "2019-12-20\t62.22\tDROGASIL\tDROGASIL\t\t0.00"},
         u"d/m/y"},
        {"a card payment's date and time on the line under its row",
         {{u"02.03.", 580, 100, 90},
          {u"Kartenzahlung", 580, 400, 220},
          {u"54,56", 580, 1380, 90},
          {u"EDEKA Center", 620, 400, 220},
          {u"29.02", 620, 640, 80},
          {u"19:37", 620, 740, 80},
          {u"04.03.", 680, 100, 90},
          {u"Dauerauftrag", 680, 400, 200},
          {u"742,00", 680, 1360, 110}},
         {"2019-03-02\t54.56\tKartenzahlung EDEKA Center\tKartenzahlung EDEKA Center 29.02 "
          "19:37\t\t0.00",
          "2019-03-04\t742.00\tDauerauftrag\tDauerauftrag\t\t0.00"},
         u"d/m/y"},
        {"the bank's name in the page head opens with a money heading's word ('Cr\u00e9dit "
         "Mutuel'), a heading row refused: a found heading row's money begins at its own money "
         "columns, and a card payment's line under a row ('CB 4921 DU 02.10') goes on with the "
         "row's description",
         {{u"Cr\u00e9dit Mutuel des Alpes", 167, 166, 663, 53},
          {u"Relev\u00e9 de compte", 176, 1922, 388, 42},
          {u"14 rue de la Paix, 75002 Paris", 244, 166, 417, 28},
          {u"JANE Q DOE", 430, 166, 238, 36},
          {u"Num\u00e9ro de compte: 73-0581-86949438", 432, 1374, 655, 34},
          {u"3 avenue Foch, 69006 Lyon", 482, 166, 463, 34},
          {u"Date d'arr\u00eat\u00e9: 2019-11-02", 486, 1374, 427, 34},
          {u"D\u00e9tail des op\u00e9rations", 679, 166, 420, 38},
          {u"Date", 760, 439, 71},
          {u"Montant", 760, 1844, 128},
          {u"Solde", 760, 2221, 89},
          {u"N\u00b0 d'op\u00e9ration", 799, 166, 225},
          {u"op\u00e9ration", 799, 439, 150},
          {u"Brotmal", 799, 748, 124},
          {u"(EUR)", 799, 1881, 91},
          {u"Sens", 799, 2020, 78},
          {u"(EUR)", 799, 2219, 91},
          {u"3B79936291", 864, 166, 188},
          {u"2019-10-02", 864, 439, 180},
          {u"MONOPRIX PARIS", 864, 748, 280},
          {u"\u20ac160.03", 864, 1853, 119},
          {u"D", 864, 2020, 23},
          {u"\u20ac10 916.28", 864, 2145, 165},
          {u"CB 4921 DU 02.10", 903, 748, 278},
          {u"VR93208825", 960, 166, 193},
          {u"2019-10-03", 960, 439, 180},
          {u"LIDL 0823", 960, 748, 152},
          {u"\u20ac33.79", 960, 1872, 100},
          {u"D", 960, 2020, 23},
          {u"\u20ac10 882.49", 960, 2145, 165}},
         {"2019-10-02\t-160.03\tMONOPRIX PARIS CB DU\tMONOPRIX PARIS CB 4921 DU "
          "02.10\t\t10916.28",
          "2019-10-03\t-33.79\tLIDL\tLIDL 0823\t\t10882.49"},
         u"d/m/y"},
        {"a page's footer set well below the last row is no line of its description",
         Joined(Headings({u"Amount", u"Balance"}), {{u"01/08/2024", 580, 100, 150},
                                                    {u"POS Purchase", 580, 400, 200},
                                                    {u"-73.62", 580, 1360, 100},
                                                    {u"-328.43", 580, 1640, 110},
                                                    {u"DraftKings", 612, 400, 160},
                                                    {u"Page 1/3", 820, 800, 130},
                                                    {u"A simulated statement", 880, 600, 400},
                                                    {u"01/09/2024", 1000, 100, 150},
                                                    {u"Gym", 1000, 400, 60},
                                                    {u"-9.99", 1000, 1370, 90},
                                                    {u"-338.42", 1000, 1640, 110}}),
         {"2024-01-08\t-73.62\tDraftKings\tPOS Purchase DraftKings\t\t-328.43",
          "2024-01-09\t-9.99\tGym\tGym\t\t-338.42"}},
    });
}

// A card's rows with a day glued to its month's name ("May3"), a credit mark printed under its
// amount, and a foreign amount set right-aligned in a column of its own under which the
// description's last line runs wide.
TEST_F(LayoutRulesTest, GluedDatesAndMarksUnderTheirAmounts)
{
    // Two Date headings at 61 and 245, Transaction Details at 421, Foreign Spend from 1471 to
    // 1738, and Amount at 2043. On the second row 'May3' stands at 61 and 'May4' at 245, and the
    // expected 2019-05-03 is the left one.
    const std::vector<TRun> headings{{u"Date", 487, 61, 82},
                                     {u"Date", 487, 245, 82},
                                     {u"Transaction Details", 487, 421, 354},
                                     {u"Foreign Spend", 487, 1471, 267},
                                     {u"Amount", 487, 2043, 140}};
    // The amounts end near 2218: 116.24 at 2218, 255.00 at 2219. The payment's 'CR' at 623 is
    // alone on the line below its amount and makes it positive; the payee keeps only 'THANK YOU'.
    // The third row's '997.00' (887) and 'UNITED STATES DOLLAR' (919) stand in the foreign column
    // and appear in neither payee nor memo. The wide line at 970, spanning 424 to 1408, joins
    // both. In the second case the 'CR' at 2230 on its row makes 250.00 money in.
    Check({
        {"dates glued to their month, a payment's CR on the line below its amount, and the "
         "foreign amount's lines beside the description's with a last line under both",
         Joined(headings, {{u"Apr30", 574, 58, 98},
                           {u"Apr30", 574, 242, 98},
                           {u"PAYMENT RECEIVED - THANK YOU", 573, 424, 629},
                           {u"116.24", 574, 2109, 109},
                           {u"CR", 623, 2168, 51},
                           {u"May3", 670, 61, 87},
                           {u"May4", 670, 244, 87},
                           {u"FAKE LODGING", 669, 424, 300},
                           {u"255.00", 670, 2107, 112},
                           {u"FAKECITY", 719, 424, 179},
                           {u"May9", 786, 61, 87},
                           {u"May9", 786, 244, 87},
                           {u"FAKE MEMBERSHIP", 785, 424, 340},
                           {u"836.43", 787, 2107, 111},
                           {u"FAKELAND", 836, 424, 192},
                           {u"997.00", 887, 1628, 111},
                           {u"UNITED STATES DOLLAR", 919, 1288, 451},
                           {u"Exchange Rate 1.2276 +Fee 24.28", 970, 424, 984}}),
         {"2019-04-30\t116.24\tTHANK YOU\tPAYMENT RECEIVED - THANK YOU\t\t0.00",
          "2019-05-03\t-255.00\tFAKE LODGING FAKECITY\tFAKE LODGING FAKECITY\t\t0.00",
          "2019-05-09\t-836.43\tFAKE MEMBERSHIP FAKELAND Exchange Rate +Fee\tFAKE MEMBERSHIP "
          "FAKELAND Exchange Rate 1.2276 +Fee 24.28\t\t0.00"},
         u"d/m/y"},
        {"a date glued to the description's first word",
         Joined(headings, {{u"03MayPAYMENT RECEIVED", 574, 58, 520},
                           {u"250.00", 574, 2107, 112},
                           {u"CR", 574, 2230, 40},
                           {u"15MAYFAKE GROCER", 640, 58, 400},
                           {u"11.40", 640, 2127, 92}}),
         {"2019-05-03\t250.00\tPAYMENT RECEIVED\tPAYMENT RECEIVED\t\t0.00",
          "2019-05-15\t-11.40\tFAKE GROCER\tFAKE GROCER\t\t0.00"},
         u"d/m/y"},
    });
}

// Rows whose printed lines stand as far apart as the rows themselves (a blank line's height
// between any two): where a dated row prints its description's first line without an amount,
// the row runs on to the line that holds it, and the table's later rows that begin without a
// date do the same; where the rows print their amount on their first line, a line without one
// below a row stays that row's.
TEST_F(LayoutRulesTest, RowsSpacedLikeTheirLines)
{
    // Paid out at 1300, Paid in at 1600 and Balance at 1900, shared by both cases.
    const std::vector<TRun> headings = Headings({u"Paid out", u"Paid in", u"Balance"});
    // Every line is 60 below the one before, the same as the row pitch. In the first case the
    // salary's 2,000.00 (at 1640, Paid in) and the rent's 1,200.00 with its balance 1,800.00 stand
    // on their rows' second lines. Then 1,800.00 less 4.50 less 95.50 is 1,700.00. The undated
    // rows at 700 and 940 take their day from the row above. In the second case 'LONDON' at 640
    // joins the row above, whose amount was on its first line, and 'CAFE ROMA' at 700 is a row of
    // 01 Mar.
    Check({
        {"a day's rows with two-line descriptions, the date on the day's first row only",
         Joined(headings, {{u"01 Mar 19", 580, 100, 140},
                           {u"CR SALARY", 580, 400, 200},
                           {u"ACME CORP", 640, 400, 200},
                           {u"2,000.00", 640, 1640, 130},
                           {u"DD RENT", 700, 400, 150},
                           {u"LANDLORD LTD", 760, 400, 260},
                           {u"1,200.00", 760, 1340, 130},
                           {u"1,800.00", 760, 1940, 130},
                           {u"02 Mar 19", 820, 100, 140},
                           {u"BP COFFEE SHOP", 820, 400, 280},
                           {u"Latte", 880, 400, 90},
                           {u"4.50", 880, 1400, 70},
                           {u"DD UTILITIES", 940, 400, 220},
                           {u"95.50", 940, 1380, 90},
                           {u"1,700.00", 940, 1940, 130}}),
         {"2019-03-01\t2000.00\tCR SALARY ACME CORP\tCR SALARY ACME CORP\t\t0.00",
          "2019-03-01\t-1200.00\tDD RENT LANDLORD LTD\tDD RENT LANDLORD LTD\t\t1800.00",
          "2019-03-02\t-4.50\tBP COFFEE SHOP Latte\tBP COFFEE SHOP Latte\t\t0.00",
          "2019-03-02\t-95.50\tDD UTILITIES\tDD UTILITIES\t\t1700.00"},
         u"d/m/y"},
        {"amounts on the rows' first lines: the line under a row is its own",
         Joined(headings, {{u"01 Mar 19", 580, 100, 140},
                           {u"BOOK SHOP", 580, 400, 180},
                           {u"12.00", 580, 1380, 90},
                           {u"LONDON", 640, 400, 130},
                           {u"CAFE ROMA", 700, 400, 180},
                           {u"3.20", 700, 1400, 70},
                           {u"02 Mar 19", 760, 100, 140},
                           {u"TRAIN", 760, 400, 100},
                           {u"9.90", 760, 1400, 70}}),
         {"2019-03-01\t-12.00\tBOOK SHOP LONDON\tBOOK SHOP LONDON\t\t0.00",
          "2019-03-01\t-3.20\tCAFE ROMA\tCAFE ROMA\t\t0.00",
          "2019-03-02\t-9.90\tTRAIN\tTRAIN\t\t0.00"},
         u"d/m/y"},
    });
}

// Lines without a date of their own that say total or name the balance, in any language, are
// no transactions, nor words of the row above them.
TEST_F(LayoutRulesTest, TotalsWithoutADate)
{
    // In the second case 656.04 less 30.00, 26.40 and 25.00 is 574.64, so 'TOTAL UK FUEL' must be
    // a row, while 'Total paid out' 81.40 is their sum. 'Acquisti' -62.40 is -30.00, -12.40 and
    // -20.00 added. 'Brotmal' -44.40 sums the three negative rows, and 'Quandor' 40.00 the one
    // positive row. Totals of 1,000.00 in and 50.00 out (20.00 plus 30.00) tell the column at 1300
    // from the one near 1660.
    Check({
        {"totals and the closing balance under debit and credit columns",
         Joined(Headings({u"Debit", u"Credit"}), {{u"28.06.2024", 580, 100, 150},
                                                  {u"Tikkie", 580, 400, 100},
                                                  {u"52,40", 580, 1680, 80},
                                                  {u"29.06.2024", 640, 100, 150},
                                                  {u"NS GROEP", 640, 400, 150},
                                                  {u"32,40", 640, 1380, 80},
                                                  {u"Totaal af", 700, 400, 150},
                                                  {u"633,49", 700, 1360, 100},
                                                  {u"Итого обороты", 760, 400, 240},
                                                  {u"633,49", 760, 1360, 100},
                                                  {u"3.535,43", 760, 1630, 130},
                                                  {u"Eindsaldo", 820, 400, 150},
                                                  {u"4.745,21", 820, 1630, 130},
                                                  {u"Umsatztotal", 880, 400, 180},
                                                  {u"633,49", 880, 1360, 100}}),
         {"2024-06-28\t52.40\tTikkie\tTikkie\t\t0.00",
          "2024-06-29\t-32.40\tNS GROEP\tNS GROEP\t\t0.00"},
         u"d/m/y"},
        {"a day's purchase that opens with the word is a row where the balances need it; the "
         "day's total they do not need is none",
         Joined(Headings({u"Paid out", u"Paid in", u"Balance"}),
                {{u"14 Apr", 580, 100, 110},
                 {u"BALANCE BROUGHT FORWARD", 580, 400, 400},
                 {u"656.04", 580, 1950, 90},
                 {u"15 Apr", 640, 100, 110},
                 {u"CAFE NERO", 640, 400, 160},
                 {u"30.00", 640, 1380, 80},
                 {u"TOTAL UK FUEL", 700, 400, 240},
                 {u"26.40", 700, 1380, 80},
                 {u"TESCO", 760, 400, 100},
                 {u"25.00", 760, 1380, 80},
                 {u"574.64", 760, 1950, 90},
                 {u"Total paid out", 820, 400, 240},
                 {u"81.40", 820, 1380, 80}}),
         {"2019-04-15\t-30.00\tCAFE NERO\tCAFE NERO\t\t0.00",
          "2019-04-15\t-26.40\tTOTAL UK FUEL\tTOTAL UK FUEL\t\t0.00",
          "2019-04-15\t-25.00\tTESCO\tTESCO\t\t574.64"},
         u"d/m/y"},
        {"a card's amount due, printed above the table and again under its rows, is no row; a "
         "row of the same amount with words of its own is one",
         Joined(Headings({u"Amount"}), {{u"Montant dû", 300, 1300, 200},
                                        {u"62,40", 340, 1300, 100},
                                        {u"28.06.2024", 580, 100, 150},
                                        {u"MONOPRIX", 580, 400, 160},
                                        {u"30,00", 580, 1360, 80},
                                        {u"29.06.2024", 640, 100, 150},
                                        {u"SNCF 62,40", 640, 400, 200},
                                        {u"62,40", 640, 1360, 80},
                                        {u"Montant dû", 700, 400, 200},
                                        {u"62,40", 700, 1360, 80}}),
         {"2024-06-28\t-30.00\tMONOPRIX\tMONOPRIX\t\t0.00",
          "2024-06-29\t-62.40\tSNCF 62\tSNCF 62,40\t\t0.00"},
         u"d/m/y"},
        {"a line without a date under the rows whose figure sums the rows of its sign is a "
         "sum, whatever its label says",
         Joined(Headings({u"Amount"}), {{u"28.06.2024", 580, 100, 150},
                                        {u"MONOPRIX", 580, 400, 160},
                                        {u"-30,00", 580, 1360, 80},
                                        {u"29.06.2024", 640, 100, 150},
                                        {u"SNCF", 640, 400, 100},
                                        {u"-12,40", 640, 1360, 80},
                                        {u"30.06.2024", 700, 100, 150},
                                        {u"FNAC", 700, 400, 100},
                                        {u"-20,00", 700, 1360, 80},
                                        {u"Acquisti", 760, 400, 150},
                                        {u"-62,40", 760, 1360, 80}}),
         {"2024-06-28\t-30.00\tMONOPRIX\tMONOPRIX\t\t0.00",
          "2024-06-29\t-12.40\tSNCF\tSNCF\t\t0.00",
          "2024-06-30\t-20.00\tFNAC\tFNAC\t\t0.00"},
         u"d/m/y"},
        {"two lines under the rows, labels no list holds, that share the rows' amounts between "
         "them are sums, also the one whose figure is a single row's; a line under the rows "
         "that sums nothing is a row",
         Joined(Headings({u"Amount"}), {{u"28.06.2024", 580, 100, 150},
                                        {u"MONOPRIX", 580, 400, 160},
                                        {u"-30,00", 580, 1360, 80},
                                        {u"29.06.2024", 640, 100, 150},
                                        {u"SNCF", 640, 400, 100},
                                        {u"-12,40", 640, 1360, 80},
                                        {u"30.06.2024", 700, 100, 150},
                                        {u"REMBOURSEMENT", 700, 400, 250},
                                        {u"40,00", 700, 1360, 80},
                                        {u"FRAIS", 760, 400, 100},
                                        {u"-2,00", 760, 1360, 80},
                                        {u"Brotmal", 820, 400, 150},
                                        {u"-44,40", 820, 1360, 80},
                                        {u"Quandor", 880, 400, 150},
                                        {u"40,00", 880, 1360, 80}}),
         {"2024-06-28\t-30.00\tMONOPRIX\tMONOPRIX\t\t0.00",
          "2024-06-29\t-12.40\tSNCF\tSNCF\t\t0.00",
          "2024-06-30\t40.00\tREMBOURSEMENT\tREMBOURSEMENT\t\t0.00",
          "2024-06-30\t-2.00\tFRAIS\tFRAIS\t\t0.00"},
         u"d/m/y"},
        {"rows read without a heading row, their amounts unsigned in two columns apart: the "
         "printed totals of money in and out, each the sum of one column, say which is which",
         {{u"Total money in", 300, 100, 300},
          {u"1,000.00", 300, 900, 150},
          {u"Total money out", 360, 100, 300},
          {u"50.00", 360, 900, 100},
          {u"01/03/2019", 580, 100, 150},
          {u"SALARY", 580, 400, 120},
          {u"1,000.00", 580, 1300, 130},
          {u"02/03/2019", 640, 100, 150},
          {u"CAFE", 640, 400, 80},
          {u"20.00", 640, 1660, 100},
          {u"03/03/2019", 700, 100, 150},
          {u"SHOP", 700, 400, 80},
          {u"30.00", 700, 1660, 100}},
         {"2019-03-01\t1000.00\tSALARY\tSALARY\t\t0.00",
          "2019-03-02\t-20.00\tCAFE\tCAFE\t\t0.00",
          "2019-03-03\t-30.00\tSHOP\tSHOP\t\t0.00"},
         u"d/m/y"},
        {"a money-out heading right of a money-in heading on a heading row no list reads whole "
         "is no section title of money out: the printed totals give the two columns' signs",
         {{u"Total money in", 300, 100, 300},
          {u"1,000.00", 300, 900, 150},
          {u"Total money out", 360, 100, 300},
          {u"50.00", 360, 900, 100},
          {u"Vexlo", 500, 100, 100},
          {u"Plimsk", 500, 400, 120},
          {u"Deposits", 500, 1300, 160},
          {u"Withdrawals", 500, 1600, 200},
          {u"01/03/2019", 580, 100, 150},
          {u"SALARY", 580, 400, 120},
          {u"1,000.00", 580, 1330, 130},
          {u"02/03/2019", 640, 100, 150},
          {u"CAFE", 640, 400, 80},
          {u"20.00", 640, 1700, 100},
          {u"03/03/2019", 700, 100, 150},
          {u"SHOP", 700, 400, 80},
          {u"30.00", 700, 1700, 100}},
         {"2019-03-01\t1000.00\tSALARY\tSALARY\t\t0.00",
          "2019-03-02\t-20.00\tCAFE\tCAFE\t\t0.00",
          "2019-03-03\t-30.00\tSHOP\tSHOP\t\t0.00"},
         u"d/m/y"},
        {"a money-in heading right of a money-out heading, with a column of references before "
         "the dates, is no section title of money in either: the row is read under its headings",
         {{u"Total money in", 300, 100, 300},
          {u"1,000.00", 300, 900, 150},
          {u"Total money out", 360, 100, 300},
          {u"50.00", 360, 900, 100},
          {u"Reference", 500, 100, 180},
          {u"Vexlo", 500, 400, 100},
          {u"Plimsk", 500, 700, 120},
          {u"Withdrawals", 500, 1300, 200},
          {u"Deposits", 500, 1600, 160},
          {u"372329272", 580, 100, 170},
          {u"01/03/2019", 580, 400, 150},
          {u"SALARY", 580, 700, 120},
          {u"1,000.00", 580, 1630, 130},
          {u"HX63054676", 640, 100, 190},
          {u"02/03/2019", 640, 400, 150},
          {u"CAFE", 640, 700, 80},
          {u"20.00", 640, 1400, 100},
          {u"8104893760", 700, 100, 190},
          {u"03/03/2019", 700, 400, 150},
          {u"SHOP", 700, 700, 80},
          {u"30.00", 700, 1400, 100}},
         {"2019-03-01\t1000.00\tSALARY\tSALARY\t\t0.00",
          "2019-03-02\t-20.00\tCAFE\tCAFE\t\t0.00",
          "2019-03-03\t-30.00\tSHOP\tSHOP\t\t0.00"},
         u"d/m/y"},
        {"headings a column gap apart whose words together read like a section title "
         "(\"Vexlo\", \"Plimsk\" and, far right, \"Credits\") stay headings of their row",
         {{u"Total money in", 300, 100, 300},
          {u"1,000.00", 300, 900, 150},
          {u"Total money out", 360, 100, 300},
          {u"50.00", 360, 900, 100},
          {u"ID", 500, 100, 40},
          {u"Vexlo", 500, 400, 100},
          {u"Plimsk", 500, 700, 120},
          {u"Credits", 500, 1300, 140},
          {u"Debits", 500, 1600, 120},
          {u"372329272", 580, 100, 170},
          {u"01/03/2019", 580, 400, 150},
          {u"SALARY", 580, 700, 120},
          {u"1,000.00", 580, 1310, 130},
          {u"HX63054676", 640, 100, 190},
          {u"02/03/2019", 640, 400, 150},
          {u"CAFE", 640, 700, 80},
          {u"20.00", 640, 1620, 100},
          {u"8104893760", 700, 100, 190},
          {u"03/03/2019", 700, 400, 150},
          {u"SHOP", 700, 700, 80},
          {u"30.00", 700, 1620, 100}},
         {"2019-03-01\t1000.00\tSALARY\tSALARY\t\t0.00",
          "2019-03-02\t-20.00\tCAFE\tCAFE\t\t0.00",
          "2019-03-03\t-30.00\tSHOP\tSHOP\t\t0.00"},
         u"d/m/y"},
        {"a money heading over cells of words ('Payment type' over 'and details', read as a "
         "payment's) heads no money, and the heading of money out right of it does "
         "('Withdrawals')",
         {{u"Receipt", 480, 100, 120},
          {u"Date", 480, 400, 70},
          {u"Posting", 480, 600, 120},
          {u"Payment type", 480, 800, 200},
          {u"Balance", 480, 2100, 130},
          {u"Number", 520, 100, 120},
          {u"Posted", 520, 400, 100},
          {u"Date", 520, 600, 70},
          {u"and details", 520, 800, 170},
          {u"Deposits", 520, 1500, 140},
          {u"Withdrawals", 520, 1750, 190},
          {u"(INR)", 520, 2100, 90},
          {u"ZZGK15JA7R", 580, 100, 190},
          {u"02/08/21", 580, 400, 130},
          {u"03/08/21", 580, 600, 130},
          {u"TFL TRAVEL CH", 580, 800, 250},
          {u"55.20", 580, 1850, 90},
          {u"944.80", 580, 2130, 100},
          {u"K0W7VMUPSP", 640, 100, 190},
          {u"10/08/21", 640, 400, 130},
          {u"10/08/21", 640, 600, 130},
          {u"REFUND AMAZON", 640, 800, 250},
          {u"31.80", 640, 1550, 90},
          {u"976.60", 640, 2130, 100},
          {u"FG1SDETCDV", 700, 100, 190},
          {u"11/08/21", 700, 400, 130},
          {u"12/08/21", 700, 600, 130},
          {u"TARGET T-1203", 700, 800, 250},
          {u"63.40", 700, 1850, 90},
          {u"913.20", 700, 2130, 100},
          {u"TFLN79TY24", 760, 100, 190},
          {u"12/08/21", 760, 400, 130},
          {u"12/08/21", 760, 600, 130},
          {u"COMCAST CABLE", 760, 800, 250},
          {u"71.20", 760, 1850, 90},
          {u"842.00", 760, 2130, 100}},
         {"2021-08-02\t-55.20\tTFL TRAVEL CH\tTFL TRAVEL CH\t\t944.80",
          "2021-08-10\t31.80\tREFUND AMAZON\tREFUND AMAZON\t\t976.60",
          "2021-08-11\t-63.40\tTARGET T\tTARGET T-1203\t\t913.20",
          "2021-08-12\t-71.20\tCOMCAST CABLE\tCOMCAST CABLE\t\t842.00"},
         u"d/m/y"},
        {"a balance read in the money column, carried under the rows or brought forward over "
         "them, is no row: its figure is the balance beside the row next to it, whatever its "
         "words",
         Joined(Headings({u"Amount", u"Balance"}), {{u"01/03/2019", 580, 100, 150},
                                                    {u"SHOP", 580, 400, 80},
                                                    {u"-20.00", 580, 1380, 90},
                                                    {u"980.00", 580, 1630, 100},
                                                    {u"01/03/2019", 640, 100, 150},
                                                    {u"Quandor", 640, 400, 150},
                                                    {u"980.00", 640, 1360, 100},
                                                    {u"02/03/2019", 700, 100, 150},
                                                    {u"CAFE", 700, 400, 80},
                                                    {u"-30.00", 700, 1380, 90},
                                                    {u"950.00", 700, 1630, 100},
                                                    {u"02/03/2019", 760, 100, 150},
                                                    {u"Zorvet", 760, 400, 120},
                                                    {u"950.00", 760, 1360, 100}}),
         {"2019-03-01\t-20.00\tSHOP\tSHOP\t\t980.00",
          "2019-03-02\t-30.00\tCAFE\tCAFE\t\t950.00"},
         u"d/m/y"},
    });
}

// Rows grouped by day print the day's date on their first row only; where every row prints a
// value date beside it, a row that prints only that is of the day above, once the table showed
// a row without a date of its own. Before that, such a row (a fee under a purchase) is of the
// date it prints.
TEST_F(LayoutRulesTest, RowsGroupedByDayWithValueDates)
{
    // Date at 100, Value at 300, Description at 500, then Debit, Credit and Balance at 1300, 1600
    // and 1900. Every case built on these turns on the two date columns.
    const std::vector<TRun> headings{{u"Date", 500, 100, 60},      {u"Value", 500, 300, 80},
                                     {u"Description", 500, 500, 160}, {u"Debit", 500, 1300, 90},
                                     {u"Credit", 500, 1600, 100},     {u"Balance", 500, 1900, 120}};
    // Two days, each with a row of its value date only.
    const std::vector<TRun> days{{u"02/05/2019", 620, 100, 150},
                                 {u"03/05/2019", 620, 300, 150},
                                 {u"GROCER", 620, 500, 120},
                                 {u"10.00", 620, 1330, 80},
                                 {u"990.00", 620, 1930, 90},
                                 {u"04/05/2019", 680, 300, 150},
                                 {u"BOOKSHOP", 680, 500, 150},
                                 {u"20.00", 680, 1330, 80},
                                 {u"970.00", 680, 1930, 90},
                                 {u"06/05/2019", 740, 100, 150},
                                 {u"06/05/2019", 740, 300, 150},
                                 {u"SALARY", 740, 500, 120},
                                 {u"500.00", 740, 1630, 90},
                                 {u"1,470.00", 740, 1910, 110},
                                 {u"07/05/2019", 800, 300, 150},
                                 {u"BANK FEE", 800, 500, 150},
                                 {u"1.00", 800, 1340, 70},
                                 {u"1,469.00", 800, 1910, 110}};
    // Expected for days: BOOKSHOP, printing only 04/05, is of 02/05, and BANK FEE, printing only
    // 07/05, is of 06/05. The balances chain: 990.00 less 20.00 is 970.00, plus 500.00 is
    // 1,470.00, less 1.00 is 1,469.00.
    const std::vector<std::string> dayRows{"2019-05-02\t-10.00\tGROCER\tGROCER\t\t990.00",
                                           "2019-05-02\t-20.00\tBOOKSHOP\tBOOKSHOP\t\t970.00",
                                           "2019-05-06\t500.00\tSALARY\tSALARY\t\t1470.00",
                                           "2019-05-06\t-1.00\tBANK FEE\tBANK FEE\t\t1469.00"};
    // A dateless 'Balance brought forward' at 560, printing 1,000.00 under Balance, opens the
    // table. 1,000.00 less 10.00 is the first row's 990.00.
    std::vector<TRun> opened = Joined(headings, {{u"Balance brought forward", 560, 500, 380},
                                                 {u"1,000.00", 560, 1910, 110}});
    opened.insert(opened.end(), days.begin(), days.end());
    // The same heading row and rows, with no line above the first row.
    std::vector<TRun> unopened = headings;
    unopened.insert(unopened.end(), days.begin(), days.end());
    // The same rows, each opened by a reference printed before the dates.
    std::vector<TRun> coded{{u"Reference", 500, 100, 160}};
    // Each run is copied and moved 300 right, headings included: Date goes to 400, Value to 600,
    // and the amounts from 1330 to 1630. The Reference heading keeps 100, under which each row's
    // code is added.
    for (TRun run : unopened) {
        run.Left += 300;
        coded.push_back(run);
    }
    // One code per row of days, at Tops 620, 680, 740 and 800, left 100.
    for (const auto& [code, top] : {std::pair{u"A1234567", 620}, std::pair{u"B2345678", 680},
                                    std::pair{u"C3456789", 740}, std::pair{u"D4567890", 800}}) {
        coded.push_back({code, top, 100, 160});
    }
    // One heading over both date columns (a two-line heading row joins "Date" and "Value date").
    std::vector<TRun> joinedDates = unopened;
    // Index 1 is the Value heading. Erasing it and replacing the first run leaves one heading,
    // 'Dates', from 100 and 360 wide, over both date columns at 100 and 300.
    joinedDates.erase(joinedDates.begin() + 1);
    joinedDates.front() = {u"Dates", 500, 100, 360};
    // In the unopened case BOOKSHOP at 680 is the first row without a booking date, and it is
    // still expected on 02/05. The Zorvet case takes days' first 14 runs, ending with the SALARY
    // row, and expects three lines. In the newest-first case SALARY printing 07/05 below BANK
    // FEE's 06/05 is of 06/05. In the type-column cases 'Purchases' -35.00 is -10.00, -5.00 and
    // -20.00, and -15.00 is -10.00 and -5.00. 'CARD CAFE' -7.50 sums no rows and stays a row of
    // 04/05.
    Check({
        {"a dateless line opens the table", opened, dayRows, u"d/m/y"},
        {"one heading over both date columns: a row printing its value date only is of the day "
         "above",
         joinedDates, dayRows, u"d/m/y"},
        {"a reference before the dates: a row that prints only its value date after it is of "
         "the day above as well",
         coded, dayRows, u"d/m/y"},
        {"the day's second row, printing its value date only, comes before the table shows "
         "that it groups its rows by day: the next day's such row shows it",
         unopened, dayRows, u"d/m/y"},
        {"the one row of the table printing its value date only, a date other than the row "
         "above's value date, under a heading no list knows: it is of the day above, whose "
         "first row printed the day",
         Joined(std::vector<TRun>{{u"Date", 500, 100, 60},
                                  {u"Zorvet", 500, 300, 80},
                                  {u"Description", 500, 500, 160},
                                  {u"Debit", 500, 1300, 90},
                                  {u"Credit", 500, 1600, 100},
                                  {u"Balance", 500, 1900, 120}},
                // The first two days of the rows above.
                std::vector<TRun>(days.begin(), days.begin() + 14)),
         {dayRows[0], dayRows[1], dayRows[2]},
         u"d/m/y"},
        {"every row dated: a fee under a purchase, printed with its posting date only",
         Joined(std::vector<TRun>{{u"Spend date", 500, 100, 170},
                                  {u"Date processed", 500, 300, 220},
                                  {u"Details", 500, 600, 120},
                                  {u"Amount", 500, 1300, 120}},
                {{u"14 Jan", 580, 100, 90},
                 {u"15 Jan", 580, 300, 90},
                 {u"CLOUD SERVICES", 580, 600, 240},
                 {u"3.65", 580, 1340, 70},
                 {u"15 Jan", 640, 300, 90},
                 {u"FOREIGN FEE", 640, 600, 180},
                 {u"0.10", 640, 1340, 70}}),
         {"2019-01-14\t3.65\tCLOUD SERVICES\tCLOUD SERVICES\t\t0.00",
          "2019-01-15\t0.10\tFOREIGN FEE\tFOREIGN FEE\t\t0.00"},
         u"d/m/y"},
        {"newest first, the one day of two rows: the lone row printing its value date only, a "
         "day after the day above, would break the rows' order; it is of the day above",
         Joined(headings, {{u"06/05/2019", 620, 100, 150},
                           {u"06/05/2019", 620, 300, 150},
                           {u"BANK FEE", 620, 500, 150},
                           {u"1.00", 620, 1340, 70},
                           {u"1,469.00", 620, 1910, 110},
                           {u"07/05/2019", 680, 300, 150},
                           {u"SALARY", 680, 500, 120},
                           {u"500.00", 680, 1630, 90},
                           {u"1,470.00", 680, 1910, 110},
                           {u"03/05/2019", 740, 100, 150},
                           {u"04/05/2019", 740, 300, 150},
                           {u"GROCER", 740, 500, 120},
                           {u"10.00", 740, 1330, 80},
                           {u"970.00", 740, 1930, 90},
                           {u"02/05/2019", 800, 100, 150},
                           {u"02/05/2019", 800, 300, 150},
                           {u"BOOKSHOP", 800, 500, 150},
                           {u"20.00", 800, 1330, 80},
                           {u"980.00", 800, 1930, 90}}),
         {"2019-05-06\t-1.00\tBANK FEE\tBANK FEE\t\t1469.00",
          "2019-05-06\t500.00\tSALARY\tSALARY\t\t1470.00",
          "2019-05-03\t-10.00\tGROCER\tGROCER\t\t970.00",
          "2019-05-02\t-20.00\tBOOKSHOP\tBOOKSHOP\t\t980.00"},
         u"d/m/y"},
        {"rows whose words stand in a type column only; a label and a figure under the table, "
         "with no date of their own, are a sum",
         Joined(std::vector<TRun>{{u"Date", 500, 100, 60},
                                  {u"Value", 500, 300, 80},
                                  {u"Type", 500, 500, 80},
                                  {u"Amount", 500, 1300, 120}},
                {{u"02/05/2019", 580, 100, 150},
                 {u"03/05/2019", 580, 300, 150},
                 {u"CARD", 580, 500, 80},
                 {u"-10.00", 580, 1320, 100},
                 {u"SAVINGS", 640, 500, 140},
                 {u"-5.00", 640, 1320, 100},
                 {u"04/05/2019", 700, 300, 150},
                 {u"TRANSFER", 700, 500, 140},
                 {u"-20.00", 700, 1320, 100},
                 {u"Purchases", 760, 500, 150},
                 {u"-35.00", 760, 1320, 100}}),
         {"2019-05-02\t-10.00\tCARD\tCARD\t\t0.00",
          "2019-05-02\t-20.00\tTRANSFER\tTRANSFER\t\t0.00"},
         u"d/m/y"},
        {"no description column: the type column holds the words of every row, of a row of "
         "the day above a dated row as well; the label under the table stays a sum",
         Joined(std::vector<TRun>{{u"Date", 500, 100, 60},
                                  {u"Type", 500, 500, 80},
                                  {u"Amount", 500, 1300, 120}},
                {{u"02/05/2019", 580, 100, 150},
                 {u"CARD GROCER", 580, 500, 200},
                 {u"-10.00", 580, 1320, 100},
                 {u"CARD BOOKSHOP", 640, 500, 220},
                 {u"-5.00", 640, 1320, 100},
                 {u"04/05/2019", 700, 100, 150},
                 {u"TRANSFER", 700, 500, 140},
                 {u"-20.00", 700, 1320, 100},
                 {u"Purchases", 760, 500, 150},
                 {u"-35.00", 760, 1320, 100}}),
         {"2019-05-02\t-10.00\tGROCER\tCARD GROCER\t\t0.00",
          "2019-05-02\t-5.00\tBOOKSHOP\tCARD BOOKSHOP\t\t0.00",
          "2019-05-04\t-20.00\tTRANSFER\tTRANSFER\t\t0.00"},
         u"d/m/y"},
        {"no description column: the table's last row, of the day above, prints its balance; "
         "the sum under it prints none",
         Joined(std::vector<TRun>{{u"Date", 500, 100, 60},
                                  {u"Type", 500, 500, 80},
                                  {u"Amount", 500, 1300, 120},
                                  {u"Balance", 500, 1600, 120}},
                {{u"02/05/2019", 580, 100, 150},
                 {u"CARD GROCER", 580, 500, 200},
                 {u"-10.00", 580, 1320, 100},
                 {u"990.00", 580, 1620, 100},
                 {u"CARD BOOKSHOP", 640, 500, 220},
                 {u"-5.00", 640, 1320, 100},
                 {u"985.00", 640, 1620, 100},
                 {u"Purchases", 700, 500, 150},
                 {u"-15.00", 700, 1320, 100}}),
         {"2019-05-02\t-10.00\tGROCER\tCARD GROCER\t\t990.00",
          "2019-05-02\t-5.00\tBOOKSHOP\tCARD BOOKSHOP\t\t985.00"},
         u"d/m/y"},
        {"no description column and no balance: the table's last row, of the day above, is a "
         "row where its figure is no sum of the rows above",
         Joined(std::vector<TRun>{{u"Date", 500, 100, 60},
                                  {u"Type", 500, 500, 80},
                                  {u"Amount", 500, 1300, 120}},
                {{u"02/05/2019", 580, 100, 150},
                 {u"CARD GROCER", 580, 500, 200},
                 {u"-10.00", 580, 1320, 100},
                 {u"04/05/2019", 640, 100, 150},
                 {u"CARD BOOKSHOP", 640, 500, 220},
                 {u"-5.00", 640, 1320, 100},
                 {u"CARD CAFE", 700, 500, 160},
                 {u"-7.50", 700, 1320, 100}}),
         {"2019-05-02\t-10.00\tGROCER\tCARD GROCER\t\t0.00",
          "2019-05-04\t-5.00\tBOOKSHOP\tCARD BOOKSHOP\t\t0.00",
          "2019-05-04\t-7.50\tCAFE\tCARD CAFE\t\t0.00"},
         u"d/m/y"},
    });
}

// Rows grouped by day in a table read without a heading row: a line without a date that prints
// its amount where the rows print theirs is a row of the day above; one that prints a figure
// only where the rows print their balance (the balance carried over) is none.
TEST_F(LayoutRulesTest, RowsGroupedByDayWithoutAHeadingRow)
{
    // In the first case the amounts' right edges meet at 1470 (1390 plus 80, 1380 plus 90). 995.50
    // less 10.00 is 985.50 and less 9.90 is 975.60. 'Carried forward' repeats 975.60 with no
    // amount and is no row. In the second, each amount with its 'Rp' ends at 1850 (1560 plus 290,
    // 1580 plus 270, 1620 plus 230). With dots grouping thousands and a decimal comma,
    // '11.574.300,00 Rp' is 11574300.00. CR at 1900 gives plus and DB minus.
    Check({
        {"a day's later row under no heading row, and the balance carried under the rows; the "
         "figures right of the amounts chain with them, a running balance",
         {{u"01/03/2019", 580, 100, 150},
          {u"COFFEE SHOP", 580, 400, 200},
          {u"-4.50", 580, 1390, 80},
          {u"995.50", 580, 1940, 100},
          {u"BOOK SHOP", 640, 400, 180},
          {u"-10.00", 640, 1380, 90},
          {u"985.50", 640, 1940, 100},
          {u"02/03/2019", 700, 100, 150},
          {u"TRAIN", 700, 400, 100},
          {u"-9.90", 700, 1390, 80},
          {u"975.60", 700, 1940, 100},
          {u"Carried forward", 760, 400, 250},
          {u"975.60", 760, 1940, 100}},
         {"2019-03-01\t-4.50\tCOFFEE SHOP\tCOFFEE SHOP\t\t995.50",
          "2019-03-01\t-10.00\tBOOK SHOP\tBOOK SHOP\t\t985.50",
          "2019-03-02\t-9.90\tTRAIN\tTRAIN\t\t975.60"},
         u"d/m/y"},
        {"each amount followed by its currency and a flag apart: the day's later rows print "
         "their figures where its first row does",
         {{u"07/03/19", 580, 100, 140},
          {u"INTEREST", 580, 400, 160},
          {u"11.574.300,00 Rp", 580, 1560, 290},
          {u"CR", 580, 1900, 50},
          {u"CASH DEPOSIT", 640, 400, 230},
          {u"3.535.350,00 Rp", 640, 1580, 270},
          {u"CR", 640, 1900, 50},
          {u"09/03/19", 700, 100, 140},
          {u"IKEA", 700, 400, 80},
          {u"430.800,00 Rp", 700, 1620, 230},
          {u"DB", 700, 1900, 50}},
         {"2019-03-07\t11574300.00\tINTEREST\tINTEREST\t\t0.00",
          "2019-03-07\t3535350.00\tCASH DEPOSIT\tCASH DEPOSIT\t\t0.00",
          "2019-03-09\t-430800.00\tIKEA\tIKEA\t\t0.00"},
         u"d/m/y"},
    });
}

// The day's rows go on at the top of the next page, above its first dated row, where no
// heading row was read: they print their figures where that row prints its own (the page
// set narrower than the one before), and a line of the balance carried over is none of them.
TEST_F(LayoutRulesTest, DayGoesOnOverAPageBreakWithoutAHeadingRow)
{
    // Two pages built run by run. The first page's amounts end at 1470 and its balances start at
    // 1940. The second page's amounts end at 970 (880 plus 90, 860 plus 110) and its balances
    // stand at 1240.
    TPageList pages;
    // AddRunPage appends a page and returns the reference the runs are added through.
    TPage& first = AddRunPage(pages);
    for (const TRun& run : std::vector<TRun>{{u"01/03/2019", 580, 100, 150},
                                             {u"COFFEE SHOP", 580, 400, 200},
                                             {u"-4.50", 580, 1390, 80},
                                             {u"995.50", 580, 1940, 100},
                                             {u"02/03/2019", 640, 100, 150},
                                             {u"TRAIN", 640, 400, 100},
                                             {u"-9.90", 640, 1390, 80},
                                             {u"985.60", 640, 1940, 100},
                                             {u"Carried forward", 700, 400, 250},
                                             {u"985.60", 700, 1940, 100}}) {
        AddRawRun(first, run);
    }
    TPage& second = AddRunPage(pages);
    // Above the second page's first dated row come an account line at 300, 'Brought forward'
    // 985.60 at 400, and the undated BOOK SHOP row at 460. 985.60 less 10.00 is 975.60, and less
    // 700.00 is 275.60.
    for (const TRun& run : std::vector<TRun>{{u"Account number 12-3456789", 300, 100, 450},
                                             {u"Brought forward", 400, 400, 250},
                                             {u"985.60", 400, 1240, 100},
                                             {u"BOOK SHOP", 460, 400, 180},
                                             {u"-10.00", 460, 880, 90},
                                             {u"975.60", 460, 1240, 100},
                                             {u"03/03/2019", 520, 100, 150},
                                             {u"RENT", 520, 400, 80},
                                             {u"-700.00", 520, 860, 110},
                                             {u"275.60", 520, 1240, 100}}) {
        AddRawRun(second, run);
    }
    // Set before RecogniseRuns, since this test does not go through Check; it makes '01/03/2019'
    // read as 1 March.
    TDateHelper::SetPreferredDateFormat(u"d/m/y");
    // BOOK SHOP, printed without a date, is expected on 2019-03-02, the last date of the page
    // before. Neither line that repeats 985.60 becomes a row.
    EXPECT_EQ(RecogniseRuns(pages),
              (std::vector<std::string>{"2019-03-01\t-4.50\tCOFFEE SHOP\tCOFFEE SHOP\t\t995.50",
                                        "2019-03-02\t-9.90\tTRAIN\tTRAIN\t\t985.60",
                                        "2019-03-02\t-10.00\tBOOK SHOP\tBOOK SHOP\t\t975.60",
                                        "2019-03-03\t-700.00\tRENT\tRENT\t\t275.60"}))
        << LogText();
    // Called once the expectation has run, as in every test here that calls RecogniseRuns itself.
    FreeParsedAccounts();
}

// A line at 700 says the table under it is not the account's, and the headings and row repeated
// under it at 800 and 880 must not add a second coffee row. The first row's 50.00 at 1630, under
// Credit, is money in.
TEST_F(LayoutRulesTest, SectionsOutsideTheAccount)
{
    Check({
        {"a section the statement marks as none of the account's transactions",
         Joined(Headings({u"Debit", u"Credit"}),
                {{u"01/02/2025", 580, 100, 150},
                 {u"Coffee", 580, 400, 200},
                 {u"50.00", 580, 1630, 90},
                 {u"Transactions the parser should ignore", 700, 100, 560},
                 {u"Date", 800, 100, 60},
                 {u"Description", 800, 400, 160},
                 {u"Debit", 800, 1300, 160},
                 {u"Credit", 800, 1600, 160},
                 {u"01/02/2025", 880, 100, 150},
                 {u"Coffee again", 880, 400, 200},
                 {u"50.00", 880, 1630, 90}}),
         {"2025-01-02\t50.00\tCoffee\tCoffee\t\t0.00"}},
    });
}

// A row of 0.00 is no transaction. Where it prints its amount on its last line, the lines
// below that amount are the next row's, whose amount stands on its own last line too; where
// it prints its amount on its first line, the line below is its own and leaves with it.
TEST_F(LayoutRulesTest, LinesBelowAZeroRow)
{
    // In the first case the zero row's 0.00 is on its second line, at 680. The three lines at 720,
    // 760 and 800 end with 25.00 and 875.00, and make one row dated from the row above: 900.00
    // less 25.00 is 875.00. The salary row prints no balance, so its field is 0.00. In the second
    // case 0.00 is on the row's first line at 640; 'WAIVED' at 680 leaves with it, and only BOOK
    // SHOP at 740 remains, dated 01/05/2019.
    Check({
        {"amounts on the rows' last lines: the lines under the zero amount go to the next row",
         Joined(Headings({u"Debit", u"Credit", u"Balance"}), {{u"01/03/2019", 580, 100, 150},
                                                              {u"SALARY", 580, 400, 120},
                                                              {u"900.00", 580, 1630, 100},
                                                              {u"01/05/2019", 640, 100, 150},
                                                              {u"ZERO FEE", 640, 400, 140},
                                                              {u"WAIVED", 680, 400, 120},
                                                              {u"0.00", 680, 1340, 80},
                                                              {u"BOOK SHOP", 720, 400, 180},
                                                              {u"HIGH STREET", 760, 400, 200},
                                                              {u"ONLINE", 800, 400, 120},
                                                              {u"25.00", 800, 1330, 90},
                                                              {u"875.00", 800, 1910, 100},
                                                              {u"01/09/2019", 860, 100, 150},
                                                              {u"RENT", 860, 400, 80},
                                                              {u"300.00", 860, 1320, 100}}),
         {"2019-01-03\t900.00\tSALARY\tSALARY\t\t0.00",
          "2019-01-05\t-25.00\tBOOK SHOP HIGH STREET ONLINE\tBOOK SHOP HIGH STREET "
          "ONLINE\t\t875.00",
          "2019-01-09\t-300.00\tRENT\tRENT\t\t0.00"}},
        {"the zero amount on the row's first line: the line under it is its own",
         Joined(Headings({u"Debit", u"Credit", u"Balance"}), {{u"01/05/2019", 640, 100, 150},
                                                              {u"ZERO FEE", 640, 400, 140},
                                                              {u"0.00", 640, 1340, 80},
                                                              {u"WAIVED", 680, 400, 120},
                                                              {u"BOOK SHOP", 740, 400, 180},
                                                              {u"25.00", 740, 1330, 90}}),
         {"2019-01-05\t-25.00\tBOOK SHOP\tBOOK SHOP\t\t0.00"}},
    });
}

// A page that carries on the table of the page before prints no heading row: a description
// line that begins with a heading word ("Transaction 32") alone on its line is none.
TEST_F(LayoutRulesTest, NextPageKeepsTheHeadingsWithoutAHeadingRowOfItsOwn)
{
    // The first page has the heading row, with Debit at 1300 and Credit at 1600, and one row whose
    // 80.00 at 1330 is money out. Its payee drops the number of 'Transaction 31' while the memo
    // keeps it.
    TPageList pages;
    TPage& first = AddRunPage(pages);
    for (const TRun& run :
         Joined(Headings({u"Debit", u"Credit"}), {{u"17/01/2025", 580, 100, 150},
                                                  {u"Transaction 31", 580, 400, 220},
                                                  {u"80.00", 580, 1330, 90}})) {
        AddRawRun(first, run);
    }
    // The second page prints no heading row. 'Transaction 32' at 300 is alone on its line, and its
    // amount 0.01, at 1630 in the Credit column, is on the next line, 340.
    TPage& second = AddRunPage(pages);
    for (const TRun& run : std::vector<TRun>{{u"Transaction 32", 300, 400, 220},
                                             {u"Goes over lines", 340, 400, 230},
                                             {u"0.01", 340, 1630, 70},
                                             {u"18/01/2025", 420, 100, 150},
                                             {u"Transaction 33", 420, 400, 220},
                                             {u"12.00", 420, 1330, 90}}) {
        AddRawRun(second, run);
    }
    // Set before RecogniseRuns; '17/01/2025' and '18/01/2025' read day first.
    TDateHelper::SetPreferredDateFormat(u"d/m/y");
    // The undated row on the second page takes 17/01, the day above. Its payee keeps both lines in
    // full, number included.
    EXPECT_EQ(RecogniseRuns(pages),
              (std::vector<std::string>{
                  "2025-01-17\t-80.00\tTransaction\tTransaction 31\t\t0.00",
                  "2025-01-17\t0.01\tTransaction 32 Goes over lines\tTransaction 32 Goes over "
                  "lines\t\t0.00",
                  "2025-01-18\t-12.00\tTransaction\tTransaction 33\t\t0.00"}))
        << LogText();
    FreeParsedAccounts();
}

// Rows grouped by day go on over a page break: the next page's first row, printing only its
// value date under the heading row printed again, is of the last day of the page before, with
// a line of the page's own (the account's number) above that heading row.
TEST_F(LayoutRulesTest, DayGoesOnOverAPageBreak)
{
    // Each page's loop overwrites Top: 500 on the first page, 400 on the second.
    const std::vector<TRun> headings{{u"Date", 0, 100, 60},          {u"Value", 0, 300, 80},
                                     {u"Description", 0, 500, 160}, {u"Debit", 0, 1300, 90},
                                     {u"Credit", 0, 1600, 100}};
    // Two days on the first page. BOOKSHOP prints only value date 03/05 under GROCER's 02/05, and
    // CAFE only 07/05 under SALARY's 06/05. Debit amounts stand at 1330 and 1340, the credit at
    // 1630.
    const std::vector<TRun> firstRows{
        {u"02/05/2019", 580, 100, 150}, {u"02/05/2019", 580, 300, 150},
        {u"GROCER", 580, 500, 120},     {u"10.00", 580, 1330, 80},
        {u"03/05/2019", 640, 300, 150}, {u"BOOKSHOP", 640, 500, 150},
        {u"20.00", 640, 1330, 80},      {u"06/05/2019", 700, 100, 150},
        {u"06/05/2019", 700, 300, 150}, {u"SALARY", 700, 500, 120},
        {u"500.00", 700, 1630, 90},     {u"07/05/2019", 760, 300, 150},
        {u"CAFE", 760, 500, 80},        {u"4.00", 760, 1340, 70}};
    // The second page's first row, TAXI at 480, prints only value date 08/05 and goes with 06/05,
    // the first page's last day. RENT is dated 09/05.
    const std::vector<TRun> secondRows{
        {u"08/05/2019", 480, 300, 150}, {u"TAXI", 480, 500, 80},        {u"9.00", 480, 1340, 70},
        {u"09/05/2019", 540, 100, 150}, {u"09/05/2019", 540, 300, 150}, {u"RENT", 540, 500, 80},
        {u"700.00", 540, 1330, 90}};
    // The same pages with both dates printed left of the heading row, whose date heading
    // stands right of them: the rows of the first page widen it left over their dates, and the
    // second page's heading row, as printed, is still the first's.
    const std::vector<TRun> headingsRight{{u"Date", 0, 700, 60},
                                          {u"Description", 0, 900, 160},
                                          {u"Debit", 0, 1700, 90},
                                          {u"Credit", 0, 2000, 100}};
    // Moves every run at 500 or beyond 400 right and leaves the dates at 100 and 300 where they
    // are. Descriptions go to 900 and amounts from 1330 to 1730, 1630 to 2030 and 1340 to 1740, so
    // both date columns stand left of the Date heading at 700.
    const auto movedRight = [](std::vector<TRun> runs) {
        for (TRun& run : runs) {
            run.Left += run.Left >= 500 ? 400 : 0;
        }
        return runs;
    };
    struct TCase
    {
        const char* Name;
        std::vector<TRun> Headings;
        std::vector<TRun> FirstRows;
        std::vector<TRun> SecondRows;
    };
    // Two cases run the same pair of pages and expect the same six lines.
    for (const TCase& c : {TCase{"the heading row printed again", headings, firstRows, secondRows},
                           TCase{"both dates printed left of the heading row", headingsRight,
                                 movedRight(firstRows), movedRight(secondRows)}}) {
        SCOPED_TRACE(c.Name);
        TPageList pages;
        TPage& first = AddRunPage(pages);
        // Copied by value, so setting Top leaves c.Headings as it was for the second page.
        for (TRun run : c.Headings) {
            run.Top = 500;
            AddRawRun(first, run);
        }
        for (const TRun& run : c.FirstRows) {
            AddRawRun(first, run);
        }
        TPage& second = AddRunPage(pages);
        // A line of the page's own at 300, above the repeated heading row at 400.
        AddRawRun(second, {u"Account number 12-3456789", 300, 100, 450});
        for (TRun run : c.Headings) {
            run.Top = 400;
            AddRawRun(second, run);
        }
        for (const TRun& run : c.SecondRows) {
            AddRawRun(second, run);
        }
        TDateHelper::SetPreferredDateFormat(u"d/m/y");
        EXPECT_EQ(RecogniseRuns(pages),
                  (std::vector<std::string>{"2019-05-02\t-10.00\tGROCER\tGROCER\t\t0.00",
                                            "2019-05-02\t-20.00\tBOOKSHOP\tBOOKSHOP\t\t0.00",
                                            "2019-05-06\t500.00\tSALARY\tSALARY\t\t0.00",
                                            "2019-05-06\t-4.00\tCAFE\tCAFE\t\t0.00",
                                            "2019-05-06\t-9.00\tTAXI\tTAXI\t\t0.00",
                                            "2019-05-09\t-700.00\tRENT\tRENT\t\t0.00"}))
            << LogText();
        FreeParsedAccounts();
    }
}

// A balance heading printed over two lines ("Saldo" over "(EUR)") is read as its lower line
// alone, and the printed balances take that column on the first page. The last page prints the
// same heading row over one row and the balance carried from before ("Transport"), too few to
// chain, and the amounts there stand under none of the headings taken: the column is the
// balance as on the page before, not a second amount pushing the row's own into its neighbour.
TEST_F(LayoutRulesTest, BalanceColumnOfThePageBeforeOverALastPageOfOneRow)
{
    // 'Saldo' at -40 and '(EUR)' at 0 share left 1900, a balance heading in two lines. The
    // per-page loops add 500 or 400, putting them at 460/500 and 360/400. Credit at 1300 and Debet
    // at 1600 are the money headings.
    const std::vector<TRun> headings{{u"Saldo", -40, 1900, 90},      {u"Datum", 0, 100, 90},
                                     {u"Omschrijving", 0, 400, 200}, {u"Credit", 0, 1300, 100},
                                     {u"Debet", 0, 1600, 90},        {u"(EUR)", 0, 1900, 90}};
    TPageList pages;
    TPage& first = AddRunPage(pages);
    for (TRun run : headings) {
        run.Top += 500;
        AddRawRun(first, run);
    }
    // Newest first. Read upward, the balances chain: 987.00 less 4.00 is 983.00, less 9.00 is
    // 974.00, plus 500.00 is 1,474.00. Each balance ends at 1990, across the heading at 1900.
    for (const TRun& run : std::vector<TRun>{{u"09.05.2019", 580, 100, 150},
                                             {u"SALARY", 580, 400, 120},
                                             {u"500.00", 580, 1330, 90},
                                             {u"1,474.00", 580, 1860, 130},
                                             {u"08.05.2019", 640, 100, 150},
                                             {u"TAXI", 640, 400, 80},
                                             {u"9.00", 640, 1640, 70},
                                             {u"974.00", 640, 1880, 110},
                                             {u"07.05.2019", 700, 100, 150},
                                             {u"CAFE", 700, 400, 80},
                                             {u"4.00", 700, 1640, 70},
                                             {u"983.00", 700, 1880, 110},
                                             {u"06.05.2019", 760, 100, 150},
                                             {u"BOOKSHOP", 760, 400, 150},
                                             {u"20.00", 760, 1630, 80},
                                             {u"987.00", 760, 1880, 110}}) {
        AddRawRun(first, run);
    }
    TPage& second = AddRunPage(pages);
    for (TRun run : headings) {
        run.Top += 400;
        AddRawRun(second, run);
    }
    // On the last page GROCER's 1,007.00 less 20.00 is 987.00, the first page's oldest balance.
    // 'Transport' 1,017.00 less GROCER's 10.00 is 1,007.00, the balance brought to GROCER.
    // Transport prints no amount, leaving two balance figures on the page.
    for (const TRun& run : std::vector<TRun>{{u"02.05.2019", 480, 100, 150},
                                             {u"GROCER", 480, 400, 120},
                                             {u"10.00", 480, 1630, 80},
                                             {u"1,007.00", 480, 1860, 130},
                                             {u"02.05.2019", 540, 100, 150},
                                             {u"Transport", 540, 400, 140},
                                             {u"1,017.00", 540, 1860, 130}}) {
        AddRawRun(second, run);
    }
    TDateHelper::SetPreferredDateFormat(u"d/m/y");
    // Five rows: Transport is none, and GROCER's 10.00 under Debet comes out as -10.00 with its
    // own balance.
    EXPECT_EQ(RecogniseRuns(pages),
              (std::vector<std::string>{"2019-05-09\t500.00\tSALARY\tSALARY\t\t1474.00",
                                        "2019-05-08\t-9.00\tTAXI\tTAXI\t\t974.00",
                                        "2019-05-07\t-4.00\tCAFE\tCAFE\t\t983.00",
                                        "2019-05-06\t-20.00\tBOOKSHOP\tBOOKSHOP\t\t987.00",
                                        "2019-05-02\t-10.00\tGROCER\tGROCER\t\t1007.00"}))
        << LogText();
    FreeParsedAccounts();
}

// The cells of the first page make the left of two date columns the booking date's, where the
// heading naming the value date over the right one took it for the date; the next page prints
// the same heading row over too few rows to show it, and the page's foot under them, whose
// first word stands under the booking dates: its rows keep the booking dates.
TEST_F(LayoutRulesTest, BookingDateColumnGoesOnOverAPageBreak)
{
    // Booking date at 100, value date at 300, description at 500 and amount at 1300; the Top is
    // set for each page.
    const std::vector<TRun> headings{{u"Tarihi", 0, 100, 100},
                                     {u"Valör Tarihi", 0, 300, 180},
                                     {u"Açıklama", 0, 500, 160},
                                     {u"Tutar", 0, 1300, 100}};
    // A row's booking date, value date, description and amount.
    const auto row = [](int top, const char16_t* booked, const char16_t* value,
                        const char16_t* description, const char16_t* amount) {
        return std::vector<TRun>{{booked, top, 100, 150},
                                 {value, top, 300, 150},
                                 {description, top, 500, 150},
                                 {amount, top, 1330, 80}};
    };
    TPageList pages;
    TPage& first = AddRunPage(pages);
    std::vector<TRun> firstRuns = headings;
    for (TRun& run : firstRuns) {
        run.Top = 500;
    }
    // Six dates, so that each of the five first-page rows has its day and the day after.
    const char16_t* const days[] = {u"01/05/2019", u"02/05/2019", u"03/05/2019",
                                    u"04/05/2019", u"05/05/2019", u"06/05/2019"};
    // Five rows from 580, 60 apart, each with a value date one day after its booking date: 01/05
    // with 02/05, up to 05/05 with 06/05.
    for (int day = 0; day < 5; ++day) {
        firstRuns =
            Joined(firstRuns, row(580 + 60 * day, days[day], days[day + 1], u"GROCER", u"-10.00"));
    }
    // The heading row, now at 500, is added first, then the rows.
    for (const TRun& run : firstRuns) {
        AddRawRun(first, run);
    }
    TPage& second = AddRunPage(pages);
    std::vector<TRun> secondRuns = headings;
    for (TRun& run : secondRuns) {
        run.Top = 400;
    }
    // TAXI prints 07/05 in the booking column and 09/05 in the value column, so only the booking
    // date gives the expected 2019-05-07.
    secondRuns = Joined(secondRuns, row(480, u"07/05/2019", u"09/05/2019", u"TAXI", u"-9.00"));
    // RENT prints 08/05 in both columns.
    secondRuns = Joined(secondRuns, row(540, u"08/05/2019", u"08/05/2019", u"RENT", u"-700.00"));
    // The page's foot, its words apart.
    secondRuns = Joined(secondRuns, {{u"Northgate", 1400, 100, 150},
                                     {u"Bank", 1400, 270, 70},
                                     {u"Leeds", 1400, 360, 90},
                                     {u"Page", 1400, 1500, 80},
                                     {u"2", 1400, 1600, 20}});
    for (const TRun& run : secondRuns) {
        AddRawRun(second, run);
    }
    TDateHelper::SetPreferredDateFormat(u"d/m/y");
    std::vector<std::string> dates;
    // Keeps each line's text before its first tab, the date.
    for (const std::string& line : RecogniseRuns(pages)) {
        dates.push_back(line.substr(0, line.find('\t')));
    }
    // All seven rows carry their booking dates; the foot at 1400 adds none.
    EXPECT_EQ(dates,
              (std::vector<std::string>{"2019-05-01", "2019-05-02", "2019-05-03", "2019-05-04",
                                        "2019-05-05", "2019-05-07", "2019-05-08"}))
        << LogText();
    FreeParsedAccounts();
}

// A running head at the top of every page (the bank's name, "Credit card statement") is no
// part of the heading row a later page prints under it: the page's rows keep their columns.
TEST_F(LayoutRulesTest, RunningHeadOfALaterPage)
{
    // The running head, at Top 100 on the first page and 102 on the second, in two runs at 100 and
    // 1450.
    const std::vector<TRun> head{{u"Northgate Bank", 100, 100, 260},
                                 {u"Credit card statement", 100, 1450, 380}};
    const std::vector<TRun> headings{{u"Date", 0, 100, 60},
                                     {u"Description", 0, 400, 160},
                                     {u"Paid out", 0, 1300, 140},
                                     {u"Paid in", 0, 1600, 120}};
    TPageList pages;
    TPage& first = AddRunPage(pages);
    for (TRun run : head) {
        AddRawRun(first, run);
    }
    // A period line that only the first page prints, at 300.
    AddRawRun(first, {u"Statement period 01/03/2025 to 31/03/2025", 300, 100, 700});
    for (TRun run : headings) {
        run.Top = 500;
        AddRawRun(first, run);
    }
    for (const TRun& run : std::vector<TRun>{{u"03/03/2025", 580, 100, 150},
                                             {u"GROCER", 580, 400, 120},
                                             {u"80.00", 580, 1330, 90}}) {
        AddRawRun(first, run);
    }
    TPage& second = AddRunPage(pages);
    for (TRun run : head) {
        // Shifted 2 down on the second page, so the running head is not at the same Top as on the
        // first.
        run.Top += 2;
        AddRawRun(second, run);
    }
    for (TRun run : headings) {
        // The second page's heading row at 180, 78 below the running head at 102.
        run.Top = 180;
        AddRawRun(second, run);
    }
    // REFUND's 12.00 at 1630 stands under Paid in and BOOKSHOP's 20.00 at 1330 under Paid out.
    for (const TRun& run : std::vector<TRun>{{u"18/03/2025", 260, 100, 150},
                                             {u"REFUND", 260, 400, 120},
                                             {u"12.00", 260, 1630, 90},
                                             {u"19/03/2025", 320, 100, 150},
                                             {u"BOOKSHOP", 320, 400, 150},
                                             {u"20.00", 320, 1330, 90}}) {
        AddRawRun(second, run);
    }
    TDateHelper::SetPreferredDateFormat(u"d/m/y");
    EXPECT_EQ(RecogniseRuns(pages),
              (std::vector<std::string>{"2025-03-03\t-80.00\tGROCER\tGROCER\t\t0.00",
                                        "2025-03-18\t12.00\tREFUND\tREFUND\t\t0.00",
                                        "2025-03-19\t-20.00\tBOOKSHOP\tBOOKSHOP\t\t0.00"}))
        << LogText();
    FreeParsedAccounts();
}

// Short words of money in and out ("In", "Ut") beside headings no list knows: the first page's
// rows are all money out, a later page's under the same heading row brings money in.
TEST_F(LayoutRulesTest, ShortMoneyWordsOverAColumnEmptyOnTheFirstPage)
{
    // 'In' at 1630 and 'Ut' at 1880, each 30 wide, are the only money headings; the other three
    // are unknown words. In spans 1630 to 1660 and Ut 1880 to 1910.
    const std::vector<TRun> headings{{u"Kvittonr", 0, 100, 130},
                                     {u"Quandor", 0, 400, 130},
                                     {u"Ulvenk", 0, 700, 110},
                                     {u"In", 0, 1630, 30},
                                     {u"Ut", 0, 1880, 30}};
    TPageList pages;
    TPage& first = AddRunPage(pages);
    for (TRun run : headings) {
        run.Top = 500;
        AddRawRun(first, run);
    }
    // The first page's amounts end at 1910 (1820 plus 90, 1835 plus 75), the right edge of Ut, so
    // every row there comes out as money out.
    for (const TRun& run : std::vector<TRun>{{u"5RVH6X5V5H", 580, 100, 210},
                                             {u"02/01/2019", 580, 400, 150},
                                             {u"GROCER", 580, 700, 120},
                                             {u"80,00", 580, 1820, 90},
                                             {u"46ALJDT2LP", 640, 100, 200},
                                             {u"03/01/2019", 640, 400, 150},
                                             {u"BOOKSHOP", 640, 700, 150},
                                             {u"20,00", 640, 1820, 90},
                                             {u"VGLXVFQVEU", 700, 100, 220},
                                             {u"04/01/2019", 700, 400, 150},
                                             {u"CAFE", 700, 700, 80},
                                             {u"5,00", 700, 1835, 75}}) {
        AddRawRun(first, run);
    }
    TPage& second = AddRunPage(pages);
    for (TRun run : headings) {
        run.Top = 180;
        AddRawRun(second, run);
    }
    // On the second page 105,00 runs from 1560 to 1660, ending where 'In' ends, and comes out as
    // +105.00. 17,40 ends at 1910 under Ut.
    for (const TRun& run : std::vector<TRun>{{u"T9L05NF41J", 260, 100, 190},
                                             {u"05/01/2019", 260, 400, 150},
                                             {u"PAYMENT THANK YOU", 260, 700, 320},
                                             {u"105,00", 260, 1560, 100},
                                             {u"18MWT9HG3W", 320, 100, 210},
                                             {u"06/01/2019", 320, 400, 150},
                                             {u"TELIA", 320, 700, 100},
                                             {u"17,40", 320, 1820, 90}}) {
        AddRawRun(second, run);
    }
    TDateHelper::SetPreferredDateFormat(u"d/m/y");
    EXPECT_EQ(RecogniseRuns(pages),
              (std::vector<std::string>{"2019-01-02\t-80.00\tGROCER\tGROCER\t\t0.00",
                                        "2019-01-03\t-20.00\tBOOKSHOP\tBOOKSHOP\t\t0.00",
                                        "2019-01-04\t-5.00\tCAFE\tCAFE\t\t0.00",
                                        "2019-01-05\t105.00\tPAYMENT THANK YOU\tPAYMENT THANK "
                                        "YOU\t\t0.00",
                                        "2019-01-06\t-17.40\tTELIA\tTELIA\t\t0.00"}))
        << LogText();
    FreeParsedAccounts();
}

// A later page repeats the heading row of words no list knows that the cells named on the
// first page. Its rows are read under it: rows that go on with the day of the page before
// (no date on the first of them), and the statement's last row alone on its page, too few
// for the cells to name the columns again, or too few beside a dated closing balance, whose
// figure stands under the balance heading alone.
TEST_F(LayoutRulesTest, RowsUnderTheRepeatedHeadingRow)
{
    // Two-line headings: 'Receipt' over 'Number' at 100, and 'Balance' over '(EUR)' at 1700, 40
    // apart. Zorvet at 400, Ulvenk at 700 and Kelmit at 1400 are unknown words. The first page
    // puts the two lines at 460 and 500, the second at 140 and 180.
    const std::vector<TRun> headings{{u"Receipt", -40, 100, 130}, {u"Balance", -40, 1700, 130},
                                     {u"Number", 0, 100, 130},    {u"Zorvet", 0, 400, 100},
                                     {u"Ulvenk", 0, 700, 100},    {u"Kelmit", 0, 1400, 100},
                                     {u"(EUR)", 0, 1700, 90}};
    // The first page's two rows: -750.00 bringing the balance to 1,250.00, then +2,500.00 bringing
    // it to 3,750.00.
    const std::vector<std::string> firstPageRows{"2019-01-02\t-750.00\tRENT\tRENT\t\t1250.00",
                                                 "2019-01-03\t2500.00\tSALARY\tSALARY\t\t3750.00"};
    struct TCase
    {
        const char* Why;
        std::vector<TRun> SecondPageRows;
        std::vector<std::string> Rows;
    };
    // In the first case 3,750.00 less 20.00 is 3,730.00, less 5.00 is 3,725.00, less 80.00 is
    // 3,645.00, plus 100.00 is 3,745.00. The undated rows take 03/01, and 'CARD 4921' at 300 joins
    // the memo of the row above. In the second, 3,750.00 less 80.00 is 3,670.00. In the last two
    // cases a dated 'Closing balance' repeats the balance above it, 3,730.00 or 3,650.00, and is
    // no row.
    const TCase cases[] = {
        {"the day goes on, its rows without their date",
         {{u"K3PMENJ8AQ", 260, 100, 220},
          {u"BOOKSHOP", 260, 700, 150},
          {u"-20.00", 260, 1400, 100},
          {u"3,730.00", 260, 1670, 150},
          {u"CARD 4921", 300, 700, 150},
          {u"P6AWM6LK0Y", 360, 100, 220},
          {u"CAFE", 360, 700, 100},
          {u"-5.00", 360, 1420, 80},
          {u"3,725.00", 360, 1670, 150},
          {u"ZML3MSULAN", 420, 100, 220},
          {u"04/01/2019", 420, 400, 150},
          {u"GROCER", 420, 700, 120},
          {u"-80.00", 420, 1400, 100},
          {u"3,645.00", 420, 1670, 150},
          {u"A10ZK1CB94", 480, 100, 220},
          {u"05/01/2019", 480, 400, 150},
          {u"REFUND", 480, 700, 120},
          {u"100.00", 480, 1400, 100},
          {u"3,745.00", 480, 1670, 150}},
         {"2019-01-03\t-20.00\tBOOKSHOP\tBOOKSHOP CARD 4921\t\t3730.00",
          "2019-01-03\t-5.00\tCAFE\tCAFE\t\t3725.00",
          "2019-01-04\t-80.00\tGROCER\tGROCER\t\t3645.00",
          "2019-01-05\t100.00\tREFUND\tREFUND\t\t3745.00"}},
        {"the last row alone on its page",
         {{u"ZML3MSULAN", 260, 100, 220},
          {u"04/01/2019", 260, 400, 150},
          {u"GROCER", 260, 700, 120},
          {u"-80.00", 260, 1400, 100},
          {u"3,670.00", 260, 1670, 150}},
         {"2019-01-04\t-80.00\tGROCER\tGROCER\t\t3670.00"}},
        {"the day's last row, then the closing balance",
         {{u"K3PMENJ8AQ", 260, 100, 220},
          {u"BOOKSHOP", 260, 700, 150},
          {u"-20.00", 260, 1400, 100},
          {u"3,730.00", 260, 1670, 150},
          {u"03/01/2019", 320, 400, 150},
          {u"Closing balance", 320, 700, 250},
          {u"3,730.00", 320, 1670, 150}},
         {"2019-01-03\t-20.00\tBOOKSHOP\tBOOKSHOP\t\t3730.00"}},
        {"the day goes on, a dated row and the closing balance",
         {{u"K3PMENJ8AQ", 260, 100, 220},
          {u"BOOKSHOP", 260, 700, 150},
          {u"-20.00", 260, 1400, 100},
          {u"3,730.00", 260, 1670, 150},
          {u"ZML3MSULAN", 320, 100, 220},
          {u"04/01/2019", 320, 400, 150},
          {u"GROCER", 320, 700, 120},
          {u"-80.00", 320, 1400, 100},
          {u"3,650.00", 320, 1670, 150},
          {u"04/01/2019", 380, 400, 150},
          {u"Closing balance", 380, 700, 250},
          {u"3,650.00", 380, 1670, 150}},
         {"2019-01-03\t-20.00\tBOOKSHOP\tBOOKSHOP\t\t3730.00",
          "2019-01-04\t-80.00\tGROCER\tGROCER\t\t3650.00"}},
    };
    // Set once before the loop; every case reads its dates day first.
    TDateHelper::SetPreferredDateFormat(u"d/m/y");
    // Each case gets a fresh page list with the same first page.
    for (const TCase& c : cases) {
        TPageList pages;
        TPage& first = AddRunPage(pages);
        for (TRun run : headings) {
            run.Top += 500;
            AddRawRun(first, run);
        }
        for (const TRun& run : std::vector<TRun>{{u"E2A5G1EP94", 580, 100, 220},
                                                 {u"02/01/2019", 580, 400, 150},
                                                 {u"RENT", 580, 700, 100},
                                                 {u"-750.00", 580, 1380, 120},
                                                 {u"1,250.00", 580, 1670, 150},
                                                 {u"HWMU2T4WXS", 640, 100, 220},
                                                 {u"03/01/2019", 640, 400, 150},
                                                 {u"SALARY", 640, 700, 120},
                                                 {u"2,500.00", 640, 1360, 140},
                                                 {u"3,750.00", 640, 1670, 150}}) {
            AddRawRun(first, run);
        }
        TPage& second = AddRunPage(pages);
        for (TRun run : headings) {
            run.Top += 180;
            AddRawRun(second, run);
        }
        for (const TRun& run : c.SecondPageRows) {
            AddRawRun(second, run);
        }
        // The expected lines are the first page's two rows followed by the case's own.
        std::vector<std::string> expected = firstPageRows;
        expected.insert(expected.end(), c.Rows.begin(), c.Rows.end());
        // The case's reason is streamed into the failure message along with LogText().
        EXPECT_EQ(RecogniseRuns(pages), expected) << c.Why << "\n" << LogText();
        FreeParsedAccounts();
    }
}

// Rows that print their balance right of the amount under no heading (its heading not read):
// the balance carried to the page's first line, or from its last, alone right of where the
// amounts end, is no row; a column of such figures down the rows is the rows' own money.
TEST_F(LayoutRulesTest, BalanceCarriedRightOfTheAmountColumn)
{
    // Importo spans 1300 to 1430. The amounts at 1310, 120 wide, also end at 1430, and the figures
    // at 1500 stand right of where they end, under no heading.
    const std::vector<TRun> headings{
        {u"Data", 500, 100, 80}, {u"Descrizione", 500, 400, 190}, {u"Importo", 500, 1300, 130}};
    // Read down, the figures at 1500 chain: 10,899.49 less 163.73 is 10,735.76, plus 208.99 is
    // 10,944.75. The expected lines still give 0.00 for every balance. The asterisk stays in the
    // first memo and leaves the payee.
    const std::vector<TRun> rows{{u"20/12/2021", 640, 100, 170}, {u"UBER *TRIP", 640, 400, 180},
                                 {u"-178.54", 640, 1310, 120},   {u"10,899.49", 640, 1500, 160},
                                 {u"22/12/2021", 700, 100, 170}, {u"PRELIEVO", 700, 400, 150},
                                 {u"-163.73", 700, 1310, 120},   {u"10,735.76", 700, 1500, 160},
                                 {u"23/12/2021", 760, 100, 170}, {u"RIMBORSO", 760, 400, 150},
                                 {u"+208.99", 760, 1310, 120},   {u"10,944.75", 760, 1500, 160}};
    std::vector<TRun> carriedOver = headings;
    // 'Riporto' at 580 carries 11,078.03, and 11,078.03 less 178.54 is 10,899.49, the first row's
    // figure.
    carriedOver.push_back({u"Riporto", 580, 400, 120});
    carriedOver.push_back({u"11,078.03", 580, 1500, 160});
    carriedOver.insert(carriedOver.end(), rows.begin(), rows.end());
    // The closing 'Riporto' at 820 repeats 10,944.75, the last row's figure.
    carriedOver.push_back({u"Riporto", 820, 400, 120});
    carriedOver.push_back({u"10,944.75", 820, 1500, 160});
    std::vector<TRun> ownColumn = headings;
    ownColumn.insert(ownColumn.end(), rows.begin(), rows.end());
    // Two more rows. STIPENDIO prints 1,000.00 at 1500 only, in the figures' column, and is
    // expected as a +1000.00 amount; AFFITTO prints -750.00 at 1310.
    ownColumn.push_back({u"24/12/2021", 820, 100, 170});
    ownColumn.push_back({u"STIPENDIO", 820, 400, 150});
    ownColumn.push_back({u"1,000.00", 820, 1500, 160});
    ownColumn.push_back({u"27/12/2021", 880, 100, 170});
    ownColumn.push_back({u"AFFITTO", 880, 400, 130});
    ownColumn.push_back({u"-750.00", 880, 1310, 120});
    Check({
        {"the balance carried to the first line and from the last",
         carriedOver,
         {"2021-12-20\t-178.54\tUBER TRIP\tUBER *TRIP\t\t0.00",
          "2021-12-22\t-163.73\tPRELIEVO\tPRELIEVO\t\t0.00",
          "2021-12-23\t208.99\tRIMBORSO\tRIMBORSO\t\t0.00"},
         u"d/m/y"},
        {"a row between the rows with its figure right of the amounts",
         ownColumn,
         {"2021-12-20\t-178.54\tUBER TRIP\tUBER *TRIP\t\t0.00",
          "2021-12-22\t-163.73\tPRELIEVO\tPRELIEVO\t\t0.00",
          "2021-12-23\t208.99\tRIMBORSO\tRIMBORSO\t\t0.00",
          "2021-12-24\t1000.00\tSTIPENDIO\tSTIPENDIO\t\t0.00",
          "2021-12-27\t-750.00\tAFFITTO\tAFFITTO\t\t0.00"},
         u"d/m/y"},
    });
}

// The heading row of the first page, whose cells made its posting text ("Posteringstekst",
// read as a posting date) the description beside a type column of a few repeated values,
// printed again over the statement's last row alone on its page: too few cells to settle the
// columns again, the row is read as the rows of the page before.
TEST_F(LayoutRulesTest, LastRowUnderTheRepeatedHeadingRowSettledByCells)
{
    // Dato at 100, Type at 300 over repeated values ('DK', 'LØN'), Posteringstekst at 500, then
    // Udbetaling at 1300 and Indbetaling at 1600.
    const std::vector<TRun> headings{{u"Dato", 0, 100, 80},
                                     {u"Type", 0, 300, 80},
                                     {u"Posteringstekst", 0, 500, 250},
                                     {u"Udbetaling", 0, 1300, 170},
                                     {u"Indbetaling", 0, 1600, 170}};
    // Set before the pages are built; only the call to RecogniseRuns below depends on it.
    TDateHelper::SetPreferredDateFormat(u"d/m/y");
    TPageList pages;
    TPage& first = AddRunPage(pages);
    for (TRun run : headings) {
        run.Top += 500;
        AddRawRun(first, run);
    }
    // Six rows dated '02-01-19' and on, read day first as 2019-01-02. Amounts at 1330 and 1340
    // come out negative, those at 1640 and 1650 positive. Each expected payee is the description's
    // words, without its figure, followed by the type.
    const std::vector<TRun> firstRows{{u"02-01-19", 580, 100, 130},   {u"DK", 580, 300, 60},
                                      {u"NETTO 2381", 580, 500, 180}, {u"100.00", 580, 1330, 100},
                                      {u"02-01-19", 640, 100, 130},   {u"LØN", 640, 300, 70},
                                      {u"RENTER", 640, 500, 120},     {u"25.00", 640, 1640, 90},
                                      {u"03-01-19", 700, 100, 130},   {u"DK", 700, 300, 60},
                                      {u"SHELL 4471", 700, 500, 180}, {u"50.00", 700, 1340, 90},
                                      {u"04-01-19", 760, 100, 130},   {u"LØN", 760, 300, 70},
                                      {u"RENTER", 760, 500, 120},     {u"5.00", 760, 1650, 80},
                                      {u"05-01-19", 820, 100, 130},   {u"DK", 820, 300, 60},
                                      {u"NETTO 2381", 820, 500, 180}, {u"30.00", 820, 1340, 90},
                                      {u"06-01-19", 880, 100, 130},   {u"DK", 880, 300, 60},
                                      {u"SHELL 4471", 880, 500, 180}, {u"20.00", 880, 1340, 90}};
    for (const TRun& run : firstRows) {
        AddRawRun(first, run);
    }
    TPage& second = AddRunPage(pages);
    for (TRun run : headings) {
        run.Top += 180;
        AddRawRun(second, run);
    }
    // One row on the second page: 7.00 at 1650, expected +7.00 with payee 'RENTER LØN', as the
    // same row reads on the first page.
    for (const TRun& run : std::vector<TRun>{{u"07-01-19", 260, 100, 130},
                                             {u"LØN", 260, 300, 70},
                                             {u"RENTER", 260, 500, 120},
                                             {u"7.00", 260, 1650, 80}}) {
        AddRawRun(second, run);
    }
    EXPECT_EQ(RecogniseRuns(pages),
              (std::vector<std::string>{"2019-01-02\t-100.00\tNETTO DK\tNETTO 2381 DK\t\t0.00",
                                        "2019-01-02\t25.00\tRENTER LØN\tRENTER LØN\t\t0.00",
                                        "2019-01-03\t-50.00\tSHELL DK\tSHELL 4471 DK\t\t0.00",
                                        "2019-01-04\t5.00\tRENTER LØN\tRENTER LØN\t\t0.00",
                                        "2019-01-05\t-30.00\tNETTO DK\tNETTO 2381 DK\t\t0.00",
                                        "2019-01-06\t-20.00\tSHELL DK\tSHELL 4471 DK\t\t0.00",
                                        "2019-01-07\t7.00\tRENTER LØN\tRENTER LØN\t\t0.00"}))
        << LogText();
    FreeParsedAccounts();
}

// A heading row printed over two lines whose upper line alone looks complete ("Receipt" a
// money heading, over receipt numbers): the cells of the first page refuse it and read the
// row from its lower line. A later page of few rows, most of a day that goes on without its
// date, cannot show that "Receipt" heads codes: the row the page before refused is refused
// there too, and its rows are read as on the page before.
TEST_F(LayoutRulesTest, HeadingRowRefusedOnThePageBefore)
{
    // 'Receipt' over 'Number' at 169 and 'Transaction' over 'Type' at 654, 44 apart. Plimsk (486)
    // stands over the dates, Brotmal (919) over the payees, and Molvis (2198) over the amounts.
    // The page offsets put the two lines at 756/800 and 365/409.
    const std::vector<TRun> headings{
        {u"Receipt", -44, 169, 131},    {u"Transaction", -44, 654, 209}, {u"Number", 0, 169, 138},
        {u"Plimsk", 0, 486, 118},       {u"Type", 0, 654, 85},           {u"Brotmal", 0, 919, 136},
        {u"Molvis", 0, 2198, 112}};
    // Every amount run ends at 2309, whatever its left, being 2309 less amountLeft wide: from 2077
    // that is 232. A null date leaves the row without a date run.
    auto row = [](int top, const char16_t* code, const char16_t* date, const char16_t* type,
                  const char16_t* payee, const char16_t* amount, int amountLeft) {
        std::vector<TRun> runs{{code, top, 168, 240}, {type, top, 657, 70},
                               {payee, top, 918, 300}, {amount, top, amountLeft, 2309 - amountLeft}};
        if (date != nullptr) {
            runs.push_back({date, top, 487, 88});
        }
        return runs;
    };
    TPageList pages;
    TPage& first = AddRunPage(pages);
    std::vector<TRun> firstRuns = headings;
    for (TRun& run : firstRuns) {
        run.Top += 800;
    }
    // Amounts in parentheses are expected negative, '(7,387.20)' as -7387.20; the salary without
    // them is positive.
    firstRuns = Joined(firstRuns, row(870, u"VHVEC3ZJ36", u"15/05/2022", u"TFR", u"COUNCIL TAX",
                                      u"(7,387.20)", 2077));
    firstRuns = Joined(firstRuns, row(930, u"6D1W6AJM7D", u"12/05/2022", u"TFR", u"WALMART",
                                      u"(17,727.20)", 2056));
    firstRuns = Joined(firstRuns, row(990, u"WZ7SCCS7Z4", u"11/05/2022", u"DD", u"BOOTS",
                                      u"(8,503.20)", 2077));
    firstRuns = Joined(firstRuns, row(1050, u"6Y8BJ53Q9M", u"09/05/2022", u"POS", u"THAMES WATER",
                                      u"(791.20)", 2108));
    // The salary row prints no date and is expected on 09/05, the day above.
    firstRuns = Joined(firstRuns, row(1110, u"2HB2Y2LKJ4", nullptr, u"TFR", u"SALARY ACME",
                                      u"25,330.40", 2077));
    for (const TRun& run : firstRuns) {
        AddRawRun(first, run);
    }
    TPage& second = AddRunPage(pages);
    std::vector<TRun> secondRuns = headings;
    for (TRun& run : secondRuns) {
        run.Top += 409;
    }
    // The second page's first row prints no date and takes 09/05, the first page's last day. Its
    // third row, also undated, takes 18/04.
    secondRuns = Joined(secondRuns, row(477, u"W0W7ATRLQA", nullptr, u"POS", u"THAMES WATER",
                                        u"(16,398.40)", 2056));
    secondRuns = Joined(secondRuns, row(538, u"D5VDKMVFKM", u"18/04/2022", u"BGC", u"TRANSFER",
                                        u"147,196.00", 2051));
    secondRuns = Joined(secondRuns, row(598, u"8C38RBJ43Z", nullptr, u"FEE", u"NETFLIX.COM",
                                        u"(7,434.40)", 2077));
    for (const TRun& run : secondRuns) {
        AddRawRun(second, run);
    }
    TDateHelper::SetPreferredDateFormat(u"d/m/y");
    const std::vector<std::string> rows = RecogniseRuns(pages);
    std::vector<std::string> amounts;
    for (const std::string& line : rows) {
        // tab ends the date and the second find ends the amount, so each line is cut to its date
        // and amount.
        const size_t tab = line.find('\t');
        amounts.push_back(line.substr(0, line.find('\t', tab + 1)));
    }
    EXPECT_EQ(amounts, (std::vector<std::string>{"2022-05-15\t-7387.20", "2022-05-12\t-17727.20",
                                                 "2022-05-11\t-8503.20", "2022-05-09\t-791.20",
                                                 "2022-05-09\t25330.40", "2022-05-09\t-16398.40",
                                                 "2022-04-18\t147196.00", "2022-04-18\t-7434.40"}))
        << LogText();
    FreeParsedAccounts();
}

// A row without its date whose type and payee begin like headings ("Lastschrift" before
// "NETFLIX.COM", read as a money-out and an amount heading) prints its figures: it is a row of
// the day above, not a heading row that opens another table.
TEST_F(LayoutRulesTest, UndatedRowOfHeadingLikeWordsIsARow)
{
    // Type at 300, Description at 600, Amount at 1300 and Balance at 1600. The undated row at 640
    // is of 02/05. 1,500.00 less 12.00 is 1,488.00, and less 10.00 is 1,478.00. Every payee and
    // memo is the description followed by the type word.
    Check({
        {"a type and a payee that begin like headings, on a row of the day above",
         {{u"Date", 500, 100, 60},
          {u"Type", 500, 300, 80},
          {u"Description", 500, 600, 160},
          {u"Amount", 500, 1300, 120},
          {u"Balance", 500, 1600, 120},
          {u"02/05/2019", 580, 100, 150},
          {u"Gutschrift", 580, 300, 140},
          {u"SALARY", 580, 600, 120},
          {u"500.00", 580, 1330, 90},
          {u"1,500.00", 580, 1610, 110},
          {u"Lastschrift", 640, 300, 140},
          {u"NETFLIX.COM", 640, 600, 180},
          {u"-12.00", 640, 1340, 80},
          {u"1,488.00", 640, 1610, 110},
          {u"03/05/2019", 700, 100, 150},
          {u"Lastschrift", 700, 300, 140},
          {u"GROCER", 700, 600, 120},
          {u"-10.00", 700, 1340, 80},
          {u"1,478.00", 700, 1610, 110}},
         {"2019-05-02\t500.00\tSALARY Gutschrift\tSALARY Gutschrift\t\t1500.00",
          "2019-05-02\t-12.00\tNETFLIX.COM Lastschrift\tNETFLIX.COM Lastschrift\t\t1488.00",
          "2019-05-03\t-10.00\tGROCER Lastschrift\tGROCER Lastschrift\t\t1478.00"},
         u"d/m/y"},
    });
}

} // namespace
