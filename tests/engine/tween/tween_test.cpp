/*
 * Starts tweens on objects and on plain variables, steps an engine in fixed frames, and compares
 * the moved values, the handles and a completion counter at chosen frames. Starting a tween
 * returns a handle; settings are chained on it, and the tests see no value change until Run steps
 * the engine. The fixture supplies a fresh engine, one object and a completion callback to its
 * tests, while the last test builds two engines itself. Many tweens read and write locals through
 * captured references, so those locals must stay alive while frames run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/tween/tween.h"

using engine::Object;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace tween = engine::tween;
using tween::Ease;
using tween::LoopType;
using tween::Tween;

namespace {

// Durations translate to frame counts through this step: 0.5 s is 30 frames and 1 s is 60.
constexpr float kFrame = 1.0f / 60.0f;

struct TweenTest : ::testing::Test {
    // Members are built before this body runs and destroyed after the destructor's, so printing is
    // off for the test itself but not while the engine member is built or torn down.
    TweenTest() { engine::log::SetPrinting(false); }
    ~TweenTest() override { engine::log::SetPrinting(true); }

    void Run(int frames) { engine.Frames(frames, kFrame); }

    // Declared ahead of the engine, so it is destroyed after it.
    engine::log::Capture capture;
    engine::Engine engine;
    // Needs the engine above it to be constructed already; keep the order.
    Object& box = engine.CreateObject("Box");
    int completions = 0;
    // Holds a pointer to the fixture. OnComplete can be given it repeatedly, and the tests that do
    // so share the one counter.
    std::function<void()> countCompletion = [this] { ++completions; };
};

// A widget field reached through getter and setter lambdas, as UI fills and sizes are.
class Fill : public engine::Component {
public:
    float amount = 0.0f;
    // Counts setter calls, so a test can tell that the tween really was running before its target
    // went away.
    int writes = 0;
};

// Starts a tween from inside its Update, as game components do.
class Starter : public engine::Component {
public:
    // Lets the test choose the frame in which the tween starts.
    bool go = false;
    Tween made;

protected:
    void Update() override {
        // Testing the handle keeps later updates from starting a second tween over the first. Ten
        // units in ten frames is one unit a frame, which makes the expected positions whole
        // numbers.
        if (go && !made) made = tween::MoveLocal(Owner(), Vec3(10.0f, 0.0f, 0.0f), 10 * kFrame).SetEase(Ease::Linear);
    }
};

}  // namespace

// One table drives all value types through the same timeline: unmoved at frame 0, halfway at 30,
// short of the end at 59, done at 60.
TEST_F(TweenTest, EveryKindReachesItsEndExactlyInTheFrameItsDurationIsUsedUp) {
    struct Case {
        const char* what;
        // Starts the tween on the child made for the case. The last three cases ignore that object
        // and use the locals below.
        std::function<Tween(Object&)> start;
        // Picks the one component that is compared with from and to.
        std::function<float(Object&)> read;
        float from, to;
    };
    Vec2 size(10.0f, 20.0f);
    Vec4 colour(1.0f, 1.0f, 1.0f, 1.0f);
    float fill = 0.0f;
    const std::vector<Case> cases = {
        {"world position", [](Object& o) { return tween::Move(o, Vec3(5.0f, 0.0f, 0.0f), 1.0f); },
         [](Object& o) { return o.Position().x; }, 1.0f, 5.0f},
        {"local position", [](Object& o) { return tween::MoveLocal(o, Vec3(0.0f, 3.0f, 0.0f), 1.0f); },
         [](Object& o) { return o.LocalPosition().y; }, 0.0f, 3.0f},
        {"scale", [](Object& o) { return tween::Scale(o, 3.0f, 1.0f); }, [](Object& o) { return o.LocalScale().z; },
         1.0f, 3.0f},
        {"float", [&](Object&) { return tween::To([&] { return fill; }, [&](float v) { fill = v; }, 1.0f, 1.0f); },
         [&](Object&) { return fill; }, 0.0f, 1.0f},
        {"size",
         [&](Object&) { return tween::To([&] { return size; }, [&](Vec2 v) { size = v; }, Vec2(40.0f, 20.0f), 1.0f); },
         [&](Object&) { return size.x; }, 10.0f, 40.0f},
        {"colour alpha",
         [&](Object&) {
             return tween::To([&] { return colour; }, [&](Vec4 v) { colour = v; }, Vec4(1.0f, 1.0f, 1.0f, 0.0f), 1.0f);
         },
         [&](Object&) { return colour.w; }, 1.0f, 0.0f},
    };
    Object& parent = engine.CreateObject("Parent");
    // The offset separates world from local space. A child starts at world x 1, so moving it to
    // world 5 means local 4; mixing the two up would end at world 6.
    parent.SetLocalPosition({1.0f, 0.0f, 0.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object& target = parent.CreateChild(c.what);
        // The counter belongs to the fixture and would otherwise carry over from the case before.
        completions = 0;
        Tween t = c.start(target).SetEase(Ease::Linear).OnComplete(countCompletion);
        EXPECT_FLOAT_EQ(c.read(target), c.from);  // nothing moves before the first frame
        // Half the duration with a linear ease gives the plain average, such as (1 + 5) / 2 = 3
        // for the world position.
        Run(30);
        EXPECT_NEAR(c.read(target), (c.from + c.to) / 2.0f, 1e-4f);
        // Frame 59: one frame is left, so the tween must still be active and unfinished.
        Run(29);
        EXPECT_NE(c.read(target), c.to);
        EXPECT_TRUE(t.IsActive());
        EXPECT_EQ(completions, 0);
        // Frame 60 must finish it. A sixtieth is rounded as a float, so ending one frame late
        // would be an easy slip here.
        Run(1);
        EXPECT_NEAR(c.read(target), c.to, 1e-6f);
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(completions, 1);
        // Further frames must not report completion again.
        Run(10);
        EXPECT_EQ(completions, 1);
    }
    // Ended tweens no longer count as active, whichever kind they were.
    EXPECT_EQ(tween::ActiveCount(), 0);
}

// 270 degrees is the same orientation as -90, so both objects finish alike and differ only on the
// way.
TEST_F(TweenTest, RotationTakesTheShortWayUnlessAskedForEulerAngles) {
    Object& shortWay = engine.CreateObject("Short");
    Object& longWay = engine.CreateObject("Long");
    tween::RotateLocal(shortWay, Vec3(0.0f, 0.0f, 270.0f), 1.0f).SetEase(Ease::Linear);
    tween::RotateLocal(longWay, Vec3(0.0f, 0.0f, 270.0f), 1.0f, tween::RotateMode::Euler).SetEase(Ease::Linear);
    Run(30);
    // Half of -90 is -45, which reads back as 315; half of 270 is 135 for the Euler mode.
    EXPECT_NEAR(shortWay.LocalEulerAngles().z, 315.0f, 1e-2f);  // -45: the short way round
    EXPECT_NEAR(longWay.LocalEulerAngles().z, 135.0f, 1e-2f);
    Run(30);
    const engine::Quat end = engine::Euler(Vec3(0.0f, 0.0f, 270.0f));
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(shortWay.LocalRotation(), end)), 1.0f, 1e-6f);
    EXPECT_NEAR(std::abs(glm::dot(longWay.LocalRotation(), end)), 1.0f, 1e-6f);
}

// The delay takes 30 frames and the movement another 30. Moving the box at frame 20 shows when the
// start value is read: halfway from 2 to 4 is 3, whereas a start value of 0 read at creation would
// give 2.
TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
    Tween t = tween::MoveLocal(box, Vec3(4.0f, 0.0f, 0.0f), 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    Run(20);
    EXPECT_EQ(box.LocalPosition().x, 0.0f);
    box.SetLocalPosition({2.0f, 0.0f, 0.0f});  // moved during the delay
    // Frame 30: the delay is just used up, and the box is still where it was put.
    Run(10);
    EXPECT_NEAR(box.LocalPosition().x, 2.0f, 1e-4f);
    Run(15);
    EXPECT_NEAR(box.LocalPosition().x, 3.0f, 1e-4f);
    Run(15);
    EXPECT_EQ(box.LocalPosition().x, 4.0f);
    EXPECT_FALSE(t.IsActive());
}

// A restart begins each pass at the start value; a yoyo runs every second pass backwards, so the
// number of passes decides at which end it stops.
TEST_F(TweenTest, LoopsRestartOrYoyoAndEndOnTheLastPass) {
    struct Case {
        const char* what;
        int32_t loops;
        LoopType type;
        // Ten frames into the second pass, a restart has climbed to 1/3, while a yoyo has come
        // down from 1 to 2/3.
        float at40;  // 40 frames into 30-frame passes: a third into the second pass
        float end;
    };
    const std::vector<Case> cases = {
        {"restart twice", 2, LoopType::Restart, 1.0f / 3.0f, 1.0f},
        {"yoyo twice", 2, LoopType::Yoyo, 2.0f / 3.0f, 0.0f},
        {"yoyo three times", 3, LoopType::Yoyo, 2.0f / 3.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float value = 0.0f;
        completions = 0;
        Tween t = tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.5f)
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnComplete(countCompletion);
        Run(40);
        EXPECT_NEAR(value, c.at40, 1e-4f);
        // Stops one frame before the end: for two loops, 40 + 19 = 59 of 60 frames.
        Run(30 * c.loops - 41);
        EXPECT_TRUE(t.IsActive());
        Run(1);
        // Completion comes once after the last pass, not once per pass.
        EXPECT_EQ(value, c.end);
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(completions, 1);
    }

    float forever = 0.0f;
    // Minus one loops without end. The 600 frames below are 20 passes, after which only Kill ends
    // it.
    Tween endless = tween::To([&] { return forever; }, [&](float v) { forever = v; }, 1.0f, 0.5f).SetLoops(-1);
    Run(600);
    EXPECT_TRUE(endless.IsPlaying());
    endless.Kill();
    EXPECT_FALSE(endless.IsActive());
}

// Three tweens end by hand in three ways: dropped halfway, forced to the end while running, and
// forced to the end before their delay is over.
TEST_F(TweenTest, KillStopsWhereItIsAndKillWithCompleteJumpsToTheEnd) {
    Object& a = engine.CreateObject("A");
    Object& b = engine.CreateObject("B");
    Object& c = engine.CreateObject("C");
    Tween killed = tween::MoveLocal(a, Vec3(6.0f, 0.0f, 0.0f), 1.0f).SetEase(Ease::Linear).OnComplete(countCompletion);
    Tween completed = tween::MoveLocal(b, Vec3(6.0f, 0.0f, 0.0f), 1.0f).OnComplete(countCompletion);
    Tween waiting =
        tween::MoveLocal(c, Vec3(2.0f, 0.0f, 0.0f), 1.0f).SetDelay(5.0f).SetRelative().OnComplete(countCompletion);
    // Moved after the relative tween was made but before it starts. Its end is therefore 1 + 2 =
    // 3, not 2.
    c.SetLocalPosition({1.0f, 0.0f, 0.0f});
    Run(30);

    // A plain Kill leaves the value alone and skips the completion callback.
    killed.Kill();
    EXPECT_EQ(completions, 0);
    completed.Kill(true);
    EXPECT_EQ(b.LocalPosition().x, 6.0f);
    EXPECT_EQ(completions, 1);
    waiting.Complete();  // still in its delay: starts, then ends, relative to where it is
    EXPECT_EQ(c.LocalPosition().x, 3.0f);
    EXPECT_EQ(completions, 2);

    // Enough frames for the killed tween to have finished; it must still stand at its halfway
    // value, 3.
    Run(60);
    EXPECT_NEAR(a.LocalPosition().x, 3.0f, 1e-4f);
    completed.Kill(true);  // an ended tween: nothing happens
    // Settings and Complete on the handle of an ended tween do nothing, so the chain is harmless
    // and the count stays 2.
    waiting.SetDelay(0.0f).OnComplete(countCompletion).Complete();
    EXPECT_EQ(completions, 2);
    // A handle that was never given a tween is simply inactive.
    EXPECT_FALSE(Tween().IsActive());
}

// From swaps the ends: the value jumps to the given 1 and runs back to the 5 it had.
TEST_F(TweenTest, PauseHoldsAndFromRunsTowardsTheCurrentValue) {
    float value = 5.0f;
    Tween t = tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).SetEase(Ease::Linear).From();
    Run(1);
    // One frame covers 1/60 of the distance of 4.
    EXPECT_NEAR(value, 1.0f + 4.0f / 60.0f, 1e-4f);
    Run(29);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(t.IsActive());
    // Paused frames do not use up duration: the value holds at 3, and exactly 30 more frames
    // finish the tween.
    Run(100);
    EXPECT_NEAR(value, 3.0f, 1e-4f);
    t.Play();
    Run(30);
    EXPECT_EQ(value, 5.0f);
}

TEST_F(TweenTest, TweenOfADestroyedObjectEndsWithoutTouchingIt) {
    Object& mover = engine.CreateObject("Mover");
    Fill& fill = engine.CreateObject("Bar").AddComponent<Fill>();
    Fill* raw = &fill;  // deliberately unguarded: the sanitizer build catches any late write
    tween::Move(mover, Vec3(5.0f, 0.0f, 0.0f), 1.0f).OnComplete(countCompletion);
    // Still waiting in its delay when the object goes, so tweens that have not begun are covered
    // too.
    tween::Scale(mover, 2.0f, 1.0f).SetDelay(2.0f);
    // The lambdas hold only a raw pointer. SetTarget is what ties this tween to the object, so
    // that it ends when the object is destroyed.
    tween::To([raw] { return raw->amount; },
              [raw](float v) {
                  raw->amount = v;
                  ++raw->writes;
              },
              1.0f, 1.0f)
        .SetTarget(fill.Owner())
        .OnComplete(countCompletion);
    Run(30);
    const int writes = fill.writes;
    EXPECT_GT(writes, 0);

    engine.Destroy(mover);
    engine.Destroy(fill.Owner());  // both go at the end of this frame
    // The frame in which the destruction takes effect. The next 90 go well past the one-second
    // ends, so a surviving tween would have raised the count.
    Run(1);
    Run(90);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tween::ActiveCount(), 0);
}

// Tweens follow scaled time unless told otherwise; the true passed to DelayedCall is the same
// opt-out as SetIgnoreTimeScale.
TEST_F(TweenTest, TimeScaleZeroHoldsScaledTweensButNotUnscaledOnes) {
    Object& scaled = engine.CreateObject("Scaled");
    Object& unscaled = engine.CreateObject("Unscaled");
    tween::MoveLocal(scaled, Vec3(1.0f, 0.0f, 0.0f), 1.0f);
    Tween real = tween::MoveLocal(unscaled, Vec3(1.0f, 0.0f, 0.0f), 1.0f).SetIgnoreTimeScale();
    bool called = false;
    tween::DelayedCall(
        0.5f, [&] { called = true; }, true);

    engine::Time::SetTimeScale(0.0f);
    Run(60);
    EXPECT_EQ(scaled.LocalPosition().x, 0.0f);
    EXPECT_EQ(unscaled.LocalPosition().x, 1.0f);
    EXPECT_FALSE(real.IsActive());
    EXPECT_TRUE(called);

    engine::Time::SetTimeScale(2.0f);
    // At double speed 30 frames make one scaled second. None had passed while the scale was zero.
    Run(30);
    EXPECT_EQ(scaled.LocalPosition().x, 1.0f);
}

// Frame 59 is still too early and frame 60 makes the call. The killed one was due at frame 30 and
// is dropped at frame 10.
TEST_F(TweenTest, DelayedCallRunsOnceOnTheFrameItsTimeIsUpAndCanBeKilled) {
    int calls = 0;
    Tween call = tween::DelayedCall(1.0f, [&] { ++calls; });
    bool killedRan = false;
    Tween killed = tween::DelayedCall(0.5f, [&] { killedRan = true; });
    Run(10);
    killed.Kill();
    Run(49);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(call.IsActive());
    Run(1);
    EXPECT_EQ(calls, 1);
    Run(60);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(killedRan);

    // A zero delay runs in the next frame; a call may schedule the next one.
    int chain = 0;
    // Scheduling from inside a call must work while the tweens are being advanced.
    tween::DelayedCall(0.0f, [&] {
        ++chain;
        tween::DelayedCall(0.5f, [&] { ++chain; });
    });
    EXPECT_EQ(chain, 0);
    Run(1);
    EXPECT_EQ(chain, 1);
    // The frame that scheduled the second call does not count towards its delay, so it runs 30
    // frames later and not 29.
    Run(29);
    EXPECT_EQ(chain, 1);
    Run(1);
    EXPECT_EQ(chain, 2);
}

TEST_F(TweenTest, TweenMadeDuringAFrameFirstAdvancesInTheNext) {
    Starter& starter = box.AddComponent<Starter>();
    tween::DelayedCall(100.0f, [] {});  // makes the runner after the starter, so it updates later in a frame
    Run(1);
    starter.go = true;
    Run(1);
    ASSERT_TRUE(starter.made.IsActive());
    // The runner updates after the starter in this same frame, yet the new tween must not move
    // until the next one.
    EXPECT_EQ(box.LocalPosition().x, 0.0f);
    Run(5);
    // Five frames at one unit each. Had the first frame counted, this would be 6.
    EXPECT_NEAR(box.LocalPosition().x, 5.0f, 1e-4f);
    Run(5);
    EXPECT_EQ(box.LocalPosition().x, 10.0f);
}

TEST_F(TweenTest, CallbacksMayKillTweensAndThrowingOnesEndOnlyThemselves) {
    float a = 0.0f, b = 0.0f;
    Tween second = tween::To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f);
    // Kills another tween from a callback, in the middle of a frame's work.
    tween::DelayedCall(0.5f, [&] { second.Kill(); });
    // Fails when its value is written; the error must be logged and end this tween alone.
    tween::To([] { return 0.0f; }, [](float) { throw std::runtime_error("setter broke"); }, 1.0f, 1.0f);
    tween::DelayedCall(0.1f, [] { throw std::runtime_error("callback broke"); });
    // Started after the failing ones, so it shows that an exception does not cut the rest of the
    // frame short.
    Tween healthy = tween::To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    Run(30);
    EXPECT_FALSE(second.IsActive());
    const float bAtKill = b;
    Run(30);
    // The value at the kill depends on the default ease, so it is remembered and compared instead
    // of being written as a number.
    EXPECT_EQ(b, bAtKill);
    EXPECT_EQ(a, 1.0f);
    EXPECT_FALSE(healthy.IsActive());
    EXPECT_TRUE(capture.Contains("setter broke"));
    EXPECT_TRUE(capture.Contains("callback broke"));
    EXPECT_EQ(tween::ActiveCount(), 0);
}

TEST_F(TweenTest, KillAllOfATargetLeavesOtherTweens) {
    Object& other = engine.CreateObject("Other");
    tween::MoveLocal(box, Vec3(1.0f), 1.0f);
    tween::Scale(box, 2.0f, 1.0f).OnComplete(countCompletion);
    Tween kept = tween::MoveLocal(other, Vec3(1.0f), 1.0f);
    // No frame has run yet, so both tweens are completed from their very start. The result is the
    // number ended, and the other object's tween is untouched.
    EXPECT_EQ(tween::KillAll(box, true), 2);
    EXPECT_EQ(box.LocalScale(), Vec3(2.0f));
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(kept.IsActive());
    EXPECT_EQ(tween::ActiveCount(), 1);
}

// Uses no fixture because it needs one engine to be gone before the next begins.
TEST(TweenHandle, AHandleFromAnEarlierEngineNeverMatches) {
    engine::log::SetPrinting(false);
    Tween old;
    {
        engine::Engine first;
        old = tween::DelayedCall(1.0f, [] {});
        EXPECT_TRUE(old.IsActive());
    }
    EXPECT_FALSE(old.IsActive());
    engine::Engine second;
    // Made just as the old one was, as the first tween of its engine, which is where two handles
    // would be easiest to confuse.
    Tween fresh = tween::DelayedCall(1.0f, [] {});
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_FALSE(old.IsActive());
    // Killing through the stale handle must not reach the new engine's tween.
    old.Kill();
    EXPECT_TRUE(fresh.IsActive());
    engine::log::SetPrinting(true);
}
