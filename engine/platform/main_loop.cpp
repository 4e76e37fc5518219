#include "engine/platform/main_loop.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/input/input_system.h"
#include "engine/platform/internal/sdl_events.h"
#include "engine/platform/window.h"
#include "engine/render/gl_backend.h"
#include "engine/render/render_system.h"

namespace engine::platform {

namespace {

// The GL driver frees and allocates buffers of several megabytes every frame. By default glibc
// serves those from fresh mappings and trims the heap after each free, so every frame pays the page
// faults of memory it just gave back; a fixed high threshold keeps them in the heap for reuse.
void KeepLargeBlocksInTheHeap() {
#if defined(__GLIBC__)
    constexpr int kLargeBlock = 64 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    mallopt(M_TRIM_THRESHOLD, kLargeBlock);
#endif
}

}  // namespace

MainLoop::MainLoop(Engine& engine, Window& window, MainLoopConfig config)
    : _engine(engine), _window(window), _config(config), _translator(std::make_unique<SdlEventTranslator>()) {
    KeepLargeBlocksInTheHeap();
    auto* inputSystem = engine.GetSystem<input::InputSystem>();
    if (!inputSystem) inputSystem = &engine.AddSystem(std::make_unique<input::InputSystem>());
    if (_config.windowInput) {
        auto events = std::make_unique<input::EventInputSource>();
        _events = events.get();
        inputSystem->SetSource(std::move(events));
    }

    auto* renderSystem = engine.GetSystem<render::RenderSystem>();
    if (!renderSystem) renderSystem = &engine.AddSystem(std::make_unique<render::RenderSystem>());
    renderSystem->SetBackend(render::CreateGlBackend());
    UpdateScreenSize();
}

MainLoop::~MainLoop() {
    // The GL objects go while the window's context is still there.
    if (auto* renderSystem = _engine.GetSystem<render::RenderSystem>()) renderSystem->SetBackend(nullptr);
    if (auto* inputSystem = _engine.GetSystem<input::InputSystem>();
        _events && inputSystem && inputSystem->Source() == _events)
        inputSystem->SetSource(nullptr);
}

void MainLoop::UpdateScreenSize() { _engine.SetScreenSize(_window.DrawableSize()); }

void MainLoop::PollEvents() {
    const ScreenMapping screen{_window.WindowSize(), _window.DrawableSize()};
    // Without window input the events still come (quit, resize), but their presses go nowhere.
    input::EventInputSource discarded;
    input::EventInputSource& sink = _events ? *_events : discarded;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (_window.HasImGui()) ImGui_ImplSDL2_ProcessEvent(&event);
        switch (_translator->Translate(event, screen, sink)) {
            case EventOutcome::Quit: _quit = true; break;
            case EventOutcome::Resized: UpdateScreenSize(); break;
            case EventOutcome::FocusLost:
                if (_config.onFocusChanged) _config.onFocusChanged(false);
                break;
            case EventOutcome::FocusGained:
                if (_config.onFocusChanged) _config.onFocusChanged(true);
                break;
            default: break;
        }
        if (_config.quitOnEscape && event.type == SDL_KEYDOWN &&
            (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE || event.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
            _quit = true;
    }
}

double FrameCapWait(double frameSeconds, double maxFramesPerSecond) {
    if (!(maxFramesPerSecond > 0)) return 0;
    return std::max(0.0, 1.0 / maxFramesPerSecond - frameSeconds);
}

double FrameRateCap(int32_t targetFrameRate, bool vsync, double maxFramesPerSecond) {
    if (targetFrameRate > 0) return targetFrameRate;
    return vsync ? 0.0 : maxFramesPerSecond;
}

bool MainLoop::RunFrame() {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const uint64_t now = SDL_GetPerformanceCounter();
    const float dt =
        _lastCounter == 0 ? 1.0f / 60.0f : static_cast<float>(static_cast<double>(now - _lastCounter) / frequency);
    _lastCounter = now;
    const bool open = RunFrame(dt);
    const double cap = FrameRateCap(_engine.GetTime().targetFrameRate, _window.HasVsync(), _config.maxFramesPerSecond);
    const double took = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
    if (const double wait = FrameCapWait(took, cap); wait > 0) SDL_Delay(static_cast<uint32_t>(wait * 1000.0));
    return open;
}

bool MainLoop::RunFrame(float unscaledDeltaTime) {
    PollEvents();
    if (_window.HasImGui()) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
    }
    _engine.Frame(std::clamp(unscaledDeltaTime, 0.0f, _config.maxDeltaTime));
    // The renderer ends the overlay's frame when it draws; if nothing drew, end it here.
    if (ImGuiContext* context = ImGui::GetCurrentContext(); context && context->WithinFrameScope) ImGui::EndFrame();
    _window.Present();
    ++_frames;
    return !_quit;
}

}  // namespace engine::platform
