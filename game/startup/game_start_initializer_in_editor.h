#pragma once
// Starting the game from any scene of the build, as a level designer does to try one level
// (the program's --scene NAME): a level is found in the core that owns it, that core's saved count
// is pointed at it and the game starts normally through the core; a core comes up beside the first
// scene; an environment or user-interface scene starts nothing more.
//
// The start is decided before anything of the named scene wakes: a core that woke before the
// first scene would make the run's managers in itself and take them along at the first level
// change. So a level or core is never loaded directly: the first scene comes up first, with its
// start-up told to load no core, and the core follows once the first scene has loaded.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "game/framework/scene_catalogue.h"

namespace engine {
class SceneOperation;
}

namespace Core {

class GameDataController;

enum class LoadSceneMode : int32_t {
    Single = 0,    // every loaded scene goes first
    Additive = 1,  // beside the loaded scenes
};

class GameStartInitializerInEditor {
public:
    GameStartInitializerInEditor() = delete;

    // The start from a named scene of the build: runs OnGameStarted for it, then loads the scene
    // alone when that brought nothing up (environment, user interface, the first scene itself, a
    // level of no core). Returns the first scene load it requested. Needs a live engine with its
    // scene source and the resource system; a catalogue that did not load throws.
    static std::shared_ptr<engine::SceneOperation> StartFromScene(const std::string& sceneName);

    // Does nothing unless the game was started from a named scene (--scene).
    static void OnGameStarted();
    static bool IsStartedFromScene() { return _startedFromScene; }
    // Forgets a start from a named scene, for a new run in the same process (tests, tools).
    static void Reset();

    // Loads the first scene of the build in the given mode, makes the scene that was loaded first
    // active again when asked, and tells the start-up to load no core of its own.
    static void LoadLoaderScene(bool setActiveScene, LoadSceneMode loadSceneMode);
    // Points the core's saved count at a level and loads the core through the start-up component.
    static void LoadCore(const std::string& coreThatWeAreIn, int32_t progressionForThisLevel);

private:
    struct StartedScene {
        std::string name;
        int buildIndex;
    };

    static void Init();
    static void DetermineSceneType();
    static bool IsSceneLoader();
    static bool IsSceneCore();
    static bool IsSceneEnvironment();
    static bool IsSceneUI();
    static void HandleIfCore();
    static void HandleIfLevel();
    // Runs `step` once the first scene requested by LoadLoaderScene has loaded, so that its
    // start-up (save version check, loader) has run; a failure is logged.
    static void AfterLoaderScene(std::function<void()> step);

    static inline engine::Ref<GameDataController> _gameDataController;
    static inline MainDataContainer _mainDataContainer;
    static inline const CoreSceneDataRelations* _coreSceneDataRelations = nullptr;
    static inline StartedScene _loadedScene{"", -1};
    static inline SceneType _loadedSceneType = SceneType::Level;
    static inline bool _startedFromScene = false;
    static inline std::shared_ptr<engine::SceneOperation> _loaderSceneLoad;
};

}  // namespace Core
