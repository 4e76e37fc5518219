// Random taps, quick and slow, over many level changes in one process: every level ends and the
// next one comes up within a bounded game time, so no tapping leaves the game stuck.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "app/systems.h"
#include "engine/content/content_source.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/script_source.h"
#include "engine/input/tap_script.h"
#include "engine/storage/persistent_path.h"
#include "game/events/game_events.h"
#include "game/gameplay/play_manager.h"
#include "game/registration.h"
#include "game/startup/game_manager.h"
#include "game/startup/game_start_initializer_in_editor.h"
#include "tests/e2e/catalogue.h"
#include "tests/e2e/centre_taps.h"
#include "tests/support/temp_folder.h"
#include "tuned_seed.h"

namespace fs = std::filesystem;

namespace {

const fs::path kContent = fs::path(PH_SOURCE_DIR) / "content";
constexpr double kFrame = 1.0 / 60.0;
#ifdef PH_SOAK_LEVEL_CHANGES
constexpr int kLevelChanges = PH_SOAK_LEVEL_CHANGES;
#else
constexpr int kLevelChanges = 15;
#endif
constexpr double kMaxSecondsPerLevel = 60.0;

// Taps at the screen's centre after gaps drawn from bursts of quick taps and slower ones.
engine::input::TapScript RandomTaps(uint64_t seed, double until) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> quick(0.04, 0.2), slow(0.2, 1.5);
    std::bernoulli_distribution burst(0.5);
    std::vector<double> times;
    for (double t = 0.3; t < until; t += burst(random) ? quick(random) : slow(random)) times.push_back(t);
    return e2e::CentreTaps(times, "random taps");
}

// Marks a level controller already counted (a new one may come up at the freed one's address).
class Seen : public engine::Component {};

class ReloadCounter : public engine::Component {
public:
    int count = 0;
    void OnLoad() { ++count; }
};

TEST(Soak, RandomTapsOverManyLevelsNeverLeaveTheGameStuck) {
    engine::log::SetPrinting(false);
    engine::log::Capture capture;
    const test_support::TempFolder scratch("soak");
    const fs::path data = scratch.path / "data";  // made by the game's first start
    engine::storage::SetPersistentDataPath(data);
    Core::GameStartInitializerInEditor::Reset();
    // Straight into the first level: the loading screen's own reload would count as a change.
    Core::GameManager::OpenLoadingScreenOverride = false;
    engine::content::Registry registry;
    game::RegisterGameTypes(registry);
    engine::content::Resources resources(kContent, registry);
    engine::content::ContentSource source(kContent, registry, resources);
    engine::content::Resources::SetCurrent(&resources);
    const double limit = (kLevelChanges + 1) * kMaxSecondsPerLevel;
    std::set<std::string> levels;
    int changes = 0;
    {
        engine::Engine game(engine::EngineConfig{.seed = e2e::kSeed});
        game.SetSceneSource(&source);
        app::AddGameSystems(game, std::make_unique<engine::input::ScriptInputSource>(RandomTaps(20240611, limit)));
        game.RequestLoadScene(source.BuildScenes().front());
        game.Frame(kFrame);
        auto& counter = game.PersistentScene().CreateObject("ReloadCounter").AddComponent<ReloadCounter>();
        Core::LoadCurrentProgressionEvent::Subscribe({&counter, &ReloadCounter::OnLoad});

        double now = kFrame, lastChange = 0.0, longest = 0.0;
        std::string level;
        while (changes < kLevelChanges && now - lastChange <= kMaxSecondsPerLevel) {
            game.Frame(kFrame);
            now += kFrame;
            if (Core::PlayManager::IsNull()) continue;
            engine::Object& controller = Core::PlayManager::Instance().Owner();
            if (controller.GetComponent<Seen>()) continue;
            // A new level controller: the previous level ended and the next one is up.
            controller.AddComponent<Seen>();
            level = controller.GetScene()->Name();
            levels.insert(level);
            if (lastChange > 0.0) {
                ++changes;
                longest = std::max(longest, now - lastChange);
            }
            lastChange = now;
        }
        EXPECT_EQ(changes, kLevelChanges)
            << "stuck in " << level << " for over " << kMaxSecondsPerLevel << " s of game time at " << now << " s";
        EXPECT_EQ(counter.count, changes) << "one reload asked for each level change";
        RecordProperty("longest_level_seconds", std::to_string(longest));
        Core::LoadCurrentProgressionEvent::Unsubscribe({&counter, &ReloadCounter::OnLoad});
    }
    // Won or lost, a level's end brings the next: the changes walk the catalogue in order.
    const std::vector<std::string> catalogue = e2e::Catalogue(kContent);
    const size_t met = std::min(catalogue.size(), static_cast<size_t>(kLevelChanges) + 1);
    EXPECT_EQ(levels, (std::set<std::string>(catalogue.begin(), catalogue.begin() + static_cast<long>(met))))
        << "every level of the catalogue the changes reach came up";
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 0);
    engine::content::Resources::SetCurrent(nullptr);
    Core::GameManager::OpenLoadingScreenOverride.reset();
    Core::GameStartInitializerInEditor::Reset();
    engine::log::SetPrinting(true);
}

}  // namespace
