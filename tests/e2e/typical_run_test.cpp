// The typical first run through the program's own set-up, headless, on a fresh data folder with
// the test level's losing tap script: the first tap starts the game flow and the gameplay screen; the
// death enters the lose state and shows the fail screen; the next tap asks for one reload, which
// brings up the next level of the catalogue with the progression advanced by exactly one and saved.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/systems.h"
#include "engine/content/content_source.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/script_source.h"
#include "engine/input/tap_script.h"
#include "engine/render/render_system.h"
#include "engine/storage/persistent_path.h"
#include "game/events/game_events.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"
#include "game/persistence/save_data.h"
#include "game/persistence/user_data_controller.h"
#include "game/registration.h"
#include "game/startup/game_manager.h"
#include "game/startup/game_start_initializer_in_editor.h"
#include "game/states/game_states.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_screen.h"
#include "tests/e2e/event_diary.h"
#include "tests/support/temp_folder.h"
#include "tuned_seed.h"

namespace fs = std::filesystem;

namespace {

const fs::path kContent = fs::path(PH_SOURCE_DIR) / "content";
constexpr float kFrame = 1.0f / 60.0f;

// The game as the program sets it up headless: the first scene of the build, every game system,
// the null renderer, taps from the script, a seed.
class TypicalRun : public ::testing::Test {
protected:
    TypicalRun()
        : data(scratch.path / "data"), resources(kContent, Registered()), source(kContent, registry, resources) {}

    void SetUp() override {
        engine::log::SetPrinting(false);
        // The tap script is timed from the level's start; the loading screen has tests of its own.
        Core::GameManager::OpenLoadingScreenOverride = false;
        engine::storage::SetPersistentDataPath(data);
        Core::GameStartInitializerInEditor::Reset();
        engine::content::Resources::SetCurrent(&resources);
        game = std::make_unique<engine::Engine>(engine::EngineConfig{.seed = e2e::kSeed});
        game->SetSceneSource(&source);
        app::AddGameSystems(*game, std::make_unique<engine::input::ScriptInputSource>(
                                       engine::input::LoadTapScript(kContent / "scripts" / "Level1.die.taps")));
        game->AddSystem(std::make_unique<engine::render::RenderSystem>());
        game->RequestLoadScene(source.BuildScenes().front());
        game->Frame(kFrame);  // the first scene is the active one before anything else is made
        ++frames;
        diary = &e2e::EventDiary::Attach(*game);
    }
    void TearDown() override {
        Core::GameManager::OpenLoadingScreenOverride.reset();
        game.reset();
        engine::content::Resources::SetCurrent(nullptr);
        engine::log::SetPrinting(true);
    }

    engine::content::Registry& Registered() {
        game::RegisterGameTypes(registry);
        return registry;
    }
    // Frames until `done` holds, at most `limit` seconds of them; the game time when it held, or -1.
    template <class F>
    double RunUntil(F done, double limit) {
        for (int i = 0; i < static_cast<int>(limit / kFrame); ++i) {
            game->Frame(kFrame);
            ++frames;
            if (done()) return frames * kFrame;
        }
        return -1.0;
    }
    std::vector<std::string> Loaded() const {
        std::vector<std::string> names;
        for (const engine::Scene* scene : game->LoadedScenes()) names.push_back(scene->Name());
        return names;
    }
    template <class State>
    static bool FlowIn() {
        Core::GameStateManager* manager = Core::GameStateManager::Instance.Get();
        return manager && dynamic_cast<State*>(manager->currentBehaviour.Component()) != nullptr;
    }
    Core::UIController* Screens() const { return game->FindComponent<Core::UIController>(); }
    bool ScreenShown(Core::ScreenCode code) const {
        for (Core::UIScreen* screen : game->FindComponents<Core::UIScreen>())
            if (screen->screenCode == code) return screen->Owner().ActiveInHierarchy();
        return false;
    }
    static int32_t SavedMain() {
        return Core::UserDataController::ReadData<Core::MainProgressionSaveData>("").mainProgression;
    }
    static std::map<std::string, int32_t> SavedCores() {
        return Core::UserDataController::ReadData<Core::CoreProgressionsSaveData>("").coreProgressions;
    }

