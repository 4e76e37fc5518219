// One event with two values sent to 10 component handlers through the bus, beside 10
// std::function handlers called directly with the same values. Prints both and "ratio: X"
// (bus time over direct time); the goal is at most 3.

#include <benchmark/benchmark.h>

#include "bench/common/run_and_compare.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/events/game_events.h"

namespace {

constexpr int kHandlers = 10;

class CoinReceiver : public engine::Component {
public:
    int64_t total = 0;
    void AddCoins(int32_t amount, bool save) { total += save ? amount : -amount; }
};

struct World {
    engine::Engine engine;
    std::vector<CoinReceiver*> receivers;
    World() {
        engine::Scene& scene = engine.CreateScene("Bench");
        for (int i = 0; i < kHandlers; ++i)
            receivers.push_back(&scene.CreateObject("r" + std::to_string(i)).AddComponent<CoinReceiver>());
    }
    int64_t Total() const {
        int64_t sum = 0;
        for (const CoinReceiver* r : receivers) sum += r->total;
        return sum;
    }
};

void BM_BusSend(benchmark::State& state) {
    World world;
    for (CoinReceiver* r : world.receivers) Core::AddCoinEvent::Subscribe({r, &CoinReceiver::AddCoins});
    int32_t amount = 1;
    for (auto _ : state) {
        Core::AddCoinEvent::Send(amount, true);
        benchmark::DoNotOptimize(amount);
    }
    benchmark::DoNotOptimize(world.Total());
    state.SetItemsProcessed(state.iterations() * kHandlers);
}

void BM_DirectStdFunction(benchmark::State& state) {
    World world;
    std::vector<std::function<void(int32_t, bool)>> handlers;
    for (CoinReceiver* r : world.receivers)
        handlers.emplace_back([r](int32_t amount, bool save) { r->AddCoins(amount, save); });
    int32_t amount = 1;
    for (auto _ : state) {
        for (const auto& handler : handlers) handler(amount, true);
        benchmark::DoNotOptimize(amount);
    }
    benchmark::DoNotOptimize(world.Total());
    state.SetItemsProcessed(state.iterations() * kHandlers);
}

// Medians of several repetitions, so a busy machine moves both figures less.
BENCHMARK(BM_BusSend)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DirectStdFunction)->Repetitions(9)->ReportAggregatesOnly(true);

// Keeps each benchmark's median time per iteration (or its only run's, when repetitions are
// turned off on the command line) so the ratio can be printed after the run.

}  // namespace

int main(int argc, char** argv) {
    bench::TimesByName times;
    if (!bench::RunAll(argc, argv, times)) return 1;
    if (auto ratio = times.Ratio("BM_BusSend", "BM_DirectStdFunction")) {
        std::printf("bus send to %d handlers: %.1f ns, %d direct std::function calls: %.1f ns\n", kHandlers,
                    *times.Find("BM_BusSend"), kHandlers, *times.Find("BM_DirectStdFunction"));
        std::printf("ratio: %.2f (goal: at most 3)\n", *ratio);
    }
    return 0;
}
