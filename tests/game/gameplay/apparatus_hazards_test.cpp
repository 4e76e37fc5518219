// Ring ropes, helixes and the hazards.

#include <cmath>

#include "gameplay_fixture.h"

#include "engine/anim/animator.h"
#include "engine/vcam/virtual_camera.h"
#include "game/gameplay/hazards.h"

namespace gameplay_test {
namespace {

using Core::FistBox;
using Core::GlassWall;

// The ring's gravity is off, so the exact comparison at the end sees just what the second catch
// gives it: the sideways velocity set in between must be replaced by (0, -10, 0), not added to.
TEST_F(GameplayTest, CatchingARingRopeAgainPushesItsRingDownAgain) {
    Figure f = PlayingFigure();
    Ring ring = MakeRing(f.hand->Position());
    ring.body->SetUseGravity(false);
    Step();
    f.player->OnAttachmentStay(*ring.attachPoint);
    ring.body->SetVelocity(Vec3(1, 0, 0));
    f.player->Jump();
    // 60 steps of 0.02 s are 1.2 s, past the second in which a figure that has let go is refused a
    // new catch. With fewer than 50 the second catch would not take hold.
    Step(60);
    ring.root->SetPosition(f.hand->Position());
    f.player->OnAttachmentStay(*ring.attachPoint);
    ASSERT_TRUE(f.player->isAttached);
    EXPECT_EQ(ring.body->Velocity(), Vec3(0, -10, 0));
}

// The counterpart of the ring rope, whose catch makes its body non-kinematic: here the catch hands
// the factor 1.5 to the figure and the bar's body stays kinematic.
TEST_F(GameplayTest, APlainApparatusChangesOnlyTheThrowFactor) {
    Figure f = PlayingFigure();
    Object& bar = engine.CreateObject("Bar");
    bar.SetPosition(f.hand->Position());
    auto& body = bar.AddComponent<physics::Rigidbody>();
    body.SetIsKinematic(true);
    bar.SetTag(std::string(Core::GameplayNames::kAttachPointTag));
    auto& trigger = bar.AddComponent<physics::SphereCollider>();
    trigger.isTrigger = true;
    auto& apparatus = bar.AddComponent<Core::Apparatus>();
    apparatus.throwSpeedMultiplier = 1.5f;
    auto& part = bar.AddComponent<Core::AttachementPart>();
    part.apparatus = &apparatus;
    part.spiningPartRigid = &body;
    Step();
    f.player->OnAttachmentStay(trigger);
    EXPECT_EQ(f.player->obstacleJumpSpeed, 1.5f);
    EXPECT_TRUE(body.isKinematic);
}

// 7.2 degrees per 0.02 s step is one full turn a second. The first step still shows 0, so the pose
// runs one step behind the angle kept in rot.
TEST_F(GameplayTest, AHelixTurnsSevenPointTwoDegreesPerStep) {
    Object& o = engine.CreateObject("Helix");
    o.SetPosition(Vec3(3, 2, 0));
    auto& body = o.AddComponent<physics::Rigidbody>();
    body.SetIsKinematic(true);
    o.AddComponent<physics::BoxCollider>();
    auto& helix = o.AddComponent<Core::Helix>();
    helix._rigidBody = &body;
    for (float expected : {0.0f, 7.2f, 14.4f}) {
        Step();
        const float angle = glm::degrees(glm::angle(o.Rotation()));
        EXPECT_NEAR(angle, expected, 1e-3f);
        // At angle 0 a quaternion has no axis of its own and glm returns (0, 0, 1), so the y check
        // would fail on the first round.
        if (expected > 0) {
            EXPECT_NEAR(glm::axis(o.Rotation()).y, 1.0f, 1e-4f);
        }
    }
    // Three steps have added 3 x 7.2 = 21.6, while the pose just checked is at 14.4.
    EXPECT_NEAR(helix.rot, 21.6f, 1e-4f);
    EXPECT_EQ(o.Position(), Vec3(3, 2, 0));  // turned in place
    EXPECT_EQ(world->OverlapSphere(Vec3(3, 2, 0), 0.1f).size(), 1u);
}

// Two figures ten metres apart, of which one is played, so that a test can hand a killer the parts
// of either. The step at the end lets both start before a contact is reported.
struct HazardTest : GameplayTest {
    HazardTest() {
        current = PlayingFigure(Vec3(0, 3, 0));
        waiting = MakeFigure("Waiting", Vec3(10, 3, 0));
        Step();
    }
    // Holds just the collider and body of the hips, enough to call a collision handler directly
    // without waiting for the physics to make a contact.
    physics::Collision ContactOf(const Figure& f) const {
        physics::Collision c;
        c.collider = f.hipsCollider;
        c.rigidbody = f.hips;
        return c;
    }
    Figure current;
    Figure waiting;
};

TEST_F(HazardTest, KillersKillOnlyTheCurrentFiguresBodyParts) {
    auto& byContact = engine.CreateObject("Spikes").AddComponent<Core::KillPlayerOnCollides>();
    auto& byTrigger = engine.CreateObject("Water").AddComponent<Core::KillPlayerOnTrigger>();

    byContact.OnCollisionStay(ContactOf(waiting));
    byTrigger.OnTriggerStay(*waiting.hipsCollider);
    EXPECT_TRUE(waiting.player->isAlive);  // a waiting figure's parts kill nothing
    // The same hips that kill further down do nothing without their tag. The tag is put back
    // afterwards, so the tag is the one difference between the two calls.
    current.hips->Owner().SetTag("Untagged");
    byTrigger.OnTriggerStay(*current.hipsCollider);
    EXPECT_TRUE(current.player->isAlive);
    current.hips->Owner().SetTag(std::string(Core::GameplayNames::kBodypartTag));
    EXPECT_EQ(Controller().state, State::Playing);

    byTrigger.OnTriggerStay(*current.hipsCollider);
    EXPECT_FALSE(current.player->isAlive);
    EXPECT_EQ(Controller().state, State::Failed);

    // Set back by hand: were the death reported a second time, the state would turn to Failed
    // again and the last check would catch it.
    Controller().state = State::Playing;  // the dead body lying on it does nothing more
    byContact.OnCollisionStay(ContactOf(current));
    EXPECT_EQ(Controller().state, State::Playing);
}

// No handler is called by hand here. The block's top is at 1.5 + 0.5 = 2, one metre under the
// figure's root, and the falling body must bring about the contact itself.
TEST_F(HazardTest, AKillerReachedByRealContactEndsTheLevel) {
    Object& block = engine.CreateObject("Block");
    block.SetPosition(Vec3(0, 1.5f, 0));
    block.AddComponent<physics::BoxCollider>().size = Vec3(3, 1, 1);
    block.AddComponent<Core::KillPlayerOnCollides>();
    for (auto* rb : {current.main, current.hips, current.leftLeg, current.rightLeg}) rb->SetUseGravity(true);
    Step(60);
    EXPECT_FALSE(current.player->isAlive);
    EXPECT_EQ(Controller().state, State::Failed);
}

struct FistTest : GameplayTest {
    FistTest() {
        Object& box = engine.CreateObject("FistBox");
        box.SetPosition(Vec3(10, 0, 0));
        fist = &box.CreateChild("Fist");
        fist->SetLocalPosition(Vec3(0.73f, 0, 0.75f));
        fistBody = &fist->AddComponent<physics::Rigidbody>();
        fistBody->SetIsKinematic(true);
        fist->AddComponent<physics::BoxCollider>().size = Vec3(0.5f);
        animator = &box.AddComponent<engine::anim::Animator>();
        animator->AddState("Closed");
        animator->AddState("Open");
        animator->AddTransition("Closed", "Open", "Open");
        fistBox = &box.AddComponent<FistBox>();
        fistBox->_animator = animator;
        fistBox->fistRigid = fistBody;
        // The fist box takes startPos from the fist's world position when it starts: (10, 0, 0) +
        // (0.73, 0, 0.75). Without this step the tests would read it too early.
        Step();
    }
    Object* fist = nullptr;
    physics::Rigidbody* fistBody = nullptr;
    engine::anim::Animator* animator = nullptr;
    FistBox* fistBox = nullptr;
};

TEST_F(FistTest, ThePunchReachesItsTargetInTheSeventeenthStep) {
    // The punch target is an offset from the box. Adding the box's position is enough, as the box
    // is neither turned nor scaled.
    const Vec3 target = Vec3(10, 0, 0) + FistBox::kPunchTarget;
    EXPECT_EQ(fistBox->startPos, Vec3(10.73f, 0, 0.75f));
    fistBox->StartFist();
    Step();
    EXPECT_TRUE(animator->IsInState("Open"));
    Step(15);  // 16 steps: timer 0.96
    EXPECT_GT(glm::length(fist->Position() - target), 0.1f);
    Step();
    // The timer grows by 0.06 a step, so 17 steps make 1.02. It passes 1, yet the fist stands on
    // the target and not beyond it.
    EXPECT_NEAR(fistBox->timer, 1.02f, 1e-4f);
    EXPECT_LT(glm::length(fist->Position() - target), 1e-4f);
    Step(10);
    EXPECT_LT(glm::length(fist->Position() - target), 1e-4f);  // it stays out
}

TEST_F(FistTest, OnlyABodyPartOrTheKeyWFiresIt) {
    Object& debris = engine.CreateObject("Debris");
    auto& collider = debris.AddComponent<physics::SphereCollider>();
    fistBox->OnTriggerStay(collider);
    Step();
    EXPECT_FALSE(fistBox->isOpened);
    EXPECT_EQ(fist->Position(), fistBox->startPos);
    input->keyW = true;
    Step();
    EXPECT_TRUE(fistBox->isOpened);

    // Closed again by hand to try the trigger alone. No step runs before the check, so the key
    // still held down cannot be what opens it.
    fistBox->isOpened = false;
    debris.SetTag(std::string(Core::GameplayNames::kBodypartTag));
    fistBox->OnTriggerStay(collider);
    EXPECT_TRUE(fistBox->isOpened);
}

TEST_F(GameplayTest, AGlassWallShattersOnceForAnything) {
    Object& wall = engine.CreateObject("GlassWall");
    Object& pane = wall.CreateChild("Pane");
    Object& pieces = wall.CreateChild("Pieces");
    pieces.SetActive(false);
    // Each piece is inactive itself as well as under an inactive parent, so breaking the wall has
    // to switch on both for a piece to be active in the hierarchy.
    for (int i = 0; i < 3; ++i) pieces.CreateChild("Piece" + std::to_string(i)).SetActive(false);
    auto& glass = wall.AddComponent<GlassWall>();
    glass.glassPieceParent = &pieces;
    glass.outerMesh = &pane;
    // The wall gathers its pieces when it starts, in child order and although they are inactive.
    Step();
    ASSERT_EQ(glass.glassPieces.size(), 3u);
    EXPECT_EQ(glass.glassPieces[2].Get(), &pieces.Child(2));

    // Untagged on purpose: unlike the fist box, the wall asks for no body part.
    auto& debris = engine.CreateObject("Debris").AddComponent<physics::SphereCollider>();
    glass.OnTriggerStay(debris);
    EXPECT_TRUE(glass.isBroken);
    EXPECT_FALSE(pane.ActiveSelf());
    for (auto& piece : glass.glassPieces) EXPECT_TRUE(piece->ActiveInHierarchy());

    // Shown again by hand, so that a second shattering would be seen to hide it.
    pane.SetActive(true);  // a second entry does nothing
    glass.OnTriggerStay(debris);
    EXPECT_TRUE(pane.ActiveSelf());
}

TEST_F(GameplayTest, TheCameraRigEasesTowardsTheFollowedPointAndOverToANewOne) {
    Object& rig = engine.CreateObject("Rig");
    Object& view = engine.CreateObject("View");
    view.SetParent(&rig, false);
    Object& followed = engine.CreateObject("Followed");
    followed.SetPosition(Vec3(10, 0, 0));
    auto& cam = engine.CreateObject("CameraSystem").AddComponent<Core::CameraSystem>();
    cam._transform = &rig;
    cam._mainView = &view.AddComponent<engine::vcam::VirtualCamera>();
    cam.followDistance = Vec3(0, 0, -10);
    Step(3);
    EXPECT_EQ(rig.Position(), Vec3(0));  // nothing followed yet

    // Each frame closes 1 - e^(-speed dt) of the way; no figure here, so nothing else moves it.
    struct Case {
        float speed;
        float fraction;
    };
    // With a 0.02 s step, speed 1 closes 1 - e^-0.02, about 0.0198 of the way: from the origin to
    // about (0.198, 0, -0.198). Speed 0 leaves the rig where it is, and 1e4 puts it on the goal in
    // one frame.
    for (const Case& c : {Case{1.0f, 1.0f - std::exp(-kStep)}, Case{0.0f, 0.0f}, Case{1e4f, 1.0f}}) {
        SCOPED_TRACE(c.speed);
        Object& next = engine.CreateObject("Next");
        next.SetPosition(Vec3(10, 0, 0));
        // Back to the origin for each case, since the expected place is written as a fraction of
        // the goal measured from there.
        rig.SetPosition(Vec3(0));
        cam.followSpeed = c.speed;
        cam.AppointTarget(&next);
        Step();
        const Vec3 goal(10, 0, -10);
        EXPECT_NEAR(glm::length(rig.Position() - goal * c.fraction), 0.0f, 1e-4f);
    }
    // A new target (a pillow's hand-over) metres away: the rig eases over, it does not jump.
    cam.followSpeed = 2.5f;
    // The last case left the rig at (10, 0, -10), which is this target's goal too, so the
    // hand-over starts from a settled rig.
    cam.AppointTarget(&followed);
    Step(120);
    const Vec3 before = rig.Position();
    Object& handedOver = engine.CreateObject("HandedOver");
    handedOver.SetPosition(Vec3(16, 2, 0));
    cam.AppointTarget(&handedOver);
    Step();
    // At speed 2.5 one step closes 1 - e^-0.05, about 4.9 % of the 6.3 m, well under the 10 %
    // allowed. A jump would cover it whole.
    EXPECT_LT(glm::length(rig.Position() - before), 0.1f * glm::length(Vec3(6, 2, 0)));
    Step(240);
    EXPECT_NEAR(glm::length(rig.Position() - Vec3(16, 2, -10)), 0.0f, 0.05f);

    engine::Destroy(handedOver);
    Step();
    // Taken one step after the destruction, so the comparison covers just the frames without a
    // target: the rig keeps its place and does not drift back to the origin.
    const Vec3 held = rig.Position();
    Step(3);
    EXPECT_EQ(rig.Position(), held);  // a destroyed target is not followed
}

}  // namespace
}  // namespace gameplay_test
