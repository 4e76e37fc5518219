#pragma once
// What every run of the game opens first: the type registry, the data assets and the scenes of
// one content folder, and the start of the first scene.

#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/core/scene.h"

namespace engine {
class SceneOperation;
}
namespace engine::content {
class ContentSource;
}
namespace engine::input {
class InputSource;
}
namespace engine::storage {
class DataFolderLock;
}

namespace app {

// Writes "pillowhop: <text>" to standard error.
void PrintError(const std::string& text);

// The --script source, or nullptr without --script. False, the reason printed, when the script
// cannot be read.
bool LoadScript(const Options& options, std::unique_ptr<engine::input::InputSource>& source);

class GameContent {
public:
    // The content of the run, current for the game's resource lookups while it lives. nullptr when
    // the content or --scene cannot be used: the reason is printed and `exitCode` set.
    static std::unique_ptr<GameContent> Open(const Options& options, int& exitCode);
    ~GameContent();
    GameContent(const GameContent&) = delete;
    GameContent& operator=(const GameContent&) = delete;

    engine::content::ContentSource& Source() { return *_source; }

    // Requests the run's first scene on the current engine: the first of the build list, or the
    // start from --scene. nullptr when --scene cannot start (printed).
    std::shared_ptr<engine::SceneOperation> StartFirstScene(const Options& options);

    // Why the game cannot go on: a scene that failed to build, or the start-up's own report.
    // Nothing while all is well. Checked after every frame.
    std::optional<std::string> Problem() const;

private:
    // Forwards to the content and remembers the first scene that fails to build: a game whose
    // scene did not come up shows nothing and would wait for ever.
    class WatchedSource final : public engine::SceneSource {
    public:
        explicit WatchedSource(engine::SceneSource& inner) : _inner(inner) {}
        const std::vector<std::string>& BuildScenes() const override { return _inner.BuildScenes(); }
        void BuildScene(const std::string& name, engine::Scene& scene) override;
        std::optional<std::string> failure;

    private:
        engine::SceneSource& _inner;
    };

    explicit GameContent(const std::filesystem::path& root);

    engine::content::Registry _registry;
    engine::content::Resources _resources;
    std::unique_ptr<engine::content::ContentSource> _source;
    std::unique_ptr<WatchedSource> _watched;
    std::unique_ptr<engine::storage::DataFolderLock> _lock;
};

// Ends a run that cannot go on: prints the problem to standard error and gives the exit code 1.
// No message box: one would wait for a click on a machine where nobody watches.
int FailRun(const std::string& problem);

}  // namespace app
