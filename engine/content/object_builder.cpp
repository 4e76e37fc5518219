#include "engine/content/internal/object_builder.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "engine/content/internal/paths.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine::content::detail {
namespace {

const Json kNoEntries = Json::array();

const Json& OptionalArray(const Json& value, std::string_view key, const Location& at) {
    const auto it = value.find(key);
    if (it == value.end()) return kNoEntries;
    const Json& list = *it;
    if (!list.is_array()) Fail(at.Key(key), fmt::format("wrong type: expected an array, found {}", DescribeJson(list)));
    return list;
}

const std::string& RequireString(const Json& value, std::string_view key, const Location& at, std::string_view what) {
    const auto it = value.find(key);
    if (it == value.end()) Fail(at.Key(key), fmt::format("missing \"{}\" ({})", key, what));
    const Json& field = *it;
    if (!field.is_string())
        Fail(at.Key(key), fmt::format("wrong type: expected {} as a string, found {}", what, DescribeJson(field)));
    return field.get_ref<const std::string&>();
}

}  // namespace

const Json& PrefabLibrary::Get(const std::string& path, const Location& from) {
    if (auto it = _documents.find(path); it != _documents.end()) return it->second;
    if (auto problem = PathProblem(path)) Fail(from, fmt::format("prefab path '{}' is refused: {}", path, *problem));
    const std::filesystem::path file = _root / "prefabs" / (path + ".json");
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        Fail(from, fmt::format("missing prefab '{}': {} not found", path, Label(path)));
    if (!StaysInside(_root, file))
        Fail(from, fmt::format("prefab '{}' resolves outside the content folder (a symbolic link?)", path));
    return _documents.emplace(path, ParseFile(file, Label(path))).first->second;
}

void ObjectBuilder::BuildScene(const Json& document, const std::string& label, Scene& staging) {
    const Location at{label, ""};
    RequireObject(document, at, "a scene");
    CheckKeys(document, at, {"objects"});
    RefScope scope;
    scope.scene = &staging;
    const Json& objects = OptionalArray(document, "objects", at);
    for (size_t i = 0; i < objects.size(); ++i)
        BuildObject(objects[i], at.Key("objects").Index(i), nullptr, staging, scope);
    ResolveRefs(scope, _registry);
}

Object& ObjectBuilder::BuildPrefab(const std::string& path, Scene& staging, Object* parent, const Location* from) {
    const std::string label = PrefabLibrary::Label(path);
    const Location fallback{label, ""};
    const Location& named = from ? *from : fallback;
    if (std::find(_prefabStack.begin(), _prefabStack.end(), path) != _prefabStack.end()) {
        std::string chain;
        for (const auto& p : _prefabStack) chain += p + " -> ";
        Fail(named, fmt::format("prefab '{}' includes itself ({}{})", path, chain, path));
    }
    const Json& document = _prefabs.Get(path, named);
    _prefabStack.push_back(path);
    try {
        RefScope scope;
        Object& root = BuildObject(document, fallback, parent, staging, scope);
        scope.root = &root;
        ResolveRefs(scope, _registry);
        _prefabStack.pop_back();
        return root;
    } catch (const ContentError& e) {
        _prefabStack.pop_back();
        if (!from) throw;
        throw ContentError(
            e.File(), e.JsonPath(),
            fmt::format("{} (in the prefab instance at {}: {})", e.Problem(), from->File(), from->Pointer()));
    }
}

Object& ObjectBuilder::BuildObject(const Json& value, const Location& at, Object* parent, Scene& staging,
                                   RefScope& scope) {
    RequireObject(value, at, "an object");
    if (value.contains("prefab")) return BuildInstance(value, at, parent, staging, scope);
    CheckKeys(value, at, {"name", "tag", "active", "position", "rotation", "scale", "components", "children"});
    std::string name = RequireString(value, "name", at, "the object's name");
    Object& object = parent ? parent->CreateChild(std::move(name)) : staging.CreateObject(std::move(name));
    ApplyProperties(value, at, object, scope);
    AddComponents(OptionalArray(value, "components", at), at.Key("components"), object, scope);
    AddChildren(OptionalArray(value, "children", at), at.Key("children"), object, staging, scope);
    return object;
}

