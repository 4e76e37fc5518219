#pragma once
// The main loop as a function that runs one frame, so a host that drives frames itself (a browser)
// can call it, and a desktop program simply calls it until it returns false:
//
//   platform::Window window({.width = 720, .height = 1280});
//   engine::Engine engine;
//   platform::MainLoop loop(engine, window);
//   while (loop.RunFrame()) {}
//
// One frame: poll SDL's events into the input system's EventInputSource; begin the immediate-mode
// overlay's frame; engine.Frame(real seconds since the previous frame, at most maxDeltaTime), which
// draws at its render step; present.
//
// The loop puts an EventInputSource into the engine's InputSystem and the OpenGL renderer into its
// RenderSystem (adding either system when the engine has none) and gives the null renderer back
// when it ends, so destroy the loop before the window.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/engine.h"
#include "engine/input/event_source.h"

namespace engine::platform {

class Window;
class SdlEventTranslator;

struct MainLoopConfig {
    // A longer frame (a stall, a debugger) is cut to this, so physics does not leap.
    float maxDeltaTime = 0.1f;
    // Escape (or a phone's back button) ends the loop, as closing the window does.
    bool quitOnEscape = true;
    // The window's touches, mouse and keys feed the engine's input. Off when another source
    // (a tap script) plays the game in the window.
    bool windowInput = true;
    // Without vsync the loop would spin as fast as the machine allows: on the real clock, frames
    // are then spaced to at most this many per second.
    float maxFramesPerSecond = 60.0f;
    // Called with false when the window loses the keyboard focus and true when it gets it back
    // (music pauses while the player is elsewhere).
    std::function<void(bool focused)> onFocusChanged = nullptr;
};

// How long to wait after a frame that took `frameSeconds` so frames come at most `maxFramesPerSecond`
// apart; 0 when the frame already took that long or there is no cap (0 or less).
double FrameCapWait(double frameSeconds, double maxFramesPerSecond);

// The frames per second the loop holds to: the engine's target frame rate (Time::TargetFrameRate)
// when one is set, even with vsync; else `maxFramesPerSecond` without vsync; else none (0).
double FrameRateCap(int32_t targetFrameRate, bool vsync, double maxFramesPerSecond);

class MainLoop {
public:
    // Throws render::RenderError when the OpenGL renderer cannot start in the window's context.
    MainLoop(Engine& engine, Window& window, MainLoopConfig config = {});
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    // One frame on the real clock, spaced by FrameRateCap. False once the loop should end (the
    // frame still ran).
    bool RunFrame();
    // One frame of exactly `unscaledDeltaTime` seconds (clamped to 0..maxDeltaTime), for tests and
    // repeatable recordings.
    bool RunFrame(float unscaledDeltaTime);

    bool QuitRequested() const { return _quit; }
    void RequestQuit() { _quit = true; }
    // The source the window's events go to; only with MainLoopConfig::windowInput.
    input::EventInputSource& Events() { return *_events; }
    uint64_t FrameCount() const { return _frames; }

private:
    void PollEvents();
    void UpdateScreenSize();

    Engine& _engine;
    Window& _window;
    MainLoopConfig _config;
    input::EventInputSource* _events = nullptr;  // owned by the engine's InputSystem
    std::unique_ptr<SdlEventTranslator> _translator;
    uint64_t _lastCounter = 0;
    uint64_t _frames = 0;
    bool _quit = false;
};

}  // namespace engine::platform
