#pragma once
// Objects that track other objects: followers copy a target's position (smoothed, at the offset
// they had when the target was set) and maybe its rotation; pursuers chase a target on the ground
// plane at a bounded speed, placing themselves or driving their rigid body. Beside them, target
// getters by tag, a rigid body finder with an extra acceleration, and gradual rotation operations.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/space.h"
#include "game/framework/scene_helpers.h"
#include "game/utility/speed_calculator.h"

namespace engine::physics {
class Rigidbody;
}

namespace Core {

enum class RotationType : int32_t {
    Mimic = 0,   // the target's rotation
    LookAt = 1,  // face the target
    Dont = 2,    // leave the rotation alone
};

// Follows Target after all frame updates, on the physics step length: the smoother steps, then
// takes the target's position as its new goal, so the follower trails the target by one frame.
class FollowerBase : public engine::Component {
public:
    SpeedCalculatorVector3 speedCalculator;
    bool rotateDirectly = true;
    RotationType rotationType = RotationType::Mimic;
    float rotationSpeed = 5.0f;  // fraction of the turn per second when not rotating directly

    engine::Object* Target() const { return _target.Get(); }
    // Keeps the follower's present offset from `target`; the smoother starts at the target.
    void SetTarget(engine::Object* target);

protected:
    void LateUpdate() override;

private:
    engine::Ref<engine::Object> _target;
    engine::Vec3 _targetPos{0.0f};
    engine::Quat _targetRot{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Vec3 _offset{0.0f};  // target position minus follower position
};

// Follows `target` from its first frame.
class Follower : public FollowerBase {
public:
    engine::Ref<engine::Object> target;

protected:
    void Start() override;
};

// Finds the object to follow. GetTarget is generic over what is wanted: a component type, or
// engine::Object for the object itself.
class TargetGetter : public engine::Component {
public:
    // The object found; nullptr when none (a getter may throw instead, see below).
    virtual engine::Object* GetTargetObject() = 0;

    template <class T>
    T* GetTarget() {
        engine::Object* object = GetTargetObject();
        if constexpr (std::is_same_v<T, engine::Object>) {
            return object;
        } else {
            return object ? object->GetComponent<T>() : nullptr;
        }
    }
};

// An active object tagged `targetTag`, anywhere in the loaded scenes.
class TargetGetterByTag : public TargetGetter {
public:
    std::string targetTag;

    engine::Object* GetTargetObject() override;
};

// The first descendant of `parent` tagged `targetTag`, depth first, below active objects only.
// Throws std::out_of_range when there is none (and std::invalid_argument without a parent).
class TargetGetterTagWithChildren : public TargetGetter {
public:
    std::string targetTag;
    engine::Ref<engine::Object> parent;

    engine::Object* GetTargetObject() override;
};

// Follows what `targetGetter` finds when set up, and asks again each frame while the target is
// unset or gone.
class FollowerWithTarget : public FollowerBase {
public:
    engine::Ref<TargetGetter> targetGetter;

protected:
    void Awake() override;
    void Update() override;

private:
    void AskGetter();
};

// Chases `target` each physics step: stops within stopDistance, turns to face it on the ground
// plane, and moves by a smooth damp whose kept velocity is bounded. A target farther than
// maxDistanceToTarget is pulled back to that distance.
class Pursuer : public engine::Component {
public:
    engine::Ref<engine::Object> target;
    float stopDistance = 0.1f;             // metres
    float stopLookingDistance = 0.1f;      // metres
    float smoothTime = 0.0f;               // times the step length: the smooth damp's time
    float rotationLerpSpeed = 10.0f;       // fraction of the turn per second for small angles
    float maxVelocityMagnitude = 3.0f;     // metres per second
    float maxDistanceToTarget = 30.0f;     // metres
    float projectionRotationAngle = 0.0f;  // degrees; a larger turn is taken at once

    engine::Vec3 CurrentVelocity{0.0f};
    engine::Vec3 TargetPosition{0.0f};
    engine::Quat LookRotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Vec3 LookDirection{0.0f, 0.0f, 1.0f};

    float DistanceToTarget() const { return _distanceToTarget; }

protected:
    // The first-frame hook: the target is brought to the pursuer's height.
    void Start() override;
    void FixedUpdate() override;

    virtual void CalculateLookRotation();
    virtual void HandleRotation();
    virtual void CalculateCurrentVelocityAndTargetPos();
    // Places the pursuer at TargetPosition.
    virtual void HandleMovement();

private:
    float _distanceToTarget = 0.0f;
    bool _reportedTarget = false;
};

// A pursuer that moves by setting its own rigid body's ground velocity.
class PursuerWithPhysics : public Pursuer {
protected:
    void Start() override;
    void HandleMovement() override;

private:
    engine::Ref<engine::physics::Rigidbody> _rigidbody;
};

// Picks up a rigid body from itself, its parents or its children, as getFromRelativesType says.
// What is found, or nothing, replaces `rigidbody` when set up (None keeps the scene's).
class RigidBodyBase : public ComponentGetterFromRelatives {
public:
    engine::Ref<engine::physics::Rigidbody> rigidbody;

protected:
    RelatedType GetRelatedType() const override;
    void SetRelatedComponent(engine::Component* component) override;
};

// Adds `additionalVelocity` to its rigid body each physics step as an acceleration (whatever
// the mass): a gravity of its own.
class AdditionalVelocityApplier : public RigidBodyBase {
public:
    engine::Vec3 additionalVelocity{0.0f};

protected:
    void FixedUpdate() override;
};

using Space = engine::Space;

// Gradual turns: each call covers the fraction t (0..1) of the way to the wanted rotation.
class BodyController : public engine::Component {
public:
    void RotateToGradual(engine::Vec3 targetPosition, float t, Space space);
    // Looks along `direction` with world up.
    void RotateGradual(engine::Vec3 direction, float t, Space space);
    // Self: the local rotation turns towards `quaternion`; World: the world rotation does.
    void RotateGradual(engine::Quat quaternion, float t, Space space);
    // Towards the look-at rotation with only the Euler axes that `axis` keeps: each Euler angle
    // of the look-at rotation is multiplied by that component of `axis` ((0, 1, 0): turn about y
    // only).
    void RotateToGradual(engine::Vec3 targetPosition, float t, Space space, engine::Vec3 axis);
};

}  // namespace Core
