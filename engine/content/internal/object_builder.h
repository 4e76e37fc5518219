#pragma once
// Builds objects, components and prefab instances from scene and prefab documents into a scene
// that is not loaded, so nothing gets a callback until the result is moved where it belongs.
// Internal to the content module.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/content/internal/json_read.h"

namespace engine::content::detail {

struct Members;

// Parsed prefab documents by prefab path ("Apparatus/Ring" is prefabs/Apparatus/Ring.json).
class PrefabLibrary {
public:
    explicit PrefabLibrary(std::filesystem::path contentRoot) : _root(std::move(contentRoot)) {}
    static std::string Label(const std::string& path) { return "prefabs/" + path + ".json"; }
    // Fails at `from` when the prefab is missing or its path is refused; parse errors name the prefab.
    const Json& Get(const std::string& path, const Location& from);

private:
    std::filesystem::path _root;
    std::map<std::string, Json, std::less<>> _documents;
};

class ObjectBuilder {
public:
    ObjectBuilder(const Registry& registry, Resources* resources, PrefabLibrary& prefabs)
        : _registry(registry), _resources(resources), _prefabs(prefabs) {}

    // Every object of a scene document as roots of `staging`, references resolved.
    void BuildScene(const Json& document, const std::string& label, Scene& staging);
    // One prefab as a root of `staging` (or a child of `parent`), its own references resolved.
    // `from` is where it was named, for errors; null for a prefab built on its own.
    Object& BuildPrefab(const std::string& path, Scene& staging, Object* parent, const Location* from);

private:
    Object& BuildObject(const Json& value, const Location& at, Object* parent, Scene& staging, RefScope& scope);
    Object& BuildInstance(const Members& members, const Location& at, Object* parent, Scene& staging, RefScope& scope);
    void ApplyProperties(const Members& members, const Location& at, Object& object, RefScope& scope);
    void AddComponents(const Json& list, const Location& at, Object& object, RefScope& scope);
    void AddChildren(const Json& list, const Location& at, Object& object, Scene& staging, RefScope& scope);
    void ApplyOverride(const Json& entry, const Location& at, Object& instanceRoot, RefScope& scope);

    const Registry& _registry;
    Resources* _resources;
    PrefabLibrary& _prefabs;
    std::vector<std::string> _prefabStack;  // prefabs being built, outermost first
};

// Moves every root of `from` into `to`, in order.
void MoveRoots(Scene& from, Scene& to);

}  // namespace engine::content::detail
