// The start-up component: settings, version check, loader and catalogue, the first core, and the
// restart on LoadCurrentProgressionEvent.

#include "game/startup/game_manager.h"
#include "game/events/game_events.h"
#include "game/events/mediator.h"
#include "game/persistence/save_data.h"
#include "game/persistence/user_data_controller.h"
#include "game/scenes/progression_manager.h"
#include "tests/game/scenes/stack_fixture.h"

namespace {

using namespace stack_testing;
using Core::GameManager;
using Core::SceneType;
using Strings = std::vector<std::string>;

using GameManagerTest = StackTest;

TEST_F(GameManagerTest, SetUpLoadsTheSettingsChecksTheVersionAndLoadsTheCurrentCore) {
    // The settings are reached through a static call, so this also shows that nothing is left over
    // from an earlier test.
    EXPECT_EQ(GameManager::DevelopmentSettings(), nullptr) << "absent before the set-up";
    StartGame(OneCore());
    ASSERT_NE(GameManager::DevelopmentSettings(), nullptr);
    EXPECT_EQ(GameManager::DevelopmentSettings()->saveVersion, "1.0");
    EXPECT_EQ(capture.Count("Inside delete save files"), 1);
    EXPECT_EQ(Loaded(), (Strings{"First", "CoreA", "Env0", "Ui", "A0"}));
    // The restart handler must be registered exactly once, or one request would clear and load the
    // stack twice.
    EXPECT_EQ(Core::Mediator::Instance().HandlerCount(Core::LoadCurrentProgressionEvent::Key()), 1u);
}

TEST_F(GameManagerTest, WithoutLoadCoreByProgressionEverythingButTheCoreIsSetUp) {
    // The flag is static and has to be set before StartGame, since the manager reads it while the
    // first scene is set up.
    GameManager::LoadCoreByProgression = false;
    StartGame(OneCore());
    EXPECT_EQ(Loaded(), Strings{"First"});
    EXPECT_NE(GameManager::DevelopmentSettings(), nullptr);
    EXPECT_TRUE(capture.Contains("Main save data not found"));
    EXPECT_FALSE(Core::SceneLoader::IsNull());
    EXPECT_FALSE(Core::LoaderDataPreparer::IsNull());
    // The restart handler is registered even though no core was loaded, so a later request can
    // still bring one up.
    EXPECT_EQ(Core::Mediator::Instance().HandlerCount(Core::LoadCurrentProgressionEvent::Key()), 1u);

    // Loading the core by hand ends in the same five scenes as a normal start, which shows that
    // the loader and the catalogue were ready.
    GameManager::Instance().LoadCore("CoreA", Core::SceneLoadingType::Override);
    Step(2);
    EXPECT_EQ(Loaded(), (Strings{"First", "CoreA", "Env0", "Ui", "A0"}));
}

TEST_F(GameManagerTest, TheLoadingScreenCoreComesFirstAndTheCurrentCoreOnlyOnRequest) {
    Catalogue catalogue = OneCore();
    WriteSettings();
    AddScenesOf(catalogue, /*openLoadingScreen=*/true);
    AddPlainScene("LoadingCore");
    // The id must match the one the manager looks up for the loading screen, "loadingScreenCore";
    // the value is the scene to load.
    catalogue.additional = {{"loadingScreenCore", "LoadingCore"}};
    WriteCatalogue(catalogue);
    engine.RequestLoadScene("First");
    Step(3);
    EXPECT_EQ(Loaded(), (Strings{"First", "LoadingCore"}));
    // The loading core is listed as a core like any other, which is what lets the later request
    // clear it before CoreA comes up.
    EXPECT_EQ(Listed(SceneType::Core), Strings{"LoadingCore"});

    Core::LoadCurrentProgressionEvent::Send();
    Step(3);
    EXPECT_EQ(Loaded(), (Strings{"First", "CoreA", "Env0", "Ui", "A0"}));
}

TEST_F(GameManagerTest, AMissingLoadingScreenCoreIsNamedAndNothingLoads) {
    // The loading screen is switched on, but the catalogue of OneCore has no additional core, so
    // the lookup of the id fails and no current core is loaded in its place.
    StartGame(OneCore(), 3, /*openLoadingScreen=*/true);
    EXPECT_EQ(Loaded(), Strings{"First"});
    EXPECT_TRUE(capture.Contains("no additional core with id \"loadingScreenCore\""));
}

TEST_F(GameManagerTest, WithoutSettingsTheStartUpStopsAndSaysWhy) {
    // WriteSettings is left out on purpose. The settings come first in the set-up, so without them
    // neither the version check nor the scene loader is reached.
    WriteCatalogue(OneCore());
    AddScenesOf(OneCore());
    engine.RequestLoadScene("First");
    Step(3);
    EXPECT_EQ(Loaded(), Strings{"First"});
    EXPECT_TRUE(capture.Contains("no development settings at resource path \"DevelopmentSettings\""));
    EXPECT_FALSE(capture.Contains("Inside delete save files"));
    EXPECT_TRUE(Core::SceneLoader::IsNull());
    EXPECT_EQ(GameManager::DevelopmentSettings(), nullptr);
}

TEST_F(GameManagerTest, ALevelChangeClearsTheStackAndLoadsTheCoreOfTheProgressionNow) {
    StartGame(OneCore());
    // As the level buttons and the game flow do: the request, then the progression step.
    Core::LoadCurrentProgressionEvent::Send();
    // The lists are checked before a frame is stepped: the request empties them at once, inside
    // Send, and does not wait for the scenes to unload.
    EXPECT_TRUE(Listed(SceneType::Environment).empty());
    EXPECT_TRUE(Listed(SceneType::UI).empty());
    EXPECT_TRUE(Listed(SceneType::Level).empty());
    EXPECT_EQ(Listed(SceneType::Core), Strings{"CoreA"}) << "cleared, then requested again";
    // The step comes after the request but before the core is loaded, so the count goes from 0 to
    // 1 in time and the new stack is built from A1 and Env1.
    Core::ProgressionEvent::Send();
    Step(3);
    EXPECT_EQ(Loaded(), (Strings{"First", "CoreA", "Env1", "Ui", "A1"}));
    EXPECT_EQ(Listed(SceneType::Level), Strings{"A1"});
}

TEST_F(GameManagerTest, TwoRequestsInOneFrameEndWithOneStack) {
    StartGame(OneCore());
    Core::LoadCurrentProgressionEvent::Send();
    // The second request arrives while the core of the first is listed but no frame has run. It
    // must clear that entry too, or the core and its level would end up listed twice.
    Core::LoadCurrentProgressionEvent::Send();
    Step(3);
    EXPECT_EQ(Loaded(), (Strings{"First", "CoreA", "Env0", "Ui", "A0"}));
    EXPECT_EQ(Listed(SceneType::Core), Strings{"CoreA"});
    EXPECT_EQ(Listed(SceneType::Level), Strings{"A0"});
}

TEST_F(GameManagerTest, AMainCounterPastTheListPicksModulo) {
    Catalogue catalogue = OneCore();
    catalogue.progression = {"CoreA", "CoreB"};
    catalogue.cores.push_back({"CoreB", {"B0"}, {}, {}});
    Core::GameSettingsSaveData settings;
    // The saved version equals the one in the development settings, so the version check keeps the
    // main counter saved below.
    settings.version = "1.0";
    Core::UserDataController::SaveData(settings, "");
    Core::MainProgressionSaveData main;
    // The counter is past the end of the two-core list: 3 % 2 = 1, which picks CoreB.
    main.mainProgression = 3;
    Core::UserDataController::SaveData(main, "");
    StartGame(catalogue);
    EXPECT_EQ(Listed(SceneType::Core), Strings{"CoreB"});
    EXPECT_EQ(Listed(SceneType::Environment), Strings{"Env1"});
}

TEST_F(GameManagerTest, ASecondGameManagerInALaterSceneRemovesItselfBeforeItsSetUp) {
    Catalogue catalogue = OneCore();
    WriteSettings();
    WriteCatalogue(catalogue);
    AddFirstScene();
    // CoreA is built by hand so that it carries a second manager beside its scene loader. The
    // other scenes then have to be added by name.
    AddScene("CoreA", Json::array({
                          {{"name", "CoreSceneLoader"}, {"components", {{{"type", "Core.CoreSceneLoader"}}}}},
                          {{"name", "StrayManager"}, {"components", {{{"type", "Core.GameManager"}}}}},
                      }));
    for (const char* name : {"Env0", "Env1", "Ui", "A0", "A1", "A2"}) AddPlainScene(name);
    engine.RequestLoadScene("First");
    Step(3);
    // One line from the version check means that only the first manager got as far as its set-up;
    // the stray object is gone from CoreA by the end of the steps.
    EXPECT_EQ(capture.Count("Inside delete save files"), 1);
    EXPECT_EQ(engine.GetSceneByName("CoreA")->FindRoot("StrayManager"), nullptr);
    EXPECT_EQ(Loaded(), (Strings{"First", "CoreA", "Env0", "Ui", "A0"}));
}

}  // namespace
