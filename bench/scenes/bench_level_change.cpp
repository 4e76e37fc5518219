// A level change on the real content, headless: from LoadCurrentProgressionEvent (with the
// progression step the next-level button sends after it) to the first frame in which the new
// level is loaded, beside only parsing the JSON files of the scenes that change brings up. Prints
// both and the ratio: what unloading, building and waking the stack costs beyond reading it. As in
// the game's run, the progression save that the change makes is queued for the save writer's
// thread; that save is also timed on its own, written at once, for what its flushes to storage cost
// off the frame.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include "bench/common/run_and_compare.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/systems.h"
#include "engine/content/content_source.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input_source.h"
#include "engine/platform/persistent_path.h"
#include "game/events/game_events.h"
#include "game/persistence/save_data.h"
#include "game/persistence/save_utility.h"
#include "game/registration.h"
#include "game/scenes/scene_loader.h"

namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(PH_SOURCE_DIR) / "content";
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMaxFrames = 30;

struct Registered {
    Registered() { game::RegisterGameTypes(registry); }
    engine::content::Registry registry;
};

// The scene files of one stack: the build list entries the catalogue names for the first level.
std::vector<fs::path> StackFiles() {
    std::ifstream in(kContent / "build.json");
    const nlohmann::json build = nlohmann::json::parse(in);
    std::vector<fs::path> files;
    for (const auto& scene : build["scenes"]) {
        const std::string name = scene["name"].get<std::string>();
        if (name == "GameplayCore" || name == "Environment1" || name == "GameUI" || name == "TestLevel")
            files.push_back(kContent / scene["path"].get<std::string>());
    }
    return files;
}

void BM_LevelChange(benchmark::State& state) {
    const fs::path data = fs::temp_directory_path() / ("pillowhop-bench-level-" + std::to_string(::getpid()));
    fs::remove_all(data);
    engine::platform::SetPersistentDataPath(data);
    Registered types;
    engine::content::Resources resources(kContent, types.registry);
    engine::content::ContentSource source(kContent, types.registry, resources);
    engine::content::Resources::SetCurrent(&resources);
    Core::SaveUtility::StartBackgroundWrites();
    {
        engine::Engine engine;
        engine.SetSceneSource(&source);
        app::AddGameSystems(engine, nullptr);
        engine.RequestLoadScene(source.BuildScenes().front());
        engine.Frames(5, kFrame);
        int64_t frames = 0;
        for (auto _ : state) {
            Core::LoadCurrentProgressionEvent::Send();
            Core::ProgressionEvent::Send();
            // The level is requested once the core has come up; the change ends at the first frame
            // that has it loaded.
            int i = 0;
            for (; i < kMaxFrames; ++i) {
                engine.Frame(kFrame);
                ++frames;
                const auto& levels = Core::SceneLoader::Instance().ActiveScenes().at(Core::SceneType::Level);
                if (!levels.empty() && engine.GetSceneByName(levels.front())) break;
            }
            if (i == kMaxFrames) {
                state.SkipWithError("the new level did not come up");
                break;
            }
        }
        state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    }
    Core::SaveUtility::FinishBackgroundWrites();
    engine::content::Resources::SetCurrent(nullptr);
    fs::remove_all(data);
}

void BM_ParseTheSameJson(benchmark::State& state) {
    const std::vector<fs::path> files = StackFiles();
    if (files.size() != 4) state.SkipWithError("the stack's scene files were not all found");
    for (auto _ : state) {
        for (const fs::path& file : files) {
            std::ifstream in(file);
            nlohmann::json document = nlohmann::json::parse(in);
            benchmark::DoNotOptimize(document);
        }
    }
}

// The save of one progression step alone, the same two records as the change writes, on the
// calling thread.
void BM_SaveProgression(benchmark::State& state) {
    const fs::path data = fs::temp_directory_path() / ("pillowhop-bench-save-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    engine::platform::SetPersistentDataPath(data);
    Core::CoreProgressionsSaveData cores;
    cores.coreProgressions = {{"GameplayCore", 1}};
    Core::MainProgressionSaveData main;
    for (auto _ : state) {
        main.mainProgression += 1;
        cores.coreProgressions["GameplayCore"] += 1;
        Core::SavingManager::SaveDataTogether(cores, main, "");
    }
    fs::remove_all(data);
}

BENCHMARK(BM_LevelChange)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ParseTheSameJson)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveProgression)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    engine::log::SetPrinting(false);
    // The change and the parsing take turns (their repetitions in a random order), so a machine
    // that grows busy or quiet during the run weighs on both; a flag on the command line still wins.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    bench::TimesByName times;
    if (!bench::RunAll(count, args.data(), times)) return 1;
    if (auto ratio = times.Ratio("BM_LevelChange", "BM_ParseTheSameJson")) {
        // Times are in the benchmarks' unit, microseconds here.
        std::printf("level change, request to first frame of the new level: %.1f us\n", *times.Find("BM_LevelChange"));
        std::printf("parsing the same scene files only: %.1f us\n", *times.Find("BM_ParseTheSameJson"));
        std::printf("ratio: %.2f\n", *ratio);
        if (auto save = times.Find("BM_SaveProgression"))
            std::printf("the progression save alone, now written off the frame: %.1f us\n", *save);
    }
    return 0;
}
