#pragma once
// Components: the behaviour attached to objects.
//
// Lifecycle, driven by the engine (see engine.h for the frame order):
//   Awake      once, when the object is first active in a loaded scene (also for a disabled component)
//   OnEnable   each time the component becomes enabled on an active object
//   Start      once, before the first FixedUpdate or Update, if the component is enabled by then
//   FixedUpdate, Update, LateUpdate while enabled on an active object
//   OnDisable  each time it stops being enabled on an active object (also before destruction)
//   OnDestroy  once, at destruction, for components that had Awake
//
// Override the hooks as protected or public. The base Update, FixedUpdate and LateUpdate only tell
// the engine that the component does not use them: an override must not call them.

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {

class Object;
class Engine;

class Component : public Handled {
public:
    Component() = default;
    ~Component() override;

    // Components come from pooled blocks of a few sizes, so those an update pass walks sit close
    // together in memory instead of scattered among everything else the heap hands out.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* block, std::size_t size, std::align_val_t align) {
        ::operator delete(block, size, align);
    }

    Object& Owner() const { return *_owner; }
    // The engine running this component: its object's (Object::GetEngine). For the callbacks and
    // routines, which run only there; anywhere else without one, throws std::logic_error.
    Engine& GetEngine() const;

    // The component's own switch; it runs only when also its object is active in hierarchy.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return _activeState && !_destroyPending; }
    bool IsDestroyPending() const { return _destroyPending; }

    // Demangled C++ class name, for logs and errors ("Core::Mediator").
    std::string TypeName() const;
    // The class name without namespace ("Mediator").
    std::string ShortTypeName() const;

    // Runs the routine up to its first wait. Refused (null handle, warning) on an inactive object.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions take the component off that hook's pass for good: an override must not
    // call them.
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Object;
    friend class Engine;
    friend class Scheduler;

    static constexpr uint8_t kUpdate = 1, kFixedUpdate = 2, kLateUpdate = 4;
    // Takes this component out of the engine's list for that hook, for good.
    void DropHook(uint8_t hook);

    Object* _owner = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _activeState = false;  // OnEnable has run and OnDisable has not
    bool _destroyPending = false;
    bool _startQueued = false;
    uint8_t _hooksUnused = 0;
    int32_t _listIndex[3] = {-1, -1, -1};  // slots in the engine's update, fixed and late lists
    uint32_t _routineCount = 0;
};

}  // namespace engine
