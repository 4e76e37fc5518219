#pragma once
// The SDL2 window with an OpenGL 3.3 core context (through libepoxy) and, optionally, Dear ImGui
// on its SDL2 and OpenGL3 backends. One window at a time.
//
// Sizes: the window size is in the desktop's points; the drawable size is in pixels, larger on a
// high-DPI screen. Everything the engine calls "pixels" (input positions, the screen size,
// the renderer's viewport) is drawable pixels.
//
// Without a display, SDL_VIDEODRIVER=offscreen renders through EGL (the "dummy" driver has no GL).

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/math.h"

namespace engine::platform {

class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowConfig {
    std::string title = "pillowhop";
    int width = 720;  // window points; ignored in fullscreen
    int height = 1280;
    bool fullscreen = false;  // the desktop's resolution
    bool resizable = true;
    bool vsync = true;
    bool imgui = true;
};

// How many threads Mesa's software rasteriser is given on a machine with `cores` cores it may run
// on (0: unknown, leave the driver's choice). One per core stalls every frame on whichever thread
// the scheduler has just put off, behind the game's own thread: twice as many keep the cores busy.
int SoftwareRasteriserThreads(int cores);

class Window {
public:
    // Throws WindowError naming the step that failed and SDL's reason (no display, no GL 3.3).
    explicit Window(const WindowConfig& config = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Vec2 WindowSize() const;
    Vec2 DrawableSize() const;
    bool HasImGui() const;
    // Shows the frame drawn since the last call.
    void Present();
    // Whether presenting waits for the display's refresh; false when vsync is off or unavailable.
    bool HasVsync() const;
    // SDL_Window*, for the platform layer's own code.
    void* NativeHandle() const;
    // The SDL video driver in use ("x11", "wayland", "offscreen").
    std::string VideoDriver() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine::platform
