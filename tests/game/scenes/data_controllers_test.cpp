// The game data controller hands the catalogue out in new containers around the assets' lists.

#include "game/persistence/game_data_controller.h"
#include "tests/game/scenes/stack_fixture.h"

namespace {

using namespace stack_testing;
using Core::GameDataController;

using DataControllers = StackTest;

TEST_F(DataControllers, EachRequestMakesANewContainerAroundTheSameLists) {
    WriteCatalogue(OneCore());
    // The catalogue must be written before this line, because the controller loads its assets when
    // the scene is set up.
    engine.CreateScene("Main");
    GameDataController& controller = GameDataController::Instance();
    Core::MainDataContainer first = controller.GetMainScenesData();
    Core::MainDataContainer second = controller.GetMainScenesData();
    EXPECT_NE(&first, &second);
    // These members are pointers, so the comparisons are about addresses. Equal addresses mean
    // that both containers share one list, not that two lists have equal contents.
    EXPECT_EQ(first.environmentScenes, second.environmentScenes);
    EXPECT_EQ(first.uiScenes, second.uiScenes);
    EXPECT_EQ(first.progressionDatas, second.progressionDatas);
    EXPECT_EQ(first.additionalCoresList, second.additionalCoresList);
    const auto* asset = resources.Load<Core::MainScenesData>(Core::MainScenesData::kResourcePath);
    EXPECT_EQ(first.environmentScenes, &asset->environmentScenes) << "the asset's own list, not a copy";
    EXPECT_EQ(first.progressionDatas->at(0).core.Name(), "CoreA");

    const auto core = controller.GetCoreSceneData("CoreA");
    ASSERT_TRUE(core.has_value());
    ASSERT_EQ(core->coreProgressions->size(), 3u);
    EXPECT_EQ(core->coreProgressions, controller.GetCoreSceneData("CoreA")->coreProgressions);
    // An unknown core is an ordinary answer here, an empty optional without an error line.
    EXPECT_FALSE(controller.GetCoreSceneData("NoSuchCore").has_value());
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 0);
}

TEST_F(DataControllers, ARelationWithoutCoreDataGivesNoContainer) {
    WriteCatalogue(OneCore());
    // This replaces the relations written just above with a single entry whose data is null. The
    // core is found, but the caller gets the same empty optional as for an unknown core.
    WriteResource(
        "SceneManagementData/CoreDatas/CoreSceneDataRelations",
        {{"type", "Core.CoreSceneDataRelations"},
         {"fields", {{"coreDatas", Json::array({{{"coreScene", Ref("CoreA")}, {"coreScenesData", nullptr}}})}}}});
    engine.CreateScene("Main");
    EXPECT_FALSE(GameDataController::Instance().GetCoreSceneData("CoreA").has_value());
}

// Set-up only logs the missing assets and goes on, leaving null pointers. The failure comes with
// the first request, as an exception that carries the resource path and so tells which asset is
// absent.
TEST_F(DataControllers, AMissingCatalogueIsLoggedAtSetUpAndFailsTheFirstRequestByName) {
    engine.CreateScene("Main");
    GameDataController& controller = GameDataController::Instance();
    EXPECT_EQ(controller.coreSceneDataRelations, nullptr);
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 2) << "one line per missing asset";
    EXPECT_TRUE(capture.Contains("SceneManagementData/MainScenesData"));
    try {
        controller.GetMainScenesData();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("SceneManagementData/MainScenesData"), std::string::npos) << e.what();
    }
    // The request for core data fails in the same way. It throws and does not return an empty
    // optional, which keeps a missing catalogue distinct from an unknown core.
    EXPECT_THROW(controller.GetCoreSceneData("CoreA"), std::runtime_error);
}

}  // namespace
