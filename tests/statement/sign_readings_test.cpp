// The readings of the signs a statement leaves open and the choice among them by its own
// figures: rows as read, each with the printed balance on its line (or none) and the ways its
// sign was left open, and the totals the statement prints.

#include "page_builder_support.h"

#include "model/ParsedTransaction.h"
#include "statement/SignReadings.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Transactions owns every row that a case creates. It is emptied before the accounts are freed and
// before the base teardown.
class SignReadingsTest : public TTableTest
{
protected:
    void TearDown() override
    {
        Transactions.clear();
        FreeParsedAccounts();
        TTableTest::TearDown();
    }

    std::vector<std::unique_ptr<TParsedTransaction>> Transactions;
};

// How a row's sign was left open: by the table's habit (H), by the statement type (T), by a
// money-in or money-out column (M); an unsigned amount in the left (L) or right (R) of two
// amount columns apart. "S": no row, a line stating its balance.
struct TRowCase
{
    double Amount;
    std::optional<double> Balance;
    // May hold several letters, each putting the row on one list of TOpenSigns. An empty string
    // leaves the row on no list, as for a payment its flag signed. "S" alone makes a line that
    // carries only a balance.
    const char* Open;
    // Becomes the row's raw memo. The salary cases depend on these words naming money in.
    const char16_t* Description = u"";
};

// Builds a printed total from its kind, label and value and leaves its other fields at their
// defaults.
TPrintedTotal Total(TTotalKind kind, const char16_t* label, double value)
{
    TPrintedTotal total;
    total.Kind = kind;
    total.Label = label;
    total.Value = value;
    return total;
}

