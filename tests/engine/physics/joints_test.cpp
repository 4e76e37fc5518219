/*
 * Drives hinge and configurable joints through a physics world and checks body poses, velocities
 * and the number of constraints after stepping. Most tests start from the fixture's kinematic ring
 * and dynamic hand, tied together by Catch; the others add bodies of their own with chosen masses.
 * A step lasts a fiftieth of a second, so speeds turn into distances per step. Joint settings are
 * made before stepping, and after a Destroy the tests step once before they look at the constraint
 * count.
 */
#include <algorithm>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using physics::ConfigurableJoint;
using physics::HingeJoint;
using physics::JointMotion;
using physics::Rigidbody;

// Only the ring is made kinematic, so gravity and joints move the hand alone and the ring serves
// as a fixed support.
struct JointTest : PhysicsTest {
    // A kinematic ring at (0, 5, 0) and a small dynamic hand a metre to its right.
    JointTest() : ring(Body("Ring", Vec3(0, 5, 0), Vec3(0.2f))), hand(Body("Hand", Vec3(1, 5, 0), Vec3(0.2f))) {
        Rb(ring).SetIsKinematic(true);
    }
    // The anchor is in the hand's own space: the hand is at x = 1, so -1 lands on the ring at x =
    // 0. Call it while the hand is a metre to the right and unturned, or the anchor misses the
    // ring. The body is connected last, once axis and anchor are set.
    HingeJoint& Catch() {
        auto& joint = hand.AddComponent<HingeJoint>();
        joint.axis = Vec3(0, 0, 1);
        joint.anchor = Vec3(-1, 0, 0);  // at the ring's centre
        joint.SetConnectedBody(Rb(ring));
        return joint;
    }
    // Distance between the centres, which is 1 while the hinge from Catch holds. It is the length
    // of the rope, not the gap between the two anchors.
    float Reach() const { return glm::length(hand.Position() - ring.Position()); }
    Object& ring;
    Object& hand;
};

TEST_F(JointTest, HingeAddedAtRunTimeHoldsTheBodyAndDestroyingItFreesIt) {
    HingeJoint& joint = Catch();
    EXPECT_TRUE(joint.IsActive());  // built inside the call
    EXPECT_EQ(world->ConstraintCount(), 1u);
    float lowest = hand.Position().y;
    for (int i = 0; i < 100; ++i) {
        Step(1);
        EXPECT_NEAR(Reach(), 1.0f, 0.02f) << "step " << i;
        lowest = std::min(lowest, hand.Position().y);
    }
    // The hand starts at y = 5 and the lowest point of its arc is 4, so 4.1 asks for nearly a full
    // quarter swing. The hinge turns about z, which is why z has to stay near 0 as well.
    EXPECT_LT(lowest, 4.1f);  // it swung down on its metre of rope
    EXPECT_NEAR(hand.Position().z, 0.0f, 1e-4f);

    engine::Destroy(joint);
    Step(1);
    EXPECT_EQ(world->ConstraintCount(), 0u);
    Step(30);
    EXPECT_GT(Reach(), 1.5f);
}

TEST_F(JointTest, AutoConfiguredConnectedAnchorKeepsTheCurrentPoseThenEasesToTheOrigin) {
    auto& joint = hand.AddComponent<HingeJoint>();  // held to the world where it is
    // With no connected body the connected anchor is in world space, so it equals the hand's
    // position. Connecting the ring at (0, 5, 0) turns it into (1, 0, 0).
    EXPECT_EQ(joint.connectedAnchor, Vec3(1, 5, 0));
    joint.SetConnectedBody(Rb(ring));
    EXPECT_LT(glm::length(joint.connectedAnchor - Vec3(1, 0, 0)), 1e-5f);  // in the ring's space
    // Each pass takes away 30 percent of what is left, so 0.7 to the power 60 makes the anchor's
    // distance negligible. What remains in Reach is how far the hand lags behind.
    for (int i = 0; i < 60; ++i) {
        joint.SetAutoConfigureConnectedAnchor(false);
        joint.SetConnectedAnchor(
            engine::MoveTowards(joint.connectedAnchor, Vec3(0.0f), glm::length(joint.connectedAnchor) * 0.3f));
        Step(1);
    }
    EXPECT_LT(Reach(), 0.05f);
}

