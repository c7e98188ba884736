/*
 * Reads generated statement PDFs with every engine and both year modes and scores each reading
 * against the statement's truth. ReadSeeds spreads seeds over forked processes that write their
 * figures to per-job files, then gathers and sorts them. TDimensionTally adds figures under each
 * dimension value and a total, prints them as a table, and writes or parses them as tab-separated
 * text. PrepareGeneratedReading must succeed before any reading.
 */
#include "GeneratedStatementReading.h"

#include "conversion/YearSetting.h"
#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "model/ParserCommons.h"
#include "model/Runtime.h"
#include "statement/PDFExtractorPDFium.h"
#include "statement/PDFStatementParser.h"
#include "support/TruthComparison.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>

// Sums every counter, Statements included, so a tally's Statements is the number of statements
// added.
void TReadFigures::Add(const TReadFigures& other)
{
    Right += other.Right;
    Expected += other.Expected;
    Read += other.Read;
    StatementsRight += other.StatementsRight;
    Statements += other.Statements;
    SaidWhenRight += other.SaidWhenRight;
    SilentWhenWrong += other.SilentWhenWrong;
}

// Returns false before touching any setting when PDFium is missing; otherwise fixes US formats and
// a clock at midday of 15 March 2026.
bool PrepareGeneratedReading()
{
    if (!TPDFExtractorPDFium::LibraryAvailable()) {
        return false;
    }
    FormatSettings() = TFormatSettings::EnglishUS();
    // The statements are of 2019 to 2026; a reading without the year must find theirs.
    SetClock([] { return EncodeDate(2026, 3, 15) + 0.5; });
    TDateHelper::ResetState();
    TStringList engines;
    TPDFStatementParser::FillPDFLibraries(engines);
    return true;
}

namespace {

std::vector<std::string> Read(const std::string& path, int engine, const std::string& dateOrder,
                              int year, std::vector<std::string>& said)
{
    // Reset on every reading so date guesses from the previous engine or mode do not carry over.
    TDateHelper::ResetState();
    TDateHelper::SetPreferredDateFormat(FromUtf8(dateOrder));
    std::vector<std::string> lines;
    TParsedTransactionList transactions;
    said.clear();
    try {
        // Engine 0 is PDFium and engine 1 the other of the two library indices.
        TPDFStatementParser parser(
            static_cast<std::uint8_t>(engine == 0 ? PDFiumIndex : 1 - PDFiumIndex));
        parser.Parse(FromUtf8(path), transactions, [](int, const String&) {});
        // What the window says after the load: pages left out, no rows, doubts of the reading.
        for (const String& line : parser.Warnings()) {
            said.push_back(ToUtf8(line));
        }
        if (transactions.empty()) {
            said.push_back("no transactions found");
        }
        for (const String& line : parser.ReadingMessage()) {
            said.push_back(ToUtf8(line));
        }
        // "Year is:" set once the file is read: the latest row takes the year.
        if (year > 0) {
            // Only for mode 0; a zero year leaves the dates as read.
            MoveToYear(transactions, year);
        }
    } catch (const std::exception& error) {
        // A statement the recogniser cannot read counts as read with nothing.
        said.push_back(error.what());
    }
    // Outside the try, so rows parsed before an exception are still dumped and scored.
    for (const std::unique_ptr<TParsedTransaction>& T : transactions) {
        FillPayeeAndMemo(*T, true);
        lines.push_back(TransactionDumpLine(*T));
    }
    // Empties the list and the parsed accounts so the next reading starts with nothing.
    transactions.clear();
    FreeParsedAccounts();
    return lines;
}

} // namespace

// Writes the PDF once and reads it EngineCount times YearModeCount; mode 0 passes the statement's
// user year, mode 1 passes none.
TStatementReading ReadGeneratedStatement(const TGeneratedStatement& statement)
{
    TStatementReading reading;
    // The file is removed when the function returns, after all readings.
    const TTempPdf file = statement.Pdf.WriteTemp("tallowby-generated");
    for (int engine = 0; engine < EngineCount; ++engine) {
        for (int mode = 0; mode < YearModeCount; ++mode) {
            std::vector<std::string>& said = reading.Said[engine][mode];
            std::vector<std::string> lines = Read(file.Path(), engine, statement.DateOrder,
                                                  mode == 0 ? statement.UserYear : 0, said);
            TReadFigures& f = reading.Figures[engine][mode];
            f.Right = CountRight(statement.Truth, lines);
            f.Expected = static_cast<int>(statement.Truth.size());
            f.Read = static_cast<int>(lines.size());
            f.Statements = 1;
            // A statement is wholly right only if every expected row matched and no extra row was
            // read: 5 expected, 5 right, 6 read gives 0.
            f.StatementsRight = f.Right == f.Expected && f.Read == f.Expected ? 1 : 0;
            // Messages on a right reading and silence on a wrong one are counted separately.
            f.SaidWhenRight = f.StatementsRight == 1 && !said.empty() ? 1 : 0;
            f.SilentWhenWrong = f.StatementsRight == 0 && said.empty() ? 1 : 0;
            reading.Output[engine][mode] = std::move(lines);
        }
    }
    return reading;
}

