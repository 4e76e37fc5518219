/*
 * Drives objects, scenes and systems through a fixed per-frame order: scene requests, starts,
 * fixed steps, updates, routines, rendering, then destruction. Lifecycle callbacks come from
 * comparing the state a component should have with the state recorded in its flags. Active
 * components sit as raw pointers in three lists; a removed one leaves a null slot until the end of
 * the frame, so a running pass keeps its indexes. Destroying has two stages: marking silences an
 * object at once, while the closing callbacks and the freeing wait for the flush or a scene
 * teardown. Flags are changed before the callback they guard, because callbacks may re-enter this
 * code.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>
#include <type_traits>

#include "engine/core/internal/scheduler.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/type_name.h"

namespace engine {

namespace {
Engine* gCurrent = nullptr;
// Advances on each frame and whenever an engine is made or destroyed, and is not reset, so a value
// remembered from an earlier engine does not match a later one.
uint64_t gFrameSerial = 0;
constexpr const char* kPersistentSceneName = "DontDestroyOnLoad";
constexpr const char* kDefaultSceneName = "Untitled";
}  // namespace

Engine::Engine(EngineConfig config) : _config(config), _scheduler(std::make_unique<Scheduler>()) {
    // Throwing from the constructor means the destructor does not run, so gCurrent still points to
    // the existing engine.
    if (gCurrent) throw std::logic_error("an Engine already exists; destroy it before making another");
    gCurrent = this;
    ++gFrameSerial;
    _time.fixedDeltaTime = config.fixedDeltaTime;
    random::Seed(config.seed);
    // Kept outside _scenes, so unload requests, which search only there, cannot reach it. Being
    // loaded from the start, its objects are live at once.
    _persistentScene = std::make_unique<Scene>(kPersistentSceneName, -1);
    _persistentScene->_engine = this;
    _persistentScene->_loaded = true;
}

Engine::~Engine() {
    // Set first so that changes made by teardown callbacks no longer reconcile and cannot wake or
    // enable anything.
    _shuttingDown = true;
    for (auto& entry : _systems) entry.system->OnShutdown();
    DestroyAll();
    _scheduler->DestroyAll();
    // Systems outlive the scenes and routines, so OnDisable and OnDestroy callbacks can still use
    // them, though after OnShutdown.
    _systems.clear();
    gCurrent = nullptr;
    ++gFrameSerial;
}

Engine& Engine::Current() {
    // The assert stops debug builds; with NDEBUG defined the throw below takes over.
    assert(gCurrent && "no Engine exists: create one before using objects, time or routines");
    if (!gCurrent) throw std::logic_error("no Engine exists");
    return *gCurrent;
}

Engine* Engine::CurrentOrNull() { return gCurrent; }

uint64_t Engine::FrameSerial() { return gFrameSerial; }

size_t Engine::LiveRoutineCount() const { return _scheduler->LiveCount(); }

// ---------------------------------------------------------------- frame

void Engine::Frame(float unscaledDeltaTime) {
    // A negative delta becomes 0, so time cannot run backwards.
    unscaledDeltaTime = std::max(0.0f, unscaledDeltaTime);
    _time.frameCount += 1;
    ++gFrameSerial;
    _time.unscaledDeltaTime = unscaledDeltaTime;
    _time.deltaTime = unscaledDeltaTime * _time.timeScale;
    _time.time += _time.deltaTime;
    _time.unscaledTime += unscaledDeltaTime;

    ApplySceneRequests();                                                      // 1
    ForEachSystem("OnFrameStart", [](EngineSystem& s) { s.OnFrameStart(); });  // 2
    // Comes after scene loads and OnFrameStart, so components enabled there get Start before their
    // first FixedUpdate.
    RunStarts();                                                               // 3

    _fixedAccumulator += _time.deltaTime;  // 4
    int steps = 0;
    // Read once, so a change made to the step length by a callback takes effect in the next frame.
    const double step = _time.fixedDeltaTime;
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 carries over. The 1e-9 lets
    // a sum that rounding left just short of a step still count as one.
    while (_fixedAccumulator + 1e-9 >= step && steps < _config.maxFixedStepsPerFrame) {
        _fixedAccumulator -= step;
        ++steps;
        _time.inFixedStep = true;
        _time.fixedTime += step;
        RunList<kFixedList>();
        ForEachSystem("OnPhysicsStep", [&](EngineSystem& s) { s.OnPhysicsStep(static_cast<float>(step)); });
        _scheduler->RunFixedStep();
        _time.inFixedStep = false;
    }
    // At the cap, the backlog is cut to one step so a slow frame is not chased for many frames.
    // With a cap of 5, a step of 0.02 and a delta of 0.5, five steps leave 0.4, which becomes
    // 0.02.
    if (steps == _config.maxFixedStepsPerFrame) _fixedAccumulator = std::min(_fixedAccumulator, step);

    // Catches components enabled during the fixed steps, so they too have Start before their first
    // Update.
    RunStarts();  // 5
    RunList<kUpdateList>();
    // Routines resume between the two passes, so LateUpdate sees what they changed.
    _scheduler->RunFrame(_time.frameCount, _time.time, _time.unscaledTime);
    RunList<kLateList>();

    ForEachSystem("OnRender", [](EngineSystem& s) { s.OnRender(); });  // 6
    _scheduler->RunEndOfFrame();

    // Objects passed to Destroy during the passes stay allocated until here. Compacting follows,
    // since flush callbacks can empty more slots and no pass is walking the lists now.
    FlushDestroys();  // 7
    CompactLists();
    _scheduler->Compact();
}

void Engine::Frames(int count, float dt) {
    for (int i = 0; i < count; ++i) Frame(dt);
}

template <class Hook>
void Engine::ForEachSystem(const char* hookName, Hook&& hook) {
    // Index loop: a hook may add a system.
    for (size_t i = 0; i < _systems.size(); ++i) {
        // Refers to the system itself, not its entry, so it stays valid if the hook makes _systems
        // grow.
        EngineSystem& system = *_systems[i].system;
        try {
            hook(system);
        } catch (const std::exception& e) {
            log::Error("{}.{}: {}", TypeNameOf(typeid(system)), hookName, e.what());
        }
    }
}

// Contains a throwing callback so the rest of the pass goes on. Callers set their flags
// beforehand, so a hook that threw is not retried.
void Engine::Call(Component& component, void (Component::*hook)(), const char* hookName) {
    try {
        (component.*hook)();
    } catch (const std::exception& e) {
        log::Error("{}.{}: {}", component.TypeName(), hookName, e.what());
    } catch (...) {
        log::Error("{}.{}: unknown exception", component.TypeName(), hookName);
    }
}

void Engine::RunStarts() {
    if (_startQueue.empty()) return;
    // Taken out whole: a component enabled by one of these Start calls lands in the fresh queue
    // and waits for the next start pass.
    auto queue = std::move(_startQueue);
    _startQueue.clear();
    for (Ref<Component>& ref : queue) {
        Component* c = ref.Get();
        if (!c) continue;
        // Cleared before the test below; otherwise a component skipped for being disabled could
        // not be queued again when enabled.
        c->_startQueued = false;
        if (c->_started || !c->IsActiveAndEnabled()) continue;  // queued again by its next OnEnable
        c->_started = true;
        Call(*c, &Component::Start, "Start");
    }
}

// Removal during the pass only nulls slots, so the list cannot shrink below count and i keeps its
// meaning. A component switched off and on again mid-pass gets a new slot past count and is not
// called twice.
template <Engine::List kList>
void Engine::RunList() {
    static constexpr const char* kNames[3] = {"Update", "FixedUpdate", "LateUpdate"};
    auto& components = _lists[kList];
    const size_t count = components.size();  // components enabled during the pass wait for the next
    auto pass = [&](auto someUnstarted) {
        for (size_t i = 0; i < count; ++i) {
            Component* c = components[i];  // re-read: a call may enable components and grow the list
            // Empty since the component was disabled, marked for destruction or dropped this hook.
            if (!c) continue;
            if constexpr (someUnstarted) {
                if (!c->_started) continue;
            }
            try {
                if constexpr (kList == kUpdateList)
                    c->Update();
                else if constexpr (kList == kFixedList)
                    c->FixedUpdate();
                else
                    c->LateUpdate();
            } catch (const std::exception& e) {
                log::Error("{}.{}: {}", c->TypeName(), kNames[kList], e.what());
            } catch (...) {
                log::Error("{}.{}: unknown exception", c->TypeName(), kNames[kList]);
            }
        }
    };
    // A listed component that has not started is still in the start queue (enabled after this
    // frame's Start pass); with the queue empty the loop is nothing but the calls.
    if (_startQueue.empty())
        pass(std::false_type{});
    else
        pass(std::true_type{});
}

// Reached when a base hook runs, meaning the component has no override. It is called once, then
// its slot is nulled, and the stored bit keeps AddToLists from listing it again when it is next
// enabled.
void Engine::DropUnusedHook(Component& c, uint8_t hook) {
    c._hooksUnused |= hook;
    const int l = hook == Component::kUpdate ? kUpdateList : hook == Component::kFixedUpdate ? kFixedList : kLateList;
    if (c._listIndex[l] < 0) return;
    _lists[l][c._listIndex[l]] = nullptr;
    c._listIndex[l] = -1;
    _listsDirty = true;
}

void Engine::CompactLists() {
    if (!_listsDirty) return;
    _listsDirty = false;
    for (int l = 0; l < 3; ++l) {
        auto& components = _lists[l];
        size_t out = 0;
        for (size_t i = 0; i < components.size(); ++i) {
            if (!components[i]) continue;
            // Survivors slide down in order and learn their new slot: A, null, B becomes A, B, and
            // B's index goes from 2 to 1. A stale index would make a later removal null another
            // component's slot.
            components[i]->_listIndex[l] = static_cast<int32_t>(out);
            components[out++] = components[i];
        }
        components.resize(out);
    }
}

void Engine::AddToLists(Component& c) {
    // Must follow the order of the list indexes: update, fixed, late.
    static constexpr uint8_t kBits[3] = {Component::kUpdate, Component::kFixedUpdate, Component::kLateUpdate};
    for (int l = 0; l < 3; ++l) {
        // An index of 0 or more means it is already listed; adding it again would call it twice
        // per pass.
        if ((c._hooksUnused & kBits[l]) || c._listIndex[l] >= 0) continue;
        c._listIndex[l] = static_cast<int32_t>(_lists[l].size());
        _lists[l].push_back(&c);
    }
}

void Engine::RemoveFromLists(Component& c) {
    for (int l = 0; l < 3; ++l) {
        if (c._listIndex[l] < 0) continue;
        // Nulled rather than erased, because a pass may be walking this list right now.
        _lists[l][c._listIndex[l]] = nullptr;
        c._listIndex[l] = -1;
        _listsDirty = true;
    }
}

// ---------------------------------------------------------------- lifecycle

bool Engine::ObjectIsLive(const Object& object) const {
    // Objects in a scene still being built are not live, which holds back their Awake until the
    // scene is complete.
    if (!object.ActiveInHierarchy()) return false;
    const Scene* scene = object.GetScene();
    return scene && scene->_loaded;
}

void Engine::Reconcile(Object& object) {
    if (_shuttingDown) return;
    ReconcileTree(object);
}

void Engine::Reconcile(Component& component) {
    if (_shuttingDown || !component._owner) return;
    ReconcileOne(component, ObjectIsLive(*component._owner));
}

void Engine::ReconcileTree(Object& object) {
    // Index loops and a fresh liveness check per component: callbacks may add components,
    // children, or switch this very object off while we walk it.
    for (size_t i = 0; i < object._components.size(); ++i) ReconcileOne(*object._components[i], ObjectIsLive(object));
    // A parent's own components are handled before its children's.
    for (size_t i = 0; i < object._children.size(); ++i) ReconcileTree(*object._children[i]);
}

// Moves one component to the state it should have, firing at most one of OnEnable and OnDisable
// itself. Calling it when nothing changed fires neither, so callers may reconcile freely.
void Engine::ReconcileOne(Component& c, bool objectLive) {
    if (c._destroyPending) return;
    if (objectLive && !c._awoken) {
        c._awoken = true;
        Call(c, &Component::Awake, "Awake");
        // Awake may have destroyed the component or deactivated its object, so both are looked at
        // again before enabling.
        if (c._destroyPending || !c._owner) return;
        objectLive = ObjectIsLive(*c._owner);
    }
    const bool wanted = objectLive && c._enabled && c._awoken;
    if (wanted && !c._activeState) {
        // Recorded before OnEnable runs, so a SetEnabled(false) inside that callback finds it
        // active and triggers OnDisable.
        c._activeState = true;
        AddToLists(c);
        if (!c._started && !c._startQueued) {
            c._startQueued = true;
            _startQueue.emplace_back(&c);
        }
        Call(c, &Component::OnEnable, "OnEnable");
    } else if (!wanted && c._activeState) {
        c._activeState = false;
        RemoveFromLists(c);
        // Disabling just the component leaves its routines running; they stop when its object is
        // no longer live.
        if (!objectLive) _scheduler->StopAll(c);
        Call(c, &Component::OnDisable, "OnDisable");
    } else if (!objectLive) {
        // A component disabled earlier may still have routines running. When its object then goes
        // inactive, neither branch above applies, so they are stopped here.
        _scheduler->StopAll(c);
    }
}

// ---------------------------------------------------------------- destruction

void Engine::MarkDestroyPending(Object& object) {
    // Leaves _activeState as it is, because DisableTree later needs it to tell which components
    // are owed OnDisable. Marking a tree again is harmless and picks up newly added children.
    ++_destroyMarks;
    object._destroyPending = true;
    for (auto& c : object._components) {
        c->_destroyPending = true;
        RemoveFromLists(*c);
        _scheduler->StopAll(*c);
    }
    for (auto& child : object._children) MarkDestroyPending(*child);
}

void Engine::Destroy(Object& object) {
    // Also true for a child of an object already being destroyed, which goes with its parent and
    // needs no entry of its own.
    if (object._destroyPending) return;
    MarkDestroyPending(object);
    // Held as a Ref, which yields null if a scene unload frees the object before the flush.
    _destroyObjects.emplace_back(&object);
}

void Engine::Destroy(Component& component) {
    if (component._destroyPending) return;
    ++_destroyMarks;
    component._destroyPending = true;
    RemoveFromLists(component);
    _scheduler->StopAll(component);
    _destroyComponents.emplace_back(&component);
}

void Engine::DisableTree(Object& object) {
    for (size_t i = 0; i < object._components.size(); ++i) {
        Component& c = *object._components[i];
        if (!c._activeState) continue;
        c._activeState = false;
        Call(c, &Component::OnDisable, "OnDisable");
    }
    for (size_t i = 0; i < object._children.size(); ++i) DisableTree(*object._children[i]);
}

void Engine::DestroyTree(Object& object) {
    // Children come first here, while DisableTree goes parent first. The whole tree is still
    // allocated, so a parent's OnDestroy can reach its children.
    for (size_t i = 0; i < object._children.size(); ++i) DestroyTree(*object._children[i]);
    for (size_t i = 0; i < object._components.size(); ++i) {
        Component& c = *object._components[i];
        _scheduler->StopAll(c);
        // A component that had no Awake gets no OnDestroy.
        if (!c._awoken) continue;
        c._awoken = false;  // once only
        Call(c, &Component::OnDestroy, "OnDestroy");
    }
}

void Engine::FinalizeObject(Object& object) {
    MarkDestroyPending(object);  // children added since the destroy call go too
    DisableTree(object);
    DestroyTree(object);
    // Takes ownership out of the parent or scene. The teardown loops that run until a scene has no
    // roots depend on this to end.
    std::unique_ptr<Object> owned = object.DetachFromParent();
    // Callbacks above may have started routines on doomed components: stop them before freeing.
    MarkDestroyPending(object);
    owned.reset();
}

// The limit of 64 rounds keeps callbacks that go on destroying things from hanging the frame; what
// remains waits for the next flush.
void Engine::FlushDestroys() {
    // Callbacks run here may destroy more; keep going until nothing is left.
    for (int round = 0; round < 64 && (!_destroyObjects.empty() || !_destroyComponents.empty()); ++round) {
        auto components = std::move(_destroyComponents);
        _destroyComponents.clear();
        for (Ref<Component>& ref : components) {
            Component* c = ref.Get();
            if (!c) continue;
            if (c->_activeState) {
                c->_activeState = false;
                Call(*c, &Component::OnDisable, "OnDisable");
            }
            if (c->_awoken) {
                c->_awoken = false;
                Call(*c, &Component::OnDestroy, "OnDestroy");
            }
            _scheduler->StopAll(*c);
            Object& owner = *c->_owner;
            owner.Restamp();
            std::erase_if(owner._components, [&](const auto& p) { return p.get() == c; });
        }
        auto objects = std::move(_destroyObjects);
        _destroyObjects.clear();
        for (Ref<Object>& ref : objects)
            if (Object* o = ref.Get()) FinalizeObject(*o);
    }
}

void Engine::DestroyAll() {
    _sceneRequests.clear();
    FlushDestroys();
    auto teardown = [&](Scene& scene) {
        // With the scene no longer loaded, its objects are not live, so callbacks cannot start
        // routines on them.
        scene._loaded = false;
        while (!scene._roots.empty()) FinalizeObject(*scene._roots.back());
    };
    // Newest scene first, the persistent one last.
    for (auto it = _scenes.rbegin(); it != _scenes.rend(); ++it) teardown(**it);
    teardown(*_persistentScene);
    _scenes.clear();
    _activeScene = nullptr;
    _startQueue.clear();
}

// ---------------------------------------------------------------- scenes

bool Engine::IsSceneInBuild(std::string_view name) const { return BuildIndexOf(name) >= 0; }

int Engine::BuildIndexOf(std::string_view name) const {
    // Without a scene source no name is found, so RequestLoadScene refuses it and ApplyLoad can
    // count on having a source.
    if (!_sceneSource) return -1;
    const auto& names = _sceneSource->BuildScenes();
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

std::shared_ptr<SceneOperation> Engine::RequestLoadScene(std::string name) {
    auto operation = std::make_shared<SceneOperation>(std::move(name));
    if (!IsSceneInBuild(operation->SceneName())) {
        log::Error("Scene '{}' is not in the build list and cannot be loaded", operation->SceneName());
        // The caller gets an operation object even on refusal, already completed as failed.
        operation->Complete(false);
        return operation;
    }
    _sceneRequests.push_back({true, operation});
    return operation;
}

std::shared_ptr<SceneOperation> Engine::RequestUnloadScene(std::string name) {
    auto operation = std::make_shared<SceneOperation>(std::move(name));
    // The name is checked only when applied, so a load and then an unload of the same scene
    // requested in one frame work in that order.
    _sceneRequests.push_back({false, operation});
    return operation;
}

void Engine::ApplySceneRequests() {
    if (_sceneRequests.empty()) return;
    auto requests = std::move(_sceneRequests);  // what these cause waits for the next frame
    _sceneRequests.clear();
    for (auto& request : requests) {
        if (request.load)
            ApplyLoad(*request.operation);
        else
            ApplyUnload(*request.operation);
    }
}

void Engine::ApplyLoad(SceneOperation& operation) {
    const std::string& name = operation.SceneName();
    // Owned locally until built; a failed build discards it with its objects, none of which has
    // had Awake.
    auto scene = std::make_unique<Scene>(name, BuildIndexOf(name));
    scene->_engine = this;
    try {
        _sceneSource->BuildScene(name, *scene);
    } catch (const std::exception& e) {
        log::Error("Scene '{}' failed to load: {}", name, e.what());
        operation.Complete(false);
        return;
    }
    Scene& ref = *scene;
    _scenes.push_back(std::move(scene));
    if (!_activeScene) _activeScene = &ref;
    // Set only after the whole scene is built, so the first Awake can already find every object in
    // it.
    ref._loaded = true;
    for (size_t i = 0; i < ref._roots.size(); ++i) ReconcileTree(*ref._roots[i]);
    operation.Complete(true);
}

void Engine::ApplyUnload(SceneOperation& operation) {
    // Takes the first loaded scene of that name; another with the same name stays.
    auto it = std::find_if(_scenes.begin(), _scenes.end(),
                           [&](const auto& s) { return s->Name() == operation.SceneName() && s->_loaded; });
    if (it == _scenes.end()) {
        log::Warning("Scene '{}' is not loaded; nothing to unload", operation.SceneName());
        operation.Complete(false);
        return;
    }
    Scene& scene = **it;
    scene._loaded = false;
    if (_activeScene == &scene) {
        // Before any callback runs, so objects made during the unload land in a scene that stays.
        auto other = std::find_if(_scenes.begin(), _scenes.end(),
                                  [&](const auto& s) { return s.get() != &scene && s->_loaded; });
        _activeScene = other == _scenes.end() ? nullptr : other->get();
    }
    // All roots are marked before any callback, so none of them still acts while another is torn
    // down.
    for (auto& root : scene._roots) MarkDestroyPending(*root);
    while (!scene._roots.empty()) FinalizeObject(*scene._roots.front());
    // Searched again by address, since a callback that created a scene may have invalidated the
    // iterator.
    std::erase_if(_scenes, [&](const auto& s) { return s.get() == &scene; });
    operation.Complete(true);
}

Scene& Engine::CreateScene(std::string name) {
    auto scene = std::make_unique<Scene>(std::move(name), -1);
    Scene& ref = *scene;
    ref._engine = this;
    ref._loaded = true;
    _scenes.push_back(std::move(scene));
    // A new scene becomes active only when there is none.
    if (!_activeScene) _activeScene = &ref;
    return ref;
}

std::vector<Scene*> Engine::LoadedScenes() const {
    std::vector<Scene*> scenes;
    for (const auto& s : _scenes)
        if (s->_loaded) scenes.push_back(s.get());
    return scenes;
}

std::vector<Scene*> Engine::AllScenes() const {
    std::vector<Scene*> scenes = LoadedScenes();
    scenes.push_back(_persistentScene.get());
    return scenes;
}

namespace {
Object* FindTagged(Object& object, std::string_view tag) {
    // An inactive object hides its whole subtree from the search.
    if (!object.ActiveInHierarchy()) return nullptr;
    if (object.CompareTag(tag)) return &object;
    for (size_t i = 0; i < object.ChildCount(); ++i)
        if (Object* found = FindTagged(object.Child(i), tag)) return found;
    return nullptr;
}
}  // namespace

Object* Engine::FindWithTag(std::string_view tag) const {
    for (Scene* scene : AllScenes())
        for (size_t i = 0; i < scene->RootCount(); ++i)
            if (Object* found = FindTagged(scene->RootAt(i), tag)) return found;
    return nullptr;
}

Scene* Engine::GetSceneByName(std::string_view name) const {
    for (const auto& s : _scenes)
        if (s->_loaded && s->Name() == name) return s.get();
    if (name == _persistentScene->Name()) return _persistentScene.get();
    return nullptr;
}

void Engine::MoveObjectToScene(Object& root, Scene& scene) {
    if (root._parent || root._scene == &scene) return;
    std::unique_ptr<Object> owned = root.DetachFromParent();
    if (!owned) return;
    scene.AdoptRoot(std::move(owned));
    // Between two loaded scenes the wanted state is unchanged, so no enable or disable callbacks
    // fire.
    Reconcile(root);
}

// Moves the whole tree, since only roots can change scene.
void Engine::DontDestroyOnLoad(Object& object) { MoveObjectToScene(object.Root(), *_persistentScene); }

Scene& Engine::ActiveOrDefaultScene() {
    // CreateScene makes the new scene active here, so the dereference below has a target.
    if (!_activeScene) CreateScene(kDefaultSceneName);
    return *_activeScene;
}

Object& Engine::CreateObject(std::string name) { return ActiveOrDefaultScene().CreateObject(std::move(name)); }

}  // namespace engine
