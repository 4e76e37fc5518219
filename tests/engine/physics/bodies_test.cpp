/*
 * Tests single bodies stepped by the physics world, from free fall, constraints and drag to
 * teleports and removal. Objects come from the PhysicsTest fixture, a Rigidbody is changed by
 * setter or plain field write, Step or Frame advances time, and results are read back from the
 * Object's pose, the body's velocity or the world's counts. Expected falls come from FallAfter,
 * which holds only for a start from rest under full gravity. A destroyed body or component is
 * given a step to leave before the counts are checked.
 */
#include <cmath>
#include <utility>
#include <vector>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using physics::ForceMode;
using physics::Rigidbody;
using physics::RigidbodyConstraints;

// Bullet integrates velocity first, then position: y_n = y0 + g dt² n(n+1)/2.
float FallAfter(int steps) { return -9.81f * kStep * kStep * steps * (steps + 1) / 2.0f; }

// With kStep at 0.02 s, 50 steps fall 9.81 × 0.0004 × 50 × 51 / 2 ≈ 5.003 m, so the crate ends
// near y = 4.997. The continuous formula gives 4.905 m, far outside the tolerance, so the
// integration order is pinned too.
TEST_F(PhysicsTest, BodyFallsByTheIntegratedAmountAndWritesItsObject) {
    Object& crate = Body("Crate", Vec3(0, 10, 0));
    Step(50);
    EXPECT_NEAR(crate.Position().y, 10.0f + FallAfter(50), 1e-4f);
    EXPECT_NEAR(Rb(crate).Velocity().y, -9.81f * kStep * 50, 1e-4f);
    EXPECT_FLOAT_EQ(crate.Position().x, 0.0f);
    EXPECT_EQ(world->StepCount(), 50u);
}

TEST_F(PhysicsTest, GravityCanBeSwitchedOffAndOnPerBody) {
    Object& crate = Body("Crate", Vec3(0, 10, 0));
    Rb(crate).useGravity = false;  // a field write applies before the next step
    Step(20);
    EXPECT_FLOAT_EQ(crate.Position().y, 10.0f);
    // The crate gained no speed in the 20 steps without gravity, so FallAfter(10), about -0.216 m,
    // applies as from a fresh start.
    Rb(crate).SetUseGravity(true);
    Step(10);
    EXPECT_NEAR(crate.Position().y, 10.0f + FallAfter(10), 1e-4f);
}

TEST_F(PhysicsTest, KinematicSwitchAtRunTimeHoldsThenReleasesThenHoldsAgain) {
    Object& crate = Body("Crate", Vec3(0, 10, 0));
    Rigidbody& rb = Rb(crate);
    rb.SetIsKinematic(true);
    Step(25);
    EXPECT_EQ(crate.Position(), Vec3(0, 10, 0));
    EXPECT_FALSE(rb.IsSleeping());

    rb.SetIsKinematic(false);
    rb.SetVelocity(Vec3(0.0f));
    Step(10);
    EXPECT_NEAR(crate.Position().y, 10.0f + FallAfter(10), 1e-4f);

    // The crate is falling at about 1.96 m/s here, so the switch has to stop existing motion and
    // not just gravity.
    rb.isKinematic = true;
    const Vec3 held = crate.Position();
    Step(10);
    EXPECT_EQ(crate.Position(), held);

    // A field write counts at once for the calls that follow it.
    rb.isKinematic = false;
    rb.SetVelocity(Vec3(0, 3, 0));
    EXPECT_EQ(rb.Velocity(), Vec3(0, 3, 0));
    // Going kinematic clears the 3 m/s at once, without a step.
    rb.SetIsKinematic(true);
    EXPECT_EQ(crate.Position(), held);
    EXPECT_EQ(rb.Velocity(), Vec3(0.0f));
    rb.SetVelocity(Vec3(5, 0, 0));  // ignored while kinematic
    Step(1);
    EXPECT_EQ(crate.Position(), held);
}

