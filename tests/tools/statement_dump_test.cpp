// The development tool's command line: the transaction lines, with --check what the statement's
// own figures say of them, with --qif the QIF file that Convert writes for the same files (each
// file its own account, named as a new mapping row),
// files that cannot be read, and --password over the corpus's password-protected files; and
// that the tools load no GUI library.

#include "support/Program.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the tool with the arguments and returns what it printed.
std::string RunDump(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), ProgramFolder() + "/statement_dump");
    return RunProgram(arguments, true).Out;
}

TTestPdf StatementPdf(const char* memo, const char* amount, const char* date = "01/15/2019")
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.Text(72, 720, "CHECKING ACCOUNT STATEMENT");
    pdf.Text(72, 680, "Date");
    pdf.Text(150, 680, "Description");
    pdf.Text(400, 680, "Amount");
    pdf.Text(72, 660, date);
    pdf.Text(150, 660, memo);
    pdf.Text(400, 660, amount);
    return pdf;
}

TTempPdf Statement(const char* memo, const char* amount)
{
    return StatementPdf(memo, amount).WriteTemp();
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

// The tools start without the window's libraries: no Qt GUI, no X11, no fontconfig.
TEST(Tools, LinkNoGuiLibrary)
{
    const char* const tools[] = {"statement_dump", "statement_formats_dump", "pdf_text",
                                 "pdf_pages", "pdfium_page_dump"};
    for (const char* tool : tools) {
        const std::string path = ProgramFolder() + "/" + tool;
        if (!fs::exists(path)) {
            EXPECT_NE(std::string(tool), "statement_dump") << "not built beside the test";
            continue;
        }
        const TProgramResult ldd = RunProgram({"ldd", path}, true);
        ASSERT_EQ(ldd.ExitCode, 0) << tool;
        for (const char* library : {"libQt6", "libX11", "libxcb", "libfontconfig", "libGL"}) {
            EXPECT_EQ(ldd.Out.find(library), std::string::npos) << tool << " loads " << library;
        }
    }
}

TEST_F(StatementDumpTest, PrintsTransactionLines)
{
    const TTempPdf file = Statement("COFFEE SHOP", "-4.50");
    EXPECT_EQ(RunDump({file.Path()}), "2019-01-15\t-4.50\tCOFFEE SHOP\tCOFFEE SHOP\t\t0.00\n");
}

TEST_F(StatementDumpTest, QifOptionPrintsWhatConvertWrites)
{
    const TTempPdf first = Statement("COFFEE SHOP", "-4.50");
    const TTempPdf second = Statement("SALARY", "1,000.00");
    EXPECT_EQ(RunDump({"--qif", "Quicken 2017 for PC", first.Path(), second.Path()}),
              "!Option:AutoSwitch\n"
              "!ACCOUNT\nNChecking\nTBank\n^\n!ACCOUNT\nNChecking1\nTBank\n^\n"
              "!Clear:AutoSwitch\n"
              "!ACCOUNT\nNChecking\nTBank\n^\n!Type:Bank\n"
              "D01/15'2019\nT-4.50\nC*\nMCOFFEE SHOP\nPCOFFEE SHOP\n^\n"
              "!ACCOUNT\nNChecking1\nTBank\n^\n!Type:Bank\n"
              "D01/15'2019\nT1000.00\nC*\nMSALARY\nPSALARY\n^\n");
    EXPECT_EQ(RunDump({"--qif", "No Such Program", first.Path()}), "");
}

TEST_F(StatementDumpTest, CheckOptionSaysWhatTheStatementsOwnFiguresSay)
{
    TTestPdf pdf = StatementPdf("COFFEE SHOP", "-4.50");
    pdf.Text(150, 600, "Total Withdrawals");
    pdf.Text(400, 600, "4.50");
    const TTempPdf file = pdf.WriteTemp();
    EXPECT_EQ(RunDump({"--check", file.Path()}),
              "2019-01-15\t-4.50\tCOFFEE SHOP\tCOFFEE SHOP\t\t0.00\n"
              "# check: 1 row read; no row prints a balance\n"
              "# check: the rows' money out 4.50 (1 row) agrees with \"Total Withdrawals\" 4.50\n"
              "# check: signs as read: 1 printed total agrees so, 0 as a card statement\n");
    const TProgramResult both = RunProgram({ProgramFolder() + "/statement_dump", "--check", "--qif",
                                            "Quicken 2017 for PC", file.Path()},
                                           true);
    EXPECT_EQ(both.ExitCode, 2) << "the check has no place in a QIF file";
}

// The statement's own figures that the rows read do not give are said on stderr in the window's
// words, without --check; figures that agree say nothing. The rows are printed all the same.
TEST_F(StatementDumpTest, FiguresTheRowsDoNotGiveAreSaidOnStderr)
{
    for (const char* total : {"4.50", "14.50"}) {
        SCOPED_TRACE(total);
        TTestPdf pdf = StatementPdf("COFFEE SHOP", "-4.50");
        pdf.Text(150, 600, "Total Withdrawals");
        pdf.Text(400, 600, total);
        const TTempPdf file = pdf.WriteTemp();
        const TProgramResult run =
            RunProgram({ProgramFolder() + "/statement_dump", file.Path()}, true);
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_EQ(run.Out, "2019-01-15\t-4.50\tCOFFEE SHOP\tCOFFEE SHOP\t\t0.00\n");
        const std::string said = "statement_dump: " + file.Path() + ": ";
        EXPECT_EQ(run.Err, std::string(total) == "4.50"
                               ? ""
                               : said + "The statement prints a total of money out of 14.50; the "
                                        "rows read give 4.50.\n" +
                                     said + "Check the rows before converting.\n");
    }
}

// --year does what "Year is:" does once the file is read: the latest row takes the year, also
// where the statement prints its own.
TEST_F(StatementDumpTest, YearMovesTheRowsAsTheWindowDoes)
{
    const TTempPdf file = Statement("COFFEE SHOP", "-4.50");
    EXPECT_EQ(RunDump({"--year", "2017", file.Path()}),
              "2017-01-15\t-4.50\tCOFFEE SHOP\tCOFFEE SHOP\t\t0.00\n");
}

// Dates that read either way take the order of --dates, else of --locale, else en_US's, in each
// file whatever the file before confirmed; the environment's locale is not read.
TEST_F(StatementDumpTest, EachFileReadsInTheOrderOfItsOptions)
{
    const TTempPdf dayFirst = StatementPdf("SALARY", "100.00", "15/04/2019").WriteTemp();
    const TTempPdf ambiguous = StatementPdf("COFFEE SHOP", "-4.50", "03/04/2019").WriteTemp();
    struct TCase
    {
        std::vector<std::string> Options;
        const char* Date;
    };
    const TCase cases[] = {
        {{}, "2019-03-04"},
        {{"--dates", "d/m/y"}, "2019-04-03"},
        {{"--locale", "en_GB"}, "2019-04-03"},
        {{"--locale", "en_GB", "--dates", "m/d/y"}, "2019-03-04"},
    };
    const char* const kept = std::getenv("LC_ALL");
    const std::string keptValue = kept != nullptr ? kept : "";
    setenv("LC_ALL", "en_GB.UTF-8", 1);
    for (const TCase& c : cases) {
        std::vector<std::string> arguments = c.Options;
        arguments.insert(arguments.end(), {dayFirst.Path(), ambiguous.Path()});
        const std::string expected = "# file: " + dayFirst.Path() + "\n" +
                                     "2019-04-15\t100.00\tSALARY\tSALARY\t\t0.00\n" +
                                     "# file: " + ambiguous.Path() + "\n" + c.Date +
                                     "\t-4.50\tCOFFEE SHOP\tCOFFEE SHOP\t\t0.00\n";
        EXPECT_EQ(RunDump(arguments), expected) << ::testing::PrintToString(c.Options);
    }
    if (kept != nullptr) {
        setenv("LC_ALL", keptValue.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

TEST_F(StatementDumpTest, FileThatCannotBeReadFailsNamingIt)
{
    const TProgramResult run =
        RunProgram({ProgramFolder() + "/statement_dump", "/nonexistent/statement.pdf"}, true);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "statement_dump: /nonexistent/statement.pdf: The file "
                       "\"/nonexistent/statement.pdf\" does not exist.\n");
}

// The built-in engine's failures reach the tool as PDFium's do: the reason on stderr, status 1.
TEST_F(StatementDumpTest, BuiltInEngineReportsWhatKeepsAFileFromBeingRead)
{
    const std::string sound = PdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"});
    const TTempPdf text = WriteTempFile("not a PDF\n");
    const TTempPdf damaged = WriteTempFile(sound.substr(0, sound.find("xref")) + "%%EOF\n");
    const TTempPdf unreadable = WriteTempFile(PdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
         "<< >>\nstream\nBT ET\n"}));
    const TTempPdf good = Statement("COFFEE SHOP", "-4.50");
    const TProgramResult run =
        RunProgram({ProgramFolder() + "/statement_dump", "--engine", "Brisfen", text.Path(),
                    damaged.Path(), unreadable.Path(), good.Path()},
                   true);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err,
              "statement_dump: " + text.Path() + ": File not in PDF format\n" +
                  "statement_dump: " + damaged.Path() +
                  ": File corrupted: its cross-reference table or trailer cannot be read\n" +
                  "statement_dump: " + unreadable.Path() +
                  ": The content of page 1 cannot be read: a content stream is missing or its "
                  "data cannot be found\n");
    EXPECT_NE(run.Out.find("COFFEE SHOP"), std::string::npos) << "the other files are read";

    TTestPdf pdf;
    pdf.AddPage();
    pdf.Text(72, 700, "SECRET");
    const TTempPdf locked = EncryptedTemp(pdf, "sesame");
    if (locked.Empty()) {
        GTEST_SKIP() << "qpdf is not installed";
    }
    const TProgramResult wrong = RunProgram({ProgramFolder() + "/statement_dump", "--engine",
                                             "Brisfen", "--password", "WRONG", locked.Path()},
                                            true);
    EXPECT_EQ(wrong.ExitCode, 1);
    EXPECT_EQ(wrong.Err,
              "statement_dump: " + locked.Path() + ": Password required or incorrect password\n");
}

