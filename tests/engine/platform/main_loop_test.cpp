/*
 * Drives the main loop one frame at a time on a real window and checks what the engine sees
 * afterwards: screen size, input, frame time, quitting and the renderer in use. Tests push events
 * into SDL's queue, call RunFrame, which passes them to that frame's input, and then read the
 * static Input and Time state. Window, engine and loop come from the fixture, and a test that
 * needs another loop configuration destroys the first loop before it makes the next. The frame cap
 * tests need no window, as they call plain functions.
 */
#include "engine/platform/main_loop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/script_source.h"
#include "engine/input/tap_script.h"
#include "engine/render/camera.h"
#include "window_fixture.h"

using engine::Vec2;

namespace {

class MainLoopTest : public window_test::WindowFixture {
protected:
    // SDL copies the event into its queue and returns 1 when it was added. A failed ASSERT here
    // leaves this helper but not the test that called it.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
};

TEST_F(MainLoopTest, TheScreenSizeIsTheDrawableSize) {
    EXPECT_EQ(engine.ScreenSize(), window->DrawableSize());
    // On a high-DPI display the drawable has more pixels than the window has points, so equality
    // cannot be expected.
    EXPECT_GE(window->DrawableSize().x, window->WindowSize().x);
    EXPECT_NE(render->Backend().Description(), "null");
}

TEST_F(MainLoopTest, EventsReachTheInputOfTheFrameTheyArriveIn) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 20;
    Push(down);
    EXPECT_TRUE(loop->RunFrame(1.0f / 60.0f));
    EXPECT_TRUE(engine::input::Input::GetMouseButtonDown(0));
    // SDL gives points from the top left, the engine pixels from the bottom left. At scale 1 in a
    // window 240 high, a click at (10, 20) becomes (10, 220).
    const Vec2 scale = window->DrawableSize() / window->WindowSize();
    EXPECT_EQ(engine::input::Input::MousePosition(), Vec2(10 * scale.x, window->DrawableSize().y - 20 * scale.y));
    // With no new event the button stays held, but the "down" edge lasts for one frame only.
    EXPECT_TRUE(loop->RunFrame(1.0f / 60.0f));
    EXPECT_TRUE(engine::input::Input::GetMouseButton(0));
    EXPECT_FALSE(engine::input::Input::GetMouseButtonDown(0));
}

TEST_F(MainLoopTest, FrameTimeIsClampedAndEachCallRunsOneFrame) {
    // A long frame is cut to 0.1 s and a negative one raised to 0. Both still run and draw, which
    // is why the counts below reach 2.
    loop->RunFrame(5.0f);
    EXPECT_FLOAT_EQ(engine::Time::UnscaledDeltaTime(), 0.1f);
    loop->RunFrame(-1.0f);
    EXPECT_FLOAT_EQ(engine::Time::UnscaledDeltaTime(), 0.0f);
    EXPECT_EQ(engine::Time::FrameCount(), 2u);
    EXPECT_EQ(loop->FrameCount(), 2u);
    EXPECT_EQ(render->FramesDrawn(), 2u);
}

TEST_F(MainLoopTest, ClosingOrEscapeEndsTheLoop) {
    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    Push(escape);
    // The return value says whether to go on. The frame itself still runs, so the key press is
    // visible after the call.
    EXPECT_FALSE(loop->RunFrame(1.0f / 60.0f));
    EXPECT_TRUE(engine::input::Input::GetKeyDown(engine::input::Key::Escape)) << "the game still sees the key";

    // Plain assignment would build the second loop while the first still existed, and the first
    // one's teardown, which puts the null renderer back, would then run last.
    loop.reset();
    loop = std::make_unique<engine::platform::MainLoop>(engine, *window,
                                                        engine::platform::MainLoopConfig{.quitOnEscape = false});
    Push(escape);
    EXPECT_TRUE(loop->RunFrame(1.0f / 60.0f));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(loop->RunFrame(1.0f / 60.0f));
    EXPECT_TRUE(loop->QuitRequested());
}

TEST_F(MainLoopTest, EndingTheLoopGivesTheNullRendererBack) {
    loop.reset();
    EXPECT_EQ(render->Backend().Description(), "null");
    engine.Frame(1.0f / 60.0f);  // no GL calls without the loop: nothing to crash on
    // Stays at 0 because the loop ran no frame and the one under the null renderer is not counted.
    EXPECT_EQ(render->FramesDrawn(), 0u);
}

}  // namespace

