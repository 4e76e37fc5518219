/*
 * Root objects change hands here by moving their unique_ptr, and a root's scene pointer is updated
 * in the same call that moves it. Adopting a root does not notify the engine, so a bulk transfer
 * reconciles each root afterwards. Scene operations hold their callbacks until completion, then
 * run them in the order added.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {}

Scene::~Scene() = default;

std::vector<Object*> Scene::RootObjects() const {
    std::vector<Object*> roots;
    roots.reserve(_roots.size());
    for (const auto& r : _roots) roots.push_back(r.get());
    return roots;
}

Object* Scene::FindRoot(std::string_view name) const {
    for (const auto& r : _roots)
        if (r->Name() == name && !r->IsDestroyPending()) return r.get();
    return nullptr;
}

Object& Scene::CreateObject(std::string name) {
    auto object = std::make_unique<Object>(std::move(name));
    Object& ref = *object;
    AdoptRoot(std::move(object));
    return ref;
}

void Scene::TakeRootsFrom(Scene& other) {
    if (&other == this) return;
    // Detaching the list first leaves `other` empty before the first root is adopted or
    // reconciled.
    std::vector<std::unique_ptr<Object>> moved = std::move(other._roots);
    other._roots.clear();
    for (auto& root : moved) {
        Object& ref = *root;
        AdoptRoot(std::move(root));
        if (_engine) _engine->Reconcile(ref);
    }
}

void Scene::AdoptRoot(std::unique_ptr<Object> root) {
    root->_parent = nullptr;
    root->_scene = this;
    _roots.push_back(std::move(root));
}

std::unique_ptr<Object> Scene::ReleaseRoot(Object& root) {
    auto it = std::find_if(_roots.begin(), _roots.end(), [&](const auto& r) { return r.get() == &root; });
    if (it == _roots.end()) return nullptr;
    std::unique_ptr<Object> owned = std::move(*it);
    // The slot is already null after the move, so erasing it destroys no object and keeps the
    // remaining order.
    _roots.erase(it);
    owned->_scene = nullptr;
    return owned;
}

void SceneOperation::OnCompleted(std::function<void()> callback) {
    if (_done) {
        callback();
        return;
    }
    _callbacks.push_back(std::move(callback));
}

void SceneOperation::Complete(bool succeeded) {
    // Set before any callback runs, so one that calls OnCompleted again is served at once.
    _done = true;
    _succeeded = succeeded;
    auto callbacks = std::move(_callbacks);
    for (auto& callback : callbacks) {
        // A std::exception from one callback is logged and the rest still run.
        try {
            callback();
        } catch (const std::exception& e) {
            log::Error("Scene '{}': a completion callback failed: {}", _sceneName, e.what());
        }
    }
}

}  // namespace engine
