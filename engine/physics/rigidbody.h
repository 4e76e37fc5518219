#pragma once
// A rigid body: the object moves under physics (dynamic) or drives physics by its transform
// (kinematic). Its colliders are the enabled colliders on its object and on children that have no
// rigid body of their own.
//
// The public fields are read when the body is created and checked again before every physics step;
// the Set* functions apply at once. A body exists in the world while the component is enabled on
// an active object and a PhysicsWorld is running.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::physics {

namespace detail {
struct BodyState;
class WorldState;
}  // namespace detail

// Bit values; combine with |.
enum class RigidbodyConstraints : int32_t {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints bits) {
    return (static_cast<int32_t>(set) & static_cast<int32_t>(bits)) != 0;
}

enum class ForceMode : int32_t {
    Force = 0,           // newtons, over the next step
    Impulse = 1,         // newton-seconds, at once
    VelocityChange = 2,  // m/s, at once, whatever the mass
    Acceleration = 5,    // m/s², over the next step, whatever the mass
};

// The settings of a body, kept apart so the world can tell what changed.
struct RigidbodySettings {
    float mass = 1.0f;                // kg; ignored while kinematic
    float drag = 0.0f;                // linear: v *= 1 / (1 + dt * drag) each step
    float angularDrag = 0.05f;        // the same for the angular velocity
    float maxAngularVelocity = 7.0f;  // rad/s; |w| is clamped to it each step
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    friend bool operator==(const RigidbodySettings&, const RigidbodySettings&) = default;
};

class Rigidbody final : public Component, public RigidbodySettings {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    void SetMass(float kilograms);
    void SetIsKinematic(bool kinematic);
    void SetUseGravity(bool enabled);
    void SetDrag(float value);
    void SetAngularDrag(float value);
    void SetMaxAngularVelocity(float radiansPerSecond);
    // Frozen axes keep their velocity at zero; the current velocities are masked at once.
    void SetConstraints(RigidbodyConstraints value);

    // World space; zero while the body is not in a world. Writes are masked by the constraints,
    // wake the body, and are ignored on a kinematic body.
    Vec3 Velocity() const;
    void SetVelocity(Vec3 metresPerSecond);
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(Vec3 radiansPerSecond);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // A force at a world point: the force plus the torque about the centre of mass.
    void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);

    // The pose of the object's origin as the physics sees it.
    Vec3 Position() const;
    Quat Rotation() const;
    // Teleport: body and object move at once, velocities stay.
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    // Kinematic bodies move there during the next step (pushing what they touch); dynamic bodies
    // teleport.
    void MovePosition(Vec3 world);
    void MoveRotation(Quat world);
    Vec3 WorldCenterOfMass() const;

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    // True while the body exists in a physics world.
    bool IsSimulated() const { return _state != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::WorldState;
    detail::BodyState* _state = nullptr;
};

}  // namespace engine::physics
