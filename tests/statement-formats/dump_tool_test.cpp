// statement_formats_dump's command line: the transaction lines of a QIF or OFX file, the
// reason a file is refused, and with --ofx the OFX file that reads back the same.

#include "ReaderSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Runs the tool and returns what it printed (standard error too when asked).
std::string RunDump(const std::string& arguments, bool withErrors = false)
{
    const std::string program =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().string() +
        "/statement_formats_dump";
    const std::string command = program + " " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while (pipe && (n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) {
        out.append(buffer.data(), n);
    }
    return out;
}

const char* const Bank = "!Type:Bank\nD15/01/2024\nT-12.50\nPCoffee\nMcard\nN101\n^\n"
                         "D16/01/2024\nT100\nPSalary\n^\n";

TEST(DumpToolTest, PrintsTransactionsOrTheError)
{
    const TTempFile qif(Bank, ".qif");
    EXPECT_EQ(RunDump("--dates d/m/y " + qif.Path()),
              "2024-01-15\t-12.50\tCoffee\tcard\t101\t-12.50\n"
              "2024-01-16\t100.00\tSalary\t\t\t87.50\n");
    const TTempFile bad("D31/31/2024\n^\n", ".qif");
    EXPECT_EQ(RunDump(bad.Path(), true), "statement_formats_dump: " + bad.Path() +
                                             ": Line 1: the date \"31/31/2024\" cannot be read.\n");
    EXPECT_EQ(RunDump("--no-such-option " + qif.Path(), true).rfind("usage:", 0), 0u);
}

TEST(DumpToolTest, WritesWhatItReadAsOFX)
{
    const TTempFile qif(Bank, ".qif");
    const std::string ofx = RunDump("--ofx --dates d/m/y " + qif.Path());
    ASSERT_EQ(ofx.rfind("OFXHEADER:100\n", 0), 0u);
    const TTempFile written(ofx, ".ofx");
    EXPECT_EQ(RunDump(written.Path()), "2024-01-15\t-12.50\tCoffee\tcard\t101\t-12.50\n"
                                       "2024-01-16\t100.00\tSalary\t\t\t87.50\n");
}

} // namespace
