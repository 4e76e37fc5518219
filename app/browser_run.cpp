// The program in a browser page: the same game as the window, but the page drives the frames, the
// save files live in the browser's storage, and nothing may block. The storage is read in first;
// the game starts on the first frame after that, so its save-version check sees the kept files.

#include <memory>
#include <optional>
#include <string>

#include "app/game_content.h"
#include "app/run.h"
#include "app/systems.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/platform/browser.h"
#include "engine/platform/main_loop.h"
#include "engine/platform/window.h"
#include "engine/render/backend.h"
#include "engine/render/render_system.h"

namespace app {

namespace {

namespace browser = engine::platform::browser;

struct BrowserGame {
    std::unique_ptr<engine::input::InputSource> script;
    std::unique_ptr<GameContent> content;
    std::unique_ptr<engine::platform::Window> window;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::platform::MainLoop> loop;
    std::shared_ptr<engine::SceneOperation> load;
};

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
    game.engine->AddSystem(std::make_unique<engine::render::RenderSystem>());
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
        if (browser::OpenElsewhere()) {
            // Its saves would overwrite the other tab's, or the other tab's its own.
            browser::ShowNotice(
                "pillowhop is already open in another tab or window. Play on there, or close it "
                "and reload this page.");
            browser::StopFrames();
            return;
        }
        if (!browser::PersistentFolderReady()) return;
        if (!Start(game, options)) browser::StopFrames();
        return;
    }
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
    browser::MountPersistentFolder();
    browser::RunFrames([game, options] { Frame(*game, options); });
}

}  // namespace app
