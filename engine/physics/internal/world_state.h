#pragma once
// The Bullet side of the physics world, for the physics sources only (and the level benchmark,
// whose raw Bullet world asks for the same collision work).

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/pair_cache.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics::detail {

// Broadphase groups. Static-static and kinematic-kinematic pairs are never made, as neither side
// moves under physics; trigger pairs need a body on at least one side.
enum Group : int {
    kStaticSolid = 1,
    kDynamicSolid = 2,
    kKinematicSolid = 4,
    kBodyTrigger = 8,
    kStaticTrigger = 16,
};
int MaskOf(int group);

// Group and mask as usual, and never two parts of the same body (objects of one body share a
// nonzero user index 2).
class OverlapFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// btCollisionObject::getUserIndex() tells what the user pointer is.
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

struct BodyState;

// The contact listeners among an object's components, in component order, as of the object's
// structure stamp; one dynamic_cast per component when the components change, not per contact.
struct ListenerCache {
    struct Entry {
        Component* component;
        CollisionListener* listener;
    };
    uint64_t stamp = 0;  // none: stamps start at 1
    std::vector<Entry> entries;
};

struct ColliderState {
    Collider* component = nullptr;
    uint32_t id = 0;
    size_t slot = 0;            // where it stands in the world's list
    ShapeDesc desc;             // as built
    BodyState* body = nullptr;  // null: static
    std::unique_ptr<btCollisionShape> shape;
    float volume = 0.0f;  // m³, for the mass split of a body
    // Static solids and all triggers have an object of their own; solids of a body are children of
    // its compound shape.
    std::unique_ptr<btCollisionObject> object;
    btTransform localInBody = btTransform::getIdentity();  // in the body's centre-of-mass frame
    Vec3 syncedPosition{0.0f};                             // static: the object's pose as last carried over
    Quat syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    uint64_t syncedStamp = 0;  // static: the object's transform stamp when last compared (0: none)
    ListenerCache listeners;   // on the collider's object
};

struct BodyState {
    Rigidbody* component = nullptr;
    uint32_t id = 0;
    size_t slot = 0;  // where it stands in the world's list
    RigidbodySettings applied;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderState*> solids;  // by compound child index
    std::vector<ColliderState*> triggers;
    Vec3 centerOfMass{0.0f};  // from the object's origin, in its rotated frame (metres)
    btVector3 inertiaPerKg{0.1f, 0.1f, 0.1f};
    bool hasMoveTarget = false;
    Vec3 movePosition{0.0f};
    Quat moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 syncedPosition{0.0f};  // the object's pose as last written or read
    Quat syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // The object's transform stamp right after the last pull wrote it, and the pose it was written
    // from: while both hold, writing again would change nothing. 0: anything else since.
    uint64_t pulledStamp = 0;
    btTransform pulledPose = btTransform::getIdentity();
    bool pullSkipped = false;
    int depth = 0;
    uint64_t movedTick = 0;   // when joint projection last moved the body
    ListenerCache listeners;  // on the body's object

    btTransform PoseFromObject(Vec3 position, Quat rotation) const {
        return MakeTransform(position + rotation * centerOfMass, rotation);
    }
    Vec3 ObjectPosition() const {
        const btTransform& t = body->getWorldTransform();
        return ToGlm(t.getOrigin()) - ToGlm(t.getRotation()) * centerOfMass;
    }
    Quat ObjectRotation() const { return ToGlm(body->getWorldTransform().getRotation()); }
    // Both at once, the rotation taken from the basis once.
    void ObjectPose(Vec3& position, Quat& rotation) const {
        const btTransform& t = body->getWorldTransform();
        rotation = ToGlm(t.getRotation());
        position = ToGlm(t.getOrigin()) - rotation * centerOfMass;
    }
};

struct JointState {
    Joint* component = nullptr;
    // The component's kind, found once: the settings are compared before every step.
    const HingeJoint* asHinge = nullptr;
    const ConfigurableJoint* asConfigurable = nullptr;
    uint32_t id = 0;
    JointSettings applied;
    HingeJointSettings hinge;
    ConfigurableJointSettings configurable;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyState* a = nullptr;
    BodyState* b = nullptr;  // null: the world
    btTransform frameA = btTransform::getIdentity();
    btTransform frameB = btTransform::getIdentity();
    uint64_t settledTick = 0;  // when projection last found it within its distance; 0: not since it moved
};

// The collider behind a Bullet object; for a body, its compound child `childIndex`.
inline ColliderState* ColliderOf(const btCollisionObject* object, int childIndex) {
    if (object->getUserIndex() == kColliderObject) return static_cast<ColliderState*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyObject) return nullptr;
    const auto* body = static_cast<const BodyState*>(object->getUserPointer());
    if (childIndex >= 0 && childIndex < static_cast<int>(body->solids.size())) return body->solids[childIndex];
    return body->solids.size() == 1 ? body->solids[0] : nullptr;
}

class WorldState {
public:
    explicit WorldState(const PhysicsSettings& settings);
    ~WorldState();
    WorldState(const WorldState&) = delete;
    WorldState& operator=(const WorldState&) = delete;

