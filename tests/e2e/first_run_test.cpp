// The typical first run of the game on the real content, headless: the version check on a fresh
// data folder, the first core with its stack, a level change that advances and saves the
// progression, and a second start that continues from it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "app/options.h"
#include "app/run.h"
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
#include "game/persistence/user_data_controller.h"
#include "game/registration.h"
#include "game/startup/game_manager.h"
#include "tests/e2e/catalogue.h"
#include "tests/e2e/scene_lookup.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

const fs::path kContent = fs::path(PH_SOURCE_DIR) / "content";
constexpr float kFrame = 1.0f / 60.0f;

// Stands in for the game flow machine's playing state, which is left when the scene that holds
// the machine is unloaded, and then sends these three events.
class PlayingStateStandIn : public engine::Component {
protected:
    void OnDestroy() override {
        Core::LevelEndedEvent::Send();
        Core::ProgressionEvent::Send();
        Core::GamePlayingEndedEvent::Send();
    }
};

// One run of the game on the real content, as the program sets it up.
class GameRun {
public:
    explicit GameRun(const fs::path& dataFolder)
        : resources(kContent, RegisteredTypes()), source(kContent, _registry, resources) {
        engine::storage::SetPersistentDataPath(dataFolder);
        engine::content::Resources::SetCurrent(&resources);
        engine.SetSceneSource(&source);
        app::AddGameSystems(engine, nullptr);
        engine.RequestLoadScene(source.BuildScenes().front());
    }
    ~GameRun() { engine::content::Resources::SetCurrent(nullptr); }

    void Frames(int count) { engine.Frames(count, kFrame); }
    Strings Loaded() const {
        Strings names;
        for (const engine::Scene* scene : engine.LoadedScenes()) names.push_back(scene->Name());
        return names;
    }
    // Leaves the level the way a player does: the request, and the playing state left as its
    // scene goes.
    void ChangeLevel(const std::string& level) {
        engine::Scene* scene = engine.GetSceneByName(level);
        ASSERT_NE(scene, nullptr) << level << " is not loaded";
        scene->CreateObject("GameStateManager").AddComponent<PlayingStateStandIn>();
        Core::LoadCurrentProgressionEvent::Send();
        Frames(3);
    }

private:
    engine::content::Registry& RegisteredTypes() {
        game::RegisterGameTypes(_registry);
        return _registry;
    }
    engine::content::Registry _registry;

public:
    engine::content::Resources resources;
    engine::content::ContentSource source;
    engine::Engine engine;
};

class FirstRun : public ::testing::Test {
protected:
    FirstRun() : data(scratch.path / "data") {
        engine::log::SetPrinting(false);
        Core::GameManager::LoadCoreByProgression = true;
        // These runs follow the scene stack from its first core; the loading screen before it has
        // tests of its own.
        Core::GameManager::OpenLoadingScreenOverride = false;
    }
    ~FirstRun() override {
        Core::GameManager::OpenLoadingScreenOverride.reset();
        engine::log::SetPrinting(true);
    }
    Strings Files() const {
        Strings names;
        for (const auto& entry : fs::directory_iterator(data)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The start-up's own log lines, in order.
    Strings StartLines() const {
        Strings lines;
        for (const std::string& text : capture.Texts())
            if (text == "Inside delete save files" || text == "Main save data not found" ||
                text == "Save version is different deleting")
                lines.push_back(text);
        return lines;
    }
    static int32_t SavedMain() {
        return Core::UserDataController::ReadData<Core::MainProgressionSaveData>("").mainProgression;
    }
    static std::map<std::string, int32_t> SavedCores() {
        return Core::UserDataController::ReadData<Core::CoreProgressionsSaveData>("").coreProgressions;
    }

    const test_support::TempFolder scratch{"e2e"};
    const fs::path data;  // made by the game's first start
    engine::log::Capture capture;
};

const Strings kFirstLevelStack = {"FirstScene", "GameplayCore", "Environment1", "GameUI", "Level1"};
const Strings kSecondLevelStack = {"FirstScene", "GameplayCore", "Environment2", "GameUI", "Level2"};

TEST_F(FirstRun, AFreshFolderGetsTheSettingsFileAndTheFirstCoreWithItsStack) {
    GameRun run(data);
    run.Frames(3);
    EXPECT_EQ(StartLines(), (Strings{"Inside delete save files", "Main save data not found"}));
    EXPECT_EQ(Files(), Strings{"Core.GameSettingsSaveData.save"});
    ASSERT_NE(Core::GameManager::DevelopmentSettings(), nullptr);
    EXPECT_EQ(Core::UserDataController::ReadData<Core::GameSettingsSaveData>("").version,
              Core::GameManager::DevelopmentSettings()->saveVersion);
    EXPECT_EQ(run.Loaded(), kFirstLevelStack);
    EXPECT_EQ(run.engine.ActiveScene()->Name(), "FirstScene");
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 0);
    EXPECT_EQ(capture.Count(engine::log::Level::Warning), 0);
}

TEST_F(FirstRun, TheShippedStartShowsTheLoadingPanelForHalfASecondThenTheStartScreenWithinASecond) {
    Core::GameManager::OpenLoadingScreenOverride.reset();  // as shipped
    GameRun run(data);
    run.Frames(3);
    EXPECT_EQ(run.Loaded(), (Strings{"FirstScene", "LoadingScreenCore"}));
    // Frame by frame: the panel covers a short minimum however quick the loading is, and then the
    // first level's start screen follows at once.
    int lastPanelFrame = 3, startScreenFrame = -1;
    for (int frame = 4; frame <= 120 && startScreenFrame < 0; ++frame) {
        run.Frames(1);
        const engine::Object* panel = e2e::FindObject(run.engine, "LoadingScreenCore", "Canvas/LoadingPanel");
        if (panel && panel->ActiveInHierarchy()) lastPanelFrame = frame;
        const engine::Object* start = e2e::FindObject(run.engine, "GameUI", "Canvas/StartScreen");
        if (start && start->ActiveInHierarchy()) startScreenFrame = frame;
        if (frame <= 27) {
            EXPECT_TRUE(panel && panel->ActiveInHierarchy()) << "the panel went at frame " << frame;
        }
    }
    EXPECT_GE(lastPanelFrame, 27) << "at least about half a second of the panel";
    ASSERT_GT(startScreenFrame, 0) << "no start screen within two seconds";
    EXPECT_LE(startScreenFrame, 60) << "the start screen is up within a second of the window";
    EXPECT_LE(startScreenFrame - lastPanelFrame, 3) << "nothing but the loading stands between the two";
    EXPECT_EQ(run.Loaded(), kFirstLevelStack);
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 0);
}