// Job j reads seeds first + j, first + j + jobs and so on up to last; with first 10, last 15 and 4
// jobs, job 0 reads 10 and 14, job 1 reads 11 and 15, job 2 reads 12 and job 3 reads 13. Zero jobs
// gives an empty result.
std::vector<TSeedReading> ReadSeeds(std::uint32_t first, std::uint32_t last, int jobs,
                                    TMisleadingShape shape)
{
    namespace fs = std::filesystem;
    // Named by the parent's process id so simultaneous runs use different folders.
    const fs::path work =
        fs::temp_directory_path() / ("tallowby-generated-" + std::to_string(getpid()));
    fs::create_directories(work);
    std::vector<pid_t> children;
    for (int job = 0; job < jobs; ++job) {
        const pid_t pid = fork();
        if (pid == 0) {
            // Each child writes only its own file, so no two processes share an output.
            std::ofstream out(work / std::to_string(job));
            for (std::uint32_t seed = first + static_cast<std::uint32_t>(job); seed <= last;
                 seed += static_cast<std::uint32_t>(jobs)) {
                const TGeneratedStatement statement = GenerateStatement(seed, shape);
                const TReadings r = ReadGeneratedStatement(statement).Figures;
                // One line per seed: the seed, one choice per dimension in StatementSpace order,
                // then five counts for each engine and mode.
                out << seed;
                for (const TDimensionInfo& info : StatementSpace()) {
                    out << ' ' << statement.Choices[info.Dimension];
                }
                for (int e = 0; e < EngineCount; ++e) {
                    for (int m = 0; m < YearModeCount; ++m) {
                        out << ' ' << r[e][m].Right << ' ' << r[e][m].Expected << ' '
                            << r[e][m].Read << ' ' << r[e][m].SaidWhenRight << ' '
                            << r[e][m].SilentWhenWrong;
                    }
                }
                // Flushed per line so a child that dies leaves whole lines before its last.
                out << '\n' << std::flush;
            }
            out.close();
            // Straight out: the parent's test framework and leak check are not the child's.
            std::_Exit(0);
        }
        children.push_back(pid);
    }
    // All children must finish before their files are read.
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    std::vector<TSeedReading> readings;
    for (int job = 0; job < jobs; ++job) {
        std::ifstream in(work / std::to_string(job));
        TSeedReading reading;
        // The same reading is refilled for each line; every field is overwritten before it is
        // kept.
        while (in >> reading.Seed) {
            for (const TDimensionInfo& info : StatementSpace()) {
                int value = NotApplicable;
                in >> value;
                reading.Choices.Set(info.Dimension, value);
            }
            for (int e = 0; e < EngineCount; ++e) {
                for (int m = 0; m < YearModeCount; ++m) {
                    TReadFigures& f = reading.Figures[e][m];
                    in >> f.Right >> f.Expected >> f.Read >> f.SaidWhenRight >> f.SilentWhenWrong;
                    // Not written by the children, so rebuilt here by the same rule as
                    // ReadGeneratedStatement.
                    f.Statements = 1;
                    f.StatementsRight = f.Right == f.Expected && f.Read == f.Expected ? 1 : 0;
                }
            }
            if (!in) {
                break; // a line cut short by a process that failed
            }
            readings.push_back(reading);
        }
    }
    fs::remove_all(work);
    // Results arrive grouped by job; sorting restores seed order.
    std::sort(readings.begin(), readings.end(),
              [](const TSeedReading& a, const TSeedReading& b) { return a.Seed < b.Seed; });
    return readings;
}

// Adds figures under "name\tvalue" for each dimension that applies, and always to the total, so a
// statement counts once in the total and once per applicable dimension.
void TDimensionTally::Add(const TStatementChoices& choices, const TReadings& figures)
{
    for (const TDimensionInfo& info : StatementSpace()) {
        const int value = choices[info.Dimension];
        if (value == NotApplicable) {
            continue;
        }
        TReadings& kept =
            FFigures[std::string(info.Name) + "\t" + info.Values[static_cast<size_t>(value)]];
        for (int e = 0; e < EngineCount; ++e) {
            for (int m = 0; m < YearModeCount; ++m) {
                kept[e][m].Add(figures[e][m]);
            }
        }
    }
    for (int e = 0; e < EngineCount; ++e) {
        for (int m = 0; m < YearModeCount; ++m) {
            FTotal[e][m].Add(figures[e][m]);
        }
    }
}

