/*
 * Ties collider components to the physics world: enabling adds one, while disabling or destroying
 * takes it out. Describe packs the fields into a ShapeDesc, from which the world builds the shape
 * and by which it later spots edits.
 */
#include "engine/physics/collider.h"

#include "engine/physics/internal/world_state.h"

namespace engine::physics {

using detail::WorldState;

Collider::~Collider() {
    // Nothing is left to do if OnDisable has already cleared the state.
    if (_state)
        if (WorldState* world = WorldState::Current()) world->RemoveCollider(*this);
}

void Collider::OnEnable() {
    if (WorldState* world = WorldState::Of(*this)) world->AddCollider(*this);
}

void Collider::OnDisable() {
    if (WorldState* world = WorldState::Of(*this)) world->RemoveCollider(*this);
}

// Null for a static collider or one outside the world.
Rigidbody* Collider::AttachedRigidbody() const { return _state && _state->body ? _state->body->component : nullptr; }

ShapeDesc Collider::CommonDesc(ShapeKind kind) const {
    ShapeDesc d;
    d.kind = kind;
    d.isTrigger = isTrigger;
    d.center = center;
    return d;
}

ShapeDesc BoxCollider::Describe() const {
    ShapeDesc d = CommonDesc(ShapeKind::Box);
    d.size = size;
    return d;
}

ShapeDesc SphereCollider::Describe() const {
    ShapeDesc d = CommonDesc(ShapeKind::Sphere);
    d.radius = radius;
    return d;
}

ShapeDesc CapsuleCollider::Describe() const {
    ShapeDesc d = CommonDesc(ShapeKind::Capsule);
    d.radius = radius;
    d.height = height;
    d.direction = direction;
    return d;
}

}  // namespace engine::physics
