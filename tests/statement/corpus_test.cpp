// Real public statements (../shared/corpus/statements) through statement_dump with each
// engine, one process per file so that a hang can be stopped: no file may crash, hang or draw
// a sanitizer report, and the built-in engine gives PDFium's transactions.
// Where the corpus holds expected transactions (../shared/corpus/truth) each engine reads the
// statement once more with the year set as a user sets "Year is:" (the year of the latest
// expected row, which the latest row read takes), and the test prints recall (expected
// transactions that come out right) and precision (transactions out that are right), per
// statement and in total. Those figures are kept in tests/fixtures/corpus_figures.tsv: a change
// that moves any of them fails here until the file is rewritten, so a statement that comes out
// worse cannot pass unnoticed. Without the year a statement gives the same transactions as with
// it, unless listed below.
//
// A transaction counts as right as support/TruthComparison.h says: the same date and amount, a
// memo and payee sharing at least half of the expected description's words.
//
// Beside them, generated statements of a kind whose signs the two engines once read opposite
// (a running balance printed only on lines between the rows) give the same transactions with
// either engine.

#include "model/Runtime.h"
#include "support/TruthComparison.h"
#include "support/generator/StatementGenerator.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A statement under the sanitizers takes a few seconds; a minute means it hangs.
constexpr auto Timeout = std::chrono::seconds(120);

// How many expected rows came out right, of how many, and how many rows came out.
struct TFigures
{
    int Right = 0;
    int Expected = 0;
    int Out = 0;

    void Add(const TFigures& other)
    {
        Right += other.Right;
        Expected += other.Expected;
        Out += other.Out;
    }
    std::string Text() const
    {
        char text[96];
        std::snprintf(text, sizeof text, "recall %d of %d (%.1f%%), precision %d of %d (%.1f%%)",
                      Right, Expected, Expected ? 100.0 * Right / Expected : 100.0, Right, Out,
                      Out ? 100.0 * Right / Out : 100.0);
        return text;
    }
};

struct TRunResult
{
    bool Started = false;
    bool TimedOut = false;
    int Signal = 0;
    int ExitCode = 0;
    std::string Out;
    std::string Err;
};

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path ProgramFolder()
{
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path();
}

TRunResult RunTool(const fs::path& tool, const std::vector<std::string>& args, const fs::path& work)
{
    TRunResult result;
    const fs::path out = work / "out.txt";
    const fs::path err = work / "err.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> all{tool.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        return result;
    }
    result.Started = true;
    const auto deadline = std::chrono::steady_clock::now() + Timeout;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            result.TimedOut = true;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (WIFSIGNALED(status)) {
        result.Signal = WTERMSIG(status);
    } else if (WIFEXITED(status)) {
        result.ExitCode = WEXITSTATUS(status);
    }
    result.Out = ReadFile(out);
    result.Err = ReadFile(err);
    return result;
}

// The year a user sets in "Year is:" for the statement: that of its latest expected row (the
// latest row read takes it; a statement from December to January keeps its December rows in the
// year before).
std::string YearOf(const std::vector<std::string>& expected)
{
    std::string latest;
    for (const std::string& row : expected) {
        latest = std::max(latest, row.substr(0, 4));
    }
    return latest;
}

// The "Dates are:" choice a user of the statement's country makes.
std::string DateOrderFor(const fs::path& relative)
{
    const std::string name = relative.filename().string();
    return name.rfind("us_", 0) == 0 || relative.string().find("usaa") != std::string::npos
               ? "m/d/y"
               : "d/m/y";
}

