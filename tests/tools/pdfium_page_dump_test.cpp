// The PDFium page tool's command line: an option in the place of a file, "--help" among them,
// prints the usage; a file that does not open makes the status 1.

#include "support/Program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TProgramResult RunDump(const std::vector<std::string>& arguments)
{
    std::vector<std::string> all{ProgramFolder() + "/pdfium_page_dump"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunProgram(all, true);
}

TEST(PdfiumPageDumpTool, AnOptionItDoesNotKnowPrintsTheUsage)
{
    const std::string usage =
        "usage: pdfium_page_dump [--pdfium-calls] [--password PW] file.pdf...\n";
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--help"},
                                                      {"--password", "x", "-h"},
                                                      {"a.pdf", "--pages"},
                                                      {}}) {
        const TProgramResult run = RunDump(arguments);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, usage);
    }
}

TEST(PdfiumPageDumpTool, AFileThatDoesNotOpenFails)
{
    const TProgramResult run = RunDump({"/nonexistent/statement.pdf"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out.rfind("# file: /nonexistent/statement.pdf\nerror: ", 0), 0u) << run.Out;
}

} // namespace
