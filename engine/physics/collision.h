#pragma once
// What a contact or trigger callback receives, and the interface a component implements to get it.

#include <span>

#include "engine/core/math.h"

namespace engine::physics {

class Collider;
class Rigidbody;

struct ContactPoint {
    Vec3 point{0.0f};
    // Points away from the other collider, towards the one receiving the callback.
    Vec3 normal{0.0f};
    // Negative while the shapes overlap (metres).
    float separation = 0.0f;
};

// Valid only during the callback that receives it.
struct Collision {
    Collider* collider = nullptr;            // the other collider
    Rigidbody* rigidbody = nullptr;          // the other collider's body; null for a static collider
    Collider* thisCollider = nullptr;        // the collider of the receiving side
    std::span<const ContactPoint> contacts;  // empty on exit
    Vec3 normal{0.0f};                       // of the first contact, towards the receiving side
    // The other body's velocity minus the receiving body's (m/s); a static side counts as still.
    Vec3 relativeVelocity{0.0f};
};

// Mix into a Component (class Pillow : public engine::Component, public CollisionListener).
// Calls come after each physics step, once per touching collider pair, to the enabled components
// on the collider's object and on its rigid body's object. A pair with a trigger on either side
// gets the trigger calls, others the collision calls. A collider that is disabled or destroyed
// leaves its pairs without an exit call.
class CollisionListener {
public:
    virtual ~CollisionListener() = default;
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
};

}  // namespace engine::physics
