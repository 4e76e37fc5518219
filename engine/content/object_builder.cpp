/*
 * Turns parsed JSON documents into live objects inside a staging scene. BuildScene walks a scene's
 * object list, and BuildObject creates one object, then its components, then its children by
 * recursion; an object with a "prefab" member is instead built from that prefab's own document and
 * customised afterwards. Each document being built has its own RefScope, which collects along the
 * way and is resolved once that document's tree is complete. PrefabLibrary keeps parsed prefab
 * documents for reuse, and the stack of prefab paths under construction stops a prefab from
 * including itself.
 */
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

// OptionalArray returns a reference to this for an absent list, so it has to outlive the call.
const Json kNoEntries = Json::array();

// The values index kKeyNames and Members::value and serve as bit positions in Members::present. A
// new key needs its name at the same index, a branch in Classify, and a total that still fits 32
// bits.
enum Key : uint8_t {
    kName,
    kTag,
    kActive,
    kPosition,
    kRotation,
    kScale,
    kComponents,
    kChildren,
    kPrefab,
    kOverrides,
    kType,
    kEnabled,
    kFields,
    kPath,
    kComponent,
    kKeyCount,
};

// Indexed by Key.
constexpr std::string_view kKeyNames[kKeyCount] = {
    "name",   "tag",       "active", "position", "rotation", "scale", "components", "children",
    "prefab", "overrides", "type",   "enabled",  "fields",   "path",  "component",
};

// kKeyCount for a key that none of them has. By length first: this runs for every member of
// every object built.
Key Classify(std::string_view name) {
    // Length and first letter leave a single candidate, which the comparison at the end confirms.
    // For example "link" has four letters and falls through to kPath, then fails against "path"
    // and yields kKeyCount. A new key that shares both length and first letter with an existing
    // one needs a further test here.
    Key key = kKeyCount;
    switch (name.size()) {
        case 3: key = kTag; break;
        case 4: key = name[0] == 'n' ? kName : name[0] == 't' ? kType : kPath; break;
        case 5: key = kScale; break;
        case 6: key = name[0] == 'a' ? kActive : name[0] == 'f' ? kFields : kPrefab; break;
        case 7: key = kEnabled; break;
        case 8: key = name[0] == 'p' ? kPosition : name[0] == 'r' ? kRotation : kChildren; break;
        case 9: key = name[0] == 'o' ? kOverrides : kComponent; break;
        case 10: key = kComponents; break;
        default: return kKeyCount;
    }
    return kKeyNames[key] == name ? key : kKeyCount;
}

// An absent list counts as empty, but a JSON null is a present value and fails as a wrong type. A
// list of exactly 10000 elements passes and 10001 fails, before any of its entries is built.
const Json& OptionalArray(const Json* list, std::string_view key, const Location& at) {
    if (!list) return kNoEntries;
    if (!list->is_array())
        Fail(at.Key(key), fmt::format("wrong type: expected an array, found {}", DescribeJson(*list)));
    // Objects, components and overrides are lists too, and bounded as a field's list is.
    if (static_cast<double>(list->size()) > kMaxListLength)
        Fail(at.Key(key),
             fmt::format("{} elements are more than the bound of {} for '{}'", list->size(), kMaxListLength, key));
    return *list;
}

// Returns a reference into the document, so the caller must copy the string if it needs it beyond
// the document's life.
const std::string& RequireString(const Json* field, std::string_view key, const Location& at, std::string_view what) {
    if (!field) Fail(at.Key(key), fmt::format("missing \"{}\" ({})", key, what));
    if (!field->is_string())
        Fail(at.Key(key), fmt::format("wrong type: expected {} as a string, found {}", what, DescribeJson(*field)));
    return field->get_ref<const std::string&>();
}

}  // namespace

// The members of one JSON object by key, found in one pass over it rather than a search of its
// map per key asked for.
struct Members {
    // Unknown keys are just flagged here, because which keys are legal depends on what the object
    // turns out to be; Allow decides that later. The value must already be known to be a JSON
    // object, which is why callers run RequireObject first.
    explicit Members(const Json& object) : object(object) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            const Key key = Classify(it.key());
            if (key == kKeyCount) {
                unknown = true;
                continue;
            }
            // Points into the document rather than copying, so the document must outlive this
            // Members.
            value[key] = &*it;
            present |= 1u << key;
        }
    }
    const Json* operator[](Key key) const { return value[key]; }

    // Fails as CheckKeys does when a member is not one of `allowed`.
    void Allow(const Location& at, std::initializer_list<std::string_view> allowed) const {
        // One bit per permitted key makes the usual case a single test. If an override has
        // "component" (bit 14) and "tag" (bit 1), the mask for component overrides lacks bit 1, so
        // a bit remains and CheckKeys runs to report it.
        uint32_t mask = 0;
        for (std::string_view name : allowed) mask |= 1u << Classify(name);
        if (unknown || (present & ~mask)) CheckKeys(object, at, allowed);
    }

    const Json& object;
    const Json* value[kKeyCount] = {};
    uint32_t present = 0;
    bool unknown = false;
};

