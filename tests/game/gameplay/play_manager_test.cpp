// The level controller: the launch, the state rules and the reload request.

#include "gameplay_fixture.h"

#include "engine/render/renderer.h"

namespace gameplay_test {
namespace {

// Fixture for the launch: the figure starts as a child of the starter and is carried by it, and
// the start pillow begins fully pressed, with blend shape weight 100.
struct LaunchTest : GameplayTest {
    // The figure rides a jump starter from the origin towards `finish` on a straight curve.
    void SetUpLaunch(Vec3 finish) {
        starter = &engine.CreateObject("JumpStarter");
        Object& end = engine.CreateObject("Finish");
        end.SetPosition(finish);
        figure = MakeFigure("Figure", Vec3(0), starter);
        pillowMesh = &engine.CreateObject("StartPillow").AddComponent<engine::render::SkinnedMeshRenderer>();
        pillowMesh->builtInMesh = engine::render::BuiltInSkinnedMesh::Pillow;
        pillowMesh->SetBlendShapeWeight(0, 100.0f);
        PlayManager& c = Controller();
        c.player = figure.player;
        c.jumpStarter = starter;
        c.jumpStarterFinishPos = &end;
        c.pillow = pillowMesh;
        // On this line the curve's value equals its time, so a quarter of the time is a quarter of
        // the way and heights can be worked out by hand.
        c.moveCurve = engine::anim::AnimationCurve::Linear(0, 0, 1, 1);
        c.startJumpPower = Vec2(3, 4);
    }
    Object* starter = nullptr;
    Figure figure;
    engine::render::SkinnedMeshRenderer* pillowMesh = nullptr;
};

// With 4 m to go, each pass lifts the starter 1 m: 2 m after the tap's frame, then 3 and 4.
// Reaching the end does not start play by itself; that takes one more pass.
TEST_F(LaunchTest, QuarterSecondFramesMoveTheStarterInFourPassesAndThePassAfterStartsPlay) {
    SetUpLaunch(Vec3(0, 4, 0));
    Step(1, 0.25f);
    // Each pass moves a quarter of the way; the tap's frame runs one in its update and one at
    // its end, each adding that frame's time.
    Tap(0.25f);
    EXPECT_EQ(Controller().state, State::Jumping);
    EXPECT_FLOAT_EQ(starter->Position().y, 2.0f);
    EXPECT_FALSE(figure.player->isStarted);
    EXPECT_FALSE(figure.player->isApplyingForce);  // the launching tap is not a kick
    Step(1, 0.25f);
    EXPECT_FLOAT_EQ(starter->Position().y, 3.0f);
    Step(1, 0.25f);
    EXPECT_FLOAT_EQ(starter->Position().y, 4.0f);  // the fourth pass, the curve at exactly 1
    EXPECT_FLOAT_EQ(pillowMesh->GetBlendShapeWeight(0), 0.0f);
    // The starter has arrived, but the figure is not released before the next pass.
    EXPECT_EQ(Controller().state, State::Jumping);
    Step(1, 0.25f);
    EXPECT_EQ(Controller().state, State::Playing);
    EXPECT_TRUE(figure.player->isStarted);
    EXPECT_FALSE(figure.main->isKinematic);
    EXPECT_EQ(figure.hips->Velocity(), Vec3(3, 4, 0));
    // The figure has left the starter for the controller's object, so the starter no longer
    // carries it.
    EXPECT_EQ(figure.root->Parent(), &Controller().Owner());
    EXPECT_EQ(Core::CameraSystem::Instance().target.Get(), figure.root);
}

TEST_F(LaunchTest, PillowWeightFollowsTheStarterAboveThePressedHeightOnly) {
    struct Case {
        float finishHeight;
        std::vector<float> weights;  // after each frame of 0.25 s, from the tap on
    };
    // Heights after the frames: 2, 3, 4 of 4 (relaxing from 1.66 up), and 0.75 .. 1.5 of 1.5.
    const float span = 4.0f - 1.66f;
    const Case cases[] = {
        {4.0f, {100.0f * (1.0f - (2.0f - 1.66f) / span), 100.0f * (1.0f - (3.0f - 1.66f) / span), 0.0f}},
        {1.5f, {100.0f, 100.0f, 100.0f, 100.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finishHeight);
        SetUpLaunch(Vec3(0, c.finishHeight, 0));
        Step(1, 0.25f);
        // The tap is only set here, without running a frame, so that the first pass of the loop
        // below is the tap's own frame and its weight is checked too.
        input->tap = true;
        for (float expected : c.weights) {
            Step(1, 0.25f);
            EXPECT_NEAR(pillowMesh->GetBlendShapeWeight(0), expected, 1e-3f);
        }
        Step(2, 0.25f);
        EXPECT_EQ(Controller().state, State::Playing);
        engine::Destroy(Controller().Owner());
        engine::Destroy(*starter);
        // The cached pointer would dangle after the destroy. It is cleared so that the next row's
        // set-up works on a new controller.
        controller = nullptr;
        Step(1, 0.25f);
    }
}

// A failed level reloads on a tap whatever tapLoadsWhenCompleted says; a completed one reloads
// only when it is set. The first accepted tap sets isLoadingLevel, and the other three must not
// send the event again.
TEST_F(GameplayTest, TapsInTheEndStatesAskForTheReloadOnceUnlessTheWinLeavesItToItsScreen) {
    struct Case {
        State end;
        bool tapLoadsWhenCompleted;
        int reloads;
    };
    for (const Case& k : {Case{State::Failed, true, 1}, Case{State::Completed, true, 1}, Case{State::Failed, false, 1},
                          Case{State::Completed, false, 0}}) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(k.end) << " " << k.tapLoadsWhenCompleted);
        auto& counter = engine.CreateObject("Counter").AddComponent<ReloadCounter>();
        Core::LoadCurrentProgressionEvent::Subscribe({&counter, &ReloadCounter::OnLoad});
        PlayManager& c = Controller();
        c.tapLoadsWhenCompleted = k.tapLoadsWhenCompleted;
        Step();
        k.end == State::Failed ? c.StartState_Failed() : c.StartState_Completed();
        Step(3);
        EXPECT_EQ(counter.count, 0);  // no tap, no request
        for (int i = 0; i < 4; ++i) Tap();
        EXPECT_EQ(counter.count, k.reloads);
        EXPECT_EQ(c.isLoadingLevel, k.reloads == 1);
        EXPECT_EQ(c.state, k.end);
        // Subscriptions are made on the event type and not on an object of this test, so each row
        // takes its own counter off again.
        Core::LoadCurrentProgressionEvent::Unsubscribe({&counter, &ReloadCounter::OnLoad});
        engine::Destroy(c.Owner());
        controller = nullptr;
        Step();
    }
}

// The state is written straight into the field to reach each case without playing up to it. The
// rule is checked twice: through the controller's handler, and through Kill, which still marks the
// figure dead when the state does not change.
TEST_F(GameplayTest, AKillChangesTheStateOnlyFromPlaying) {
    Figure f = MakeFigure("Figure", Vec3(0, 5, 0));
    PlayManager& c = Controller();
    c.player = f.player;
    Step();
    for (State s : {State::WaitToStart, State::Jumping, State::Completed, State::Failed}) {
        c.state = s;
        c.OnPlayerKilled();
        EXPECT_EQ(c.state, s);
    }
    c.state = State::Jumping;
    f.player->Kill();  // killed during the launch: dead, and the level does not fail
    EXPECT_FALSE(f.player->isAlive);
    EXPECT_EQ(c.state, State::Jumping);
    c.state = State::Playing;
    c.OnPlayerKilled();
    EXPECT_EQ(c.state, State::Failed);
}

TEST_F(GameplayTest, SwitchPlayerHandsTheTapsToTheNewFigureAndKeepsPlaying) {
    Figure first = PlayingFigure();
    Figure second = MakeFigure("Second", Vec3(6, 5, 0));
    // Without gravity the second figure's hips keep exactly the velocities that the hand-over and
    // the kick give them.
    second.hips->SetUseGravity(false);
    Step();
    Controller().SwitchPlayer(second.player, Vec2(1, 2));
    EXPECT_EQ(Controller().state, State::Playing);
    EXPECT_EQ(Controller().player.Get(), second.player);
    EXPECT_FALSE(first.player->isAlive);
    // The old figure is left to tumble freely, its main body no longer held by constraints.
    EXPECT_EQ(first.main->constraints, physics::RigidbodyConstraints::None);
    EXPECT_TRUE(second.player->isStarted);
    EXPECT_EQ(second.hips->Velocity(), Vec3(1, 2, 0));
    Tap();
    EXPECT_TRUE(second.player->isApplyingForce);
    EXPECT_FALSE(first.player->isApplyingForce);
    // The kick replaces the hand-over velocity of (1, 2); added to it, the result would be (6, 7).
    EXPECT_EQ(second.hips->Velocity(), Vec3(5, 5, 0));
}

}  // namespace
}  // namespace gameplay_test
