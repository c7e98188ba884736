// Rows read once where the statement prints them again as a block further on (a card bill's
// detail table repeating its purchases, with charges of its own after them), and every row read
// where rows are merely alike.

#include "model/AmountHelper.h"
#include "statement/RepeatedRows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One read row in May 2024: its day, its amount in currency units and its description.
struct TRowCase
{
    int Day;
    double Amount;
    const char16_t* Description;
};

// Builds the rows for RowsRepeatedAsBlock, with amounts turned to cents through
// TAmountHelper::Cents. It returns the indexes that function marks, those of the later copies, in
// ascending order.
std::vector<size_t> Repeated(const std::vector<TRowCase>& rows)
{
    std::vector<TReadRow> read;
    for (const TRowCase& r : rows) {
        read.push_back({EncodeDate(2024, 5, r.Day), TAmountHelper::Cents(r.Amount), r.Description});
    }
    return RowsRepeatedAsBlock(read);
}

TEST(RepeatedRows, ABlockPrintedAgainIsReadOnceWhatFollowsItStays)
{
    struct TCase
    {
        const char* Why;
        std::vector<TRowCase> Rows;
        std::vector<size_t> Repeated;
    };
    // The block the cases repeat, at indexes 0 to 3; its two fuel rows equal each other, so a copy
    // must match rows that repeat within the block itself.
    const std::vector<TRowCase> purchases = {{2, 12.50, u"CAFE CENTRAL"},
                                             {3, 80.00, u"FUEL STATION 12"},
                                             {3, 80.00, u"FUEL STATION 12"},
                                             {7, 23.99, u"BOOKSHOP"}};
    // The purchases come first, then the given rows from index 4 on.
    auto listedTwice = [&](std::vector<TRowCase> after) {
        std::vector<TRowCase> rows = purchases;
        rows.insert(rows.end(), after.begin(), after.end());
        return rows;
    };
    // In the first case the copies at 4 to 7 are marked, while the IOF and fee at 8 and 9 are not.
    // A three-row copy with longer descriptions is still marked. A two-row copy, a copy of the
    // other sign and one with other payees are not.
    const TCase cases[] = {
        {"the purchases again in a detail table that adds a tax and a fee after them",
         listedTwice({{2, 12.50, u"CAFE CENTRAL"},
                      {3, 80.00, u"FUEL STATION 12"},
                      {3, 80.00, u"FUEL STATION 12"},
                      {7, 23.99, u"BOOKSHOP"},
                      {31, 1.20, u"IOF"},
                      {31, 9.90, u"ANNUAL FEE"}}),
         {4, 5, 6, 7}},
        {"the copy's descriptions longer (a place added)",
         listedTwice({{2, 12.50, u"CAFE CENTRAL LISBOA"},
                      {3, 80.00, u"FUEL STATION 12 PORTO"},
                      {3, 80.00, u"FUEL STATION 12 PORTO"}}),
         {4, 5, 6}},
        {"rows of the other sign are the other side of transfers between two accounts",
         listedTwice({{2, -12.50, u"CAFE CENTRAL"},
                      {3, -80.00, u"FUEL STATION 12"},
                      {3, -80.00, u"FUEL STATION 12"}}),
         {}},
        {"two rows alike again are two purchases, not a block",
         listedTwice({{2, 12.50, u"CAFE CENTRAL"}, {3, 80.00, u"FUEL STATION 12"}}),
         {}},
        {"a run of alike rows is no block: three coffees, and three more",
         {{2, 3.10, u"COFFEE"},
          {2, 3.10, u"COFFEE"},
          {2, 3.10, u"COFFEE"},
          {2, 3.10, u"COFFEE"},
          {2, 3.10, u"COFFEE"},
          {2, 3.10, u"COFFEE"}},
         {}},
        {"the same days and amounts for other payees are other rows",
         listedTwice({{2, 12.50, u"TAXI"}, {3, 80.00, u"HOTEL"}, {3, 80.00, u"HOTEL"}}),
         {}},
        {"a block printed a third time is read once too",
         [&] {
             // A third copy at 8 to 11 follows the second at 4 to 7, and both are marked.
             std::vector<TRowCase> rows = listedTwice(purchases);
             rows.insert(rows.end(), purchases.begin(), purchases.end());
             return rows;
         }(),
         {4, 5, 6, 7, 8, 9, 10, 11}},
    };
    // Each case is checked under its own reason, so a failure names the case.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(Repeated(c.Rows), c.Repeated);
    }
}

} // namespace