// Statements on which the built-in engine gives other transactions than PDFium, by design,
// with the reason and the engine that is closer to what the statement prints (the README lists
// them too). The engines group text differently: PDFium hands out its text rectangles, tight
// around the glyphs; the built-in engine its funnel's blocks, joined at word gaps of up to 2/7
// of the text size with a blank from a tenth of it, a block as tall as its font's ascent to
// descent.
const std::map<std::string, const char*> EngineDifferences = {
    {"nz_bank_statement_ocr/westpac_how_to_read_credit_card_statement_guide.pdf",
     "a guide to reading a card statement, no statement: PDFium reads the five sample rows of "
     "its pictured statement (\"to\" and \"your\" of a sentence a column gap apart are no "
     "longer joined into a heading), Brisfen's text of the picture makes no table"},
    {"statement_scraper/howard_bank_checking_john_doe.pdf",
     "a payee set in a font the file does not embed, by glyph number, shows what the viewer's "
     "font gives: .;0/ 71557915 with PDFium, which takes the file's own text map (pdftotext "
     "too), AMAZON 71557915 with Brisfen"},
    {"coding_simba/uk_generic_bank_statement_example_ocr.pdf",
     "PDFium is right: both read all 13 rows and the period \"1 February to 1 March, 2019\", "
     "but in one two-line description (\"Direct Deposit - YourBank, ...\") Brisfen's words come "
     "in another order, its runs (as tall as their font's ascent to descent) overlapping the "
     "line below"},
    {"coding_simba/us_pnc_access_checking.pdf",
     "Brisfen is right: a description line printed above its row (\"Corp. ACH * Cash APP\") "
     "reaches that row with Brisfen's box and goes with it; PDFium gives it to the row above"},
    {"de_dkb_dkb-parser/Kontoauszug_1061733174_Nr_2020_011_per_2020_11_02.pdf",
     "stacked description lines overlap (runs as high as the text size), so their words "
     "interleave; a kerning gap gives S VWZ+ where PDFium gives SVWZ+"},
    {"kenlim_extractor/uk_tesco_clubcard_credit_card_fake.pdf",
     "the fee row below the foreign purchase, whose amount stands on the exchange-rate line, "
     "takes that line's words with PDFium and not with Brisfen; both miss the purchase itself"},
    {"monopoly_sg/examples/example_statement.pdf",
     "PDFium is right: a raised E gives SUNNY CAF E with Brisfen's boxes"},
    {"nz_bank_statement_ocr/anz_investmentfunds_statement_guide_sample.pdf",
     "PDFium is closer: Investment where PDFium cuts nvestment, but Brisfen's box of the "
     "callout 6 beside the table is 52 units tall (its font's ascent to descent, PDFium's 29), "
     "reaching from the heading row into the first row, so the headings go unread and the "
     "units column is taken for the amounts"},
    {"stan/postbank_giro_plus_specimen.pdf",
     "PDFium is right: the description lines stand 45 units apart and Brisfen's runs are 51 "
     "high, so stacked lines overlap and their words interleave (\"Gutschr. Referenz SEPA\" "
     "for \"Gutschr. SEPA\" over \"Referenz ...\"); dates and amounts are the same"},
};


// Truth statements whose transactions without the year differ from those with it, and why.
// None: each prints a full date outside its rows (its period, its date, its issue) that gives
// its rows' year.
const std::map<std::string, const char*> YearDifferences = {};

// What one statement gave: the runs of both engines without the year, and with the year
// where it has a truth file.
struct TStatementRuns
{
    fs::path Relative;
    std::vector<std::string> Expected;
    bool HasTruth = false;
    TRunResult Plain[2];
    TRunResult WithYear[2];
};

const char* const Engines[] = {"PDFium", "Brisfen"};

TStatementRuns RunStatement(const fs::path& tool, const fs::path& statements,
                            const fs::path& file, const fs::path& work)
{
    TStatementRuns runs;
    runs.Relative = fs::relative(file, statements);
    const std::string source = runs.Relative.begin()->string();
    const fs::path truth = fs::path(TALLOWBY_CORPUS_DIR) / "truth" /
                           (source + "__" + runs.Relative.stem().string() + ".tsv");
    runs.HasTruth = fs::exists(truth);
    if (runs.HasTruth) {
        runs.Expected = TruthLines(ReadFile(truth));
    }
    const std::string dates = DateOrderFor(runs.Relative);
    for (int n = 0; n < 2; ++n) {
        runs.Plain[n] =
            RunTool(tool, {"--engine", Engines[n], "--dates", dates, file.string()}, work);
        if (runs.HasTruth) {
            runs.WithYear[n] = RunTool(tool,
                                       {"--engine", Engines[n], "--dates", dates, "--year",
                                        YearOf(runs.Expected), file.string()},
                                       work);
        }
    }
    return runs;
}

// Every statement runs in its own folder, several at a time: under the sanitizers one
// statement takes seconds and the corpus holds sixty.
std::vector<TStatementRuns> RunAll(const fs::path& tool, const fs::path& statements,
                                   const std::vector<fs::path>& files, const fs::path& work)
{
    std::vector<TStatementRuns> all(files.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t k = next++; k < files.size(); k = next++) {
            const fs::path folder = work / std::to_string(k);
            fs::create_directories(folder);
            all[k] = RunStatement(tool, statements, files[k], folder);
        }
    };
    // TALLOWBY_JOBS, when set, caps the statements read at once, as it caps the build and
    // ctest: several test runs on one machine otherwise ask for eight readers each.
    unsigned count = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    if (const char* jobs = std::getenv("TALLOWBY_JOBS"); jobs != nullptr && std::atoi(jobs) > 0) {
        count = std::min(count, static_cast<unsigned>(std::atoi(jobs)));
    }
    std::vector<std::thread> threads;
    for (unsigned n = 0; n < count; ++n) {
        threads.emplace_back(worker);
    }
    for (std::thread& t : threads) {
        t.join();
    }
    return all;
}

