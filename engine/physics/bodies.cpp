// Bodies and colliders entering and leaving the world, compound shapes and mass properties.

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/internal/world_state.h"

namespace engine::physics::detail {

namespace {

// Floor for half extents and radii, so a collider scaled to zero still gets a valid shape.
constexpr float kMinExtent = 1e-4f;
constexpr float kMinMass = 1e-4f;
constexpr float kPi = 3.14159265358979f;

// The collider's shape at the object's current scale, and its volume (for the mass split).
std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& desc, Vec3 scale, float& volume) {
    // A mirrored object, with a negative scale, gets the same size as an unmirrored one.
    const Vec3 s = glm::abs(scale);
    switch (desc.kind) {
        case ShapeKind::Box: {
            const Vec3 half = glm::max(0.5f * glm::abs(desc.size) * s, Vec3(kMinExtent));
            volume = 8.0f * half.x * half.y * half.z;
            return std::make_unique<btBoxShape>(ToBt(half));
        }
        case ShapeKind::Sphere: {
            // A sphere can't be stretched, so the largest axis wins: radius 0.5 at scale (1, 2, 3)
            // gives 1.5.
            const float r = std::max(std::abs(desc.radius) * std::max({s.x, s.y, s.z}), kMinExtent);
            volume = 4.0f / 3.0f * kPi * r * r * r;
            return std::make_unique<btSphereShape>(r);
        }
        case ShapeKind::Capsule: {
            const int axis = std::clamp(static_cast<int>(desc.direction), 0, 2);
            // The two axes across the capsule, found by wrapping round: for axis 1 they are 2 and
            // 0. The larger scale sets the radius.
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float r = std::max(std::abs(desc.radius) * across, kMinExtent);
            // Bullet wants the length between the cap centres, while height includes both caps.
            // Height 2 with radius 0.5 leaves 1; a height below the diameter leaves 0, which is a
            // sphere.
            const float cylinder = std::max(std::abs(desc.height) * s[axis] - 2.0f * r, 0.0f);
            volume = kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
    }
    volume = 0.0f;
    return std::make_unique<btSphereShape>(kMinExtent);
}

// Counts the ancestors, so a root object has depth 0. SortWriteOrder uses it to put parents before
// their children.
int DepthOf(const Object& object) {
    int depth = 0;
    for (const Object* o = object.Parent(); o; o = o->Parent()) ++depth;
    return depth;
}

}  // namespace

// Bullet's default filter pairs two objects only if each one's mask holds the other's group, so
// keep this table symmetric: a bit added to one row needs its counterpart in the other. Pairs of
// static solids, of kinematic solids, and of one with the other are left out, as are static
// triggers against static solids or each other.
int MaskOf(int group) {
    switch (group) {
        case kStaticSolid: return kDynamicSolid | kBodyTrigger;
        case kDynamicSolid: return kStaticSolid | kDynamicSolid | kKinematicSolid | kBodyTrigger | kStaticTrigger;
        case kKinematicSolid: return kDynamicSolid | kBodyTrigger | kStaticTrigger;
        case kBodyTrigger: return kStaticSolid | kDynamicSolid | kKinematicSolid | kBodyTrigger | kStaticTrigger;
        case kStaticTrigger: return kDynamicSolid | kKinematicSolid | kBodyTrigger;
        default: return 0;
    }
}

// ---------------------------------------------------------------- bodies

void WorldState::AddBody(Rigidbody& rb) {
    // A body that is already in the world is left as it is.
    if (rb._state) return;
    auto owned = std::make_unique<BodyState>();
    BodyState& state = *owned;
    state.component = &rb;
    state.id = _nextId++;
    // The settings as last handed to Bullet. ApplyBody compares the component with this copy to
    // find what changed.
    state.applied = rb;
    state.depth = DepthOf(rb.Owner());
    state.compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, state.compound.get(), state.inertiaPerKg);
    info.m_friction = _settings.friction;
    info.m_restitution = _settings.restitution;
    info.m_linearSleepingThreshold = _settings.sleepLinearVelocity;
    info.m_angularSleepingThreshold = _settings.sleepAngularVelocity;
    state.body = std::make_unique<btRigidBody>(info);
    state.body->setUserPointer(&state);
    // Tells what the user pointer refers to: a BodyState here, a ColliderState for objects tagged
    // kColliderObject.
    state.body->setUserIndex(kBodyObject);
    state.body->setUserIndex2(static_cast<int>(state.id));
    if (state.applied.isKinematic)
        state.body->setCollisionFlags((state.body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                      btCollisionObject::CF_KINEMATIC_OBJECT);
    rb._state = &state;
    // The slot is the index in _bodies, which lets RemoveBody clear the entry without a search.
    // Compact renumbers it.
    state.slot = _bodies.size();
    _bodies.push_back(std::move(owned));

    // The order matters: BuildCompound needs the colliders and yields inertiaPerKg, ApplyMass
    // scales that by the mass, and only then does the body enter the world.
    AttachColliders(state);
    BuildCompound(state);
    ApplyMass(state);
    {
        const RigidbodySettings& s = state.applied;
        // A frozen axis gets factor 0 and a free one 1, so freezing only Y gives (1, 0, 1).
        const auto freeze = [&](RigidbodyConstraints bit) { return HasAny(s.constraints, bit) ? 0.0f : 1.0f; };
        state.body->setLinearFactor(btVector3(freeze(RigidbodyConstraints::FreezePositionX),
                                              freeze(RigidbodyConstraints::FreezePositionY),
                                              freeze(RigidbodyConstraints::FreezePositionZ)));
        state.body->setAngularFactor(btVector3(freeze(RigidbodyConstraints::FreezeRotationX),
                                               freeze(RigidbodyConstraints::FreezeRotationY),
                                               freeze(RigidbodyConstraints::FreezeRotationZ)));
    }
    AddBodyToWorld(state);
    _writeOrderDirty = true;
    BuildPendingJoints();
}

void WorldState::RemoveBody(Rigidbody& rb) {
    BodyState* state = rb._state;
    if (!state) return;
    // Joints go first, while the body they hold on to still exists.
    DropJointsOf(*state);
    _world->removeRigidBody(state->body.get());
    // Components are copied out because DestroyColliderState erases from solids and triggers,
    // which would upset a loop over those lists.
    std::vector<Collider*> colliders;
    for (ColliderState* c : state->solids) colliders.push_back(c->component);
    for (ColliderState* c : state->triggers) colliders.push_back(c->component);
    for (Collider* c : colliders) DestroyColliderState(*c->_state);
    // Must be cleared before the colliders are added again: if the parent lookup still finds this
    // Rigidbody, AddCollider sees a null state and returns.
    rb._state = nullptr;
    // Frees the BodyState but leaves a null entry, so the slots of the other bodies stay right
    // until Compact runs.
    _bodies[state->slot].reset();
    ++_bodyHoles;
    _writeOrderDirty = true;  // sorted again from the bodies that stay, in the same order
    _aabbsStale = true;
    // Colliders that stay enabled become static or join a body further up.
    for (Collider* c : colliders)
        if (c->IsActiveAndEnabled()) AddCollider(*c);
}

// Gives the body a fresh state for each active collider whose nearest Rigidbody upwards is this
// one, taking it from the static set or from another body if needed. The caller still has to build
// this body's compound.
void WorldState::AttachColliders(BodyState& body) {
    Rigidbody& rb = *body.component;
    std::vector<Collider*> found;
    rb.Owner().GetComponentsInChildren(found);
    std::vector<BodyState*> robbed;
    for (Collider* c : found) {
        // The search also reaches colliders below nested Rigidbodies; comparing the nearest one
        // leaves those to their own body.
        if (!c->IsActiveAndEnabled() || c->Owner().GetComponentInParent<Rigidbody>() != &rb) continue;
        if (ColliderState* old = c->_state) {
            // Each body is listed once, however many colliders it loses, so it is rebuilt once. A
            // static collider has no body to rebuild.
            if (old->body && std::find(robbed.begin(), robbed.end(), old->body) == robbed.end())
                robbed.push_back(old->body);
            DestroyColliderState(*old);
        }
        MakeColliderState(*c, &body);
    }
    // A body further up that lost colliders to this one gets its shape rebuilt.
    for (BodyState* other : robbed) {
        _world->removeRigidBody(other->body.get());
        BuildCompound(*other);
        ApplyMass(*other);
        AddBodyToWorld(*other);
        DropJointsOf(*other);
    }
}

// Rebuilds the shape, centre of mass, inertia and pose from the current colliders. Bullet takes a
// body's origin as its centre of mass, so children are placed relative to that point: volumes 1 at
// x = 0 and 3 at x = 4 put the centre at 3 and the children at -3 and 1. Once the body is in the
// world, callers take it out first, then call ApplyMass and add it back.
void WorldState::BuildCompound(BodyState& body) {
    const Object& owner = body.component->Owner();
    const Vec3 bodyPosition = owner.Position();
    const Quat bodyRotation = owner.Rotation();
    const Quat toBody = glm::inverse(bodyRotation);

    struct Placed {
        ColliderState* collider;
        Vec3 position;
        Quat rotation;
    };
    std::vector<Placed> placed;
    Vec3 weighted(0.0f);
    float totalVolume = 0.0f;
    auto place = [&](ColliderState* c) {
        const Object& o = c->component->Owner();
        // TransformPoint gives the world position; taking off the body's position and rotation
        // leaves an offset in the body's frame.
        const Vec3 center = toBody * (o.TransformPoint(c->desc.center) - bodyPosition);
        placed.push_back({c, center, toBody * o.Rotation()});
        return center;
    };
    for (ColliderState* c : body.solids) {
        // The floor keeps totalVolume above zero whenever there is a solid, so the division for
        // the share below is sound.
        const float volume = std::max(c->volume, 1e-9f);
        weighted += place(c) * volume;
        totalVolume += volume;
    }
    // Triggers need a place in the body's frame but carry no weight.
    for (ColliderState* c : body.triggers) place(c);
    // Without solids the centre of mass stays at the object's origin.
    body.centerOfMass = totalVolume > 0.0f ? weighted / totalVolume : Vec3(0.0f);

    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(body.solids.size()));
    btMatrix3x3 inertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const Placed& p : placed) {
        p.collider->localInBody = MakeTransform(p.position - body.centerOfMass, p.rotation);
        if (p.collider->desc.isTrigger) continue;
        compound->addChildShape(p.collider->localInBody, p.collider->shape.get());
        // Each solid carries mass in proportion to its volume; inertia about the centre of mass.
        const float share = std::max(p.collider->volume, 1e-9f) / totalVolume;
        // The shares add up to 1, so the sum is the inertia of a body of one kilogram, which
        // ApplyMass multiplies by the real mass.
        btVector3 local;
        p.collider->shape->calculateLocalInertia(share, local);
        const btMatrix3x3& r = p.collider->localInBody.getBasis();
        // Turns the inertia from the child's own axes to the body's axes: R * diag(local) * R
        // transposed.
        btMatrix3x3 rotated = r.scaled(local) * r.transpose();
        const btVector3 d = p.collider->localInBody.getOrigin();
        const btScalar d2 = d.length2();
        // Parallel axis theorem, for a child away from the centre of mass. A share of 0.5 at d =
        // (2, 0, 0) adds nothing about x and 0.5 * 4 = 2 about y and z.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) rotated[i][j] += share * ((i == j ? d2 : 0.0f) - d[i] * d[j]);
        inertia = btMatrix3x3(inertia[0] + rotated[0], inertia[1] + rotated[1], inertia[2] + rotated[2]);
    }
    // Bullet takes a diagonal inertia, so only the diagonal is kept, with a floor that keeps it
    // invertible. A body without solids keeps the value it had.
    if (!body.solids.empty())
        body.inertiaPerKg =
            btVector3(std::max(inertia[0][0], 1e-6f), std::max(inertia[1][1], 1e-6f), std::max(inertia[2][2], 1e-6f));
    // The body is pointed at the new compound before the move below frees the old one.
    body.body->setCollisionShape(compound.get());
    body.compound = std::move(compound);

    // A new centre of mass shifts the body's origin, so its pose is worked out again from the
    // object. The interpolation pose is set as well, so that no motion appears between the two.
    const btTransform pose = body.PoseFromObject(bodyPosition, bodyRotation);
    body.body->setWorldTransform(pose);
    body.body->setInterpolationWorldTransform(pose);
    body.syncedPosition = bodyPosition;
    body.syncedRotation = bodyRotation;
    body.pulledStamp = 0;
    // Reads the world transform and each localInBody, so both have to be set by now.
    PlaceTriggers(body);
    _aabbsStale = true;
}

