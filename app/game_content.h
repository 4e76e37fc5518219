#pragma once
// What every run of the game opens first: the type registry, the data assets and the scenes of
// one content folder, and the start of the first scene.

#include <memory>
#include <string>

#include "app/options.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"

namespace engine {
class SceneOperation;
}
namespace engine::content {
class ContentSource;
}
namespace engine::input {
class InputSource;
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

private:
    explicit GameContent(const std::filesystem::path& root);

    engine::content::Registry _registry;
    engine::content::Resources _resources;
    std::unique_ptr<engine::content::ContentSource> _source;
};

}  // namespace app
