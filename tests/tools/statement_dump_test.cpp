// The development tool's command line: the transaction lines, and with --qif the QIF file that
// Convert writes for the same files (each file its own account, named as a new mapping row).

#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

std::string ProgramFolder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

// Runs the tool with the arguments (already quoted) and returns what it printed.
std::string RunDump(const std::string& arguments)
{
    const std::string command = ProgramFolder() + "/statement_dump " + arguments + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while (pipe && (n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) {
        out.append(buffer.data(), n);
    }
    return out;
}

TTempPdf Statement(const char* memo, const char* amount)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.Text(72, 720, "CHECKING ACCOUNT STATEMENT");
    pdf.Text(72, 680, "Date");
    pdf.Text(150, 680, "Description");
    pdf.Text(400, 680, "Amount");
    pdf.Text(72, 660, "01/15/2019");
    pdf.Text(150, 660, memo);
    pdf.Text(400, 660, amount);
    return pdf.WriteTemp();
}

class StatementDumpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(ProgramFolder() + "/libpdfium.so")) {
            GTEST_SKIP() << "libpdfium.so is not beside the test program";
        }
    }
};

TEST_F(StatementDumpTest, PrintsTransactionLines)
{
    const TTempPdf file = Statement("COFFEE SHOP", "-4.50");
    EXPECT_EQ(RunDump("'" + file.Path() + "'"),
              "2019-01-15\t-4.50\tCOFFEE SHOP\tCOFFEE SHOP\t\t0.00\n");
}

TEST_F(StatementDumpTest, QifOptionPrintsWhatConvertWrites)
{
    const TTempPdf first = Statement("COFFEE SHOP", "-4.50");
    const TTempPdf second = Statement("SALARY", "1,000.00");
    EXPECT_EQ(RunDump("--qif 'Quicken 2017 for PC' '" + first.Path() + "' '" + second.Path() +
                      "'"),
              "!Option:AutoSwitch\n"
              "!ACCOUNT\nNChecking\nTBank\n^\n!ACCOUNT\nNChecking1\nTBank\n^\n"
              "!Clear:AutoSwitch\n"
              "!ACCOUNT\nNChecking\nTBank\n^\n!Type:Bank\n"
              "D01/15'2019\nT-4.50\nC*\nMCOFFEE SHOP\nPCOFFEE SHOP\n^\n"
              "!ACCOUNT\nNChecking1\nTBank\n^\n!Type:Bank\n"
              "D01/15'2019\nT1000.00\nC*\nMSALARY\nPSALARY\n^\n");
    EXPECT_EQ(RunDump("--qif 'No Such Program' '" + first.Path() + "'"), "");
}

} // namespace
