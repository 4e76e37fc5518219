/*
 * Builds scenes and prefabs from JSON into scenes the caller or the engine owns. The build list
 * and AddSceneText fill a table of entries; a build finds its entry, parses the document on first
 * use and keeps it. Each build runs in a local staging scene, and its roots move to their
 * destination as the last step, so an exception on the way discards only the staging scene.
 */
#include "engine/content/content_source.h"

#include <fmt/format.h>

#include <optional>

#include "engine/content/internal/json_read.h"
#include "engine/content/internal/object_builder.h"
#include "engine/content/internal/paths.h"
#include "engine/core/engine.h"

namespace engine::content {

namespace {
// Both the file's name under the root and the label that errors carry.
constexpr const char* kBuildListLabel = "build.json";
}

struct ContentSource::Impl {
    // Document takes the first of `parsed`, `text` and `file` that applies. For a scene added as
    // text, `file` is only the label used in errors.
    struct Entry {
        std::string name;
        std::string file;                    // relative to the root
        std::optional<std::string> text;     // scenes given as text
        std::optional<detail::Json> parsed;  // kept after the first good read, as prefabs are
    };

    Impl(std::filesystem::path contentRoot, const Registry& r, Resources& res)
        : root(std::move(contentRoot)), registry(r), resources(res), prefabs(root) {}

    void ReadBuildList(std::vector<std::string>& names);
    Entry& Find(const std::string& name);
    const detail::Json& Document(Entry& entry);

