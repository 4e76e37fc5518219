#pragma once
// The engine: scenes, the object lifecycle, routines and time, stepped one frame at a time.
//
// Frame order (Engine::Frame follows it exactly):
//  1. apply the scene requests of the previous frame, in the order they were made (unload:
//     destroy the scene's objects; load: build, then Awake and OnEnable for active objects);
//     requests made while applying wait for the next frame;
//  2. systems read input;
//  3. Start for enabled components that have not started;
//  4. fixed steps (fixedDeltaTime each, at most maxFixedStepsPerFrame): FixedUpdate, the systems'
//     physics step with its contact and trigger callbacks, routines waiting for FixedStep;
//  5. Start for components enabled since, then Update, routines waiting for a frame, for seconds
//     or for a condition, then LateUpdate;
//  6. systems render; routines waiting for EndOfFrame;
//  7. deferred destroys: OnDisable, then OnDestroy, then the memory goes.
//
// An exception escaping a callback or routine is logged with the component's type and the frame
// goes on; a routine that throws ends.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"

namespace engine {

struct EngineConfig {
    float fixedDeltaTime = 0.02f;
    int maxFixedStepsPerFrame = 8;
    uint64_t seed = 0;
};

// A module plugged into the frame (input, physics, rendering). Hooks run in registration order;
// one that throws is logged with the system's type and the frame goes on.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnFrameStart() {}               // step 2
    virtual void OnPhysicsStep(float /*dt*/) {}  // step 4, after FixedUpdate
    virtual void OnRender() {}                   // step 6
    virtual void OnShutdown() {}                 // before the scenes are torn down
};

