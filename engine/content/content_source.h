#pragma once
// Scenes and prefabs from a content folder:
//   <root>/build.json    {"scenes": [{"name": "FirstScene", "path": "scenes/FirstScene.json"}, ...]}
//   <root>/scenes/       scene files, <root>/prefabs/ prefab files, <root>/resources/ data assets
// The format is described in docs/content-format.md.
//
// A scene or prefab is built completely, references included, in a scene of its own that is not
// loaded (so no component gets a callback), and only then moved where it belongs. A broken file
// throws ContentError and leaves the destination as it was.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"

namespace engine {
class Object;
}

namespace engine::content {

class Registry;
class Resources;

class ContentSource final : public SceneSource {
public:
    enum class BuildList : int32_t {
        Required,  // a missing or broken build.json throws ContentError
        Optional,  // without build.json the build starts empty (scenes added with AddSceneText)
        Ignored,   // build.json is not read: prefabs and text scenes only
    };

    // Keeps references to `registry` and `resources`; both must outlive it.
    ContentSource(std::filesystem::path contentRoot, const Registry& registry, Resources& resources,
                  BuildList buildList = BuildList::Required);
    ~ContentSource() override;
    ContentSource(const ContentSource&) = delete;
    ContentSource& operator=(const ContentSource&) = delete;

    const std::vector<std::string>& BuildScenes() const override { return _names; }
    // Builds into `scene`, which must not be loaded yet. Throws ContentError; `scene` stays empty then.
    void BuildScene(const std::string& name, Scene& scene) override;

    // Appends a scene given as JSON text to the build list (tests and tools); replaces the text of
    // a scene of that name added before. Its file label in errors is "<name>.json (text)".
    void AddSceneText(std::string name, std::string json);

    // Builds the prefab at `prefabPath` (under prefabs/, without ".json") and makes it live under
    // `parent`, or as a root of the active scene. Needs a live Engine. Throws ContentError and adds
    // nothing when the prefab is broken.
    Object& Instantiate(std::string_view prefabPath, Object* parent = nullptr);

    // Builds the prefab as a root of `scene` (not loaded): checks and tools.
    void BuildPrefab(std::string_view prefabPath, Scene& scene);

    const std::filesystem::path& Root() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::vector<std::string> _names;
};

}  // namespace engine::content
