/*
 * Runs the Bullet world behind the engine's physics system. PhysicsWorld is a thin front that
 * forwards to WorldState, which owns the Bullet objects and the states that components point to
 * through _state. A step applies changed settings, pushes object poses into Bullet, simulates,
 * projects the joints, pulls the poses back and then deals with contacts and events. That order
 * matters: joints need their bodies' states, and objects must receive the poses projection left.
 * Push and pull share the synced poses and transform stamps, which tell a move made by the game
 * from one physics wrote itself.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/core/object.h"
#include "engine/physics/internal/world_state.h"

namespace engine::physics {

namespace detail {

// Adds what btRigidBody lacks: drag in our units and a bound on angular speed. Both act after the
// solver, so a body ends each step at most at its bound, and the integrator's own cap on rotation
// per step never bends a fast spin.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void integrateTransforms(btScalar dt) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
            // A body without a state has no settings to apply and keeps its velocities.
            const auto* state = static_cast<const BodyState*>(body->getUserPointer());
            if (!state) continue;
            const RigidbodySettings& s = state->applied;
            btVector3 v = body->getLinearVelocity();
            btVector3 w = body->getAngularVelocity();
            // Dividing can slow a body but never turn it back, however large the drag: at dt 0.02
            // and drag 2, a speed of 10 becomes 10 / 1.04, about 9.62.
            if (s.drag > 0.0f) v /= 1.0f + dt * s.drag;
            if (s.angularDrag > 0.0f) w /= 1.0f + dt * s.angularDrag;
            // A negative bound counts as zero, which stops all spin. The test below passes only
            // for a speed above zero, so the division holds.
            const btScalar bound = std::max(s.maxAngularVelocity, 0.0f);
            const btScalar speed = w.length();
            if (speed > bound) w *= bound / speed;
            body->setLinearVelocity(v);
            body->setAngularVelocity(w);
        }
        // Comes last, so that the poses move by the damped and bounded velocities.
        btDiscreteDynamicsWorld::integrateTransforms(dt);
    }
};

bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Both sides must accept each other; one mask that leaves out the other's group is enough to
    // refuse the pair.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    // Objects that share a nonzero index never pair, while zero pairs with everything: 5 and 5 are
    // refused, 5 and 0 or 0 and 0 pass.
    return a->getUserIndex2() == 0 || a->getUserIndex2() != b->getUserIndex2();
}

// Each Bullet object keeps plain pointers to those made before it, so the order of creation is
// fixed and all of them must live as long as the world uses them.
WorldState::WorldState(const PhysicsSettings& settings) : _settings(settings) {
    _configuration = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<btCollisionDispatcher>(_configuration.get());
    _pairCache = std::make_unique<PairCache>();
    _broadphase = std::make_unique<btDbvtBroadphase>(_pairCache.get());
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world = std::make_unique<DynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(), _configuration.get());
    _filter = std::make_unique<OverlapFilter>();
    _world->getPairCache()->setOverlapFilterCallback(_filter.get());
    _world->setGravity(ToBt(settings.gravity));
    // At least one iteration, or contacts and joints would not be solved at all.
    _world->getSolverInfo().m_numIterations = std::max(1, settings.solverIterations);
}

WorldState::~WorldState() {
    // Components normally leave first; any still here must not point at freed state.
    Compact();
    // Joints go first because DestroyConstraint still wakes the bodies at both ends.
    for (auto& j : _joints) {
        DestroyConstraint(*j);
        j->component->_state = nullptr;
    }
    for (auto& c : _colliders) {
        // Only a collider with a collision object of its own has anything to take out here.
        if (c->object) _world->removeCollisionObject(c->object.get());
        c->component->_state = nullptr;
    }
    for (auto& b : _bodies) {
        _world->removeRigidBody(b->body.get());
        b->component->_state = nullptr;
    }
    _joints.clear();
    _colliders.clear();
    _bodies.clear();
}

WorldState* WorldState::Current() {
    PhysicsWorld* world = PhysicsWorld::Current();
    return world ? &world->State() : nullptr;
}

// Goes through the component's own engine, not the current one, and gives null when there is no
// engine or it has no physics.
WorldState* WorldState::Of(const Component& component) {
    Engine* engine = component.Owner().GetEngine();
    PhysicsWorld* world = engine ? engine->GetSystem<PhysicsWorld>() : nullptr;
    return world ? &world->State() : nullptr;
}

btDiscreteDynamicsWorld& WorldState::World() { return *_world; }

void WorldState::SetGravity(Vec3 gravity) {
    _settings.gravity = gravity;
    _world->setGravity(ToBt(gravity));
    Compact();
    for (auto& b : _bodies) b->body->activate(true);
}

// One fixed step. Bodies are applied before joints, since BuildJoint needs the bodies' states, and
// poses are pushed only once all settings are in.
void WorldState::Step(float dt) {
    SweepGone();
    Compact();
    for (size_t i = 0; i < _bodies.size(); ++i) ApplyBody(*_bodies[i]);
    // Rebuilding a collider renumbers it and moves it to the end of the list: from the first one
    // that changed on, walk a copy.
    size_t unchanged = 0;
    // Usually nothing has changed and this walk is the whole cost. If the third of five colliders
    // differs, the first two stay and the last three are copied and applied.
    while (unchanged < _colliders.size() && _colliders[unchanged]->component->Describe() == _colliders[unchanged]->desc)
        ++unchanged;
    if (unchanged < _colliders.size()) {
        _scratchColliders.clear();
        for (size_t i = unchanged; i < _colliders.size(); ++i) _scratchColliders.push_back(_colliders[i]->component);
        for (Collider* c : _scratchColliders)
            if (ColliderState* state = c->_state) ApplyCollider(*state);
    }
    for (size_t i = 0; i < _joints.size(); ++i) ApplyJoint(*_joints[i]);

    Compact();  // rebuilt colliders left holes
    PushPoses();
    const auto bulletStart = std::chrono::steady_clock::now();
    _world->stepSimulation(dt, 0);  // no substeps: the engine already runs fixed steps
    _bulletSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - bulletStart).count();
    // Bodies move after Bullet has computed their bounds for the step, and projection may move
    // them again.
    _aabbsStale = true;
    // Must come before PullPoses, or the objects would show the joints still open.
    ProjectJoints();
    PullPoses();
    CollectContacts();
    DeliverEvents();
}

// Destroy is deferred to the end of the frame, but a destroyed or disabled body must not take part
// in the steps left in this frame.
void WorldState::SweepGone() {
    // Everything else that stops taking part leaves the world in its OnDisable.
    if (const Engine* engine = Engine::CurrentOrNull()) {
        // An unchanged mark count means nothing was destroyed since the last sweep, so the lists
        // need no walk.
        if (engine->DestroyMarks() == _sweptAtMarks) return;
        _sweptAtMarks = engine->DestroyMarks();
    }
    Compact();
    // The components are gathered first because removal changes the list being walked. Joints go
    // before colliders and bodies, so nothing is left tied to a removed body.
    _scratchJoints.clear();
    for (auto& j : _joints)
        if (!j->component->IsActiveAndEnabled()) _scratchJoints.push_back(j->component);
    for (Joint* j : _scratchJoints) RemoveJoint(*j);
    _scratchColliders.clear();
    for (auto& c : _colliders)
        if (!c->component->IsActiveAndEnabled()) _scratchColliders.push_back(c->component);
    for (Collider* c : _scratchColliders) RemoveCollider(*c);
    _scratchBodies.clear();
    for (auto& b : _bodies)
        if (!b->component->IsActiveAndEnabled()) _scratchBodies.push_back(b->component);
    for (Rigidbody* b : _scratchBodies) RemoveBody(*b);
}

void WorldState::PushPoses() {
    for (auto& owned : _bodies) {
        BodyState& b = *owned;
        const Object& o = b.component->Owner();
        if (b.applied.isKinematic) {
            // A requested move wins over the object's own pose; PullPoses then writes it to the
            // object.
            const btTransform pose = b.hasMoveTarget ? b.PoseFromObject(b.movePosition, b.moveRotation)
                                                     : b.PoseFromObject(o.Position(), o.Rotation());
            b.body->setWorldTransform(pose);  // Bullet derives the kinematic velocity from the move
            PlaceTriggers(b);
            continue;
        }
        // Zero means there is no pull to compare with, so the pose itself is checked below.
        if (b.pulledStamp != 0 && o.TransformStamp() == b.pulledStamp) continue;  // where the pull left it
        const Vec3 position = o.Position();
        const Quat rotation = o.Rotation();
        // The stamp may change though the pose ends up the same; such a write must not wake the
        // body.
        if (position == b.syncedPosition && rotation == b.syncedRotation) continue;
        // Someone moved the object: the body jumps there.
        const btTransform pose = b.PoseFromObject(position, rotation);
        b.body->setWorldTransform(pose);
        // Set together with the world transform, so Bullet does not keep the old pose to
        // interpolate from. The velocity is left as it was.
        b.body->setInterpolationWorldTransform(pose);
        b.body->activate(true);
        b.syncedPosition = position;
        b.syncedRotation = rotation;
        PlaceTriggers(b);
    }
    for (auto& owned : _colliders) {
        ColliderState& c = *owned;
        // Colliders with a body are placed along with it; only those standing alone follow their
        // object here.
        if (c.body) continue;
        const Object& o = c.component->Owner();
        const uint64_t stamp = o.TransformStamp();
        if (stamp == c.syncedStamp) continue;
        c.syncedStamp = stamp;
        const Vec3 position = o.Position();
        const Quat rotation = o.Rotation();
        if (position == c.syncedPosition && rotation == c.syncedRotation) continue;
        c.syncedPosition = position;
        c.syncedRotation = rotation;
        // The object's position goes to the sync record, but the shape sits at desc.center,
        // carried into world space.
        c.object->setWorldTransform(MakeTransform(o.TransformPoint(c.desc.center), rotation));
    }
}

void WorldState::PullPoses() {
    SortWriteOrder();
    for (BodyState* b : _writeOrder) {
        Object& o = b->component->Owner();
        if (b->applied.isKinematic) {
            // The target is used once. Without one the object already holds the pose that was
            // pushed.
            if (b->hasMoveTarget) {
                o.SetPositionAndRotation(b->movePosition, b->moveRotation);
                b->hasMoveTarget = false;
            }
        } else {
            // A resting body, with nothing above it moved, would write what its object holds.
            const btTransform& pose = b->body->getWorldTransform();
            // Skips the write only if there was an earlier pull, the object has not moved since,
            // and Bullet's pose is the same bit for bit.
            b->pullSkipped = b->pulledStamp != 0 && o.TransformStamp() == b->pulledStamp &&
                             std::memcmp(&pose, &b->pulledPose, sizeof(btTransform)) == 0;
            if (b->pullSkipped) continue;
            Vec3 position;
            Quat rotation;
            b->ObjectPose(position, rotation);
            o.SetPositionAndRotation(position, rotation);
            b->pulledPose = pose;
        }
        PlaceTriggers(*b);
    }
    // After all writes: a parent's write moves its children's objects.
    for (BodyState* b : _writeOrder) {
        if (b->pullSkipped) {
            b->pullSkipped = false;
            continue;
        }
        const Object& o = b->component->Owner();
        // Read back from the object instead of reusing the written values, because PushPoses
        // compares exactly and the object may hold a slightly rounded pose.
        b->syncedPosition = o.Position();
        b->syncedRotation = o.Rotation();
        // Kinematic bodies keep zero, so one that turns dynamic is checked by its pose and not by
        // an old stamp.
        b->pulledStamp = b->applied.isKinematic ? 0 : o.TransformStamp();
    }
}

}  // namespace detail

PhysicsWorld::PhysicsWorld(PhysicsSettings settings)
    : _settings(settings), _state(std::make_unique<detail::WorldState>(settings)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Current() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
    // The settings are held twice, here and in the state, and both must change together.
    _settings.gravity = gravity;
    _state->SetGravity(gravity);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, int32_t layerMask, bool includeTriggers) {
    return _state->OverlapSphere(center, radius, layerMask, includeTriggers);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int32_t layerMask,
                                                bool includeTriggers) {
    return _state->Raycast(origin, direction, maxDistance, layerMask, includeTriggers);
}

size_t PhysicsWorld::BodyCount() const { return _state->BodyCount(); }
size_t PhysicsWorld::ColliderCount() const { return _state->ColliderCount(); }
size_t PhysicsWorld::ConstraintCount() const { return _state->ConstraintCount(); }

// Both are running totals in seconds, and Bullet's share is contained in the first.
PhysicsWorld::StepTimes PhysicsWorld::Times() const { return {_stepSeconds, _state->BulletSeconds()}; }

void PhysicsWorld::OnPhysicsStep(float dt) {
    ++_stepCount;
    // Times the whole step, including sweeping, pose copies and events, so the difference from
    // Bullet's total is the engine's own cost.
    const auto start = std::chrono::steady_clock::now();
    _state->Step(dt);
    _stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace engine::physics
