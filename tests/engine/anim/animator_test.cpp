/*
 * Drives an animator state machine frame by frame and checks its states, triggers, parameters,
 * clips and log messages. The fixture supplies an engine with one object that carries an animator,
 * and each test adds states and transitions in code, then steps 1/60 s frames. Timing follows one
 * pattern throughout: the first frame's start enters the initial state and the same frame's update
 * already advances it, whereas a state entered by a transition begins at time 0 and advances from
 * the next frame on. Expected values are worked out from that count of frames.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

using engine::Object;
using engine::anim::AnimatedProperty;
using engine::anim::AnimationClip;
using engine::anim::AnimationCurve;
using engine::anim::Animator;
using engine::anim::ClipCurve;
using engine::anim::ConditionMode;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

AnimationClip Clip(float length, bool loop, std::vector<ClipCurve> curves) {
    return AnimationClip{length, loop, std::move(curves)};
}

// An empty path means the animator's own object; otherwise the path leads to a child. The empty
// third value is the parameter name, which only the Float property needs.
ClipCurve Channel(AnimatedProperty property, AnimationCurve curve, std::string path = "") {
    return ClipCurve{std::move(path), property, "", std::move(curve)};
}

struct AnimatorTest : ::testing::Test {
    AnimatorTest() { engine::log::SetPrinting(false); }
    ~AnimatorTest() override { engine::log::SetPrinting(true); }

    // Members are built in this order and destroyed in reverse, so the capture is already
    // listening when the engine starts and outlives it. The two references point at things created
    // through the engine, which must therefore be declared before them.
    engine::log::Capture capture;
    engine::Engine engine;
    Object& box = engine.CreateObject("Box");
    Animator& animator = box.AddComponent<Animator>();
};

}  // namespace

TEST_F(AnimatorTest, StartsInTheDefaultStateOrTheFirst) {
    animator.AddState("Idle");
    animator.AddState("Open");
    // No frame has run yet, so the initial state can be asked for before the animator's start.
    EXPECT_EQ(animator.CurrentStateName(), "Idle");

    Object& other = engine.CreateObject("Other");
    Animator& second = other.AddComponent<Animator>();
    second.AddState("Idle");
    second.AddState("Open");
    // Set after the states were added and still honoured: the choice of initial state is not fixed
    // by the first AddState.
    second.defaultState = "Open";
    EXPECT_TRUE(second.IsInState("Open"));

    Animator& empty = engine.CreateObject("Empty").AddComponent<Animator>();
    EXPECT_EQ(empty.CurrentStateName(), "");
    engine.Frame(kFrame);  // nothing to run, nothing to fail
}

TEST_F(AnimatorTest, TriggerMovesToItsStateAndIsConsumed) {
    animator.AddState("Idle");
    animator.AddState("Open");
    animator.AddTransition("Idle", "Open", "Go");
    // Both directions use the same trigger, so one that survived its transition would bounce the
    // animator straight back to Idle.
    animator.AddTransition("Open", "Idle", "Go");
    engine.Frame(kFrame);

    animator.SetTrigger("Go");
    EXPECT_TRUE(animator.IsInState("Idle"));  // transitions are taken in the animator's update
    engine.Frame(kFrame);
    EXPECT_TRUE(animator.IsInState("Open"));
    EXPECT_FALSE(animator.IsTriggerSet("Go"));
    engine.Frames(5, kFrame);
    EXPECT_TRUE(animator.IsInState("Open"));  // the consumed trigger does not take it back

    animator.SetTrigger("Go");
    animator.SetTrigger("Go");  // setting a set trigger is one trigger
    // Were the two calls counted separately, the second frame would return to Open. Ending in Idle
    // shows there was just one trigger.
    engine.Frames(3, kFrame);
    EXPECT_TRUE(animator.IsInState("Idle"));
}

TEST_F(AnimatorTest, TriggerWithNoWayOutOfTheStateWaitsUntilConsumedOrReset) {
    animator.AddState("Idle");
    animator.AddState("Closed");
    animator.AddState("Open");
    animator.AddTransition("Closed", "Open", "Open");

    // Idle has no transition out, so nothing can use the trigger and it stays set. Once Play moves
    // to Closed, the same trigger fires on the next update without being set again.
    animator.SetTrigger("Open");
    engine.Frames(3, kFrame);
    EXPECT_TRUE(animator.IsInState("Idle"));
    EXPECT_TRUE(animator.IsTriggerSet("Open"));

    animator.Play("Closed");
    engine.Frame(kFrame);
    EXPECT_TRUE(animator.IsInState("Open"));
    EXPECT_FALSE(animator.IsTriggerSet("Open"));

    animator.SetTrigger("Open");
    animator.ResetTrigger("Open");
    animator.Play("Closed");
    engine.Frames(3, kFrame);
    EXPECT_TRUE(animator.IsInState("Closed"));
}

TEST_F(AnimatorTest, PlayJumpsAtOnceAndAnUnknownStateChangesNothing) {
    animator.AddState("Rest");
    animator.AddState("HandTap", Clip(2.0f, true, {}));
    animator.Play("HandTap", 0.25f);
    EXPECT_TRUE(animator.IsInState("HandTap"));
    EXPECT_FLOAT_EQ(animator.CurrentNormalizedTime(), 0.25f);
    EXPECT_FLOAT_EQ(animator.CurrentStateLength(), 2.0f);
    // 60 frames are 1 s, half of the 2 s clip, so normalized time goes from 0.25 to 0.75.
    engine.Frames(60, kFrame);
    EXPECT_NEAR(animator.CurrentNormalizedTime(), 0.75f, 1e-4f);

    // The misspelt name is logged, and the current state carries on.
    animator.Play("HandTapp");
    EXPECT_TRUE(animator.IsInState("HandTap"));
    EXPECT_TRUE(capture.Contains("Animator on 'Box': Play: no state 'HandTapp'"));
}

TEST_F(AnimatorTest, ClipDrivesPositionRotationScaleOfItsObjectAndChildren) {
    Object& lid = box.CreateChild("Lid");
    animator.AddState("Idle");
    animator.AddState("Open",
                      Clip(1.0f, false,
                           {Channel(AnimatedProperty::LocalPositionY, AnimationCurve::Linear(0, 0, 1, 2)),
                            Channel(AnimatedProperty::LocalRotationZ, AnimationCurve::Linear(0, 0, 1, 90), "Lid"),
                            Channel(AnimatedProperty::LocalScaleX, AnimationCurve::Linear(0, 1, 1, 3), "Lid")}));
    animator.AddTransition("Idle", "Open", "Open");
    box.SetLocalPosition({5.0f, 0.0f, 1.0f});
    engine.Frame(kFrame);

    animator.SetTrigger("Open");
    engine.Frame(kFrame);  // enters Open at time 0
    EXPECT_FLOAT_EQ(box.LocalPosition().y, 0.0f);
    // 30 frames bring the 1 s clip to its middle: y is halfway from 0 to 2, the lid's angle
    // halfway to 90, and its scale halfway from 1 to 3.
    engine.Frames(30, kFrame);
    EXPECT_NEAR(box.LocalPosition().y, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(box.LocalPosition().x, 5.0f);  // channels leave the other axes alone
    EXPECT_FLOAT_EQ(box.LocalPosition().z, 1.0f);
    EXPECT_NEAR(lid.LocalEulerAngles().z, 45.0f, 1e-2f);
    EXPECT_NEAR(lid.LocalScale().x, 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(lid.LocalScale().y, 1.0f);

    engine.Frames(60, kFrame);  // a clip that does not loop holds its last pose
    EXPECT_FLOAT_EQ(box.LocalPosition().y, 2.0f);
    EXPECT_NEAR(lid.LocalEulerAngles().z, 90.0f, 1e-2f);
    EXPECT_FLOAT_EQ(lid.LocalScale().x, 3.0f);
}

TEST_F(AnimatorTest, LoopingClipWrapsAndScaledTimeHoldsIt) {
    animator.AddState(
        "Bob", Clip(1.0f, true, {Channel(AnimatedProperty::LocalPositionX, AnimationCurve::Linear(0, 0, 1, 1))}));
    engine.Frames(90, kFrame);  // Start enters Bob; 90 updates play it 1.5 s
    EXPECT_NEAR(box.LocalPosition().x, 0.5f, 1e-3f);

    // With a time scale of 0, frames still run but the clip does not advance. After the scale is
    // back at 1, 15 frames add 0.25 s to the held 0.5.
    engine::Time::SetTimeScale(0.0f);
    engine.Frames(20, kFrame);
    EXPECT_NEAR(box.LocalPosition().x, 0.5f, 1e-3f);
    engine::Time::SetTimeScale(1.0f);
    engine.Frames(15, kFrame);
    EXPECT_NEAR(box.LocalPosition().x, 0.75f, 1e-3f);
}

TEST_F(AnimatorTest, FloatChannelWritesAParameter) {
    // A Float channel moves no object; it writes its value to the named parameter. At 0.5 s the
    // line from 0 to 10 gives 5.
    ClipCurve glow{"", AnimatedProperty::Float, "glow", AnimationCurve::Linear(0, 0, 1, 10)};
    animator.AddState("Pulse", Clip(1.0f, false, {glow}));
    engine.Frames(30, kFrame);  // the first frame's Start enters Pulse, then 30 updates
    EXPECT_NEAR(animator.GetFloat("glow"), 5.0f, 1e-3f);
}

TEST_F(AnimatorTest, ExitTimeAndConditionsFireTransitions) {
    animator.AddState("Idle");
    animator.AddState("GemsFlying", Clip(0.5f, false, {}));
    animator.AddState("Happy");
    // Exit time is in clip lengths, so 1 means the end of the 0.5 s clip, 30 frames in. The empty
    // trigger name makes the transition fire without one.
    animator.AddTransition("GemsFlying", "Idle", "").exitTime = 1.0f;
    auto& happy = animator.AddTransition("Idle", "Happy", "");
    happy.conditions.push_back({"won", ConditionMode::If, 0.0f});
    happy.conditions.push_back({"score", ConditionMode::Greater, 3.0f});

    animator.Play("GemsFlying");
    // 29 frames stop just short of the end. The two that follow pass it with one to spare, so
    // rounding in the summed frame times cannot decide the result.
    engine.Frames(29, kFrame);
    EXPECT_TRUE(animator.IsInState("GemsFlying"));
    engine.Frames(2, kFrame);
    EXPECT_TRUE(animator.IsInState("Idle"));

    animator.SetBool("won", true);
    animator.SetInteger("score", 3);
    // One condition holds and the other does not, which is not enough: all conditions of a
    // transition must hold together.
    engine.Frames(2, kFrame);
    EXPECT_TRUE(animator.IsInState("Idle"));  // 3 is not greater than 3
    animator.SetInteger("score", 4);
    engine.Frame(kFrame);
    EXPECT_TRUE(animator.IsInState("Happy"));
    EXPECT_TRUE(animator.GetBool("won"));
    EXPECT_EQ(animator.GetInteger("score"), 4);
    EXPECT_FLOAT_EQ(animator.GetFloat("score"), 0.0f);  // asked as another kind
}

TEST_F(AnimatorTest, AnyStateTransitionSkipsTheStateItLeadsTo) {
    animator.AddState("Rest");
    animator.AddState("HandTap", Clip(1.0f, true, {}));
    // An empty source state lets the transition start from any state except Rest itself.
    animator.AddTransition("", "Rest", "Reset");

    animator.Play("HandTap");
    animator.SetTrigger("Reset");
    engine.Frame(kFrame);
    EXPECT_TRUE(animator.IsInState("Rest"));

    animator.SetTrigger("Reset");  // already at rest: the trigger waits
    engine.Frames(3, kFrame);
    EXPECT_TRUE(animator.IsTriggerSet("Reset"));
    // Rest was entered at time 0 and has run three frames. Having no clip, it measures normalized
    // time as if it were 1 s long; re-entering would have set it back to 0.
    EXPECT_FLOAT_EQ(animator.CurrentNormalizedTime(), 3 * kFrame);  // not re-entered
}

TEST_F(AnimatorTest, SetUpProblemsAreLoggedOnceWithTheObjectAndState) {
    AnimationCurve unsorted;
    // Assigned to the field directly because the curve's constructor would sort the keys and hide
    // the mistake.
    unsorted.keys = {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}, {0.5f, 2.0f, 0.0f, 0.0f}};
    animator.AddState("Open",
                      Clip(1.0f, true,
                           {Channel(AnimatedProperty::LocalPositionX, unsorted),
                            Channel(AnimatedProperty::LocalPositionY, AnimationCurve::Linear(0, 0, 1, 1), "Lidd")}));
    animator.AddState("Open");
    animator.AddState("Shut",
                      Clip(0.0f, false, {Channel(AnimatedProperty::LocalScaleX, AnimationCurve::Linear(0, 1, 1, 2))}));
    animator.AddTransition("Opened", "Open", "Go");
    // Both transitions use Go, so setting it is no mistake; what gets reported is the state name
    // each one fails to find.
    animator.AddTransition("", "Closed", "Go");
    animator.SetTrigger("Opne");
    animator.SetTrigger("Go");
    engine.Frames(10, kFrame);
    animator.Play("Open");  // entering again looks the paths up again
    animator.SetTrigger("Opne");
    engine.Frames(2, kFrame);

    // Each count is exactly 1 although the frames, the second entry into Open and the second
    // misspelt trigger all give the same problem another chance to be logged.
    EXPECT_EQ(capture.Count("Animator on 'Box': state 'Open', curve 0: key 2 (time 0.5) comes before key 1"), 1);
    EXPECT_EQ(capture.Count("Animator on 'Box': state 'Open', curve 1: no object at path 'Lidd'"), 1);
    EXPECT_EQ(capture.Count("Animator on 'Box': no transition uses trigger 'Opne'"), 1);
    EXPECT_EQ(capture.Count("Animator on 'Box': state 1: the name 'Open' is used by an earlier state"), 1);
    EXPECT_EQ(capture.Count("Animator on 'Box': state 'Shut': clip length 0 must be above 0"), 1);
    EXPECT_EQ(capture.Count("Animator on 'Box': transition 0: no state 'Opened' to start from"), 1);
    EXPECT_EQ(capture.Count("Animator on 'Box': transition 1: no state 'Closed' to go to"), 1);
    EXPECT_FLOAT_EQ(box.LocalPosition().x, 0.0f);  // the broken channel is left out
}