namespace {

TEST_F(MainLoopTest, WithoutWindowInputAnotherSourceKeepsPlayingAndWindowPressesGoNowhere) {
    // The fixture's loop installed the window's source; a scripted run replaces it first.
    loop.reset();
    auto script = std::make_unique<engine::input::ScriptInputSource>(engine::input::ParseTapScript("0 tap 5 5"));
    // Taken before the move, to check later that the same source is still installed. The input
    // system owns it from then on.
    engine::input::InputSource* scripted = script.get();
    input->SetSource(std::move(script));
    loop = std::make_unique<engine::platform::MainLoop>(engine, *window,
                                                        engine::platform::MainLoopConfig{.windowInput = false});
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 300;
    down.button.y = 300;
    Push(down);
    EXPECT_TRUE(loop->RunFrame(1.0f / 60.0f));
    EXPECT_EQ(input->Source(), scripted);
    ASSERT_TRUE(engine::input::Input::GetMouseButtonDown(0)) << "the script's tap";
    EXPECT_EQ(engine::input::Input::MousePosition(), Vec2(5, 5)) << "not the window's click";
}

}  // namespace

namespace {

SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;  // normalised to the window
    e.tfinger.y = y;
    return e;
}

TEST_F(MainLoopTest, FingersPushedIntoSdlsQueueReachTheInputWithTheirIdsAndPhases) {
    using engine::input::Input;
    using engine::input::TouchPhase;
    // SDL's ids 77 and 91 become 0 and 1, in the order the fingers land.
    Push(FingerEvent(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
    Push(FingerEvent(SDL_FINGERDOWN, 91, 0.1f, 0.9f));
    loop->RunFrame(1.0f / 60.0f);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    const Vec2 size = window->DrawableSize();
    // In a 320x240 drawable this is (160, 240 - 60) = (160, 180).
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(0.5f * size.x, size.y - 0.25f * size.y)) << "bottom-left pixels";

    Push(FingerEvent(SDL_FINGERMOTION, 77, 0.6f, 0.25f));
    loop->RunFrame(1.0f / 60.0f);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The second finger sent no event this frame, yet it is still reported because it is down.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);

    Push(FingerEvent(SDL_FINGERUP, 77, 0.6f, 0.25f));
    loop->RunFrame(1.0f / 60.0f);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    loop->RunFrame(1.0f / 60.0f);
    ASSERT_EQ(Input::TouchCount(), 1) << "an ended touch is reported once";
    // The remaining finger moves to index 0 but keeps its id, so index and id must not be mixed
    // up.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
}

}  // namespace

TEST(FrameCap, AFastFrameWaitsOutTheRestOfItsShareAndASlowOneNotAtAll) {
    // The wait is the frame's share less the time already used: 16.67 ms - 1 ms = 15.67 ms. A
    // frame of 50 ms is over its share and gives 0, not a negative wait.
    EXPECT_NEAR(engine::platform::FrameCapWait(0.001, 60.0), 1.0 / 60.0 - 0.001, 1e-12);
    EXPECT_NEAR(engine::platform::FrameCapWait(0.0, 30.0), 1.0 / 30.0, 1e-12);
    EXPECT_EQ(engine::platform::FrameCapWait(0.05, 60.0), 0.0);
    EXPECT_EQ(engine::platform::FrameCapWait(0.001, 0.0), 0.0) << "no cap";
}

TEST(FrameCap, TheEnginesTargetFrameRateWinsOverVsyncAndTheDefaultCap) {
    using engine::platform::FrameRateCap;
    // A positive target wins even with vsync on. Zero or less means no target; then vsync yields
    // 0, which FrameCapWait takes as no cap, and without vsync the last argument applies.
    EXPECT_EQ(FrameRateCap(30, true, 60.0), 30.0);
    EXPECT_EQ(FrameRateCap(200, false, 60.0), 200.0);
    EXPECT_EQ(FrameRateCap(-1, false, 60.0), 60.0) << "no target: the loop's own cap";
    EXPECT_EQ(FrameRateCap(0, true, 60.0), 0.0) << "no target with vsync: no cap";
}
