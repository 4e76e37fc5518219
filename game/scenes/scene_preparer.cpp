/*
 * Destroys objects in a scene according to tests on their components. A walk through the active
 * hierarchy gathers the matching components, and their owners are then destroyed whole, together
 * with whatever else they carry. The tests to apply come either from a fixed choice per scene type
 * or from the flags of a component placed in the scene. Both routes read the same shared set of
 * tests, so replacing one there changes both.
 */
#include "game/scenes/scene_preparer.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"

namespace Core {

namespace {

// An inactive object ends the walk for its whole subtree, so active children below it are not
// found either. Components already awaiting destruction are skipped, which keeps a repeated
// clean-up in the same frame from gathering them again.
void Collect(const engine::Object& object, const ComponentKind& kind, std::vector<engine::Component*>& found) {
    if (!object.ActiveInHierarchy()) return;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        engine::Component& component = object.ComponentAt(i);
        if (!component.IsDestroyPending() && kind(component)) found.push_back(&component);
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) Collect(object.Child(i), kind, found);
}

}  // namespace

ScenePreparationKinds ScenePreparationKinds::Defaults() {
    ScenePreparationKinds kinds;
    kinds.cameras = KindOf<engine::render::Camera>();
    kinds.lights = KindOf<engine::render::DirectionalLight>();
    return kinds;
}

ScenePreparationKinds& ScenePreparationKinds::Current() {
    // Built on first use and handed out by mutable reference, so a kind set later stays in force
    // for the rest of the program.
    static ScenePreparationKinds kinds = Defaults();
    return kinds;
}

std::vector<engine::Component*> SceneUtilities::FindComponentsInScene(const engine::Scene& scene,
                                                                      const ComponentKind& kind) {
    std::vector<engine::Component*> found;
    // Calling an empty std::function throws std::bad_function_call, so an unset kind has to be
    // stopped here.
    if (!kind) return found;
    for (size_t i = 0; i < scene.RootCount(); ++i) Collect(scene.RootAt(i), kind, found);
    return found;
}

// An object with two matching components is found twice, and a matching child may already be
// marked through its parent; the pending check skips both cases.
void SceneUtilities::CleanInScene(engine::Scene& scene, const ComponentKind& kind) {
    // Found first, destroyed after: a destroy marks children at once, and the walk must not see
    // the tree change under it.
    for (engine::Component* component : FindComponentsInScene(scene, kind))
        if (!component->Owner().IsDestroyPending()) engine::Destroy(component->Owner());
}

// Taken together, the cases leave a stacked game with the cameras of its Level scene and the
// lights of its Environment scene.
void SceneUtilities::PrepareScene(engine::Scene& scene, SceneType sceneType) {
    const ScenePreparationKinds& kinds = ScenePreparationKinds::Current();
    switch (sceneType) {
        case SceneType::Core:
            CleanInScene(scene, kinds.cameras);
            CleanInScene(scene, kinds.lights);
            break;
        case SceneType::Environment: CleanInScene(scene, kinds.cameras); break;
        case SceneType::UI:
            CleanInScene(scene, kinds.cameras);
            CleanInScene(scene, kinds.lights);
            CleanInScene(scene, kinds.inputModules);
            CleanInScene(scene, kinds.eventSystems);
            break;
        case SceneType::Level: CleanInScene(scene, kinds.lights); break;
        case SceneType::Loader: break;
    }
}

void ScenePreparerUtility::Clean(engine::Scene& scene) {
    // The flags of the first preparer found count, which need not be the one running.
    const ScenePreparer* preparer = SceneUtilities::FindComponentInScene<ScenePreparer>(scene);
    if (!preparer) return;
    // The flags are copied before anything is destroyed, because the preparer may sit on an object
    // that one of these clean-ups removes.
    const bool cleanCamera = preparer->cleanCamera;
    const bool cleanLights = preparer->cleanLights;
    const bool cleanInputModules = preparer->cleanInputModules;
    const ScenePreparationKinds& kinds = ScenePreparationKinds::Current();
    if (cleanCamera) SceneUtilities::CleanInScene(scene, kinds.cameras);
    if (cleanLights) SceneUtilities::CleanInScene(scene, kinds.lights);
    if (cleanInputModules) {
        SceneUtilities::CleanInScene(scene, kinds.inputModules);
        SceneUtilities::CleanInScene(scene, kinds.eventSystems);
    }
}

void ScenePreparer::MakeCleaning() {
    if (engine::Scene* scene = Owner().GetScene()) ScenePreparerUtility::Clean(*scene);
}

}  // namespace Core
