// Extraction and line grouping of generated statements through PDFium: 10 and 100 pages of
// transaction rows. Target: under 2 ms per page. The time per page is reported as the
// "ms_per_page" counter.

#include "model/DateHelper.h"
#include "model/Runtime.h"
#include "statement/PDFExtractorPDFium.h"

// The test PDF writer is shared with the tests; the benchmarks do not link the test library.
#include "support/TestPdf.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

std::string TwoDigits(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// A statement page: a heading block, a column heading row and 40 transaction rows.
TTestPdf Statement(int pageCount)
{
    TTestPdf pdf;
    static const char* const Payees[] = {"COFFEE SHOP DOWNTOWN",       "GROCERY MARKET 123",
                                         "ONLINE TRANSFER TO SAVINGS", "CHECK 1043",
                                         "PAYROLL DEPOSIT ACME CORP",  "ATM WITHDRAWAL MAIN ST"};
    int row = 0;
    for (int p = 0; p < pageCount; ++p) {
        pdf.AddPage();
        pdf.Text(72, 750, "FIRST EXAMPLE BANK", 14, TTestFont::HelveticaBold);
        pdf.Text(72, 732, "CHECKING ACCOUNT STATEMENT  Page " + std::to_string(p + 1));
        pdf.Text(400, 732, "Statement period 01/01/2019 to 01/31/2019");
        pdf.Text(72, 700, "Date", 10, TTestFont::HelveticaBold);
        pdf.Text(140, 700, "Description", 10, TTestFont::HelveticaBold);
        pdf.Text(400, 700, "Amount", 10, TTestFont::HelveticaBold);
        pdf.Text(480, 700, "Balance", 10, TTestFont::HelveticaBold);
        for (int line = 0; line < 40; ++line, ++row) {
            const double y = 684 - line * 15.0;
            const int day = row % 28 + 1;
            pdf.Text(72, y, "01/" + TwoDigits(day) + "/2019");
            pdf.Text(140, y, Payees[row % 6]);
            pdf.Text(400, y,
                     (row % 3 == 0 ? "-" : "") + std::to_string(row % 500) + "." +
                         TwoDigits(row % 100));
            pdf.Text(480, y, "1," + std::to_string(100 + row % 900) + "." + TwoDigits(row % 97));
        }
    }
    return pdf;
}

const TTempPdf& StatementFile(int pageCount)
{
    static std::map<int, std::unique_ptr<TTempPdf>> files;
    auto& file = files[pageCount];
    if (!file) {
        file = std::make_unique<TTempPdf>(Statement(pageCount).WriteTemp("tallowby-bench"));
    }
    return *file;
}

// group false: PDFium's part only (runs, re-split); true: with line grouping and merging.
// table false: every rectangle's text and character lookup asked of PDFium, as a reference
// for the engine's character table.
void Measure(benchmark::State& state, bool group, bool table = true)
{
    const int pageCount = static_cast<int>(state.range(0));
    FormatSettings() = TFormatSettings::EnglishUS();
    TDateHelper::ResetState();
    if (!TPDFExtractorPDFium::LibraryAvailable()) {
        state.SkipWithError("libpdfium.so is not beside the benchmark");
        return;
    }
    const String path = FromUtf8(StatementFile(pageCount).Path());
    TPDFExtractorPDFium::SetCharacterTable(table);
    size_t runs = 0;
    for (auto _ : state) {
        TPDFExtractorPDFium engine;
        TPageList pages;
        if (group) {
            engine.Process(path, pages);
        } else {
            engine.Parse(path, pages);
        }
        runs = 0;
        for (const auto& page : pages) {
            runs += group ? page->Texts.size() : page->Chars.size();
        }
        benchmark::DoNotOptimize(runs);
    }
    TPDFExtractorPDFium::SetCharacterTable(true);
    state.counters["pages"] = pageCount;
    state.counters["runs_per_page"] = static_cast<double>(runs) / pageCount;
    state.counters["ms_per_page"] = benchmark::Counter(
        static_cast<double>(pageCount) / 1000.0,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ExtractAndGroup(benchmark::State& state)
{
    Measure(state, true);
}

void BM_ExtractOnly(benchmark::State& state)
{
    Measure(state, false);
}

void BM_ExtractThroughPdfiumCalls(benchmark::State& state)
{
    Measure(state, false, false);
}

BENCHMARK(BM_ExtractAndGroup)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractOnly)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractThroughPdfiumCalls)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace
