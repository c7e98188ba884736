// What the user is told of a statement whose own figures the rows read do not give: only a
// contradiction counts, never a row the figures merely do not reach, nor a statement whose
// printed figures contradict each other.

#include "model/ParsedTransaction.h"
#include "statement/FiguresDisagreement.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Shorthand for an absent figure: a row that prints no balance, or a statement with no opening
// balance printed apart from its rows.
const std::optional<double> none;

// One statement as the reading would see it (its rows, the balances and totals it prints), and the
// exact lines the user must be told about it.
struct TCase
{
    // Passed to SCOPED_TRACE, so a failing expectation names the case it came from.
    const char* Why;
    // Amount and printed balance in printed order; an amount of 0 is a balance line of its own
    // (one carried from page to page).
    std::vector<std::pair<double, std::optional<double>>> Rows;
    // Given both to SettleSignsByBalance and to FindFiguresDisagreement; none means the statement
    // prints no opening balance apart from its rows.
    std::optional<double> Opening;                              // printed apart from the rows
    // Each pair becomes one TPrintedTotal, in order. A kind may appear more than once: one case
    // has two Closing totals, and another has two Opening and Closing pairs, one for each account.
    std::vector<std::pair<TTotalKind, double>> Totals;
    // Passed through unchanged to FindFiguresDisagreement. With Card set, an opening of 100 and
    // rows of -10 and -20 give a new balance of 130, and no message is expected.
    bool Card;
    // The lines FiguresMessage must return, in order; an empty vector means nothing may be said.
    // Every non-empty message in the table ends with Check.
    std::vector<String> Message;
    // Every row's sign is the table's habit (unsigned amounts).
    bool SignsOpen = false;
};

// The closing line of every expected message that says anything.
const String Check = u"Check the rows before converting.";

