/*
 * Plays tap scripts through a real engine and checks in which frame each press, move and release
 * shows up. The text is parsed, handed to a script source inside an InputSystem, and turned into
 * touches, a mouse button or keys as engine time passes. Each test calls Play before its first
 * frame, so script time and frame numbers start together. A tap or hold drives both a finger and
 * the left mouse button. Fingers may overlap, but there is one mouse, so the two can differ when
 * actions come close together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/script_source.h"

using engine::Vec2;
using namespace engine::input;

namespace {

// After n frames the time is n/60 s, so an action at time t shows in the first frame n with n/60
// >= t: 0.50 s gives frame 30.
constexpr float kFrame = 1.0f / 60.0f;

// A real engine playing a script at fixed 1/60 s frames.
struct ScriptInputTest : ::testing::Test {
    engine::Engine engine;
    InputSystem* system = nullptr;
    // Null until Play, then a non-owning pointer to the source that the engine's InputSystem
    // holds.
    ScriptInputSource* source = nullptr;

    // A script that does not parse throws ScriptError here, before a system is added. The raw
    // pointer is taken before the move empties the unique_ptr.
    void Play(std::string_view text) {
        auto owned = std::make_unique<ScriptInputSource>(ParseTapScript(text));
        source = owned.get();
        system = &engine.AddSystem(std::make_unique<InputSystem>(std::move(owned)));
    }
};

// What the pointer readers saw, frame by frame (frame numbers from 1).
struct Trace {
    // Frame numbers at which something was seen. The entries of beganFingers match those of
    // touchBegan by index, so together they tell which finger began when.
    std::vector<uint64_t> touchBegan, touchEnded, mouseDown, mouseUp, mouseHeld;
    std::vector<int32_t> beganFingers;
};

// Uses the engine's own frame count rather than the loop index, so the numbers stay right even if
// frames ran before the recording.
Trace Record(engine::Engine& engine, int frames) {
    Trace trace;
    for (int i = 0; i < frames; ++i) {
        engine.Frame(kFrame);
        const uint64_t frame = engine.GetTime().frameCount;
        for (int t = 0; t < Input::TouchCount(); ++t) {
            const Touch touch = Input::GetTouch(t);
            if (touch.phase == TouchPhase::Began) {
                trace.touchBegan.push_back(frame);
                trace.beganFingers.push_back(touch.fingerId);
            }
            if (touch.phase == TouchPhase::Ended) trace.touchEnded.push_back(frame);
        }
        if (Input::GetMouseButtonDown(0)) trace.mouseDown.push_back(frame);
        if (Input::GetMouseButtonUp(0)) trace.mouseUp.push_back(frame);
        if (Input::GetMouseButton(0)) trace.mouseHeld.push_back(frame);
    }
    return trace;
}

using Frames = std::vector<uint64_t>;

}  // namespace

TEST_F(ScriptInputTest, TapPressesAtTheFrameThatReachesItsTimeAndReleasesTheNext) {
    Play("0.50 tap 540 960\n");
    engine.Frames(29, kFrame);
    EXPECT_EQ(Input::TouchCount(), 0) << "frame 29 is at 0.483 s";
    EXPECT_FALSE(Input::GetMouseButton(0));

    engine.Frame(kFrame);  // frame 30: 0.500 s
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(540, 960));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), Vec2(540, 960));
    EXPECT_TRUE(Input::PrimaryPointer().down);
    // The press has been delivered but its release has not, so the script still counts as running.
    // It is finished in the frame that reports the up.
    EXPECT_FALSE(source->Finished());

    engine.Frame(kFrame);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(source->Finished());

    engine.Frame(kFrame);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

// The first frame is already at 1/60 s, so an action at 0 is due in it. The release still gets a
// frame of its own.
TEST_F(ScriptInputTest, TapAtTimeZeroLandsOnTheFirstFrame) {
    Play("0 tap 1 1");
    const Trace trace = Record(engine, 3);
    EXPECT_EQ(trace.touchBegan, Frames{1});
    EXPECT_EQ(trace.mouseUp, Frames{2});
}

// The nearest float to 0.7 is about 0.69999999, so a strict comparison with the script's decimal
// time would leave the tap out of this frame. The source has to allow for such a small shortfall.
TEST_F(ScriptInputTest, DecimalTimeIsMetDespiteFloatFrameLengths) {
    Play("0.7 tap 1 1");
    engine.Frame(0.7f);  // 0.7f is a little under 0.7
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
}

// Held frames run from 60 to 89, which makes 30. Frame 90 reports the up and no longer counts as
// held.
TEST_F(ScriptInputTest, HoldLastsItsDuration) {
    Play("1.00 hold 100 200 0.5");  // pressed at frame 60 (1.0 s), released at 1.5 s: frame 90
    const Trace trace = Record(engine, 100);
    EXPECT_EQ(trace.touchBegan, Frames{60});
    EXPECT_EQ(trace.touchEnded, Frames{90});
    EXPECT_EQ(trace.mouseDown, Frames{60});
    EXPECT_EQ(trace.mouseUp, Frames{90});
    ASSERT_FALSE(trace.mouseHeld.empty());
    EXPECT_EQ(trace.mouseHeld.front(), 60u);
    EXPECT_EQ(trace.mouseHeld.back(), 89u);
    EXPECT_EQ(trace.mouseHeld.size(), 30u);
}

TEST_F(ScriptInputTest, HeldFingerIsStationary) {
    Play("0 hold 10 20 1");
    engine.Frames(5, kFrame);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

// The second tap is due at 0.51 * 60 = 30.6, hence frame 31. Finger 0 is just ending there and
// cannot begin again, so finger 1 is used. The single mouse button shows its up in 31, the second
// down in 32 and that up in 33.
TEST_F(ScriptInputTest, TwoTapsCloseTogetherAreTwoPresses) {
    // The second tap is due in the frame the first one is released: it takes the next finger at
    // once, and the mouse a frame later, after its up.
    Play("0.50 tap 10 10\n0.51 tap 20 20\n");
    const Trace trace = Record(engine, 40);
    EXPECT_EQ(trace.touchBegan, (Frames{30, 31}));
    EXPECT_EQ(trace.beganFingers, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(trace.touchEnded, (Frames{31, 32}));
    EXPECT_EQ(trace.mouseDown, (Frames{30, 32}));
    EXPECT_EQ(trace.mouseUp, (Frames{31, 33}));
    EXPECT_TRUE(source->Finished());
}

// Both times fall between frame 29 and frame 30. The touches stay separate, but two presses of one
// button in the same frame merge into one, with no later second click.
TEST_F(ScriptInputTest, TapsDueInTheSameFrameAreTwoFingersAndOneMousePress) {
    Play("0.490 tap 10 10\n0.495 tap 20 20\n");  // frame 29 is at 0.483 s, frame 30 at 0.5 s
    const Trace trace = Record(engine, 40);
    EXPECT_EQ(trace.touchBegan, (Frames{30, 30}));
    EXPECT_EQ(trace.beganFingers, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(trace.mouseDown, Frames{30});
    EXPECT_EQ(trace.mouseUp, Frames{31});
}

// The hold ends at 1 s, which is frame 60. The tap begins and ends within it, so the first entry
// in touchEnded belongs to finger 1.
TEST_F(ScriptInputTest, TapDuringAHoldIsASecondFinger) {
    Play("0 hold 10 10 1\n0.5 tap 20 20\n");
    const Trace trace = Record(engine, 70);
    EXPECT_EQ(trace.touchBegan, (Frames{1, 30}));
    EXPECT_EQ(trace.beganFingers, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(trace.touchEnded, (Frames{31, 60}));
    EXPECT_EQ(trace.mouseDown, Frames{1}) << "the mouse stays with the hold";
    EXPECT_EQ(trace.mouseUp, Frames{60});
}

// Without a duration W is released in the next frame. Space lasts until 2.0 + 0.1 = 2.1 s, which
// is frame 126.
TEST_F(ScriptInputTest, KeyIsDownOneFrameOrForItsDuration) {
    Play("2.00 key W\n2.00 key Space 0.1\n");
    engine.Frames(119, kFrame);
    EXPECT_FALSE(Input::GetKey(Key::W));
    engine.Frame(kFrame);  // frame 120: 2.0 s
    EXPECT_TRUE(Input::GetKeyDown(Key::W));
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_EQ(Input::TouchCount(), 0) << "a key is no touch";
    engine.Frame(kFrame);
    EXPECT_TRUE(Input::GetKeyUp(Key::W));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    engine.Frames(4, kFrame);  // frame 125: 2.0833 s
    EXPECT_TRUE(Input::GetKey(Key::Space));
    engine.Frame(kFrame);  // frame 126: 2.1 s
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
}

// Percentages are resolved when the action plays, not when the script is loaded. 50% of 720 and
// 25% of 1280 give (360, 320). The second tap is due in frame 6, after the resize, so 100% gives
// 1000 and not 720.
TEST_F(ScriptInputTest, PercentagesResolveAgainstTheScreenSize) {
    engine.SetScreenSize({720, 1280});
    Play("0 tap 50% 25%\n0.1 tap 100% 0%\n");
    engine.Frame(kFrame);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(360, 320));
    engine.SetScreenSize({1000, 2000});
    engine.Frames(5, kFrame);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(1000, 0));
}

TEST_F(ScriptInputTest, DragMovesTheFingerAndTheMouseLinearly) {
    Play("0 drag 0 0 100 200 0.5");
    engine.Frame(kFrame);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // Frame 1 is already 1/60 s into the drag, where the straight line would give about (3.3,
    // 6.7), yet the press reports the exact start point.
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(0, 0));
    engine.Frames(14, kFrame);  // frame 15: 0.25 s, half way
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // Half of the 0.5 s has passed, so the point is (50, 100). The tolerance covers rounding in
    // the summed frame times; the end point below is met exactly.
    EXPECT_NEAR(Input::GetTouch(0).position.x, 50.0f, 1e-3f);
    EXPECT_NEAR(Input::GetTouch(0).position.y, 100.0f, 1e-3f);
    EXPECT_NEAR(Input::MousePosition().y, 100.0f, 1e-3f);
    EXPECT_TRUE(Input::GetMouseButton(0));
    engine.Frames(15, kFrame);  // frame 30: 0.5 s
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(100, 200));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::MousePosition(), Vec2(100, 200));
}

// With a time scale of 0 scaled time stands still, so a script that followed it would never reach
// its tap.
TEST_F(ScriptInputTest, RunsOnUnscaledTime) {
    Play("0.50 tap 1 1");
    engine.GetTime().timeScale = 0.0f;  // a paused game still gets its taps
    const Trace trace = Record(engine, 31);
    EXPECT_EQ(trace.touchBegan, Frames{30});
}

// A script with no actions counts as finished even before the first frame, so a loop waiting for
// the end need not run one.
TEST_F(ScriptInputTest, EmptyScriptIsFinishedAtOnce) {
    Play("# nothing to do\n");
    EXPECT_TRUE(source->Finished());
    engine.Frame(kFrame);
    EXPECT_EQ(Input::TouchCount(), 0);
}
