// One engine frame over 1,000 objects with one per-frame component each, beside a plain loop of
// 1,000 virtual calls that really go through the pointer: what the lifecycle bookkeeping costs on
// top of the calls themselves.

#include <benchmark/benchmark.h>

#include <cstdio>

#include <memory>
#include <vector>

#include "bench/common/run_and_compare.h"
#include "bench/core/plain_loop.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

constexpr int kObjects = 1000;

struct Spinner : engine::Component {
    float angle = 0.0f;
    void Update() override { angle += 0.5f; }
};

void EngineFrame(benchmark::State& state) {
    engine::Engine engine;
    for (int i = 0; i < kObjects; ++i) engine.CreateObject("spinner").AddComponent<Spinner>();
    engine.Frame(1.0f / 60.0f);  // Start pass out of the way
    for (auto _ : state) {
        engine.Frame(0.0f);  // no physics step: the per-frame pass only
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(EngineFrame)->Repetitions(9)->ReportAggregatesOnly(true);

void PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<bench::PlainBase>> items;
    for (int i = 0; i < kObjects; ++i) items.push_back(bench::MakePlainSpinner());
    for (auto _ : state) {
        for (auto& item : items) item->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(PlainVirtualLoop)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    engine::log::SetPrinting(false);
    bench::TimesByName times;
    if (!bench::RunAll(argc, argv, times)) return 1;
    if (auto ratio = times.Ratio("EngineFrame", "PlainVirtualLoop"))
        std::printf("engine frame / plain virtual loop over %d objects: %.2fx (goal: at most 1.3x)\n", kObjects,
                    *ratio);
    return 0;
}