namespace {

// Per cent with one decimal in five characters: 3 of 4 gives " 75.0"; nothing expected counts as
// 100.0.
std::string Share(int part, int whole)
{
    char text[16];
    std::snprintf(text, sizeof text, "%5.1f", whole ? 100.0 * part / whole : 100.0);
    return text;
}

// The statement count comes from the first engine and mode, since Add adds to every engine and
// mode together; dimension and value are cut to 26 and 34 characters.
std::string TableLine(const std::string& dimension, const std::string& value, const TReadings& r)
{
    char head[96];
    std::snprintf(head, sizeof head, "%-26.26s %-34.34s %5d", dimension.c_str(), value.c_str(),
                  r[0][0].Statements);
    std::string line = head;
    for (int e = 0; e < EngineCount; ++e) {
        for (int m = 0; m < YearModeCount; ++m) {
            line += "  " + Share(r[e][m].Right, r[e][m].Expected) + " " +
                    Share(r[e][m].StatementsRight, r[e][m].Statements);
        }
    }
    return line + "\n";
}

} // namespace

// Rows follow StatementSpace order, only for values seen, then the "all" row from the total.
std::string TDimensionTally::Table() const
{
    std::string text = "Share right, per cent: tx = transactions right of expected, st = "
                       "statements wholly right\n";
    char head[200];
    std::snprintf(head, sizeof head, "%-26s %-34s %5s", "dimension", "value", "stmts");
    text += head;
    for (int e = 0; e < EngineCount; ++e) {
        for (int m = 0; m < YearModeCount; ++m) {
            char column[64];
            std::snprintf(
                column, sizeof column, "  %-11.11s",
                (std::string(EngineNames[e]).substr(0, 3) + " " + (m == 0 ? "year" : "noyr"))
                    .c_str());
            text += column;
        }
    }
    text += "\n";
    std::snprintf(head, sizeof head, "%-26s %-34s %5s", "", "", "");
    text += head;
    for (int k = 0; k < EngineCount * YearModeCount; ++k) {
        text += "     tx    st";
    }
    text += "\n";
    for (const TDimensionInfo& info : StatementSpace()) {
        for (const char* value : info.Values) {
            const auto found = FFigures.find(std::string(info.Name) + "\t" + value);
            if (found != FFigures.end()) {
                text += TableLine(info.Name, value, found->second);
            }
        }
    }
    text += TableLine("all", "", FTotal);
    return text;
}

// The header lines start with "#", so ParseFigures, through TruthLines, skips them.
std::string TDimensionTally::FiguresText(const std::map<std::string, TReadings>& figures)
{
    std::string text = "# Generated statements read right, per dimension value, engine and reading "
                       "(see generated_statements_test.cpp)\n"
                       "# dimension\tvalue\tengine\treading\tright\texpected\tread\tstatements "
                       "right\tstatements\tsaid when right\tsilent when wrong\n";
    for (const TDimensionInfo& info : StatementSpace()) {
        for (const char* value : info.Values) {
            const auto found = figures.find(std::string(info.Name) + "\t" + value);
            if (found == figures.end()) {
                continue;
            }
            for (int e = 0; e < EngineCount; ++e) {
                for (int m = 0; m < YearModeCount; ++m) {
                    const TReadFigures& f = found->second[e][m];
                    text += found->first + "\t" + EngineNames[e] + "\t" + YearModeNames[m] + "\t" +
                            std::to_string(f.Right) + "\t" + std::to_string(f.Expected) + "\t" +
                            std::to_string(f.Read) + "\t" + std::to_string(f.StatementsRight) +
                            "\t" + std::to_string(f.Statements) + "\t" +
                            std::to_string(f.SaidWhenRight) + "\t" +
                            std::to_string(f.SilentWhenWrong) + "\n";
                }
            }
        }
    }
    return text;
}

// Lines with fewer than nine fields are skipped; nine-field lines leave the said and silent counts
// as initialised; std::stoi throws on a field that is not a number.
std::map<std::string, TReadings> TDimensionTally::ParseFigures(const std::string& text)
{
    std::map<std::string, TReadings> figures;
    for (const std::string& line : TruthLines(text)) {
        const std::vector<std::string> f = SplitTabs(line);
        if (f.size() < 9) {
            continue;
        }
        // Any engine or reading name other than the second counts as the first.
        int e = f[2] == EngineNames[1] ? 1 : 0;
        int m = f[3] == YearModeNames[1] ? 1 : 0;
        TReadFigures& kept = figures[f[0] + "\t" + f[1]][e][m];
        kept.Right = std::stoi(f[4]);
        kept.Expected = std::stoi(f[5]);
        kept.Read = std::stoi(f[6]);
        kept.StatementsRight = std::stoi(f[7]);
        kept.Statements = std::stoi(f[8]);
        if (f.size() >= 11) {
            kept.SaidWhenRight = std::stoi(f[9]);
            kept.SilentWhenWrong = std::stoi(f[10]);
        }
    }
    return figures;
}