TEST_F(PhysicsTest, ConstraintsHoldTheBodyInItsPlaneAndMaskWrittenVelocities) {
    // A slope falling away along +z would roll a free ball out of the x-y plane.
    Object& slope = StaticBox("Slope", Vec3(0, 0, 0), Vec3(10, 1, 10));
    slope.SetEulerAngles(Vec3(-30, 0, 0));
    Object& ball = Ball("Ball", Vec3(0.3f, 2, 0));
    Rigidbody& rb = Rb(ball);
    rb.SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                      RigidbodyConstraints::FreezeRotationY);
    // Writes are masked per axis: the frozen z is dropped from the linear velocity, the frozen x
    // and y from the angular one.
    rb.SetVelocity(Vec3(1, 2, 3));
    EXPECT_EQ(rb.Velocity(), Vec3(1, 2, 0));
    rb.SetAngularVelocity(Vec3(4, 5, 6));
    EXPECT_EQ(rb.AngularVelocity(), Vec3(0, 0, 6));
    rb.AddForce(Vec3(0, 0, 100), ForceMode::Impulse);
    Step(100);
    EXPECT_FLOAT_EQ(ball.Position().z, 0.0f);
    const Vec3 w = rb.AngularVelocity();
    EXPECT_EQ(w.x, 0.0f);
    EXPECT_EQ(w.y, 0.0f);
    EXPECT_GT(ball.Position().y, 0.0f);  // it landed on the slope rather than falling through

    rb.SetConstraints(RigidbodyConstraints::None);
    rb.SetUseGravity(false);
    // The constraints are lifted first, since a velocity written while z is frozen loses its z
    // part. Five steps at 1 m/s cover 0.1 m; the bound of 0.05 m leaves room for contact with the
    // slope.
    rb.SetVelocity(Vec3(0, 0, 1));
    Step(5);
    EXPECT_GT(ball.Position().z, 0.05f);
}

TEST_F(PhysicsTest, FreezingAxesAtRunTimeStopsTheirCurrentVelocity) {
    Object& crate = Body("Crate", Vec3(0, 10, 0));
    Rigidbody& rb = Rb(crate);
    rb.SetUseGravity(false);
    rb.SetVelocity(Vec3(1, 1, 1));
    Step(1);
    // Written while the crate moves at (1, 1, 1), so the next step must pick up the new mask and
    // discard velocity that was allowed when it was set.
    rb.constraints = RigidbodyConstraints::FreezePosition;
    Step(1);
    EXPECT_EQ(rb.Velocity(), Vec3(0.0f));
    const Vec3 held = crate.Position();
    Step(5);
    EXPECT_EQ(crate.Position(), held);
}

TEST_F(PhysicsTest, AngularSpeedBoundEndsEveryStepAtTheBound) {
    // The air spin: written 3 * (target - w), which grows without bound unless clamped.
    for (float bound : {5.0f, 7.0f, 50.0f}) {
        SCOPED_TRACE(bound);
        Object& hips = Body("Hips", Vec3(0, 10, 0));
        Rigidbody& rb = Rb(hips);
        rb.SetUseGravity(false);
        rb.SetMaxAngularVelocity(bound);
        for (int i = 0; i < 6; ++i) {
            const Vec3 w = rb.AngularVelocity();
            // At w.z = 0 this asks for 300, and at the bound of 50 still for 150, so each request
            // exceeds the bound and must come back clamped. Unclamped, the values would run 300,
            // -600, 2100 and so on.
            rb.SetAngularVelocity(Vec3(0, 0, 3.0f * (100.0f - w.z)));
            Step(1);
            EXPECT_NEAR(rb.AngularVelocity().z, bound, bound * 1e-5f);
        }
        engine::Destroy(hips);
        Step(1);
    }
}

TEST_F(PhysicsTest, DragDividesVelocityEachStep) {
    Object& crate = Body("Crate", Vec3(0, 10, 0));
    Rigidbody& rb = Rb(crate);
    rb.SetUseGravity(false);
    rb.SetDrag(2.0f);
    rb.SetAngularDrag(1.0f);
    rb.SetVelocity(Vec3(10, 0, 0));
    rb.SetAngularVelocity(Vec3(0, 0, 1));
    Step(1);
    // Drag is a division: 10 / (1 + 0.02 × 2) ≈ 9.6154. Multiplying by 1 - 0.04 would give 9.6 and
    // fail.
    EXPECT_NEAR(rb.Velocity().x, 10.0f / (1.0f + kStep * 2.0f), 1e-5f);
    EXPECT_NEAR(rb.AngularVelocity().z, 1.0f / (1.0f + kStep * 1.0f), 1e-5f);
}