void ExpectClean(const TRunResult& run, const std::string& what)
{
    ASSERT_TRUE(run.Started) << "statement_dump did not start";
    EXPECT_FALSE(run.TimedOut) << what << " hangs";
    EXPECT_EQ(run.Signal, 0) << what << " crashed:\n" << run.Err;
    EXPECT_EQ(run.Err.find("Sanitizer"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("runtime error"), std::string::npos) << run.Err;
}

// The figures each truth statement reached, kept in the source tree so that a change that
// reads fewer transactions right, or more wrong ones, fails here before it lands. A change
// that reads better fails too until the file is rewritten, so that the figures kept are
// always today's: set TALLOWBY_UPDATE_CORPUS_FIGURES=1 to rewrite it and review its diff.
const fs::path FiguresFile =
    fs::path(TALLOWBY_SOURCE_DIR) / "tests" / "fixtures" / "corpus_figures.tsv";

using TKeptFigures = std::map<std::string, std::array<TFigures, 2>>;

TKeptFigures ReadKeptFigures()
{
    TKeptFigures kept;
    for (const std::string& line : TruthLines(ReadFile(FiguresFile))) {
        const std::vector<std::string> f = SplitTabs(line);
        if (f.size() < 6) {
            continue;
        }
        const int expected = std::stoi(f[1]);
        kept[f[0]] = {TFigures{std::stoi(f[2]), expected, std::stoi(f[3])},
                      TFigures{std::stoi(f[4]), expected, std::stoi(f[5])}};
    }
    return kept;
}

void WriteKeptFigures(const TKeptFigures& figures)
{
    std::ofstream out(FiguresFile, std::ios::binary | std::ios::trunc);
    out << "# Transactions right and transactions read, with the year set, per truth statement "
           "and engine\n# (see corpus_test.cpp)\n"
        << "# statement\texpected\tPDFium right\tPDFium read\tBrisfen right\tBrisfen read\n";
    for (const auto& [name, pair] : figures) {
        out << name << '\t' << pair[0].Expected << '\t' << pair[0].Right << '\t' << pair[0].Out
            << '\t' << pair[1].Right << '\t' << pair[1].Out << '\n';
    }
}

TEST(StatementCorpus, EveryStatementWithoutCrashAndWithFigures)
{
    const fs::path statements = fs::path(TALLOWBY_CORPUS_DIR) / "statements";
    const fs::path tool = ProgramFolder() / "statement_dump";
    if (!fs::exists(statements)) {
        GTEST_SKIP() << "no corpus at " << statements;
    }
    if (!fs::exists(tool)) {
        GTEST_SKIP() << "statement_dump is not built beside the test";
    }
    const fs::path work =
        fs::temp_directory_path() / ("tallowby-corpus-" + std::to_string(getpid()));
    fs::create_directories(work);

    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(statements)) {
        if (entry.is_regular_file() && entry.path().extension() == ".pdf") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    const std::vector<TStatementRuns> all = RunAll(tool, statements, files, work);

    const TKeptFigures kept = ReadKeptFigures();
    TKeptFigures reached;
    TFigures totals[2];
    int sameEngines = 0;
    for (const TStatementRuns& runs : all) {
        const std::string name = runs.Relative.string();
        SCOPED_TRACE(name);
        for (int n = 0; n < 2; ++n) {
            ExpectClean(runs.Plain[n], Engines[n]);
            if (runs.HasTruth) {
                ExpectClean(runs.WithYear[n], std::string(Engines[n]) + " with the year");
            }
        }

        // The built-in engine gives PDFium's transactions (in any order) unless a difference
        // is listed above.
        std::vector<std::string> sorted[2];
        for (int n = 0; n < 2; ++n) {
            sorted[n] = TruthLines(runs.Plain[n].Out);
            std::sort(sorted[n].begin(), sorted[n].end());
        }
        const auto known = EngineDifferences.find(name);
        if (sorted[0] == sorted[1]) {
            ++sameEngines;
            EXPECT_EQ(known, EngineDifferences.end())
                << "the engines agree now: remove the statement from the differences";
        } else if (known == EngineDifferences.end()) {
            ADD_FAILURE() << "Brisfen gives other transactions than PDFium";
        } else {
            std::printf("corpus: %s: Brisfen differs: %s\n", name.c_str(), known->second);
        }
        if (!runs.HasTruth) {
            // A statement read in part, or not at all, says why last on stderr.
            const std::vector<std::string> said = TruthLines(runs.Plain[0].Err);
            const std::string prefix = "statement_dump: ";
            const size_t after =
                said.empty() ? std::string::npos : said.back().find(": ", prefix.size());
            const std::string why =
                after == std::string::npos ? std::string() : said.back().substr(after + 2);
            std::printf("corpus: %s: %zu out%s\n", name.c_str(), sorted[0].size(),
                        why.empty() ? "" : (" (" + why + ")").c_str());
            continue;
        }

        const auto yearKnown = YearDifferences.find(name);
        bool sameWithoutYear = true;
        for (int n = 0; n < 2; ++n) {
            const std::vector<std::string> got = TruthLines(runs.WithYear[n].Out);
            const TFigures figures{CountRight(runs.Expected, got),
                                   static_cast<int>(runs.Expected.size()),
                                   static_cast<int>(got.size())};
            totals[n].Add(figures);
            reached[name][n] = figures;
            std::printf("corpus: %s: %s: %s\n", name.c_str(), Engines[n], figures.Text().c_str());
            sameWithoutYear = sameWithoutYear && runs.WithYear[n].Out == runs.Plain[n].Out;
        }
        if (sameWithoutYear) {
            EXPECT_EQ(yearKnown, YearDifferences.end())
                << "the year no longer changes the output: remove the statement from the year "
                   "differences";
        } else if (yearKnown == YearDifferences.end()) {
            ADD_FAILURE() << "without the year the transactions differ from those with it";
        }

        const auto was = kept.find(name);
        for (int n = 0; n < 2; ++n) {
            const TFigures& now = reached[name][n];
            if (was == kept.end()) {
                ADD_FAILURE() << "no figures kept for the statement";
                break;
            }
            const TFigures& before = was->second[n];
            EXPECT_GE(now.Right, before.Right) << Engines[n] << " reads fewer transactions right";
            EXPECT_LE(now.Out - now.Right, before.Out - before.Right)
                << Engines[n] << " reads more transactions wrong";
            EXPECT_TRUE(now.Right == before.Right && now.Out == before.Out)
                << Engines[n] << " figures changed from " << before.Right << " of " << before.Out
                << " to " << now.Right << " of " << now.Out
                << ": rewrite them with TALLOWBY_UPDATE_CORPUS_FIGURES=1";
        }
    }
    for (int n = 0; n < 2; ++n) {
        std::printf("corpus: total %s: %s\n", Engines[n], totals[n].Text().c_str());
    }
    std::printf("corpus: Brisfen gives PDFium's transactions on %d of %zu statements\n",
                sameEngines, files.size());
    if (const char* update = std::getenv("TALLOWBY_UPDATE_CORPUS_FIGURES");
        update != nullptr && std::string(update) == "1") {
        WriteKeptFigures(reached);
    }
    fs::remove_all(work);
}

// Statements whose running balance stands only on lines between the rows, from an opening of
// nothing, every few rows carried forward and on dated day's balances, money out with a minus
// after its figure: the engines' text gives the same rows, so they give the same transactions,
// signs and all, as the statement prints them.
TEST(StatementCorpus, BalancesBetweenRowsGiveBothEnginesTheSameTransactions)
{
    const fs::path tool = ProgramFolder() / "statement_dump";
    if (!fs::exists(tool)) {
        GTEST_SKIP() << "statement_dump is not built beside the test";
    }
    const fs::path work =
        fs::temp_directory_path() / ("tallowby-balances-" + std::to_string(getpid()));
    fs::create_directories(work);
    for (const std::uint32_t seed : {3u, 12u, 14u, 22u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const TGeneratedStatement statement =
            GenerateStatement(seed, TMisleadingShape::BalanceEveryFewRows);
        const TTempPdf file = statement.Pdf.WriteTemp("balances");
        std::vector<std::string> read[2];
        for (int n = 0; n < 2; ++n) {
            const TRunResult run =
                RunTool(tool,
                        {"--engine", Engines[n], "--dates", statement.DateOrder, "--year",
                         std::to_string(statement.UserYear), file.Path()},
                        work);
            ExpectClean(run, Engines[n]);
            read[n] = TruthLines(run.Out);
        }
        EXPECT_EQ(read[0], read[1]) << "Brisfen gives other transactions than PDFium";
        EXPECT_EQ(CountRight(statement.Truth, read[0]), static_cast<int>(statement.Truth.size()));
        EXPECT_EQ(read[0].size(), statement.Truth.size());
    }
    fs::remove_all(work);
}

} // namespace
