// The real QIF and OFX files of the shared corpus: every one is read or refused with a clear
// error, without a crash, a hang or a sanitizer report, what a reader goes on without is said
// (and nothing of the sound files), and where the corpus holds the expected transactions,
// they come out.

#include "ReaderSupport.h"
#include "support/Program.h"

#include "statement-formats/OFXParser.h"
#include "statement-formats/QIFReader.h"
#include "statement-formats/StatementText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path CorpusDir = fs::path(TALLOWBY_CORPUS_DIR) / "qif_ofx";

class FormatsCorpusTest : public FormatsTest
{
protected:
    void SetUp() override
    {
        FormatsTest::SetUp();
        if (!fs::is_directory(CorpusDir)) {
            GTEST_SKIP() << "no corpus at " << CorpusDir;
        }
    }

    // Transactions of one file; the accounts are freed first when the result goes.
    struct TFile
    {
        TParsedTransactionList Transactions;
        String Error;
        std::vector<String> Warnings;
        ~TFile() { FreeParsedAccounts(); }
    };

    static void ReadFile(const fs::path& path, TFile& file, const String& dateOrder = u"m/d/y")
    {
        const auto keep = [&file](TParsedTransaction* T) { file.Transactions.emplace_back(T); };
        const String name = FromUtf8(path.string());
        if (IsQIF(path)) {
            TQIFReader::ParseFile(name, nullptr, keep, nullptr, nullptr, nullptr, dateOrder, u"",
                                  &file.Error, &file.Warnings);
        } else {
            try {
                TOFXParser::ParseFile(name, nullptr, keep, &file.Warnings);
            } catch (const EStatementFormatError& error) {
                file.Error = error.Message();
            }
        }
    }

    static bool IsQIF(const fs::path& path) { return path.extension() == ".qif"; }
};