// Each case checks four things: the name of the chosen reading, the transaction amounts after the
// choice, a fragment of the choice's sentence, and that the sentence was logged. The amounts are
// read from the transactions themselves, so the chosen reading must already have been applied to
// them.
TEST_F(SignReadingsTest, TheFiguresChooseTheReadingTheWordsOnlyWhereTheyTie)
{
    struct TCase
    {
        const char* Why;
        int Type; // the statement's type by its words: 0 none, 1 a bank account's, 2 a card's
        std::vector<TRowCase> Rows;
        std::vector<TPrintedTotal> Totals;
        std::optional<double> Opening;
        // Compared with the name at index Chosen of the readings that OpenReadings returned.
        const char16_t* Chosen;
        std::vector<double> Amounts;
        // Need only appear somewhere within the choice's sentence.
        const char16_t* Says;
    };
    const std::optional<double> none;
    // In the two-column case with both balances printed, 1000 - 100 + 40 + 30 = 970, so the left
    // column is money out. In the case with the balance before printed and the words overturned,
    // 300 + 120 + 80 + 500 = 1000. For the salary case, 7500 - 1200 - 300 = 6000.
    const TTotalKind before = TTotalKind::Opening;
    const TTotalKind after = TTotalKind::Closing;
    // In the first case, 6000 - 2000 = 4000, 4000 - 300 = 3700 and 3700 - 1500 = 2200, so turning
    // confirms three rows. In the card bill case, the 612.40 payment taken as the balance before
    // leaves 23.50 + 310 - 40 - 15 = 278.50, which is the total due. In the running two-column
    // case, 960 + 100 = 1060, 1060 - 30 = 1030 and 1030 + 5 = 1035, so the right column turns.
    const TCase cases[] = {
        {"an unsigned amount column: the running balance confirms more rows with it turned; it "
         "says nothing of the first row, which has no balance before it",
         0,
         {{5000, 6000, "HT"}, {2000, 4000, "HT"}, {300, 3700, "HT"}, {1500, 2200, "HT"}},
         {},
         none,
         u"with the unsigned amounts turned",
         {5000, -2000, -300, -1500},
         u": the printed balances confirm 3 rows so, 0 as read"},
        {"a card's charges read as a bank's money in: its sums of payments and purchases "
         "choose the card's signs",
         0,
         {{120, none, "T"}, {80, none, "T"}, {-500, none, "T"}},
         {Total(TTotalKind::Credits, u"Payments", 500),
          Total(TTotalKind::Debits, u"Purchases", 200)},
         none,
         u"as a card statement",
         {-120, -80, 500},
         u": 2 printed totals agree so, 0 as read"},
        {"a total due is money owed: it parts a card from a bank account",
         0,
         {{120, none, "HT"}, {80, none, "HT"}, {-500, none, "T"}},
         {Total(before, u"Previous balance", 800), Total(TTotalKind::Due, u"Total due", 500)},
         none,
         u"as a card statement",
         {-120, -80, 500},
         u": 1 printed total agrees so, 0 "},
        {"a card's figures: no running balance, the rows alone reach the balance after the "
         "period, payments fewer than charges",
         0,
         {{32.90, none, "HT"}, {58.10, none, "HT"}, {20, none, "HT"}},
         {Total(after, u"New balance", 111)},
         none,
         u"as a card statement",
         {-32.90, -58.10, -20},
         u": a card's figures"},
        {"a card's figures: a total due though no balance before it is printed and the rows "
         "alone do not reach it, a payment against many charges",
         0,
         {{51.30, none, "T"}, {1041.64, none, "T"}, {-200, none, "T"}},
         {Total(TTotalKind::Due, u"Montant dû", 12056.69)},
         none,
         u"as a card statement",
         {-51.30, -1041.64, 200},
         u": a card's figures"},
        {"a card bill printing its total due and no balance before: the payment of that balance "
         "among the rows, taken as it, makes the rows give the total due only as a card's; more "
         "payments and refunds than charges do not mislead",
         0,
         {{-612.40, none, "T"},
          {23.50, none, "T"},
          {-40, none, "T"},
          {-15, none, "T"},
          {310, none, "T"}},
         {Total(TTotalKind::Due, u"Saldo da addebitare", 278.50)},
         none,
         u"as a card statement",
         {612.40, -23.50, 40, 15, -310},
         u": the rows give the total due with a payment of theirs as the balance before so"},
        {"the same rows with a balance before printed that neither reading reaches: no payment "
         "stands for it, and a card's figures decide as without a total due",
         0,
         {{-612.40, none, "T"},
          {23.50, none, "T"},
          {-40, none, "T"},
          {-15, none, "T"},
          {310, none, "T"}},
         {Total(before, u"Saldo precedente", 100), Total(TTotalKind::Due, u"Saldo", 278.50)},
         none,
         u"as read",
         {-612.40, 23.50, -40, -15, 310},
         u"as read"},
        {"a running balance fits a bank account's money in as well as a card's money owed: the "
         "words decide",
         0,
         {{120, 1120, "HT"}, {80, 1200, "HT"}, {500, 1700, "HT"}},
         {Total(after, u"Closing balance", 1700)},
         1000.0,
         u"as read",
         {120, 80, 500},
         u"; the figures fit them as well as a card statement, and the words decide"},
        {"money in and out read from the wrong columns: the printed sums of each swap them",
         0,
         {{-50, none, "M"}, {-25, none, "M"}, {1000, none, "M"}},
         {Total(TTotalKind::Credits, u"Total credits", 75),
          Total(TTotalKind::Debits, u"Total debits", 1000)},
         none,
         u"with money in and out swapped",
         {50, 25, -1000},
         u": 2 printed totals agree so, 0 "},
        {"two unsigned amount columns: the balances before and after the period say the left "
         "one is money out",
         0,
         {{100, none, "HL"}, {40, none, "HR"}, {30, none, "HR"}},
         {Total(before, u"Opening balance", 1000), Total(after, u"Closing balance", 970)},
         none,
         u"with the left amount column's amounts turned",
         {-100, 40, 30},
         u": 1 printed total agrees so, 0 as read"},
        {"two unsigned amount columns: the running balance says the right one is money out; "
         "its first row, with no balance before it, is of its column's kind",
         0,
         {{40, 960, "HR"}, {100, 1060, "HL"}, {30, 1030, "HR"}, {5, 1035, "HL"}},
         {},
         none,
         u"with the right amount column's amounts turned",
         {-40, 100, -30, 5},
         u": the printed balances confirm 3 rows so, 2 as read"},
        {"two unsigned amount columns and only the balance after the period: the figures do "
         "not say which is which, the rows stand as read",
         0,
         {{100, none, "HL"}, {40, none, "HR"}},
         {Total(after, u"Closing balance", 970)},
         none,
         u"as read",
         {100, 40},
         u"and the words decide"},
        {"a card's two unsigned amount columns that the figures do not tell apart: its "
         "payments are the fewer rows",
         2,
         {{-120, none, "HL"}, {-500, none, "HR"}, {-80, none, "HL"}},
         {Total(after, u"New balance", 9999)},
         none,
         u"with the right amount column's amounts turned",
         {-120, 500, -80},
         u"a card's payments are the fewer rows, 1 row"},
        {"a card statement by its words whose balances before and after fit either way",
         2,
         {{-120, none, "HT"}, {-80, none, "HT"}, {500, none, "HT"}},
         {Total(before, u"Previous balance", 1000), Total(after, u"New balance", 700)},
         none,
         u"as read",
         {-120, -80, 500},
         u"as read"},
        {"a bank account by its words whose rows, all turned, fit its balances before and after "
         "the period as money owed: a card's figures without a total due do not overturn it",
         1,
         {{-120, none, "T"}, {800, none, "T"}, {500, none, "T"}},
         {Total(before, u"Opening balance", 1000), Total(after, u"Closing balance", 2180)},
         none,
         u"as read",
         {-120, 800, 500},
         u"the figures fit them as well as a card statement, and the words decide"},
        {"a card statement by its words whose charges, all turned but a payment its flag "
         "signed, reach the balance after the period alone as money in: that holds only of an "
         "account at nothing before the period, which the statement does not print; the words "
         "stand",
         2,
         {{-120, none, "T"}, {-80, none, "T"}, {500, none, ""}},
         {Total(after, u"New balance", 700)},
         none,
         u"as read",
         {-120, -80, 500},
         u"as read"},
        {"the same with the balance before the period printed: the figures overturn the words",
         2,
         {{-120, none, "T"}, {-80, none, "T"}, {500, none, ""}},
         {Total(before, u"Previous balance", 300), Total(after, u"New balance", 1000)},
         none,
         u"as a bank account",
         {120, 80, 500},
         u"1 printed total agrees so, 0 as read"},
        {"balances stated only on lines between the rows (an opening of nothing, carried "
         "forward, a day's) chain with them as read and all turned: a running balance, no card's "
         "figures, though the rows reach the balance after the period as money owed with fewer "
         "payments than charges",
         0,
         {{0, 0, "S"},
          {1000, none, "T"},
          {500, none, "T"},
          {1500, 1500, "S"},
          {-200, none, "T"},
          {300, none, "T"},
          {1600, 1600, "S"}},
         {Total(after, u"Saldo 11/10/2016", 1600)},
         none,
         u"as read",
         {1000, 500, -200, 300},
         u"the figures fit them as well as a card statement, and the words decide"},
        {"a total due printed, which the rows alone do not reach: a card's figures overturn "
         "the words",
         1,
         {{-120, none, "T"}, {800, none, "T"}, {500, none, "T"}},
         {Total(TTotalKind::Due, u"Total due", 5000)},
         none,
         u"as a card statement",
         {120, -800, -500},
         u"a card's figures"},
        {"a bank's unsigned amounts, a salary among expenses, no balance before printed: the "
         "balance after is the rows' sum with the rows the words name money in as such",
         1,
         {{7500, none, "H", u"SALARY ACME LTD"},
          {1200, none, "H", u"RENT MAY"},
          {300, none, "H", u"GROCERY STORE 12"}},
         {Total(after, u"Saldo", 6000)},
         none,
         u"with the rows whose words name money in as money in, the others as money out",
         {7500, -1200, -300},
         u"1 printed total agrees so, 0 as read"},
        {"the same where rows print a balance: the words are no reading beside a running balance",
         1,
         {{7500, none, "H", u"SALARY ACME LTD"},
          {1200, 100, "H", u"RENT MAY"},
          {300, 50, "H", u"GROCERY STORE 12"}},
         {Total(after, u"Saldo", 6000)},
         none,
         u"as read",
         {7500, 1200, 300},
         u"as read"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Only Transactions belongs to the fixture. The balances, rows and open lists are rebuilt
        // locally for each case.
        Transactions.clear();
        std::vector<TBalanceRow> balances;
        std::vector<TParsedTransaction*> rows;
        TOpenSigns open;
        int day = 1;
        for (const TRowCase& r : c.Rows) {
            // A stated line goes into balances only. It is in no open list and not among rows, so
            // its figure is never read back as an amount.
            if (std::string(r.Open) == "S") {
                balances.push_back({nullptr, true, r.Balance.value_or(0)});
                continue;
            }
            auto T = std::make_unique<TParsedTransaction>(u"Default", String());
            T->SetDate(EncodeDate(2019, 3, day++));
            T->SetAmount(r.Amount);
            T->SetRawMemo(r.Description);
            const std::string kinds = r.Open;
            // Each letter adds the same transaction to one list, so a row marked "HT" is on both
            // Habit and Type.
            if (kinds.find('H') != std::string::npos) {
                open.Habit.push_back(T.get());
            }
            if (kinds.find('T') != std::string::npos) {
                open.Type.push_back(T.get());
            }
            if (kinds.find('M') != std::string::npos) {
                open.MoneyColumns.push_back(T.get());
            }
            if (kinds.find('L') != std::string::npos) {
                open.LeftColumn.push_back(T.get());
            }
            if (kinds.find('R') != std::string::npos) {
                open.RightColumn.push_back(T.get());
            }
            // balances keeps the printed order with stated lines interleaved. rows keeps only
            // transactions, which is the order the amounts are compared in.
            balances.push_back({T.get(), r.Balance.has_value(), r.Balance.value_or(0), false});
            rows.push_back(T.get());
            Transactions.push_back(std::move(T));
        }
        // True if any entry, stated lines included, carries a balance. The salary case without
        // printed balances leaves it false, and its companion with two balances makes it true.
        const bool runningBalance = std::any_of(balances.begin(), balances.end(),
                                                [](const TBalanceRow& b) { return b.HasBalance; });
        // The second argument is true only when the words call the statement a card's (Type 2).
        const std::vector<TSignReading> readings = OpenReadings(open, c.Type == 2, runningBalance);
        // Type goes to ChooseReading whole, so a bank account's words (1) can be told from no
        // words at all (0).
        const TReadingChoice choice = ChooseReading(readings, balances, c.Opening, c.Totals, rows, c.Type);
        // Both names are converted to UTF-8 before comparing.
        EXPECT_EQ(U8(readings[choice.Chosen].Name), U8(c.Chosen));
        std::vector<double> amounts;
        for (const TParsedTransaction* T : rows) {
            amounts.push_back(T->Amount());
        }
        EXPECT_EQ(amounts, c.Amounts);
        EXPECT_NE(choice.Sentence.find(c.Says), String::npos) << U8(choice.Sentence);
        // The whole sentence must be found in the log. The log is cleared afterwards so the next
        // case's check cannot match this one.
        EXPECT_TRUE(Logged(choice.Sentence)) << "the choice is logged";
        Log.Clear();
    }
}

} // namespace
