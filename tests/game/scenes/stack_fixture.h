/*
 * Builds a small game in a temporary folder and runs it frame by frame without a window. A test
 * describes its scenes in a Catalogue, and StartGame turns that into settings and catalogue files,
 * adds the matching scenes, requests the first one and steps the engine. Files and scenes have to
 * be in place before the load is requested. The engine, its scene source and its resources belong
 * to the fixture, while several switches are static and outlive a test, so the constructor sets
 * them again each time.
 */
#pragma once
// A headless engine over a content folder of the test's own making: the scene catalogue written
// from a short description, scenes given as JSON text, a fresh data folder, and a log capture.
// The build list is the order in which scenes are added; the first added is the first scene.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/content_source.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/render_types.h"
#include "engine/storage/persistent_path.h"
#include "game/behaviours/behaviours_types.h"
#include "game/events/event_types.h"
#include "game/framework/framework_types.h"
#include "game/persistence/persistence_types.h"
#include "game/scenes/scene_loader.h"
#include "game/scenes/scene_preparer.h"
#include "game/scenes/scenes_types.h"
#include "game/startup/game_manager.h"
#include "game/utility/utility_types.h"
#include "tests/support/temp_folder.h"

namespace stack_testing {

namespace fs = std::filesystem;
using Json = nlohmann::json;
// With a fixed step, frame counts convert directly to time: 15 frames are 0.25 s.
inline constexpr float kFrame = 1.0f / 60.0f;

using test_support::TempFolder;

// The name serves twice: as the core's scene name and as the stem of its data file, so CoreA gets
// CoreAData. The levels are written in this order as the core's progression.
struct CoreEntry {
    std::string name;
    std::vector<std::string> levels;
    std::vector<std::string> environments;  // empty: the main list
    std::vector<std::string> uis;           // empty: the main list
};

// The catalogue in a few lines. Cores named in `progression` or `additional` and not in `cores`
// get no relation.
struct Catalogue {
    std::vector<std::string> environments;
    std::vector<std::string> uis;
    std::vector<std::string> progression;
    // A list of pairs and not a map, so the order and any repeated id reach the file as given.
    std::vector<std::pair<std::string, std::string>> additional;  // id, core
    std::vector<CoreEntry> cores;
};

// A scene is referred to by name alone. Nothing here checks that a scene of that name has been
// added.
inline Json Ref(const std::string& name) { return Json{{"sceneName", name}}; }
inline Json Refs(const std::vector<std::string>& names) {
    // The array has to be explicit: a default Json is null, so an empty list of names would be
    // written as null and not as [].
    Json list = Json::array();
    for (const std::string& name : names) list.push_back(Ref(name));
    return list;
}

// The registry with every type these scenes use, filled before anything reads it.
struct GameRegistry {
    // Registration happens in the constructor, so a GameRegistry member is complete before the
    // members declared after it are built from its registry.
    GameRegistry() {
        Core::RegisterFrameworkTypes(registry);
        Core::RegisterUtilityTypes(registry);
        Core::RegisterEventTypes(registry);
        Core::RegisterGameManagerTypes(registry);
        Core::RegisterPersistenceTypes(registry);
        Core::RegisterScenesTypes(registry);
        Core::RegisterBehavioursTypes(registry);
        engine::render::RegisterRenderTypes(registry);
    }
    engine::content::Registry registry;
};

class StackTest : public ::testing::Test {
protected:
    // The content folder and the types are built before resources, and resources before source,
    // because each is handed to the next. The build list is optional since the fixture writes none
    // and adds its scenes as text.
    StackTest()
        : resources(content.path, types.registry),
          source(content.path, types.registry, resources, engine::content::ContentSource::BuildList::Optional) {
        engine::log::SetPrinting(false);
        engine::storage::SetPersistentDataPath(data.path);
        // Resources are looked up through a process-wide pointer, so the fixture's own instance
        // has to be made current before a scene is loaded.
        engine::content::Resources::SetCurrent(&resources);
        engine.SetSceneSource(&source);
        // These three switches are static. Setting them here keeps a test that turns one off from
        // changing the tests that run after it.
        Core::GameManager::LoadCoreByProgression = true;
        Core::CoreSceneLoader::loadActiveScenes = true;
        Core::CoreSceneLoader::loadLevelByProgression = true;
        // Also process-wide. A derived fixture may replace the kinds in its own constructor, which
        // runs after this one.
        Core::ScenePreparationKinds::Current() = Core::ScenePreparationKinds::Defaults();
    }
    // The body runs before the members are destroyed, so the current pointer is cleared while
    // resources still exists and is not left dangling.
    ~StackTest() override {
        engine::content::Resources::SetCurrent(nullptr);
        engine::log::SetPrinting(true);
    }

