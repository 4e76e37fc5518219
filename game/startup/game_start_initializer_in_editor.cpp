/*
 * Starts a run from one named scene. StartFromScene records the scene and runs OnGameStarted,
 * which fetches the scene catalogue, sorts the scene into a type and, for a core or a level,
 * requests the first scene of the build and hangs the real load on its completion. When that
 * leaves no request behind, StartFromScene loads the named scene directly. The steps pass their
 * results through static fields, so Init must come before the type checks, and LoadLoaderScene
 * before AfterLoaderScene, which reads the operation stored there.
 */
#include "game/startup/game_start_initializer_in_editor.h"

#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/persistence/game_data_controller.h"
#include "game/scenes/progression_manager.h"
#include "game/scenes/scene_loader.h"
#include "game/startup/game_manager.h"

namespace Core {

namespace {

// A null list counts as empty, so callers can pass the container's pointers unchecked.
bool Lists(const std::vector<SceneSerializationData>* list, const std::string& name) {
    if (!list) return false;
    for (const SceneSerializationData& entry : *list)
        if (entry.Name() == name) return true;
    return false;
}

}  // namespace

void GameStartInitializerInEditor::Reset() {
    _gameDataController = nullptr;
    _mainDataContainer = {};
    _coreSceneDataRelations = nullptr;
    // Index -1 cannot be mistaken for the first scene, which IsSceneLoader recognises by index 0.
    _loadedScene = {"", -1};
    _loadedSceneType = SceneType::Level;
    _startedFromScene = false;
    _loaderSceneLoad.reset();
    GameManager::LoadCoreByProgression = true;  // the start from a scene cleared it
}

std::shared_ptr<engine::SceneOperation> GameStartInitializerInEditor::StartFromScene(const std::string& sceneName) {
    engine::Engine& engine = engine::Engine::Current();
    _startedFromScene = true;
    _loadedScene = {sceneName, engine.BuildIndexOf(sceneName)};
    // The null pointer is the signal that nothing was requested, so a load kept from an earlier
    // start must not survive into this one.
    _loaderSceneLoad.reset();
    OnGameStarted();
    std::shared_ptr<engine::SceneOperation> first = std::move(_loaderSceneLoad);
    _loaderSceneLoad.reset();
    if (!first) first = engine.RequestLoadScene(sceneName);
    return first;
}

void GameStartInitializerInEditor::OnGameStarted() {
    if (!_startedFromScene) return;
    Init();
    DetermineSceneType();
    switch (_loadedSceneType) {
        case SceneType::Environment:
        case SceneType::UI:
        case SceneType::Loader: return;
        case SceneType::Core: HandleIfCore(); return;
        case SceneType::Level: HandleIfLevel(); return;
    }
}

void GameStartInitializerInEditor::Init() {
    // Nothing is loaded yet at this start. A controller made the usual way would bring up a
    // default scene that then stays the active one; made among the objects that outlive scene
    // loads, it serves the whole run and the first scene becomes the active scene as it should.
    GameDataController& controller = GameDataController::IsNull() ? engine::Engine::Current()
                                                                        .PersistentScene()
                                                                        .CreateObject("GameDataController")
                                                                        .AddComponent<GameDataController>()
                                                                  : GameDataController::Instance();
    _gameDataController = &controller;
    _mainDataContainer = controller.GetMainScenesData();
    _coreSceneDataRelations = controller.coreSceneDataRelations;
    // The type checks and both handlers dereference the catalogue without testing it, so a missing
    // one has to stop the start here.
    if (!_coreSceneDataRelations)
        throw std::runtime_error("the scene catalogue asset \"" + std::string(CoreSceneDataRelations::kResourcePath) +
                                 "\" is not loaded");
}

// The first match wins, so the order matters: a scene listed both as environment and as user
// interface counts as environment. Level is the fallback and also takes names the catalogue does
// not know; HandleIfLevel sorts those out with a warning.
void GameStartInitializerInEditor::DetermineSceneType() {
    if (IsSceneLoader())
        _loadedSceneType = SceneType::Loader;
    else if (IsSceneCore())
        _loadedSceneType = SceneType::Core;
    else if (IsSceneEnvironment())
        _loadedSceneType = SceneType::Environment;
    else if (IsSceneUI())
        _loadedSceneType = SceneType::UI;
    else
        _loadedSceneType = SceneType::Level;
}

// Index 0 is the scene LoadLoaderScene itself requests, so it needs no loader brought up beside
// it.
bool GameStartInitializerInEditor::IsSceneLoader() { return _loadedScene.buildIndex == 0; }

bool GameStartInitializerInEditor::IsSceneCore() {
    return _coreSceneDataRelations->GetCoreDataRelation(_loadedScene.name) != nullptr;
}

// Looks in the main list first, then in the lists of each core; a relation without scene data is
// skipped.
bool GameStartInitializerInEditor::IsSceneEnvironment() {
    if (Lists(_mainDataContainer.environmentScenes, _loadedScene.name)) return true;
    for (const CoreSceneDataRelation& relation : _coreSceneDataRelations->coreDatas)
        if (relation.coreScenesData && Lists(&relation.coreScenesData->environmentScenes, _loadedScene.name))
            return true;
    return false;
}

bool GameStartInitializerInEditor::IsSceneUI() {
    if (Lists(_mainDataContainer.uiScenes, _loadedScene.name)) return true;
    for (const CoreSceneDataRelation& relation : _coreSceneDataRelations->coreDatas)
        if (relation.coreScenesData && Lists(&relation.coreScenesData->uiScenes, _loadedScene.name)) return true;
    return false;
}

void GameStartInitializerInEditor::HandleIfCore() {
    LoadLoaderScene(true, LoadSceneMode::Additive);
    // Loading the core through the loader lists it under Core, so the next level change unloads it
    // like any core; its CoreSceneLoader brings up the rest of the stack.
    const std::string core = _loadedScene.name;
    // The name is captured by value because the step runs later, when the static _loadedScene may
    // already have been reset or replaced.
    AfterLoaderScene(
        [core] { SceneLoader::Instance().LoadScene(core, SceneType::Core, SceneLoadingType::Override, false); });
}

// Searches the cores in catalogue order and stops at the first match, so a level listed under two
// cores starts through the earlier one.
void GameStartInitializerInEditor::HandleIfLevel() {
    for (const CoreSceneDataRelation& relation : _coreSceneDataRelations->coreDatas) {
        if (!relation.coreScenesData) continue;
        int32_t count = 0;
        for (const CoreProgressionData& level : relation.coreScenesData->coreProgressions) {
            // Raised before the comparison, so it is the one-based position of the level, while
            // the saved progression is zero-based. A match on the third entry has count 3 and
            // saves 2.
            ++count;
            if (level.scene.Name() != _loadedScene.name) continue;
            LoadLoaderScene(true, LoadSceneMode::Single);
            const std::string core = relation.coreScene.Name();
            AfterLoaderScene([core, count] { LoadCore(core, count - 1); });
            return;
        }
    }
    // No load has been requested on this path, so StartFromScene finds a null operation and
    // requests the level itself.
    engine::log::Warning("'{}' is a level of no core in \"{}\"; it starts alone", _loadedScene.name,
                         CoreSceneDataRelations::kResourcePath);
}

void GameStartInitializerInEditor::LoadLoaderScene(bool setActiveScene, LoadSceneMode loadSceneMode) {
    engine::Engine& engine = engine::Engine::Current();
    const std::vector<engine::Scene*> loaded = engine.LoadedScenes();
    // Taken before anything is requested, while the list still shows what was loaded at the call.
    // At a start with nothing loaded it is null and no scene is made active again below.
    engine::Ref<engine::Scene> remembered = loaded.empty() ? nullptr : loaded.front();
    // Without a scene source the reference binds to an empty temporary, which lives as long as the
    // reference, and the check below throws.
    const std::vector<std::string>& build =
        engine.GetSceneSource() ? engine.GetSceneSource()->BuildScenes() : std::vector<std::string>{};
    if (build.empty()) throw std::runtime_error("the build has no first scene to start from");
    if (loadSceneMode == LoadSceneMode::Single)
        for (engine::Scene* scene : loaded) engine.RequestUnloadScene(scene->Name());
    // Kept for two readers: AfterLoaderScene attaches its step to it, and StartFromScene takes it
    // as the return value.
    _loaderSceneLoad = engine.RequestLoadScene(build.front());
    // Only for Additive: in Single mode the remembered scene has just been asked to unload.
    if (setActiveScene && remembered && loadSceneMode == LoadSceneMode::Additive) engine.SetActiveScene(*remembered);
    // Within this class only Reset turns this back on, so a normal start later in the same process
    // needs Reset first.
    GameManager::LoadCoreByProgression = false;
}

// The count is saved before the load is requested, so the core comes up at this level. This
// replaces the progression stored for that core.
void GameStartInitializerInEditor::LoadCore(const std::string& coreThatWeAreIn, int32_t progressionForThisLevel) {
    ProgressionManager::SaveProgressionForCore(coreThatWeAreIn, progressionForThisLevel);
    GameManager::Instance().LoadCore(coreThatWeAreIn, SceneLoadingType::Override);
}

void GameStartInitializerInEditor::AfterLoaderScene(std::function<void()> step) {
    // LoadLoaderScene must have stored an operation by now. The callback captures a plain pointer,
    // because a shared one held by the operation's own callback would keep the operation alive
    // through itself.
    engine::SceneOperation* operation = _loaderSceneLoad.get();
    // The callback runs inside the engine's scene step, which does not catch: keep failures here.
    operation->OnCompleted([operation, step = std::move(step)] {
        if (!operation->Succeeded()) {
            engine::log::Error("The first scene '{}' did not load; the start from a scene stops",
                               operation->SceneName());
            return;
        }
        try {
            step();
        } catch (const std::exception& e) {
            engine::log::Error("The start from a scene failed: {}", e.what());
        }
    });
}

}  // namespace Core