Object& ObjectBuilder::BuildInstance(const Json& value, const Location& at, Object* parent, Scene& staging,
                                     RefScope& scope) {
    CheckKeys(
        value, at,
        {"prefab", "name", "tag", "active", "position", "rotation", "scale", "overrides", "components", "children"});
    const std::string path = WithoutJsonExtension(RequireString(value, "prefab", at, "the prefab path"));
    const Location prefabAt = at.Key("prefab");
    Object& root = BuildPrefab(path, staging, parent, &prefabAt);
    ApplyProperties(value, at, root, scope);
    const Json& overrides = OptionalArray(value, "overrides", at);
    for (size_t i = 0; i < overrides.size(); ++i)
        ApplyOverride(overrides[i], at.Key("overrides").Index(i), root, scope);
    AddComponents(OptionalArray(value, "components", at), at.Key("components"), root, scope);
    AddChildren(OptionalArray(value, "children", at), at.Key("children"), root, staging, scope);
    return root;
}

void ObjectBuilder::ApplyProperties(const Json& value, const Location& at, Object& object, RefScope& scope) {
    ValueReader reader(_registry, _resources, &scope);
    if (value.contains("name")) object.SetName(RequireString(value, "name", at, "the object's name"));
    if (value.contains("tag")) object.SetTag(RequireString(value, "tag", at, "the tag"));
    if (const auto it = value.find("active"); it != value.end()) {
        bool active = true;
        reader.ReadValue(*it, DescOf<bool>(), &active, at.Key("active"), nullptr);
        object.SetActive(active);
    }
    if (const auto it = value.find("position"); it != value.end()) {
        Vec3 position{0.0f};
        reader.ReadValue(*it, DescOf<Vec3>(), &position, at.Key("position"), nullptr);
        object.SetLocalPosition(position);
    }
    if (const auto it = value.find("rotation"); it != value.end()) {
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        reader.ReadValue(*it, DescOf<Quat>(), &rotation, at.Key("rotation"), nullptr);
        object.SetLocalRotation(rotation);
    }
    if (const auto it = value.find("scale"); it != value.end()) {
        Vec3 scale{1.0f};
        reader.ReadValue(*it, DescOf<Vec3>(), &scale, at.Key("scale"), nullptr);
        object.SetLocalScale(scale);
    }
}

void ObjectBuilder::AddComponents(const Json& list, const Location& at, Object& object, RefScope& scope) {
    ValueReader reader(_registry, _resources, &scope);
    for (size_t i = 0; i < list.size(); ++i) {
        const Location entryAt = at.Index(i);
        const Json& entry = RequireObject(list[i], entryAt, "a component");
        CheckKeys(entry, entryAt, {"type", "enabled", "fields"});
        const RecordInfo& info = RequireComponentType(
            _registry, RequireString(entry, "type", entryAt, "the component type"), entryAt.Key("type"));
        std::unique_ptr<Component> component = info.makeComponent();
        if (entry.contains("enabled")) {
            bool enabled = true;
            reader.ReadValue(entry["enabled"], DescOf<bool>(), &enabled, entryAt.Key("enabled"), nullptr);
            component->SetEnabled(enabled);
        }
        if (entry.contains("fields"))
            reader.ReadFields(entry["fields"], info, info.fromComponent(component.get()), entryAt.Key("fields"));
        object.AddComponent(std::move(component));
    }
}

void ObjectBuilder::AddChildren(const Json& list, const Location& at, Object& object, Scene& staging, RefScope& scope) {
    for (size_t i = 0; i < list.size(); ++i) BuildObject(list[i], at.Index(i), &object, staging, scope);
}

void ObjectBuilder::ApplyOverride(const Json& entry, const Location& at, Object& instanceRoot, RefScope& scope) {
    RequireObject(entry, at, "an override");
    const std::string path =
        entry.contains("path") ? RequireString(entry, "path", at, "a path inside the instance") : "";
    Object& target = FindBelow(instanceRoot, path, at.Key("path"));
    if (!entry.contains("component")) {
        CheckKeys(entry, at, {"path", "name", "tag", "active", "position", "rotation", "scale"});
        ApplyProperties(entry, at, target, scope);
        return;
    }
    CheckKeys(entry, at, {"path", "component", "enabled", "fields"});
    const RecordInfo& info = RequireComponentType(
        _registry, RequireString(entry, "component", at, "the component type"), at.Key("component"));
    Component* component = FindComponentOf(target, info);
    if (!component)
        Fail(at.Key("component"), fmt::format("object '{}' of the prefab instance has no {} component",
                                              path.empty() ? target.Name() : path, info.name));
    ValueReader reader(_registry, _resources, &scope);
    if (entry.contains("enabled")) {
        bool enabled = true;
        reader.ReadValue(entry["enabled"], DescOf<bool>(), &enabled, at.Key("enabled"), nullptr);
        component->SetEnabled(enabled);
    }
    if (entry.contains("fields"))
        reader.ReadFields(entry["fields"], info, info.fromComponent(component), at.Key("fields"));
}

void MoveRoots(Scene& from, Scene& to) { to.TakeRootsFrom(from); }

}  // namespace engine::content::detail