    // The path is relative to the resources folder and has no extension:
    // "SceneManagementData/MainScenesData" ends up in
    // resources/SceneManagementData/MainScenesData.json. Missing folders are created, and a second
    // write to the same path replaces the first. The stream is a temporary, so the file is closed
    // when the statement ends.
    void WriteResource(const std::string& path, const Json& asset) {
        const fs::path file = content.path / "resources" / (path + ".json");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << asset.dump(2);
    }

    void WriteSettings(const std::string& saveVersion = "1.0") {
        WriteResource("DevelopmentSettings",
                      {{"type", "Core.DevelopmentSettings"}, {"fields", {{"saveVersion", saveVersion}}}});
    }

    // Writes the main lists, then one data file per entry in cores, then the relations that tie
    // each core to its file. For OneCore() that makes three files: MainScenesData, CoreAData and
    // CoreSceneDataRelations.
    void WriteCatalogue(const Catalogue& catalogue) {
        Json progression = Json::array();
        for (const std::string& core : catalogue.progression) progression.push_back({{"core", Ref(core)}});
        Json additional = Json::array();
        for (const auto& [id, core] : catalogue.additional)
            additional.push_back({{"coreId", id}, {"sceneSerializationData", Ref(core)}});
        WriteResource("SceneManagementData/MainScenesData", {{"type", "Core.MainScenesData"},
                                                             {"fields",
                                                              {{"environmentScenes", Refs(catalogue.environments)},
                                                               {"uiScenes", Refs(catalogue.uis)},
                                                               {"progressionDatas", progression},
                                                               {"additionalCoresList", additional}}}});
        Json relations = Json::array();
        for (const CoreEntry& core : catalogue.cores) {
            // The same path names the file and goes into the relation below, so the two have to
            // stay equal for the core's data to be found.
            const std::string dataPath = "SceneManagementData/CoreDatas/" + core.name + "Data";
            // An empty array for a core without levels, so the field is still written as a list.
            Json levels = Json::array();
            for (const std::string& level : core.levels) levels.push_back({{"scene", Ref(level)}});
            WriteResource(dataPath, {{"type", "Core.CoreScenesData"},
                                     {"fields",
                                      {{"environmentScenes", Refs(core.environments)},
                                       {"uiScenes", Refs(core.uis)},
                                       {"coreProgressions", levels}}}});
            relations.push_back({{"coreScene", Ref(core.name)}, {"coreScenesData", dataPath}});
        }
        WriteResource("SceneManagementData/CoreDatas/CoreSceneDataRelations",
                      {{"type", "Core.CoreSceneDataRelations"}, {"fields", {{"coreDatas", relations}}}});
    }

