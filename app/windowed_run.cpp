// The program with a window: the first scene (or --scene) played on the real clock, or a fixed
// clock when a screenshot is due, so the picture at --at seconds is the same on any machine.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "app/game_content.h"
#include "app/run.h"
#include "app/systems.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/main_loop.h"
#include "engine/platform/window.h"
#include "engine/render/backend.h"
#include "engine/render/render_system.h"
#include "engine/ui/overlay.h"

namespace app {

namespace {

constexpr float kProblemShownSeconds = 4.0f;

// Frames of 1/60 s until the screenshot's frame, which starts at `at` seconds (rounded to a frame).
int RunToScreenshot(engine::platform::MainLoop& loop, engine::render::RenderSystem& render, const Options& options,
                    const GameContent& content) {
    const auto shotFrame = static_cast<int64_t>(std::llround(*options.screenshotAt / kHeadlessFrame));
    for (int64_t frame = 0;; ++frame) {
        if (frame == shotFrame) render.RequestScreenshot(options.screenshot);
        const bool open = loop.RunFrame(kHeadlessFrame);
        if (std::optional<std::string> problem = content.Problem()) return FailRun(*problem);
        if (frame == shotFrame) {
            if (!render.ScreenshotTaken()) {
                PrintError(render.LastScreenshotError());
                return 1;
            }
            engine::log::Info("Screenshot at {:.3f} s written to {}", static_cast<double>(frame) * kHeadlessFrame,
                              options.screenshot);
            return 0;
        }
        if (!open) {
            PrintError("the window was closed before the screenshot at " + std::to_string(*options.screenshotAt) +
                       " s");
            return 1;
        }
    }
}

// Writes the reason the game cannot start across the window, so a player who started it from a
// desktop sees why it closes.
class ProblemNotice : public engine::Component {
public:
    std::string text;

protected:
    void Update() override {
        const engine::Vec2 screen = GetEngine().ScreenSize();
        engine::ui::Overlay::Label({screen.x * 0.06f, screen.y * 0.45f}, "pillowhop cannot start:", 28,
                                   engine::Vec4(1.0f, 0.85f, 0.3f, 1.0f));
        engine::ui::Overlay::Label({screen.x * 0.06f, screen.y * 0.5f}, text, 22);
    }
};

// Shows `problem` in the window for a few seconds (or until it is closed), then ends the run.
int FailInWindow(engine::Engine& engine, engine::platform::MainLoop& loop, const std::string& problem) {
    engine.PersistentScene().CreateObject("ProblemNotice").AddComponent<ProblemNotice>().text = problem;
    const float until = engine::Time::UnscaledTimeSinceStart() + kProblemShownSeconds;
    while (engine::Time::UnscaledTimeSinceStart() < until && loop.RunFrame()) {}
    return FailRun(problem);
}

}  // namespace

int RunWindowed(const Options& options) {
    std::unique_ptr<engine::input::InputSource> script;
    if (!LoadScript(options, script)) return 2;
    int code = 0;
    std::unique_ptr<GameContent> content = GameContent::Open(options, code);
    if (!content) return code;

    std::unique_ptr<engine::platform::Window> window;
    try {
        window = std::make_unique<engine::platform::Window>(engine::platform::WindowConfig{
            .width = options.width, .height = options.height, .fullscreen = options.fullscreen});
    } catch (const engine::platform::WindowError& e) {
        PrintError(std::string(e.what()) +
                   " (run with --headless, or set SDL_VIDEODRIVER=offscreen where there is no display)");
        return 1;
    }

    engine::Engine engine({.seed = options.seed});
    // Without a script the main loop feeds input from the window's events.
    const bool windowInput = !script;
    AddGameSystems(engine, std::move(script));
    auto& render = engine.AddSystem(std::make_unique<engine::render::RenderSystem>());
    if (options.renderScale) render.SetRenderScale(*options.renderScale);
    engine::audio::AudioSystem* audio = engine.GetSystem<engine::audio::AudioSystem>();
    // A screenshot run stays silent; elsewhere a machine without sound plays on without it.
    if (audio && options.screenshot.empty()) {
        std::string whyNot;
        if (auto device = engine::audio::OpenSdlAudioDevice(whyNot))
            audio->SetDevice(std::move(device));
        else
            engine::log::Info("Audio: playing silently ({})", whyNot);
    }
    std::unique_ptr<engine::platform::MainLoop> loop;
    try {
        loop = std::make_unique<engine::platform::MainLoop>(
            engine, *window,
            engine::platform::MainLoopConfig{.windowInput = windowInput, .onFocusChanged = [audio](bool focused) {
                                                 if (audio) audio->SetMusicPaused(!focused);
                                             }});
    } catch (const engine::render::RenderError& e) {
        PrintError(std::string("the renderer cannot start: ") + e.what());
        return 1;
    }
    const std::shared_ptr<engine::SceneOperation> load = content->StartFirstScene(options);
    if (!load) return 1;
    const auto failed = [&] { return load->IsDone() && !load->Succeeded(); };
    if (!options.screenshot.empty()) {
        code = RunToScreenshot(*loop, render, options, *content);
    } else {
        // The first frame applies the load; a scene that fails ends the run, as headless.
        bool open = loop->RunFrame();
        while (open && !failed()) {
            if (std::optional<std::string> problem = content->Problem()) return FailInWindow(engine, *loop, *problem);
            open = loop->RunFrame();
        }
    }
    if (failed()) {
        PrintError("the first scene '" + load->SceneName() + "' did not load (see the log above)");
        code = 1;
    }
    return code;
}

}  // namespace app