TEST_F(JointTest, AProjectingJointKeepsAYankedBodyWithinItsDistanceAndMovesNoKinematicSide) {
    // The ring flies off at 15 m/s: the solver alone lets the hand trail behind its anchor.
    auto widestGap = [&](bool project) {
        // The lambda runs twice on the same two bodies, so positions and the hand's velocity are
        // set back first. Catch must come after that, since its anchor fits only this pose.
        ring.SetPosition(Vec3(0, 5, 0));
        hand.SetPosition(Vec3(1, 5, 0));
        Rb(hand).SetVelocity(Vec3(0.0f));
        HingeJoint& joint = Catch();
        joint.enableProjection = project;
        joint.projectionDistance = 0.01f;
        float widest = 0.0f;
        for (int i = 1; i <= 20; ++i) {
            // 0.3 m per step is the 15 m/s mentioned above. The comparison with the target is
            // exact, so even a tiny push on the ring by the projection fails.
            const Vec3 target(0.3f * static_cast<float>(i), 5.0f, 0.0f);
            Rb(ring).MovePosition(target);
            Step(1);
            EXPECT_EQ(ring.Position(), target) << "the kinematic ring is never moved back";
            widest = std::max(
                widest, glm::length(hand.TransformPoint(joint.anchor) - ring.TransformPoint(joint.connectedAnchor)));
        }
        // Removes this hinge before the next run adds another to the same hand.
        engine::Destroy(joint);
        Step(1);
        return widest;
    };
    // The first run shows that the pull really opens the joint by more than 5 cm; without it the
    // second check would prove nothing. 0.0105 is the projection distance of 0.01 plus half a
    // millimetre.
    EXPECT_GT(widestGap(false), 0.05f);
    EXPECT_LE(widestGap(true), 0.0105f);
}

TEST_F(JointTest, AYankedChainOfProjectingJointsIsPulledTogetherDownItsWholeLength) {
    // Each link hangs a metre on from the one before; the ring drags the first one. The joints are
    // made from the far end, so projection meets the far joints closed before the near one opens
    // them, and must come back to them.
    std::vector<Object*> links = {&ring, &hand};
    for (int i = 2; i <= 3; ++i) links.push_back(&Body("Link", Vec3(static_cast<float>(i), 5, 0), Vec3(0.2f)));
    std::vector<std::pair<Object*, HingeJoint*>> chain;
    // Runs 3, 2, 1 and stops before 0, which is the ring and has nothing to hang from. That also
    // keeps the unsigned index from wrapping.
    for (size_t i = links.size() - 1; i >= 1; --i) {
        auto& joint = links[i]->AddComponent<HingeJoint>();
        joint.axis = Vec3(0, 0, 1);
        joint.anchor = Vec3(-1, 0, 0);
        joint.enableProjection = true;
        joint.projectionDistance = 0.01f;
        joint.SetConnectedBody(Rb(*links[i - 1]));
        chain.emplace_back(links[i], &joint);
    }
    // Measures both anchors in world space and returns the worst gap of the chain, so one joint
    // left open is enough to fail a step.
    auto widest = [&] {
        float gap = 0.0f;
        for (auto [link, joint] : chain)
            gap =
                std::max(gap, glm::length(link->TransformPoint(joint->anchor) -
                                          joint->connectedBody.Get()->Owner().TransformPoint(joint->connectedAnchor)));
        return gap;
    };
    for (int i = 1; i <= 10; ++i) {
        // The ring rises 0.4 m per step, across the line of the chain, so the pull has to travel
        // through the near joint to reach the far ones. The bound of 0.05 leaves more room than
        // the 0.01 set on a single joint.
        Rb(ring).MovePosition(Vec3(0.0f, 5.0f + 0.4f * static_cast<float>(i), 0.0f));
        Step(1);
        EXPECT_LE(widest(), 0.05f) << "step " << i;
    }
    EXPECT_GT(links.back()->Position().y, 5.5f) << "the last link came up with the rest";
}

TEST_F(JointTest, AProjectingJointBetweenTwoFreeBodiesKeepsTheirMomentum) {
    // Without gravity no outside force acts on the pair, so the total momentum has to stay what it
    // was at the start.
    world->SetGravity(Vec3(0.0f));
    Object& arm = Body("Arm", Vec3(0, 0, 0), Vec3(0.2f), 5.0f);
    Object& hand2 = Body("Hand2", Vec3(0.5f, 0, 0), Vec3(0.2f), 0.4f);
    auto& joint = hand2.AddComponent<HingeJoint>();
    joint.axis = Vec3(0, 0, 1);
    joint.anchor = Vec3(-0.25f, 0, 0);
    joint.enableProjection = true;
    joint.SetConnectedBody(Rb(arm));
    Rb(hand2).SetVelocity(Vec3(0, 40, 0));  // a fling the solver cannot hold in one step
    // The arm is at rest, so the hand's 0.4 * 40 = 16 is the whole momentum, and the 2 percent
    // allowed is 0.32. At 40 m/s the hand would cover 0.8 m in a step.
    const Vec3 momentum = 0.4f * Rb(hand2).Velocity();
    for (int i = 0; i < 10; ++i) {
        Step(1);
        EXPECT_LE(glm::length(hand2.TransformPoint(joint.anchor) - arm.TransformPoint(joint.connectedAnchor)), 0.0105f)
            << "step " << i;
        const Vec3 now = 5.0f * Rb(arm).Velocity() + 0.4f * Rb(hand2).Velocity();
        EXPECT_LT(glm::length(now - momentum), 0.02f * glm::length(momentum)) << "step " << i;
    }
    // Shared over 5.4 kg, a momentum of 16 moves the common centre at about 3 m/s, or 0.6 m in ten
    // steps. An arm left behind by one-sided corrections would stay near 0.
    EXPECT_GT(arm.Position().y, 0.1f) << "the heavy side was pulled along too";
}