// The nth transaction row is dated 3/n/2019, and balance lines are skipped in that count. In "a
// row missing between two balances", 100 - 5 gives 95 where 85 is printed, so 10.00 is missing
// before the fourth transaction, dated 3/4/2019. In the newest-first case the oldest row is last:
// 80 - 20 = 60 matches, but 60 + 40 = 100 where 130 is printed, which names 30.00.
const TCase Cases[] = {
    {"balances that chain, the first row without one before it",
     {{-10, 90}, {-20, 70}, {30, 100}, {-5, 95}},
     none,
     {},
     false,
     {}},
    {"a row that prints no balance, inside a stretch that chains",
     {{-10, 90}, {-20, none}, {30, 100}, {-5, 95}, {-5, 90}},
     none,
     {},
     false,
     {}},
    {"a row missing between two balances",
     {{-10, 90}, {-20, 70}, {30, 100}, {-5, 85}, {-5, 80}, {10, 90}},
     none,
     {},
     false,
     {u"Its printed balances confirm 4 of the 6 rows read.",
      u"The balance printed on 3/4/2019 does not follow from the row before: 10.00 of rows may "
      u"be missing between 3/3/2019 and 3/4/2019.",
      Check}},
    {"the opening balance printed apart contradicts the first row",
     {{-10, 90}, {-20, 70}, {30, 100}, {-5, 95}},
     120.0,
     {},
     false,
     {u"Its printed balances confirm 3 of the 4 rows read.",
      u"The balance printed on 3/1/2019 does not follow from the balance printed before it: "
      u"20.00 of rows may be missing before 3/1/2019.",
      Check}},
    {"balances broken again and again: the first few are named, oldest first",
     {{-10, 190},
      {-7, 183},
      {-10, 173},
      {-7, 156},
      {-10, 146},
      {-7, 139},
      {-10, 119},
      {-7, 112},
      {-10, 102},
      {-7, 85},
      {-10, 75},
      {-7, 68},
      {-10, 48},
      {-7, 41},
      {-10, 31},
      {-7, 14}},
     none,
     {},
     false,
     {u"Its printed balances confirm 10 of the 16 rows read.",
      u"The balance printed on 3/4/2019 does not follow from the row before: 10.00 of rows may "
      u"be missing between 3/3/2019 and 3/4/2019.",
      u"The balance printed on 3/7/2019 does not follow from the row before: 10.00 of rows may "
      u"be missing between 3/6/2019 and 3/7/2019.",
      u"The balance printed on 3/10/2019 does not follow from the row before: 10.00 of rows may "
      u"be missing between 3/9/2019 and 3/10/2019.",
      u"2 more printed balances do not follow from the rows before.", Check}},
    {"a balance line of its own under the rows that does not follow from them",
     {{-10, 190}, {-7, 183}, {-10, 173}, {0, 150}},
     none,
     {},
     false,
     {u"Its printed balances confirm 2 of the 3 rows read.",
      u"The balance printed after the row of 3/3/2019 does not follow from it: 23.00 of rows "
      u"may be missing after 3/3/2019.",
      Check}},
    {"listed newest first, a break named by the later balance and the row before it in time",
     {{-5, 125}, {40, 130}, {-20, 60}, {-10, 80}},
     none,
     {},
     false,
     {u"Its printed balances confirm 2 of the 4 rows read.",
      u"The balance printed on 3/2/2019 does not follow from the row before: 30.00 of rows may "
      u"be missing between 3/2/2019 and 3/3/2019.",
      Check}},
    {"listed newest first, a balance carried from page to page repeats the one above it, and "
     "the balance before the period found over the later page is that carried balance",
     {{-5, 125}, {40, 130}, {0, 130}, {0, 130}, {-20, 90}, {-10, 110}},
     none,
     {{TTotalKind::Opening, 130}, {TTotalKind::Closing, 125}},
     false,
     {}},
    {"a bank account's balance below nothing printed as owed to the bank",
     {{-300, none}, {-400, none}},
     none,
     {{TTotalKind::Opening, 500}, {TTotalKind::Due, 200}},
     false,
     {}},
    {"a card's total due the rows do not give",
     {{-300, none}, {-400, none}},
     none,
     {{TTotalKind::Opening, 500}, {TTotalKind::Due, 1500}},
     true,
     {u"The statement prints a total due of 1,500.00; the rows read give 1,200.00.", Check}},
    {"a balance below nothing printed without its sign",
     {{-100, none}, {-70, none}},
     none,
     {{TTotalKind::Opening, 100}, {TTotalKind::Closing, 70}},
     false,
     {}},
    {"no figures at all", {{-10, none}, {-20, none}}, none, {}, false, {}},
    {"a printed sum the rows do not give",
     {{-10, none}, {-20, none}, {1200, none}},
     none,
     {{TTotalKind::Debits, 1030}, {TTotalKind::Credits, 1200}},
     false,
     {u"The statement prints a total of money out of 1,030.00; the rows read give 30.00.", Check}},
    {"a new balance neither sense of the balance gives",
     {{-10, none}, {-20, none}},
     none,
     {{TTotalKind::Opening, 100}, {TTotalKind::Closing, 75}},
     false,
     {u"The statement prints a new balance of 75.00; the rows read give 70.00.", Check}},
    {"a card's new balance: charges raise it",
     {{-10, none}, {-20, none}},
     none,
     {{TTotalKind::Opening, 100}, {TTotalKind::Closing, 130}},
     true,
     {}},
    {"a card's new balance the rows do not give, said as money owed",
     {{-10, none}, {-20, none}},
     none,
     {{TTotalKind::Opening, 100}, {TTotalKind::Closing, 150}},
     true,
     {u"The statement prints a new balance of 150.00; the rows read give 130.00.", Check}},
    {"every row confirmed by the balances: a summary's sums against them are the statement's",
     {{-10, 90}, {-20, 70}, {30, 100}, {-5, 95}},
     100.0,
     {{TTotalKind::Debits, 99}, {TTotalKind::Credits, 1}},
     false,
     {}},
    {"both sums agree: a new balance that does not follow is the statement's own sum",
     {{-10, none}, {-20, none}, {1200, none}},
     none,
     {{TTotalKind::Debits, 30},
      {TTotalKind::Credits, 1200},
      {TTotalKind::Opening, 10},
      {TTotalKind::Closing, 999}},
     false,
     {}},
    {"a balance line of its own under the newest row, which prints the balance after the "
     "period: a sum printed under the balance column, no break",
     {{-10, 190}, {-7, 183}, {-10, 173}, {0, 0}},
     none,
     {{TTotalKind::Closing, 173}},
     false,
     {}},
    {"the newest row's balance is a balance line of the rows' own (a day's), not the closing "
     "balance printed apart: the balance line under it still breaks",
     {{-10, 190}, {-7, 183}, {-10, 173}, {0, 173}, {0, 150}},
     none,
     {{TTotalKind::Closing, 173}, {TTotalKind::Closing, 150}},
     false,
     {u"Its printed balances confirm 2 of the 3 rows read.",
      u"The balance printed after the row of 3/3/2019 does not follow from it: 23.00 of rows "
      u"may be missing after 3/3/2019.",
      Check}},
    {"a break, and beside it the balance after the period and a sum the rows do not give",
     {{-10, 90}, {-20, 70}, {30, 100}, {-5, 85}, {-5, 80}},
     100.0,
     {{TTotalKind::Opening, 100}, {TTotalKind::Debits, 50}, {TTotalKind::Closing, 80}},
     false,
     {u"Its printed balances confirm 4 of the 5 rows read.",
      u"The balance printed on 3/4/2019 does not follow from the row before: 10.00 of rows may "
      u"be missing between 3/3/2019 and 3/4/2019.",
      u"The statement prints a total of money out of 50.00; the rows read give 40.00.",
      u"The statement prints a new balance of 80.00; the rows read give 90.00.", Check}},
    {"a card's payment of its balance before printed beside it, no row of money in: the rows "
     "are the period's charges",
     {{-300, none}, {-400, none}},
     none,
     {{TTotalKind::Opening, 500}, {TTotalKind::Credits, 500}, {TTotalKind::Due, 700}},
     true,
     {}},
    {"a card's payments printed beside its balance before that leave the rows short of the total "
     "due",
     {{-300, none}, {-400, none}},
     none,
     {{TTotalKind::Opening, 500}, {TTotalKind::Credits, 500}, {TTotalKind::Due, 900}},
     true,
     {u"The statement prints a total of money in of 500.00; the rows read give 0.00.",
      u"The statement prints a total due of 900.00; the rows read give 1,200.00.", Check}},
    {"unsigned amounts and a balance after the period without one before: the rows' sum is "
     "what it is compared with, and the message says so",
     {{2000, none}, {300, none}, {200, none}},
     none,
     {{TTotalKind::Closing, 1500}},
     false,
     {u"The statement prints a balance of 1,500.00 after its rows and none before them; the rows "
      u"read add up to 2,500.00.",
      Check},
     true},
    {"unsigned amounts whose sum is the balance after the period",
     {{2000, none}, {-300, none}, {-200, none}},
     none,
     {{TTotalKind::Closing, 1500}},
     false,
     {},
     true},
    {"signs printed: a balance after the period without one before may stand on an unprinted "
     "balance, and says nothing",
     {{2000, none}, {300, none}, {200, none}},
     none,
     {{TTotalKind::Closing, 1500}},
     false,
     {}},
    {"balances of two accounts: which pair belongs to the rows is unknown",
     {{-10, none}, {-20, none}},
     none,
     {{TTotalKind::Opening, 100},
      {TTotalKind::Closing, 500},
      {TTotalKind::Opening, 0},
      {TTotalKind::Closing, 900}},
     false,
     {}},
};