// The group and mask are fixed here, from applied.isKinematic, until the body is taken out and
// added again.
void WorldState::AddBodyToWorld(BodyState& body) {
    const bool kinematic = body.applied.isKinematic;
    const int group = kinematic ? kKinematicSolid : kDynamicSolid;
    _world->addRigidBody(body.body.get(), group, MaskOf(group));
    if (kinematic) {
        body.body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Forced, because an ordinary change of state does not leave DISABLE_DEACTIVATION, which a
        // formerly kinematic body still has.
        body.body->forceActivationState(ACTIVE_TAG);
        body.body->activate(true);
    }
}

// Hands mass, inertia and gravity to Bullet from the applied settings. The mass comes before
// gravity because setGravity stores a force worked out from the current mass.
void WorldState::ApplyMass(BodyState& body) {
    btRigidBody& rb = *body.body;
    if (body.applied.isKinematic) {
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
        // setMassProps marks a massless body static; a kinematic one must stay in the moving set.
        rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        // Bullet treats zero mass as static, hence the floor. Mass 2 with 0.4 per kilogram gives
        // an inertia of 0.8.
        const float mass = std::max(body.applied.mass, kMinMass);
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(mass, body.inertiaPerKg * mass);
    }
    if (body.applied.useGravity) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(_world->getGravity());
    } else {
        // Without this flag, adding the body to the world would set the world's gravity on it
        // again.
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    rb.updateInertiaTensor();
}