// Force and Acceleration wait for the step and scale with its length; Impulse and VelocityChange
// act inside the call. Force and Impulse divide by the mass, the other two ignore it. In table
// order that makes 0.01, 0.04, 0.5 and 2 m/s.
TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirOwnRule) {
    struct Case {
        ForceMode mode;
        float afterCall;  // x velocity right after AddForce(2, 0, 0) on a 4 kg body
        float afterStep;
    };
    const Case cases[] = {
        {ForceMode::Force, 0.0f, 2.0f / 4.0f * kStep},
        {ForceMode::Acceleration, 0.0f, 2.0f * kStep},
        {ForceMode::Impulse, 0.5f, 0.5f},
        {ForceMode::VelocityChange, 2.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Object& crate = Body("Crate", Vec3(0, 10, 0), Vec3(1.0f), 4.0f);
        Rigidbody& rb = Rb(crate);
        rb.SetUseGravity(false);
        rb.AddForce(Vec3(2, 0, 0), c.mode);
        EXPECT_NEAR(rb.Velocity().x, c.afterCall, 1e-6f);
        Step(1);
        EXPECT_NEAR(rb.Velocity().x, c.afterStep, 1e-6f);
        Step(1);  // forces last one step only
        EXPECT_NEAR(rb.Velocity().x, c.afterStep, 1e-6f);
        engine::Destroy(crate);
        Step(1);
    }
}

TEST_F(PhysicsTest, MovingTheObjectTeleportsADynamicBody) {
    Object& crate = Body("Crate", Vec3(0, 10, 0));
    Rigidbody& rb = Rb(crate);
    rb.SetUseGravity(false);
    rb.SetVelocity(Vec3(1, 0, 0));
    Step(1);
    // The first step brought x to 0.02; the teleport returns it to 0 and the next step adds 0.02
    // again. A lost velocity would leave x at 0.
    crate.SetPosition(Vec3(0, 20, 0));
    Step(1);
    EXPECT_NEAR(crate.Position().y, 20.0f, 1e-5f);
    EXPECT_NEAR(crate.Position().x, kStep, 1e-5f);  // velocity kept
    EXPECT_NEAR(rb.Position().y, 20.0f, 1e-5f);
}

TEST_F(PhysicsTest, KinematicMovePositionArrivesInOneStepWithItsVelocity) {
    Object& paddle = Body("Paddle", Vec3(0, 0, 0));
    Rigidbody& rb = Rb(paddle);
    rb.SetIsKinematic(true);
    Step(1);
    rb.MovePosition(Vec3(0.1f, 0, 0));
    EXPECT_EQ(paddle.Position(), Vec3(0.0f));  // not before the step
    Step(1);
    EXPECT_NEAR(paddle.Position().x, 0.1f, 1e-6f);
    // The velocity follows from the move: 0.1 m in 0.02 s is 5 m/s.
    EXPECT_NEAR(rb.Velocity().x, 0.1f / kStep, 1e-3f);
}

TEST_F(PhysicsTest, ChildCollidersBelongToTheParentBodyAndSetItsCentreOfMass) {
    StaticBox("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    Object& parent = engine.CreateObject("Parent");
    parent.SetPosition(Vec3(0, 3, 0));
    Object& child = parent.CreateChild("Child");
    child.SetLocalPosition(Vec3(0, -1, 0));
    auto& sphere = child.AddComponent<physics::SphereCollider>();
    EXPECT_EQ(sphere.AttachedRigidbody(), nullptr);  // static until a body comes
    auto& rb = parent.AddComponent<Rigidbody>();
    EXPECT_EQ(sphere.AttachedRigidbody(), &rb);
    EXPECT_EQ(world->BodyCount(), 1u);
    // The only shape sits a metre below the parent at y = 3, and the centre of mass follows the
    // shape, not the parent's origin.
    EXPECT_LT(glm::length(rb.WorldCenterOfMass() - Vec3(0, 2, 0)), 1e-5f);

    Step(100);
    // The child's sphere rests on the floor; the parent, without a shape, hangs a metre above it.
    EXPECT_NEAR(child.Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(parent.Position().y, 1.5f, 0.02f);

    // Only the Rigidbody goes, not its object. The collider then stays in the world as a static
    // one, unlike when the body is merely disabled.
    engine::Destroy(rb);
    Step(1);
    EXPECT_EQ(world->BodyCount(), 0u);
    EXPECT_TRUE(sphere.IsSimulated());
    EXPECT_EQ(sphere.AttachedRigidbody(), nullptr);
}

TEST_F(PhysicsTest, DisablingAndEnablingObjectsRemovesAndRestoresTheirBodies) {
    Object& crate = Body("Crate", Vec3(0, 10, 0));
    Step(5);
    const Vec3 before = crate.Position();
    crate.SetActive(false);
    EXPECT_EQ(world->BodyCount(), 0u);
    EXPECT_EQ(world->ColliderCount(), 0u);
    Step(5);
    EXPECT_EQ(crate.Position(), before);
    crate.SetActive(true);
    EXPECT_EQ(world->BodyCount(), 1u);
    EXPECT_EQ(world->ColliderCount(), 1u);
    Rb(crate).SetEnabled(false);  // its collider waits for it instead of turning static
    EXPECT_EQ(world->BodyCount(), 0u);
    EXPECT_EQ(world->ColliderCount(), 0u);
    Rb(crate).SetEnabled(true);
    EXPECT_EQ(world->ColliderCount(), 1u);
}

// Destroys its object in the first fixed step of a frame and notes what the second step saw.
class SelfDestroyer : public engine::Component {
public:
    physics::PhysicsWorld* world = nullptr;
    // One body count per fixed step. The size also decides when to destroy: only the entry that
    // makes it 1 triggers, so preloading an entry turns the component into a mere observer.
    std::vector<size_t> seen;

protected:
    void FixedUpdate() override {
        seen.push_back(world->BodyCount());
        if (seen.size() == 1) engine::Destroy(Owner());
    }
};

TEST_F(PhysicsTest, ADestroyedBodyLeavesBeforeTheNextStepOfTheSameFrame) {
    Object& crate = Body("Crate", Vec3(0, 10, 0));
    Object& watcher = engine.CreateObject("Watcher");
    auto& destroyer = crate.AddComponent<SelfDestroyer>();
    destroyer.world = world;
    auto& witness = watcher.AddComponent<SelfDestroyer>();
    witness.world = world;
    witness.seen.push_back(0);  // so it does not destroy itself
    // Both steps run within one Frame call, so a removal put off until the frame's end would leave
    // a 1 in seen[2].
    engine.Frame(2 * kStep);    // two fixed steps
    ASSERT_EQ(witness.seen.size(), 3u);
    EXPECT_EQ(witness.seen[1], 1u);
    EXPECT_EQ(witness.seen[2], 0u);
    EXPECT_EQ(world->BodyCount(), 0u);
}

// Destroys one component in the first fixed step it sees and notes the colliders each step saw.
class ComponentDestroyer : public engine::Component {
public:
    physics::PhysicsWorld* world = nullptr;
    engine::Component* target = nullptr;
    std::vector<size_t> seen;

protected:
    void FixedUpdate() override {
        seen.push_back(world->ColliderCount());
        // The exchange clears target as it hands it over, so the component is destroyed once and
        // the pointer is not used again.
        if (target) engine::Destroy(*std::exchange(target, nullptr));
    }
};

TEST_F(PhysicsTest, ADestroyedColliderLeavesBeforeTheNextStepOfTheSameFrame) {
    Object& crate = Body("Crate", Vec3(0, 10, 0));
    engine.Frame(kStep);  // the world has looked for leavers once already
    // Created after the first frame, so its log covers just the two steps of the next one. It
    // notes the count before destroying, hence 1 and then 0.
    auto& destroyer = engine.CreateObject("Destroyer").AddComponent<ComponentDestroyer>();
    destroyer.world = world;
    destroyer.target = crate.GetComponent<physics::BoxCollider>();
    engine.Frame(2 * kStep);
    EXPECT_EQ(destroyer.seen, (std::vector<size_t>{1, 0}));
    EXPECT_EQ(world->BodyCount(), 1u);
}

}  // namespace
}  // namespace physics_test