TEST_F(JointTest, ProjectionMovesAFrozenAxisOfNeitherBodyAndKeepsMomentumAlongTheFreeOnes) {
    // A figure's root held to the x-y plane and a leg flung sideways and up harder than the solver
    // holds in one step: the leg alone takes the z of each correction, the two share x and y.
    world->SetGravity(Vec3(0.0f));
    Object& root = Body("Root", Vec3(0, 0, 0), Vec3(0.2f), 2.0f);
    Rb(root).SetConstraints(physics::RigidbodyConstraints::FreezePositionZ |
                            physics::RigidbodyConstraints::FreezeRotationX |
                            physics::RigidbodyConstraints::FreezeRotationY);
    Object& leg = Body("Leg", Vec3(0, -0.5f, 0), Vec3(0.2f), 1.0f);
    auto& joint = leg.AddComponent<HingeJoint>();
    joint.axis = Vec3(0, 0, 1);
    joint.anchor = Vec3(0, 0.25f, 0);
    joint.enableProjection = true;
    joint.SetConnectedBody(Rb(root));
    // One step at rest lets the joint settle before the leg is flung away, down y and along z.
    Step(1);
    Rb(leg).SetVelocity(Vec3(0, -30, 30));
    const Vec3 momentum = 1.0f * Rb(leg).Velocity();
    for (int i = 0; i < 10; ++i) {
        Step(1);
        // Both checks are exact, because a frozen axis must take no share of a correction, however
        // small.
        EXPECT_EQ(root.Position().z, 0.0f) << "step " << i;
        EXPECT_EQ(Rb(root).Velocity().z, 0.0f) << "step " << i;
        EXPECT_LE(glm::length(leg.TransformPoint(joint.anchor) - root.TransformPoint(joint.connectedAnchor)), 0.0105f)
            << "step " << i;
        const Vec3 now = 2.0f * Rb(root).Velocity() + 1.0f * Rb(leg).Velocity();
        // Only x and y are compared. The frozen root takes up momentum along z, so the leg's 30
        // along that axis need not be kept.
        EXPECT_LT(std::abs(now.x - momentum.x), 0.02f * glm::length(momentum)) << "step " << i;
        EXPECT_LT(std::abs(now.y - momentum.y), 0.02f * glm::length(momentum)) << "step " << i;
    }
    EXPECT_LT(root.Position().y, -0.1f) << "the root was pulled along the free axis";
}

TEST_F(JointTest, DestroyingTheConnectedBodyFirstRemovesTheConstraintSafely) {
    HingeJoint& joint = Catch();
    Step(5);
    // The joint sits on the hand and outlives the ring. Its constraint has to go with the ring,
    // and its link has to read as null.
    engine::Destroy(ring);
    Step(1);
    EXPECT_FALSE(joint.IsActive());
    EXPECT_EQ(world->ConstraintCount(), 0u);
    EXPECT_EQ(joint.connectedBody.Get(), nullptr);
    const float y = hand.Position().y;
    Step(20);
    EXPECT_LT(hand.Position().y, y - 0.5f);  // falls freely

    // Given a new body, the joint holds again.
    Object& other = Body("Other", hand.Position() + Vec3(-1, 0, 0), Vec3(0.2f));
    Rb(other).SetIsKinematic(true);
    // No step follows before the check: connecting a body builds the constraint within the call.
    joint.SetConnectedBody(Rb(other));
    EXPECT_TRUE(joint.IsActive());
}

// The joint is a component of the hand and goes with it, so the reference from Catch is not kept.
// The one body left is the ring.
TEST_F(JointTest, DestroyingTheJointsOwnBodyFirstIsSafe) {
    Catch();
    Step(5);
    engine::Destroy(hand);
    Step(2);
    EXPECT_EQ(world->ConstraintCount(), 0u);
    EXPECT_EQ(world->BodyCount(), 1u);
}

