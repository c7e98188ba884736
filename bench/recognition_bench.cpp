// Recognition against extraction: a generated bank statement of 10 and 100 pages (40
// transaction lines each) is extracted with PDFium (BM_Extraction) and recognised from the
// extracted pages (BM_Recognition, extraction outside the timing). Recognition should cost
// less than extraction and grow linearly with the pages.
//
//   build/<type>/bin/bench_recognition_bench --benchmark_counters_tabular=true

#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "model/Runtime.h"
#include "statement/PDFExtractorPDFium.h"
#include "statement/PDFStatementParser.h"
#include "support/TestPdf.h"

#include <benchmark/benchmark.h>


#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Rows are 16 points apart from y 700, so the fortieth lands at 700 - 39 * 16 = 76.
constexpr int LinesPerPage = 40;

// A statement of the given pages, LinesPerPage transaction lines each, in Helvetica.
TTestPdf StatementPdf(int pages)
{
    // The day counter runs across pages, so dates keep advancing; the balance starts at 10000 and
    // follows each line.
    TTestPdf pdf;
    double balance = 10000;
    int day = 0;
    for (int p = 0; p < pages; ++p) {
        pdf.AddPage();
        pdf.Text(40, 760, "Generated Example Bank", 14);
        pdf.Text(480, 760, "Page " + std::to_string(p + 1) + " of " + std::to_string(pages), 8);
        pdf.Text(40, 720, "Date", 9);
        pdf.Text(110, 720, "Description", 9);
        pdf.Text(330, 720, "Withdrawals", 9);
        pdf.Text(420, 720, "Deposits", 9);
        pdf.Text(510, 720, "Balance", 9);
        for (int l = 0; l < LinesPerPage; ++l) {
            const double y = 700 - l * 16;
            const int month = 1 + (day / 28) % 12;
            const int dom = 1 + day % 28;
            ++day;
            char date[16];
            std::snprintf(date, sizeof date, "%02d/%02d/2019", month, dom);
            // Every fifth line is a deposit, printed in the Deposits column at x 420; the rest go
            // under Withdrawals at x 330.
            const bool deposit = l % 5 == 0;
            // Date and amount together never repeat: a repeat would be a duplicate.
            const int g = p * LinesPerPage + l;
            // Because 37 and 9973 share no factor, g * 37 % 9973 differs for every g below 9973,
            // which covers the 4000 lines; g = 3 gives 10 + 111 + 0.03 = 121.03.
            const double amount = 10 + (g * 37 % 9973) + (g % 100) / 100.0;
            balance += deposit ? amount : -amount;
            char money[32];
            std::snprintf(money, sizeof money, "%.2f", amount);
            char bal[32];
            std::snprintf(bal, sizeof bal, "%.2f", balance);
            pdf.Text(40, y, date, 9);
            pdf.Text(110, y, deposit ? "PAYROLL DEPOSIT ACME" : "CARD PURCHASE CORNER SHOP 1234", 9);
            pdf.Text(deposit ? 420 : 330, y, money, 9);
            pdf.Text(510, y, bal, 9);
        }
    }
    return pdf;
}

// One generated file per page count, removed at exit.
const std::string& StatementFile(int pages)
{
    // The static map keeps each file for the process's life, so it is written once, on first
    // request.
    static std::map<int, TTempPdf> files;
    TTempPdf& file = files[pages];
    if (file.Empty()) {
        file = StatementPdf(pages).WriteTemp("tallowby-bench");
    }
    return file.Path();
}

void PinState()
{
    // The statement year 2019 matches the generated dates, and m/d/y matches their layout.
    FormatSettings() = TFormatSettings::EnglishUS();
    TDateHelper::ResetState();
    TDateHelper::SetPreferredDateFormat(u"m/d/y");
    StatementYear = 2019;
}

void BM_Extraction(benchmark::State& state)
{
    // Without PDFium the benchmark is skipped rather than failed.
    if (!TPDFExtractorPDFium::LibraryAvailable()) {
        state.SkipWithError("PDFium is not available");
        return;
    }
    PinState();
    const String file = FromUtf8(StatementFile(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        // The page list and extractor are built inside the loop, so their setup is part of the
        // extraction timing.
        TPageList pages;
        TPDFExtractorPDFium extractor;
        extractor.Process(file, pages);
        benchmark::DoNotOptimize(pages.data());
    }
    state.counters["pages"] = static_cast<double>(state.range(0));
}

void BM_Recognition(benchmark::State& state)
{
    if (!TPDFExtractorPDFium::LibraryAvailable()) {
        state.SkipWithError("PDFium is not available");
        return;
    }
    PinState();
    const String file = FromUtf8(StatementFile(static_cast<int>(state.range(0))));
    TStringList engines;
    TPDFStatementParser::FillPDFLibraries(engines);
    size_t found = 0;
    for (auto _ : state) {
        // Extraction and parser construction are untimed, so only Run is measured.
        state.PauseTiming();
        auto pages = std::make_unique<TPageList>();
        TPDFExtractorPDFium extractor;
        extractor.Process(file, *pages);
        TParsedTransactionList transactions;
        auto parser = std::make_unique<TPDFStatementParser>(static_cast<std::uint8_t>(PDFiumIndex));
        state.ResumeTiming();

        parser->Run(*pages, transactions);

        // Teardown is untimed, and PinState restores the date state that recognition changed, so
        // every round starts alike.
        state.PauseTiming();
        // Only the last round's count is reported.
        found = transactions.size();
        transactions.clear();
        parser.reset();
        pages.reset();
        PinState();
        state.ResumeTiming();
    }
    state.counters["pages"] = static_cast<double>(state.range(0));
    state.counters["transactions"] = static_cast<double>(found);
    // Releases the parsed accounts the recognition rounds left behind.
    FreeParsedAccounts();
}

} // namespace

// Ten and a hundred pages, so the rows show whether the cost grows linearly.
BENCHMARK(BM_Extraction)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Recognition)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
