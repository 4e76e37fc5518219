/*
 * Opens one content folder for a run and keeps it usable until the run ends. Opening reads the
 * content, checks the build list and the requested scene, sets process-wide game settings, locks
 * the data folder, then makes the resources current and starts background saving. The first scene
 * is requested through a wrapper that records a failed build, which the frame loops read back as a
 * problem. An Engine must exist by then.
 */
#include "app/game_content.h"

#include <algorithm>
#include <cstdio>

#include "app/run.h"
#include "engine/content/content_source.h"
#include "engine/content/errors.h"
#include "engine/core/engine.h"
#include "engine/input/script_source.h"
#include "engine/input/tap_script.h"
#include "engine/storage/data_folder_lock.h"
#include "engine/storage/persistent_path.h"
#include "game/framework/development_settings.h"
#include "game/persistence/save_utility.h"
#include "game/registration.h"
#include "game/startup/game_manager.h"
#include "game/startup/game_start_initializer_in_editor.h"

namespace app {

void PrintError(const std::string& text) { std::fprintf(stderr, "pillowhop: %s\n", text.c_str()); }

// Success without a script leaves `source` null; the runs take that null as the sign to read input
// from the window.
bool LoadScript(const Options& options, std::unique_ptr<engine::input::InputSource>& source) {
    source.reset();
    if (options.script.empty()) return true;
    try {
        source = std::make_unique<engine::input::ScriptInputSource>(engine::input::LoadTapScript(options.script));
        return true;
    } catch (const engine::input::ScriptError& e) {
        PrintError(e.what());
        return false;
    }
}

namespace {
void RegisterAll(engine::content::Registry& registry) { game::RegisterGameTypes(registry); }
}  // namespace

// The comma expression fills _registry before _resources is built on it. This relies on _registry
// being declared first in the class, since members are constructed in declaration order.
GameContent::GameContent(const std::filesystem::path& root) : _resources(root, (RegisterAll(_registry), _registry)) {}

void GameContent::WatchedSource::BuildScene(const std::string& name, engine::Scene& scene) {
    try {
        _inner.BuildScene(name, scene);
    } catch (const std::exception& e) {
        // Keeps the first failure, so later ones that follow from it cannot hide the cause; the
        // rethrow leaves the caller's own error handling in place.
        if (!failure) failure = "the scene '" + name + "' cannot be loaded: " + e.what();
        throw;
    }
}

std::optional<std::string> GameContent::Problem() const {
    // _watched stays null until Open has taken the data folder's lock. A failed scene is reported
    // ahead of a start-up problem.
    if (_watched && _watched->failure) return _watched->failure;
    if (!Core::GameManager::StartUpProblem().empty()) return Core::GameManager::StartUpProblem();
    return std::nullopt;
}

int FailRun(const std::string& problem) {
    PrintError(problem);
    return 1;
}

GameContent::~GameContent() {
    // Every queued save on storage before the data folder is let go.
    Core::SaveUtility::FinishBackgroundWrites();
    // Clears the pointer only if it is still this object's, so content made current since then
    // stays current.
    if (engine::content::Resources::Current() == &_resources) engine::content::Resources::SetCurrent(nullptr);
}

std::unique_ptr<GameContent> GameContent::Open(const Options& options, int& exitCode) {
    const std::filesystem::path root = ContentRoot(options);
    std::unique_ptr<GameContent> content(new GameContent(root));
    try {
        content->_source =
            std::make_unique<engine::content::ContentSource>(root, content->_registry, content->_resources);
    } catch (const engine::content::ContentError& e) {
        PrintError(e.what());
        exitCode = 1;
        return nullptr;
    }
    const auto& build = content->_source->BuildScenes();
    if (build.empty()) {
        PrintError("the build list of " + root.string() + " names no scene");
        exitCode = 1;
        return nullptr;
    }
    // A wrong --scene gives exit code 2, like other command line mistakes; bad content or a
    // refused data folder gives 1.
    if (!options.scene.empty() && std::find(build.begin(), build.end(), options.scene) == build.end()) {
        PrintError("--scene: '" + options.scene + "' is not a scene of the build list");
        exitCode = 2;
        return nullptr;
    }
    // Must come before the lock below, which is taken on whatever PersistentDataPath returns.
    if (!options.dataDir.empty()) engine::storage::SetPersistentDataPath(options.dataDir);
    Core::DevelopmentSettingsHolder::ForceDevelopmentMode(options.dev);
    Core::GameManager::OpenLoadingScreenOverride =
        options.skipLoadingScreen ? std::optional<bool>(false) : std::nullopt;
    try {
        content->_lock = std::make_unique<engine::storage::DataFolderLock>(engine::storage::PersistentDataPath());
    } catch (const engine::storage::DataFolderError& e) {
        PrintError(e.what());
        exitCode = 1;
        return nullptr;
    }
    content->_watched = std::make_unique<WatchedSource>(*content->_source);
    // AddGameSystems reads Resources::Current() to find the sounds folder, so Open has to run
    // before it.
    engine::content::Resources::SetCurrent(&content->_resources);
    // The game's saves are written off the frame; storage flushes would stall it (five for a
    // level change).
    Core::SaveUtility::StartBackgroundWrites();
    return content;
}

std::shared_ptr<engine::SceneOperation> GameContent::StartFirstScene(const Options& options) {
    engine::Engine& engine = engine::Engine::Current();
    engine.SetSceneSource(_watched.get());
    // front() needs a non-empty list, which Open has already ensured.
    if (options.scene.empty()) return engine.RequestLoadScene(_source->BuildScenes().front());
    // A level designer's start from one scene: the game decides what comes up with it.
    try {
        return Core::GameStartInitializerInEditor::StartFromScene(options.scene);
    } catch (const std::exception& e) {
        PrintError("--scene " + options.scene + ": " + e.what());
        return nullptr;
    }
}

}  // namespace app
