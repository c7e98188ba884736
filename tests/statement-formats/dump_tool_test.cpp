// statement_formats_dump's command line: the transaction lines of a QIF or OFX file, the
// reason a file is refused, what was left out, and with --ofx the OFX file that reads back the
// same.

#include "ReaderSupport.h"
#include "support/Program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the tool and returns what it printed (standard error after it when asked).
std::string RunDump(std::vector<std::string> arguments, bool withErrors = false)
{
    arguments.insert(arguments.begin(), ProgramFolder() + "/statement_formats_dump");
    const TProgramResult run = RunProgram(arguments, true);
    return withErrors ? run.Out + run.Err : run.Out;
}

const char* const Bank = "!Type:Bank\nD15/01/2024\nT-12.50\nPCoffee\nMcard\nN101\n^\n"
                         "D16/01/2024\nT100\nPSalary\n^\n";

TEST(DumpToolTest, PrintsTransactionsOrTheError)
{
    const TTempFile qif(Bank, ".qif");
    EXPECT_EQ(RunDump({"--dates", "d/m/y", qif.Path()}),
              "2024-01-15\t-12.50\tCoffee\tcard\t101\t-12.50\n"
              "2024-01-16\t100.00\tSalary\t\t\t87.50\n");
    const TTempFile bad("D31/31/2024\n^\n", ".qif");
    EXPECT_EQ(RunDump({bad.Path()}, true),
              "statement_formats_dump: " + bad.Path() +
                  ": Line 1: the date \"31/31/2024\" cannot be read.\n");
    EXPECT_NE(RunDump({"--no-such-option", qif.Path()}, true).find("\nusage:"), std::string::npos);
}

// What the reader went on without is said on stderr, naming the file; a file that gives no
// transaction ends with status 1.
TEST(DumpToolTest, SaysWhatWasLeftOutAndFailsWhenNothingWasRead)
{
    // A UTF-16 OFX file is told by its text, not its bytes.
    std::string utf16;
    for (const char c : std::string("<OFX><STMTRS><BANKTRANLIST><STMTTRN><DTPOSTED>20240115"
                                    "<TRNAMT>-4.5<NAME>Shop</STMTTRN><STMTTRN><DTPOSTED>2024")) {
        utf16 += {c, '\0'};
    }
    struct TCase
    {
        std::string Bytes;
        std::string Out;
        std::string Err; // after "statement_formats_dump: FILE: "
        int ExitCode;
    };
    const TCase cases[] = {
        {std::string(Bank) + "D17/01/2024\nT-1",
         "2024-01-15\t-12.50\tCoffee\tcard\t101\t-12.50\n"
         "2024-01-16\t100.00\tSalary\t\t\t87.50\n",
         "Line 12: the file ends inside the transaction begun on this line (no \"^\" ends it); "
         "it is left out.",
         0},
        {utf16, "2024-01-15\t-4.50\tShop\t\t\t0.00\n",
         "Line 1: the file ends inside the transaction begun on this line, which is left out.", 0},
        {"this is totally not an ofx file\n", "",
         "The file holds no QIF header (such as \"!Type:Bank\") and no record end (\"^\"): it "
         "is no QIF file.",
         1},
        {"<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</STATUS></SONRS></SIGNONMSGSRSV1></OFX>", "",
         "No transaction was read.", 1},
    };
    for (const TCase& c : cases) {
        const TTempFile file(c.Bytes, ".txt");
        const TProgramResult run = RunProgram(
            {ProgramFolder() + "/statement_formats_dump", "--dates", "d/m/y", file.Path()}, true);
        EXPECT_EQ(run.Out, c.Out) << c.Err;
        EXPECT_EQ(run.Err, "statement_formats_dump: " + file.Path() + ": " + c.Err + "\n");
        EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Err;
    }
}

TEST(DumpToolTest, WritesWhatItReadAsOFX)
{
    const TTempFile qif(Bank, ".qif");
    const std::string ofx = RunDump({"--ofx", "--dates", "d/m/y", qif.Path()});
    ASSERT_EQ(ofx.rfind("OFXHEADER:100\n", 0), 0u);
    const TTempFile written(ofx, ".ofx");
    EXPECT_EQ(RunDump({written.Path()}), "2024-01-15\t-12.50\tCoffee\tcard\t101\t-12.50\n"
                                         "2024-01-16\t100.00\tSalary\t\t\t87.50\n");
}

// A file of thousands of OFX lines is written in pieces; read back, it holds every record.
TEST(DumpToolTest, LongOFXReadsBackWhole)
{
    std::string qif = "!Type:Bank\n";
    std::string expected;
    for (int i = 1; i <= 1000; ++i) {
        const std::string amount = std::to_string(i) + ".25";
        qif += "D01/15/2024\nT-" + amount + "\nPShop " + std::to_string(i) + "\n^\n";
        expected += "-" + amount + "\n";
    }
    const TTempFile file(qif, ".qif");
    const TTempFile written(RunDump({"--ofx", file.Path()}), ".ofx");
    std::string amounts;
    const std::string lines = RunDump({written.Path()});
    for (size_t start = 0, end; (end = lines.find('\n', start)) != std::string::npos;
         start = end + 1) {
        const std::string line = lines.substr(start, end - start);
        const size_t tab = line.find('\t');
        amounts += line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1) + "\n";
    }
    EXPECT_EQ(amounts, expected);
}

} // namespace