// A file read in part names on stderr the pages left out and why, and its transactions are
// printed; a file in which no transaction is found says whether it held any text, and the
// status is 1 as for a file that cannot be read.
TEST_F(StatementDumpTest, SaysWhatItCouldNotRead)
{
    TTestPdf crowded = StatementPdf("COFFEE SHOP", "-4.50");
    crowded.AddPage().ExtraContent = CrowdedLineContent(10001);
    const TTempPdf crowdedFile = crowded.WriteTemp();

    // A second kid that is no object of the file: the page tree does not give page 2. In the
    // other file page 2 is there, but one of its two content streams is not.
    const std::string content = TTestPdf::Content(StatementPdf("COFFEE SHOP", "-4.50").Pages()[0]);
    const auto statementWith = [&](const std::string& secondPage) {
        return WriteTempFile(PdfFromObjects(
            {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R 6 0 R] /Count 2 >>",
             "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 "
             "0 R >> >> /Contents 5 0 R >>",
             "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                 "\nendstream",
             secondPage,
             "<< /Length 34 >>\nstream\nBT /F1 10 Tf 72 700 Td (END) Tj ET\nendstream"}));
    };
    const TTempPdf missingPage = statementWith("null");
    const TTempPdf damagedPage = statementWith(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R "
        ">> >> /Contents [7 0 R 9 0 R] >>");

    TTestPdf blank;
    blank.AddPage();
    const TTempPdf blankFile = blank.WriteTemp();
    TTestPdf scan;
    scan.AddPage().ExtraContent = "q 500 0 0 700 50 50 cm BI /W 1 /H 1 /BPC 8 /CS /G ID \x80 EI Q";
    const TTempPdf scanFile = scan.WriteTemp();
    // The font the rows are drawn in is a dictionary damaged in the file: they are read in
    // the standard font, and the page is said.
    std::string damagedFontBytes = StatementPdf("COFFEE SHOP", "-4.50").Bytes();
    const size_t fontAt = damagedFontBytes.find("<< /Type /Font");
    ASSERT_NE(fontAt, std::string::npos);
    damagedFontBytes.replace(fontAt, 2, "[ ");
    const TTempPdf damagedFont = WriteTempFile(damagedFontBytes);
    TTestPdf words;
    words.AddPage();
    words.Text(72, 700, "Nothing but a greeting");
    const TTempPdf wordsFile = words.WriteTemp();
    // The page's content is an object the file lacks: PDFium reads no text, the built-in
    // engine says the page cannot be read.
    const TTempPdf damaged = WriteTempFile(PdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 9 0 R >>"}));

    const std::string line = "2019-01-15\t-4.50\tCOFFEE SHOP\tCOFFEE SHOP\t\t0.00\n";
    const std::string noText = "no text found: its pages show neither text nor images";
    const std::string scanned =
        "no text found: a scanned statement without a text layer holds none";
    const std::string noTransactions = "no transactions found in its text";
    struct TCase
    {
        const char* Engine;
        const TTempPdf& File;
        std::string Out;
        std::string Err; // lines, each after "statement_dump: FILE: "
        int ExitCode;
    };
    const TCase cases[] = {
        {"PDFium", crowdedFile, line, "page 2 skipped: too complex, more than 10000 text objects",
         0},
        {"Brisfen", missingPage, line, "page 2 skipped: not found in the page tree", 0},
        {"PDFium", missingPage, line, "page 2 skipped: it cannot be opened", 0},
        {"Brisfen", damagedPage, line,
         "page 2 read in part: a content stream is missing or its data cannot be found", 0},
        {"PDFium", damagedPage, line,
         "page 2 read in part: a content stream is missing or its data cannot be found", 0},
        {"PDFium", damagedFont, line, "page 1 read in part: a font it uses cannot be read", 0},
        {"Brisfen", damagedFont, line, "page 1 read in part: a font it uses cannot be read", 0},
        {"PDFium", blankFile, "", noText, 1},
        {"Brisfen", blankFile, "", noText, 1},
        {"PDFium", scanFile, "", scanned, 1},
        {"Brisfen", scanFile, "", scanned, 1},
        {"PDFium", wordsFile, "", noTransactions, 1},
        {"Brisfen", wordsFile, "", noTransactions, 1},
        {"PDFium", damaged, "",
         "page 1 skipped: a content stream is missing or its data cannot be found\n"
         "no text found: the pages that could be read hold none",
         1},
        {"Brisfen", damaged, "",
         "The content of page 1 cannot be read: a content stream is missing or its data cannot "
         "be found",
         1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Engine) + " " + c.Err);
        const TProgramResult run = RunProgram(
            {ProgramFolder() + "/statement_dump", "--engine", c.Engine, c.File.Path()}, true);
        EXPECT_EQ(run.ExitCode, c.ExitCode);
        EXPECT_EQ(run.Out, c.Out);
        std::string err;
        std::istringstream lines(c.Err);
        for (std::string said; std::getline(lines, said);) {
            err += "statement_dump: " + c.File.Path() + ": " + said + "\n";
        }
        EXPECT_EQ(run.Err, err);
    }
}

