// CMaps: looking up every code of a large predefined CMap (UniJIS-UCS2-H), lookups as the
// number of ranges grows (target: O(log ranges)), and parsing ToUnicode CMaps of 1,000 to
// 100,000 entries (target: linear in entries; a 10,000-entry CMap well under 50 ms).

#include "pdf/text/CMapParser.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// A ToUnicode CMap of Entries bfchar entries in sections of 100, as writers make them.
std::string ToUnicodeCMap(int Entries)
{
    std::string Text = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                       "/CMapType 2 def\n1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
    char Line[64];
    for (int First = 0; First < Entries; First += 100)
    {
        const int Count = std::min(100, Entries - First);
        Text += std::to_string(Count) + " beginbfchar\n";
        for (int i = First; i < First + Count; ++i)
        {
            std::snprintf(Line, sizeof Line, "<%04X> <%04X>\n", i & 0xFFFF, 0x4E00 + (i & 0xFFF));
            Text += Line;
        }
        Text += "endbfchar\n";
    }
    return Text + "endcmap\nCMapName currentdict /CMap defineresource pop end end\n";
}

void BM_LookupEveryCodeOfUniJIS(benchmark::State& State)
{
    const auto CMap = ResourcesAddToUnicodeCMapFromString("", GetCMapAsString("UniJIS-UCS2-H"));
    TCMapUnits Units;
    for (auto _ : State)
    {
        int Mapped = 0;
        for (std::uint32_t Code = 0; Code <= 0xFFFF; ++Code)
        {
            Mapped += CMap->GetValue(Code, Units) > 0;
        }
        benchmark::DoNotOptimize(Mapped);
    }
    State.counters["ranges"] = double(CMap->CIDRanges().size());
    State.counters["ns_per_lookup"] = benchmark::Counter(
        double(State.iterations()) * 65536, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LookupEveryCodeOfUniJIS)->Unit(benchmark::kMillisecond);

void BM_ParseUniJIS(benchmark::State& State)
{
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(
            ResourcesAddToUnicodeCMapFromString("", GetCMapAsString("UniJIS-UCS2-H")));
    }
}
BENCHMARK(BM_ParseUniJIS)->Unit(benchmark::kMillisecond);

void BM_LookupByRangeCount(benchmark::State& State)
{
    TPelmarPDFLibraryCMap CMap;
    CMap.SetCMapType(cmapToUnicode);
    const std::uint32_t Ranges = std::uint32_t(State.range(0));
    for (std::uint32_t i = 0; i < Ranges; ++i)
    {
        CMap.AddBFRange(i * 4, i * 4 + 2, u"a");
    }
    TCMapUnits Units;
    CMap.GetValue(0, Units); // the sorted index is built on the first lookup
    std::uint32_t Code = 0;
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(CMap.GetValue(Code, Units));
        Code = (Code + 7919) % (Ranges * 4);
    }
    State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_LookupByRangeCount)
    ->RangeMultiplier(10)
    ->Range(100, 1000000)
    ->Complexity(benchmark::oLogN);

void BM_ParseToUnicode(benchmark::State& State)
{
    const std::string Text = ToUnicodeCMap(int(State.range(0)));
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(ResourcesAddToUnicodeCMapFromString("", Text));
    }
    State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_ParseToUnicode)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
