// Rows printed as one text run each, their cells parted by bars or by blanks with a debit or
// credit letter after the amount: read as rows of cells, their balances too, on every page, the
// page's last row as well; a line of the rows' forms that no form parts is said.

#include "model/DateHelper.h"
#include "page_builder_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A run of text at a line of the page, as wide as its letters at a 10-point font.
TRun Line(const char16_t* text, int top, int left = 200)
{
    // The width is 21 per UTF-16 unit, so Fuel, at 4 units, is 84 wide; the last two fields are
    // the same for every line.
    return {text, top, left, 21 * static_cast<int>(std::u16string(text).size()), 36, 42};
}

// One scenario: each inner list is a page of runs, followed by the transactions recognition must
// give, in order, and the messages it must say.
struct TOneRunCase
{
    const char* Why;
    std::vector<std::vector<TRun>> Pages;
    std::vector<std::string> Transactions;
    std::vector<std::string> Said;
    // Most cases here print the day first, as in 14/10/2026.
    const char16_t* DateOrder = u"d/m/y";
};

class RowsInOneRunTest : public TTableTest
{
protected:
    // Each case starts from reset date state, its own order, the year 2026 and an empty log. Its
    // pages are added in order, and parsed accounts are freed after the expectations.
    void Check(const std::vector<TOneRunCase>& cases)
    {
        for (const TOneRunCase& c : cases) {
            SCOPED_TRACE(c.Why);
            TDateHelper::ResetState();
            TDateHelper::SetPreferredDateFormat(c.DateOrder);
            StatementYear = 2026;
            Log.Clear();
            TPageList pages;
            for (const std::vector<TRun>& runs : c.Pages) {
                TPage& page = AddRunPage(pages);
                for (const TRun& run : runs) {
                    AddRawRun(page, run);
                }
            }
            std::vector<std::string> said;
            // Each transaction is parted by tabs: ISO date, signed amount, two description fields,
            // an empty field and the balance. An amount marked DR or D comes out negative, one
            // marked CR or C positive.
            EXPECT_EQ(RecogniseRuns(pages, nullptr, &said), c.Transactions) << LogText();
            EXPECT_EQ(said, c.Said) << LogText();
            FreeParsedAccounts();
        }
    }
};

// The sentence that closes the messages when a line was said.
const char CheckTheRows[] = "Check the rows before converting.";

TEST_F(RowsInOneRunTest, RowsPartedByBarsAreReadOnEveryPage)
{
    // Each page's last text is its last row.
    const auto page = [](const char16_t* first, const char16_t* second) {
        // Each later page repeats the heading at 300 and has rows at 380 and 440; the second of
        // these is the page's last text.
        return std::vector<TRun>{Line(u"Date | Description | Amount | Dr/Cr | Balance", 300),
                                 Line(first, 380), Line(second, 440)};
    };
    // The first page opens with a balance line above its heading. The second case has no heading,
    // and its brought-forward line, with empty date and amount cells, gives no transaction; the
    // first row then follows from it, as 1,000.00 - 80.00 = 920.00.
    Check({
        {"a heading row of bars over the rows, on three pages",
         {{Line(u"Opening balance: 53130.50", 200),
           Line(u"Date | Description | Amount | Dr/Cr | Balance", 300),
           Line(u"04 Oct 2026 | Mock Fuel Station | 800.00 | DR | 52330.50", 380),
           Line(u"05 Oct 2026 | Salary ACME | 25000.00 | CR | 77330.50", 440)},
          page(u"07 Oct 2026 | Grocery Mart | 1530.25 | DR | 75800.25",
               u"09 Oct 2026 | Electricity Board | 2210.00 | DR | 73590.25"),
          page(u"11 Oct 2026 | ATM Withdrawal | 5000.00 | DR | 68590.25",
               u"12 Oct 2026 | Interest | 120.40 | CR | 68710.65")},
         {"2026-10-04\t-800.00\tMock Fuel Station\tMock Fuel Station\t\t52330.50",
          "2026-10-05\t25000.00\tSalary ACME\tSalary ACME\t\t77330.50",
          "2026-10-07\t-1530.25\tGrocery Mart\tGrocery Mart\t\t75800.25",
          "2026-10-09\t-2210.00\tElectricity Board\tElectricity Board\t\t73590.25",
          "2026-10-11\t-5000.00\tATM Withdrawal\tATM Withdrawal\t\t68590.25",
          "2026-10-12\t120.40\tInterest\tInterest\t\t68710.65"},
         {}},
        {"no heading row; the frame's bars at the ends, a line of the balance before",
         {{Line(u"| | Balance brought forward | | | 1,000.00 |", 300),
           Line(u"| 14/10/2026 | Fuel | 80.00 | DR | 920.00 |", 360),
           Line(u"| 15/10/2026 | Refund | 20.00 | CR | 940.00 |", 420),
           Line(u"| 16/10/2026 | Rent | 500.00 | DR | 440.00 |", 480)}},
         {"2026-10-14\t-80.00\tFuel\tFuel\t\t920.00", "2026-10-15\t20.00\tRefund\tRefund\t\t940.00",
          "2026-10-16\t-500.00\tRent\tRent\t\t440.00"},
         {}},
    });
}

