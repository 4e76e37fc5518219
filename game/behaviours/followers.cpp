/*
 * Moves and turns objects after a target in two ways. FollowerBase::LateUpdate runs the target's
 * position through a smoother and subtracts the offset taken in SetTarget; its subclasses differ
 * in where the target comes from, a field or a TargetGetter. Pursuer::FixedUpdate measures the
 * distance, then turns, computes velocity and position, and moves, in that order, passing results
 * on through its fields; PursuerWithPhysics replaces the move. The rest applies an extra
 * acceleration to a rigid body and turns objects gradually.
 */
#include "game/behaviours/followers.h"

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "game/framework/setup_problem.h"
#include "game/utility/children_helper.h"
#include "game/utility/look_rotation.h"

namespace Core {

// A null target clears the handle and leaves the offset and smoother as they were; LateUpdate then
// does nothing.
void FollowerBase::SetTarget(engine::Object* target) {
    _target = engine::Ref<engine::Object>(target);
    if (!target) return;
    _offset = target->Position() - Owner().Position();
    // Smoothing from the zero vector would first throw the follower towards the world origin.
    speedCalculator.Reset(target->Position());
}

void FollowerBase::LateUpdate() {
    engine::Object* target = _target.Get();
    if (!target) return;
    const float dt = engine::Time::FixedDeltaTime();
    speedCalculator.Step(dt);
    speedCalculator.targetValue = target->Position();
    _targetPos = speedCalculator.CurrentValue();

    engine::Object& self = Owner();
    const engine::Vec3 toTarget = target->Position() - self.Position();
    // On top of the target there is nothing to look at; the follower keeps its rotation.
    const bool rotates =
        rotationType == RotationType::Mimic || (rotationType == RotationType::LookAt && glm::length(toTarget) > 1e-6f);
    if (rotates) {
        const engine::Quat wanted = rotationType == RotationType::Mimic ? target->Rotation() : LookRotation(toTarget);
        _targetRot = rotateDirectly ? wanted : SlerpClamped(self.Rotation(), wanted, dt * rotationSpeed);
    }
    // With the target at x = 5 and the follower at x = 2 when set, the offset is 3; a smoothed
    // target at x = 9 puts the follower at 6.
    self.SetPosition(_targetPos - _offset);
    if (rotates) self.SetRotation(_targetRot);
}

void Follower::Start() { SetTarget(target.Get()); }

engine::Object* TargetGetterByTag::GetTargetObject() { return GetEngine().FindWithTag(targetTag); }

engine::Object* TargetGetterTagWithChildren::GetTargetObject() {
    engine::Object* root = parent.Get();
    if (!root)
        throw std::invalid_argument("TargetGetterTagWithChildren on '" + ObjectPath(Owner()) + "': parent is not set");
    const std::vector<engine::Object*> tagged = ChildrenHelper::GetChildrenWithTag(*root, targetTag, false);
    if (tagged.empty())
        throw std::out_of_range("TargetGetterTagWithChildren on '" + ObjectPath(Owner()) + "': no descendant of '" +
                                ObjectPath(*root) + "' is tagged '" + targetTag + "'");
    return tagged.front();
}

void FollowerWithTarget::Awake() { AskGetter(); }

void FollowerWithTarget::Update() {
    if (!Target()) AskGetter();
}

// A getter that returns null leaves the target unset, so Update asks again next frame. A new
// target has its offset measured afresh from where the follower then stands.
void FollowerWithTarget::AskGetter() {
    if (!RequireField(*this, targetGetter, "targetGetter")) return;
    SetTarget(targetGetter->GetTarget<engine::Object>());
}

void Pursuer::Start() {
    // HandleMovement also runs when the chase begins within stopDistance, before any position is
    // computed; the zero default would send the pursuer to the world origin.
    TargetPosition = Owner().Position();
    engine::Object* chased = target.Get();
    if (!chased) return;
    engine::Vec3 p = chased->Position();
    p.y = Owner().Position().y;
    chased->SetPosition(p);
}

void Pursuer::FixedUpdate() {
    engine::Object* chased = target.Get();
    if (!chased) {
        if (!_reportedTarget) ReportSetupProblem(*this, "target", "is not set; the pursuer stands still");
        _reportedTarget = true;
        CurrentVelocity = engine::Vec3(0.0f);
        return;
    }
    _distanceToTarget = glm::distance(chased->Position(), Owner().Position());
    if (_distanceToTarget < stopDistance) {
        CurrentVelocity = engine::Vec3(0.0f);
    } else {
        CalculateLookRotation();
        HandleRotation();
        CalculateCurrentVelocityAndTargetPos();
    }
    HandleMovement();
}

// Both early returns keep the last LookDirection and LookRotation, which HandleRotation goes on
// turning towards.
void Pursuer::CalculateLookRotation() {
    if (_distanceToTarget < stopLookingDistance) return;
    engine::Vec3 direction = target->Position() - Owner().Position();
    direction.y = 0.0f;
    // Straight above or below there is no ground direction to face; the last one stays.
    if (glm::length(direction) < 1e-6f) return;
    LookDirection = direction;
    LookRotation = Core::LookRotation(direction);
}

void Pursuer::HandleRotation() {
    engine::Object& self = Owner();
    // With projectionRotationAngle 30, a turn of 45 degrees is taken at once and one of 20 is
    // blended over several steps.
    if (AngleBetween(self.Forward(), LookDirection) > projectionRotationAngle)
        self.SetRotation(LookRotation);
    else
        self.SetRotation(
            SlerpClamped(self.Rotation(), LookRotation, engine::Time::FixedDeltaTime() * rotationLerpSpeed));
}

void Pursuer::CalculateCurrentVelocityAndTargetPos() {
    engine::Object& self = Owner();
    engine::Object& chased = *target;
    const float dt = engine::Time::FixedDeltaTime();
    // smoothTime counts steps: 5 with a step of 0.02 s gives a smooth time of 0.1 s. The call also
    // updates CurrentVelocity, which the next step starts from.
    TargetPosition = engine::SmoothDamp(self.Position(), chased.Position(), CurrentVelocity, dt * smoothTime, dt);
    // Comes after the damp, so it bounds the velocity carried forward and not this step's
    // TargetPosition. With a limit of 3, (6, 0, 8) of length 10 becomes (1.8, 0, 2.4).
    if (glm::length(CurrentVelocity) > maxVelocityMagnitude)
        CurrentVelocity = glm::normalize(CurrentVelocity) * maxVelocityMagnitude;
    if (_distanceToTarget > maxDistanceToTarget) {
        const engine::Vec3 from = self.Position();
        // Moves the target, not the pursuer: one 40 away with a limit of 30 is set down 30 away in
        // the same direction.
        chased.SetPosition(from + glm::normalize(chased.Position() - from) * maxDistanceToTarget);
    }
}

void Pursuer::HandleMovement() { Owner().SetPosition(TargetPosition); }

void PursuerWithPhysics::Start() {
    Pursuer::Start();
    _rigidbody = engine::Ref<engine::physics::Rigidbody>(Owner().GetComponent<engine::physics::Rigidbody>());
    if (!_rigidbody) ReportSetupProblem(*this, "needs a Rigidbody on its own object to move");
}

void PursuerWithPhysics::HandleMovement() {
    // Flattening the kept velocity, and not just the body's, keeps vertical speed out of the next
    // smooth damp.
    CurrentVelocity.y = 0.0f;
    if (engine::physics::Rigidbody* body = _rigidbody.Get())
        body->SetVelocity(engine::Vec3(CurrentVelocity.x, 0.0f, CurrentVelocity.z));
}

ComponentGetterFromRelatives::RelatedType RigidBodyBase::GetRelatedType() const {
    return RelatedTypeOf<engine::physics::Rigidbody>();
}

void RigidBodyBase::SetRelatedComponent(engine::Component* component) {
    // Null, or a component of another type, clears the reference.
    rigidbody = engine::Ref<engine::physics::Rigidbody>(dynamic_cast<engine::physics::Rigidbody*>(component));
}

void AdditionalVelocityApplier::FixedUpdate() {
    if (engine::physics::Rigidbody* body = rigidbody.Get())
        body->AddForce(additionalVelocity, engine::physics::ForceMode::Acceleration);
}

void BodyController::RotateToGradual(engine::Vec3 targetPosition, float t, Space space) {
    RotateGradual(targetPosition - Owner().Position(), t, space);
}

void BodyController::RotateGradual(engine::Vec3 direction, float t, Space space) {
    RotateGradual(LookRotation(direction), t, space);
}

void BodyController::RotateGradual(engine::Quat quaternion, float t, Space space) {
    engine::Object& self = Owner();
    if (space == Space::Self)
        self.SetLocalRotation(SlerpClamped(self.LocalRotation(), quaternion, t));
    else
        self.SetRotation(SlerpClamped(self.Rotation(), quaternion, t));
}

// Scales the angles, so an axis set to 0 heads for angle zero rather than keeping its present one:
// look-at angles (20, 90, 0) with axis (0, 1, 0) become (0, 90, 0).
void BodyController::RotateToGradual(engine::Vec3 targetPosition, float t, Space space, engine::Vec3 axis) {
    const engine::Vec3 angles = engine::ToEuler(LookRotation(targetPosition - Owner().Position()));
    RotateGradual(engine::Euler(angles * axis), t, space);
}

}  // namespace Core
