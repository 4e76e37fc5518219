/*
 * Finds the content folder and carries out the two modes that open no window: checking the content
 * and playing it headless. A headless run opens the content, sets up an engine with its systems,
 * requests the first scene and steps a fixed number of equal frames, stopping at the first
 * problem.
 */
#include "app/run.h"

#include "app/game_content.h"
#include "app/startup_check.h"
#include "app/systems.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/content/check.h"
#include "engine/content/registry.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_source.h"
#include "engine/render/render_system.h"
#include "game/registration.h"

namespace app {

std::filesystem::path ContentRoot(const Options& options) {
    if (!options.contentDir.empty()) return options.contentDir;
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("PILLOWHOP_CONTENT_DIR"); env && *env) return env;
    return PH_DEFAULT_CONTENT_DIR;
}

int CheckContent(const Options& options) {
    const std::filesystem::path root = ContentRoot(options);
    engine::content::Registry registry;
    game::RegisterGameTypes(registry);
    std::vector<std::string> problems = engine::content::CheckContent(root, registry);
    for (std::string& line : CheckStartUp(root, registry)) problems.push_back(std::move(line));
    for (const std::string& line : problems) std::printf("%s\n", line.c_str());
    if (!problems.empty()) {
        std::printf("%zu problem%s in %s\n", problems.size(), problems.size() == 1 ? "" : "s", root.string().c_str());
        return 1;
    }
    std::printf("content check passed: %s\n", root.string().c_str());
    return 0;
}

int RunHeadless(const Options& options) {
    std::unique_ptr<engine::input::InputSource> script;
    if (!LoadScript(options, script)) return 2;
    int code = 0;
    // Opened before the engine for two reasons: AddGameSystems takes the sounds folder from the
    // current resources, and the engine, which is destroyed first, is given a pointer to the scene
    // source that this object owns.
    std::unique_ptr<GameContent> content = GameContent::Open(options, code);
    if (!content) return code;

    // The default of 10 seconds gives 600 frames. The float 1/60 lies slightly above the true
    // value, so the quotient falls just below 600, and truncating instead of rounding would lose a
    // frame.
    const int64_t frames =
        options.frames
            ? *options.frames
            : static_cast<int64_t>(std::llround(options.seconds.value_or(kDefaultHeadlessSeconds) / kHeadlessFrame));
    engine::Engine engine({.seed = options.seed});
    AddGameSystems(engine, std::move(script));
    engine.AddSystem(std::make_unique<engine::render::RenderSystem>());  // the null backend: no window
    const std::shared_ptr<engine::SceneOperation> load = content->StartFirstScene(options);
    if (!load) return 1;
    for (int64_t i = 0; i < frames; ++i) {
        engine.Frame(kHeadlessFrame);
        if (std::optional<std::string> problem = content->Problem()) return FailRun(*problem);
        // The first frame applies the load, so success can be asked for right after it. Problem()
        // is asked first because it knows why a scene failed to build.
        if (i == 0 && !load->Succeeded())
            return FailRun("the first scene '" + load->SceneName() + "' did not load (see the log above)");
    }
    engine::log::Info("Headless run ended after {} frames ({:.2f} s of game time)", frames,
                      engine::Time::TimeSinceStart());
    return 0;
}

}  // namespace app