// Damage inside a page's content costs what it holds and is said with the page, by either
// engine: Brisfen reads past it, PDFium's road has the built-in reader look at the content
// PDFium read past without a word. The rows' dates are hex strings, as CID-font statements
// write all their text; the second row's is damaged.
TEST_F(StatementDumpTest, DamageInsideAPageIsSaidWithItsPage)
{
    const auto hex = [](const std::string& text) {
        std::string out = "<";
        for (const char c : text) {
            static const char digits[] = "0123456789ABCDEF";
            out += digits[(c >> 4) & 15];
            out += digits[c & 15];
        }
        return out + ">";
    };
    const auto run = [](double x, double y, const std::string& shown) {
        return "BT /F1 10 Tf 1 0 0 1 " + std::to_string(x) + " " + std::to_string(y) + " Tm " +
               shown + " Tj ET\n";
    };
    std::string content =
        run(72, 680, "(Date)") + run(150, 680, "(Description)") + run(400, 680, "(Amount)");
    const char* const memos[] = {"COFFEE SHOP", "BOOK STORE", "GROCERY MART", "PETROL"};
    for (int row = 0; row < 4; ++row) {
        const double y = 660 - 20 * row;
        content += run(72, y, hex("01/1" + std::to_string(5 + row) + "/2019")) +
                   run(150, y, "(" + std::string(memos[row]) + ")") + run(400, y, "(-4.50)");
    }
    const std::string secondDate = hex("01/16/2019");
    const auto damaged = [&](const std::string& from, const std::string& to,
                             const std::string& resources = "/Font << /F1 3 0 R >>") {
        std::string bytes = content;
        const std::size_t at = bytes.find(from, bytes.find(secondDate) - 20);
        EXPECT_NE(at, std::string::npos) << from;
        bytes.replace(at, from.size(), to);
        return WriteTempFile(PdfFromObjects(
            {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
             "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << " + resources +
                 " >> /Contents 5 0 R >>",
             "<< /Length " + std::to_string(bytes.size()) + " >>\nstream\n" + bytes +
                 "\nendstream"}));
    };
    std::string deep = "1";
    for (int level = 0; level < 300; ++level) {
        deep = "<< /A " + deep + " >>";
    }
    struct TCase
    {
        const char* Why;
        TTempPdf File;
        int BrisfenRows;
        int PDFiumRows;
        const char* Reason; // said by both engines of page 1 ("read in part" or "skipped")
    };
    const char* const inContent = "its content holds damaged data";
    const TCase cases[] = {
        {"sound", damaged("<", "<"), 4, 4, ""},
        {"a hex string opened as a string", damaged("<", "("), 4, 1, inContent},
        {"a hex string opened twice", damaged("<3", "<<3"), 4, 4, inContent},
        {"a byte no hex string holds", damaged("3031", "30G1"), 3, 3, inContent},
        {"a ) that closes nothing", damaged("> Tj ET", ")>Tj ET"), 4, 4, inContent},
        {"an operator without its operands", damaged("1 0 0 1 72", "Tm 1 0 Tm"), 4, 4, inContent},
        {"an operator no content knows", damaged(" Tm <", " Tn <"), 4, 4, inContent},
        {"resources nested too deep", damaged("<", "<", "/Nest " + deep + " /Font << /F1 3 0 R >>"),
         4, 0, "its resources hold data nested too deep to be read"},
    };
    for (const TCase& c : cases) {
        for (const char* engine : {"Brisfen", "PDFium"}) {
            SCOPED_TRACE(std::string(engine) + ": " + c.Why);
            const TProgramResult dump = RunProgram(
                {ProgramFolder() + "/statement_dump", "--engine", engine, c.File.Path()}, true);
            const int rows = int(std::count(dump.Out.begin(), dump.Out.end(), '\n'));
            EXPECT_EQ(rows, std::string(engine) == "Brisfen" ? c.BrisfenRows : c.PDFiumRows);
            const std::string said = dump.Err.substr(0, dump.Err.find('\n'));
            if (*c.Reason == '\0') {
                EXPECT_EQ(dump.Err, "");
                continue;
            }
            const std::string page = "statement_dump: " + c.File.Path() + ": page 1 ";
            EXPECT_EQ(said.substr(0, page.size()), page) << said;
            EXPECT_EQ(said.substr(said.size() - std::min(said.size(), std::strlen(c.Reason))),
                      c.Reason);
        }
    }
}

