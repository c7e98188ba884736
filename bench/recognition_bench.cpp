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

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int LinesPerPage = 40;

// A minimal PDF: one Helvetica font, one content stream per page, a correct xref table.
std::string StatementPdf(int pages)
{
    std::vector<std::string> objects; // bodies, object n at index n - 1
    auto add = [&](const std::string& body) {
        objects.push_back(body);
        return static_cast<int>(objects.size());
    };
    const int catalog = add("");
    const int pageTree = add("");
    const int font = add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                         "/Encoding /WinAnsiEncoding >>");
    std::vector<int> kids;
    double balance = 10000;
    int day = 0;
    for (int p = 0; p < pages; ++p) {
        std::string content = "BT\n";
        auto text = [&](double x, double y, const std::string& s, double size) {
            char line[256];
            std::snprintf(line, sizeof line, "/F1 %.1f Tf 1 0 0 1 %.2f %.2f Tm (%s) Tj\n", size, x,
                          y, s.c_str());
            content += line;
        };
        text(40, 760, "Generated Example Bank", 14);
        char page[64];
        std::snprintf(page, sizeof page, "Page %d of %d", p + 1, pages);
        text(480, 760, page, 8);
        text(40, 720, "Date", 9);
        text(110, 720, "Description", 9);
        text(330, 720, "Withdrawals", 9);
        text(420, 720, "Deposits", 9);
        text(510, 720, "Balance", 9);
        for (int l = 0; l < LinesPerPage; ++l) {
            const double y = 700 - l * 16;
            const int month = 1 + (day / 28) % 12;
            const int dom = 1 + day % 28;
            ++day;
            char date[16];
            std::snprintf(date, sizeof date, "%02d/%02d/2019", month, dom);
            const bool deposit = l % 5 == 0;
            // Date and amount together never repeat: a repeat would be a duplicate.
            const int g = p * LinesPerPage + l;
            const double amount = 10 + (g * 37 % 9973) + (g % 100) / 100.0;
            balance += deposit ? amount : -amount;
            char money[32];
            std::snprintf(money, sizeof money, "%.2f", amount);
            char bal[32];
            std::snprintf(bal, sizeof bal, "%.2f", balance);
            text(40, y, date, 9);
            text(110, y, deposit ? "PAYROLL DEPOSIT ACME" : "CARD PURCHASE CORNER SHOP 1234", 9);
            text(deposit ? 420 : 330, y, money, 9);
            text(510, y, bal, 9);
        }
        content += "ET\n";
        const int stream = add("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" +
                               content + "endstream");
        kids.push_back(add("<< /Type /Page /Parent " + std::to_string(pageTree) +
                           " 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 " +
                           std::to_string(font) + " 0 R >> >> /Contents " + std::to_string(stream) +
                           " 0 R >>"));
    }
    objects[catalog - 1] = "<< /Type /Catalog /Pages " + std::to_string(pageTree) + " 0 R >>";
    std::string kidList;
    for (int k : kids) {
        kidList += std::to_string(k) + " 0 R ";
    }
    objects[pageTree - 1] =
        "<< /Type /Pages /Kids [" + kidList + "] /Count " + std::to_string(pages) + " >>";

    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t n = 0; n < objects.size(); ++n) {
        offsets.push_back(out.size());
        out += std::to_string(n + 1) + " 0 obj\n" + objects[n] + "\nendobj\n";
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root " +
           std::to_string(catalog) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

// One generated file per page count, removed at exit.
const std::string& StatementFile(int pages)
{
    struct TFiles
    {
        std::map<int, std::string> Paths;
        ~TFiles()
        {
            for (const auto& [count, path] : Paths) {
                std::filesystem::remove(path);
            }
        }
    };
    static TFiles files;
    std::string& path = files.Paths[pages];
    if (path.empty()) {
        path =
            (std::filesystem::temp_directory_path() /
             ("tallowby-bench-" + std::to_string(getpid()) + "-" + std::to_string(pages) + ".pdf"))
                .string();
        std::ofstream(path, std::ios::binary) << StatementPdf(pages);
    }
    return path;
}

void PinState()
{
    FormatSettings() = TFormatSettings::EnglishUS();
    TDateHelper::ResetState();
    TDateHelper::SetPreferredDateFormat(u"m/d/y");
    StatementYear = 2019;
}

void BM_Extraction(benchmark::State& state)
{
    if (!TPDFExtractorPDFium::LibraryAvailable()) {
        state.SkipWithError("PDFium is not available");
        return;
    }
    PinState();
    const String file = FromUtf8(StatementFile(static_cast<int>(state.range(0))));
    for (auto _ : state) {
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
        state.PauseTiming();
        auto pages = std::make_unique<TPageList>();
        TPDFExtractorPDFium extractor;
        extractor.Process(file, *pages);
        TParsedTransactionList transactions;
        auto parser = std::make_unique<TPDFStatementParser>(static_cast<std::uint8_t>(PDFiumIndex));
        state.ResumeTiming();

        parser->Run(*pages, transactions);

        state.PauseTiming();
        found = transactions.size();
        transactions.clear();
        parser.reset();
        pages.reset();
        PinState();
        state.ResumeTiming();
    }
    state.counters["pages"] = static_cast<double>(state.range(0));
    state.counters["transactions"] = static_cast<double>(found);
    FreeParsedAccounts();
}

} // namespace

BENCHMARK(BM_Extraction)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Recognition)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
