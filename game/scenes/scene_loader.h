#pragma once
// The scene stack. Every scene is loaded additively beside the first scene of the build, which is
// never in ActiveScenes and so never unloaded, and which stays the engine's active scene:
//   SceneLoader          loads and unloads scenes by name and type, keeping per type the names it
//                        loaded;
//   LoaderDataPreparer   answers the catalogue questions (the current core, an extra core by id,
//                        what a core loads);
//   CoreSceneLoader      in every core scene: when the core comes up, loads its environment, its
//                        user-interface scenes and its level;
//   SceneObjectHelper    moves an object into the loaded scene of a type.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "game/framework/scene_catalogue.h"
#include "game/framework/singleton_mono.h"

namespace engine {
class Object;
class Scene;
class SceneOperation;
}  // namespace engine

namespace Core {

class SceneLoader : public SingletonMono<SceneLoader> {
public:
    using SceneLists = std::map<SceneType, std::vector<std::string>>;

    // Per type (Core, Environment, UI, Level; none for Loader), the scene names in load order. A
    // name is added when its load starts and removed when its unload starts.
    SceneLists& ActiveScenes() { return _activeScenes; }
    const SceneLists& ActiveScenes() const { return _activeScenes; }
    void SetActiveScenes(SceneLists activeScenes) { _activeScenes = std::move(activeScenes); }

    // Override first unloads the type's scenes; with waitForToClean the load then waits a frame,
    // otherwise all of it happens inside this call. A name that is not a scene of the build loads
    // nothing and changes no list (a warning names it). Throws std::invalid_argument for the
    // Loader type, which the loader keeps no list for.
    void LoadScene(std::string name, SceneType sceneType, SceneLoadingType sceneLoadingType, bool waitForToClean);
    // Unloads every scene of the type's list; the list is empty afterwards.
    void ClearScenes(SceneType sceneType);
    // Removes the first occurrence of the name from the type's list and starts the engine's unload
    // of that scene, also when the name was not listed.
    std::shared_ptr<engine::SceneOperation> UnloadScene(const std::string& name, SceneType sceneType);
    // The loaded scene named first in the type's list; nullptr when the list is empty or that
    // scene has not loaded (yet).
    engine::Scene* GetScene(SceneType sceneType) const;

protected:
    void UseThisInsteadOfAwake() override;

private:
    engine::Routine IE_LoadScene(std::string name, SceneType sceneType, SceneLoadingType sceneLoadingType,
                                 bool waitForToClean);
    std::vector<std::string>& ListOf(SceneType sceneType);

    SceneLists _activeScenes;
};

class LoaderDataPreparer : public SingletonMono<LoaderDataPreparer> {
public:
    // The main progression's current core: progressionDatas picked by MainProgression.
    const SceneSerializationData& GetCurrentCore() const;
    // The first additional core with exactly this id; nullptr when there is none.
    const SceneSerializationData* GetAdditionalCore(std::string_view id) const;
    // The core's own environment and user-interface lists where they are not empty, else the main
    // ones, both in Override mode, and the level its saved counter picks. No level when the core
    // has no relation or no levels.
    ActiveSceneBundle GetActiveSceneBundleForCore(std::string_view coreName) const;

protected:
    void UseThisInsteadOfAwake() override;

private:
    const MainDataContainer& Catalogue() const;

    MainDataContainer _mainScenesData;
};

class CoreSceneLoader : public engine::Component {
public:
    // Shared switches: without loadActiveScenes a core loads nothing further, without
    // loadLevelByProgression no level. Nothing in the game changes them.
    static inline bool loadActiveScenes = true;
    static inline bool loadLevelByProgression = true;

protected:
    // Runs while the core scene is being loaded.
    void Awake() override;

private:
    engine::Ref<SceneLoader> _sceneLoader;
};

class SceneObjectHelper {
public:
    SceneObjectHelper() = delete;
    // Moves a root object, with its children, into the loaded scene of the type; nothing (and a
    // warning) when no scene of that type is loaded.
    static void MoveToScene(engine::Object& sceneObject, SceneType sceneType);
};

}  // namespace Core
