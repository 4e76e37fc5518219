// The catalogue records and the modular pick, and the real content's catalogue against its build.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "game/framework/scene_catalogue.h"
#include "tests/game/scenes/stack_fixture.h"

namespace {

using namespace Core;

// The first value is the referenced scene and the second the stored name. PrepareBuild copies a
// reference into sceneName, turning "Level1" into "Level2", but with an empty reference it leaves
// the stored name alone.
TEST(SceneSerializationData, NameIsTheReferencedSceneWhenThereIsOneElseTheStoredName) {
    SceneSerializationData stored{"", "Level1"};
    EXPECT_EQ(stored.Name(), "Level1");
    SceneSerializationData referenced{"Level2", "Level1"};
    EXPECT_EQ(referenced.Name(), "Level2") << "the reference wins whatever sceneName holds";
    referenced.PrepareBuild();
    EXPECT_EQ(referenced.sceneName, "Level2");
    stored.PrepareBuild();
    EXPECT_EQ(stored.sceneName, "Level1") << "nothing to store without a reference";
}

TEST(CoreSceneDataRelations, TheFirstExactMatchInListOrderIsFound) {
    CoreScenesData first, second;
    CoreSceneDataRelations relations;
    // "CoreA" appears twice with different data, so the result shows which entry wins. The first
    // entry has no data, which does not disturb the search.
    relations.coreDatas = {{{"", "Other"}, nullptr}, {{"", "CoreA"}, &first}, {{"", "CoreA"}, &second}};
    ASSERT_NE(relations.GetCoreDataRelation("CoreA"), nullptr);
    EXPECT_EQ(relations.GetCoreDataRelation("CoreA")->coreScenesData, &first);
    EXPECT_EQ(relations.GetCoreDataRelation("corea"), nullptr) << "letter case counts";
    EXPECT_EQ(relations.GetCoreDataRelation("Core"), nullptr);
    EXPECT_EQ(relations.GetCoreDataRelation(""), nullptr);
    // The container only points at the list, so both lookups must return the address of the same
    // entry, not equal copies.
    CoreSceneDataRelationsContainer container{&relations.coreDatas};
    EXPECT_EQ(container.GetCoreData("CoreA"), relations.GetCoreDataRelation("CoreA"));
}

TEST(PickModular, TakesTheEntryAtCounterModuloCount) {
    const std::vector<int> list = {10, 20, 30};
    // 7 modulo 3 is 1, which picks 20. In C++ -1 % 3 is -1, so a negative counter has to be
    // shifted into range: -1 becomes index 2 and picks 30, while -3 becomes index 0 and picks 10.
    const std::vector<std::pair<int64_t, int>> cases = {{0, 10}, {2, 30}, {3, 10}, {7, 20}, {-1, 30}, {-3, 10}};
    for (const auto& [counter, expected] : cases) EXPECT_EQ(PickModular(list, counter, "list"), expected) << counter;
    try {
        // The last argument is used only to name the list in the exception, so that the message
        // tells which list was empty.
        PickModular(std::vector<int>{}, 0, "the environment scenes");
        FAIL() << "an empty list has nothing to pick";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("the environment scenes"), std::string::npos);
    }
}

// This test reads the real content folder, so it fails when a scene is renamed or removed in the
// build but not in the catalogue, or the other way round.
TEST(TheContentCatalogue, NamesOnlyScenesOfTheBuildAndGivesEveryProgressionCoreItsLevels) {
    const std::filesystem::path content = std::filesystem::path(PH_SOURCE_DIR) / "content";
    std::set<std::string> build;
    std::ifstream file(content / "build.json");
    const nlohmann::json document = nlohmann::json::parse(file);
    for (const auto& scene : document["scenes"]) build.insert(scene["name"].get<std::string>());

    stack_testing::GameRegistry types;
    engine::content::Resources resources(content, types.registry);
    const auto* main = resources.Load<MainScenesData>(MainScenesData::kResourcePath);
    const auto* relations = resources.Load<CoreSceneDataRelations>(CoreSceneDataRelations::kResourcePath);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(relations, nullptr);

    // EXPECT is used here so that one run reports every name missing from the build, not just the
    // first.
    auto inBuild = [&](const SceneSerializationData& scene) {
        EXPECT_TRUE(build.contains(scene.Name())) << "'" << scene.Name() << "' is not in build.json";
    };
    for (const auto& s : main->environmentScenes) inBuild(s);
    for (const auto& s : main->uiScenes) inBuild(s);
    ASSERT_FALSE(main->progressionDatas.empty());
    ASSERT_FALSE(main->environmentScenes.empty());
    // A progression core needs a relation, data behind it and at least one level. With an empty
    // level list there would be nothing to pick by its counter.
    for (const auto& entry : main->progressionDatas) {
        inBuild(entry.core);
        const CoreSceneDataRelation* relation = relations->GetCoreDataRelation(entry.core.Name());
        ASSERT_NE(relation, nullptr) << entry.core.Name();
        ASSERT_NE(relation->coreScenesData, nullptr) << entry.core.Name();
        EXPECT_FALSE(relation->coreScenesData->coreProgressions.empty()) << entry.core.Name();
    }
    bool loadingScreenCore = false;
    for (const auto& entry : main->additionalCoresList) {
        inBuild(entry.sceneSerializationData);
        loadingScreenCore |= entry.coreId == "loadingScreenCore";
    }
    EXPECT_TRUE(loadingScreenCore);
    // This pass also covers relations whose core is not in the progression list, so their scenes
    // must be in the build as well.
    for (const auto& relation : relations->coreDatas) {
        inBuild(relation.coreScene);
        ASSERT_NE(relation.coreScenesData, nullptr);
        for (const auto& level : relation.coreScenesData->coreProgressions) inBuild(level.scene);
        for (const auto& s : relation.coreScenesData->environmentScenes) inBuild(s);
        for (const auto& s : relation.coreScenesData->uiScenes) inBuild(s);
    }
    // A counter of 0 picks the front of both lists, so this fixes "Level1" as the level that a
    // player without saves starts with.
    const auto& firstCore = relations->GetCoreDataRelation(main->progressionDatas.front().core.Name());
    EXPECT_EQ(firstCore->coreScenesData->coreProgressions.front().scene.Name(), "Level1");
}

}  // namespace
