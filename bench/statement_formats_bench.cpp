// Reading statement exports from disk: a generated QIF file of n transactions and a
// single-line OFX file of a given size (banks often export the whole file as one line). The
// bytes-per-second figure is the one to watch: it stays the same as the files grow when the
// readers are linear.
//
// A read makes about 2 KB of objects per transaction. Freed memory is kept in the process
// (see KeepFreedMemory) and one untimed read comes first, so every iteration measures the
// reading rather than the first touch of fresh pages: that costs little on bare metal but
// 20-40 µs a page on the virtual machines this runs on (a 10 MB file makes about 150 MB of
// objects), and whether an iteration pays it again would otherwise depend on where the
// allocator's last long-lived block happens to lie. Without the untimed read, a file whose
// first read takes longer than the minimum time would be measured by that read alone.

#include "model/ParsedTransaction.h"
#include "statement-formats/OFXParser.h"
#include "statement-formats/QIFReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace {

std::string QIFText(int transactions)
{
    std::string text = "!Type:Bank\n";
    char record[256];
    for (int i = 0; i < transactions; ++i) {
        const int day = i % 28 + 1;
        const int month = i / 28 % 12 + 1;
        std::snprintf(record, sizeof record,
                      "D%02d/%02d/2023\nT-%d.%02d\nN%d\nPGROCERY STORE %d\nMCARD PURCHASE %06d\n"
                      "LFood:Groceries\nC*\n^\n",
                      month, day, i % 900 + 1, i % 100, 1000 + i % 5000, i % 97, i);
        text += record;
    }
    return text;
}

std::string OFXLine(size_t bytes)
{
    std::string text = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX><SIGNONMSGSRSV1><SONRS>"
                       "<STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20240131120000"
                       "<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1><BANKMSGSRSV1><STMTTRNRS>"
                       "<TRNUID>1<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>121000248"
                       "<ACCTID>123456789<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>"
                       "<DTSTART>20230101<DTEND>20231231";
    char record[320];
    for (int i = 0; text.size() < bytes; ++i) {
        std::snprintf(record, sizeof record,
                      "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>2023%02d%02d120000.000[-5:EST]"
                      "<TRNAMT>-%d.%02d<FITID>2023%08d<NAME>GROCERY STORE %d"
                      "<MEMO>CARD PURCHASE &amp; CASH BACK %06d</STMTTRN>",
                      i / 28 % 12 + 1, i % 28 + 1, i % 900 + 1, i % 100, i, i % 97, i);
        text += record;
    }
    text += "</BANKTRANLIST><LEDGERBAL><BALAMT>1000.00<DTASOF>20231231</LEDGERBAL></STMTRS>"
            "</STMTTRNRS></BANKMSGSRSV1></OFX>\n";
    return text;
}

class TBenchFile
{
public:
    explicit TBenchFile(const std::string& bytes)
        : FPath((std::filesystem::temp_directory_path() /
                 ("tallowby-bench-" + std::to_string(getpid()) + "-" +
                  std::to_string(bytes.size())))
                    .string())
    {
        std::ofstream(FPath, std::ios::binary) << bytes;
    }
    ~TBenchFile() { std::filesystem::remove(FPath); }
    String Path() const { return FromUtf8(FPath); }

private:
    std::string FPath;
};

const bool KeepFreedMemory = [] {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    return true;
}();

// As the window frees a file's transactions: its list first, oldest first.
void FreeAll(TParsedTransactionList& list)
{
    list.clear();
    FreeParsedAccounts();
}

void BM_ReadQIF(benchmark::State& state)
{
    const std::string text = QIFText(static_cast<int>(state.range(0)));
    const TBenchFile file(text);
    TParsedTransactionList list;
    const auto keep = [&list](TParsedTransaction* T) { list.emplace_back(T); };
    TQIFReader::ParseFile(file.Path(), nullptr, keep, nullptr, nullptr, nullptr, u"m/d/y", u"USD");
    FreeAll(list);
    for (auto _ : state) {
        const int n = TQIFReader::ParseFile(file.Path(), nullptr, keep, nullptr, nullptr, nullptr,
                                            u"m/d/y", u"USD");
        if (n != state.range(0)) {
            state.SkipWithError("not every transaction was read");
        }
        state.PauseTiming();
        FreeAll(list);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["transactions"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ReadQIF)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One transaction split into n parts: an "S" and a "$" line each.
std::string QIFSplitText(int parts)
{
    std::string text = "!Type:Bank\nD03/01/2024\nT-500.00\nPHardware Store\n";
    char split[64];
    for (int i = 0; i < parts; ++i) {
        std::snprintf(split, sizeof split, "SHome:Garden %06d\n$-0.%02d\n", i, i % 99 + 1);
        text += split;
    }
    return text + "^\n";
}

// Reading and freeing, both timed: a part leaves its parent's split list when freed, and the
// tool frees the accounts (which own the parts) before the transactions.
void BM_ReadAndFreeQIFSplits(benchmark::State& state)
{
    const std::string text = QIFSplitText(static_cast<int>(state.range(0)));
    const TBenchFile file(text);
    TParsedTransactionList list;
    const auto keep = [&list](TParsedTransaction* T) { list.emplace_back(T); };
    const auto read = [&] {
        TQIFReader::ParseFile(file.Path(), nullptr, keep, nullptr, nullptr, nullptr, u"m/d/y",
                              u"USD");
        FreeParsedAccounts();
        list.clear();
    };
    read();
    for (auto _ : state) {
        read();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["split lines"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ReadAndFreeQIFSplits)
    ->Arg(30000)
    ->Arg(100000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond);

void BM_ReadSingleLineOFX(benchmark::State& state)
{
    const std::string text = OFXLine(static_cast<size_t>(state.range(0)) << 20);
    const TBenchFile file(text);
    TParsedTransactionList list;
    const auto keep = [&list](TParsedTransaction* T) { list.emplace_back(T); };
    TOFXParser::ParseFile(file.Path(), nullptr, keep);
    FreeAll(list);
    int transactions = 0;
    for (auto _ : state) {
        transactions = TOFXParser::ParseFile(file.Path(), nullptr, keep);
        state.PauseTiming();
        FreeAll(list);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["transactions"] = transactions;
}
BENCHMARK(BM_ReadSingleLineOFX)->Arg(2)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