void WorldState::SetKinematic(BodyState& body, bool kinematic) {
    btRigidBody& rb = *body.body;
    // Bullet keeps a body's role from when it was added: take it out, change it, put it back.
    _world->removeRigidBody(&rb);
    // Set before the next calls, since ApplyMass and AddBodyToWorld both choose by it.
    body.applied.isKinematic = kinematic;
    ApplyMass(body);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    body.hasMoveTarget = false;
    AddBodyToWorld(body);
}

// Brings Bullet up to date with the component's settings, touching only what differs from the
// applied copy.
void WorldState::ApplyBody(BodyState& body) {
    const RigidbodySettings& wanted = *body.component;
    if (wanted == body.applied) return;
    btRigidBody& rb = *body.body;
    if (wanted.isKinematic != body.applied.isKinematic) SetKinematic(body, wanted.isKinematic);
    // Both comparisons need the old settings, so they come before applied is overwritten.
    const bool massChanged = wanted.mass != body.applied.mass || wanted.useGravity != body.applied.useGravity;
    const bool constraintsChanged = wanted.constraints != body.applied.constraints;
    body.applied = wanted;
    if (massChanged) ApplyMass(body);
    if (constraintsChanged) {
        const auto freeze = [&](RigidbodyConstraints bit) { return HasAny(wanted.constraints, bit) ? 0.0f : 1.0f; };
        const btVector3 linear(freeze(RigidbodyConstraints::FreezePositionX),
                               freeze(RigidbodyConstraints::FreezePositionY),
                               freeze(RigidbodyConstraints::FreezePositionZ));
        const btVector3 angular(freeze(RigidbodyConstraints::FreezeRotationX),
                                freeze(RigidbodyConstraints::FreezeRotationY),
                                freeze(RigidbodyConstraints::FreezeRotationZ));
        rb.setLinearFactor(linear);
        rb.setAngularFactor(angular);
        // Bullet's factors act on forces and impulses only; the velocities it already has stay.
        rb.setLinearVelocity(rb.getLinearVelocity() * linear);
        rb.setAngularVelocity(rb.getAngularVelocity() * angular);
        // A sleeping body would not respond to a newly freed axis until something woke it.
        rb.activate(true);
    }
}

