#include "app/run.h"

#include "app/systems.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/content/check.h"
#include "engine/content/content_source.h"
#include "engine/content/errors.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/input/script_source.h"
#include "engine/input/tap_script.h"
#include "engine/platform/persistent_path.h"
#include "engine/render/render_system.h"
#include "game/registration.h"
#include "game/scenes/game_start_initializer_in_editor.h"

namespace app {

std::filesystem::path ContentRoot(const Options& options) {
    if (!options.contentDir.empty()) return options.contentDir;
    if (const char* env = std::getenv("PILLOWHOP_CONTENT_DIR"); env && *env) return env;
    return PH_DEFAULT_CONTENT_DIR;
}

namespace {

void Fail(const std::string& text) { std::fprintf(stderr, "pillowhop: %s\n", text.c_str()); }

}  // namespace

int CheckContent(const Options& options) {
    const std::filesystem::path root = ContentRoot(options);
    engine::content::Registry registry;
    game::RegisterGameTypes(registry);
    const std::vector<std::string> problems = engine::content::CheckContent(root, registry);
    for (const std::string& line : problems) std::printf("%s\n", line.c_str());
    if (!problems.empty()) {
        std::printf("%zu problem%s in %s\n", problems.size(), problems.size() == 1 ? "" : "s", root.string().c_str());
        return 1;
    }
    std::printf("content check passed: %s\n", root.string().c_str());
    return 0;
}

int RunHeadless(const Options& options) {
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
    std::unique_ptr<engine::input::ScriptInputSource> script;
    if (!options.script.empty()) {
        try {
            script = std::make_unique<engine::input::ScriptInputSource>(engine::input::LoadTapScript(options.script));
        } catch (const engine::input::ScriptError& e) {
            Fail(e.what());
            return 2;
        }
    }
    if (!options.dataDir.empty()) engine::platform::SetPersistentDataPath(options.dataDir);

    const int64_t frames = options.frames ? *options.frames
                                          : static_cast<int64_t>(std::llround(
                                                options.seconds.value_or(kDefaultHeadlessSeconds) / kHeadlessFrame));
    engine::content::Resources::SetCurrent(&resources);
    int code = 0;
    {
        engine::Engine engine({.seed = options.seed});
        engine.SetSceneSource(source.get());
        AddGameSystems(engine, std::move(script));
        engine.AddSystem(std::make_unique<engine::render::RenderSystem>());  // the null backend: no window
        std::shared_ptr<engine::SceneOperation> load;
        if (options.scene.empty()) {
            load = engine.LoadScene(build.front());
        } else {
            // A level designer's start from one scene: the game decides what comes up with it.
            try {
                load = Core::GameStartInitializerInEditor::StartFromScene(options.scene);
            } catch (const std::exception& e) {
                Fail("--scene " + options.scene + ": " + e.what());
                code = 1;
            }
        }
        for (int64_t i = 0; load && i < frames; ++i) {
            engine.Frame(kHeadlessFrame);
            if (i == 0 && !load->Succeeded()) {
                Fail("the first scene '" + load->SceneName() + "' did not load (see the log above)");
                code = 1;
                break;
            }
        }
        if (code == 0)
            engine::log::Info("Headless run ended after {} frames ({:.2f} s of game time)", frames,
                              engine::Time::TimeSinceStart());
    }
    engine::content::Resources::SetCurrent(nullptr);
    return code;
}

}  // namespace app
