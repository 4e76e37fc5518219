// The program in a browser page: the same game as the window, but the page drives the frames, the
// save files live in the browser's storage, and nothing may block. The storage is read in first;
// the game starts on the first frame after that, so its save-version check sees the kept files.
// Sound plays through the page's audio context, which the browser keeps suspended until the first
// tap (the page's shell resumes it).

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/game_content.h"
#include "app/run.h"
#include "app/systems.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/browser.h"
#include "engine/platform/main_loop.h"
#include "engine/platform/window.h"
#include "engine/render/backend.h"
#include "engine/render/render_system.h"
#include "engine/storage/browser_folder.h"

namespace app {

namespace {

namespace browser = engine::platform::browser;
namespace storage = engine::storage::browser;

// The 3D scene's pixels a frame that a phone's GPU keeps at 60 fps; the UI is drawn at full size.
// A 390x844 screen at ratio 3 (3 Mpx) so draws its scene at 0.70, one at ratio 2 at full size.
constexpr float kScenePixelBudget = 1.5e6f;
// The browser runs the audio callback between frames on the page's one thread: a buffer of 4096
// samples (85 ms at 48 kHz) plays on through a frame or two that run long.
constexpr uint16_t kAudioBufferSamples = 4096;

struct BrowserGame {
    std::unique_ptr<engine::input::InputSource> script;
    std::unique_ptr<GameContent> content;
    std::unique_ptr<engine::platform::Window> window;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::platform::MainLoop> loop;
    std::shared_ptr<engine::SceneOperation> load;
    engine::render::RenderSystem* render = nullptr;
    engine::audio::AudioSystem* audio = nullptr;
    engine::Vec2 scaledFor{};
    float shownScale = 0.0f;
};

// The scene's scale for a drawable of `size` device pixels: full size within the budget, else the
// square root of the share, in steps of 1/20 so that the address bar coming and going does not
// resize the scene's target.
float BudgetScale(engine::Vec2 size) {
    const float pixels = size.x * size.y;
    if (pixels <= kScenePixelBudget) return 1.0f;
    return std::max(engine::render::RenderSystem::kMinRenderScale,
                    std::floor(std::sqrt(kScenePixelBudget / pixels) * 20.0f) / 20.0f);
}

// `?render-scale=` wins; otherwise the budget's scale, followed as the canvas changes size.
void ApplyRenderScale(BrowserGame& game, const Options& options) {
    const engine::Vec2 size = game.window->DrawableSize();
    if (size.x == game.scaledFor.x && size.y == game.scaledFor.y) return;
    game.scaledFor = size;
    game.render->SetRenderScale(options.renderScale ? *options.renderScale : BudgetScale(size));
    if (game.render->RenderScale() == game.shownScale) return;
    game.shownScale = game.render->RenderScale();
    engine::log::Info("Render scale {:.2f} at {}x{} device pixels", static_cast<double>(game.shownScale),
                      static_cast<int>(size.x), static_cast<int>(size.y));
    EM_ASM({ Module.phRenderScale = $0; }, static_cast<double>(game.shownScale));
}

// A hidden page gets no frames, but the audio callback runs on: the music waits for the player.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* audio) {
    static_cast<engine::audio::AudioSystem*>(audio)->SetMusicPaused(event->hidden != 0);
    return EM_FALSE;
}

// False, the reason printed, when the game cannot start.
bool Start(BrowserGame& game, const Options& options) {
    int code = 0;
    game.content = GameContent::Open(options, code);
    if (!game.content) return false;
    try {
        // The page's style sizes the canvas to the screen; the window takes that size and the
        // device's pixel ratio.
        game.window = std::make_unique<engine::platform::Window>(
            engine::platform::WindowConfig{.width = options.width, .height = options.height, .vsync = false});
    } catch (const engine::platform::WindowError& e) {
        PrintError(std::string(e.what()) + " (the browser must offer WebGL2)");
        return false;
    }
    game.engine = std::make_unique<engine::Engine>(engine::EngineConfig{.seed = options.seed});
    const bool windowInput = !game.script;
    AddGameSystems(*game.engine, std::move(game.script));
    game.render = &game.engine->AddSystem(std::make_unique<engine::render::RenderSystem>());
    game.audio = game.engine->GetSystem<engine::audio::AudioSystem>();
    if (game.audio) {
        std::string whyNot;
        if (auto device = engine::audio::OpenSdlAudioDevice(whyNot, kAudioBufferSamples)) {
            game.audio->SetDevice(std::move(device));
            emscripten_set_visibilitychange_callback(game.audio, EM_FALSE, OnVisibility);
        } else {
            engine::log::Info("Audio: playing silently ({})", whyNot);
        }
    }
    try {
        // The browser paces the frames to the display; Escape belongs to the page.
        game.loop = std::make_unique<engine::platform::MainLoop>(
            *game.engine, *game.window,
            engine::platform::MainLoopConfig{
                .quitOnEscape = false, .windowInput = windowInput, .maxFramesPerSecond = 0.0f});
    } catch (const engine::render::RenderError& e) {
        PrintError(std::string("the renderer cannot start: ") + e.what());
        return false;
    }
    game.load = game.content->StartFirstScene(options);
    return game.load != nullptr;
}

void Frame(BrowserGame& game, const Options& options) {
    if (!game.loop) {
        if (storage::OpenElsewhere()) {
            // Its saves would overwrite the other tab's, or the other tab's its own.
            browser::ShowNotice(
                "pillowhop is already open in another tab or window. Play on there, or close it "
                "and reload this page.");
            browser::StopFrames();
            return;
        }
        if (!storage::PersistentFolderReady()) return;
        if (!Start(game, options)) browser::StopFrames();
        return;
    }
    ApplyRenderScale(game, options);
    if (const double fixed = browser::DriverFrameSeconds(); fixed > 0) {
        if (browser::DriverHolds(engine::Time::UnscaledTimeSinceStart() + fixed)) return;
        game.loop->RunFrame(static_cast<float>(fixed));
    } else {
        game.loop->RunFrame();
    }
    browser::PublishGameTime(engine::Time::UnscaledTimeSinceStart());
    if (std::optional<std::string> problem = game.content->Problem()) {
        FailRun(*problem);
        browser::StopFrames();
    } else if (game.load->IsDone() && !game.load->Succeeded()) {
        PrintError("the first scene '" + game.load->SceneName() + "' did not load (see the log above)");
        browser::StopFrames();
    }
}

}  // namespace

int RunInBrowser(const Options& options) {
    auto game = std::make_shared<BrowserGame>();
    if (!LoadScript(options, game->script)) return 2;
    storage::MountPersistentFolder();
    browser::RunFrames([game, options] { Frame(*game, options); });
}

}  // namespace app