TEST_F(RowsInOneRunTest, RowsPartedByBlanksWithALetterAfterTheAmountAreRead)
{
    // A decimal comma reads 2.000,00 as 2000.00. In the case with thousands parted by blanks, the
    // balances decide. 3 000,00 before plus 2 000,00 gives 5 000,00, and 5 000,00 - 1 500,00 = 3
    // 500,00, so the 12 of LOJA 12 stays with the words and 1 500,00 is the amount. Likewise, 3
    // 475,00 - 300,00 = 3 175,00 keeps the 7 with LOJA. In the last case the TARIFA line, with its
    // date after its words, is not read but said, though its balance of 2.337,05 is what 12,50
    // takes from 2.349,55.
    Check({
        {"a heading row of words over them, money with a decimal comma",
         {{Line(u"Data Descricao Valor Saldo", 300),
           Line(u"10/11/2026 PIX RECEBIDO JOAO 2.000,00 C 2.349,55", 360),
           Line(u"12/11/2026 APLICACAO RDB 500,00 D 1.849,55", 420),
           Line(u"15/11/2026 PAGAMENTO BOLETO 349,55 D 1.500,00", 480)}},
         {"2026-11-10\t2000.00\tPIX RECEBIDO JOAO\tPIX RECEBIDO JOAO\t\t2349.55",
          "2026-11-12\t-500.00\tAPLICACAO RDB\tAPLICACAO RDB\t\t1849.55",
          "2026-11-15\t-349.55\tPAGAMENTO BOLETO\tPAGAMENTO BOLETO\t\t1500.00"},
         {}},
        {"thousands parted by blanks: the balances tell digits that end a description from an "
         "amount's thousands; a dated balance line gives the balance before",
         {{Line(u"01/11/2026 Saldo anterior 3 000,00 C", 300),
           Line(u"10/11/2026 SALARIO 2 000,00 C 5 000,00 C", 360),
           Line(u"12/11/2026 LOJA 12 1 500,00 D 3 500,00 C", 420),
           Line(u"13/11/2026 CAFE 25,00 D 3 475,00 C", 480),
           Line(u"15/11/2026 LOJA 7 300,00 D 3 175,00 C", 540)}},
         {"2026-11-10\t2000.00\tSALARIO\tSALARIO\t\t5000.00",
          "2026-11-12\t-1500.00\tLOJA\tLOJA 12\t\t3500.00",
          "2026-11-13\t-25.00\tCAFE\tCAFE\t\t3475.00",
          "2026-11-15\t-300.00\tLOJA\tLOJA 7\t\t3175.00"},
         {}},
        {"a line of the rows' forms no form parts, its date after its words, is said",
         {{Line(u"Data Descricao Valor Saldo", 300),
           Line(u"10/11/2026 PIX RECEBIDO 2.000,00 C 2.349,55", 360),
           Line(u"TARIFA 11/11/2026 12,50 D 2.337,05", 420),
           Line(u"12/11/2026 APLICACAO RDB 500,00 D 1.837,05", 480)}},
         {"2026-11-10\t2000.00\tPIX RECEBIDO\tPIX RECEBIDO\t\t2349.55",
          "2026-11-12\t-500.00\tAPLICACAO RDB\tAPLICACAO RDB\t\t1837.05"},
         {"1 printed line with a date and an amount was not read as transactions, the first: "
          "'TARIFA 11/11/2026 12,50 D 2.337,05'.",
          CheckTheRows}},
    });
}

} // namespace
