#pragma once
// Pick-ups. A Collector is a trigger volume that pulls in every Collectable whose collider enters
// it carrying one of its tags; the collectable then flies to the collector's tip each frame and
// is gone on arrival. A Magnet joins whatever touches it, when that has a configurable joint.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/physics/collision.h"

namespace engine::physics {
class Rigidbody;
}

namespace Core {

class Collectable : public engine::Component {
public:
    // Engine units: closer than this to the target counts as arrived.
    float nearDistance = 0.2f;

    // Starts the flight toward `targetTransform` at `speed` units per second; only the first call
    // of a collectable's life does anything.
    virtual void Collect(engine::Ref<engine::Object> targetTransform, float speed);
    // Stops the flight where it is; the collectable can never be collected again.
    void CancelCollect();

    bool CanBeCollected() const { return _canBeCollected; }

protected:
    virtual void OnCollectStarted() {}
    // Moves by moveDirection x Speed x frame time, in world coordinates.
    virtual void OnCollectUpdate(engine::Vec3 moveDirection);
    // Destroys the own object.
    virtual void OnCollected();

    engine::Ref<engine::Object> target;
    float Speed = 0.0f;

private:
    engine::Routine IE_Fly();

    bool _canBeCollected = true;
    engine::RoutineHandle _flight;
};

// A coin: on arrival it announces itself with CoinCollectEvent at its world position, once, and
// is gone.
class CoinCollectable : public Collectable {
protected:
    void OnCollected() override;
};

class Collector : public engine::Component, public engine::physics::CollisionListener {
public:
    // A collider entering the trigger must carry one of these tags.
    std::vector<std::string> targetTags;
    // Units per second.
    float collectSpeed = 1.0f;
    // Where collectables fly; this object when not set.
    engine::Ref<engine::Object> tip;

    virtual void Collect(Collectable& collectable);

    void OnTriggerEnter(engine::physics::Collider& other) override;

protected:
    void Start() override;
};

class Magnet : public engine::Component, public engine::physics::CollisionListener {
public:
    // What touching objects are joined to.
    engine::Ref<engine::physics::Rigidbody> rigidbody;

    void OnCollisionEnter(const engine::physics::Collision& collision) override;
};

}  // namespace Core