// Each file takes the password named before it; a file without one, or with a wrong one,
// reports the password error and the others are still read.
TEST_F(StatementDumpTest, PasswordAnswersThePromptForTheFilesAfterIt)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.Text(72, 680, "Date");
    pdf.Text(150, 680, "Description");
    pdf.Text(400, 680, "Amount");
    pdf.Text(72, 660, "01/15/2019");
    pdf.Text(150, 660, "COFFEE SHOP");
    pdf.Text(400, 660, "-4.50");
    const TTempPdf file = EncryptedTemp(pdf, "sesame");
    if (file.Empty()) {
        GTEST_SKIP() << "qpdf is not installed";
    }
    const std::string tool = ProgramFolder() + "/statement_dump";
    const TProgramResult run = RunProgram(
        {tool, file.Path(), "--password", "sesame", file.Path(), "--password", "open", file.Path()},
        true);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "# file: " + file.Path() + "\n# file: " + file.Path() +
                           "\n2019-01-15\t-4.50\tCOFFEE SHOP\tCOFFEE SHOP\t\t0.00\n# file: " +
                           file.Path() + "\n");
    const std::string error =
        "statement_dump: " + file.Path() + ": Password required or incorrect password\n";
    EXPECT_EQ(run.Err, error + error);
}

// A password-protected file of the corpus, with the first password the catalog gives for it.
struct TProtectedFile
{
    std::string Path; // under the corpus folder
    std::string Password;
};

