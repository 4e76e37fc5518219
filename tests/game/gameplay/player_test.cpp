// The figure: start, kicks, the catch and its release, the air spin, Kill and Pasifise.

#include "gameplay_fixture.h"

namespace gameplay_test {
namespace {

TEST_F(GameplayTest, ATapBeforeStartPlayDoesNothing) {
    Figure f = MakeFigure("Figure", Vec3(0, 5, 0));
    Controller().player = f.player;
    Step();
    Tap();
    EXPECT_FALSE(f.player->isApplyingForce);
    EXPECT_FALSE(f.player->drag);
}

TEST_F(GameplayTest, ASecondTapRestartsTheHalfSecondOfHipVelocity) {
    Figure f = PlayingFigure();
    Tap();
    EXPECT_EQ(f.hips->Velocity(), Vec3(5, 5, 0));
    Step(9);                              // 0.2 s after the first tap
    f.player->horizontalVelocity = 2.0f;  // tells the second kick from the first
    Tap();
    int held = 1;
    while (f.player->isApplyingForce && held < 100) {
        EXPECT_EQ(f.hips->Velocity(), Vec3(2, 5, 0)) << "frame " << held;
        Step();
        ++held;
    }
    EXPECT_EQ(held, 26);  // 25 physics steps of 0.02 s, then the routine ends
    EXPECT_FALSE(f.player->isApplyingForce);
}

TEST_F(GameplayTest, AKickLeavingAnApparatusIsScaledByItsThrowFactorOnlyOnce) {
    struct Case {
        float factor;
        Vec3 release;
    };
    for (const Case& c : {Case{2.0f, Vec3(10, 10, 0)}, Case{0.0f, Vec3(0, 0, 0)}}) {
        SCOPED_TRACE(c.factor);
        Figure f = PlayingFigure();
        Ring ring = MakeRing(f.hand->Position(), c.factor);
        Step();
        f.player->OnAttachmentStay(*ring.attachPoint);
        ASSERT_TRUE(f.player->isAttached);
        ASSERT_TRUE(f.player->mainHingeJoint);
        EXPECT_EQ(f.player->obstacleJumpSpeed, c.factor);
        Step(3);
        f.player->Jump();
        EXPECT_FALSE(f.player->isAttached);
        EXPECT_EQ(f.hips->Velocity(), c.release);
        Step(10);
        EXPECT_EQ(f.hips->Velocity(), c.release);  // held for the whole kick
        Step();
        EXPECT_FALSE(f.player->mainHingeJoint);
        EXPECT_EQ(world->ConstraintCount(), 3u);  // the figure's own joints only
        Step(30);
        f.player->Jump();  // in the air again: the factor no longer applies
        EXPECT_EQ(f.hips->Velocity(), Vec3(5, 5, 0));
        engine::Destroy(*f.root);
        engine::Destroy(*ring.root);
        engine::Destroy(Controller().Owner());
        controller = nullptr;
        Step();
    }
}

TEST_F(GameplayTest, ACatchIsRefusedForOneSecondAfterLeavingAnApparatus) {
    Figure f = PlayingFigure();
    Ring ring = MakeRing(f.hand->Position());
    Step();
    f.player->OnAttachmentStay(*ring.attachPoint);
    ASSERT_TRUE(f.player->isAttached);
    Step(2);
    f.player->Jump();
    int refused = 0;
    while (!f.player->isAttached && refused < 100) {
        Step();
        f.player->OnAttachmentStay(*ring.attachPoint);
        ++refused;
    }
    // Each step adds 0.02 s; 50 of them sum to 1 give or take a rounding, so the catch comes in
    // the 50th or 51st step: never within the second.
    EXPECT_GE(refused, 50);
    EXPECT_LE(refused, 51);
}

TEST_F(GameplayTest, CatchNeedsTheTagAStartedLivingFigureAndNoHoldAlready) {
    Figure f = MakeFigure("Figure", Vec3(0, 5, 0));
    Controller().player = f.player;
    Ring ring = MakeRing(f.hand->Position());
    Step();
    f.player->OnAttachmentStay(*ring.attachPoint);
    EXPECT_FALSE(f.player->isAttached) << "not started";
    Controller().StartState_Playing();
    ring.attachPoint->Owner().SetTag("Untagged");
    f.player->OnAttachmentStay(*ring.attachPoint);
    EXPECT_FALSE(f.player->isAttached) << "untagged";
    ring.attachPoint->Owner().SetTag(std::string(Core::GameplayNames::kAttachPointTag));
    f.player->OnAttachmentStay(*ring.attachPoint);
    EXPECT_TRUE(f.player->isAttached);
    EXPECT_FALSE(ring.body->isKinematic);  // the ring rope let its ring go
    EXPECT_EQ(ring.body->Velocity(), Vec3(0, -10, 0));
    f.player->OnAttachmentStay(*ring.attachPoint);
    EXPECT_EQ(f.hand->GetComponents<physics::HingeJoint>().size(), 1u) << "a second hold";
}

TEST_F(GameplayTest, AttachedFigureEasesItsGrabToTheApparatusOrigin) {
    Figure f = PlayingFigure();
    Ring ring = MakeRing(f.hand->Position() + Vec3(0.5f, 0, 0));
    ring.body->SetUseGravity(false);
    Step();
    f.player->OnAttachmentStay(*ring.attachPoint);
    physics::HingeJoint& joint = *f.player->mainHingeJoint;
    const float start = glm::length(joint.connectedAnchor);
    ASSERT_GT(start, 0.4f);
    Step();
    EXPECT_FALSE(joint.autoConfigureConnectedAnchor);
    EXPECT_NEAR(glm::length(joint.connectedAnchor), start * 0.7f, 1e-4f);  // 30 % of the rest per step
    EXPECT_EQ(f.player->attachReleaseTimer, 0.0f);
}

TEST_F(GameplayTest, AirSpinEndsEveryStepAtTheHipsBoundTowardsItsGoal) {
    // The fixture gives the hips their bound before the figure starts; the start keeps it.
    constexpr float kBound = 50.0f;
    Figure f = PlayingFigure();
    // Loose, drag-free hips away from the legs: nothing but the spin rule and the bound acts.
    for (auto* rb : {f.hips, f.leftLeg, f.rightLeg}) rb->Owner().GetComponent<physics::HingeJoint>()->SetEnabled(false);
    for (auto* rb : {f.leftLeg, f.rightLeg}) rb->Owner().GetComponent<physics::BoxCollider>()->SetEnabled(false);
    f.hips->SetAngularDrag(0.0f);
    f.hips->SetPosition(f.root->Position() + Vec3(0, -2, 0));
    f.hips->SetAngularVelocity(Vec3(3, -2, -40));
    for (int i = 0; i < 5; ++i) {
        Step();
        EXPECT_NEAR(f.hips->AngularVelocity().z, kBound, 1e-3f) << "step " << i;
    }
    f.player->jumpRotationSpeed = -100.0f;  // the goal flips: so does the spin, within a step
    Step();
    EXPECT_NEAR(f.hips->AngularVelocity().z, -kBound, 1e-3f);
    f.player->Pasifise();
    f.player->jumpRotationSpeed = 100.0f;
    Step(3);
    EXPECT_LT(f.hips->AngularVelocity().z, 0.0f);  // a dead figure's spin is no longer driven
}

TEST_F(GameplayTest, KillIsIdempotentAndThrowsAnAttachedFigureOffFirst) {
    Figure f = PlayingFigure();
    Ring ring = MakeRing(f.hand->Position());
    Step();
    f.player->OnAttachmentStay(*ring.attachPoint);
    ASSERT_TRUE(f.player->isAttached);
    f.player->Kill();
    EXPECT_FALSE(f.player->isAttached);
    EXPECT_TRUE(f.player->isApplyingForce);  // the release kick runs on
    EXPECT_FALSE(f.player->isAlive);
    EXPECT_EQ(f.main->constraints, physics::RigidbodyConstraints::None);
    EXPECT_EQ(Controller().state, State::Failed);

    Controller().state = State::Playing;
    f.main->SetConstraints(physics::RigidbodyConstraints::FreezePositionZ);
    f.player->Kill();  // dead already: nothing
    EXPECT_EQ(Controller().state, State::Playing);
    EXPECT_EQ(f.main->constraints, physics::RigidbodyConstraints::FreezePositionZ);
    f.player->Pasifise();
    EXPECT_EQ(f.main->constraints, physics::RigidbodyConstraints::FreezePositionZ);
    Step(30);
    ASSERT_FALSE(f.player->isApplyingForce);
    Tap();
    EXPECT_FALSE(f.player->isApplyingForce);  // a dead figure ignores taps
}

TEST_F(GameplayTest, PasifiseKeepsTheHoldAndTheRunningKick) {
    Figure f = PlayingFigure();
    Ring ring = MakeRing(f.hand->Position());
    Step();
    f.player->OnAttachmentStay(*ring.attachPoint);
    Controller().state = State::Playing;
    f.player->Pasifise();
    EXPECT_FALSE(f.player->isAlive);
    EXPECT_TRUE(f.player->isAttached);
    EXPECT_TRUE(f.player->mainHingeJoint);
    EXPECT_EQ(Controller().state, State::Playing);
    Step();
    EXPECT_FALSE(f.player->mainHingeJoint->autoConfigureConnectedAnchor);  // easing goes on
}

}  // namespace
}  // namespace gameplay_test
