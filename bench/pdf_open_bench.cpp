// Opening generated PDFs of 25 to 400 pages through the PDF library's façade: the open alone
// (header, cross-reference table, trailer, catalog), and the open with every page found and
// measured as the statement engine does. Both must grow linearly with the pages (the fitted
// complexity is printed as "BigO"); the 100-page file is the reference figure. Pages whose
// /Parent is missing are found by walking the tree from its root instead of by the sibling
// step: a flat tree of such pages must grow linearly too.

#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/Tamsel.h"

// The test PDF writer is shared with the tests; the benchmarks do not link the test library.
#include "support/TestPdf.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// One temporary file of each size, made once by Make (each maker keeps its own files).
template <typename TMake> const std::string& TempFileOf(int Pages, TMake Make)
{
    static std::map<int, TTempPdf> files;
    auto found = files.find(Pages);
    if (found == files.end()) {
        found = files.emplace(Pages, Make(Pages)).first;
    }
    return found->second.Path();
}

// Statement-like pages of 20 rows in a tree the test writer lays out.
const std::string& FileOf(int Pages)
{
    return TempFileOf(Pages, [](int Count) {
        TTestPdf pdf;
        for (int page = 0; page < Count; ++page) {
            pdf.AddPage();
            for (int row = 0; row < 20; ++row) {
                pdf.Text(72, 700 - 20 * row, "01/15/2019 COFFEE SHOP DOWNTOWN 4.50 1,234.56");
            }
        }
        return pdf.WriteTemp("pdf-open-bench");
    });
}

// A root of Pages kids none of which names its parent, all sharing one content stream.
const std::string& FlatFileWithoutParentsOf(int Pages)
{
    return TempFileOf(Pages, [](int Count) {
        std::string kids;
        std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>", "",
                                         "<< /Length 8 >>\nstream\nBT 0 Tw ET\nendstream"};
        for (int page = 0; page < Count; ++page) {
            kids += std::to_string(objects.size() + 1) + " 0 R ";
            objects.push_back("<< /Type /Page /MediaBox [0 0 612 792] /Contents 3 0 R >>");
        }
        objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(Count) + " >>";
        return WriteTempFile(PdfFromObjects(objects), "pdf-open-bench");
    });
}

void BM_OpenFile(benchmark::State& State)
{
    const std::u16string path = ZarnUTF8Decode(FileOf(int(State.range(0))));
    for (auto _ : State) {
        TTamsel library;
        const std::int32_t file = library.DAOpenFileReadOnly(path, u"");
        benchmark::DoNotOptimize(library.DAGetPageCount(file));
    }
    State.SetComplexityN(State.range(0));
}

// The open with every page found and measured.
void OpenAndFindPages(benchmark::State& State, const std::string& File)
{
    const std::u16string path = ZarnUTF8Decode(File);
    for (auto _ : State) {
        TTamsel library;
        const std::int32_t file = library.DAOpenFileReadOnly(path, u"");
        const std::int32_t count = library.DAGetPageCount(file);
        for (std::int32_t page = 1; page <= count; ++page) {
            const std::int32_t ref = library.DAFindPage(file, page);
            benchmark::DoNotOptimize(library.DAGetPageWidth(file, ref));
        }
    }
    State.SetComplexityN(State.range(0));
}

void BM_OpenAndFindPages(benchmark::State& State)
{
    OpenAndFindPages(State, FileOf(int(State.range(0))));
}

void BM_FindPagesWithoutParents(benchmark::State& State)
{
    OpenAndFindPages(State, FlatFileWithoutParentsOf(int(State.range(0))));
}

BENCHMARK(BM_OpenFile)->DenseRange(100, 400, 100)->Arg(25)->Arg(50)->Complexity(benchmark::oN);
BENCHMARK(BM_OpenAndFindPages)
    ->DenseRange(100, 400, 100)
    ->Arg(25)
    ->Arg(50)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_FindPagesWithoutParents)->DenseRange(1000, 4000, 1000)->Complexity(benchmark::oN);

} // namespace
