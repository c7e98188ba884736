// The totals a page prints: a label of a kind with its figure on its line or under it, in the
// shapes statements print them; and how they compare with the rows read.

#include "PageTextFixture.h"

#include "model/ParsedTransaction.h"
#include "statement/StatementTotals.h"

#include <string>
#include <vector>

namespace {

// Adds nothing to TPageTextTest, so these tests share its set-up.
class StatementTotalsTest : public TPageTextTest
{
};

// One text for Found: its content, its position (Top, Left) and its Width; Found fixes every
// height at 30.
struct TPlaced
{
    const char16_t* Value;
    int Top;
    int Left;
    int Width;
};

// The totals found, as "kind label value".
std::vector<std::string> Found(const std::vector<TPlaced>& texts)
{
    // A fresh page that holds only the given texts, in the given order.
    TPage page;
    for (const TPlaced& t : texts) {
        page.Texts.push_back(std::make_unique<TTextElement>(t.Value, t.Top, t.Left, 30, t.Width));
    }
    std::vector<TPrintedTotal> totals;
    // FindPrintedTotals fills totals from this page alone.
    FindPrintedTotals(page, totals);
    // The names are indexed by the integer value of TTotalKind, so their order must follow the
    // order of that enum's values.
    static const char* const kinds[] = {"opening", "closing", "credits", "debits", "dated", "due"};
    std::vector<std::string> found;
    for (const TPrintedTotal& total : totals) {
        // Each total becomes "kind label value". The expected strings show the value with two
        // decimals, a point and no grouping, so 28,450.00 reads "28450.00". " count N" is added
        // only when Count is 0 or more: "3 Credit(s) This Period" reads count 3.
        found.push_back(std::string(kinds[static_cast<int>(total.Kind)]) + " " +
                        ToUtf8(total.Label) + " " +
                        ToUtf8(FloatToStrF(total.Value, 2, TFormatSettings::EnglishUS())) +
                        (total.Count >= 0 ? " count " + std::to_string(total.Count) : ""));
    }
    return found;
}

// Each case is one page, and the totals are expected in the order found. Dr and Af marks after a
// figure, or a minus standing apart, make it negative. Of a balance's two column figures, the one
// that is not 0,00 is kept. Headings over two lines join with a blank, such as "BALANCE FORWARD".
// A money column's heading with a row's figure under it is no total. Dates in a label are kept,
// but a balance named only by a date gets the kind "dated".
TEST_F(StatementTotalsTest, LabelsAndTheirFigures)
{
    struct TCase
    {
        const char* Why;
        std::vector<TPlaced> Texts;
        std::vector<std::string> Found;
    };
    const TCase cases[] = {
        {"label and figure in one text, a currency code after it",
         {{u"Total Debits: -75,520.00 UYU", 100, 100, 700}},
         {"debits Total Debits: -75520.00"}},
        {"the figure right of the label on its line, a currency before it",
         {{u"Previous Balance:", 100, 100, 300}, {u"Rs. 28,450.00", 100, 900, 250}},
         {"opening Previous Balance: 28450.00"}},
        {"a sign standing apart",
         {{u"Payments", 100, 100, 200}, {u"- S$ 12.00", 100, 900, 150}},
         {"credits Payments -12.00"}},
        {"a balance under a pair of debit and credit columns: the unused one prints 0,00",
         {{u"Входящий остаток", 100, 100, 300},
          {u"0,00", 100, 900, 60},
          {u"738 460,18", 100, 1100, 160},
          {u"Исходящий остаток", 200, 100, 300},
          {u"520 958,65", 200, 900, 160},
          {u"0,00", 200, 1100, 60}},
         {"opening Входящий остаток 738460.18", "closing Исходящий остаток 520958.65"}},
        {"Turkish labels in small letters: their capital I has no dot (\"BAKIYE\")",
         {{u"Devreden Bakiye", 100, 100, 300},
          {u"TL 99 566,93", 100, 900, 250},
          {u"Kapanış Bakiyesi", 200, 100, 300},
          {u"TL 230,47", 200, 900, 200}},
         {"opening Devreden Bakiye 99566.93", "closing Kapanış Bakiyesi 230.47"}},
        {"thousands grouped by blanks in the text of the label, a Dr mark after the figure",
         {{u"Closing Balance 39 369.56 Dr", 100, 100, 700}},
         {"closing Closing Balance -39369.56"}},
        {"thousands grouped by blanks, the currency glued to the first group",
         {{u"Solde précédent: €1 614,34", 100, 100, 700},
          {u"Closing balance -$12 210.58", 200, 100, 700}},
         {"opening Solde précédent: 1614.34", "closing Closing balance -12210.58"}},
        {"a minus before the currency, apart from the figure",
         {{u"Kapanış Bakiyesi -TL 230,47", 100, 100, 700},
          {u"Closing balance - 12.50", 200, 100, 700}},
         {"closing Kapanış Bakiyesi -230.47", "closing Closing balance -12.50"}},
        {"a Dr mark set right after the figure; labels of other languages, Af (a debit mark, as Dr "
         "is) and Bij after "
         "their figures",
         {{u"Opening Balance", 100, 100, 300},
          {u"1 250.40Dr", 100, 900, 160},
          {u"Beginsaldo 1.843,27 Bij", 200, 100, 600},
          {u"Totaal af", 300, 100, 200},
          {u"633,49 Af", 300, 900, 160}},
         {"opening Opening Balance -1250.40", "opening Beginsaldo 1843.27",
          "debits Totaal af -633.49"}},
        {"a box of figures: each under its label",
         {{u"Beginning Balance", 100, 100, 300},
          {u"Total Withdrawals", 100, 600, 300},
          {u"$4114.69", 140, 100, 140},
          {u"-$3797.26", 140, 600, 150}},
         {"opening Beginning Balance 4114.69", "debits Total Withdrawals -3797.26"}},
        {"a count of rows before the label",
         {{u"3 Credit(s) This Period", 100, 100, 400}, {u"$4,293.20", 100, 900, 150}},
         {"credits 3 Credit(s) This Period 4293.20 count 3"}},
        {"what the holder is to pay, in the languages of the heading lists, its figure under it "
         "or right of it",
         {{u"Valor Total:", 100, 100, 250},
          {u"R$ 2.464,80", 140, 100, 250},
          {u"Total Amount Due", 300, 100, 300},
          {u"$1,250.00", 300, 900, 150},
          {u"Montant à payer : 310,00 EUR", 400, 100, 600}},
         {"due Valor Total: 2464.80", "due Total Amount Due 1250.00",
          "due Montant à payer 310.00"}},
        {"a card's box of figures: what was owed before and what is to pay, where a card "
         "names its new balance so",
         {{u"Прежний долг", 100, 100, 300},
          {u"Общий долг", 100, 600, 300},
          {u"175 440,72", 140, 100, 250},
          {u"1 396 443,20", 140, 600, 250},
          {u"Önceki Dönem Borcu", 300, 100, 400},
          {u"Dönem Borcu", 300, 600, 300},
          {u"1.200,00", 340, 100, 250},
          {u"980,50", 340, 600, 250},
          {u"Montant dû", 500, 100, 300},
          {u"310,00", 500, 900, 150},
          {u"Total a pagar 75,10", 600, 100, 600},
          {u"Do spłaty: 75,349.87", 700, 100, 600}},
         {"opening Прежний долг 175440.72", "due Общий долг 1396443.20",
          "opening Önceki Dönem Borcu 1200.00", "due Dönem Borcu 980.50", "due Montant dû 310.00",
          "due Total a pagar 75.10", "due Do spłaty: 75349.87"}},
        {"a money column's heading with the first row under it is no total",
         {{u"Deposits", 100, 900, 150}, {u"12.00", 140, 900, 100}},
         {}},
        {"a box whose headings stand over two lines, each figure under its heading",
         {{u"BALANCE", 100, 1260, 180},
          {u"TOTAL", 100, 1640, 120},
          {u"TOTAL", 100, 1957, 120},
          {u"CLOSING", 100, 2234, 160},
          {u"FORWARD", 140, 1240, 200},
          {u"DEBITS", 140, 1637, 130},
          {u"CREDITS", 140, 1924, 155},
          {u"BALANCE", 140, 2226, 170},
          {u"2.01", 200, 1357, 82},
          {u"684.99", 200, 1631, 133},
          {u"658.25", 200, 1944, 133},
          {u"-24.73", 200, 2273, 123}},
         {"opening BALANCE FORWARD 2.01", "debits TOTAL DEBITS 684.99",
          "credits TOTAL CREDITS 658.25", "closing CLOSING BALANCE -24.73"}},
        {"a money column's heading over two lines with the first row under it is no total",
         {{u"Paid", 100, 900, 100}, {u"out", 140, 900, 100}, {u"12.00", 180, 900, 100}},
         {}},
        {"the balance's word alone beside its figure, a currency code between them",
         {{u"Saldo CHF 2'696.40", 100, 100, 600},
          {u"Solde", 200, 100, 150},
          {u"1 968,07", 200, 900, 150}},
         {"closing Saldo 2696.40", "closing Solde 1968.07"}},
        {"the balance's word as a column heading, a row's figure under it",
         {{u"Saldo", 100, 900, 150}, {u"1.250,00", 140, 900, 150}},
         {}},
        {"a dated row whose description is a word of sums is no total",
         {{u"01/05/2019", 100, 100, 150}, {u"PAYMENTS", 100, 400, 200}, {u"500.00", 100, 900, 100}},
         {}},
        {"a sentence of the small print, a figure of points, a credit limit",
         {{u"Payments made by mail or at the branch may take several days to reach us 12.00", 100,
           100, 1500},
          {u"Opening Balance: 5,432 Points", 200, 100, 600},
          {u"Total Credit Limit $5,000.00", 300, 100, 600}},
         {}},
        {"balances no fixed phrase names: a word for before or after beside the balance's",
         {{u"Your opening balance", 100, 100, 300},
          {u"£1,234.56", 100, 900, 150},
          {u"Solde précédent au 01/03/2024 : 310,00", 200, 100, 700},
          {u"Closing balance of your account 88.10", 300, 100, 700}},
         {"opening Your opening balance 1234.56", "opening Solde précédent au 01/03/2024 310.00",
          "closing Closing balance of your account 88.10"}},
        {"the balances and what is to pay in the Nordic languages, Dutch and Italian",
         {{u"Uusi saldo: 11'881.84 €", 100, 100, 700},
          {u"Forrige saldo", 200, 100, 300},
          {u"5.895,69 kr.", 200, 900, 160},
          {u"Utgående saldo 1 204,50", 300, 100, 600},
          {u"Vorig saldo 310,00", 400, 100, 600},
          {u"Saldo precedente 75,10", 500, 100, 600},
          {u"Maksettava yhteensä 950,00", 600, 100, 600}},
         {"closing Uusi saldo: 11881.84", "opening Forrige saldo 5895.69",
          "closing Utgående saldo 1204.50", "opening Vorig saldo 310.00",
          "opening Saldo precedente 75.10", "due Maksettava yhteensä 950.00"}},
        {"a balance named by its date alone, the date in its text or right of it, waits for the "
         "rows to say which it is",
         {{u"Your balance on 1 January 2024", 100, 100, 400},
          {u"£12,840.55", 100, 900, 150},
          {u"Balance on 30/06/2024 17,914.26", 200, 100, 600},
          {u"SOLDE CREDITEUR AU", 300, 100, 300},
          {u"03/09/2012", 300, 500, 150},
          {u"1.968,07", 300, 900, 150}},
         {"dated Your balance on 1 January 2024 12840.55", "dated Balance on 30/06/2024 17914.26",
          "dated SOLDE CREDITEUR AU 03/09/2012 1968.07"}},
        {"a balance before the period told in a sentence, a figure ending it; labels and figures "
         "side by side in one text",
         {{u"Balance at start of period $1,422.09. Pending transactions are not shown. "
           u"https://online.example/accounts/activity?acct=0562",
           100, 100, 1800},
          {u"Your opening balance on 1 March 2024 was £1,234.56 and your balance today is "
           u"£99.00.",
           200, 100, 1800},
          {u"Available balance $4,780.96    Current balance $4,780.96", 300, 100, 1000}},
         {"opening Balance at start of period 1422.09",
          "opening Your opening balance on 1 March 2024 1234.56",
          "closing Current balance 4780.96"}},
        {"small print: a new balance in a sentence, a balance with neither word nor date, a "
         "row's description",
         {{u"The minimum payment is 5% of the new balance or £25.00, whichever is greater.", 100,
           100, 1800},
          {u"Available balance $4,780.96", 200, 100, 500},
          {u"03/01/2024", 300, 100, 150},
          {u"Transfer of previous balance", 300, 300, 400},
          {u"500.00", 300, 900, 100}},
         {}},
    };
    // SCOPED_TRACE attaches the case's reason to any failure in this iteration.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(Found(c.Texts), c.Found);
    }
}

