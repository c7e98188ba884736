// Every tool checks a name before anything reads it: a named pipe, a folder and a device are
// refused with a sentence that says so (none blocks or reads forever), and a file whose name
// is not UTF-8 is opened by the bytes the system gave; a name starting with "-" is read after
// "--".

#include "support/Program.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class FileChecksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(Folder);
        ASSERT_EQ(mkfifo(Pipe.c_str(), 0600), 0);
        TTestPdf pdf;
        pdf.AddPage();
        pdf.Text(72, 700, "hello");
        std::ofstream(BadNamePdf, std::ios::binary) << pdf.Bytes();
        std::ofstream(BadNameQif) << "!Type:Bank\nD01/15/2024\nT-4.50\nPCoffee\n^\n";
    }
    void TearDown() override { fs::remove_all(Folder); }

    // Run under timeout: a tool that blocks on the pipe fails the case instead of the run.
    static TProgramResult Run(const std::string& tool, std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"timeout", "60", ProgramFolder() + "/" + tool});
        return RunProgram(arguments, true);
    }

    const std::string Folder =
        (fs::temp_directory_path() / ("tallowby-tool-checks-" + std::to_string(getpid()))).string();
    const std::string Pipe = Folder + "/pipe.pdf";
    // Names whose bytes are no UTF-8: the system's name as it is.
    const std::string BadNamePdf = Folder + "/bad-name-\xFF\xFE.pdf";
    const std::string BadNameQif = Folder + "/bad-name-\xFF\xFE.qif";
};

TEST_F(FileChecksTest, PipesFoldersAndDevicesAreRefusedWithTheReason)
{
    struct TCase
    {
        std::string Tool;
        std::vector<std::string> Options;
        // How the tool names its failure before the check's sentence.
        std::string Prefix;
        std::string What;
    };
    const TCase tools[] = {
        {"pdf_pages", {}, "pdf_pages: {}: error 401: ", "a PDF file"},
        {"pdf_text", {}, "pdf_text: ", "a PDF file"},
        {"statement_formats_dump", {}, "statement_formats_dump: ", "a QIF or OFX file"},
        {"statement_dump", {"--engine", "Brisfen"}, "statement_dump: {}: ", "a PDF file"},
    };
    struct TName
    {
        std::string Path;
        std::string Sentence;
    };
    const TName names[] = {
        {Pipe, "\"" + Pipe + "\" is not a regular file, so it cannot be read as "},
        {"/dev/zero", "\"/dev/zero\" is not a regular file, so it cannot be read as "},
        {Folder, "\"" + Folder + "\" is a folder, not "},
    };
    for (const TCase& tool : tools) {
        for (const TName& name : names) {
            std::vector<std::string> arguments = tool.Options;
            arguments.push_back(name.Path);
            const TProgramResult run = Run(tool.Tool, arguments);
            std::string prefix = tool.Prefix;
            if (const size_t at = prefix.find("{}"); at != std::string::npos) {
                prefix.replace(at, 2, name.Path);
            }
            const std::string expected = prefix + name.Sentence + tool.What + ".\n";
            EXPECT_EQ(run.ExitCode, 1) << tool.Tool << " " << name.Path;
            EXPECT_NE(run.Err.find(expected), std::string::npos)
                << tool.Tool << " " << name.Path << ":\n"
                << run.Out << run.Err;
        }
    }
}

TEST_F(FileChecksTest, NamesThatAreNotUtf8AreOpenedAsGiven)
{
    const TProgramResult pages = Run("pdf_pages", {BadNamePdf});
    EXPECT_EQ(pages.ExitCode, 0) << pages.Out;
    EXPECT_EQ(pages.Out, "pages: 1\npage 1: 612 x 792\n");

    const TProgramResult text = Run("pdf_text", {BadNamePdf});
    EXPECT_EQ(text.ExitCode, 0) << text.Err;
    EXPECT_NE(text.Out.find("\thello\n"), std::string::npos) << text.Out;

    // Its text is read, and holds no transaction.
    const TProgramResult statement = Run("statement_dump", {"--engine", "Brisfen", BadNamePdf});
    EXPECT_NE(statement.Err.find(": no transactions found in its text\n"), std::string::npos)
        << statement.Err;

    const TProgramResult qif = Run("statement_formats_dump", {BadNameQif});
    EXPECT_EQ(qif.ExitCode, 0) << qif.Err;
    EXPECT_EQ(qif.Out, "2024-01-15\t-4.50\tCoffee\t\t\t-4.50\n");

    // A name that does not exist is still said to be missing, its bytes shown as well as
    // text can show them.
    const TProgramResult missing = Run("statement_formats_dump", {Folder + "/gone-\xFF.qif"});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_EQ(missing.Err, "statement_formats_dump: The file \"" + Folder +
                               "/gone-\xEF\xBF\xBD.qif\" does not exist.\n");
}

// "--" ends the options of every tool, so a file whose name starts with "-" is read after it;
// before it such a name is said to be no option, and nothing is read.
TEST_F(FileChecksTest, NamesStartingWithADashAreReadAfterTheEndOfOptions)
{
    std::ofstream(Folder + "/-x.pdf", std::ios::binary) << [] {
        TTestPdf pdf;
        pdf.AddPage();
        pdf.Text(72, 700, "hello");
        return pdf.Bytes();
    }();
    std::ofstream(Folder + "/-x.qif") << "!Type:Bank\nD01/15/2024\nT-4.50\nPCoffee\n^\n";
    struct TCase
    {
        std::string Tool;
        std::vector<std::string> Options;
        std::string Name;
        std::string ReadShows; // in its standard output and error together
    };
    std::vector<TCase> tools = {
        {"pdf_pages", {}, "-x.pdf", "pages: 1\n"},
        {"pdf_text", {"--password", "-p"}, "-x.pdf", "\thello\n"},
        {"statement_dump", {"--engine", "Brisfen"}, "-x.pdf", "no transactions found in its text"},
        {"statement_formats_dump", {"--ofx"}, "-x.qif", "<OFX>"},
    };
    if (fs::exists(ProgramFolder() + "/libpdfium.so")) {
        tools.push_back({"pdfium_page_dump", {}, "-x.pdf", "page 1 "});
    }
    for (const TCase& tool : tools) {
        auto run = [&](std::vector<std::string> Words) {
            std::vector<std::string> arguments{
                "timeout", "60", "env", "-C", Folder, ProgramFolder() + "/" + tool.Tool};
            arguments.insert(arguments.end(), tool.Options.begin(), tool.Options.end());
            arguments.insert(arguments.end(), Words.begin(), Words.end());
            return RunProgram(arguments, true);
        };
        const TProgramResult read = run({"--", tool.Name});
        EXPECT_NE((read.Out + read.Err).find(tool.ReadShows), std::string::npos)
            << tool.Tool << ":\n"
            << read.Out << read.Err;
        const TProgramResult refused = run({tool.Name});
        EXPECT_EQ(refused.ExitCode, 2) << tool.Tool;
        EXPECT_EQ(refused.Out, "") << tool.Tool;
        EXPECT_EQ(refused.Err.rfind(tool.Tool + ": " + tool.Name +
                                        " is no option of this tool; a file whose name starts "
                                        "with \"-\" goes after \"--\"\nusage: ",
                                    0),
                  0u)
            << tool.Tool << ": " << refused.Err;
    }
}

} // namespace