    // Call this before the scene is requested. The order of the calls matters, since it makes up
    // the build list.
    void AddScene(const std::string& name, const Json& objects) {
        source.AddSceneText(name, Json{{"objects", objects}}.dump());
    }
    // The first scene as the game has it: the bus, then the start-up component.
    void AddFirstScene(bool openLoadingScreen = false) {
        AddScene("First",
                 Json::array({
                     {{"name", "Mediator"}, {"components", {{{"type", "Core.Mediator"}}}}},
                     {{"name", "GameManager"},
                      {"components",
                       {{{"type", "Core.GameManager"}, {"fields", {{"openLoadingScreen", openLoadingScreen}}}}}}},
                 }));
    }
    void AddCoreScene(const std::string& name) {
        AddScene(name,
                 Json::array({{{"name", "CoreSceneLoader"}, {"components", {{{"type", "Core.CoreSceneLoader"}}}}}}));
    }
    // A scene with one object named after it.
    void AddPlainScene(const std::string& name) { AddScene(name, Json::array({{{"name", name}}})); }

    // The first scene, then every core, environment, UI scene and level the catalogue names.
    void AddScenesOf(const Catalogue& catalogue, bool openLoadingScreen = false) {
        // Goes in before all others, because the first scene added is the first scene of the game.
        AddFirstScene(openLoadingScreen);
        std::vector<std::string> added;
        auto once = [&](const std::string& name, bool core) {
            // A name may appear in several lists, as CoreA does in progression and cores, but is
            // added only at its first mention. Cores are walked first, so a name that is also
            // listed as a plain scene keeps its loader.
            if (std::find(added.begin(), added.end(), name) != added.end()) return;
            added.push_back(name);
            core ? AddCoreScene(name) : AddPlainScene(name);
        };
        for (const std::string& core : catalogue.progression) once(core, true);
        for (const auto& entry : catalogue.additional) once(entry.second, true);
        for (const CoreEntry& core : catalogue.cores) once(core.name, true);
        for (const std::string& name : catalogue.environments) once(name, false);
        for (const std::string& name : catalogue.uis) once(name, false);
        // The per-core lists come last. OneCore() gives the order First, CoreA, Env0, Env1, Ui,
        // A0, A1, A2.
        for (const CoreEntry& core : catalogue.cores) {
            for (const std::string& name : core.environments) once(name, false);
            for (const std::string& name : core.uis) once(name, false);
            for (const std::string& name : core.levels) once(name, false);
        }
    }

    // Writes settings and catalogue, adds the scenes, loads the first scene and runs `frames`.
    void StartGame(const Catalogue& catalogue, int frames = 3, bool openLoadingScreen = false) {
        WriteSettings();
        WriteCatalogue(catalogue);
        AddScenesOf(catalogue, openLoadingScreen);
        // This only asks for the load, which takes place during the frames that follow. With
        // `frames` at 0 the test gets control before anything has been loaded.
        engine.RequestLoadScene("First");
        Step(frames);
    }

    void Step(int frames = 1) { engine.Frames(frames, kFrame); }

    // Copies the names, so a list taken before a Step can be compared with one taken after it.
    std::vector<std::string> Loaded() const {
        std::vector<std::string> names;
        for (const engine::Scene* scene : engine.LoadedScenes()) names.push_back(scene->Name());
        return names;
    }
    const std::vector<std::string>& Listed(Core::SceneType type) {
        return Core::SceneLoader::Instance().ActiveScenes().at(type);
    }

    // The order of the members matters. They are built from top to bottom and destroyed in
    // reverse, so the engine goes before the source it reads scenes from, and the source before
    // its resources, registry and folder.
    TempFolder content{"content"};
    TempFolder data{"data"};
    GameRegistry types;
    engine::content::Resources resources;
    engine::content::ContentSource source;
    engine::Engine engine;
    engine::log::Capture capture;
};

// The catalogue most tests start from: one core with three levels, two environments, one UI scene.
inline Catalogue OneCore() {
    Catalogue catalogue;
    catalogue.environments = {"Env0", "Env1"};
    catalogue.uis = {"Ui"};
    catalogue.progression = {"CoreA"};
    // The two empty lists make CoreA use the main environments and UI scenes.
    catalogue.cores = {{"CoreA", {"A0", "A1", "A2"}, {}, {}}};
    return catalogue;
}

}  // namespace stack_testing
