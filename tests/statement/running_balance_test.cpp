// Signs settled by the running balance a statement prints: rows in printed order, each with
// its amount as read, the balance printed on its line (or none) and whether its own print gave
// its sign.

#include "page_builder_support.h"

#include "model/ParsedTransaction.h"
#include "statement/RunningBalance.h"

#include <memory>
#include <optional>

namespace {

// Rows is the list handed to SettleSignsByBalance and StatedBalancesThatChain. Transactions owns
// the parsed transactions those rows point at, so every row pointer stays valid while Transactions
// holds its object.
class RunningBalanceTest : public TTableTest
{
protected:
    // Both vectors are emptied before FreeParsedAccounts and the base teardown, so no row is left
    // pointing at a transaction that is being released.
    void TearDown() override
    {
        Rows.clear();
        Transactions.clear();
        FreeParsedAccounts();
        TTableTest::TearDown();
    }

    // A transaction of the amount on day d of March 2019, with the printed balance if any.
    void Row(double amount, std::optional<double> balance, int d = 1, bool printed = false)
    {
        // Each caller passes its own day, so log lines that name a date tell the rows apart. The
        // default March date and the zero balance only matter when the caller leaves them out.
        auto T = std::make_unique<TParsedTransaction>(u"Default", String());
        T->SetDate(EncodeDate(2019, 3, d));
        T->SetAmount(amount);
        // The aggregate is filled as transaction, whether a balance is printed, the balance (zero
        // when none) and whether the row's own print gave its sign. The figure counts only when
        // the flag is set. The raw pointer is taken before the unique_ptr moves into Transactions,
        // which keeps the object alive for as long as the row refers to it.
        Rows.push_back({T.get(), balance.has_value(), balance.value_or(0), printed});
        Transactions.push_back(std::move(T));
    }
    // A stated balance without a transaction (an opening balance line).
    void Stated(double balance) { Rows.push_back({nullptr, true, balance}); }

    // Reads amounts back in Transactions order, which is the printed order of the rows.
    // Stated-balance lines own no transaction and so contribute nothing here.
    std::vector<double> Amounts() const
    {
        std::vector<double> amounts;
        for (const auto& T : Transactions) {
            amounts.push_back(T->Amount());
        }
        return amounts;
    }