class FiguresDisagreementTest : public ::testing::Test
{
protected:
    // The expected strings are written in US form (1,500.00 and 3/4/2019), so the format must be
    // set before any message is built.
    void SetUp() override { FormatSettings() = TFormatSettings::EnglishUS(); }
    // Google Test runs this after the test body, whether or not its expectations passed.
    void TearDown() override { FreeParsedAccounts(); }
};

TEST_F(FiguresDisagreementTest, OnlyAContradictionOfTheRowsIsSaid)
{
    // All cases run in one test, so a failure is told apart only by the trace that follows.
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Why);
        // Owns the transactions while rows holds raw pointers to them; it must live until
        // FindFiguresDisagreement has returned.
        std::vector<std::unique_ptr<TParsedTransaction>> owned;
        std::vector<TBalanceRow> rows;
        // Only the transactions' amounts, in printed order; balance lines add nothing here.
        std::vector<double> amounts;
        for (const auto& [amount, balance] : c.Rows) {
            // An amount of 0 marks a balance line of its own: it has no transaction, and its
            // balance counts as printed. For {0, 0} the printed balance is 0.
            if (amount == 0) {
                // The last field is false here and true for transaction rows. This is the only way
                // a row is marked as a balance line without a transaction.
                rows.push_back({nullptr, true, balance.value_or(0), false});
                continue;
            }
            // Each transaction is created with the fixed text "Default" and an empty String.
            owned.push_back(std::make_unique<TParsedTransaction>(u"Default", String()));
            // owned.size() has just grown, so the first transaction gets day 1. The longest case
            // has 16 rows, so the day stays within March. Balance lines do not advance the day: in
            // "a balance line of its own under the rows", the line after the third transaction is
            // named "after the row of 3/3/2019".
            owned.back()->SetDate(EncodeDate(2019, 3, static_cast<int>(owned.size())));
            owned.back()->SetAmount(amount);
            // The second field says whether a balance is printed. When it is not, value_or(0)
            // fills the balance value, and the flag keeps that 0 from being read as a printed
            // balance.
            rows.push_back({owned.back().get(), balance.has_value(), balance.value_or(0), true});
            amounts.push_back(amount);
        }
        std::vector<TPrintedTotal> totals;
        for (const auto& [kind, value] : c.Totals) {
            // Only Kind and Value vary between cases; Label is the same for every total, and no
            // expected message contains it.
            TPrintedTotal total;
            total.Kind = kind;
            total.Label = u"label";
            total.Value = value;
            totals.push_back(total);
        }
        // The sign verdict is worked out first from the same rows and opening, because
        // FindFiguresDisagreement takes it as input. The opening contradicts the first row in one
        // case: 120 - 10 = 110 against the 90 printed, giving "20.00 of rows may be missing before
        // 3/1/2019".
        const TBalanceVerdict verdict = SettleSignsByBalance(rows, c.Opening);
        // The whole vector of lines is compared with the expected one, so an extra line, a missing
        // line or lines in a different order each fail the case.
        EXPECT_EQ(FiguresMessage(FindFiguresDisagreement(rows, verdict, c.Opening, totals, amounts,
                                                         c.Card, c.SignsOpen)),
                  c.Message);
    }
}

} // namespace