// Figures in every common form of thousands, and what a card's holder is to pay in the
// ordinary words of each language, as a card bill prints them under its rows.
TEST_F(StatementTotalsTest, TotalsInEveryCommonForm)
{
    // The same value must come out of every grouping form: apostrophe, typographic apostrophe,
    // blank, point or comma. "1'025.85", "CHF 1’025.85", "1 025,85" and "1.025,85 €" all read
    // 1025.85. Phrases for what the holder is to pay give the kind due.
    struct TCase
    {
        const char16_t* Label;
        const char16_t* Figure; // right of the label on its line; none: the label holds it
        const char* Found;
    };
    const TCase cases[] = {
        {u"Total Rechnungsbetrag zu unseren Gunsten 1'025.85", nullptr,
         "due Total Rechnungsbetrag zu unseren Gunsten 1025.85"},
        {u"Total Rechnungsbetrag", u"CHF 1’025.85", "due Total Rechnungsbetrag 1025.85"},
        {u"Saldo zu unseren Gunsten", u"1'025.85", "due Saldo zu unseren Gunsten 1025.85"},
        {u"SALDO DA ADDEBITARE", u"449,90", "due SALDO DA ADDEBITARE 449.90"},
        {u"Totale da addebitare EUR 1.449,90", nullptr, "due Totale da addebitare 1449.90"},
        {u"Importo da addebitare", u"1 025,85", "due Importo da addebitare 1025.85"},
        {u"Montant dû", u"1 025,85", "due Montant dû 1025.85"},
        {u"Solde en notre faveur", u"1 025,85", "due Solde en notre faveur 1025.85"},
        {u"Total a pagar", u"R$ 1 025,85", "due Total a pagar 1025.85"},
        {u"Total de la factura", u"1.025,85 €", "due Total de la factura 1025.85"},
        {u"Totaal verschuldigd", u"€ 1.025,85", "due Totaal verschuldigd 1025.85"},
        {u"Total Rechnungsbetrag", u"1 025.85", "due Total Rechnungsbetrag 1025.85"},
        {u"New balance", u"12'345'678.90", "closing New balance 12345678.90"},
        {u"Saldo iniziale", u"1 234 567,89", "opening Saldo iniziale 1234567.89"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(ToUtf8(c.Label));
        std::vector<TPlaced> texts = {{c.Label, 100, 100, 600}};
        // nullptr means the label's own text holds the figure; otherwise the figure sits at Left
        // 1800 on the label's line.
        if (c.Figure != nullptr) {
            texts.push_back({c.Figure, 100, 1800, 250});
        }
        // Each case must give exactly one total.
        EXPECT_EQ(Found(texts), std::vector<std::string>{c.Found});
    }
}

// The rows are dated 25 and 4 June, listed newest first. A dated total up to the oldest row's day
// (6/4, 5/31) becomes Opening. One after the rows (6/30) does not, and one between them (6/10) is
// dropped. The labelled Opening, fourth in the input, comes first in the result.
TEST(StatementTotalsDated, TheRowsDatesSayBeforeOrAfter)
{
    std::vector<std::unique_ptr<TParsedTransaction>> rows;
    std::vector<TParsedTransaction*> read;
    // Listed newest first: the oldest row's date counts, not the first's.
    for (const int day : {25, 4}) {
        rows.push_back(std::make_unique<TParsedTransaction>(u"Default", String()));
        // Adding 0.5 puts the row at noon, so a total dated 4 June at midnight still lies before
        // the oldest row.
        rows.back()->SetDate(EncodeDate(2024, 6, day) + 0.5);
        read.push_back(rows.back().get());
    }
    // The label "month/day" names each dated total in the output.
    auto dated = [](int month, int day) {
        TPrintedTotal total;
        total.Kind = TTotalKind::Dated;
        total.Label = IntToStr(month) + u"/" + IntToStr(day);
        total.Date = EncodeDate(2024, month, day);
        return total;
    };
    TPrintedTotal labelled;
    labelled.Kind = TTotalKind::Opening;
    labelled.Label = u"Opening balance";
    std::vector<TPrintedTotal> totals = {dated(6, 4), dated(6, 10), dated(6, 30), labelled,
                                         dated(5, 31)};
    // totals is settled in place and may come back reordered, retyped and shorter.
    SettleDatedBalances(totals, read);
    std::vector<std::string> settled;
    for (const TPrintedTotal& total : totals) {
        // Only Opening prints "before"; every other kind prints "after".
        settled.push_back(ToUtf8(total.Label) +
                          (total.Kind == TTotalKind::Opening ? " before" : " after"));
    }
    // A date within the rows' says neither; the labelled balance before stays the first.
    EXPECT_EQ(settled, (std::vector<std::string>{"Opening balance before", "6/4 before",
                                                 "6/30 after", "5/31 before"}));
}

// 2000 texts, 40 apart, each a debits total with its figure. At most 48 totals are expected back,
// so the result stays bounded however many labels the page holds.
TEST_F(StatementTotalsTest, APageOfLabelsGivesAFewDozenAtMost)
{
    std::vector<TPlaced> texts;
    for (int k = 0; k < 2000; ++k) {
        texts.push_back({u"Total Debits 1.00", 40 * k, 100, 300});
    }
    EXPECT_LE(Found(texts).size(), 48u);
}

// CompareTotals counts the totals that agree and disagree with the rows' amounts, and gives one
// line per comparison. Negative amounts are money out. The sense decides whether the rows are
// added to the balance before or taken from it.
TEST(StatementTotalsCompare, SumsAndBalancesAgainstTheRows)
{
    struct TCase
    {
        const char* Why;
        std::vector<TPrintedTotal> Totals;
        std::vector<double> Amounts;
        // MoneyOwed subtracts the rows' sum from the balance before and MoneyIn adds it. With
        // Unknown, the line says which way holds but neither count changes.
        TBalanceSense Sense;
        int Agreeing;
        int Disagreeing;
        std::vector<std::string> Lines;
    };
    // Short names for the kinds, to keep the table rows compact.
    const TTotalKind in = TTotalKind::Credits;
    const TTotalKind out = TTotalKind::Debits;
    const TTotalKind before = TTotalKind::Opening;
    const TTotalKind after = TTotalKind::Closing;
    // In the first case the four outgoing rows, 20, 75, 30 and 200, sum to 325.00. This matches 20
    // + 305: "ATM Withdrawals" and "Total ATM Withdrawals" name one section, and "Other Debits" 0
    // names a section of nothing. In the second case a total of 0 beside 3615.08 does not make the
    // missing incoming rows agree.
    const TCase cases[] = {
        {"totals per section, a summary repeating one, a section of nothing",
         {{out, u"ATM Withdrawals", -20},
          {out, u"Other Debits", 0},
          {out, u"Total ATM Withdrawals", 20},
          {out, u"Total Checks Paid", 305}},
         {-20, -75, -30, -200, 3615.08},
         TBalanceSense::Unknown,
         1,
         0,
         {"the rows' money out 325.00 (4 rows) agrees with \"ATM Withdrawals\" -20.00, \"Other "
          "Debits\" 0.00, \"Total ATM Withdrawals\" 20.00, \"Total Checks Paid\" 305.00"}},
        {"a total of nothing beside others says nothing of rows of nothing",
         {{in, u"Deposits", 0}, {in, u"Total Deposits", 3615.08}},
         {-20},
         TBalanceSense::Unknown,
         0,
         1,
         {"the rows' money in 0.00 (0 rows) does not agree with \"Deposits\" 0.00, \"Total "
          "Deposits\" 3615.08"}},
        {"the balances of a card: the balance after is the one before minus the rows",
         {{before, u"Previous Balance", 1128.48}, {after, u"New Balance", 2547.89}},
         {-1419.41},
         TBalanceSense::MoneyOwed,
         1,
         0,
         {"\"Previous Balance\" 1128.48 minus the rows -1419.41 gives \"New Balance\" 2547.89"}},
        {"the same balances on a bank account do not agree",
         {{before, u"Previous Balance", 1128.48}, {after, u"New Balance", 2547.89}},
         {-1419.41},
         TBalanceSense::MoneyIn,
         0,
         1,
         {"\"Previous Balance\" 1128.48 plus the rows -1419.41 does not give \"New Balance\" "
          "2547.89"}},
        {"a total due is money owed whatever the sense given",
         {{before, u"Previous balance", 800}, {TTotalKind::Due, u"Total due", 500}},
         {-120, -80, 500},
         TBalanceSense::MoneyIn,
         1,
         0,
         {"\"Previous balance\" 800.00 minus the rows 300.00 gives \"Total due\" 500.00"}},
        {"no balance before printed: the rows alone reach the one after, or say nothing",
         {{after, u"New balance", 111}, {after, u"Closing", 500}},
         {-32.90, -58.10, -20},
         TBalanceSense::MoneyOwed,
         1,
         0,
         {"no balance before printed: the rows -111.00 alone give, as money owed, \"New "
          "balance\" 111.00"}},
        {"no balance before printed and the rows reach none: nothing counts",
         {{after, u"Closing", 500}},
         {-20},
         TBalanceSense::MoneyIn,
         0,
         0,
         {"no balance before printed: the rows -20.00 alone give neither way \"Closing\" "
          "500.00"}},
        {"a card's payment printed beside its balance before, no row of money in: taken as "
         "printed, the rows are the period's charges",
         {{before, u"Previous Balance", 28450},
          {in, u"Payments Received", 28450},
          {out, u"Purchases", 34570},
          {TTotalKind::Due, u"Total Amount Due", 34570}},
         {-30000, -4570},
         TBalanceSense::MoneyOwed,
         2,
         0,
         {"no row is money in: 28450.00 of payments printed beside the balance before are taken "
          "as printed",
          "the rows' money out 34570.00 (2 rows) agrees with \"Purchases\" 34570.00",
          "\"Previous Balance\" 28450.00 minus the rows -34570.00 and the payments 28450.00 "
          "gives \"Total Amount Due\" 34570.00"}},
        {"of an account of unknown sense the line says which holds, and nothing counts",
         {{before, u"Opening", 100}, {after, u"Closing", 58}},
         {-42},
         TBalanceSense::Unknown,
         0,
         0,
         {"\"Opening\" 100.00 plus the rows -42.00 gives \"Closing\" 58.00"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Card case: 1128.48 minus the rows' -1419.41 gives 2547.89, which agrees. As MoneyIn,
        // 1128.48 + (-1419.41) = -290.93, which disagrees. A due total is always taken as owed:
        // 800 - (-120 - 80 + 500) = 500. With payments taken as printed: 28450 - (-34570) - 28450
        // = 34570. With no balance before, the rows' -111 alone give 111.
        const TTotalsComparison result = CompareTotals(c.Totals, c.Amounts, c.Sense);
        EXPECT_EQ(result.Agreeing, c.Agreeing);
        EXPECT_EQ(result.Disagreeing, c.Disagreeing);
        std::vector<std::string> lines;
        for (const String& line : result.Lines) {
            lines.push_back(ToUtf8(line));
        }
        // The explanation lines are compared exactly, in order, after conversion to UTF-8.
        EXPECT_EQ(lines, c.Lines);
    }
}

} // namespace