// Triggers are separate collision objects outside the compound, so Bullet does not carry them
// along with the body.
void WorldState::PlaceTriggers(BodyState& body) {
    const btTransform& pose = body.body->getWorldTransform();
    for (ColliderState* t : body.triggers) t->object->setWorldTransform(pose * t->localInBody);
}

void WorldState::SortWriteOrder() {
    if (!_writeOrderDirty) return;
    _writeOrderDirty = false;
    // Removes the null entries first, so that the list below holds only live bodies.
    Compact();
    _writeOrder.clear();
    for (auto& b : _bodies) _writeOrder.push_back(b.get());
    // Bodies of equal depth keep the order they were added in: depths 2, 0, 1, 0 become 0, 0, 1,
    // 2.
    std::stable_sort(_writeOrder.begin(), _writeOrder.end(),
                     [](const BodyState* x, const BodyState* y) { return x->depth < y->depth; });
}

// ---------------------------------------------------------------- colliders

void WorldState::AddCollider(Collider& collider) {
    // A collider below a Rigidbody joins that body, which is rebuilt around it; with none above,
    // it becomes a static object at its own world pose.
    if (collider._state) return;
    Rigidbody* rb = collider.Owner().GetComponentInParent<Rigidbody>();
    if (rb) {
        BodyState* body = rb->_state;
        if (!body) return;  // joins when its body enters the world
        MakeColliderState(collider, body);
        // Taking the body out drops Bullet's cached pairs, which belong to the old compound.
        _world->removeRigidBody(body->body.get());
        BuildCompound(*body);
        ApplyMass(*body);
        AddBodyToWorld(*body);
        if (!collider.isTrigger) {
            // The centre of mass may have moved under the joints' frames.
            DropJointsOf(*body);
            BuildPendingJoints();
        }
        return;
    }
    ColliderState& state = MakeColliderState(collider, nullptr);
    const Object& o = collider.Owner();
    state.syncedPosition = o.Position();
    state.syncedRotation = o.Rotation();
    state.object->setWorldTransform(MakeTransform(o.TransformPoint(state.desc.center), state.syncedRotation));
    _aabbsStale = true;
}