TEST_F(FirstRun, ALevelChangeClearsAndReloadsTheStackAndAdvancesAndSavesTheProgression) {
    GameRun run(data);
    run.Frames(3);
    run.ChangeLevel("Level1");
    EXPECT_EQ(run.Loaded(), kSecondLevelStack);
    EXPECT_EQ(SavedMain(), 1);
    EXPECT_EQ(SavedCores(), (std::map<std::string, int32_t>{{"GameplayCore", 1}}));
    EXPECT_EQ(Files(), (Strings{"Core.CoreProgressionsSaveData.save", "Core.GameSettingsSaveData.save",
                                "Core.MainProgressionSaveData.save"}));
    // The rest of the catalogue in order, each with the environment its place picks (four, cycling).
    const Strings catalogue = e2e::Catalogue();
    ASSERT_GE(catalogue.size(), 2u);
    for (size_t i = 1; i < catalogue.size(); ++i) {
        const std::string environment = "Environment" + std::to_string(i % 4 + 1);
        EXPECT_EQ(run.Loaded(), (Strings{"FirstScene", "GameplayCore", environment, "GameUI", catalogue[i]}));
        run.ChangeLevel(catalogue[i]);
    }
    // After the last place the first level comes again, with the environment of the place after it.
    const std::string wrapped = "Environment" + std::to_string(catalogue.size() % 4 + 1);
    EXPECT_EQ(run.Loaded(), (Strings{"FirstScene", "GameplayCore", wrapped, "GameUI", "Level1"}))
        << "after the last level the core's list starts again";
    EXPECT_EQ(SavedMain(), static_cast<int>(catalogue.size()));
    EXPECT_EQ(StartLines().size(), 2u) << "the start-up ran once";
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 0);
}

TEST_F(FirstRun, ASecondStartOnTheSameFolderContinuesFromTheSavedProgression) {
    {
        GameRun first(data);
        first.Frames(3);
        first.ChangeLevel("Level1");
    }
    capture.Clear();
    GameRun second(data);
    second.Frames(3);
    EXPECT_EQ(StartLines(), Strings{"Inside delete save files"});
    EXPECT_EQ(second.Loaded(), kSecondLevelStack);
    EXPECT_EQ(SavedMain(), 1);
}

TEST_F(FirstRun, AChangedSaveVersionDeletesTheOldSaves) {
    fs::create_directories(data);
    engine::storage::SetPersistentDataPath(data);
    Core::GameSettingsSaveData old;
    old.version = "an older build";
    Core::UserDataController::SaveData(old, "");
    Core::CoinSaveData coins;
    coins.coinAmount = 250;
    Core::UserDataController::SaveData(coins, "");
    Core::MainProgressionSaveData main;
    main.mainProgression = 1;
    Core::UserDataController::SaveData(main, "");

    GameRun run(data);
    run.Frames(3);
    EXPECT_EQ(StartLines(), (Strings{"Inside delete save files", "Save version is different deleting"}));
    EXPECT_EQ(Files(), Strings{"Core.GameSettingsSaveData.save"});
    EXPECT_EQ(Core::UserDataController::ReadData<Core::CoinSaveData>("").coinAmount, 0);
    EXPECT_EQ(run.Loaded(), kFirstLevelStack);
}

TEST_F(FirstRun, TheProgramRunsTheFirstRunAndStartsALevelByName) {
    app::Options options;
    options.headless = true;
    options.seconds = 30;
    options.dataDir = data.string();
    EXPECT_EQ(app::RunHeadless(options), 0);
    // The program also keeps the lock that tells a second instance the folder is in use.
    EXPECT_EQ(Files(), (Strings{"Core.GameSettingsSaveData.save", "pillowhop.lock"}));
    EXPECT_EQ(StartLines(), (Strings{"Inside delete save files", "Main save data not found"}));

    options.scene = "Level3";
    options.seconds = 1;
    EXPECT_EQ(app::RunHeadless(options), 0);
    EXPECT_EQ(SavedCores(), (std::map<std::string, int32_t>{{"GameplayCore", 2}}))
        << "the core's count points at its third level";
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 0);
}

}  // namespace
