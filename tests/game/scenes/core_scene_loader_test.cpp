// A core scene brings up the rest of the stack: the environment picked by the main counter, its
// user-interface scenes and the level picked by its own counter.

#include "game/events/game_events.h"
#include "game/persistence/save_data.h"
#include "game/persistence/user_data_controller.h"
#include "game/scenes/progression_manager.h"
#include "tests/game/scenes/stack_fixture.h"

namespace {

using namespace stack_testing;
using Core::SceneType;
using Strings = std::vector<std::string>;

class CoreSceneLoaderTest : public StackTest {
protected:
    // Call this before StartGame, because the counters are read from the files while the stack
    // comes up.
    void SaveCounters(int32_t main, std::map<std::string, int32_t> cores) {
        // A settings record of the current version, so the start keeps these.
        Core::GameSettingsSaveData settings;
        settings.version = "1.0";
        Core::UserDataController::SaveData(settings, "");
        Core::MainProgressionSaveData mainRecord;
        mainRecord.mainProgression = main;
        Core::UserDataController::SaveData(mainRecord, "");
        Core::CoreProgressionsSaveData coreRecord;
        coreRecord.coreProgressions = std::move(cores);
        Core::UserDataController::SaveData(coreRecord, "");
    }
};

// Loaded gives the scenes in load order: the core comes first because it brings up the others. The
// list per type is checked separately, since a scene could be loaded and yet be registered under
// the wrong type.
TEST_F(CoreSceneLoaderTest, AFreshStartLoadsCoreThenEnvironmentUiAndLevelEachListedUnderItsType) {
    StartGame(OneCore());
    EXPECT_EQ(Loaded(), (Strings{"First", "CoreA", "Env0", "Ui", "A0"}));
    EXPECT_EQ(Listed(SceneType::Core), Strings{"CoreA"});
    EXPECT_EQ(Listed(SceneType::Environment), Strings{"Env0"});
    EXPECT_EQ(Listed(SceneType::UI), Strings{"Ui"});
    EXPECT_EQ(Listed(SceneType::Level), Strings{"A0"});
    EXPECT_EQ(engine.ActiveScene()->Name(), "First") << "the first scene stays the active one";
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 0);
    EXPECT_EQ(capture.Count(engine::log::Level::Warning), 0);
}

TEST_F(CoreSceneLoaderTest, TheMainCounterPicksTheEnvironmentAndTheCoresCounterItsLevel) {
    Catalogue catalogue = OneCore();
    catalogue.environments = {"Env0", "Env1", "Env2"};
    catalogue.cores[0].levels = {"A0", "A1", "A2"};
    // Different counters, each of which would pick another entry from the other list.
    SaveCounters(5, {{"CoreA", 4}});
    StartGame(catalogue);
    EXPECT_EQ(Listed(SceneType::Environment), Strings{"Env2"}) << "main counter 5 modulo 3";
    EXPECT_EQ(Listed(SceneType::Level), Strings{"A1"}) << "core counter 4 modulo 3";
    // Starting the game only reads the main counter and does not advance it.
    EXPECT_EQ(Core::ProgressionManager::Instance().MainProgression(), 5);
}

// Each list falls back on its own: the core's filled UI list is used, while its empty environment
// list means the main one applies.
TEST_F(CoreSceneLoaderTest, ACoresOwnUiListReplacesTheMainOneWhileItsEmptyEnvironmentListDoesNot) {
    Catalogue catalogue = OneCore();
    catalogue.cores[0].uis = {"OwnUi1", "OwnUi2"};
    StartGame(catalogue);
    EXPECT_EQ(Listed(SceneType::Environment), Strings{"Env0"});
    // Two UI scenes in Override mode: the second load unloads the first.
    EXPECT_EQ(Listed(SceneType::UI), Strings{"OwnUi2"});
    EXPECT_EQ(Loaded(), (Strings{"First", "CoreA", "Env0", "OwnUi2", "A0"}));
}

// The mirror case of the test above. Together they show that filling one list of a core does not
// switch off the fallback for the other.
TEST_F(CoreSceneLoaderTest, ACoresOwnEnvironmentListReplacesTheMainOneWhileItsEmptyUiListDoesNot) {
    Catalogue catalogue = OneCore();
    catalogue.cores[0].environments = {"OwnEnv"};
    StartGame(catalogue);
    EXPECT_EQ(Loaded(), (Strings{"First", "CoreA", "OwnEnv", "Ui", "A0"}));
}

TEST_F(CoreSceneLoaderTest, TheBundleUsesOverrideForEnvironmentAndUi) {
    StartGame(OneCore());
    const Core::ActiveSceneBundle bundle = Core::LoaderDataPreparer::Instance().GetActiveSceneBundleForCore("CoreA");
    EXPECT_EQ(bundle.environmentLoadingType, Core::SceneLoadingType::Override);
    EXPECT_EQ(bundle.uiLoadingType, Core::SceneLoadingType::Override);
    ASSERT_EQ(bundle.environmentScene.size(), 2u);
    ASSERT_TRUE(bundle.level.has_value());
    EXPECT_EQ(bundle.level->Name(), "A0");
    // A bundle that nobody has filled says Additive and has no level. The Override values above
    // therefore come from the preparer and not from the type's defaults.
    const Core::ActiveSceneBundle fresh;
    EXPECT_EQ(fresh.environmentLoadingType, Core::SceneLoadingType::Additive);
    EXPECT_FALSE(fresh.level.has_value());
}

TEST_F(CoreSceneLoaderTest, TheSharedSwitchesHoldBackTheLevelOrEverything) {
    // The switches are static and so are set without a loader instance. This one must be set
    // before the start, because the level is loaded as part of it.
    Core::CoreSceneLoader::loadLevelByProgression = false;
    StartGame(OneCore());
    EXPECT_EQ(Loaded(), (Strings{"First", "CoreA", "Env0", "Ui"}));
    Core::CoreSceneLoader::loadActiveScenes = false;
    // The event makes the running core load its scenes again. With both switches off nothing new
    // comes, and the environment and UI scenes from the start are gone as well.
    Core::LoadCurrentProgressionEvent::Send();
    Step(3);
    EXPECT_EQ(Loaded(), (Strings{"First", "CoreA"}));
}

// A core without a relation is not fatal: the main lists still supply environment and UI. Only the
// level has no fallback, which gives exactly one error line with the core's name.
TEST_F(CoreSceneLoaderTest, ACoreWithoutARelationLoadsTheMainListsAndNamesItselfForTheMissingLevel) {
    Catalogue catalogue = OneCore();
    catalogue.progression = {"Stray"};
    StartGame(catalogue);
    EXPECT_EQ(Loaded(), (Strings{"First", "Stray", "Env0", "Ui"}));
    ASSERT_EQ(capture.Count(engine::log::Level::Error), 1);
    EXPECT_TRUE(capture.Contains("core 'Stray' has no levels"));
}

}  // namespace
