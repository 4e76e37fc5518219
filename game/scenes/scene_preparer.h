#pragma once
// Scene preparation: scenes are made one by one and carry their own cameras, lights and
// user-interface input objects so each can be played alone; stacked side by side these would be
// doubled. A ScenePreparer in a scene names what to remove from it, at the moment of its life
// chosen in the scene.

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/framework/executor.h"
#include "game/framework/scene_catalogue.h"

namespace Core {

// A kind of component, as a test on a component.
using ComponentKind = std::function<bool(const engine::Component&)>;

template <class T>
ComponentKind KindOf() {
    return [](const engine::Component& component) { return dynamic_cast<const T*>(&component) != nullptr; };
}

// The kinds preparation removes: the renderer's cameras and lights, and the user-interface
// input modules and event systems, which come with the UI module. Until that module is part of
// the build those two kinds are empty and match nothing; whoever brings the components sets them.
struct ScenePreparationKinds {
    ComponentKind cameras;
    ComponentKind lights;
    ComponentKind inputModules;
    ComponentKind eventSystems;

    // The renderer's kinds, and empty UI kinds.
    static ScenePreparationKinds Defaults();

    static ScenePreparationKinds& Current();
};

class SceneUtilities {
public:
    SceneUtilities() = delete;

    // Active objects only, the roots in scene order, each root depth-first (an object before its
    // children).
    template <class T>
    static T* FindComponentInScene(const engine::Scene& scene) {
        for (size_t i = 0; i < scene.RootCount(); ++i)
            if (T* found = scene.RootAt(i).GetComponentInChildren<T>()) return found;
        return nullptr;
    }
    template <class T>
    static std::vector<T*> FindComponentsInScene(const engine::Scene& scene) {
        std::vector<T*> found;
        for (size_t i = 0; i < scene.RootCount(); ++i) scene.RootAt(i).GetComponentsInChildren(found);
        return found;
    }
    static std::vector<engine::Component*> FindComponentsInScene(const engine::Scene& scene, const ComponentKind& kind);

    // Destroys (at the end of the frame) every object that carries a component of the kind, found
    // as FindComponentsInScene finds it; its children go with it.
    template <class T>
    static void CleanInScene(engine::Scene& scene) {
        CleanInScene(scene, KindOf<T>());
    }
    static void CleanInScene(engine::Scene& scene, const ComponentKind& kind);

    // The fixed clean-up of a scene type: Core cameras then lights, Environment cameras, UI
    // cameras, lights, input modules and event systems, Level lights, Loader nothing.
    static void PrepareScene(engine::Scene& scene, SceneType sceneType);
};

class ScenePreparerUtility {
public:
    ScenePreparerUtility() = delete;
    // Cleans what the scene's first ScenePreparer asks for; nothing without one.
    static void Clean(engine::Scene& scene);
    static void Prepare(engine::Scene& scene) { Clean(scene); }
};

class ScenePreparer : public TimeBasedExecutor {
public:
    bool cleanLights = false;
    bool cleanCamera = false;
    bool cleanInputModules = false;

    void Execute() override { MakeCleaning(); }

private:
    void MakeCleaning();
};

}  // namespace Core