class Scheduler;

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The live engine; there is at most one at a time.
    static Engine& Current();
    static Engine* CurrentOrNull();
    // Changes with every frame of every engine and as engines come and go: no two frames of the
    // process share it, so a value kept for the frame it was read in never outlives that frame.
    static uint64_t FrameSerial();

    // Runs one frame of `unscaledDeltaTime` real seconds.
    void Frame(float unscaledDeltaTime);
    // Runs `count` frames of `dt` each.
    void Frames(int count, float dt = 1.0f / 60.0f);

    // --- systems
    template <class T>
    T& AddSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        _systems.push_back({&kSystemKey<T>, std::move(system)});
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        for (const auto& entry : _systems)
            if (entry.key == &kSystemKey<T>) return static_cast<T*>(entry.system.get());
        return nullptr;
    }

    // --- screen (see screen.h)
    // Pixels; kDefaultScreenSize until the platform sets the drawable size.
    Vec2 ScreenSize() const { return _screenSize; }
    void SetScreenSize(Vec2 pixels) { _screenSize = pixels; }
    // The live engine's screen size; kDefaultScreenSize when there is no engine.
    static Vec2 CurrentScreenSize() {
        const Engine* engine = CurrentOrNull();
        return engine ? engine->_screenSize : kDefaultScreenSize;
    }

    // --- scenes
    void SetSceneSource(SceneSource* source) { _sceneSource = source; }
    SceneSource* GetSceneSource() const { return _sceneSource; }
    bool IsSceneInBuild(std::string_view name) const;
    // -1 when the name is not in the build.
    int BuildIndexOf(std::string_view name) const;
    // Additive load, applied at the start of the next frame.
    std::shared_ptr<SceneOperation> RequestLoadScene(std::string name);
    // Unload of the first loaded scene of that name, applied at the start of the next frame.
    std::shared_ptr<SceneOperation> RequestUnloadScene(std::string name);
    // An empty loaded scene that is not part of the build (tests, tools).
    Scene& CreateScene(std::string name);
    // Loaded scenes in load order (not the scene of objects that survive scene loads).
    std::vector<Scene*> LoadedScenes() const;
    Scene* GetSceneByName(std::string_view name) const;
    // Where objects created without a parent go. The first loaded scene until changed.
    Scene* ActiveScene() const { return _activeScene; }
    // The active scene, made (as an empty scene) when there is none.
    Scene& ActiveOrDefaultScene();
    void SetActiveScene(Scene& scene) { _activeScene = &scene; }
    // Moves a root object, with its children, into another scene.
    void MoveObjectToScene(Object& root, Scene& scene);
    // Keeps the object's root alive across scene unloads.
    void DontDestroyOnLoad(Object& object);
    Scene& PersistentScene() { return *_persistentScene; }

    // --- objects
    // A new root object in the active scene (made first if there is none).
    Object& CreateObject(std::string name);
    // Deferred to the end of the frame; the object gets no further callbacks but OnDisable and
    // OnDestroy. Destroying twice is harmless.
    void Destroy(Object& object);
    void Destroy(Component& component);
    // Counts the times objects or components were marked for destruction. A component leaves the
    // frame's passes at once but keeps its OnDisable for the end of the frame: systems that hold
    // components look for such ones only when this has moved.
    uint64_t DestroyMarks() const { return _destroyMarks; }

    // Components of type T on active objects of every loaded scene (and the persistent one), in
    // scene order, depth-first.
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Scene* scene : AllScenes())
            for (size_t i = 0; i < scene->RootCount(); ++i)
                scene->RootAt(i).GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        for (Scene* scene : AllScenes())
            for (size_t i = 0; i < scene->RootCount(); ++i)
                if (T* t = scene->RootAt(i).GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    // The first active object tagged `tag`, in the same order as FindComponents; nullptr when none.
    Object* FindWithTag(std::string_view tag) const;

    // --- time
    TimeState& GetTime() { return _time; }
    const EngineConfig& Config() const { return _config; }

    // --- internal, for Object, Component and the scheduler
    void Reconcile(Object& object);
    void Reconcile(Component& component);
    Scheduler& GetScheduler() { return *_scheduler; }
    // Routines that have not ended or been stopped.
    size_t LiveRoutineCount() const;
    bool ObjectIsLive(const Object& object) const;
    // The base FixedUpdate, Update or LateUpdate ran: the component does not use that hook.
    void DropUnusedHook(Component& component, uint8_t hook);

private:
    // One address per system type: systems are looked up every frame, and comparing type_info
    // names costs a string compare per entry passed.
    template <class T>
    static constexpr char kSystemKey = 0;
    struct SystemEntry {
        const void* key;
        std::unique_ptr<EngineSystem> system;
    };
    struct SceneRequest {
        bool load;
        std::shared_ptr<SceneOperation> operation;
    };
    enum List { kUpdateList = 0, kFixedList = 1, kLateList = 2 };

    std::vector<Scene*> AllScenes() const;
    void ApplySceneRequests();
    void ApplyLoad(SceneOperation& operation);
    void ApplyUnload(SceneOperation& operation);
    void RunStarts();
    template <List kList>
    void RunList();
    void CompactLists();
    void FlushDestroys();
    void FinalizeObject(Object& object);
    void DisableTree(Object& object);
    void DestroyTree(Object& object);
    void MarkDestroyPending(Object& object);
    void ReconcileTree(Object& object);
    void ReconcileOne(Component& component, bool objectLive);
    void AddToLists(Component& component);
    void RemoveFromLists(Component& component);
    void DestroyAll();
    void Call(Component& component, void (Component::*hook)(), const char* hookName);
    template <class Hook>
    void ForEachSystem(const char* hookName, Hook&& hook);

    EngineConfig _config;
    TimeState _time;
    double _fixedAccumulator = 0.0;
    std::vector<SystemEntry> _systems;
    Vec2 _screenSize = kDefaultScreenSize;
    SceneSource* _sceneSource = nullptr;
    std::vector<std::unique_ptr<Scene>> _scenes;
    std::unique_ptr<Scene> _persistentScene;
    Scene* _activeScene = nullptr;
    std::vector<SceneRequest> _sceneRequests;
    std::vector<Component*> _lists[3];
    bool _listsDirty = false;
    uint64_t _destroyMarks = 0;
    std::vector<Ref<Component>> _startQueue;
    std::vector<Ref<Object>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;
    std::unique_ptr<Scheduler> _scheduler;
    bool _shuttingDown = false;
};

// Shorthands for the engine of the object's scene. Outside an engine's scenes (an object being
// built) there is nothing to defer: the object goes with whatever holds it.
inline void Destroy(Object& object) {
    if (Engine* engine = object.GetEngine()) engine->Destroy(object);
}
inline void Destroy(Component& component) {
    if (Engine* engine = component.Owner().GetEngine()) engine->Destroy(component);
}

}  // namespace engine
