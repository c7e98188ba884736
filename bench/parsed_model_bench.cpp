// Freeing a large statement's transactions in the orders the program frees them: the window's
// list oldest first (as it is cleared), newest first, and the account before the list. The
// time per transaction stays the same as the statement grows while freeing is linear.

#include "model/ParsedTransaction.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

enum TFreeingOrder
{
    OldestFirst,
    NewestFirst,
    AccountFirst,
};

void BM_FreeTransactions(benchmark::State& state)
{
    const auto count = static_cast<size_t>(state.range(0));
    const auto order = static_cast<TFreeingOrder>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        TParsedAccount* account = NewParsedAccount(u"statement.qif");
        TParsedTransactionList window;
        window.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            window.push_back(std::make_unique<TParsedTransaction>(account));
            window.back()->SetDate(45000 + static_cast<double>(i % 365));
        }
        state.ResumeTiming();
        switch (order) {
        case OldestFirst:
            for (auto& T : window) {
                T.reset();
            }
            break;
        case NewestFirst:
            while (!window.empty()) {
                window.pop_back();
            }
            break;
        case AccountFirst:
            FreeParsedAccount(account);
            window.clear();
            break;
        }
        state.PauseTiming();
        if (order != AccountFirst) {
            FreeParsedAccount(account);
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}
BENCHMARK(BM_FreeTransactions)
    ->ArgsProduct({{25000, 100000, 400000}, {OldestFirst, NewestFirst, AccountFirst}})
    ->ArgNames({"transactions", "order"})
    ->Unit(benchmark::kMillisecond);

} // namespace
