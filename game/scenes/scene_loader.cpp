/*
 * Keeps, per scene type, the names it has asked the engine to load, and builds a core scene's
 * surroundings from the catalogue. When a core scene wakes, its component gets a bundle of
 * environment, UI and level choices from the data preparer, then passes names to the loader, which
 * updates its lists and sends the requests to the engine. The preparer takes the catalogue once at
 * set-up, so that must happen before the first core scene wakes. Moving an object into a scene by
 * type relies on the same lists.
 */
#include "game/scenes/scene_loader.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/persistence/game_data_controller.h"
#include "game/scenes/progression_manager.h"

namespace Core {

namespace {

const char* SceneTypeName(SceneType sceneType) {
    switch (sceneType) {
        case SceneType::Core: return "Core";
        case SceneType::Environment: return "Environment";
        case SceneType::UI: return "UI";
        case SceneType::Level: return "Level";
        case SceneType::Loader: return "Loader";
    }
    // Reached only by a value outside the listed enumerators, so messages always have some text to
    // print.
    return "unknown";
}

// The publisher's advertising and analytics SDK is not part of this build: its one set-up call,
// which the loader's set-up makes first, is skipped here.
void SetUpPublisherSdk() {}

}  // namespace

// ---------------------------------------------------------------- SceneLoader

void SceneLoader::UseThisInsteadOfAwake() {
    SetUpPublisherSdk();
    _activeScenes.clear();
    // Creates the lists up front because ListOf never adds one. Loader is left out, which is what
    // makes ListOf throw for it and GetScene return null.
    for (SceneType type : {SceneType::Core, SceneType::Environment, SceneType::UI, SceneType::Level})
        _activeScenes[type] = {};
}

std::vector<std::string>& SceneLoader::ListOf(SceneType sceneType) {
    auto list = _activeScenes.find(sceneType);
    if (list == _activeScenes.end())
        throw std::invalid_argument(std::string("SceneLoader keeps no list of ") + SceneTypeName(sceneType) +
                                    " scenes");
    return list->second;
}

void SceneLoader::LoadScene(std::string name, SceneType sceneType, SceneLoadingType sceneLoadingType,
                            bool waitForToClean) {
    ListOf(sceneType);  // refuses a type without a list before anything is unloaded
    StartRoutine(IE_LoadScene(std::move(name), sceneType, sceneLoadingType, waitForToClean));
}

// The name is taken by value so that the coroutine owns it across the frame wait; a reference
// could outlive the caller's string.
engine::Routine SceneLoader::IE_LoadScene(std::string name, SceneType sceneType, SceneLoadingType sceneLoadingType,
                                          bool waitForToClean) {
    if (sceneLoadingType == SceneLoadingType::Override) {
        ClearScenes(sceneType);
        if (waitForToClean) co_await engine::NextFrame{};
    }
    engine::Engine& engine = GetEngine();
    // Tested before the name is listed, so the list does not gain a scene that will never load.
    if (!engine.IsSceneInBuild(name)) {
        engine::log::Warning("SceneLoader: '{}' ({} scene) is not a scene of the build; nothing is loaded", name,
                             SceneTypeName(sceneType));
        co_return;
    }
    // Must come before the request below, which moves the name away.
    ListOf(sceneType).push_back(name);
    engine.RequestLoadScene(std::move(name));
}

void SceneLoader::ClearScenes(SceneType sceneType) {
    // Works on a copy because UnloadScene erases from the very list being walked. With A listed
    // twice, the copy has two entries, each call erases one, and the list ends empty.
    const std::vector<std::string> names = ListOf(sceneType);
    for (const std::string& name : names) UnloadScene(name, sceneType);
}

std::shared_ptr<engine::SceneOperation> SceneLoader::UnloadScene(const std::string& name, SceneType sceneType) {
    std::vector<std::string>& list = ListOf(sceneType);
    if (auto at = std::find(list.begin(), list.end(), name); at != list.end()) list.erase(at);
    return GetEngine().RequestUnloadScene(name);
}

engine::Scene* SceneLoader::GetScene(SceneType sceneType) const {
    auto list = _activeScenes.find(sceneType);
    if (list == _activeScenes.end() || list->second.empty()) return nullptr;
    return GetEngine().GetSceneByName(list->second.front());
}

// ---------------------------------------------------------------- LoaderDataPreparer

void LoaderDataPreparer::UseThisInsteadOfAwake() {
    _mainScenesData = GameDataController::Instance().GetMainScenesData();
}

const MainDataContainer& LoaderDataPreparer::Catalogue() const {
    // This one pointer stands for the whole catalogue: callers dereference the other main lists
    // after no further test, so they must be set whenever it is.
    if (!_mainScenesData.progressionDatas)
        throw std::runtime_error("LoaderDataPreparer has no main scene catalogue (\"" +
                                 std::string(MainScenesData::kResourcePath) + "\" did not load)");
    return _mainScenesData;
}

const SceneSerializationData& LoaderDataPreparer::GetCurrentCore() const {
    // The counter wraps round the list: with 3 entries, counter 7 picks index 1.
    return PickModular(*Catalogue().progressionDatas, ProgressionManager::Instance().MainProgression(),
                       "progressionDatas of the main scene catalogue")
        .core;
}

const SceneSerializationData* LoaderDataPreparer::GetAdditionalCore(std::string_view id) const {
    for (const AdditionalCores& entry : *Catalogue().additionalCoresList)
        if (entry.coreId == id) return &entry.sceneSerializationData;
    return nullptr;
}

ActiveSceneBundle LoaderDataPreparer::GetActiveSceneBundleForCore(std::string_view coreName) const {
    const MainDataContainer& main = Catalogue();
    const std::vector<SceneSerializationData>* environments = main.environmentScenes;
    const std::vector<SceneSerializationData>* uis = main.uiScenes;
    const std::optional<CoreScenesDataContainer> core = GameDataController::Instance().GetCoreSceneData(coreName);
    if (core) {
        // Each list falls back by itself: a core with its own environments but an empty UI list
        // gets its own environments and the main UI scenes.
        if (core->environmentScenes && !core->environmentScenes->empty()) environments = core->environmentScenes;
        if (core->uiScenes && !core->uiScenes->empty()) uis = core->uiScenes;
    }
    ActiveSceneBundle bundle;
    bundle.environmentScene = *environments;
    bundle.uiScene = *uis;
    bundle.environmentLoadingType = SceneLoadingType::Override;
    bundle.uiLoadingType = SceneLoadingType::Override;
    if (core && core->coreProgressions && !core->coreProgressions->empty()) {
        // A core without a saved counter starts at index 0, its first level. With 4 levels, a
        // counter of 5 picks index 1.
        const int32_t index = ProgressionManager::GetProgressionForCore(coreName, 0);
        bundle.level = PickModular(*core->coreProgressions, index, "coreProgressions").scene;
    }
    return bundle;
}

// ---------------------------------------------------------------- CoreSceneLoader

void CoreSceneLoader::Awake() {
    _sceneLoader = &SceneLoader::Instance();
    if (!loadActiveScenes) return;
    // The scene's own name is the key for both the core's catalogue data and its saved counter, so
    // renaming a core scene detaches it from both.
    const std::string coreName = Owner().GetScene()->Name();
    const ActiveSceneBundle bundle = LoaderDataPreparer::Instance().GetActiveSceneBundleForCore(coreName);

    // One line per core load tells a designer which stack came up.
    std::vector<std::string> stack;
    // A missing environment is only reported; the UI scenes and the level are still requested.
    if (bundle.environmentScene.empty()) {
        engine::log::Error("CoreSceneLoader: core '{}' has no environment scene (neither its own nor the main list)",
                           coreName);
    } else {
        // The main counter picks the environment even from the core's own list, whereas the level
        // was picked by the core's counter, so the two advance independently.
        const SceneSerializationData& environment = PickModular(
            bundle.environmentScene, ProgressionManager::Instance().MainProgression(), "the environment scenes");
        _sceneLoader->LoadScene(environment.Name(), SceneType::Environment, bundle.environmentLoadingType, false);
        // Records what was requested: a name the loader turns down as not in the build still
        // appears in the log line.
        stack.push_back("environment " + environment.Name());
    }
    for (const SceneSerializationData& ui : bundle.uiScene) {
        _sceneLoader->LoadScene(ui.Name(), SceneType::UI, bundle.uiLoadingType, false);
        stack.push_back("UI " + ui.Name());
    }
    if (loadLevelByProgression) {
        if (bundle.level) {
            _sceneLoader->LoadScene(bundle.level->Name(), SceneType::Level, SceneLoadingType::Override, false);
            stack.push_back("level " + bundle.level->Name());
        } else {
            engine::log::Error(
                "CoreSceneLoader: core '{}' has no levels: it needs an entry in \"{}\" whose CoreScenesData lists "
                "coreProgressions",
                coreName, CoreSceneDataRelations::kResourcePath);
        }
    }
    std::string joined;
    // The separator goes before every part but the first, giving for example "environment Park,
    // level Park1".
    for (const std::string& part : stack) joined += (joined.empty() ? "" : ", ") + part;
    engine::log::Info("Core {} loads {}", coreName, joined.empty() ? "nothing more" : joined);
}

// ---------------------------------------------------------------- SceneObjectHelper

void SceneObjectHelper::MoveToScene(engine::Object& sceneObject, SceneType sceneType) {
    // GetScene looks only at the first listed name, so with two scenes of a type the object goes
    // to the earlier one, and while that one is still loading the move is refused with the
    // warning.
    engine::Scene* scene = SceneLoader::Instance().GetScene(sceneType);
    if (!scene) {
        engine::log::Warning("SceneObjectHelper: no {} scene is loaded to move '{}' into", SceneTypeName(sceneType),
                             sceneObject.Name());
        return;
    }
    scene->GetEngine()->MoveObjectToScene(sceneObject, *scene);
}

}  // namespace Core
