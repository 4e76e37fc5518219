// One engine frame over 1,000 objects with one per-frame component each, beside a plain loop of
// 1,000 virtual calls that really go through the pointer: what the lifecycle bookkeeping costs on
// top of the calls themselves. Once with one component type, and once with four types in a fixed
// shuffled order on both sides, as real scenes mix them, so that neither side's calls are always
// guessed right.

#include <benchmark/benchmark.h>

#include <cstdio>

#include <memory>
#include <random>
#include <string>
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

struct Mover : engine::Component {
    float x = 0.0f, v = 1.0f;
    void Update() override { x += v * 0.016f; }
};

struct Counter : engine::Component {
    int frames = 0;
    void Update() override { ++frames; }
};

struct Blinker : engine::Component {
    float t = 0.0f;
    bool on = false;
    void Update() override {
        t += 0.016f;
        on = t > 0.5f;
    }
};

// The kind of each object in the mixed cases, the same for both sides.
std::vector<int> MixedKinds() {
    std::mt19937 random(7);
    std::vector<int> kinds;
    for (int i = 0; i < kObjects; ++i) kinds.push_back(static_cast<int>(random() % 4));
    return kinds;
}

void EngineFrameMixed(benchmark::State& state) {
    engine::Engine engine;
    for (int kind : MixedKinds()) {
        engine::Object& o = engine.CreateObject("mixed");
        if (kind == 0) o.AddComponent<Spinner>();
        if (kind == 1) o.AddComponent<Mover>();
        if (kind == 2) o.AddComponent<Counter>();
        if (kind == 3) o.AddComponent<Blinker>();
    }
    engine.Frame(1.0f / 60.0f);
    for (auto _ : state) engine.Frame(0.0f);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(EngineFrameMixed)->Repetitions(9)->ReportAggregatesOnly(true);

void PlainVirtualLoopMixed(benchmark::State& state) {
    std::vector<std::unique_ptr<bench::PlainBase>> items;
    for (int kind : MixedKinds()) items.push_back(bench::MakePlainKind(kind));
    for (auto _ : state) {
        for (auto& item : items) item->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(PlainVirtualLoopMixed)->Repetitions(9)->ReportAggregatesOnly(true);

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
    if (!bench::RunAllInterleaved(argc, argv, times)) return 1;
    if (auto ratio = times.Ratio("EngineFrame", "PlainVirtualLoop"))
        std::printf("engine frame / plain virtual loop over %d objects: %.2fx (goal: at most 1.3x)\n", kObjects,
                    *ratio);
    if (auto ratio = times.Ratio("EngineFrameMixed", "PlainVirtualLoopMixed"))
        std::printf("the same with four component types mixed: %.2fx (goal: at most 1.3x)\n", *ratio);
    return 0;
}
