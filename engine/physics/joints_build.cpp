// Joints as Bullet constraints: frames from the objects' poses, built and removed with their bodies.

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/setup_problem.h"
#include "engine/physics/internal/world_state.h"

namespace engine::physics::detail {

namespace {

// Joint settings give angles in degrees and Bullet wants radians: 90 becomes about 1.571.
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// btMatrix3x3 takes its values row by row, so each row gathers one component of all three vectors
// and x, y and z end up as columns.
btMatrix3x3 FromColumns(const btVector3& x, const btVector3& y, const btVector3& z) {
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

// Hinge: the frame's z is the axis. Configurable: x is the axis, y the secondary axis.
btMatrix3x3 JointBasis(const Joint& joint, Quat objectRotation) {
    btVector3 axis = ToBt(objectRotation * joint.axis);
    // A zero axis has no direction and would divide by zero in normalize, so world X stands in for
    // it.
    if (axis.length2() < 1e-12f) axis = btVector3(1, 0, 0);
    axis.normalize();
    if (const auto* configurable = dynamic_cast<const ConfigurableJoint*>(&joint)) {
        btVector3 secondary = ToBt(objectRotation * configurable->secondaryAxis);
        // Removes the part of the secondary axis that lies along the main one, so it need not be
        // given perpendicular: axis (1,0,0) with secondary (1,1,0) leaves (0,1,0).
        secondary -= axis * axis.dot(secondary);
        // A secondary axis parallel to the main one leaves nothing to normalize; any perpendicular
        // direction serves then.
        if (secondary.length2() < 1e-12f) {
            btVector3 unused;
            btPlaneSpace1(axis, secondary, unused);
        }
        secondary.normalize();
        return FromColumns(axis, secondary, axis.cross(secondary));
    }
    btVector3 p, q;
    // p, q and the axis form a right-handed set, so they can be the columns of a rotation.
    btPlaneSpace1(axis, p, q);
    return FromColumns(p, q, axis);
}

// Gives one axis its lower and upper bound. Limited sorts the two values because a reversed pair
// would read as free: 2 and -2 become -2 and 2.
void Limit(JointMotion motion, float low, float high, float& outLow, float& outHigh) {
    switch (motion) {
        case JointMotion::Locked: outLow = outHigh = 0.0f; break;
        case JointMotion::Limited:
            outLow = std::min(low, high);
            outHigh = std::max(low, high);
            break;
        case JointMotion::Free:
            outLow = 1.0f;
            outHigh = -1.0f;
            break;  // lower above upper: free
    }
}

// Reads frameA and frameB from the state, so BuildJoint must fill them first. The result is not in
// the world yet; the caller adds it and keeps it alive.
std::unique_ptr<btTypedConstraint> MakeConstraint(JointState& j, btRigidBody& a, btRigidBody& b) {
    if (auto* hinge = dynamic_cast<HingeJoint*>(j.component)) {
        auto c = std::make_unique<btHingeConstraint>(a, b, j.frameA, j.frameB, false);
        // Limits of -45 and 90 degrees become about -0.785 and 1.571. Without useLimits the hinge
        // turns freely.
        if (hinge->useLimits) c->setLimit(hinge->limits.min * kDegToRad, hinge->limits.max * kDegToRad);
        return c;
    }
    auto* conf = dynamic_cast<ConfigurableJoint*>(j.component);
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, j.frameA, j.frameB, RO_XYZ);
    if (!conf) return c;  // an unknown kind is free in every axis
    const ConfigurableJointSettings& s = *conf;
    btVector3 lo, hi;
    const float l = s.linearLimit;
    // One linearLimit serves all three axes, symmetric about zero: 0.5 lets a Limited axis slide
    // from -0.5 to 0.5, while a Locked one ignores it.
    Limit(s.xMotion, -l, l, lo[0], hi[0]);
    Limit(s.yMotion, -l, l, lo[1], hi[1]);
    Limit(s.zMotion, -l, l, lo[2], hi[2]);
    c->setLinearLowerLimit(lo);
    c->setLinearUpperLimit(hi);
    // Only the X rotation has separate low and high bounds; Y and Z mirror a single angle. lo and
    // hi are reused, which works because each call overwrites its component.
    Limit(s.angularXMotion, s.lowAngularXLimit * kDegToRad, s.highAngularXLimit * kDegToRad, lo[0], hi[0]);
    Limit(s.angularYMotion, -s.angularYLimit * kDegToRad, s.angularYLimit * kDegToRad, lo[1], hi[1]);
    Limit(s.angularZMotion, -s.angularZLimit * kDegToRad, s.angularZLimit * kDegToRad, lo[2], hi[2]);
    c->setAngularLowerLimit(lo);
    c->setAngularUpperLimit(hi);
    return c;
}

// `applied` holds only the settings every joint shares, so those of the kind are kept beside it
// for KindSettingsChanged to compare.
void CopyKindSettings(JointState& j) {
    if (j.asHinge) j.hinge = *j.asHinge;
    if (j.asConfigurable) j.configurable = *j.asConfigurable;
}

bool KindSettingsChanged(const JointState& j) {
    if (j.asHinge) return !(j.hinge == *j.asHinge);
    if (j.asConfigurable) return !(j.configurable == *j.asConfigurable);
    return false;
}

// Bullet expects the offset from the centre of mass and adds the spin's share: a body spinning at
// (0,0,2) moves a point one unit along x at an extra (0,2,0).
btVector3 PointVelocity(const btRigidBody& body, const btVector3& point) {
    return body.getVelocityInLocalPoint(point - body.getCenterOfMassPosition());
}

// Taken from the object, not from Bullet's body: Step applies joints before PushPoses, when the
// body may still lag behind an object that was moved.
btTransform BodyPoseOf(const BodyState& body) {
    const Object& o = body.component->Owner();
    return body.PoseFromObject(o.Position(), o.Rotation());
}

}  // namespace

void WorldState::AddJoint(Joint& joint) {
    // A joint that already has a state is in the world, so adding it twice does nothing.
    if (joint._state) return;
    auto owned = std::make_unique<JointState>();
    owned->component = &joint;
    owned->asHinge = dynamic_cast<const HingeJoint*>(&joint);
    owned->asConfigurable = dynamic_cast<const ConfigurableJoint*>(&joint);
    owned->id = _nextId++;
    joint._state = owned.get();
    // The state lives on the heap, so joint._state stays valid when the list grows. It is listed
    // even if BuildJoint cannot make a constraint yet.
    _joints.push_back(std::move(owned));
    BuildJoint(*joint._state);
}

void WorldState::RemoveJoint(Joint& joint) {
    JointState* state = joint._state;
    if (!state) return;
    DestroyConstraint(*state);
    joint._state = nullptr;
    std::erase_if(_joints, [&](const auto& j) { return j.get() == state; });
}

// Makes the constraint once the bodies it needs are in the world. Until then it returns with
// j.constraint null, which ApplyJoint and BuildPendingJoints take as a sign to try again.
void WorldState::BuildJoint(JointState& j) {
    if (j.constraint) return;
    Joint& joint = *j.component;
    // Recorded before the early returns, so a joint still waiting for a body does not look changed
    // on each step.
    j.applied = joint;
    CopyKindSettings(j);
    Rigidbody* own = joint.Body();
    if (!own || !own->_state) return;
    BodyState* a = own->_state;
    BodyState* b = nullptr;
    // An empty handle means the joint hangs on the world. A set handle whose body is missing must
    // wait instead, or the joint would be pinned to the world by mistake.
    if (joint.connectedBody.Id() != HandleId{}) {
        Rigidbody* other = joint.connectedBody.Get();
        if (!other || !other->_state) return;  // gone, or not in the world yet
        b = other->_state;
        if (b == a) {
            WarnSetupProblem(joint, "connected to its own body; ignored");
            return;
        }
    }
    const Object& jointObject = joint.Owner();
    const Vec3 anchorWorld = jointObject.TransformPoint(joint.anchor);
    const btMatrix3x3 basis = JointBasis(joint, jointObject.Rotation());
    const btTransform aPose = BodyPoseOf(*a);
    // Carries the world frame into body A's space: with the body's pose at (2,0,0), unrotated, a
    // world anchor at (2,1,0) gives the origin (0,1,0).
    j.frameA = aPose.inverse() * btTransform(basis, ToBt(anchorWorld));

    Vec3 connectedWorld;
    if (joint.autoConfigureConnectedAnchor) {
        connectedWorld = anchorWorld;
        joint.connectedAnchor = b ? b->component->Owner().InverseTransformPoint(anchorWorld) : anchorWorld;
        // The computed anchor was just written to the component, so the record must follow, or the
        // next ApplyJoint would see it as an edit.
        j.applied.connectedAnchor = joint.connectedAnchor;
    } else {
        connectedWorld = b ? b->component->Owner().TransformPoint(joint.connectedAnchor) : joint.connectedAnchor;
    }
    const btTransform bPose = b ? BodyPoseOf(*b) : btTransform::getIdentity();
    // Both frames start from the same basis, so the pose at build time is the joint's zero angle,
    // from which limits are measured.
    j.frameB = bPose.inverse() * btTransform(basis, ToBt(connectedWorld));

    btRigidBody& rbB = b ? *b->body : btTypedConstraint::getFixedBody();
    j.constraint = MakeConstraint(j, *a->body, rbB);
    // The second argument turns off collision between the joined bodies; a joint to the world has
    // no second body to exempt.
    _world->addConstraint(j.constraint.get(), b && !joint.enableCollision);
    j.a = a;
    j.b = b;
    a->body->activate(true);
    if (b) b->body->activate(true);
}

void WorldState::DestroyConstraint(JointState& j) {
    if (!j.constraint) return;
    // The world keeps a bare pointer to the constraint, so it must let go before reset frees it.
    _world->removeConstraint(j.constraint.get());
    // A sleeping body that was held by the joint would otherwise hang in place.
    if (j.a) j.a->body->activate(true);
    if (j.b) j.b->body->activate(true);
    j.constraint.reset();
    j.a = j.b = nullptr;
}

// Constraints refer to their bodies directly, so they must go before the body does. The joint
// states stay listed and can be built again.
void WorldState::DropJointsOf(BodyState& body) {
    for (auto& j : _joints)
        if (j->a == &body || j->b == &body) DestroyConstraint(*j);
}

void WorldState::BuildPendingJoints() {
    for (size_t i = 0; i < _joints.size(); ++i)
        if (!_joints[i]->constraint) BuildJoint(*_joints[i]);
}

void WorldState::RebuildJoint(JointState& j) {
    DestroyConstraint(j);
    BuildJoint(j);
}

// Moves only the origin of frameB and keeps its rotation. A rebuild would take the current pose as
// the new zero angle and shift the limits.
void WorldState::MoveConnectedAnchor(JointState& j) {
    Joint& joint = *j.component;
    j.applied.connectedAnchor = joint.connectedAnchor;
    j.applied.autoConfigureConnectedAnchor = joint.autoConfigureConnectedAnchor;
    if (!j.constraint) return;
    const Vec3 world = j.b ? j.b->component->Owner().TransformPoint(joint.connectedAnchor) : joint.connectedAnchor;
    const btTransform bPose = j.b ? BodyPoseOf(*j.b) : btTransform::getIdentity();
    j.frameB.setOrigin(bPose.inverse() * ToBt(world));
    if (auto* hinge = dynamic_cast<btHingeConstraint*>(j.constraint.get()))
        hinge->setFrames(j.frameA, j.frameB);
    else if (auto* six = dynamic_cast<btGeneric6DofSpring2Constraint*>(j.constraint.get()))
        six->setFrames(j.frameA, j.frameB);
    j.a->body->activate(true);
}

// Runs for every joint on every step and picks the least work: nothing or a retry, a moved anchor,
// or a full rebuild.
void WorldState::ApplyJoint(JointState& j) {
    const JointSettings& wanted = *j.component;
    const bool kindChanged = KindSettingsChanged(j);
    if (wanted == j.applied && !kindChanged) {
        if (!j.constraint) BuildJoint(j);  // a body may have come back
        return;
    }
    JointSettings structural = wanted;
    // With the two anchor fields put back to their applied values, any remaining difference needs
    // a rebuild. Changing connectedAnchor alone moves the frame; changing axis as well rebuilds.
    structural.connectedAnchor = j.applied.connectedAnchor;
    structural.autoConfigureConnectedAnchor = j.applied.autoConfigureConnectedAnchor;
    if (structural == j.applied && !kindChanged && j.constraint) {
        if (wanted.connectedAnchor != j.applied.connectedAnchor) MoveConnectedAnchor(j);
        j.applied.autoConfigureConnectedAnchor = wanted.autoConfigureConnectedAnchor;
        return;
    }
    RebuildJoint(j);
}

namespace {

// A body's share of a correction, per axis: its inverse mass through its linear factor, so an
// axis its constraints freeze takes none of it.
btVector3 ProjectionWeight(const btRigidBody* body) {
    // A fixed side weighs nothing, so the other body takes the whole correction.
    if (!body || body->isStaticOrKinematicObject()) return btVector3(0, 0, 0);
    return body->getLinearFactor() * body->getInvMass();
}

// Each axis of `amount` split between the bodies by their weights on that axis; an axis neither
// may move along stays as it is.
void SplitPerAxis(const btVector3& amount, const btVector3& wa, const btVector3& wb, btVector3& toA, btVector3& toB) {
    for (int i = 0; i < 3; ++i) {
        // With masses 1 and 3 the weights are 1 and 1/3, so 0.4 splits into 0.3 and 0.1. A zero
        // sum is kept out of the division.
        const btScalar sum = wa[i] + wb[i];
        toA[i] = sum > 0.0f ? amount[i] * wa[i] / sum : 0.0f;
        toB[i] = sum > 0.0f ? amount[i] * wb[i] / sum : 0.0f;
    }
}

bool IsZero(const btVector3& v) { return v.x() == 0.0f && v.y() == 0.0f && v.z() == 0.0f; }

}  // namespace

// Positions only, along the line between the anchors: a tree of joints settles in a few passes,
// each pass opening the joints beside a moved body a little less. A joint found within its distance
// is looked at again only once one of its bodies has moved since, as the same poses give the same
// answer; a pass that moves nothing ends the projection.
void WorldState::ProjectJoints() {
    constexpr int kPasses = 8;
    // Ticks keep rising across steps, so only those above this value were set in this call; each
    // projected joint is thus looked at at least once per step.
    const uint64_t stepStart = _projectionTick;
    for (int pass = 0; pass < kPasses; ++pass) {
        bool moved = false;
        for (auto& owned : _joints) {
            JointState& j = *owned;
            if (!j.constraint || !j.applied.enableProjection) continue;
            if (j.settledTick > stepStart && j.a->movedTick < j.settledTick && (!j.b || j.b->movedTick < j.settledTick))
                continue;
            const uint64_t tick = ++_projectionTick;
            btRigidBody& a = *j.a->body;
            btRigidBody* b = j.b ? j.b->body.get() : nullptr;
            const btVector3 wa = ProjectionWeight(&a);
            const btVector3 wb = ProjectionWeight(b);
            // Counts the joint as settled for now; it is set back to 0 below if the joint has to
            // move its bodies.
            j.settledTick = tick;
            if (IsZero(wa + wb)) continue;
            const btVector3 pa = a.getWorldTransform() * j.frameA.getOrigin();
            const btVector3 pb = b ? b->getWorldTransform() * j.frameB.getOrigin() : j.frameB.getOrigin();
            // The small floor also keeps the gap above zero where it is divided by below.
            const btScalar allowed = std::max(j.applied.projectionDistance, 1e-4f);
            const btScalar gap = (pb - pa).length();
            if (gap <= allowed) continue;
            const btVector3 n = (pb - pa) / gap;
            btVector3 shiftA, shiftB;
            // Only the excess is closed: a gap of 0.5 with 0.1 allowed moves the anchors 0.4
            // closer.
            SplitPerAxis(n * (gap - allowed), wa, wb, shiftA, shiftB);
            if (IsZero(shiftA) && IsZero(shiftB)) continue;  // open only along axes none may move
            j.settledTick = 0;
            moved = true;
            if (!IsZero(shiftA)) {
                a.getWorldTransform().getOrigin() += shiftA;
                j.a->movedTick = tick;
            }
            if (!IsZero(shiftB)) {
                // b is not null here: without a second body wb is zero, and so is shiftB.
                b->getWorldTransform().getOrigin() -= shiftB;
                j.b->movedTick = tick;
            }
            // Velocities change in the first pass alone; later passes only shift positions.
            if (pass > 0) continue;
            // An equal and opposite push, shared the same way: the pair's momentum is kept along
            // every axis both may move along.
            const btScalar parting = (b ? PointVelocity(*b, pb).dot(n) : 0.0f) - PointVelocity(a, pa).dot(n);
            // Positive means the anchors are separating: B at 3 and A at 1 along n part at 2. A
            // pair already closing keeps its velocities.
            if (parting <= 0.0f) continue;
            btVector3 velocityA, velocityB;
            SplitPerAxis(n * parting, wa, wb, velocityA, velocityB);
            a.setLinearVelocity(a.getLinearVelocity() + velocityA);
            if (b) b->setLinearVelocity(b->getLinearVelocity() - velocityB);
        }
        if (!moved) break;
    }
}

// Joints still waiting for a body have no constraint and are not counted.
size_t WorldState::ConstraintCount() const { return static_cast<size_t>(_world->getNumConstraints()); }

}  // namespace engine::physics::detail
