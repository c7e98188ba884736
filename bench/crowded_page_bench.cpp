// The recogniser on crowded pages, from 1,000 to 10,000 cells (dates, amounts and words in
// turn): all on one line (BM_OneLine), ten to a line without a heading (BM_TenPerLine: every
// line a table of its own), and four to a line under one Date / Description / Amount /
// Balance heading (BM_OneTable: one table of many lines). Line grouping and recognition are
// timed together; the cost must grow linearly with the cells (the reported complexity should
// read "N").
//
//   build/<type>/bin/bench_crowded_page_bench --benchmark_counters_tabular=true

#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "model/Runtime.h"
#include "statement/PDFExtractor.h"
#include "statement/PDFStatementParser.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

void AddRun(TPage& page, const char* text, int top, int left, int width)
{
    page.Chars.push_back(std::make_unique<TTextElement>(FromUtf8(text), top, left, 30, width));
}

// The text of cell k: a date, an amount or a word.
const char* CellText(int k, char* buffer, size_t size)
{
    switch (k % 3) {
    case 0:
        std::snprintf(buffer, size, "%02d/%02d/2019", 1 + k / 28 % 12, 1 + k % 28);
        break;
    case 1:
        std::snprintf(buffer, size, "%d.%02d", 10 + k % 9973, k % 100);
        break;
    default:
        std::snprintf(buffer, size, "SHOP%d", k);
        break;
    }
    return buffer;
}

// perLine cells to a line, 0 for all on one; raw runs as an engine delivers them.
std::unique_ptr<TPage> CrowdedPage(int cells, int perLine)
{
    auto page = std::make_unique<TPage>();
    page->Number = 1;
    page->Width = 2550;
    page->Height = 3300;
    char text[32];
    for (int k = 0; k < cells; ++k) {
        const int column = perLine == 0 ? k : k % perLine;
        const int row = perLine == 0 ? 0 : k / perLine;
        AddRun(*page, CellText(k, text, sizeof text), 100 + row * 40, 50 + column * 200, 150);
    }
    return page;
}

// A heading, then rows of date, description, amount and balance.
std::unique_ptr<TPage> TablePage(int cells)
{
    auto page = std::make_unique<TPage>();
    page->Number = 1;
    page->Width = 2550;
    page->Height = 3300;
    AddRun(*page, "Date", 60, 50, 100);
    AddRun(*page, "Description", 60, 450, 250);
    AddRun(*page, "Amount", 60, 1250, 150);
    AddRun(*page, "Balance", 60, 1650, 150);
    char text[32];
    for (int row = 0; row < cells / 4; ++row) {
        const int top = 100 + row * 40;
        std::snprintf(text, sizeof text, "%02d/%02d/2019", 1 + row / 28 % 12, 1 + row % 28);
        AddRun(*page, text, top, 50, 150);
        std::snprintf(text, sizeof text, "SHOP NUMBER %d", row);
        AddRun(*page, text, top, 450, 300);
        std::snprintf(text, sizeof text, "%d.%02d", 10 + row % 9973, row % 100);
        AddRun(*page, text, top, 1250, 120);
        std::snprintf(text, sizeof text, "%d.%02d", 100000 + row, row % 100);
        AddRun(*page, text, top, 1650, 150);
    }
    return page;
}

void PinState()
{
    FormatSettings() = TFormatSettings::EnglishUS();
    TDateHelper::ResetState();
    TDateHelper::SetPreferredDateFormat(u"m/d/y");
    StatementYear = 2019;
}

template <typename TMakePage> void Recognise(benchmark::State& state, TMakePage makePage)
{
    const int cells = static_cast<int>(state.range(0));
    TStringList engines;
    TPDFStatementParser::FillPDFLibraries(engines);
    size_t found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PinState();
        TPageList pages;
        pages.push_back(makePage(cells));
        TParsedTransactionList transactions;
        auto parser = std::make_unique<TPDFStatementParser>(static_cast<std::uint8_t>(PDFiumIndex));
        state.ResumeTiming();

        TPDFExtractor::GroupLines(*pages.front());
        parser->Run(pages, transactions);

        state.PauseTiming();
        found = transactions.size();
        transactions.clear();
        parser.reset();
        pages.clear();
        state.ResumeTiming();
    }
    state.counters["transactions"] = static_cast<double>(found);
    state.SetComplexityN(cells);
    FreeParsedAccounts();
}

void BM_OneLine(benchmark::State& state)
{
    Recognise(state, [](int cells) { return CrowdedPage(cells, 0); });
}

void BM_TenPerLine(benchmark::State& state)
{
    Recognise(state, [](int cells) { return CrowdedPage(cells, 10); });
}

void BM_OneTable(benchmark::State& state)
{
    Recognise(state, TablePage);
}

} // namespace

BENCHMARK(BM_OneLine)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_TenPerLine)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_OneTable)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
