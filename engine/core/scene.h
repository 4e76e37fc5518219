#pragma once
// Scenes: named sets of root objects, loaded and unloaded by name from the build list.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace engine {

class Engine;

class Scene final : public Handled {
public:
    Scene(std::string name, int buildIndex);
    ~Scene() override;

    const std::string& Name() const { return _name; }
    // Position in the build list; -1 for scenes made at run time.
    int BuildIndex() const { return _buildIndex; }
    // True from the end of its load until its unload starts. Objects of a scene that is not
    // loaded get no callbacks.
    bool IsLoaded() const { return _loaded; }
    // The engine that made this scene; nullptr for one made outside an engine (a builder's staging
    // scene).
    Engine* GetEngine() const { return _engine; }

    size_t RootCount() const { return _roots.size(); }
    Object& RootAt(size_t i) const { return *_roots[i]; }
    std::vector<Object*> RootObjects() const;
    // First root object with that name, or nullptr.
    Object* FindRoot(std::string_view name) const;

    // A new root object; in a loaded scene it is live at once.
    Object& CreateObject(std::string name);
    // Moves every root of `other` here, in order (builders fill a scratch scene, then hand over).
    void TakeRootsFrom(Scene& other);

private:
    friend class Engine;
    friend class Object;

    void AdoptRoot(std::unique_ptr<Object> root);
    std::unique_ptr<Object> ReleaseRoot(Object& root);

    std::string _name;
    int _buildIndex;
    bool _loaded = false;
    Engine* _engine = nullptr;
    std::vector<std::unique_ptr<Object>> _roots;
};

// The progress of a scene load or unload request. Requests are applied at the start of the next
// frame, in the order they were made.
class SceneOperation {
public:
    explicit SceneOperation(std::string sceneName) : _sceneName(std::move(sceneName)) {}
    const std::string& SceneName() const { return _sceneName; }
    bool IsDone() const { return _done; }
    // False when the scene could not be built or was not there to unload.
    bool Succeeded() const { return _succeeded; }
    // Runs when the operation completes; at once when it already has.
    void OnCompleted(std::function<void()> callback);

private:
    friend class Engine;
    void Complete(bool succeeded);

    std::string _sceneName;
    bool _done = false;
    bool _succeeded = false;
    std::vector<std::function<void()>> _callbacks;
};

// Where scenes of the build come from. The content module provides the real one.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    // Scene names in build order; index 0 is the first scene.
    virtual const std::vector<std::string>& BuildScenes() const = 0;
    // Fills `scene` with its objects; throws on a broken scene (and must then leave it empty).
    virtual void BuildScene(const std::string& name, Scene& scene) = 0;
};

}  // namespace engine