std::vector<fs::path> StatementFiles()
{
    std::vector<fs::path> files;
    const std::set<std::string> extensions = {".qif", ".ofx", ".qfx", ".xml", ".sgml"};
    for (const auto& entry : fs::recursive_directory_iterator(CorpusDir)) {
        if (entry.is_regular_file() && extensions.count(entry.path().extension().string()) != 0) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(FormatsCorpusTest, EveryFileIsReadOrRefusedClearly)
{
    const std::map<std::string, std::string> refused = {
        // Year, day, month: an order no date reader tries.
        {"gnucash/date-formats/ydm-day13.qif", "Line 2: the date \"2024/13/01\" cannot be read."},
        {"quiffen/empty.qif", "The file is empty."},
        // 31 February, and twelve digits with a month of 20.
        {"ofxparse/fail_nice/date_missing.ofx", "Line 50: the date \"20120231\" cannot be read."},
        {"ofxparse/fail_nice/decimal_error.ofx",
         "Line 36: the date \"201120000000\" cannot be read."},
        {"libofx/failing-ofx-file1.xml", "The file holds no <OFX> tag: it is no OFX file."},
        {"libofx/heap-buffer-overflow-2.ofx", "The file holds no <OFX> tag: it is no OFX file."},
    };
    // What the readers go on without; every other file is read without a word.
    const std::map<std::string, std::vector<std::string>> warned = {
        {"ofxparse/fail_nice/date_missing.ofx",
         {"Line 33: the transaction begun on this line has no date; it is left out.",
          "Line 40: the transaction begun on this line has no date; it is left out."}},
        // The date and the amount of a transaction stand in an XML comment.
        {"oca_bank_statement_import/test_ofx_wrong.ofx",
         {"Line 42: the transaction begun on this line has no date; it is left out."}},
        // libofx's reproducers of its own faults.
        {"libofx/heap-buffer-overflow-2.ofx",
         {"Line 1: a NUL character, which is no text, is left out."}},
        {"libofx/use-after-free.ofx",
         {"Line 7: the file ends inside the transaction begun on this line, which is left out."}},
        {"libofx/null-ptr-deref-1.ofx",
         {"Line 7: the file ends here without the end tag of its data (</OFX>): statements that "
          "followed may be missing."}},
        {"libofx/null-ptr-deref-2.ofx",
         {"Line 8: the file ends here without the end tag of its data (</OFX>): statements that "
          "followed may be missing."}},
    };
    size_t read = 0;
    for (const fs::path& path : StatementFiles()) {
        const std::string name = fs::relative(path, CorpusDir).string();
        TFile file;
        ASSERT_NO_THROW(ReadFile(path, file)) << name;
        const auto expected = refused.find(name);
        if (expected != refused.end()) {
            EXPECT_EQ(ToUtf8(file.Error), expected->second) << name;
            EXPECT_TRUE(file.Transactions.empty()) << name;
        } else {
            EXPECT_EQ(file.Error, u"") << name;
            ++read;
        }
        std::vector<std::string> warnings;
        for (const String& warning : file.Warnings) {
            warnings.push_back(ToUtf8(warning));
        }
        const auto expectedWarnings = warned.find(name);
        EXPECT_EQ(warnings, expectedWarnings == warned.end() ? std::vector<std::string>()
                                                             : expectedWarnings->second)
            << name;
        for (const auto& T : file.Transactions) {
            EXPECT_TRUE(std::isfinite(T->Amount())) << name;
            EXPECT_NE(T->Account(), nullptr) << name;
        }
    }
    EXPECT_GE(read, 105u);
}

// The amounts of the transactions ofxdump (libofx, another project's OFX reader) reads from a
// file, in file order.
std::vector<double> OfxdumpAmounts(const std::string& path)
{
    const TProgramResult run = RunProgram({"ofxdump", path}, true);
    std::vector<double> amounts;
    const std::string marker = "Total money amount: ";
    for (size_t at = run.Out.find(marker); at != std::string::npos;
         at = run.Out.find(marker, at + 1)) {
        amounts.push_back(std::stod(run.Out.substr(at + marker.size())));
    }
    return amounts;
}

// Whatever the writer makes of a corpus file (bank, card and investment statements, split
// QIF transactions written as their parts) is read back by ofxdump, every transaction with
// its amount.
TEST_F(FormatsCorpusTest, OfxdumpReadsBackEveryTransactionWritten)
{
    if (RunProgram({"ofxdump", "--version"}).ExitCode != 0) {
        GTEST_SKIP() << "ofxdump (Debian package ofx) is not installed";
    }
    size_t files = 0;
    size_t transactions = 0;
    for (const fs::path& path : StatementFiles()) {
        const std::string name = fs::relative(path, CorpusDir).string();
        TFile file;
        ReadFile(path, file);
        std::vector<TParsedAccount*> accounts;
        for (const auto& T : file.Transactions) {
            if (std::find(accounts.begin(), accounts.end(), T->Account()) == accounts.end()) {
                accounts.push_back(T->Account());
            }
        }
        TStringList lines;
        TOFXParser::AddOFXFile(lines, accounts);
        std::vector<double> written;
        for (int i = 0; i < lines.Count(); ++i) {
            if (StartsStr(u"<TRNAMT>", lines[i])) {
                written.push_back(std::stod(ToUtf8(lines[i].substr(8))));
            }
        }
        const TTempFile ofx(ToUtf8(lines.Text()), ".ofx");
        EXPECT_EQ(OfxdumpAmounts(ofx.Path()), written) << name;
        ++files;
        transactions += written.size();
    }
    EXPECT_GE(files, 110u);
    EXPECT_GE(transactions, 400u);
}

// Expected transactions of the corpus's QIF files: the dates are the ones their payee texts
// or file names state.
TEST_F(FormatsCorpusTest, QIFFilesGiveTheirTransactions)
{
    struct TCase
    {
        const char* File;
        const char16_t* DateOrder;
        std::vector<std::string> Lines; // date, amount and payee of each transaction
    };
    const std::vector<std::string> odoo = {
        "2013-08-12\t-1000.00\tDelta PC", "2013-08-15\t-75.46\tWalts Drugs",
        "2013-03-03\t-379.00\tEpic Technologies", "2013-03-04\t-20.28\tYOUR LOCAL SUPERMARKET",
        "2013-03-03\t-421.35\tSPRINGFIELD WATER UTILITY"};
    const TCase cases[] = {
        {"gnucash/test-1-bank-txn.qif", u"m/d/y", {"2003-01-27\t123.45\tTest Payee"}},
        {"gnucash/date-formats/ymd-apostrophe.qif",
         u"m/d/y",
         {"2024-01-02\t10.00\tDate format test"}},
        {"gnucash/date-formats/ymd-compact.qif", u"m/d/y", {"2024-01-02\t10.00\tDate format test"}},
        {"gnucash/date-formats/year-first-equal-parts.qif",
         u"m/d/y",
         {"2024-03-03\t10.00\tDate format test"}},
        {"gnucash/date-formats/inconsistent-per-record-formats.qif",
         u"m/d/y",
         {"2024-01-25\t10.00\tYMD-only date test", "2024-01-25\t20.00\tMDY-only date test"}},
        {"gnucash/date-formats/iso-multi-days-at-most12.qif",
         u"m/d/y",
         {"2022-12-11\t10.00\tISO date test 1", "2023-01-02\t20.00\tISO date test 2",
          "2023-02-03\t30.00\tISO date test 3", "2024-04-05\t40.00\tISO date test 4"}},
        {"gnucash/date-formats/mixed-price-ymd-transaction-mdy.qif",
         u"m/d/y",
         {"2024-02-03\t10.00\tDate format test"}},
        {"oca_bank_statement_import/test_qif.qif", u"m/d/y", odoo},
        {"oca_bank_statement_import/test_qif_dmy.qif", u"d/m/y", odoo},
        {"oca_bank_statement_import/test_qif_ymd.qif", u"y/m/d", odoo},
    };
    for (const TCase& c : cases) {
        TFile file;
        ReadFile(CorpusDir / c.File, file, c.DateOrder);
        std::vector<std::string> lines;
        for (const auto& T : file.Transactions) {
            lines.push_back(Day(T->Date()) + "\t" +
                            ToUtf8(FloatToStrF(T->Amount(), 2, TFormatSettings::EnglishUS())) +
                            "\t" + ToUtf8(T->Payee()));
        }
        EXPECT_EQ(lines, c.Lines) << c.File;
    }
}

// One transaction the beancount-import scenarios expect: its FITID, date and amount.
struct TExpected
{
    std::string FitID;
    std::string Date;
    double Amount = 0;
};

// Reads "test_<scenario>/import_results.beancount": every posting that carries an ofx_fitid
// and an amount in a currency (not units of a security) gives one expectation.
std::vector<TExpected> ReadBeancount(const fs::path& path)
{
    static const std::regex transaction(R"(^(\d{4}-\d{2}-\d{2}) [*!] )");
    static const std::regex posting(R"(^  \S+\s+(-?[0-9.]+) ([A-Z]{3})\s*$)");
    static const std::regex fitid(R"x(^    ofx_fitid: "([^"]*)")x");
    static const std::regex date(R"(^    date: (\d{4}-\d{2}-\d{2}))");
    std::vector<TExpected> expected;
    std::ifstream in(path);
    std::string line;
    std::string transactionDate;
    bool inCurrency = false;
    TExpected current;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, transaction)) {
            transactionDate = m[1];
            inCurrency = false;
        } else if (std::regex_search(line, m, posting)) {
            inCurrency = true;
            current = TExpected{"", transactionDate, std::stod(m[1])};
        } else if (line.rfind("  ", 0) == 0 && line.rfind("    ", 0) != 0) {
            inCurrency = false; // a posting in units of a security
        } else if (inCurrency && std::regex_search(line, m, date)) {
            current.Date = m[1];
        } else if (inCurrency && std::regex_search(line, m, fitid)) {
            current.FitID = m[1];
            expected.push_back(current);
        }
    }
    return expected;
}

TEST_F(FormatsCorpusTest, OFXFilesGiveTheExpectedTransactions)
{
    const fs::path dir = CorpusDir / "beancount_import";
    size_t scenarios = 0;
    size_t compared = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string folder = entry.path().filename().string();
        if (!entry.is_directory() || folder.rfind("test_", 0) != 0) {
            continue;
        }
        // test_<name>: <name>.ofx, with "-" in some file names.
        std::string stem = folder.substr(5);
        fs::path ofx = dir / (stem + ".ofx");
        if (!fs::exists(ofx)) {
            std::replace(stem.begin(), stem.end(), '_', '-');
            ofx = dir / (stem + ".ofx");
        }
        if (!fs::exists(ofx)) {
            continue;
        }
        ++scenarios;
        TFile file;
        ReadFile(ofx, file);
        for (const TExpected& e : ReadBeancount(entry.path() / "import_results.beancount")) {
            const auto found =
                std::find_if(file.Transactions.begin(), file.Transactions.end(),
                             [&e](const auto& T) { return ToUtf8(T->Reference()) == e.FitID; });
            ASSERT_NE(found, file.Transactions.end()) << folder << " " << e.FitID;
            EXPECT_EQ(Day((*found)->Date()), e.Date) << folder << " " << e.FitID;
            EXPECT_NEAR((*found)->Amount(), e.Amount, 0.005) << folder << " " << e.FitID;
            ++compared;
        }
    }
    EXPECT_GE(scenarios, 18u);
    EXPECT_GE(compared, 61u);
}

} // namespace
