#pragma once
// The kinds of apparatus: a ring on a rope that starts to swing when caught, and a helix that
// turns a body at a constant rate.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/gameplay/player.h"

namespace engine::physics {
class Rigidbody;
}

namespace Core {

class RingRope : public Apparatus {
public:
    engine::Ref<engine::physics::Rigidbody> attachmenetRigid;  // the ring, kinematic until caught
    float swingSpeed = 10.0f;                                  // m/s downwards when caught

    // Sets the throw factor, then releases the ring and pushes it down.
    void OnPlayerAttached() override;

protected:
    void Start() override;
};

class Helix : public engine::Component {
public:
    engine::Ref<engine::physics::Rigidbody> _rigidBody;
    float rotateSpeed = 360.0f;  // degrees per second
    float rot = 0.0f;            // degrees about y

protected:
    void Start() override;
    void FixedUpdate() override;
};

}  // namespace Core
