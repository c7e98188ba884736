// Date and amount recognition over the kind of text a statement page holds: every cell of a
// transaction table is asked whether it is a date and whether it is an amount.

#include "model/AmountHelper.h"
#include "model/DateHelper.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Deterministic so that runs compare.
class TGenerator
{
public:
    // One linear congruential step; the top 24 bits are returned because the low bits of a
    // power-of-two-modulus generator repeat with short periods.
    uint32_t Next()
    {
        // Unsigned arithmetic wraps modulo 2^32, so the overflow here is defined.
        FState = FState * 1664525u + 1013904223u;
        return FState >> 8;
    }
    // A value in [0, n); n must be above zero.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

private:
    // A fixed seed gives both benchmarks the same 4000 texts on every run.
    uint32_t FState = 12345u;
};

String Two(int n)
{
    // Pads to two digits: 7 gives "07", 12 gives "12".
    return (n < 10 ? u"0" : u"") + IntToStr(n);
}

// Kinds 0-4 are numeric and month-name dates, 5-9 are amounts in different dressings, 10 and 11
// are description text alone and with an amount, and 12-13 are fixed foreign and long-form dates
// with only the year varying.
std::vector<String> StatementTexts(int count)
{
    static const char16_t* const Months[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                             u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    static const char16_t* const Words[] = {
        u"PAYMENT THANK YOU",      u"Opening balance",  u"AMAZON MKTPLACE PMTS",
        u"Card No. 1234",          u"Interest charged", u"TRANSFER TO SAVINGS",
        u"Statement date",         u"Page 1 of 3",      u"Direct debit - Electricity",
        u"Balance brought forward"};
    TGenerator random;
    std::vector<String> texts;
    texts.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Days stop at 28 so that every generated date is valid in every month.
        const int day = 1 + random.Below(28);
        const int month = 1 + random.Below(12);
        const int year = 2015 + random.Below(10);
        // Up to 9,999,999 cents; for example, 123456 cents becomes "1234.56".
        const int cents = random.Below(10000000);
        const String amount = IntToStr(cents / 100) + u"." + Two(cents % 100);
        switch (random.Below(14)) {
        case 0:
            texts.push_back(Two(month) + u"/" + Two(day) + u"/" + IntToStr(year));
            break;
        case 1:
            texts.push_back(Two(day) + u"." + Two(month) + u"." + IntToStr(year));
            break;
        case 2:
            texts.push_back(String(Months[month - 1]) + u" " + IntToStr(day));
            break;
        case 3:
            texts.push_back(IntToStr(day) + u" " + Months[month - 1] + u" " + IntToStr(year));
            break;
        case 4:
            texts.push_back(IntToStr(year) + u"-" + Two(month) + u"-" + Two(day));
            break;
        case 5:
            texts.push_back(u"$" + amount);
            break;
        case 6:
            texts.push_back(u"(" + amount + u")");
            break;
        case 7:
            texts.push_back(amount + u" CR");
            break;
        case 8:
            // Decimal comma: "1234.56" becomes "1234,56 EUR".
            texts.push_back(StringReplace(amount, u".", u",", 0) + u" EUR");
            break;
        case 9:
            texts.push_back(u"-" + amount);
            break;
        case 10:
            texts.push_back(Words[random.Below(10)]);
            break;
        case 11:
            texts.push_back(String(Words[random.Below(10)]) + u" " + amount);
            break;
        case 12:
            texts.push_back(u"5 janvier " + IntToStr(year));
            break;
        default:
            texts.push_back(u"Thursday 3rd Oct " + IntToStr(year));
            break;
        }
    }
    return texts;
}

void ConvertDate(benchmark::State& state)
{
    // Settings and date-helper state are pinned before generating, so the first round starts from
    // the same state as the rest.
    FormatSettings() = TFormatSettings::EnglishUS();
    TDateHelper::ResetState();
    const std::vector<String> texts = StatementTexts(4000);
    for (auto _ : state) {
        for (const String& text : texts) {
            TDateTime date = 0;
            benchmark::DoNotOptimize(TDateHelper::ConvertDate(text, date, 0));
            benchmark::DoNotOptimize(date);
        }
        // Confirmation would otherwise carry over between rounds.
        TDateHelper::SetPreferredDateFormat(u"m/d/y");
    }
    // Items are iterations times 4000, so the rate reads as cells per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(ConvertDate)->Unit(benchmark::kMillisecond);

void ConvertAmount(benchmark::State& state)
{
    // Only the format settings are pinned for amounts; the same seed gives the same texts as
    // ConvertDate.
    FormatSettings() = TFormatSettings::EnglishUS();
    const std::vector<String> texts = StatementTexts(4000);
    for (auto _ : state) {
        for (const String& text : texts) {
            benchmark::DoNotOptimize(TAmountHelper::ConvertAmount(text));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(ConvertAmount)->Unit(benchmark::kMillisecond);

} // namespace
