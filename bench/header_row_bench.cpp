// Header recognition over one printed row of many heading-like texts (damaged or hostile
// pages print such rows): the cost should grow about linearly with the row's length.
//
//   build/<type>/bin/bench_header_row_bench

#include "model/DateHelper.h"
#include "model/Runtime.h"
#include "statement/CompleteTable.h"
#include "statement/PDFStatementParser.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// count headings of zero size on one row, then a transaction line for the scan to stop at.
// Two kinds of heading make a header that is rejected; three (with a description) one that is
// accepted and so goes through the header pass and the numbering of repeated headings.
void FillRow(TPage& page, int count, int kinds)
{
    static const char16_t* const Names[] = {u"Date", u"Amount", u"Description"};
    for (int k = 0; k < count; ++k) {
        page.Texts.push_back(std::make_unique<TTextElement>(Names[k % kinds], 500, k * 3, 0, 0));
    }
    page.Texts.push_back(std::make_unique<TTextElement>(u"01/15", 600, 100, 30, 60));
    page.Texts.push_back(std::make_unique<TTextElement>(u"COFFEE SHOP", 600, 300, 30, 200));
    page.Texts.push_back(std::make_unique<TTextElement>(u"12.50", 600, 600, 30, 60));
}

void BM_HeadingRow(benchmark::State& state)
{
    FormatSettings() = TFormatSettings::EnglishUS();
    TDateHelper::ResetState();
    TDateHelper::SetPreferredDateFormat(u"m/d/y");
    StatementYear = 2019;
    const int count = static_cast<int>(state.range(0));
    size_t headings = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TPage page;
        FillRow(page, count, static_cast<int>(state.range(1)));
        TPDFStatementParser parser(255);
        parser.CompleteTables.push_back(std::make_unique<TCompleteTable>(&parser.TableArena()));
        parser.CurrentTable = parser.CompleteTables.back().get();
        int index = 0;
        state.ResumeTiming();

        parser.FindHeader(page, page.Texts[0].get(), index);

        state.PauseTiming();
        headings = parser.CurrentTable->Header.Texts.size();
        state.ResumeTiming();
    }
    state.counters["headings"] = static_cast<double>(headings);
}
BENCHMARK(BM_HeadingRow)
    ->ArgsProduct({{300, 3000}, {2, 3}})
    ->ArgNames({"texts", "kinds"})
    ->Unit(benchmark::kMillisecond);

} // namespace