    std::vector<TBalanceRow> Rows;
    std::vector<std::unique_ptr<TParsedTransaction>> Transactions;
};

// Each case rebuilds the rows and checks three things: the number of changed signs, the settled
// amounts, and one log line per change. For the first case, 6000 less 2000 is 4000, so the second
// row turns negative. Then 4000 plus 3000 is 7000, so the third stands, and 7000 less 1500 is
// 5500, so the fourth turns. The first row has no balance before it and keeps its sign, giving two
// changes.
TEST_F(RunningBalanceTest, AmountsTakeTheSignTheBalancesShow)
{
    struct TCase
    {
        const char* Why;
        std::vector<std::pair<double, std::optional<double>>> Rows; // amount, printed balance
        // The amounts as they stand after SettleSignsByBalance has run, in printed order.
        std::vector<double> Settled;
        // The count that SettleSignsByBalance reports, which must also equal the number of
        // correction lines in the log.
        int Changed;
        bool Printed = false; // every row's own print gave its sign
    };
    const std::optional<double> none;
    // In the day case, the balances go from 1100 to 1020, a fall of 80, while the rows between sum
    // to -50-20+10 = -60. Turning only the 10 reaches -80. In the next case, 1100 to 1070 needs
    // -30 from 10, 10 and -30. Turning either 10 reaches it, so neither is turned. In the
    // single-wrong-sign case, 70 plus 30 is 100, so only the -30 turns.
    const TCase cases[] = {
        {"unsigned amounts in one column: all but the first row, which has no balance before it",
         {{5000, 6000}, {2000, 4000}, {3000, 7000}, {1500, 5500}},
         {5000, -2000, 3000, -1500},
         2},
        {"a single wrong sign among right ones",
         {{-10, 90}, {-20, 70}, {-30, 100}, {-5, 95}},
         {-10, -20, 30, -5},
         1},
        {"listed newest first: each balance is the one below plus its own amount",
         {{-10, 100}, {-20, 110}, {25, 130}, {-5, 105}, {0.01, 110}},
         {-10, -20, 25, -5, 0.01},
         0},
        {"newest first with a wrong sign",
         {{-10, 100}, {20, 110}, {25, 130}, {-5, 105}, {0.01, 110}},
         {-10, -20, 25, -5, 0.01},
         1},
        {"a day's balance on its last row only: the day's one wrong row is found",
         {{100, 1100}, {-50, none}, {-20, none}, {10, 1020}, {5, 1025}, {1, 1026}},
         {100, -50, -20, -10, 5, 1},
         1},
        {"two rows of one amount could each be the wrong one: neither changes",
         {{100, 1100}, {10, none}, {10, none}, {-30, 1070}, {5, 1075}, {1, 1076}},
         {100, 10, 10, -30, 5, 1},
         0},
        {"a misprinted balance decides nothing about its row",
         {{-10, 90}, {-20, 70}, {0.53, 3978.53}, {-5, 65.53}, {-1, 64.53}, {-2, 62.53}},
         {-10, -20, 0.53, -5, -1, -2},
         0},
        {"two wrong rows between two balances: no single row stands against them",
         {{100, 1000}, {10, none}, {20, 970}, {5, 975}, {1, 976}},
         {100, 10, 20, 5, 1},
         0},
        {"fewer than three balances settle nothing", {{100, 1000}, {-10, 1010}}, {100, -10}, 0},
        {"a loan or card balance grows with each charge: signs printed from the holder's side "
         "stand",
         {{-59.39, 5725.14},
          {-51.99, 5777.13},
          {250.02, 5527.11},
          {250.02, 5277.09},
          {-55.48, 5332.57}},
         {-59.39, -51.99, 250.02, 250.02, -55.48},
         0,
         true},
        {"the same with one row read from the wrong column: the majority's sense turns it",
         {{-59.39, 5725.14},
          {-51.99, 5777.13},
          {-250.02, 5527.11},
          {250.02, 5277.09},
          {-55.48, 5332.57}},
         {-59.39, -51.99, 250.02, 250.02, -55.48},
         1,
         true},
        {"printed signs of a bank account: a minority never overturns the majority",
         {{-10, 90}, {-20, 70}, {30, 100}, {5, 95}, {-5, 90}, {-1, 89}},
         {-10, -20, 30, -5, -5, -1},
         1,
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // The fixture lives across the whole loop, so each case clears it first. Rows goes before
        // Transactions so no row outlives its transaction.
        Rows.clear();
        Transactions.clear();
        int day = 1;
        for (const auto& [amount, balance] : c.Rows) {
            // Every row of a case shares the case's Printed flag, and the day counter gives each
            // row its own date.
            Row(amount, balance, day++, c.Printed);
        }
        EXPECT_EQ(SettleSignsByBalance(Rows).Changed, c.Changed);
        EXPECT_EQ(Amounts(), c.Settled);
        int logged = 0;
        // Counts the log lines that carry the correction phrase. Log is cleared after each case so
        // the count does not carry into the next one.
        for (const String& line : Log.Lines()) {
            logged += line.find(u"sign set by the running balance") != String::npos ? 1 : 0;
        }
        EXPECT_EQ(logged, c.Changed) << "each corrected sign is logged";
        Log.Clear();
    }
}

// The stated 1000 is the balance before the first row. 1000 less 500 is 500, so that row turns.
// 500 plus 100 is 600, so the next stands. 600 less 50 is 550, so the last turns. Confirmed has
// one flag per entry in Rows, and the stated line's flag is false.
TEST_F(RunningBalanceTest, StatedOpeningBalanceAnchorsTheFirstRowAndEachChangeIsLogged)
{
    Stated(1000);
    Row(500, 500, 2);
    Row(100, 600, 3);
    Row(50, 550, 4);
    const TBalanceVerdict verdict = SettleSignsByBalance(Rows);
    EXPECT_EQ(verdict.Changed, 2);
    EXPECT_EQ(Amounts(), (std::vector<double>{-500, 100, -50}));
    EXPECT_EQ(verdict.Confirmed, (std::vector<bool>{false, true, true, true}));
    // The expected log line gives the date, the amount as read and as settled to two decimals, and
    // the two balances it was judged between.
    EXPECT_TRUE(Logged(u"sign set by the running balance: 2019-03-02 500.00 becomes -500.00, "
                       u"balances 1000.00 and 500.00"))
        << LogText();
    EXPECT_TRUE(Logged(u"sign set by the running balance: 2019-03-04 50.00 becomes -50.00, "
                       u"balances 600.00 and 550.00"));
}

// Here the opening balance is passed to SettleSignsByBalance as a second argument rather than as a
// row. Which row it anchors depends on whether the rows run oldest or newest first.
TEST_F(RunningBalanceTest, OpeningBalancePrintedApartAnchorsTheFirstRowOfRowsOldestFirst)
{
    struct TCase
    {
        const char* Why;
        bool Stated; // a stated balance line opens the rows
        std::vector<std::pair<double, double>> Rows;
        std::vector<double> Settled;
    };
    const TCase cases[] = {
        {"oldest first: the first row takes the sign the opening balance shows",
         false,
         {{950, 1050}, {100, 1150}, {20, 1130}},
         {-950, 100, -20}},
        {"newest first it stands under the last row and settles that one",
         false,
         {{20, 1130}, {100, 1150}, {950, 1050}},
         {-20, 100, -950}},
        {"a stated balance line already opens the rows: it anchors them, not the figure apart",
         true,
         {{950, 2950}, {100, 3050}, {20, 3030}},
         {950, 100, -20}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Rows.clear();
        Transactions.clear();
        // In the third case the stated 2000 opens the rows and takes precedence over the figure
        // passed apart. 2000 plus 950 is 2950, so the first row stands, and 3050 less 20 is 3030,
        // so the last row turns.
        if (c.Stated) {
            Stated(2000);
        }
        int day = 1;
        for (const auto& [amount, balance] : c.Rows) {
            Row(amount, balance, day++);
        }
        // In the first case, 2000 less 950 is 1050, so the first row turns. Listed newest first,
        // the same row is last and the opening stands below it.
        const TBalanceVerdict verdict = SettleSignsByBalance(Rows, 2000.0);
        EXPECT_EQ(Amounts(), c.Settled);
        // Confirmed keeps one flag per entry in Rows, including the stated line when there is one.
        EXPECT_EQ(verdict.Confirmed.size(), Rows.size());
    }
    // A judgement made against the opening passed apart is logged with the parenthesised note
    // after the two balances.
    EXPECT_TRUE(Logged(u"sign set by the running balance: 2019-03-01 950.00 becomes -950.00, "
                       u"balances 2000.00 and 1050.00 (the balance before the period)"))
        << LogText();
}

TEST_F(RunningBalanceTest, VerdictSaysWhichRowsTheBalancesConfirmAndWhatTheBalanceCounts)
{
    Row(-59.39, 5725.14, 1, true);
    Row(-51.99, 5777.13, 2, true);
    Row(-20.00, 5790.00, 3, true); // misprinted balance: its links break
    Row(250.02, 5547.11, 4, true);
    Row(-55.48, 5602.59, 5, true);
    Row(-10.00, 5612.59, 6, true);
    // The balances rise when amounts are negative: 5725.14 plus 51.99 is 5777.13, so the verdict
    // is Owed. The third row's 5790 fits neither neighbour: from 5777.13 it should be 5797.13, and
    // the next row from it would be 5539.98, not 5547.11. So rows three and four go unconfirmed
    // and nothing is changed. 5547.11 plus 55.48 is 5602.59, and 5602.59 plus 10 is 5612.59, which
    // confirm the last two rows.
    const TBalanceVerdict verdict = SettleSignsByBalance(Rows);
    EXPECT_TRUE(verdict.Chained);
    EXPECT_FALSE(verdict.NewestFirst);
    EXPECT_TRUE(verdict.Owed);
    EXPECT_EQ(verdict.Changed, 0);
    EXPECT_EQ(verdict.Confirmed, (std::vector<bool>{false, true, false, false, true, true}));
    EXPECT_TRUE(Logged(u"running balance: the balance rises with money owed: 3 stretches of rows "
                       u"with printed signs chain so, 0 with money in"))
        << LogText();
}

// Figures printed in the amount column of lines that name a balance, between rows that print
// none: those that move from the balance before them by the rows between, or to the one after,
// state the balance there; a chance figure does not.
TEST_F(RunningBalanceTest, StatedFiguresThatChainWithTheRowsAreBalances)
{
    // Each case is a printed sequence of lines plus the results expected for the '?' lines only.
    // The 'R' kind marks a transaction row whose amount is itself asked about.
    struct TCase
    {
        const char* Why;
        // A row's amount, or a line's figure that may state the balance ('?'), or a balance
        // stated for sure ('='), in printed order.
        std::vector<std::pair<char, double>> Lines;
        std::optional<double> Opening;
        std::vector<bool> Stated; // per line marked '?'
    };
    const std::optional<double> none;
    // In the first case, 0 plus 1200 plus 800.50 is 2000.50, then less 150 is 1850.50, so all
    // three figures chain. In the 'R' case, 10 plus 5 plus 5 is 20, so that row's amount states
    // the balance.
    const TCase cases[] = {
        {"an opening of nothing, a balance carried forward after a few rows, the day's balance",
         {{'?', 0}, {'r', 1200}, {'r', 800.50}, {'?', 2000.50}, {'r', -150}, {'?', 1850.50}},
         none,
         {true, true, true}},
        {"rows listed newest first reach the balance above them from the one below",
         {{'?', 1850.50}, {'r', -150}, {'?', 2000.50}, {'r', 800.50}, {'r', 1200}, {'?', 0}},
         none,
         {true, true, true}},
        {"a figure the rows do not make is no balance; the others chain past it by the balance "
         "before the period",
         {{'r', 500}, {'?', 1500}, {'r', 40}, {'?', 777}, {'r', 60}, {'?', 1600}},
         1000.0,
         {true, false, false}},
        {"a balance repeated with no row between (carried forward under the day's) is one where "
         "the other is",
         {{'=', 100}, {'r', 50}, {'?', 150}, {'?', 150}, {'r', -20}},
         none,
         {true, true}},
        {"the same figure twice with no row between and nothing else to chain with states "
         "nothing",
         {{'r', 70}, {'?', 400}, {'?', 400}},
         none,
         {false, false}},
        {"a row whose amount may be a day's balance: it is where the rows before make it",
         {{'=', 10}, {'r', 5}, {'r', 5}, {'R', 20}, {'r', 1}},
         none,
         {true}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Rows.clear();
        Transactions.clear();
        std::vector<bool> marked;
        int day = 1;
        for (const auto& [kind, figure] : c.Lines) {
            // A '?' line becomes an entry with no transaction and HasBalance false, with its
            // figure carried in the balance field. A '=' line goes through Stated with HasBalance
            // true. Any other kind becomes a transaction with no printed balance.
            if (kind == '?') {
                Rows.push_back({nullptr, false, figure});
            } else if (kind == '=') {
                Stated(figure);
            } else {
                Row(figure, std::nullopt, day++);
            }
            // Only '?' lines and 'R' rows are marked, and only marked entries are read from the
            // result.
            marked.push_back(kind == '?' || kind == 'R');
        }
        // Opening is the balance before the period, passed apart from the rows. The first two
        // cases pass none.
        const std::vector<bool> chained = StatedBalancesThatChain(Rows, marked, c.Opening);
        std::vector<bool> stated;
        // Collects the results of the marked entries in printed order so they line up with the
        // case's Stated list.
        for (size_t k = 0; k < marked.size(); ++k) {
            if (marked[k]) {
                stated.push_back(chained[k]);
            }
        }
        EXPECT_EQ(stated, c.Stated);
    }
}

} // namespace
