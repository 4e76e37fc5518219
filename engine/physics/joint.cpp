/*
 * Passes a joint's enabling, disabling and setting changes on to the physics world, which holds
 * the constraint. Setters store the value first, as building reads the component's fields; without
 * a `_state` they stop there.
 */
#include "engine/physics/joint.h"

#include "engine/core/object.h"
#include "engine/physics/internal/world_state.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics {

using detail::WorldState;

Joint::~Joint() {
    // `Of` needs the object's scene, which may be gone by now.
    if (_state)
        if (WorldState* world = WorldState::Current()) world->RemoveJoint(*this);
}

void Joint::OnEnable() {
    if (WorldState* world = WorldState::Of(*this)) world->AddJoint(*this);
}

void Joint::OnDisable() {
    if (WorldState* world = WorldState::Of(*this)) world->RemoveJoint(*this);
}

void Joint::Rebuild() {
    if (_state)
        if (WorldState* world = WorldState::Of(*this)) world->RebuildJoint(*_state);
}

void Joint::SetConnectedBody(Ref<Rigidbody> body) {
    connectedBody = body;
    Rebuild();
}

void Joint::SetAnchor(Vec3 local) {
    anchor = local;
    Rebuild();
}

void Joint::SetAxis(Vec3 local) {
    axis = local;
    Rebuild();
}

void Joint::SetAutoConfigureConnectedAnchor(bool enabled) {
    autoConfigureConnectedAnchor = enabled;
    // Kept equal to the field, so the check before the next step sees no change to apply.
    if (_state) _state->applied.autoConfigureConnectedAnchor = enabled;
}

void Joint::SetConnectedAnchor(Vec3 point) {
    connectedAnchor = point;
    if (_state)
        if (WorldState* world = WorldState::Of(*this)) world->MoveConnectedAnchor(*_state);
}

Rigidbody* Joint::Body() const { return Owner().GetComponentInParent<Rigidbody>(); }

// A state alone is not enough: it can wait without a constraint for its bodies.
bool Joint::IsActive() const { return _state && _state->constraint; }

void HingeJoint::SetLimits(bool enabled, JointLimits value) {
    useLimits = enabled;
    limits = value;
    Rebuild();
}

void ConfigurableJoint::SetMotion(const ConfigurableJointSettings& settings) {
    // Assigns only this base; anchor, axis and connected body stay.
    static_cast<ConfigurableJointSettings&>(*this) = settings;
    Rebuild();
}

}  // namespace engine::physics
