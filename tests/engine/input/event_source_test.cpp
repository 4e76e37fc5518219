/*
 * Drives a whole engine with pushed finger, mouse and key events and checks what the static Input
 * calls report after each frame. A test pushes events into the source that the engine's
 * InputSystem owns, calls Frame and then reads Input, so the pushes between two Frame calls form
 * one batch. Much of it pins down how a batch is cut: a press and release of the same finger,
 * button or key are spread over two frames, so that neither is lost. The last tests cover Input
 * without a system or source, and the key names.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/event_source.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"

using engine::Vec2;
using namespace engine::input;

namespace {

// The expectations count frames, not seconds, so each Frame call stands for one step of the input
// state.
constexpr float kFrame = 1.0f / 60.0f;

// A real engine whose input comes from an event source the test pushes into between frames.
struct EventInputTest : ::testing::Test {
    // The engine owns the input system, which owns the source; the raw pointer below is therefore
    // good only as long as this engine lives.
    engine::Engine engine;
    EventInputSource* events = nullptr;

    EventInputTest() {
        auto source = std::make_unique<EventInputSource>();
        // The address has to be taken before the move below, which leaves the local unique_ptr
        // null.
        events = source.get();
        engine.AddSystem(std::make_unique<InputSystem>(std::move(source)));
    }
};

struct Seen {
    int32_t id;
    TouchPhase phase;
    Vec2 position;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// GoogleTest finds this by argument-dependent lookup and prints touches readably when a comparison
// fails, so it must stay in the namespace of Seen.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "{finger " << s.id << ", phase " << static_cast<int>(s.phase) << ", (" << s.position.x << ", "
               << s.position.y << ")}";
}

// Keeps the order of Input's own list, so comparing with an expected vector also checks the order
// of the fingers.
std::vector<Seen> Touches() {
    std::vector<Seen> out;
    for (int i = 0; i < Input::TouchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        out.push_back({t.fingerId, t.phase, t.position});
    }
    return out;
}

struct TouchStep {
    std::string what;
    std::function<void(EventInputSource&)> push;
    std::vector<Seen> expected;
};

// Each step is exactly one frame, and state carries over from step to step. A step with a null
// push runs a frame without events; the check is needed because calling an empty std::function
// throws.
void RunSteps(engine::Engine& engine, EventInputSource& events, const std::vector<TouchStep>& steps) {
    for (const TouchStep& step : steps) {
        if (step.push) step.push(events);
        engine.Frame(kFrame);
        EXPECT_EQ(Touches(), step.expected) << step.what;
    }
}

}  // namespace

TEST_F(EventInputTest, OneFingerGoesThroughEveryPhaseAndIsDroppedAfterEnded) {
    const Vec2 a{100, 200}, b{130, 260};
    RunSteps(engine, *events,
             {
                 {"down", [&](auto& e) { e.PushFingerDown(4, a); }, {{4, TouchPhase::Began, a}}},
                 {"no event: resting", nullptr, {{4, TouchPhase::Stationary, a}}},
                 {"motion", [&](auto& e) { e.PushFingerMove(4, b); }, {{4, TouchPhase::Moved, b}}},
                 {"no event after motion", nullptr, {{4, TouchPhase::Stationary, b}}},
                 {"motion there and back within a frame",
                  [&](auto& e) {
                      // The phase follows the net motion of the frame: the finger starts at b,
                      // visits a and ends at b again, so it reads as Stationary although two moves
                      // arrived.
                      e.PushFingerMove(4, a);
                      e.PushFingerMove(4, b);
                  },
                  {{4, TouchPhase::Stationary, b}}},
                 {"up", [&](auto& e) { e.PushFingerUp(4, a); }, {{4, TouchPhase::Ended, a}}},
                 {"gone after one Ended frame", nullptr, {}},
                 {"motion of a lifted finger is ignored", [&](auto& e) { e.PushFingerMove(4, b); }, {}},
             });
}

TEST_F(EventInputTest, MovedTouchCarriesItsDelta) {
    events->PushFingerDown(1, {10, 10});
    engine.Frame(kFrame);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0, 0));
    events->PushFingerMove(1, {14, 7});
    // The delta spans the whole frame, not the last event: from (10, 10) by way of (14, 7) to (25,
    // 40) gives (15, 30). The frame after it has no motion and falls back to zero.
    events->PushFingerMove(1, {25, 40});
    engine.Frame(kFrame);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(15, 30));
    engine.Frame(kFrame);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0, 0));
}

TEST_F(EventInputTest, PressAndLiftBetweenTwoFramesShowsBeganThenEnded) {
    const Vec2 a{50, 60}, b{70, 80}, c{5, 5};
    RunSteps(engine, *events,
             {
                 {"down, move and up in one batch: the up waits",
                  [&](auto& e) {
                      // The down and the move are applied in the first frame, so Began already
                      // shows b; only the up is left for the next frame.
                      e.PushFingerDown(0, a);
                      e.PushFingerMove(0, b);
                      e.PushFingerUp(0, b);
                  },
                  {{0, TouchPhase::Began, b}}},
                 {"the held-back up", nullptr, {{0, TouchPhase::Ended, b}}},
                 {"gone", nullptr, {}},
                 {"a held finger lifted and pressed again in one batch",
                  [&](auto& e) { e.PushFingerDown(0, a); },
                  {{0, TouchPhase::Began, a}}},
                 {"lift and press again",
                  [&](auto& e) {
                      // The mirror case: here the up is taken at once and the new down waits.
                      // Applying both in one frame would hide the lift, since finger 0 would
                      // simply still be down.
                      e.PushFingerUp(0, a);
                      e.PushFingerDown(0, c);
                  },
                  {{0, TouchPhase::Ended, a}}},
                 {"the new press starts the next frame", nullptr, {{0, TouchPhase::Began, c}}},
             });
}

TEST_F(EventInputTest, FingersAreIndependentAndListedInTheOrderTheyWentDown) {
    const Vec2 a{1, 1}, b{2, 2};
    RunSteps(engine, *events,
             {
                 {"a quick tap of one finger does not hold back another",
                  [&](auto& e) {
                      // Finger 9's up is held back, yet finger 2's move, pushed after it, still
                      // counts in this frame, so finger 2 begins at a. The list keeps 9 before 2
                      // because it follows the order of the presses, not the ids.
                      e.PushFingerDown(9, a);
                      e.PushFingerDown(2, b);
                      e.PushFingerUp(9, a);
                      e.PushFingerMove(2, a);
                  },
                  {{9, TouchPhase::Began, a}, {2, TouchPhase::Began, a}}},
                 {"", [&](auto& e) { e.PushFingerMove(2, b); }, {{9, TouchPhase::Ended, a}, {2, TouchPhase::Moved, b}}},
                 {"cancel", [&](auto& e) { e.PushFingerCancel(2); }, {{2, TouchPhase::Canceled, b}}},
                 {"canceled is reported once", nullptr, {}},
             });
}

TEST_F(EventInputTest, LeftMouseButtonDownHeldUp) {
    struct Expect {
        bool down, held, up;
    };
    // Down and up are true for one frame each, while held covers the press frame and excludes the
    // release frame.
    auto check = [](Expect e, const char* what) {
        EXPECT_EQ(Input::GetMouseButtonDown(0), e.down) << what;
        EXPECT_EQ(Input::GetMouseButton(0), e.held) << what;
        EXPECT_EQ(Input::GetMouseButtonUp(0), e.up) << what;
    };
    events->PushMouseButtonDown(0, {300, 400});
    engine.Frame(kFrame);
    check({true, true, false}, "pressed");
    EXPECT_EQ(Input::MousePosition(), Vec2(300, 400));
    EXPECT_FALSE(Input::GetMouseButton(1)) << "only the left button was pressed";
    events->PushMouseMove({310, 420});
    engine.Frame(kFrame);
    check({false, true, false}, "held");
    EXPECT_EQ(Input::MousePosition(), Vec2(310, 420));
    events->PushMouseButtonUp(0, {320, 430});
    engine.Frame(kFrame);
    check({false, false, true}, "released");
    engine.Frame(kFrame);
    check({false, false, false}, "idle");

    // A click between two frames: down first, then up with the motion that followed it.
    events->PushMouseButtonDown(0, {1, 1});
    events->PushMouseButtonUp(0, {1, 1});
    events->PushMouseMove({9, 9});
    engine.Frame(kFrame);
    check({true, true, false}, "click, first frame");
    EXPECT_EQ(Input::MousePosition(), Vec2(1, 1)) << "motion after the held-back up waits with it";
    engine.Frame(kFrame);
    check({false, false, true}, "click, second frame");
    EXPECT_EQ(Input::MousePosition(), Vec2(9, 9));
    // An empty queue shows that the held-back up and move were consumed, not merely reported.
    EXPECT_EQ(events->PendingCount(), 0u);
}

TEST_F(EventInputTest, KeysDownHeldUpIgnoringRepeats) {
    events->PushKeyDown(Key::W);
    events->PushKeyDown(Key::W);  // the platform's key repeat
    engine.Frame(kFrame);
    EXPECT_TRUE(Input::GetKeyDown(Key::W));
    EXPECT_TRUE(Input::GetKey(Key::W));
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    events->PushKeyDown(Key::W);
    engine.Frame(kFrame);
    EXPECT_FALSE(Input::GetKeyDown(Key::W)) << "a repeat is no new press";
    EXPECT_TRUE(Input::GetKey(Key::W));
    // Both keys are released in this batch, but only Escape was also pressed in it. W's up
    // therefore shows in this frame, while Escape's up waits for the next one.
    events->PushKeyUp(Key::W);
    events->PushKeyDown(Key::Escape);
    events->PushKeyUp(Key::Escape);
    engine.Frame(kFrame);
    EXPECT_TRUE(Input::GetKeyUp(Key::W));
    EXPECT_FALSE(Input::GetKey(Key::W));
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_FALSE(Input::GetKeyUp(Key::Escape));
    engine.Frame(kFrame);
    EXPECT_FALSE(Input::GetKeyUp(Key::W));
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape)) << "a press and release between frames still gives the up";
    EXPECT_FALSE(Input::AnyKeyDown());
}

TEST_F(EventInputTest, ReleaseAllLiftsEverythingHeld) {
    events->PushFingerDown(1, {5, 5});
    events->PushMouseButtonDown(0, {5, 5});
    events->PushKeyDown(Key::Space);
    engine.Frame(kFrame);
    // The lifts show up with the next Frame. The finger ends as Canceled, not Ended, at its last
    // known position, whereas the button and the key give ordinary ups.
    events->ReleaseAll();
    engine.Frame(kFrame);
    EXPECT_EQ(Touches(), (std::vector<Seen>{{1, TouchPhase::Canceled, {5, 5}}}));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
}

TEST_F(EventInputTest, PrimaryPointerIsTheFirstTouchElseTheMouse) {
    events->PushMouseButtonDown(0, {7, 8});
    engine.Frame(kFrame);
    Pointer p = Input::PrimaryPointer();
    EXPECT_EQ(p.id, -1);
    EXPECT_TRUE(p.down && p.held);
    EXPECT_EQ(p.position, Vec2(7, 8));
    // The mouse button is still held here, so this also shows that a touch takes precedence over a
    // pressed mouse.
    events->PushFingerDown(3, {1, 2});
    events->PushFingerDown(5, {3, 4});
    engine.Frame(kFrame);
    p = Input::PrimaryPointer();
    EXPECT_EQ(p.id, 3);
    EXPECT_TRUE(p.down && p.held && !p.up);
    // A lifted finger stays in the list for its Ended frame, so finger 3 is still the primary
    // pointer although finger 5 is down. A caller can thus see the up of the pointer it was
    // following.
    events->PushFingerUp(3, {1, 2});
    engine.Frame(kFrame);
    p = Input::PrimaryPointer();
    EXPECT_EQ(p.id, 3);
    EXPECT_TRUE(p.up && !p.held);
}

TEST_F(EventInputTest, ATapBeginsOnlyOnTheFrameThePrimaryPointerGoesDown) {
    events->PushMouseButtonDown(0, {7, 8});
    engine.Frame(kFrame);
    EXPECT_TRUE(Input::TapBeganThisFrame());
    engine.Frame(kFrame);
    EXPECT_FALSE(Input::TapBeganThisFrame());  // held
    // The mouse release and the touch fall into one frame; the primary pointer changes from the
    // mouse to finger 3, whose own press makes this a new tap.
    events->PushMouseButtonUp(0, {7, 8});
    events->PushFingerDown(3, {1, 2});
    engine.Frame(kFrame);
    EXPECT_TRUE(Input::TapBeganThisFrame());
    events->PushFingerDown(5, {3, 4});
    engine.Frame(kFrame);
    EXPECT_FALSE(Input::TapBeganThisFrame());  // a second finger while the first is held
}

TEST(Input, ReadsAsNothingPressedWithoutAnInputSystem) {
    EXPECT_EQ(Input::TouchCount(), 0);  // no engine at all
    engine::Engine engine;
    engine.Frame(kFrame);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetKey(Key::W));
    // Without an input system the state still has a usable screen size, 1080 by 1920, rather than
    // zero.
    EXPECT_EQ(Input::State().screenSize, Vec2(1080, 1920));
    try {
        Input::GetTouch(0);
        // Reached only if GetTouch returned normally; any exception type other than out_of_range
        // would leave the test and fail it too.
        ADD_FAILURE() << "GetTouch past the count must throw";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "GetTouch(0): there are 0 touches this frame; check TouchCount() first");
    }
}

TEST(Input, SystemWithoutSourceCarriesTheEnginesScreenSize) {
    engine::Engine engine;
    engine.SetScreenSize({720, 1280});
    engine.AddSystem(std::make_unique<InputSystem>());
    engine.Frame(kFrame);
    EXPECT_EQ(Input::State().screenSize, Vec2(720, 1280));
    // The size is carried over during Frame, so a change is expected to show after the next frame
    // and not only when the system is added.
    engine.SetScreenSize({1920, 1080});
    engine.Frame(kFrame);
    EXPECT_EQ(Input::State().screenSize, Vec2(1920, 1080));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST(Keys, NamesRoundTrip) {
    // Value 0 is left out of the round trip. The cast relies on the keys filling 1 to kKeyCount -
    // 1 without gaps, each with a name of its own; two keys sharing a name would fail here.
    for (int32_t i = 1; i < kKeyCount; ++i) {
        const Key key = static_cast<Key>(i);
        EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
    }
    // Lookup ignores case in these names, and a digit key answers to both its full name and the
    // bare digit. Text that names no key gives nullopt, including the prefix "Digit" alone.
    EXPECT_EQ(KeyFromName("w"), Key::W);
    EXPECT_EQ(KeyFromName("escape"), Key::Escape);
    EXPECT_EQ(KeyFromName("Digit7"), Key::Digit7);
    EXPECT_EQ(KeyFromName("7"), Key::Digit7);
    EXPECT_EQ(KeyFromName("Digit"), std::nullopt);
    EXPECT_EQ(KeyFromName("None"), std::nullopt);
    EXPECT_EQ(KeyFromName(""), std::nullopt);
}
