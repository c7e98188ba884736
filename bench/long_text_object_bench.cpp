// The built-in engine on one page whose content is a single text object of many strings shown
// on one line (100,000 to 1,000,000 Tj, 1.3 to 13 MB of content): the time must grow
// linearly with the operators (the reported complexity should read "N") and stay within a
// few seconds for a million in an optimised build; the text-block list holds every glyph.
// BM_OneLongString: the engine itself on one string of 1 to 10 million characters without a
// blank, which it cuts into runs of at most a thousand: linear as well.
// The "peak_mb" counter is the process's peak resident size after the run.
//
//   build/release/bin/bench_long_text_object_bench --benchmark_counters_tabular=true

#include "pdf/text/TamselText.h"
#include "statement/PDFExtractorPelmar.h"

#include "support/TestPdf.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

std::string OneTextObject(std::int64_t Strings)
{
    std::string content = "BT /F1 12 Tf 100 700 Td ";
    content.reserve(content.size() + std::size_t(Strings) * 13 + 2);
    for (std::int64_t i = 0; i < Strings; ++i) {
        content += "(abcdefg) Tj ";
    }
    return OnePageOfContent(content + "ET");
}

void PeakCounter(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_mb"] = double(usage.ru_maxrss) / 1024;
}

void BM_OneTextObject(benchmark::State& state)
{
    const TTempPdf file = WriteTempFile(OneTextObject(state.range(0)), "tallowby-bench");
    std::int64_t units = 0;
    for (auto _ : state) {
        TPelmarPDFLibrary library;
        TPDFExtractorPelmar::SetExtractionOptions(library);
        const std::int32_t handle =
            library.DAOpenFileReadOnly(std::u16string(file.Path().begin(), file.Path().end()), u"");
        library.DASetTextExtractionWordGap(TPDFExtractorPelmar::WordGap);
        const std::int32_t list =
            library.DAExtractPageTextBlocks(handle, library.DAFindPage(handle, 1), 3);
        units = 0;
        for (std::int32_t i = 1; i <= library.DAGetTextBlockCount(list); ++i) {
            units += std::int64_t(library.DAGetTextBlockText(list, i).size());
        }
        library.DAReleaseTextBlocks(list);
    }
    state.counters["units"] = double(units);
    PeakCounter(state);
    state.SetComplexityN(state.range(0));
}

void BM_OneLongString(benchmark::State& state)
{
    const std::string text(std::size_t(state.range(0)), 'x');
    const TTempPdf file = WriteTempFile(
        OnePageOfContent("BT /F1 0.01 Tf 20 700 Td (" + text + ") Tj ET"), "tallowby-bench");
    std::size_t runs = 0;
    for (auto _ : state) {
        TPDFExtractorPelmar engine;
        TPageList pages;
        engine.Parse(std::u16string(file.Path().begin(), file.Path().end()), pages);
        runs = pages.empty() ? 0 : pages[0]->Chars.size();
    }
    state.counters["runs"] = double(runs);
    PeakCounter(state);
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_OneTextObject)
    ->Arg(100000)
    ->Arg(300000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK(BM_OneLongString)
    ->Arg(1000000)
    ->Arg(3000000)
    ->Arg(10000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
