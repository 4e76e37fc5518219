/*
 * Puts a component's settings, velocities, forces and poses into its Bullet body, reached through
 * _state, which is null while no body exists. Enabling and disabling add and remove that body.
 * Setters store the field and then push it through Apply; velocity and force calls push first as
 * well, then return early if there is no body or it is kinematic. Without a body, velocities read
 * as zero, poses come from the object, and teleports move only the object. Kinematic moves just
 * record a target for the next step.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/object.h"
#include "engine/physics/internal/world_state.h"

namespace engine::physics {

using detail::ToBt;
using detail::ToGlm;
using detail::WorldState;

namespace {

// Hands the public fields to the world at once instead of leaving them to the check before the
// next step. Without a body this does nothing, and the fields count when one is created.
void Apply(const Rigidbody& rb) {
    if (detail::BodyState* state = WorldState::StateOf(rb))
        if (WorldState* world = WorldState::Of(rb)) world->ApplyBody(*state);
}

}  // namespace

Rigidbody::~Rigidbody() {
    if (_state)
        if (WorldState* world = WorldState::Current()) world->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    if (WorldState* world = WorldState::Of(*this)) world->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (WorldState* world = WorldState::Of(*this)) world->RemoveBody(*this);
}

void Rigidbody::SetMass(float kilograms) {
    mass = kilograms;
    Apply(*this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    isKinematic = kinematic;
    Apply(*this);
}

void Rigidbody::SetUseGravity(bool enabled) {
    useGravity = enabled;
    Apply(*this);
}

void Rigidbody::SetDrag(float value) {
    drag = value;
    Apply(*this);
}

void Rigidbody::SetAngularDrag(float value) {
    angularDrag = value;
    Apply(*this);
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
    maxAngularVelocity = radiansPerSecond;
    Apply(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    constraints = value;
    Apply(*this);
}

Vec3 Rigidbody::Velocity() const { return _state ? ToGlm(_state->body->getLinearVelocity()) : Vec3(0.0f); }

void Rigidbody::SetVelocity(Vec3 metresPerSecond) {
    Apply(*this);  // a field written just before, such as isKinematic, counts already
    if (!_state || _state->applied.isKinematic) return;
    btRigidBody& body = *_state->body;
    // The factor works per axis: with (1, 0, 1), a velocity of (3, 5, 0) becomes (3, 0, 0).
    body.setLinearVelocity(ToBt(metresPerSecond) * body.getLinearFactor());
    // Bullet does not move a sleeping body, so without this the new velocity would have no visible
    // effect.
    body.activate(true);
}

Vec3 Rigidbody::AngularVelocity() const { return _state ? ToGlm(_state->body->getAngularVelocity()) : Vec3(0.0f); }

void Rigidbody::SetAngularVelocity(Vec3 radiansPerSecond) {
    Apply(*this);
    if (!_state || _state->applied.isKinematic) return;
    btRigidBody& body = *_state->body;
    body.setAngularVelocity(ToBt(radiansPerSecond) * body.getAngularFactor());
    body.activate(true);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    Apply(*this);
    if (!_state || _state->applied.isKinematic) return;
    btRigidBody& body = *_state->body;
    const btVector3 f = ToBt(force);
    const btScalar m = body.getMass();
    switch (mode) {
        case ForceMode::Force: body.applyCentralForce(f); break;
        // Bullet divides a force by the mass, so multiplying first cancels it: 3 m/s² on 2 kg
        // becomes 6 N, which gives 3 m/s² again.
        case ForceMode::Acceleration: body.applyCentralForce(f * m); break;
        case ForceMode::Impulse: body.applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: body.applyCentralImpulse(f * m); break;
    }
    body.activate(true);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    Apply(*this);
    if (!_state || _state->applied.isKinematic) return;
    btRigidBody& body = *_state->body;
    const btVector3 t = ToBt(torque);
    const btVector3 factor = body.getAngularFactor();
    // Bullet knows no angular acceleration input; one fixed step of it is a velocity change.
    const btScalar dt = GetEngine().GetTime().fixedDeltaTime;
    switch (mode) {
        case ForceMode::Force: body.applyTorque(t); break;
        case ForceMode::Impulse: body.applyTorqueImpulse(t); break;
        // Writing the velocity directly leaves the inertia out, and the frozen axes must be masked
        // by hand. With a fixed step of 0.02 s, 5 rad/s² adds 0.1 rad/s.
        case ForceMode::Acceleration: body.setAngularVelocity(body.getAngularVelocity() + t * factor * dt); break;
        case ForceMode::VelocityChange: body.setAngularVelocity(body.getAngularVelocity() + t * factor); break;
    }
    body.activate(true);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    AddForce(force, mode);
    if (!_state) return;
    // The torque is lever arm cross force: 10 N along z, applied 2 m along x from the centre of
    // mass, gives -20 about y.
    AddTorque(glm::cross(worldPoint - WorldCenterOfMass(), force), mode);
}

Vec3 Rigidbody::Position() const { return _state ? _state->ObjectPosition() : Owner().Position(); }

Quat Rigidbody::Rotation() const { return _state ? _state->ObjectRotation() : Owner().Rotation(); }

// A Bullet body's origin is its centre of mass, so it is read directly here, while Position has to
// convert it to the object's origin.
Vec3 Rigidbody::WorldCenterOfMass() const {
    return _state ? ToGlm(_state->body->getWorldTransform().getOrigin()) : Owner().Position();
}

namespace {

void Teleport(detail::BodyState& state, Vec3 position, Quat rotation) {
    Object& object = state.component->Owner();
    object.SetPositionAndRotation(position, rotation);
    const btTransform pose = state.PoseFromObject(position, rotation);
    state.body->setWorldTransform(pose);
    // Bullet keeps a second pose for interpolation; left at the old place, it would still describe
    // the position before the jump.
    state.body->setInterpolationWorldTransform(pose);
    // Read back from the object, so the record equals what the object itself now reports rather
    // than the requested values.
    state.syncedPosition = object.Position();
    state.syncedRotation = object.Rotation();
    state.pulledStamp = 0;
    state.hasMoveTarget = false;
    const btTransform& p = state.body->getWorldTransform();
    // Triggers are separate collision objects that do not follow the body by themselves, so each
    // is placed again from its pose within the body.
    for (detail::ColliderState* t : state.triggers) t->object->setWorldTransform(p * t->localInBody);
    state.body->activate(true);
    if (WorldState* world = WorldState::Of(*state.component)) world->MarkPosesChanged();
}

}  // namespace

void Rigidbody::SetPosition(Vec3 world) {
    if (_state)
        Teleport(*_state, world, Rotation());
    else
        Owner().SetPosition(world);
}

void Rigidbody::SetRotation(Quat world) {
    if (_state)
        Teleport(*_state, Position(), world);
    else
        Owner().SetRotation(world);
}

void Rigidbody::MovePosition(Vec3 world) {
    Apply(*this);
    if (!_state || !_state->applied.isKinematic) return SetPosition(world);
    // Only the first move before a step fills in the other half of the target. A MovePosition
    // followed by MoveRotation therefore keeps both values.
    if (!_state->hasMoveTarget) _state->moveRotation = Owner().Rotation();
    _state->movePosition = world;
    _state->hasMoveTarget = true;
}

void Rigidbody::MoveRotation(Quat world) {
    Apply(*this);
    if (!_state || !_state->applied.isKinematic) return SetRotation(world);
    if (!_state->hasMoveTarget) _state->movePosition = Owner().Position();
    _state->moveRotation = world;
    _state->hasMoveTarget = true;
}

bool Rigidbody::IsSleeping() const { return _state && _state->body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::WakeUp() {
    if (_state) _state->body->activate(true);
}

void Rigidbody::Sleep() {
    if (!_state || _state->applied.isKinematic) return;
    _state->body->setActivationState(ISLAND_SLEEPING);
    // Clearing the velocities keeps the body from resuming its old motion when it wakes.
    _state->body->setLinearVelocity(btVector3(0, 0, 0));
    _state->body->setAngularVelocity(btVector3(0, 0, 0));
}

}  // namespace engine::physics
