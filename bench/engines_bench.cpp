// The two text engines over the statement corpus (../shared/corpus/statements), in one run:
// the built-in engine "Brisfen" against PDFium, extraction only (the engine's Parse), time
// per page as the "ms_per_page" counter. Goal: Brisfen at least twice as fast as PDFium per
// page, with no more memory. Memory is the peak resident size of a child process that
// reads every statement once with one engine, less that of a child that reads none
// ("peak_mb" counter; PDFium's figure includes its library).

#include "model/DateHelper.h"
#include "model/Runtime.h"
#include "statement/PDFExtractorPDFium.h"
#include "statement/PDFExtractorPelmar.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::vector<String>& Statements()
{
    static const std::vector<String> files = [] {
        std::vector<String> result;
        const fs::path root = fs::path(TALLOWBY_BENCH_CORPUS_DIR) / "statements";
        std::error_code ec;
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; ++it) {
            if (it->is_regular_file() && it->path().extension() == ".pdf") {
                result.push_back(FromUtf8(it->path().string()));
            }
        }
        std::sort(result.begin(), result.end());
        return result;
    }();
    return files;
}

std::unique_ptr<TPDFExtractor> Engine(bool Brisfen)
{
    if (Brisfen) {
        return std::make_unique<TPDFExtractorPelmar>();
    }
    return std::make_unique<TPDFExtractorPDFium>();
}

// Pages read; a file an engine refuses (a password) counts no pages.
std::size_t ReadAll(bool Brisfen)
{
    std::size_t pages = 0;
    for (const String& file : Statements()) {
        TPageList list;
        try {
            Engine(Brisfen)->Parse(file, list);
        } catch (const std::exception&) {
        }
        pages += list.size();
    }
    return pages;
}

// Peak resident size in MiB of a child that reads every statement (or none).
double ChildPeakMiB(int What)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (What >= 0) {
            ReadAll(What == 1);
        }
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void Measure(benchmark::State& state, bool Brisfen)
{
    FormatSettings() = TFormatSettings::EnglishUS();
    TDateHelper::ResetState();
    if (Statements().empty()) {
        state.SkipWithError("no statement corpus");
        return;
    }
    if (!Brisfen && !TPDFExtractorPDFium::LibraryAvailable()) {
        state.SkipWithError("libpdfium.so is not beside the benchmark");
        return;
    }
    std::size_t pages = 0;
    for (auto _ : state) {
        pages = ReadAll(Brisfen);
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = double(pages);
    state.counters["ms_per_page"] =
        benchmark::Counter(double(pages) / 1000.0, benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
    state.counters["peak_mb"] = ChildPeakMiB(Brisfen ? 1 : 0) - ChildPeakMiB(-1);
}

void BM_PDFium(benchmark::State& state)
{
    Measure(state, false);
}

void BM_Brisfen(benchmark::State& state)
{
    Measure(state, true);
}

BENCHMARK(BM_PDFium)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Brisfen)->Unit(benchmark::kMillisecond);

} // namespace
