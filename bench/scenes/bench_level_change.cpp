// A level change on the real content, headless: from LoadCurrentProgressionEvent (with the
// progression step the next-level button sends after it) to the first frame in which the new
// level is loaded, beside only parsing the JSON files of the scenes that change brings up. Prints
// both and the ratio: what unloading, building and waking the stack costs beyond reading it. The
// levels run as shipped and made 4 and 16 times larger (their pieces repeated along a longer
// course), so a cost that grows faster than the level shows as a ratio that climbs. As in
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
#include "engine/storage/persistent_path.h"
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
constexpr int kLevels = 16;  // Level1 .. Level16, the progression's levels
const int kSizes[] = {1, 4, 16};

// The level's pieces (everything built from a prefab but the camera, the start and the finish)
// repeated `times` times along x, each copy one course length further on; the finish and the
// bounds move to the end of the last copy.
nlohmann::json Scaled(const nlohmann::json& level, int times) {
    nlohmann::json out = level;
    if (times == 1) return out;
    float span = 120.0f;
    for (const auto& o : level["objects"])
        if (o.value("name", "") == "LevelBounds")
            for (const auto& c : o["components"])
                if (c.contains("fields") && c["fields"].contains("max") && c["fields"].contains("min"))
                    span = c["fields"]["max"][0].get<float>() - c["fields"]["min"][0].get<float>();
    const float shift = span * static_cast<float>(times - 1);
    nlohmann::json& objects = out["objects"];
    for (auto& o : objects) {
        if (o.value("prefab", "") == "Gameplay/Finish" && o.contains("position"))
            o["position"][0] = o["position"][0].get<float>() + shift;
        if (o.value("name", "") == "LevelBounds")
            for (auto& c : o["components"])
                if (c.contains("fields") && c["fields"].contains("max"))
                    c["fields"]["max"][0] = c["fields"]["max"][0].get<float>() + shift;
    }
    for (int k = 1; k < times; ++k)
        for (const auto& o : level["objects"]) {
            const std::string prefab = o.value("prefab", "");
            if (prefab.empty() || prefab == "Gameplay/LevelCamera" || prefab == "Gameplay/StartPillow" ||
                prefab == "Gameplay/Finish")
                continue;
            nlohmann::json copy = o;
            copy["name"] = o.value("name", "Piece") + "_" + std::to_string(k);
            if (!copy.contains("position")) copy["position"] = {0, 0, 0};
            copy["position"][0] = copy["position"][0].get<float>() + span * static_cast<float>(k);
            objects.push_back(std::move(copy));
        }
    return out;
}

std::string LevelName(int i) { return "Level" + std::to_string(i + 1); }

// The progression's levels at `times` their size, as JSON text, by level index.
std::vector<std::string> ScaledLevels(int times) {
    std::vector<std::string> texts;
    for (int i = 0; i < kLevels; ++i) {
        std::ifstream in(kContent / "scenes" / "Levels" / (LevelName(i) + ".json"));
        texts.push_back(Scaled(nlohmann::json::parse(in), times).dump(1));
    }
    return texts;
}

struct Registered {
    Registered() { game::RegisterGameTypes(registry); }
    engine::content::Registry registry;
};

// The scene files of one stack but its level: the core, an environment and the UI.
std::vector<std::string> StackTexts() {
    std::ifstream in(kContent / "build.json");
    const nlohmann::json build = nlohmann::json::parse(in);
    std::vector<std::string> texts;
    for (const auto& scene : build["scenes"]) {
        const std::string name = scene["name"].get<std::string>();
        if (name == "GameplayCore" || name == "Environment1" || name == "GameUI") {
            std::ifstream file(kContent / scene["path"].get<std::string>());
            texts.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
    }
    return texts;
}

void BM_LevelChange(benchmark::State& state) {
    const int times = static_cast<int>(state.range(0));
    const fs::path data = fs::temp_directory_path() / ("pillowhop-bench-level-" + std::to_string(::getpid()));
    fs::remove_all(data);
    engine::storage::SetPersistentDataPath(data);
    Registered types;
    engine::content::Resources resources(kContent, types.registry);
    engine::content::ContentSource source(kContent, types.registry, resources);
    const std::vector<std::string> levels = ScaledLevels(times);
    for (int i = 0; i < kLevels; ++i) source.AddSceneText(LevelName(i), levels[i]);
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

// The changes go through the levels in turn; so does the parse.
void BM_ParseTheSameJson(benchmark::State& state) {
    const std::vector<std::string> stack = StackTexts();
    const std::vector<std::string> levels = ScaledLevels(static_cast<int>(state.range(0)));
    if (stack.size() != 3) state.SkipWithError("the stack's scene files were not all found");
    size_t next = 0;
    for (auto _ : state) {
        for (const std::string& text : stack) {
            nlohmann::json document = nlohmann::json::parse(text);
            benchmark::DoNotOptimize(document);
        }
        nlohmann::json document = nlohmann::json::parse(levels[next]);
        benchmark::DoNotOptimize(document);
        next = (next + 1) % levels.size();
    }
}

// The save of one progression step alone, the same two records as the change writes, on the
// calling thread.
void BM_SaveProgression(benchmark::State& state) {
    const fs::path data = fs::temp_directory_path() / ("pillowhop-bench-save-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    engine::storage::SetPersistentDataPath(data);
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

BENCHMARK(BM_LevelChange)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ParseTheSameJson)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveProgression)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    engine::log::SetPrinting(false);
    // The change and the parsing take turns.
    bench::TimesByName times;
    if (!bench::RunAllInterleaved(argc, argv, times)) return 1;
    // Times are in the benchmarks' unit, microseconds here.
    std::printf("level size | change, request to first frame of the new level | parsing its scene files | ratio\n");
    for (int size : kSizes) {
        const std::string arg = "/" + std::to_string(size);
        auto change = times.Find("BM_LevelChange" + arg), parse = times.Find("BM_ParseTheSameJson" + arg);
        if (!change || !parse) continue;
        std::printf("x%-9d | %10.1f us %s | %10.1f us | %.2f (goal: at most 1.5, and 16667 us)\n", size, *change,
                    *change <= 16667.0 ? "(within a frame)" : "(PAST A FRAME)  ", *parse, *change / *parse);
    }
    if (auto save = times.Find("BM_SaveProgression"))
        std::printf("the progression save alone, now written off the frame: %.1f us\n", *save);
    return 0;
}