TEST_F(JointTest, AConstraintFollowsItsBodiesOutOfTheWorldAndBack) {
    HingeJoint& joint = Catch();
    // Switching the ring off and on takes effect at once, with no step between. The final fifty
    // steps show that the rebuilt constraint also holds the hand, not just that it is counted.
    ring.SetActive(false);
    EXPECT_FALSE(joint.IsActive());
    EXPECT_EQ(world->ConstraintCount(), 0u);
    ring.SetActive(true);
    EXPECT_TRUE(joint.IsActive());
    Rb(hand).SetIsKinematic(true);  // the switch keeps the constraint
    Rb(hand).SetIsKinematic(false);
    EXPECT_EQ(world->ConstraintCount(), 1u);
    Step(50);
    EXPECT_NEAR(Reach(), 1.0f, 0.02f);
}

TEST_F(JointTest, WorldHingeHoldsAPointInSpace) {
    auto& joint = hand.AddComponent<HingeJoint>();
    joint.axis = Vec3(0, 0, 1);
    // With no connected body this pins the point (1, 6, 0) in the world. The hand hangs straight
    // below it, where gravity alone would not swing it, hence the sideways force.
    joint.SetAnchor(Vec3(0, 1, 0));  // a metre above the hand
    for (int i = 0; i < 50; ++i) {
        Rb(hand).AddForce(Vec3(3, 0, 0));
        Step(1);
        EXPECT_NEAR(glm::length(hand.Position() - Vec3(1, 6, 0)), 1.0f, 0.02f);
    }
    EXPECT_GT(hand.Position().x, 1.1f);  // the push swung it
}

TEST_F(JointTest, JointOnAChildObjectMovesTheParentBody) {
    // The child has no body of its own, so the joint works on the hand's. The grip lies at the
    // ring's centre, so the default anchor needs no change.
    Object& grip = hand.CreateChild("Grip");
    grip.SetLocalPosition(Vec3(-1, 0, 0));
    auto& joint = grip.AddComponent<HingeJoint>();
    joint.axis = Vec3(0, 0, 1);
    joint.SetConnectedBody(Rb(ring));
    EXPECT_EQ(joint.Body(), &Rb(hand));
    Step(50);
    EXPECT_NEAR(Reach(), 1.0f, 0.02f);
    EXPECT_LT(hand.Position().y, 4.9f);
}

TEST_F(JointTest, ConfigurableJointAxesMoveOnlyAsTheirMotionAllows) {
    struct Case {
        const char* what;
        JointMotion x, y, z;
        float limit;
        Vec3 expectedMove;  // after a second at (1, 1, 1) m/s, within 3 cm
    };
    // The limit holds for each axis by itself: the last case expects 0.4 in both x and y, a corner
    // 0.57 m away, which a limit on the total distance would not allow.
    const Case cases[] = {
        {"all locked", JointMotion::Locked, JointMotion::Locked, JointMotion::Locked, 0.0f, Vec3(0.0f)},
        {"slides along x", JointMotion::Free, JointMotion::Locked, JointMotion::Locked, 0.0f, Vec3(1, 0, 0)},
        {"x and y limited", JointMotion::Limited, JointMotion::Limited, JointMotion::Locked, 0.4f, Vec3(0.4f, 0.4f, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object& slider = Body("Slider", Vec3(3, 5, 0), Vec3(0.2f));
        Rigidbody& rb = Rb(slider);
        rb.SetUseGravity(false);
        rb.SetAngularDrag(0.0f);
        auto& joint = slider.AddComponent<ConfigurableJoint>();
        physics::ConfigurableJointSettings motion;
        motion.xMotion = c.x;
        motion.yMotion = c.y;
        motion.zMotion = c.z;
        motion.linearLimit = c.limit;
        joint.SetMotion(motion);
        ASSERT_TRUE(joint.IsActive());
        for (int i = 0; i < 50; ++i) {
            // The velocity is set again before each step, so a locked or limited axis is pushed
            // for the whole second and a free one covers 50 * 0.02 = 1 m.
            rb.SetVelocity(Vec3(1, 1, 1));
            Step(1);
        }
        const Vec3 moved = slider.Position() - Vec3(3, 5, 0);
        EXPECT_LT(glm::length(moved - c.expectedMove), 0.03f) << moved.x << " " << moved.y << " " << moved.z;
        // The next case puts its slider in the same place, so this one has to be out of the world
        // first.
        engine::Destroy(slider);
        Step(1);
    }
}

}  // namespace
}  // namespace physics_test
