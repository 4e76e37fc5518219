/*
 * Opens an SDL window with a current OpenGL context and, when asked, Dear ImGui on top, and takes
 * them down in reverse order. The constructor does all the set-up, and its order matters: hints
 * and environment before the video subsystem, GL attributes before the window, the context before
 * the swap interval and the overlay. When the window or context cannot be made it releases what
 * SDL had given and throws, while missing vsync or a failed overlay only logs a warning. The other
 * methods work through the handles kept in Impl.
 */
#include "engine/platform/window.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>
#endif

#include "engine/core/log.h"

namespace engine::platform {

// Both handles are set once the constructor has returned, so the methods use them without a test.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // True only when both ImGui backends started.
    bool imgui = false;
    bool vsync = false;  // as the driver answered once the swap interval was set
};

namespace {
[[noreturn]] void Fail(const std::string& step) {
    throw WindowError("cannot open the window: " + step + " failed: " + SDL_GetError());
}

// Read by the driver when it first opens the display, so before the window; what the user set stays.
void PrepareSoftwareRasteriser() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    if (std::getenv("LP_NUM_THREADS")) return;
    cpu_set_t cpus;
    // Counts the cores this process is allowed to use, which can be fewer than the machine has. If
    // the query fails the count is 0 and the variable stays unset.
    const int cores = sched_getaffinity(0, sizeof(cpus), &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
    if (const int threads = SoftwareRasteriserThreads(cores); threads > 0)
        setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
#endif
}
}  // namespace

// 4 cores give 8 threads, 12 give 16 because of the limit, and 0 gives 0, on which the caller
// leaves the environment alone.
int SoftwareRasteriserThreads(int cores) {
    constexpr int kMost = 16;  // beyond this no frame got faster, only the threads more
    return cores <= 0 ? 0 : std::min(2 * cores, kMost);
}

// The destructor does not run when a constructor throws, so each failing step below has to release
// what came before it.
Window::Window(const WindowConfig& config) : _impl(std::make_unique<Impl>()) {
    if (config.width < 1 || config.height < 1)
        throw WindowError("cannot open the window: size " + std::to_string(config.width) + "x" +
                          std::to_string(config.height) + " must be at least 1x1");
    // A finger on a touch screen must not also arrive as a mouse click, and the reverse.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    PrepareSoftwareRasteriser();
    // SDL counts these initialisations; each success needs one matching SDL_QuitSubSystem, on the
    // failure paths as well as in the destructor.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) Fail("SDL video initialisation");
#ifdef __EMSCRIPTEN__
    // The browser offers WebGL2, which is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    constexpr const char* kOverlayShaderVersion = "#version 300 es";
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // The overlay's shaders are compiled with this version line, so it has to suit the context
    // requested above: 3.3 core takes 330.
    constexpr const char* kOverlayShaderVersion = "#version 330 core";
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    _impl->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                     config.height, flags);
    if (!_impl->window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        Fail("creating an OpenGL window (" + std::to_string(config.width) + "x" + std::to_string(config.height) + ")");
    }
    _impl->context = SDL_GL_CreateContext(_impl->window);
    if (!_impl->context) {
        // Copied before the clean-up, whose SDL calls may replace the error text.
        const std::string reason = SDL_GetError();
        SDL_DestroyWindow(_impl->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw WindowError("cannot open the window: creating an OpenGL 3.3 core context failed: " + reason);
    }
    // The swap interval and the overlay's GL set-up act on the current context.
    SDL_GL_MakeCurrent(_impl->window, _impl->context);
    // Adaptive vsync where offered, else plain vsync; some drivers offer neither.
    if (config.vsync && SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0)
        log::Warning("vsync is not available: {}", SDL_GetError());
    if (!config.vsync) SDL_GL_SetSwapInterval(0);
    // Asked of SDL, not taken from the config, since the request may have been refused. Adaptive
    // vsync reads as -1, hence the comparison with 0. When false, the main loop spaces the frames
    // itself.
    _impl->vsync = SDL_GL_GetSwapInterval() != 0;
    if (config.imgui) {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini left in the working folder
        ImGui::StyleColorsDark();
        _impl->imgui = ImGui_ImplSDL2_InitForOpenGL(_impl->window, _impl->context) &&
                       ImGui_ImplOpenGL3_Init(kOverlayShaderVersion);
        if (!_impl->imgui) log::Warning("the immediate-mode overlay could not start; it stays off");
    }
    const Vec2 drawable = DrawableSize();
    log::Info("Window {}x{} ({}x{} pixels), video driver {}", static_cast<int>(WindowSize().x),
              static_cast<int>(WindowSize().y), static_cast<int>(drawable.x), static_cast<int>(drawable.y),
              VideoDriver());
}

bool Window::HasVsync() const { return _impl->vsync; }

Window::~Window() {
    // The ImGui context can exist without running backends, so the two are tested separately. The
    // backends go first, while the ImGui and GL contexts they use still exist.
    if (ImGui::GetCurrentContext()) {
        if (_impl->imgui) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
        }
        ImGui::DestroyContext();
    }
    SDL_GL_DeleteContext(_impl->context);
    SDL_DestroyWindow(_impl->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vec2 Window::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_impl->window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Asked of SDL on every call, so a resize needs no bookkeeping here.
Vec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_impl->window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

bool Window::HasImGui() const { return _impl->imgui; }

// With vsync the swap can block until the display refreshes; RunFrame counts that wait as part of
// the frame's time.
void Window::Present() { SDL_GL_SwapWindow(_impl->window); }

void* Window::NativeHandle() const { return _impl->window; }

std::string Window::VideoDriver() const {
    // SDL returns null when no video driver is initialised, and a std::string must not be built
    // from null.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver ? driver : "none";
}

}  // namespace engine::platform
