/*
 * Checks behaviours that follow, pursue, push and turn objects, with the target getters and the
 * vector controller that belong to them. The tests place a target, step frames of one physics step
 * each and compare position, rotation or velocity with values worked out by hand. Followers keep
 * the offset they had when they took their target and arrive a frame late, while pursuers stop
 * close to the target or pull a distant one towards them. Some components read their fields on
 * activation, so their objects stay inactive until those are set.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/behaviours/followers.h"
#include "game/utility/look_rotation.h"
#include "game/utility/vector_pid.h"

namespace {

using engine::Object;
using engine::Quat;
using engine::Vec3;
namespace physics = engine::physics;
constexpr float kStep = 0.02f;  // one physics step per frame

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The inverse of a times b is the turn that leads from a to b; normalising keeps rounding errors
// out of the angle. The angle is not folded at 180 degrees, so two quaternions of opposite sign
// for the same rotation would read as nearly 360.
float AngleDegrees(Quat a, Quat b) { return glm::degrees(glm::angle(glm::normalize(glm::inverse(a) * b))); }

struct FollowersTest : ::testing::Test {
    engine::log::Capture capture;
    engine::Engine engine;
    FollowersTest() {
        engine::log::SetPrinting(false);
        engine.AddSystem(std::make_unique<physics::PhysicsWorld>());
        engine.CreateScene("Level");
    }
    ~FollowersTest() override { engine::log::SetPrinting(true); }
    void Frame(int count = 1) { engine.Frames(count, kStep); }

    // The direct speed type makes the follower take up its place without smoothing, so the tests
    // can expect exact positions. The target has to be set before the first frame, where the
    // offset is taken.
    Core::Follower& MakeFollower(Object& target, Vec3 at) {
        Object& object = engine.CreateObject("Follower");
        object.SetPosition(at);
        auto& follower = object.AddComponent<Core::Follower>();
        follower.target = engine::Ref<Object>(&target);
        follower.speedCalculator.speedCalculatorType = Core::SpeedCalculatorType::Direct;
        return follower;
    }
};

TEST_F(FollowersTest, ADirectFollowerArrivesOneFrameAfterItsTargetAndKeepsItsOffset) {
    Object& target = engine.CreateObject("Target");
    target.SetPosition({2, 1, 0});
    Core::Follower& follower = MakeFollower(target, {0, 0, 0});
    // The offset is (0, 0, 0) - (2, 1, 0) = (-2, -1, 0), so a target at (3, 1, 0) later leads the
    // follower to (1, 0, 0).
    Frame(3);
    ExpectNear(follower.Owner().Position(), {0, 0, 0}, 1e-5f, "starts where it stands");
    target.SetPosition({3, 1, 0});
    Frame();
    ExpectNear(follower.Owner().Position(), {0, 0, 0}, 1e-5f, "the frame of the move: still behind");
    Frame();
    ExpectNear(follower.Owner().Position(), {1, 0, 0}, 1e-5f, "one frame later, at the same offset");
    Frame(5);
    ExpectNear(follower.Owner().Position(), {1, 0, 0}, 1e-5f);
}

TEST_F(FollowersTest, EachRotationModeTurnsTheFollowerItsOwnWay) {
    // A roll that neither the target's rotation nor the look direction shares, so a follower that
    // fails to turn is told apart from one that does.
    const Quat start = engine::Euler({0, 0, 30});
    const Quat targetRotation = engine::Euler({0, 90, 0});
    struct Case {
        Core::RotationType type;
        bool rotateDirectly;
        // The wanted rotation; the follower at (0,0,0) and the target at (0,0,5) on the +z axis.
        Quat wanted;
        float fraction;  // of the turn from `start` covered in one frame
    };
    // With the target straight ahead on +z, looking at it means no rotation at all. The gradual
    // row covers 0.02 s * 5 = 0.1 of the turn in its single frame.
    const Case cases[] = {
        {Core::RotationType::Mimic, true, targetRotation, 1.0f},
        {Core::RotationType::LookAt, true, Quat(1, 0, 0, 0), 1.0f},
        {Core::RotationType::Dont, true, start, 1.0f},
        {Core::RotationType::Mimic, false, targetRotation, kStep * 5.0f},
    };
    for (const Case& c : cases) {
        Object& target = engine.CreateObject("Target");
        target.SetPosition({0, 0, 5});
        target.SetRotation(targetRotation);
        Core::Follower& follower = MakeFollower(target, {0, 0, 0});
        follower.Owner().SetRotation(start);
        follower.rotationType = c.type;
        follower.rotateDirectly = c.rotateDirectly;
        Frame();
        const Quat expected = Core::SlerpClamped(start, c.wanted, c.fraction);
        EXPECT_LT(AngleDegrees(follower.Owner().Rotation(), expected), 0.05f)
            << "mode " << static_cast<int>(c.type) << (c.rotateDirectly ? " direct" : " gradual");
        engine.Destroy(target);
        engine.Destroy(follower.Owner());
        Frame();
    }
}

TEST_F(FollowersTest, AFollowerWithTargetTakesTheTaggedObjectAndLooksAgainOnceItIsGone) {
    Object& first = engine.CreateObject("First");
    first.SetTag("Prey");
    first.SetPosition({1, 0, 0});
    Object& getterObject = engine.CreateObject("Getter");
    auto& getter = getterObject.AddComponent<Core::TargetGetterByTag>();
    getter.targetTag = "Prey";
    Object& followerObject = engine.CreateObject("Follower");
    // The follower asks its getter on activation, so the getter has to be assigned while the
    // object is inactive. The first check runs without a frame in between.
    followerObject.SetActive(false);
    auto& follower = followerObject.AddComponent<Core::FollowerWithTarget>();
    follower.targetGetter = engine::Ref<Core::TargetGetter>(&getter);
    follower.speedCalculator.speedCalculatorType = Core::SpeedCalculatorType::Direct;
    followerObject.SetActive(true);
    EXPECT_EQ(follower.Target(), &first) << "taken when set up";

    engine.Destroy(first);
    // With its target gone the follower asks the getter again, and goes on asking while nothing is
    // tagged.
    Frame();
    EXPECT_EQ(follower.Target(), nullptr) << "nothing tagged is left";
    Object& second = engine.CreateObject("Second");
    second.SetTag("Prey");
    second.SetPosition({5, 0, 0});
    Frame();
    EXPECT_EQ(follower.Target(), &second);
    Frame(2);
    // The old offset was (-1, 0, 0) and would have drawn the follower to (4, 0, 0). Staying at the
    // origin shows that the offset was taken anew from the second target.
    ExpectNear(followerObject.Position(), {0, 0, 0}, 1e-5f, "the new target sets a new offset");
}

TEST_F(FollowersTest, TheChildGetterTakesTheFirstTaggedDescendantAndFailsWithNone) {
    Object& parent = engine.CreateObject("Parent");
    Object& branch = parent.CreateChild("Branch");
    Object& deep = branch.CreateChild("Deep");
    deep.SetTag("Prey");
    Object& later = parent.CreateChild("Later");
    later.SetTag("Prey");
    auto& getter = engine.CreateObject("Getter").AddComponent<Core::TargetGetterTagWithChildren>();
    getter.parent = engine::Ref<Object>(&parent);
    getter.targetTag = "Prey";
    // A search level by level would meet Later first, as it is a direct child while Deep lies one
    // level down.
    EXPECT_EQ(getter.GetTarget<Object>(), &deep) << "depth first";
    // Deep itself is still switched on; its inactive parent is enough to hide it from the search.
    branch.SetActive(false);
    EXPECT_EQ(getter.GetTarget<Object>(), &later) << "nothing below an inactive object";
    getter.targetTag = "Nobody";
    // Finding nothing is an exception here, unlike the getter by tag, which leaves its follower
    // with a null target.
    EXPECT_THROW(getter.GetTarget<Object>(), std::out_of_range);
}

// One row of the pursuer test. The target position is relative to a pursuer at the origin and
// leaves out the height, which the test adds.
struct PursuerCase {
    const char* name;
    bool physics;
    Vec3 targetAt;
    float smoothTime;
};

TEST_F(FollowersTest, APursuerStopsInsideItsStopDistanceAndPullsAFarTargetBack) {
    const PursuerCase cases[] = {
        {"close", false, {0.05f, 0, 0}, 0},
        {"close, physics", true, {0.05f, 0, 0}, 0},
        {"far", false, {0, 0, 40}, 25},
        {"far, physics", true, {0, 0, 40}, 25},
    };
    for (const PursuerCase& c : cases) {
        Object& target = engine.CreateObject("Target");
        target.SetPosition(c.targetAt + Vec3(0, 3, 0));  // brought down to the pursuer's height
        Object& self = engine.CreateObject("Pursuer");
        physics::Rigidbody* body = nullptr;
        Core::Pursuer* pursuer = nullptr;
        if (c.physics) {
            body = &self.AddComponent<physics::Rigidbody>();
            body->useGravity = false;
            self.AddComponent<physics::SphereCollider>();
            // Held through the base type, so the same checks serve the plain pursuer and the one
            // that moves a body.
            pursuer = &self.AddComponent<Core::PursuerWithPhysics>();
        } else {
            pursuer = &self.AddComponent<Core::Pursuer>();
        }
        pursuer->target = engine::Ref<Object>(&target);
        pursuer->smoothTime = c.smoothTime;
        Frame();
        EXPECT_NEAR(target.Position().y, 0.0f, 1e-5f) << c.name;
        // Tells the close rows from the far ones: the close targets have z = 0, the far ones z =
        // 40.
        if (c.targetAt.z < 1.0f) {
            ExpectNear(self.Position(), {0, 0, 0}, 1e-5f, c.name);
            EXPECT_EQ(pursuer->CurrentVelocity, Vec3(0.0f)) << c.name;
            if (body) ExpectNear(body->Velocity(), {0, 0, 0}, 1e-6f, c.name);
        } else {
            // Pulled onto the line from the pursuer, 30 m from where the pursuer stood.
            EXPECT_NEAR(target.Position().z, 30.0f, 1e-3f) << c.name;
            // The speed limit of 3 is not set here, so it is the component's own. The second
            // variant also has to hand that velocity to the body, along +z towards the target.
            EXPECT_LE(glm::length(pursuer->CurrentVelocity), 3.0f + 1e-4f) << c.name;
            if (body) ExpectNear(body->Velocity(), {0, 0, 3}, 1e-3f, c.name);
        }
        engine.Destroy(target);
        engine.Destroy(self);
        Frame();
    }
}

TEST_F(FollowersTest, WithProjectionAngleZeroThePursuerFacesTheTargetAtOnceOnTheGround) {
    Object& target = engine.CreateObject("Target");
    Object& self = engine.CreateObject("Pursuer");
    auto& pursuer = self.AddComponent<Core::Pursuer>();
    pursuer.target = engine::Ref<Object>(&target);
    pursuer.smoothTime = 100;
    for (Vec3 at : {Vec3(10, 0, 0), Vec3(-3, 0, -4), Vec3(0, 0, 8)}) {
        // Placed relative to the pursuer, which may have moved in the earlier rounds. The extra
        // height of 2 must not tilt it, so the expected direction is flat.
        target.SetPosition(self.Position() + at + Vec3(0, 2, 0));
        Frame();
        Vec3 flat = at;
        flat.y = 0;
        ExpectNear(self.Forward(), glm::normalize(flat), 1e-3f, "faces the target");
    }
    // The last round left the pursuer facing +z and the next target lies on +x, a turn of 90
    // degrees. One frame has to begin that turn but not complete it.
    pursuer.projectionRotationAngle = 180.0f;
    const Quat before = self.Rotation();
    target.SetPosition(self.Position() + Vec3(10, 0, 0));
    Frame();
    const float turned = AngleDegrees(before, self.Rotation());
    EXPECT_GT(turned, 1.0f);
    EXPECT_LT(turned, 89.0f) << "below the projection angle the turn is gradual";
}

TEST(VectorPid, EachTermDoesItsOwnPart) {
    // The arguments are the proportional, integral and derivative gains; setting two of them to
    // zero isolates the third. Different time steps show that the proportional term does not
    // depend on them.
    Core::VectorPid proportional(1, 0, 0);
    EXPECT_EQ(proportional.Update({1, -2, 3}, 0.5f), Vec3(1, -2, 3));
    EXPECT_EQ(proportional.Update({4, 5, 6}, 0.1f), Vec3(4, 5, 6));

    Core::VectorPid integral(0, 2, 0);
    integral.Update({1, 0, 0}, 0.5f);
    EXPECT_EQ(integral.Update({1, 0, 0}, 0.5f), Vec3(2, 0, 0)) << "2 x (0.5 + 0.5)";

    Core::VectorPid derivative(0, 0, 1);
    // The first update counts as a change from zero: (1 - 0) / 0.5 = 2.
    EXPECT_EQ(derivative.Update({1, 0, 0}, 0.5f), Vec3(2, 0, 0));
    EXPECT_EQ(derivative.Update({1, 0, 0}, 0.5f), Vec3(0, 0, 0)) << "no change, no derivative";
}

TEST_F(FollowersTest, TheVelocityApplierFindsABodyUpwardsAndAcceleratesItWhateverItsMass) {
    // The same speed is expected for both masses, so the added velocity must act as an
    // acceleration. As a plain force it would move the heavy body 20 times more slowly.
    for (float mass : {1.0f, 20.0f}) {
        Object& root = engine.CreateObject("Body");
        auto& body = root.AddComponent<physics::Rigidbody>();
        body.useGravity = false;
        body.mass = mass;
        root.AddComponent<physics::SphereCollider>();
        Object& child = root.CreateChild("Applier");
        // The body is looked up on activation, so the lookup type has to be set first; the check
        // right after activation runs without a frame.
        child.SetActive(false);
        auto& applier = child.AddComponent<Core::AdditionalVelocityApplier>();
        applier.getFromRelativesType = Core::GetFromRelativesType::GetFromParent;
        applier.additionalVelocity = {0, 0, 5};
        child.SetActive(true);
        ASSERT_EQ(applier.rigidbody.Get(), &body);
        const uint64_t before = engine.GetSystem<physics::PhysicsWorld>()->StepCount();
        Frame(10);
        // The steps really taken are counted rather than assumed, since the speed grows with each
        // of them: ten steps give 5 * 10 * 0.02 = 1.
        const auto steps = static_cast<float>(engine.GetSystem<physics::PhysicsWorld>()->StepCount() - before);
        EXPECT_NEAR(body.Velocity().z, 5.0f * steps * kStep, 1e-3f) << "mass " << mass;
        engine.Destroy(root);
        Frame();
    }
}

TEST_F(FollowersTest, BodyControllerTurnsPartWayInItsSpaceAndAnAxisKeepsOnlyThatTurn) {
    Object& parent = engine.CreateObject("Parent");
    // A turned parent makes local and world rotation differ, so that mixing up the two spaces
    // shows in the result.
    parent.SetRotation(engine::Euler({0, 90, 0}));
    Object& self = parent.CreateChild("Body");
    auto& controller = self.AddComponent<Core::BodyController>();
    const Quat goal = engine::Euler({0, 60, 0});

    controller.RotateGradual(goal, 0.5f, Core::Space::Self);
    // Half way from 0 to 60 degrees in the parent's space.
    EXPECT_LT(AngleDegrees(self.LocalRotation(), engine::Euler({0, 30, 0})), 0.01f);
    // Back to the parent's own 90 degrees in the world. Half way from there to 60 is 75, whereas a
    // turn in local space would end at 90 + 30 = 120.
    self.SetLocalRotation(Quat(1, 0, 0, 0));
    controller.RotateGradual(goal, 0.5f, Core::Space::World);
    EXPECT_LT(AngleDegrees(self.Rotation(), engine::Euler({0, 75, 0})), 0.01f) << "from 90 in the world";

    self.SetRotation(Quat(1, 0, 0, 0));
    controller.RotateToGradual(Vec3(5, 5, 0), 1.0f, Core::Space::World);
    ExpectNear(self.Forward(), glm::normalize(Vec3(1, 1, 0)), 1e-4f, "faces the point");
    self.SetRotation(Quat(1, 0, 0, 0));
    // The same point and a full turn, but the axis keeps just the part about y. The upward tilt is
    // dropped and the body faces +x on the level.
    controller.RotateToGradual(Vec3(5, 5, 0), 1.0f, Core::Space::World, Vec3(0, 1, 0));
    ExpectNear(self.Forward(), Vec3(1, 0, 0), 1e-4f, "the yaw alone");
}

}  // namespace