// Creates the state and links it to the component. A solid on a body gets only a shape, which
// BuildCompound adds to the compound; the others get a collision object of their own, which the
// caller has to place. The state lives on the heap, so the returned reference survives growth of
// _colliders.
ColliderState& WorldState::MakeColliderState(Collider& collider, BodyState* body) {
    auto owned = std::make_unique<ColliderState>();
    ColliderState& state = *owned;
    state.component = &collider;
    state.id = _nextId++;
    state.desc = collider.Describe();
    state.body = body;
    state.shape = MakeShape(state.desc, collider.Owner().LossyScale(), state.volume);
    collider._state = &state;
    state.slot = _colliders.size();
    _colliders.push_back(std::move(owned));

    if (body && !state.desc.isTrigger) {
        body->solids.push_back(&state);
        return state;
    }
    state.object = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *state.object;
    object.setCollisionShape(state.shape.get());
    object.setUserPointer(&state);
    object.setUserIndex(kColliderObject);
    object.setUserIndex2(body ? static_cast<int>(body->id) : 0);
    object.setFriction(_settings.friction);
    object.setRestitution(_settings.restitution);
    int group = kStaticSolid;
    if (state.desc.isTrigger) {
        // Overlaps are still found, but nothing is pushed apart.
        object.setCollisionFlags(object.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        group = body ? kBodyTrigger : kStaticTrigger;
    }
    _world->addCollisionObject(&object, group, MaskOf(group));
    if (state.desc.isTrigger)
        object.forceActivationState(DISABLE_DEACTIVATION);  // overlaps keep being measured
    else
        object.forceActivationState(ISLAND_SLEEPING);  // a static solid never needs waking
    if (body) body->triggers.push_back(&state);
    return state;
}

// Takes the collision object out of the world before the last line frees it; the reference is dead
// afterwards. A compound that held this shape has to be rebuilt by the caller.
void WorldState::DestroyColliderState(ColliderState& state) {
    if (state.object) _world->removeCollisionObject(state.object.get());
    if (state.body) {
        std::erase(state.body->solids, &state);
        std::erase(state.body->triggers, &state);
    }
    state.component->_state = nullptr;
    _aabbsStale = true;
    ++_colliderHoles;
    _colliders[state.slot].reset();
}

// Closes the gaps left by removals and renumbers the slots: if entry 1 of three was cleared, the
// last one moves from slot 2 to 1. Pointers to states stay valid, indices do not.
void WorldState::Compact() {
    if (_bodyHoles) {
        std::erase(_bodies, nullptr);
        for (size_t i = 0; i < _bodies.size(); ++i) _bodies[i]->slot = i;
        _bodyHoles = 0;
    }
    if (_colliderHoles) {
        std::erase(_colliders, nullptr);
        for (size_t i = 0; i < _colliders.size(); ++i) _colliders[i]->slot = i;
        _colliderHoles = 0;
    }
}

void WorldState::RemoveCollider(Collider& collider) {
    ColliderState* state = collider._state;
    if (!state) return;
    // Read now, because the state is freed two lines down.
    BodyState* body = state->body;
    const bool solid = !state->desc.isTrigger;
    DestroyColliderState(*state);
    // A trigger is neither in the compound nor part of the mass, so its body needs no rebuild.
    if (body && solid) {
        _world->removeRigidBody(body->body.get());
        BuildCompound(*body);
        ApplyMass(*body);
        AddBodyToWorld(*body);
        DropJointsOf(*body);
        BuildPendingJoints();
    }
}

// Looks up the Rigidbody afresh, so it also serves when the collider now belongs to another body.
void WorldState::ReattachCollider(Collider& collider) {
    RemoveCollider(collider);
    if (collider.IsActiveAndEnabled()) AddCollider(collider);
}

void WorldState::ApplyCollider(ColliderState& state) {
    const ShapeDesc wanted = state.component->Describe();
    if (wanted == state.desc) return;
    // A resized collider is still the same one for its pairs; a switch to or from trigger is not.
    const uint32_t keep = wanted.isTrigger == state.desc.isTrigger ? state.id : 0;
    // Reattaching frees the state, so the component is fetched first and state is not used again.
    Collider& collider = *state.component;
    ReattachCollider(collider);
    // The state is null if the collider was not added back.
    if (keep && collider._state) collider._state->id = keep;
}

}  // namespace engine::physics::detail
