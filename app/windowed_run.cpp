// The program with a window: the first scene (or --scene) played on the real clock, or a fixed
// clock when a screenshot is due, so the picture at --at seconds is the same on any machine.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "app/run.h"
#include "app/systems.h"
#include "engine/content/content_source.h"
#include "engine/content/errors.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/main_loop.h"
#include "engine/platform/persistent_path.h"
#include "engine/platform/window.h"
#include "engine/render/backend.h"
#include "engine/render/render_system.h"
#include "game/registration.h"
#include "game/scenes/game_start_initializer_in_editor.h"

namespace app {

namespace {

void Fail(const std::string& text) { std::fprintf(stderr, "pillowhop: %s\n", text.c_str()); }

// Frames of 1/60 s until the screenshot's frame, which starts at `at` seconds (rounded to a frame).
int RunToScreenshot(engine::platform::MainLoop& loop, engine::render::RenderSystem& render, const Options& options) {
    const auto shotFrame = static_cast<int64_t>(std::llround(*options.screenshotAt / kHeadlessFrame));
    for (int64_t frame = 0;; ++frame) {
        if (frame == shotFrame) render.RequestScreenshot(options.screenshot);
        const bool open = loop.RunFrame(kHeadlessFrame);
        if (frame == shotFrame) {
            if (!render.ScreenshotTaken()) {
                Fail(render.LastScreenshotError());
                return 1;
            }
            engine::log::Info("Screenshot at {:.3f} s written to {}", static_cast<double>(frame) * kHeadlessFrame,
                              options.screenshot);
            return 0;
        }
        if (!open) {
            Fail("the window was closed before the screenshot at " + std::to_string(*options.screenshotAt) + " s");
            return 1;
        }
    }
}

}  // namespace

int RunWindowed(const Options& options) {
    const std::filesystem::path root = ContentRoot(options);
    engine::content::Registry registry;
    game::RegisterGameTypes(registry);
    engine::content::Resources resources(root, registry);
    std::unique_ptr<engine::content::ContentSource> source;
    try {
        source = std::make_unique<engine::content::ContentSource>(root, registry, resources);
    } catch (const engine::content::ContentError& e) {
        Fail(e.what());
        return 1;
    }
    const auto& build = source->BuildScenes();
    if (build.empty()) {
        Fail("the build list of " + root.string() + " names no scene");
        return 1;
    }
    if (!options.scene.empty() && std::find(build.begin(), build.end(), options.scene) == build.end()) {
        Fail("--scene: '" + options.scene + "' is not a scene of the build list");
        return 2;
    }
    if (!options.dataDir.empty()) engine::platform::SetPersistentDataPath(options.dataDir);

    std::unique_ptr<engine::platform::Window> window;
    try {
        window = std::make_unique<engine::platform::Window>(engine::platform::WindowConfig{
            .width = options.width, .height = options.height, .fullscreen = options.fullscreen});
    } catch (const engine::platform::WindowError& e) {
        Fail(std::string(e.what()) + " (run with --headless, or set SDL_VIDEODRIVER=offscreen where there is no display)");
        return 1;
    }

    engine::content::Resources::SetCurrent(&resources);
    int code = 0;
    {
        engine::Engine engine({.seed = options.seed});
        engine.SetSceneSource(source.get());
        AddGameSystems(engine, nullptr);  // the main loop feeds input from the window's events
        auto& render = engine.AddSystem(std::make_unique<engine::render::RenderSystem>());
        std::unique_ptr<engine::platform::MainLoop> loop;
        try {
            loop = std::make_unique<engine::platform::MainLoop>(engine, *window);
        } catch (const engine::render::RenderError& e) {
            Fail(std::string("the renderer cannot start: ") + e.what());
            code = 1;
        }
        std::shared_ptr<engine::SceneOperation> load;
        if (loop) {
            try {
                load = options.scene.empty() ? engine.LoadScene(build.front())
                                             : Core::GameStartInitializerInEditor::StartFromScene(options.scene);
            } catch (const std::exception& e) {
                Fail("--scene " + options.scene + ": " + e.what());
                code = 1;
            }
        }
        if (load) {
            const auto failed = [&] { return load->IsDone() && !load->Succeeded(); };
            if (!options.screenshot.empty()) {
                code = RunToScreenshot(*loop, render, options);
            } else {
                // The first frame applies the load; a scene that fails ends the run, as headless.
                bool open = loop->RunFrame();
                while (open && !failed()) open = loop->RunFrame();
            }
            if (failed()) {
                Fail("the first scene '" + load->SceneName() + "' did not load (see the log above)");
                code = 1;
            }
        }
        loop.reset();
    }
    engine::content::Resources::SetCurrent(nullptr);
    return code;
}

}  // namespace app
