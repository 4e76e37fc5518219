#pragma once
// Joints between the rigid body of the joint's object (its own, or the nearest on a parent) and a
// connected body, or the world when there is none. The constraint exists while the joint is enabled
// and both bodies are in the world; it is removed before either body leaves, and built again when
// both are back. A joint whose connected body has been destroyed holds nothing until it is given
// another one.
//
// The public fields are read when the constraint is built and checked again before every physics
// step; the Set* functions apply at once.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine::physics {

namespace detail {
struct JointState;
class WorldState;
}  // namespace detail

class Rigidbody;

struct JointSettings {
    // Null: held to the world.
    Ref<Rigidbody> connectedBody;
    // In the joint object's local space.
    Vec3 anchor{0.0f};
    Vec3 axis{1.0f, 0.0f, 0.0f};
    // When set, the connected anchor is computed from the current poses each time the constraint is
    // built, so the joint starts without error.
    bool autoConfigureConnectedAnchor = true;
    // In the connected body's object space; in world space when there is no connected body.
    Vec3 connectedAnchor{0.0f};
    // Whether the two joined bodies collide with each other.
    bool enableCollision = false;
    // After each step, bodies whose anchors are more than `projectionDistance` metres apart are
    // moved back to that distance, each by its share of the inverse masses (a kinematic or static
    // side does not move), and the speed at which the anchors part is taken out. The solver alone
    // lets a limb come away for a few steps when a driven body or a kinematic one yanks at it.
    bool enableProjection = false;
    float projectionDistance = 0.01f;
    friend bool operator==(const JointSettings&, const JointSettings&) = default;
};

class Joint : public Component, public JointSettings {
public:
    ~Joint() override;

    void SetConnectedBody(Ref<Rigidbody> body);
    void SetAnchor(Vec3 local);
    void SetAxis(Vec3 local);
    void SetAutoConfigureConnectedAnchor(bool enabled);
    // Moves the connected side of a built joint without rebuilding it.
    void SetConnectedAnchor(Vec3 point);

    // The body the joint moves: its object's own, or the nearest on a parent.
    Rigidbody* Body() const;
    // True while the constraint is in the world.
    bool IsActive() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // After a change of a kind's own settings.
    void Rebuild();

private:
    friend class detail::WorldState;
    detail::JointState* _state = nullptr;
};

struct JointLimits {
    float min = 0.0f;  // degrees
    float max = 0.0f;
    friend bool operator==(const JointLimits&, const JointLimits&) = default;
};

struct HingeJointSettings {
    bool useLimits = false;
    JointLimits limits;
    friend bool operator==(const HingeJointSettings&, const HingeJointSettings&) = default;
};

// Turns about `axis` through `anchor`; the angle counts from the pose at which it was built.
class HingeJoint : public Joint, public HingeJointSettings {
public:
    void SetLimits(bool enabled, JointLimits value);
};

enum class JointMotion : int32_t { Locked = 0, Limited = 1, Free = 2 };

struct ConfigurableJointSettings {
    // The joint frame: x along `axis`, y along `secondaryAxis` (made perpendicular).
    Vec3 secondaryAxis{0.0f, 1.0f, 0.0f};
    JointMotion xMotion = JointMotion::Free;
    JointMotion yMotion = JointMotion::Free;
    JointMotion zMotion = JointMotion::Free;
    JointMotion angularXMotion = JointMotion::Free;
    JointMotion angularYMotion = JointMotion::Free;
    JointMotion angularZMotion = JointMotion::Free;
    float linearLimit = 0.0f;       // metres either way, for Limited linear axes
    float lowAngularXLimit = 0.0f;  // degrees
    float highAngularXLimit = 0.0f;
    float angularYLimit = 0.0f;  // degrees either way; keep below 90
    float angularZLimit = 0.0f;
    friend bool operator==(const ConfigurableJointSettings&, const ConfigurableJointSettings&) = default;
};

// Each of the six axes of the joint frame locked, limited or free.
class ConfigurableJoint : public Joint, public ConfigurableJointSettings {
public:
    void SetMotion(const ConfigurableJointSettings& settings);
};

}  // namespace engine::physics