// The returned reference stays in use while nested prefabs add further documents, so _documents
// must be a container whose elements keep their address when it grows.
const Json& PrefabLibrary::Get(const std::string& path, const Location& from) {
    // A hit skips the path checks below: a path enters the map after passing them and being
    // parsed.
    if (auto it = _documents.find(path); it != _documents.end()) return it->second;
    if (auto problem = PathProblem(path)) Fail(from, fmt::format("prefab path '{}' is refused: {}", path, *problem));
    const std::filesystem::path file = _root / "prefabs" / (path + ".json");
    // With an error code the query does not throw; a file that cannot be examined is reported as
    // missing.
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
    const auto found = document.find("objects");
    const Json& objects = OptionalArray(found == document.end() ? nullptr : &*found, "objects", at);
    for (size_t i = 0; i < objects.size(); ++i)
        BuildObject(objects[i], at.Key("objects").Index(i), nullptr, staging, scope);
    // Runs after the loop, so a reference can name an object that comes later in the list.
    ResolveRefs(scope, _registry);
}

// `from` is where the prefab was named, or null when it is built directly; it decides where errors
// are reported and whether they are wrapped.
Object& ObjectBuilder::BuildPrefab(const std::string& path, Scene& staging, Object* parent, const Location* from) {
    const std::string label = PrefabLibrary::Label(path);
    const Location fallback{label, ""};
    const Location& named = from ? *from : fallback;
    // Looks at prefabs still under construction, so using one twice side by side is fine. With a
    // and b on the stack, asking for a again reports "a -> b -> a".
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
        // References inside the prefab are resolved against its own root before the instance's
        // overrides and additions are applied; those belong to the including document's scope.
        ResolveRefs(scope, _registry);
        _prefabStack.pop_back();
        return root;
    } catch (const ContentError& e) {
        _prefabStack.pop_back();
        if (!from) throw;
        // Keeps the file and JSON path of the original error and appends one note per level of
        // nesting, innermost first, so the message reads as a trail from the fault out to the
        // scene.
        throw ContentError(
            e.File(), e.JsonPath(),
            fmt::format("{} (in the prefab instance at {}: {})", e.Problem(), from->File(), from->Pointer()));
    }
}

Object& ObjectBuilder::BuildObject(const Json& value, const Location& at, Object* parent, Scene& staging,
                                   RefScope& scope) {
    RequireObject(value, at, "an object");
    const Members members(value);
    // Tested before the name is required, since an instance may take its name from the prefab. A
    // prefab document whose root has "prefab" also comes through here, so one prefab can build on
    // another.
    if (members[kPrefab]) return BuildInstance(members, at, parent, staging, scope);
    members.Allow(at, {"name", "tag", "active", "position", "rotation", "scale", "components", "children"});
    std::string name = RequireString(members[kName], "name", at, "the object's name");
    Object& object = parent ? parent->CreateChild(std::move(name)) : staging.CreateObject(std::move(name));
    ApplyProperties(members, at, object, scope);
    AddComponents(OptionalArray(members[kComponents], "components", at), at.Key("components"), object, scope);
    AddChildren(OptionalArray(members[kChildren], "children", at), at.Key("children"), object, staging, scope);
    return object;
}

// The order matters: overrides run before the instance's own components and children are added, so
// they reach just what the prefab brought in.
Object& ObjectBuilder::BuildInstance(const Members& members, const Location& at, Object* parent, Scene& staging,
                                     RefScope& scope) {
    members.Allow(at, {"prefab", "name", "tag", "active", "position", "rotation", "scale", "overrides", "components",
                       "children"});
    const std::string path = WithoutJsonExtension(RequireString(members[kPrefab], "prefab", at, "the prefab path"));
    const Location prefabAt = at.Key("prefab");
    Object& root = BuildPrefab(path, staging, parent, &prefabAt);
    ApplyProperties(members, at, root, scope);
    const Json& overrides = OptionalArray(members[kOverrides], "overrides", at);
    for (size_t i = 0; i < overrides.size(); ++i)
        ApplyOverride(overrides[i], at.Key("overrides").Index(i), root, scope);
    AddComponents(OptionalArray(members[kComponents], "components", at), at.Key("components"), root, scope);
    AddChildren(OptionalArray(members[kChildren], "children", at), at.Key("children"), root, staging, scope);
    return root;
}