    // Declared before `prefabs`, which is initialized from it; the constructor's own path argument
    // has been moved from by then.
    std::filesystem::path root;
    const Registry& registry;
    Resources& resources;
    // One library for the life of the source, handed to each ObjectBuilder made below.
    detail::PrefabLibrary prefabs;
    std::vector<Entry> entries;
};

// Appends to `entries` and `names` in step, so both keep the order of the file. The reads after
// each check rely on Fail throwing: `entry["path"]`, for one, is used without another test.
void ContentSource::Impl::ReadBuildList(std::vector<std::string>& names) {
    using detail::Fail;
    const std::filesystem::path file = root / kBuildListLabel;
    if (!detail::StaysInside(root, file))
        throw ContentError(kBuildListLabel, "", "the file resolves outside the content folder (a symbolic link?)");
    const detail::Json document = detail::ParseFile(file, kBuildListLabel);
    const detail::Location at{kBuildListLabel, ""};
    detail::RequireObject(document, at, "the build list");
    detail::CheckKeys(document, at, {"scenes"});
    if (!document.contains("scenes") || !document["scenes"].is_array())
        Fail(at.Key("scenes"), "the build list needs \"scenes\": an array of {\"name\", \"path\"}");
    const detail::Json& scenes = document["scenes"];
    // Locations grow along with the descent, so a missing path in the second entry is reported at
    // /scenes/1/path.
    const detail::Location scenesAt = at.Key("scenes");
    for (size_t i = 0; i < scenes.size(); ++i) {
        const detail::Location entryAt = scenesAt.Index(i);
        const detail::Json& entry = detail::RequireObject(scenes[i], entryAt, "a scene entry");
        detail::CheckKeys(entry, entryAt, {"name", "path"});
        if (!entry.contains("name") || !entry["name"].is_string() || entry["name"].get<std::string>().empty())
            Fail(entryAt.Key("name"), "a scene entry needs a non-empty \"name\" string");
        if (!entry.contains("path") || !entry["path"].is_string())
            Fail(entryAt.Key("path"), "a scene entry needs a \"path\" string");
        const std::string name = entry["name"].get<std::string>();
        const std::string path = entry["path"].get<std::string>();
        // Tests only the path's text. Whether the file really lies under the root is tested in
        // Document, when the scene is first read.
        if (auto problem = detail::PathProblem(path))
            Fail(entryAt.Key("path"), fmt::format("scene path '{}' is refused: {}", path, *problem));
        // Find returns the first match, so a second entry of the same name could never be built.
        for (const auto& existing : entries)
            if (existing.name == name) Fail(entryAt.Key("name"), fmt::format("scene '{}' is listed twice", name));
        entries.push_back(Entry{name, path, std::nullopt, std::nullopt});
        names.push_back(name);
    }
}

// The reference points into the `entries` vector, so it holds only until the next AddSceneText,
// which may reallocate it.
ContentSource::Impl::Entry& ContentSource::Impl::Find(const std::string& name) {
    for (auto& entry : entries)
        if (entry.name == name) return entry;
    throw ContentError(kBuildListLabel, "", fmt::format("scene '{}' is not in the build list", name));
}

const detail::Json& ContentSource::Impl::Document(Entry& entry) {
    // The result lives in the entry and is dropped when AddSceneText replaces the text. If parsing
    // throws, `parsed` stays empty and the next call reads the source again.
    if (entry.parsed) return *entry.parsed;
    if (entry.text) return entry.parsed.emplace(detail::ParseText(*entry.text, entry.file));
    const std::filesystem::path file = root / entry.file;
    if (!detail::StaysInside(root, file))
        throw ContentError(entry.file, "", "the file resolves outside the content folder (a symbolic link?)");
    return entry.parsed.emplace(detail::ParseFile(file, entry.file));
}

ContentSource::ContentSource(std::filesystem::path contentRoot, const Registry& registry, Resources& resources,
                             BuildList buildList)
    : _impl(std::make_unique<Impl>(std::move(contentRoot), registry, resources)) {
    if (buildList == BuildList::Ignored) return;
    std::error_code error;
    // With the error code, exists reports false instead of throwing. A required list is read even
    // when absent, so that the failure comes from the read; an optional one that is present must
    // still be valid.
    const bool present = std::filesystem::exists(_impl->root / kBuildListLabel, error);
    if (present || buildList == BuildList::Required) _impl->ReadBuildList(_names);
}

ContentSource::~ContentSource() = default;

const std::filesystem::path& ContentSource::Root() const { return _impl->root; }

void ContentSource::AddSceneText(std::string name, std::string json) {
    for (auto& entry : _impl->entries)
        if (entry.name == name) {
            // The entry keeps its place in the build list and its `file` label, even if it came
            // from build.json; the text now wins over the file.
            entry.text = std::move(json);
            // Without this, Document would go on returning the old parsed content.
            entry.parsed.reset();
            return;
        }
    std::string label = name + ".json (text)";
    // `name` is copied here because the next line moves it into _names.
    _impl->entries.push_back(Impl::Entry{name, std::move(label), std::move(json), std::nullopt});
    _names.push_back(std::move(name));
}

void ContentSource::BuildScene(const std::string& name, Scene& scene) {
    Impl::Entry& entry = _impl->Find(name);
    const detail::Json& document = _impl->Document(entry);
    // Staging takes the destination's build index, but the name that was asked for.
    Scene staging(name, scene.BuildIndex());
    detail::ObjectBuilder builder(_impl->registry, &_impl->resources, _impl->prefabs);
    builder.BuildScene(document, entry.file, staging);
    detail::MoveRoots(staging, scene);
}

void ContentSource::BuildPrefab(std::string_view prefabPath, Scene& scene) {
    const std::string path = detail::WithoutJsonExtension(prefabPath);
    Scene staging(scene.Name(), scene.BuildIndex());
    detail::ObjectBuilder builder(_impl->registry, &_impl->resources, _impl->prefabs);
    builder.BuildPrefab(path, staging, nullptr, nullptr);
    detail::MoveRoots(staging, scene);
}

// The returned object belongs to the scene it ends up in, not to the caller. It has to leave
// `staging` before the return, or it would be destroyed with it.
Object& ContentSource::Instantiate(std::string_view prefabPath, Object* parent) {
    const std::string path = detail::WithoutJsonExtension(prefabPath);
    Scene staging("(instantiate)", -1);
    detail::ObjectBuilder builder(_impl->registry, &_impl->resources, _impl->prefabs);
    Object& root = builder.BuildPrefab(path, staging, nullptr, nullptr);
    if (parent) {
        root.SetParent(parent, false);  // the prefab's root transform is local to the parent
    } else {
        // The engine is looked up only after the prefab has been built, so a broken prefab throws
        // before the live scenes are touched.
        Engine& engine = Engine::Current();
        engine.MoveObjectToScene(root, engine.ActiveOrDefaultScene());
    }
    return root;
}

}  // namespace engine::content
