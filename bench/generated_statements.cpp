// generated_statements: reads generated statements (tests/support/generator) with both
// engines, with the year set and without, and prints the share right per dimension value, as
// the test of generated statements does for its few hundred seeds; or writes seeds'
// statements and truth to a folder to look at them with statement_dump --check.
//
//   generated_statements [--shape NAME] [--seeds FIRST-LAST] [--jobs N] [--failures]
//   generated_statements [--shape NAME] --write FOLDER SEED...
//
// --failures also prints, for every reading that is not wholly right or that said something,
// the seed, its choices, how many rows it read right and whether it said anything. --jobs reads in
// N processes at once. --write makes FOLDER/seed-N.pdf and FOLDER/seed-N.tsv (a truth file whose
// comments give the choices and the statement_dump options a user's settings make). --shape
// makes the statements of a shape the reading is known to be misled by ("junk before date",
// see StatementGenerator.h), in place of those of the space.

#include "support/generator/GeneratedStatementReading.h"
#include "support/generator/StatementGenerator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

int Usage()
{
    std::string shapes;
    for (const TMisleadingShape shape : MisleadingShapes) {
        shapes += std::string("\n    \"") + ShapeName(shape) + "\"";
    }
    std::fprintf(stderr,
                 "usage: generated_statements [--shape NAME] [--seeds FIRST-LAST] [--jobs N] "
                 "[--failures]\n"
                 "       generated_statements [--shape NAME] --write FOLDER SEED...\n"
                 "shapes:%s\n",
                 shapes.c_str());
    return 2;
}

int Write(const std::filesystem::path& folder, const std::vector<std::uint32_t>& seeds,
          TMisleadingShape shape)
{
    std::filesystem::create_directories(folder);
    for (std::uint32_t seed : seeds) {
        const TGeneratedStatement statement = GenerateStatement(seed, shape);
        const std::string stem = "seed-" + std::to_string(seed);
        std::ofstream(folder / (stem + ".pdf"), std::ios::binary) << statement.Pdf.Bytes();
        std::ofstream(folder / (stem + ".tsv"), std::ios::binary) << statement.TruthFileText();
        std::printf("%s: statement_dump --check --dates %s --year %d %s\n", stem.c_str(),
                    statement.DateOrder.c_str(), statement.UserYear,
                    (folder / (stem + ".pdf")).c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::uint32_t first = 1;
    std::uint32_t last = 3000;
    int jobs = 1;
    bool failures = false;
    TMisleadingShape shape = TMisleadingShape::None;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--write" && i + 2 < argc) {
            std::vector<std::uint32_t> seeds;
            for (int k = i + 2; k < argc; ++k) {
                seeds.push_back(static_cast<std::uint32_t>(std::strtoul(argv[k], nullptr, 10)));
            }
            return Write(argv[i + 1], seeds, shape);
        } else if (arg == "--shape" && i + 1 < argc) {
            const std::string name = argv[++i];
            const auto named =
                std::find_if(std::begin(MisleadingShapes), std::end(MisleadingShapes),
                             [&name](TMisleadingShape s) { return name == ShapeName(s); });
            if (named == std::end(MisleadingShapes)) {
                return Usage();
            }
            shape = *named;
        } else if (arg == "--seeds" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%u-%u", &first, &last) != 2 || last < first) {
                return Usage();
            }
        } else if (arg == "--jobs" && i + 1 < argc) {
            jobs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--failures") {
            failures = true;
        } else {
            return Usage();
        }
    }
    if (!PrepareGeneratedReading()) {
        std::fputs("generated_statements: the PDFium library cannot be loaded\n", stderr);
        return 1;
    }

    TDimensionTally tally;
    for (const TSeedReading& reading : ReadSeeds(first, last, jobs, shape)) {
        tally.Add(reading.Choices, reading.Figures);
        for (int e = 0; failures && e < EngineCount; ++e) {
            for (int m = 0; m < YearModeCount; ++m) {
                const TReadFigures& f = reading.Figures[e][m];
                if (!f.StatementsRight || f.SaidWhenRight) {
                    std::printf("seed %u %s %s: %d of %d right, %d read%s; %s\n", reading.Seed,
                                EngineNames[e], YearModeNames[m], f.Right, f.Expected, f.Read,
                                f.SaidWhenRight     ? ", said something"
                                : f.SilentWhenWrong ? ", said nothing"
                                                    : "",
                                reading.Choices.Text().c_str());
                }
            }
        }
    }
    std::printf("%s", tally.Table().c_str());
    // What the reading said: nothing where it read right, something where it did not.
    for (int e = 0; e < EngineCount; ++e) {
        for (int m = 0; m < YearModeCount; ++m) {
            const TReadFigures& f = tally.Total()[e][m];
            std::printf("%s, %s: said something of %d statements read right, nothing of %d of "
                        "the %d read wrong\n",
                        EngineNames[e], YearModeNames[m], f.SaidWhenRight, f.SilentWhenWrong,
                        f.Statements - f.StatementsRight);
        }
    }
    return 0;
}
