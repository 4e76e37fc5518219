/*
 * Carries the game from set-up to its first core and back again on each restart event. Set-up must
 * find the development settings before it goes on to the save check, the scene loader and the
 * catalogue; it then loads either the loading-screen core or the current one. Failures on both
 * paths end up as one shared message instead of an exception reaching the engine.
 */
#include "game/startup/game_manager.h"

#include <exception>

#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "game/events/game_events.h"
#include "game/persistence/main_user_data_saver.h"
#include "game/scenes/scene_loader.h"

namespace Core {

// Only the first problem is kept, since later ones are often its consequences; all of them are
// logged.
void GameManager::ReportStartUpProblem(const std::string& problem) {
    engine::log::Error("GameManager: {}; the game cannot start", problem);
    if (_startUpProblem.empty()) _startUpProblem = problem;
}

void GameManager::UseThisInsteadOfAwake() {
    // Set before the attempt, so that OnDestroy also clears the message left by a set-up that
    // failed.
    _ranSetUp = true;
    try {
        SetUp();
    } catch (const std::exception& e) {
        ReportStartUpProblem(e.what());
    }
}

void GameManager::SetUp() {
    LoadResources();
    if (!DevelopmentSettingsHolder::Current()) {
        ReportStartUpProblem(std::string("no development settings at resource path \"") +
                             std::string(Core::DevelopmentSettings::kResourcePath) + "\"");
        return;
    }
    _setUp = true;
    MainUserDataSaver::DeleteSaveFilesIfOldVersion();
    _sceneLoader = &SceneLoader::Instance();
    _loaderDataPreparer = &LoaderDataPreparer::Instance();
    // Subscribing comes before the early returns below, so a start that loads no core here still
    // answers the event.
    SubscribeEvents();
    if (!LoadCoreByProgression) return;
    // A set override wins even when it holds false; the scene's own flag counts only when the
    // override is empty.
    if (OpenLoadingScreenOverride.value_or(openLoadingScreen)) {
        // A progression that cannot start fails now, not after the loading screen has played.
        _loaderDataPreparer->GetCurrentCore();
        const SceneSerializationData* loadingCore = _loaderDataPreparer->GetAdditionalCore(kLoadingScreenCoreId);
        if (!loadingCore) {
            ReportStartUpProblem(std::string("the main scene catalogue has no additional core with id \"") +
                                 kLoadingScreenCoreId + "\"");
            return;
        }
        LoadCore(loadingCore->Name(), SceneLoadingType::Override);
        return;
    }
    StartGame();
}

// The flags protect state shared by all instances: one that never ran its set-up leaves the
// settings and the message alone.
void GameManager::OnDestroy() {
    // The settings asset may go with the resource system once this run ends.
    if (_setUp) DevelopmentSettingsHolder::Set(nullptr);
    if (_ranSetUp) _startUpProblem.clear();
}

void GameManager::LoadResources() {
    engine::content::Resources* resources = engine::content::Resources::Current();
    DevelopmentSettingsHolder::Set(
        resources ? resources->Load<Core::DevelopmentSettings>(Core::DevelopmentSettings::kResourcePath) : nullptr);
}

void GameManager::SubscribeEvents() {
    // No matching unsubscription: this component lives as long as the first scene.
    LoadCurrentProgressionEvent::Subscribe({this, &GameManager::OnStartGame});
}

SceneLoader& GameManager::Loader() {
    // LoadCore is public and can be called before set-up has taken the loader, so it is fetched on
    // demand.
    if (!_sceneLoader) _sceneLoader = &SceneLoader::Instance();
    return *_sceneLoader;
}

void GameManager::LoadCore(const std::string& coreName, SceneLoadingType sceneLoadingType) {
    Loader().LoadScene(coreName, SceneType::Core, sceneLoadingType, false);
}

void GameManager::StartGame() {
    if (!_loaderDataPreparer) _loaderDataPreparer = &LoaderDataPreparer::Instance();
    LoadCore(_loaderDataPreparer->GetCurrentCore().Name(), SceneLoadingType::Override);
}

// StartGame's Override covers only the Core list, so the other types have to be cleared here. The
// clearing comes first: if StartGame then throws, the old scenes are already on their way out and
// the problem is recorded.
void GameManager::OnStartGame() {
    for (SceneType type : {SceneType::Core, SceneType::Environment, SceneType::Level, SceneType::UI})
        Loader().ClearScenes(type);
    try {
        StartGame();
    } catch (const std::exception& e) {
        ReportStartUpProblem(e.what());
    }
}

void RegisterGameManagerTypes(engine::content::Registry& registry) {
    registry.AddComponent<GameManager>("Core.GameManager").Field("openLoadingScreen", &GameManager::openLoadingScreen);
}

}  // namespace Core
