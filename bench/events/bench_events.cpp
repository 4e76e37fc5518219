// One event with two values sent to 1, 10, 100 and 1,000 component handlers through the bus, beside
// as many std::function handlers called directly with the same values. Prints both and the ratio
// (bus time over direct time) for each count; the goal, at 10 handlers, is at most 1.5.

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

// Used both to register the benchmarks and to rebuild their names in main, so the two cannot drift
// apart.
constexpr int kHandlerCounts[] = {1, 10, 100, 1000};
constexpr int kGoalHandlers = 10;
constexpr double kGoal = 1.5;

class CoinReceiver : public engine::Component {
public:
    // 64 bits wide because every send adds 1 and the benchmark library chooses how many iterations
    // run.
    int64_t total = 0;
    void AddCoins(int32_t amount, bool save) { total += save ? amount : -amount; }
};

// Owns the engine and, through it, the components; the receivers are plain pointers into it, valid
// only as long as this object lives.
struct World {
    engine::Engine engine;
    std::vector<CoinReceiver*> receivers;
    explicit World(int64_t handlers) {
        engine::Scene& scene = engine.CreateScene("Bench");
        for (int64_t i = 0; i < handlers; ++i)
            receivers.push_back(&scene.CreateObject("r" + std::to_string(i)).AddComponent<CoinReceiver>());
    }
    int64_t Total() const {
        int64_t sum = 0;
        for (const CoinReceiver* r : receivers) sum += r->total;
        return sum;
    }
};

// Building the world and subscribing happen before the timed loop, so only Send is measured.
void BM_BusSend(benchmark::State& state) {
    World world(state.range(0));
    for (CoinReceiver* r : world.receivers) Core::AddCoinEvent::Subscribe({r, &CoinReceiver::AddCoins});
    int32_t amount = 1;
    for (auto _ : state) {
        Core::AddCoinEvent::Send(amount, true);
        // Makes the compiler treat amount as possibly changed, so it cannot fold the argument into
        // a constant across iterations.
        benchmark::DoNotOptimize(amount);
    }
    // Reading the sum after the loop gives the handlers' additions a visible use, so they cannot
    // be dropped as dead work.
    benchmark::DoNotOptimize(world.Total());
    // Counts handler calls, not sends: 1,000 iterations with 10 handlers are 10,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Uses the same world and the same AddCoins as the bus benchmark, so only the way of reaching the
// handler differs.
void BM_DirectStdFunction(benchmark::State& state) {
    World world(state.range(0));
    std::vector<std::function<void(int32_t, bool)>> handlers;
    for (CoinReceiver* r : world.receivers)
        handlers.emplace_back([r](int32_t amount, bool save) { r->AddCoins(amount, save); });
    int32_t amount = 1;
    for (auto _ : state) {
        for (const auto& handler : handlers) handler(amount, true);
        benchmark::DoNotOptimize(amount);
    }
    benchmark::DoNotOptimize(world.Total());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Medians of several repetitions, so a busy machine moves both figures less.
void HandlerCounts(benchmark::internal::Benchmark* b) {
    // Each argument becomes part of the reported name, such as "BM_BusSend/10", which main looks
    // up.
    for (int count : kHandlerCounts) b->Arg(count);
    b->Repetitions(9)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_BusSend)->Apply(HandlerCounts);
BENCHMARK(BM_DirectStdFunction)->Apply(HandlerCounts);

}  // namespace

int main(int argc, char** argv) {
    bench::TimesByName times;
    if (!bench::RunAll(argc, argv, times)) return 1;
    for (int count : kHandlerCounts) {
        const std::string bus = "BM_BusSend/" + std::to_string(count);
        const std::string direct = "BM_DirectStdFunction/" + std::to_string(count);
        // 150 ns on the bus against 100 ns direct gives 1.50. Both times are in nanoseconds
        // because neither benchmark sets another unit.
        const auto ratio = times.Ratio(bus, direct);
        // Empty when a command-line filter left out either side; that count is skipped. Past this
        // point both Find calls below hold a value.
        if (!ratio) continue;
        std::printf("bus send to %4d handlers: %9.1f ns, %4d direct std::function calls: %9.1f ns, ratio: %.2f", count,
                    *times.Find(bus), count, *times.Find(direct), *ratio);
        if (count == kGoalHandlers) std::printf(" (goal: at most %.1f)", kGoal);
        std::printf("\n");
    }
    return 0;
}