    // The running engine's world: for a destructor, whose object may already be out of its scene.
    static WorldState* Current();
    // The world of the engine whose scene holds `component`'s object; null outside one.
    static WorldState* Of(const Component& component);

    // --- bodies and colliders (bodies.cpp)
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    // Applies changed settings of the component.
    void ApplyBody(BodyState& body);
    void ApplyCollider(ColliderState& collider);
    static BodyState* StateOf(const Rigidbody& rb) { return rb._state; }
    static ColliderState* StateOf(const Collider& c) { return c._state; }
    static JointState* StateOf(const Joint& j) { return j._state; }

    // --- joints (joints_build.cpp)
    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);
    void RebuildJoint(JointState& joint);
    void MoveConnectedAnchor(JointState& joint);
    void ApplyJoint(JointState& joint);

    // --- the step (physics_world.cpp, contacts.cpp)
    void Step(float dt);
    double BulletSeconds() const { return _bulletSeconds; }
    void SetGravity(Vec3 gravity);

    // --- queries (queries.cpp)
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int32_t layerMask, bool includeTriggers);
    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance, int32_t layerMask,
                                      bool includeTriggers);

    // A body or collider moved outside the step: queries refresh the bounding boxes first.
    void MarkPosesChanged() { _aabbsStale = true; }

    size_t BodyCount() const { return _bodies.size() - _bodyHoles; }
    size_t ColliderCount() const { return _colliders.size() - _colliderHoles; }
    size_t ConstraintCount() const;
    const PhysicsSettings& Settings() const { return _settings; }
    btDiscreteDynamicsWorld& World();

private:
    // bodies.cpp
    void AttachColliders(BodyState& body);
    void BuildCompound(BodyState& body);
    void AddBodyToWorld(BodyState& body);
    void DestroyColliderState(ColliderState& collider);
    ColliderState& MakeColliderState(Collider& collider, BodyState* body);
    void ReattachCollider(Collider& collider);
    void PlaceTriggers(BodyState& body);
    void SetKinematic(BodyState& body, bool kinematic);
    void ApplyMass(BodyState& body);
    void SortWriteOrder();
    // Closes the holes that bodies and colliders leave in the lists, keeping their order.
    void Compact();

    // joints_build.cpp
    void BuildJoint(JointState& joint);
    void DestroyConstraint(JointState& joint);
    void DropJointsOf(BodyState& body);
    void BuildPendingJoints();
    void ProjectJoints();

    // physics_world.cpp
    void SweepGone();
    void PushPoses();
    void PullPoses();

    // contacts.cpp
    void CollectContacts();
    void DeliverEvents();

    struct Pair {
        uint32_t low = 0, high = 0;  // collider ids
        friend bool operator<(const Pair& x, const Pair& y) { return x.low != y.low ? x.low < y.low : x.high < y.high; }
        friend bool operator==(const Pair&, const Pair&) = default;
    };
    struct Touch {
        Pair pair;
        Ref<Collider> low, high;
        bool trigger = false;
    };
    enum class Phase : int32_t { Enter, Stay, Exit };
    // Events are made in pair order: exits are merged in where their pair falls.
    struct Event {
        Touch touch;
        Phase phase;
        uint32_t firstPoint = 0, pointCount = 0;  // in _points, from the low side's view
    };
    struct RawPoint {
        Pair pair;
        uint32_t order;  // keeps the manifold order among equal pairs
        Collider* low;
        Collider* high;
        bool trigger;
        ContactPoint point;
    };

    PhysicsSettings _settings;
    std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<PairCache> _pairCache;  // outlives the broadphase, which does not own it
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btOverlapFilterCallback> _filter;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;  // a DynamicsWorld

    uint32_t _nextId = 1;
    // In id order, with a null where one left since the last Compact: a scene unloading takes its
    // bodies out one at a time, and closing each gap at once moved the rest of the list every time.
    std::vector<std::unique_ptr<BodyState>> _bodies;
    std::vector<std::unique_ptr<ColliderState>> _colliders;
    size_t _bodyHoles = 0, _colliderHoles = 0;
    std::vector<std::unique_ptr<JointState>> _joints;  // in id order
    std::vector<BodyState*> _writeOrder;               // parents before children
    bool _writeOrderDirty = false;
    bool _aabbsStale = false;
    double _bulletSeconds = 0.0;            // inside stepSimulation
    uint64_t _projectionTick = 0;           // counts joint projection's looks at a joint
    uint64_t _sweptAtMarks = ~uint64_t{0};  // the engine's destroy marks at the last sweep

    std::vector<Touch> _touching;  // sorted by pair
    std::vector<Touch> _nextTouching;
    std::vector<RawPoint> _raw;
    std::vector<ContactPoint> _points;
    std::vector<Event> _events;
    std::vector<ContactPoint> _flipped;
    std::vector<ListenerCache::Entry> _listenerScratch;
    // Reused each step so a steady state allocates nothing.
    std::vector<Collider*> _scratchColliders;
    std::vector<Rigidbody*> _scratchBodies;
    std::vector<Joint*> _scratchJoints;
};

}  // namespace engine::physics::detail
