#pragma once
// Single-instance components: `class X : public Core::SingletonMono<X>` makes `X::Instance()` the
// one live X, created on first use when no scene holds one. A later copy removes its whole object
// during its own set-up, so its UseThisInsteadOfAwake never runs.

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "game/framework/type_name.h"

namespace Core {

template <class T>
class SingletonMonoBase : public engine::Component {
public:
    // When true, the winning copy's object survives scene loads. Read after UseThisInsteadOfAwake,
    // so a component may set it during its own set-up.
    bool dontDestroyOnLoad = false;

    // The live instance; when there is none, a new root object named after the class ("Mediator")
    // is made in the active scene and a T is added to it, set up before this returns.
    static T& Instance() {
        if (T* live = Live()) return *live;
        engine::Object& object = engine::Engine::Current().CreateObject(ShortTypeNameOf<T>());
        T& created = object.template AddComponent<T>();
        _instance = &created;
        return created;
    }

    // Replaces the registration; nullptr clears it (the object is left alone).
    static void SetInstance(T* instance) { _instance = instance; }

    // True when no instance is registered or the registered one is destroyed (or being destroyed).
    // Never creates one.
    static bool IsNull() { return Live() == nullptr; }

protected:
    SingletonMonoBase() = default;

    void Awake() override {
        T* live = Live();
        if (live && live != static_cast<T*>(this)) {
            GetEngine().Destroy(Owner());
            return;
        }
        _instance = static_cast<T*>(this);
        UseThisInsteadOfAwake();
        if (dontDestroyOnLoad) GetEngine().DontDestroyOnLoad(Owner());
    }

    // The component's own set-up, run once, on the copy that wins.
    virtual void UseThisInsteadOfAwake() = 0;

private:
    static T* Live() {
        T* registered = _instance.Get();
        return registered && !registered->IsDestroyPending() ? registered : nullptr;
    }

    // A handle, so a destroyed instance reads as null instead of dangling.
    static inline engine::Ref<T> _instance;
};

template <class T>
class SingletonMono : public SingletonMonoBase<T> {
protected:
    SingletonMono() = default;
};

}  // namespace Core
