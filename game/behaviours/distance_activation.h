#pragma once
// Distance-based activation: an object is switched off while a reference object is at least
// distanceToActivate away and on again when it comes nearer; optionally one that is far and
// behind the reference goes for good. A switched-off object cannot run its own checks, so each
// one makes a watcher object, "<name>_ObjectActivator", whose ObjectActivator tests the distance
// every checkInterval seconds and calls back. The first test comes about 1.1 s after the
// object's first frame; until then it stays as the scene laid it out (on).

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "game/events/event_handler_list.h"

namespace engine {
class Object;
}

namespace Core {

class ObjectActivator;

enum class ActivatorType : int32_t {
    DeactivateWhenFar = 0,
    DeactivateWhenFarDestroyIfBehind = 1,
};

class ActivatedObject : public engine::Component {
public:
    // False: never watched, never switched off.
    bool disable = true;
    // Engine units; wanted on while the reference is strictly nearer.
    float distanceToActivate = 5.0f;
    engine::Ref<engine::Object> targetObject;
    // Seconds between two tests, read anew before each wait.
    float checkInterval = 1.0f;
    // Content's marker of the radius round the object; the game draws nothing and the activation ignores it.
    bool showGizmo = false;
    // On, as the activator decided last.
    bool IsActive = true;
    // Watch with ObjectActivatorDestroyIfBehind: far and behind the reference destroys the object.
    bool deactivatePermanent = false;

    // The watcher's component; null before the first frame, with `disable` false, or once it is gone.
    ObjectActivator* GetObjectActivator() const;

protected:
    friend class ObjectActivator;

    void Start() override;
    void OnDestroy() override;
    // Adds the kind of activator deactivatePermanent chooses; a subclass may add another kind.
    virtual ObjectActivator& AddObjectActivatorComponent(engine::Object& holder);
    virtual void OnActivate() = 0;
    virtual void OnDeactivate() = 0;
    virtual void OnDeactivatePermanent() {}
    void SubscribeEvents();
    void UnsubscribeEvents();

private:
    engine::Ref<ObjectActivator> _objectActivator;
};

// Switches its own object on and off; destroys it for good when told to.
class ActivatedObjectUsingScenelet : public ActivatedObject {
protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDeactivatePermanent() override;
};

// The watcher, made by ActivatedObject on an object of its own; it does nothing until StartActivate.
class ObjectActivator : public engine::Component {
public:
    using ActivationEvent = EventHandlerList<>;

    engine::Ref<ActivatedObject> objectToActivate;
    ActivationEvent Activate;
    ActivationEvent Deactivate;
    ActivationEvent DeactivatePermanent;

    // Watches `watched` from now on: the first test after 0.1 s, then every checkInterval. A
    // watched object that is gone is reported once ("<name> target object is destroyed") and
    // the watch ends.
    void StartActivate(ActivatedObject* watched);

protected:
    virtual void MakeObjectActivate();
    virtual void MakeObjectDeactivate();
    // Tells the watched object to go for good, then removes the watcher's own object.
    virtual void MakeObjectDestroy();
    virtual void HandleActivation();

    // The reference's position, or false (reported once) while the watched object has none.
    bool TargetPosition(engine::Vec3& position);

private:
    engine::Routine IE_Watch();

    bool _reportedNoTarget = false;
};

// Far and behind the reference (the reference looking away from the object) means gone for good;
// far in front only switches off.
class ObjectActivatorDestroyIfBehind : public ObjectActivator {
protected:
    void MakeObjectDeactivate() override;
};

// Sets the reference of every activated object on its own object and below to the object tagged
// targetTag, for decoration whose reference lives in another scene (the camera of the core). It
// keeps looking each frame until that object exists, then rests.
class ActivationTargetByTag : public engine::Component {
public:
    std::string targetTag = "MainCamera";

protected:
    void Update() override;
};

}  // namespace Core