    const test_support::TempFolder scratch{"typical"};
    const fs::path data;  // made by the game's first start
    engine::log::Capture capture;
    engine::content::Registry registry;
    engine::content::Resources resources;
    engine::content::ContentSource source;
    std::unique_ptr<engine::Engine> game;
    e2e::EventDiary* diary = nullptr;
    int frames = 0;
};

TEST_F(TypicalRun, TapToPlayDieSeeTheFailScreenTapAgainAndTheNextLevelComesUpWithTheProgressionSaved) {
    // Up: the first level's stack, the flow waiting for its first tap on the start screen.
    ASSERT_GT(RunUntil([&] { return !Core::PlayManager::IsNull() && Screens(); }, 1.0), 0.0);
    game->Frames(2, kFrame);
    frames += 2;
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"FirstScene", "GameplayCore", "Environment1", "GameUI", "Level1"}));
    EXPECT_TRUE(FlowIn<Core::GameStartState>());
    EXPECT_EQ(Screens()->CurrentScreen(), Core::ScreenCode::Start);
    EXPECT_TRUE(ScreenShown(Core::ScreenCode::Start));

    // The first tap (0.5 s): playing, and the gameplay screen instead of the start screen.
    const double playing = RunUntil([&] { return FlowIn<Core::GamePlayingState>(); }, 2.0);
    EXPECT_NEAR(playing, 0.5, 0.05);
    EXPECT_EQ(diary->screens, std::vector<Core::ScreenCode>{Core::ScreenCode::GamePlay});
    EXPECT_EQ(diary->playingStarts, 1);
    EXPECT_EQ(Screens()->CurrentScreen(), Core::ScreenCode::GamePlay);
    EXPECT_TRUE(ScreenShown(Core::ScreenCode::GamePlay));
    EXPECT_FALSE(ScreenShown(Core::ScreenCode::Start));
    EXPECT_EQ(Core::PlayManager::Instance().state, Core::PlayManager::State::Jumping);

    // The figure dies: the lose state, the fail screen, the progression advanced once and saved.
    const double died =
        RunUntil([&] { return Core::PlayManager::Instance().state == Core::PlayManager::State::Failed; }, 40.0);
    ASSERT_GT(died, 0.0) << "the figure never died";
    EXPECT_TRUE(FlowIn<Core::GameLoseState>());
    EXPECT_EQ(diary->screens,
              (std::vector<Core::ScreenCode>{Core::ScreenCode::GamePlay, Core::ScreenCode::LevelEndFail}));
    EXPECT_EQ(Screens()->CurrentScreen(), Core::ScreenCode::LevelEndFail);
    EXPECT_TRUE(ScreenShown(Core::ScreenCode::LevelEndFail));
    EXPECT_FALSE(ScreenShown(Core::ScreenCode::GamePlay));
    EXPECT_EQ(diary->progressions, 1);
    EXPECT_EQ(SavedMain(), 1);
    EXPECT_EQ(SavedCores(), (std::map<std::string, int32_t>{{"GameplayCore", 1}}));
    EXPECT_EQ(diary->reloads, 0) << "no reload before the player taps again";

    // The next tap (about 3 s after the death): one reload; the stack comes up again with the next level.
    ASSERT_GT(RunUntil([&] { return diary->reloads > 0; }, 8.0), 0.0);
    RunUntil([] { return false; }, 0.5);
    EXPECT_EQ(diary->reloads, 1);
    EXPECT_EQ(diary->progressions, 1) << "leaving the lost level does not advance it again";
    EXPECT_EQ(SavedMain(), 1);
    EXPECT_EQ(SavedCores(), (std::map<std::string, int32_t>{{"GameplayCore", 1}}));
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"FirstScene", "GameplayCore", "Environment2", "GameUI", "Level2"}));
    ASSERT_FALSE(Core::PlayManager::IsNull());
    EXPECT_EQ(Core::PlayManager::Instance().Owner().GetScene()->Name(), "Level2");
    EXPECT_EQ(Core::PlayManager::Instance().state, Core::PlayManager::State::WaitToStart);
    ASSERT_NE(Core::PlayManager::Instance().player.Get(), nullptr) << "the next level has its figure";
    EXPECT_TRUE(FlowIn<Core::GameStartState>()) << "a fresh game flow waits for the first tap";
    EXPECT_EQ(Screens()->CurrentScreen(), Core::ScreenCode::Start);
    EXPECT_TRUE(ScreenShown(Core::ScreenCode::Start));
    EXPECT_FALSE(ScreenShown(Core::ScreenCode::LevelEndFail));
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 0);
}

}  // namespace
