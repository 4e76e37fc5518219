// One engine frame over 1,000 objects with one per-frame component each, beside a plain loop of
// 1,000 virtual calls: what the lifecycle bookkeeping costs on top of the calls themselves.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

constexpr int kObjects = 1000;

struct Spinner : engine::Component {
    float angle = 0.0f;
    void Update() override { angle += 0.5f; }
};

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainSpinner : PlainBase {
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
BENCHMARK(EngineFrame);

void PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> items;
    for (int i = 0; i < kObjects; ++i) items.push_back(std::make_unique<PlainSpinner>());
    for (auto _ : state) {
        for (auto& item : items) item->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(PlainVirtualLoop);

// Prints the ratio of the two, measured in this same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_name.function_name == "EngineFrame") _engine = run.GetAdjustedRealTime();
            if (run.run_name.function_name == "PlainVirtualLoop") _plain = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (_engine > 0 && _plain > 0)
            std::printf("engine frame / plain virtual loop over %d objects: %.2fx\n", kObjects, _engine / _plain);
    }

private:
    double _engine = 0, _plain = 0;
};

}  // namespace

int main(int argc, char** argv) {
    engine::log::SetPrinting(false);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
