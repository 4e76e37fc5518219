/*
 * Checks how SDL events become engine input, using events built by hand so that no window is
 * needed. Feed translates one event and returns what it means for the loop, such as quit or
 * resize, while any input it carries waits in the source. NextFrame then turns the waiting input
 * into one frame's state, on which the assertions are made. Translator and source last for a whole
 * test, so held keys and finger ids carry over from frame to frame.
 */
#include "engine/platform/internal/sdl_events.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input_state.h"

using engine::Vec2;
using engine::input::EventInputSource;
using engine::input::InputState;
using engine::input::Key;
using engine::input::TouchPhase;
using engine::platform::EventOutcome;
using engine::platform::ScreenMapping;
using engine::platform::SdlEventTranslator;

namespace {

// A high-DPI window: 100x200 points, 200x400 pixels.
constexpr ScreenMapping kScreen{{100, 200}, {200, 400}};

// Motion and button events use different members of SDL's union, so the fields must go to the one
// that matches the type. The button is ignored for motion.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y, e.motion.which = which;
    } else {
        e.button.x = x, e.button.y = y, e.button.button = button, e.button.which = which;
    }
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
}

SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

class SdlEvents : public ::testing::Test {
protected:
    EventOutcome Feed(const SDL_Event& e) { return translator.Translate(e, kScreen, source); }
    // Returns the same object on each call, so references from earlier calls show the newest
    // frame. Finish checking one frame before asking for the next.
    const InputState& NextFrame() {
        state.Clear();
        source.BuildFrame({}, state);
        return state;
    }

    SdlEventTranslator translator;
    EventInputSource source;
    InputState state;
};

TEST_F(SdlEvents, MouseIsScaledToPixelsFromTheBottomLeft) {
    Feed(Mouse(SDL_MOUSEMOTION, 10, 20));
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT));
    const InputState& s = NextFrame();
    EXPECT_EQ(s.mousePosition, Vec2(20, 360)) << "x doubled; y doubled and flipped";
    EXPECT_TRUE(s.GetMouseButtonDown(engine::input::kLeftMouseButton));
    EXPECT_TRUE(s.GetMouseButtonDown(engine::input::kRightMouseButton)) << "SDL's button 3 is the engine's 1";
    EXPECT_FALSE(s.GetMouseButtonDown(engine::input::kMiddleMouseButton));
}