// The catalog's rows whose password column names passwords and no empty one (a file with an
// empty password opens without a prompt).
std::vector<TProtectedFile> ProtectedFiles(const fs::path& corpus)
{
    std::vector<TProtectedFile> files;
    std::ifstream catalog(corpus / "CATALOG.md");
    const std::regex password("(user|owner)=`([^`]*)`");
    std::string row;
    while (std::getline(catalog, row)) {
        if (row.rfind("| `", 0) != 0) {
            continue;
        }
        std::vector<std::string> columns;
        size_t start = 1;
        for (size_t bar; (bar = row.find('|', start)) != std::string::npos; start = bar + 1) {
            columns.push_back(row.substr(start, bar - start));
        }
        std::smatch match;
        if (columns.size() < 5 || columns[4].find("(empty)") != std::string::npos ||
            !std::regex_search(columns[4], match, password)) {
            continue;
        }
        const size_t open = columns[0].find('`');
        const size_t close = columns[0].find('`', open + 1);
        files.push_back({columns[0].substr(open + 1, close - open - 1), match[2].str()});
    }
    return files;
}

// Each file's output block of one run over the files: with several files "# file: <path>"
// starts each block, a run over one file prints its block alone.
std::map<std::string, std::string> Blocks(const std::string& out,
                                          const std::vector<std::string>& files)
{
    std::map<std::string, std::string> blocks;
    if (files.size() == 1) {
        blocks[files.front()] = out;
        return blocks;
    }
    std::string* current = nullptr;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        end = end == std::string::npos ? out.size() : end + 1;
        const std::string line = out.substr(start, end - start);
        if (line.rfind("# file: ", 0) == 0) {
            current = &blocks[line.substr(8, line.size() - 9)];
        } else if (current) {
            *current += line;
        }
        start = end;
    }
    return blocks;
}