// Touches only the members that are present. An instance giving just "scale" keeps the position
// and rotation its prefab set. In each read, the DescOf type must match the local variable it
// fills.
void ObjectBuilder::ApplyProperties(const Members& members, const Location& at, Object& object, RefScope& scope) {
    ValueReader reader(_registry, _resources, &scope);
    if (members[kName]) object.SetName(RequireString(members[kName], "name", at, "the object's name"));
    if (members[kTag]) object.SetTag(RequireString(members[kTag], "tag", at, "the tag"));
    if (const Json* value = members[kActive]) {
        bool active = true;
        reader.ReadValue(*value, DescOf<bool>(), &active, at.Key("active"), nullptr);
        object.SetActive(active);
    }
    if (const Json* value = members[kPosition]) {
        Vec3 position{0.0f};
        reader.ReadValue(*value, DescOf<Vec3>(), &position, at.Key("position"), nullptr);
        object.SetLocalPosition(position);
    }
    if (const Json* value = members[kRotation]) {
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        reader.ReadValue(*value, DescOf<Quat>(), &rotation, at.Key("rotation"), nullptr);
        object.SetLocalRotation(rotation);
    }
    if (const Json* value = members[kScale]) {
        Vec3 scale{1.0f};
        reader.ReadValue(*value, DescOf<Vec3>(), &scale, at.Key("scale"), nullptr);
        object.SetLocalScale(scale);
    }
}

// Each component is fully read before the object receives it. If reading fails, the unique_ptr
// frees the half-filled component and the object is left without it.
void ObjectBuilder::AddComponents(const Json& list, const Location& at, Object& object, RefScope& scope) {
    ValueReader reader(_registry, _resources, &scope);
    for (size_t i = 0; i < list.size(); ++i) {
        const Location entryAt = at.Index(i);
        const Members entry(RequireObject(list[i], entryAt, "a component"));
        entry.Allow(entryAt, {"type", "enabled", "fields"});
        const RecordInfo& info = RequireComponentType(
            _registry, RequireString(entry[kType], "type", entryAt, "the component type"), entryAt.Key("type"));
        std::unique_ptr<Component> component = info.makeComponent();
        if (const Json* value = entry[kEnabled]) {
            bool enabled = true;
            reader.ReadValue(*value, DescOf<bool>(), &enabled, entryAt.Key("enabled"), nullptr);
            component->SetEnabled(enabled);
        }
        // fromComponent converts to the registered C++ type, whose address can differ from the
        // Component base's and is what the field accessors expect.
        if (const Json* fields = entry[kFields])
            reader.ReadFields(*fields, info, info.fromComponent(component.get()), entryAt.Key("fields"));
        object.AddComponent(std::move(component));
    }
}

// Children share the caller's scope, so their references are resolved together with the rest of
// the document.
void ObjectBuilder::AddChildren(const Json& list, const Location& at, Object& object, Scene& staging, RefScope& scope) {
    for (size_t i = 0; i < list.size(); ++i) BuildObject(list[i], at.Index(i), &object, staging, scope);
}

// An override takes one of two forms: with "component" it changes that component's fields or
// enabled state, without it the object's own properties. Mixing them is refused, so "name" beside
// "component" fails, as does "enabled" without it.
void ObjectBuilder::ApplyOverride(const Json& value, const Location& at, Object& instanceRoot, RefScope& scope) {
    const Members entry(RequireObject(value, at, "an override"));
    const std::string path = entry[kPath] ? RequireString(entry[kPath], "path", at, "a path inside the instance") : "";
    Object& target = FindBelow(instanceRoot, path, at.Key("path"));
    if (!entry[kComponent]) {
        entry.Allow(at, {"path", "name", "tag", "active", "position", "rotation", "scale"});
        ApplyProperties(entry, at, target, scope);
        return;
    }
    entry.Allow(at, {"path", "component", "enabled", "fields"});
    const RecordInfo& info = RequireComponentType(
        _registry, RequireString(entry[kComponent], "component", at, "the component type"), at.Key("component"));
    // An override changes a component that the target already has; it does not add one, so absence
    // is an error.
    Component* component = FindComponentOf(target, info);
    if (!component)
        Fail(at.Key("component"), fmt::format("object '{}' of the prefab instance has no {} component",
                                              path.empty() ? target.Name() : path, info.name));
    ValueReader reader(_registry, _resources, &scope);
    if (const Json* enabled = entry[kEnabled]) {
        bool on = true;
        reader.ReadValue(*enabled, DescOf<bool>(), &on, at.Key("enabled"), nullptr);
        component->SetEnabled(on);
    }
    if (const Json* fields = entry[kFields])
        reader.OverwriteFields(*fields, info, info.fromComponent(component), at.Key("fields"));
}

// The receiver of the call is the destination: roots leave `from` and end up in `to`.
void MoveRoots(Scene& from, Scene& to) { to.TakeRootsFrom(from); }

}  // namespace engine::content::detail
