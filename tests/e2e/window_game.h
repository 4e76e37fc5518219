#pragma once
// The real game in a real window (SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise),
// stepped by hand at 1/60 s, with a tap script's taps fed in as the window's own touch events.
// Starts from the first scene of the build on a data folder of its own, as a first run does.

#include <filesystem>
#include <memory>
#include <string>

#include "app/systems.h"
#include "engine/content/content_source.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/input/input_system.h"
#include "engine/input/tap_script.h"
#include "engine/platform/main_loop.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "engine/storage/persistent_path.h"
#include "game/registration.h"
#include "game/startup/game_manager.h"
#include "game/startup/game_start_initializer_in_editor.h"
#include "tuned_seed.h"

namespace e2e {

class WindowGame {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Throws engine::platform::WindowError or engine::render::RenderError without a GL context.
    // The seed is the one the headless plays of the tap scripts use: the figure's legs fling at
    // random on each kick, so a script plays the same way only under the same seed.
    // A `level` starts that level by name, as `--scene` does; without, the first run's first level comes up.
    WindowGame(const std::filesystem::path& content, const std::filesystem::path& dataFolder, int width, int height,
               engine::input::TapScript script = {}, uint64_t seed = e2e::kSeed, bool loadingScreen = false,
               const std::string& level = {})
        : _script(std::move(script)),
          _resources(content, Registered()),
          _source(content, _registry, _resources),
          engine({.seed = seed}) {
        engine::storage::SetPersistentDataPath(dataFolder);
        engine::content::Resources::SetCurrent(&_resources);
        // Tap scripts are timed from the level's start, so pictures of play skip the loading screen.
        Core::GameManager::OpenLoadingScreenOverride = loadingScreen;
        window = std::make_unique<engine::platform::Window>(
            engine::platform::WindowConfig{.width = width, .height = height, .resizable = false, .vsync = false});
        engine.SetSceneSource(&_source);
        app::AddGameSystems(engine, nullptr);
        render = &engine.AddSystem(std::make_unique<engine::render::RenderSystem>());
        loop = std::make_unique<engine::platform::MainLoop>(engine, *window);
        Core::GameStartInitializerInEditor::Reset();
        if (level.empty())
            engine.RequestLoadScene(_source.BuildScenes().front());
        else
            Core::GameStartInitializerInEditor::StartFromScene(level);
    }
    ~WindowGame() {
        loop.reset();  // the GL objects go while the window's context is there
        engine::content::Resources::SetCurrent(nullptr);
        Core::GameStartInitializerInEditor::Reset();
        Core::GameManager::OpenLoadingScreenOverride.reset();
    }

    // Seconds of game time run so far.
    double Time() const { return static_cast<double>(_frames) * kFrame; }

    void Frame() {
        FeedTaps();
        loop->RunFrame(kFrame);
        ++_frames;
    }
    // Frames until the game time reaches `seconds` (the frame that ends at it included).
    void RunTo(double seconds) {
        while (Time() + 1e-6 < seconds) Frame();
    }

private:
    engine::content::Registry& Registered() {
        game::RegisterGameTypes(_registry);
        return _registry;
    }
    // A tap goes down in the frame its time falls in and is lifted in the next, as in a headless run.
    void FeedTaps() {
        const double frameTime = static_cast<double>(_frames + 1) * kFrame;
        auto& events = loop->Events();
        const engine::Vec2 screen = engine.ScreenSize();
        while (_next < _script.actions.size() && _script.actions[_next].time <= frameTime + 1e-6) {
            const engine::input::ScriptAction& action = _script.actions[_next++];
            if (action.verb != engine::input::ScriptVerb::Tap) continue;
            const engine::Vec2 at = action.from.Resolve(screen);
            events.PushFingerDown(0, at);
            events.PushMouseButtonDown(engine::input::kLeftMouseButton, at);
            events.PushFingerUp(0, at);
            events.PushMouseButtonUp(engine::input::kLeftMouseButton, at);
        }
    }

    engine::input::TapScript _script;
    size_t _next = 0;
    int64_t _frames = 0;
    engine::content::Registry _registry;
    engine::content::Resources _resources;
    engine::content::ContentSource _source;

public:
    std::unique_ptr<engine::platform::Window> window;
    engine::Engine engine;
    engine::render::RenderSystem* render = nullptr;
    std::unique_ptr<engine::platform::MainLoop> loop;
};

}  // namespace e2e