const char PasswordError[] = "Password required or incorrect password";

// What a run said on stderr about one file, a line each, without the tool's name and the path.
std::string SaidAbout(const std::string& err, const std::string& path)
{
    const std::string prefix = "statement_dump: " + path + ": ";
    std::string said;
    for (size_t at = err.find(prefix); at != std::string::npos; at = err.find(prefix, at + 1)) {
        const size_t end = err.find('\n', at);
        const std::string line = err.substr(at + prefix.size(), end - at - prefix.size());
        // qpdf repairs the copy it decrypts: the damage of the original is said of it alone.
        if (line.rfind("the file is damaged", 0) != 0) {
            said += line + "\n";
        }
    }
    return said;
}

// Every password-protected file of the corpus reads with its password as its decrypted copy
// does (the same transactions, or the same nothing), and a wrong password gives the password
// error. The files are read in one run and their copies in another, in the same order, so that
// what one file leaves behind for the next (the confirmed date order) is the same for both.
TEST_F(StatementDumpTest, PasswordOpensTheCorpusProtectedFiles)
{
    const fs::path corpus = TALLOWBY_CORPUS_DIR;
    const std::vector<TProtectedFile> files = ProtectedFiles(corpus);
    if (files.empty()) {
        GTEST_SKIP() << "no corpus catalog at " << corpus;
    }
    if (!QpdfAvailable()) {
        GTEST_SKIP() << "qpdf is not installed";
    }
    const std::string tool = ProgramFolder() + "/statement_dump";
    const fs::path work =
        fs::temp_directory_path() / ("tallowby-protected-" + std::to_string(getpid()));
    fs::create_directories(work);
    std::vector<std::string> paths;
    std::vector<std::string> copies;
    std::vector<std::string> withPasswords{tool};
    for (const TProtectedFile& file : files) {
        paths.push_back((corpus / file.Path).string());
        copies.push_back((work / (std::to_string(copies.size()) + ".pdf")).string());
        const int decrypted = RunProgram({"qpdf", "--decrypt", "--password=" + file.Password,
                                          paths.back(), copies.back()})
                                  .ExitCode;
        ASSERT_TRUE(decrypted == 0 || decrypted == 3) << file.Path << ": qpdf cannot decrypt it";
        withPasswords.insert(withPasswords.end(), {"--password", file.Password, paths.back()});
    }
    auto run = [&](std::vector<std::string> arguments, const std::vector<std::string>& files) {
        arguments.insert(arguments.end(), files.begin(), files.end());
        return RunProgram(arguments, true);
    };
    const TProgramResult read = RunProgram(withPasswords, true);
    const TProgramResult plain = run({tool}, copies);
    const TProgramResult wrong = run({tool, "--password", "not the password"}, paths);
    const TProgramResult without = run({tool}, paths);
    std::map<std::string, std::string> readBlocks = Blocks(read.Out, paths);
    std::map<std::string, std::string> plainBlocks = Blocks(plain.Out, copies);
    EXPECT_EQ(plain.Err.find(PasswordError), std::string::npos) << plain.Err;
    EXPECT_EQ(wrong.ExitCode, 1);

    int asking = 0;
    for (size_t k = 0; k < files.size(); ++k) {
        SCOPED_TRACE(files[k].Path);
        const std::string passwordError = paths[k] + ": Password required or incorrect password";
        // qpdf writes the copy of a file with a damaged index with a sound one: what is said
        // of the original then is its own.
        const std::string said = SaidAbout(read.Err, paths[k]);
        if (said.find("the file's index") == std::string::npos) {
            EXPECT_EQ(said, SaidAbout(plain.Err, copies[k]));
        }
        EXPECT_EQ(readBlocks[paths[k]], plainBlocks[copies[k]]);
        // A wrong password fails each file that asks for one; the others open without asking.
        const bool asks = without.Err.find(passwordError) != std::string::npos;
        asking += asks ? 1 : 0;
        EXPECT_EQ(wrong.Err.find(passwordError) != std::string::npos, asks);
    }
    EXPECT_GT(asking, static_cast<int>(files.size()) / 2) << "most of them ask for a password";
    fs::remove_all(work);
}

} // namespace
