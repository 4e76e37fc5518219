#pragma once
// Reading content values out of JSON, with the file and JSON path of every value kept for errors,
// and the references that can only be resolved once the whole scene or prefab is built.
// Internal to the content module: nlohmann stays out of the public headers.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/errors.h"
#include "engine/content/registry.h"

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace engine::content {
class Resources;
}

namespace engine::content::detail {

using Json = nlohmann::json;

class SavedLocation;

// Where a value is: a file and a JSON pointer inside it. Kept as a chain of keys and indices on
// the reader's stack and spelled out only when an error names it, so reading content that is
// right makes no text. A Location made by Key or Index refers to the one it came from, which must
// outlive it; keep one beyond the read as a SavedLocation.
class Location {
public:
    // `file` is relative to the content root; `pointer` is where inside it the chain starts.
    Location(std::string_view file, std::string_view pointer) : _file(file), _text(pointer) {}
    Location Key(std::string_view key) const { return Location(this, key, 0); }
    Location Index(size_t index) const { return Location(this, {}, index + 1); }
    std::string File() const;
    std::string Pointer() const;

private:
    friend class SavedLocation;
    Location(const Location* parent, std::string_view key, size_t index) : _parent(parent), _text(key), _index(index) {}
    explicit Location(const SavedLocation* saved) : _saved(saved) {}
    const Location& Root() const;

    const Location* _parent = nullptr;
    const SavedLocation* _saved = nullptr;  // the root's only, when it stands for a saved one
    std::string_view _file;                 // the root's only
    std::string_view _text;                 // a key, or the root's starting pointer
    size_t _index = 0;                      // an array index plus one; 0 for a key
};

// A Location kept past the read that found it (a reference resolved once its file is built): the
// chain is copied and spelled out only when an error names it. The file label and the keys stay
// views into the label and the parsed document, so it must not outlive the build of its file.
class SavedLocation {
public:
    explicit SavedLocation(const Location& at);
    Location View() const { return Location(this); }

private:
    friend class Location;
    std::string File() const;
    std::string Pointer() const;

    std::string_view _file;
    std::string_view _start;
    std::vector<std::pair<std::string_view, size_t>> _steps;  // from the root on; index plus one, 0 for a key
};

[[noreturn]] void Fail(const Location& at, std::string problem);

// "string \"fast\"", "number 3.5", "an object", ... for "expected X, found Y" messages.
std::string DescribeJson(const Json& value);
// "a, b, c"; "none" when empty.
std::string JoinNames(const std::vector<std::string>& names);

// Deeper content is no scene of ours, and reading it recursively would run out of stack.
inline constexpr int kMaxJsonDepth = 64;
// Our largest content file is under 100 KB and its longest array holds a few dozen entries;
// these bounds refuse what would only cost time and memory while it is still being read.
inline constexpr size_t kMaxContentBytes = size_t{4} << 20;
inline constexpr size_t kMaxJsonEntries = 100000;

// Parse errors carry nlohmann's line and column. A duplicate key in an object, nesting deeper
// than kMaxJsonDepth, a container of more than kMaxJsonEntries and text of more than
// kMaxContentBytes are errors too, named by their JSON path.
Json ParseText(std::string_view text, const std::string& label);
Json ParseFile(const std::filesystem::path& file, const std::string& label);

// Fails at `at` when `value` has a key outside `allowed`.
void CheckKeys(const Json& value, const Location& at, std::initializer_list<std::string_view> allowed);
const Json& RequireObject(const Json& value, const Location& at, std::string_view what);

// A reference waiting for its target.
struct PendingRef {
    enum class Kind { Object, Component, Method } kind;
    void* storage;  // Ref<Object>, Ref<T> or MethodCall
    const TypeDesc* type;
    std::string objectPath;
    std::string componentType;  // registered name, may be empty
    SavedLocation at;
    const void* fieldRoot;  // the top-level field holding it, so a later write can drop it
};

// Where the paths of one file resolve: from the scene's roots, or below a prefab's root.
struct RefScope {
    Scene* scene = nullptr;
    Object* root = nullptr;
    std::vector<PendingRef> pending;
};

// Finds the object at a '/'-separated path within the scope; fails naming what was not found.
Object& FindObject(const RefScope& scope, const std::string& path, const Location& at);
// Finds a descendant of `base` by a relative path ("" is `base` itself).
Object& FindBelow(Object& base, const std::string& path, const Location& at);

// The registered component type of that name; fails listing the known ones.
const RecordInfo& RequireComponentType(const Registry& registry, const std::string& name, const Location& at);
// The first component of `object` that is an instance of the record's type.
Component* FindComponentOf(const Object& object, const RecordInfo& info);

class ValueReader {
public:
    // `resources` may be null (then asset references fail); `scope` is null for data assets, which
    // cannot refer to scene objects.
    ValueReader(const Registry& registry, Resources* resources, RefScope* scope)
        : _registry(registry), _resources(resources), _scope(scope) {}

    // `fields` is a JSON object of field name to value; `record` is the record's address as its
    // registered type. Fields not named keep their current values.
    void ReadFields(const Json& fields, const RecordInfo& info, void* record, const Location& at,
                    const void* fieldRoot = nullptr);
    // ReadFields on a record read before in this file (an override): a field written again forgets
    // the references read for it earlier. A record made for this read has none to forget.
    void OverwriteFields(const Json& fields, const RecordInfo& info, void* record, const Location& at);
    void ReadValue(const Json& value, const TypeDesc& type, void* storage, const Location& at, const void* fieldRoot);

private:
    void ReadFields(const Json& fields, const RecordInfo& info, void* record, const Location& at, const void* fieldRoot,
                    bool overwrite);
    void CheckBound(const Json& value, const FieldInfo& field, const Location& at);
    float FloatOf(const Json& value, const TypeDesc& type, const Location& at);
    void ReadNumbers(const Json& value, float* out, size_t count, const TypeDesc& type, const Location& at);
    void ReadColor(const Json& value, void* storage, const TypeDesc& type, const Location& at);
    void ReadRotation(const Json& value, void* storage, const TypeDesc& type, const Location& at);
    void ReadComponentRef(const Json& value, PendingRef::Kind kind, void* storage, const TypeDesc& type,
                          const Location& at, const void* fieldRoot);
    void ReadAsset(const Json& value, void* storage, const TypeDesc& type, const Location& at);
    RefScope& Scope(const Location& at, const TypeDesc& type);
    [[noreturn]] void WrongType(const Json& value, const TypeDesc& type, const Location& at);

    const Registry& _registry;
    Resources* _resources;
    RefScope* _scope;
};

// Resolves the scope's pending references in the order they were read, then clears them.
void ResolveRefs(RefScope& scope, const Registry& registry);

}  // namespace engine::content::detail