TEST_F(SdlEvents, MouseEventsMadeUpFromTouchesAreDropped) {
    // SDL can make mouse events out of touches and marks them with this device id. Passing them on
    // as well would report one tap both as a touch and as a click.
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    Feed(Mouse(SDL_MOUSEMOTION, 10, 20, 0, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(source.PendingCount(), 0u);
}

TEST_F(SdlEvents, TouchesGetSmallFingerIdsAndBottomLeftPixels) {
    Feed(Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f));
    Feed(Finger(SDL_FINGERDOWN, 42, 1.0f, 1.0f));
    const InputState& first = NextFrame();
    ASSERT_EQ(first.TouchCount(), 2);
    EXPECT_EQ(first.GetTouch(0).fingerId, 0);
    // 0.25 * 200 = 50 across and 400 - 0.25 * 400 = 300 up. The second finger, at (1, 1), is in
    // SDL's bottom right corner and so lands at (200, 0).
    EXPECT_EQ(first.GetTouch(0).position, Vec2(50, 300));
    EXPECT_EQ(first.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(first.GetTouch(1).fingerId, 1);
    EXPECT_EQ(first.GetTouch(1).position, Vec2(200, 0));

    // A move and a lift in the same frame merge into one touch that has the last position and the
    // Ended phase.
    Feed(Finger(SDL_FINGERMOTION, 9001, 0.5f, 0.5f));
    Feed(Finger(SDL_FINGERUP, 9001, 0.5f, 0.5f));
    Feed(Finger(SDL_FINGERMOTION, 777, 0.5f, 0.5f));  // never went down: ignored
    const InputState& second = NextFrame();
    ASSERT_EQ(second.TouchCount(), 2);
    EXPECT_EQ(second.GetTouch(0).position, Vec2(100, 200));
    EXPECT_EQ(second.GetTouch(0).phase, TouchPhase::Ended);
    const InputState& third = NextFrame();
    ASSERT_EQ(third.TouchCount(), 1);
    EXPECT_EQ(third.GetTouch(0).fingerId, 1);

    // Id 0 is free again since the first finger lifted. The new touch is listed after the older
    // one, so id 0 sits at index 1.
    Feed(Finger(SDL_FINGERDOWN, 5, 0, 0));
    NextFrame();
    const InputState& fourth = NextFrame();
    ASSERT_EQ(fourth.TouchCount(), 2);
    EXPECT_EQ(fourth.GetTouch(1).fingerId, 0) << "a new finger takes the lowest free id";
}

TEST_F(SdlEvents, KeysMapByScancodeAndRepeatsAreIgnored) {
    // The rows include the ends of the letter, digit and function key ranges. Digit 0 has a row of
    // its own because its scancode comes after 9, not before 1. The back key shares Escape.
    const std::pair<SDL_Scancode, Key> cases[] = {
        {SDL_SCANCODE_A, Key::A},           {SDL_SCANCODE_W, Key::W},
        {SDL_SCANCODE_Z, Key::Z},           {SDL_SCANCODE_0, Key::Digit0},
        {SDL_SCANCODE_1, Key::Digit1},      {SDL_SCANCODE_9, Key::Digit9},
        {SDL_SCANCODE_F1, Key::F1},         {SDL_SCANCODE_F12, Key::F12},
        {SDL_SCANCODE_ESCAPE, Key::Escape}, {SDL_SCANCODE_AC_BACK, Key::Escape},
        {SDL_SCANCODE_SPACE, Key::Space},   {SDL_SCANCODE_RIGHT, Key::RightArrow},
        {SDL_SCANCODE_RALT, Key::RightAlt},
    };
    for (const auto& [code, key] : cases)
        EXPECT_EQ(engine::platform::KeyFromScancode(code), key) << SDL_GetScancodeName(code);
    EXPECT_EQ(engine::platform::KeyFromScancode(SDL_SCANCODE_CAPSLOCK), std::nullopt);

    Feed(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W));
    Feed(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, 1));
    Feed(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_CAPSLOCK));
    // Only the first W press is queued: the auto-repeat and the key without a mapping add nothing.
    EXPECT_EQ(source.PendingCount(), 1u);
    EXPECT_TRUE(NextFrame().GetKeyDown(Key::W));
    Feed(KeyEvent(SDL_KEYUP, SDL_SCANCODE_W));
    EXPECT_TRUE(NextFrame().GetKeyUp(Key::W));
}

TEST_F(SdlEvents, WindowEventsReportQuitResizeAndReleaseOnFocusLoss) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(Feed(quit), EventOutcome::Quit);
    EXPECT_EQ(Feed(Window(SDL_WINDOWEVENT_CLOSE)), EventOutcome::Quit);
    EXPECT_EQ(Feed(Window(SDL_WINDOWEVENT_SIZE_CHANGED)), EventOutcome::Resized);
    // Window events that need no action give None.
    EXPECT_EQ(Feed(Window(SDL_WINDOWEVENT_MOVED)), EventOutcome::None);
    EXPECT_EQ(Feed(Window(SDL_WINDOWEVENT_FOCUS_GAINED)), EventOutcome::FocusGained);

    Feed(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    Feed(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
    // Uses up the presses, so that the next frame shows nothing but the effect of losing focus.
    NextFrame();
    // A key let go while another window has the focus may send no key-up here. Without this
    // release it would stay held.
    EXPECT_EQ(Feed(Window(SDL_WINDOWEVENT_FOCUS_LOST)), EventOutcome::FocusLost);
    const InputState& released = NextFrame();
    EXPECT_TRUE(released.GetKeyUp(Key::Space));
    ASSERT_EQ(released.TouchCount(), 1);
    // Leaves the exact phase open and asks only that the finger no longer counts as resting.
    EXPECT_NE(released.GetTouch(0).phase, TouchPhase::Stationary);
}

}  // namespace
