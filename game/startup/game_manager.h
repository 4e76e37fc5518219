#pragma once
// Where the game's own logic begins: the single-instance start-up component of the first scene.
// Its set-up loads the development settings, runs the save version check, takes the scene loader
// and the catalogue, subscribes to LoadCurrentProgressionEvent and loads the first core. Every
// level change, retry and the end of a loading screen then comes back here through that event,
// which clears the core, environment, level and user-interface scenes and loads the current core
// again.

#include <optional>
#include <string>

#include "engine/core/handle.h"
#include "game/framework/development_settings.h"
#include "game/framework/scene_catalogue.h"
#include "game/framework/singleton_mono.h"

namespace engine::content {
class Registry;
}

namespace Core {

class LoaderDataPreparer;
class SceneLoader;

class GameManager : public SingletonMono<GameManager> {
public:
    // When false at set-up, the start-up loads no core (the start from a named scene loads its own).
    static inline bool LoadCoreByProgression = true;
    // When set, replaces every GameManager's `openLoadingScreen` (a developer's run or a test that
    // starts straight into the level).
    static inline std::optional<bool> OpenLoadingScreenOverride;

    // The settings loaded at set-up; nullptr before. The asset belongs to the resource system.
    static const Core::DevelopmentSettings* DevelopmentSettings() { return DevelopmentSettingsHolder::Current(); }

    // Set in the scene: when true, set-up loads the "loadingScreenCore" core instead of the
    // current one.
    bool openLoadingScreen = false;

    // Loads `coreName` as a core scene through the scene loader.
    void LoadCore(const std::string& coreName, SceneLoadingType sceneLoadingType);

    static constexpr const char* kLoadingScreenCoreId = "loadingScreenCore";

    // Why the first core (or the current core at a restart) could not be loaded; empty while the
    // game can go on. The program ends with this message rather than show an empty game.
    static const std::string& StartUpProblem() { return _startUpProblem; }

protected:
    void UseThisInsteadOfAwake() override;
    void OnDestroy() override;

private:
    void SetUp();
    static void ReportStartUpProblem(const std::string& problem);
    void LoadResources();
    void SubscribeEvents();
    void StartGame();
    void OnStartGame();
    SceneLoader& Loader();

    static inline std::string _startUpProblem;

    engine::Ref<LoaderDataPreparer> _loaderDataPreparer;
    engine::Ref<SceneLoader> _sceneLoader;
    bool _setUp = false;
    bool _ranSetUp = false;
};

// GameManager, under the name content uses.
void RegisterGameManagerTypes(engine::content::Registry& registry);

}  // namespace Core
