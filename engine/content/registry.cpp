/*
 * Stores the descriptions of content types and answers lookups by name or C++ type. Registration
 * checks for conflicts first, then puts the record on the heap and indexes it with pointers and
 * name views into it. Lookups of fields and methods start at the given record and climb through
 * BaseOf, which finds each base on first use. Registration conflicts and unusable bases throw
 * std::logic_error, while a plain lookup that finds nothing returns null or an empty optional.
 */
#include "engine/content/registry.h"

#include <cxxabi.h>
#include <algorithm>

#include <cstdlib>

namespace engine::content {
namespace {

std::string Demangle(const std::type_index& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so the deleter is std::free. If it fails, the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(type.name());
}

const char* CategoryName(RecordCategory category) {
    switch (category) {
        case RecordCategory::Component: return "component";
        case RecordCategory::Struct: return "struct";
        case RecordCategory::Asset: return "asset";
    }
    return "record";
}

}  // namespace

Registry::Registry() = default;
Registry::~Registry() = default;

// Records and enums share one set of names. Enums have no index by name, so they are scanned.
void Registry::CheckNameFree(const std::string& name) const {
    if (name.empty()) throw std::logic_error("a content type needs a non-empty name");
    if (_recordsByName.count(name)) throw std::logic_error("content type name '" + name + "' is registered twice");
    for (const auto& e : _enums)
        if (e->name == name) throw std::logic_error("content type name '" + name + "' is registered twice");
}

// Both checks come before anything is stored, so a refused registration leaves the registry
// unchanged.
RecordInfo& Registry::Add(std::string name, std::type_index type, RecordCategory category) {
    CheckNameFree(name);
    if (auto it = _recordsByType.find(type); it != _recordsByType.end())
        throw std::logic_error(Demangle(type) + " is registered twice: as '" + it->second->name + "' and as '" + name +
                               "'");
    auto info = std::make_unique<RecordInfo>(RecordInfo{std::move(name), type, category, {}, {}, {}});
    RecordInfo& ref = *info;
    _records.push_back(std::move(info));
    // The key is a view, so it must refer to the string inside the record; `name` has been moved
    // from. Records are allocated one by one, so views and pointers stay valid when _records
    // grows.
    _recordsByName.emplace(ref.name, &ref);
    _recordsByType.emplace(type, &ref);
    return ref;
}

void Registry::AddEnumInfo(EnumInfo info) {
    CheckNameFree(info.name);
    if (_enumsByType.count(info.type)) throw std::logic_error(Demangle(info.type) + " is registered twice");
    // Only the names must differ; two names may stand for the same value.
    for (size_t i = 0; i < info.values.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (info.values[i].first == info.values[j].first)
                throw std::logic_error(info.name + ": value name '" + info.values[i].first + "' is given twice");
    _enums.push_back(std::make_unique<EnumInfo>(std::move(info)));
    // `info` has been moved from, so the type is read from the stored copy.
    _enumsByType.emplace(_enums.back()->type, _enums.back().get());
}

const RecordInfo* Registry::FindRecord(std::string_view name) const {
    auto it = _recordsByName.find(name);
    return it == _recordsByName.end() ? nullptr : it->second;
}

const RecordInfo* Registry::FindRecord(std::type_index type) const {
    auto it = _recordsByType.find(type);
    return it == _recordsByType.end() ? nullptr : it->second;
}

const EnumInfo* Registry::FindEnum(std::type_index type) const {
    auto it = _enumsByType.find(type);
    return it == _enumsByType.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::Names(RecordCategory category) const {
    std::vector<std::string> names;
    for (const auto& [name, info] : _recordsByName)
        if (info->category == category) names.push_back(std::string(name));
    // The map is unordered, so the names need sorting.
    std::sort(names.begin(), names.end());
    return names;
}

// Resolved on demand because a base may be registered after the type that inherits from it. The
// result is cached in the mutable baseInfo, so later calls skip the lookup.
const RecordInfo* Registry::BaseOf(const RecordInfo& info) const {
    if (!info.base) return nullptr;
    if (info.baseInfo) return info.baseInfo;
    const RecordInfo* base = FindRecord(*info.base);
    if (!base || base->category != info.category)
        throw std::logic_error(info.name + " inherits from " + Demangle(*info.base) + ", which is not a registered " +
                               CategoryName(info.category));
    info.baseInfo = base;
    return base;
}

// The nearest record wins, so a derived field hides a base field of the same name. `record` may be
// null when only the description is wanted; Address() must not be called on such a result.
std::optional<BoundField> Registry::FindField(const RecordInfo& info, std::string_view name, void* record) const {
    for (const RecordInfo* r = &info; r; r = BaseOf(*r)) {
        for (const FieldInfo& f : r->fields)
            if (f.name == name) return BoundField{&f, record};
        // Moves the address along with the climb: the accessors of a base expect a pointer to that
        // base's part of the object, which need not start where the derived one does.
        if (r->base && record) record = r->toBase(record);
    }
    return std::nullopt;
}

// Own fields come first, then those of each base in turn. A hidden base field is listed too, so a
// name can appear twice.
std::vector<std::string> Registry::FieldNames(const RecordInfo& info) const {
    std::vector<std::string> names;
    for (const RecordInfo* r = &info; r; r = BaseOf(*r))
        for (const FieldInfo& f : r->fields) names.push_back(f.name);
    return names;
}

// Unlike FindField this needs no address adjustment, since the stored call takes a Component& and
// casts it itself.
const MethodInfo* Registry::FindMethod(const RecordInfo& info, std::string_view name) const {
    for (const RecordInfo* r = &info; r; r = BaseOf(*r))
        for (const MethodInfo& m : r->methods)
            if (m.name == name) return &m;
    return nullptr;
}

std::vector<std::string> Registry::MethodNames(const RecordInfo& info) const {
    std::vector<std::string> names;
    for (const RecordInfo* r = &info; r; r = BaseOf(*r))
        for (const MethodInfo& m : r->methods) names.push_back(m.name);
    return names;
}

std::string Registry::Describe(const TypeDesc& type) const {
    // Component itself is tested after the registered types, so that a reference open to all
    // components gets a readable text instead of "(not registered)".
    auto registeredName = [&](std::type_index t) {
        if (const RecordInfo* r = FindRecord(t)) return r->name;
        if (const EnumInfo* e = FindEnum(t)) return e->name;
        if (t == std::type_index(typeid(Component))) return std::string("any component");
        return Demangle(t) + " (not registered)";
    };
    switch (type.kind) {
        case FieldKind::Int32: return "int32";
        case FieldKind::Float: return "float";
        case FieldKind::Double: return "double";
        case FieldKind::Bool: return "bool";
        case FieldKind::String: return "string";
        case FieldKind::Enum: return registeredName(type.type) + " (enum)";
        case FieldKind::Vec2: return "vec2 [x, y]";
        case FieldKind::Vec3: return "vec3 [x, y, z]";
        case FieldKind::Color: return "colour [r, g, b, a] or \"#RRGGBB(AA)\"";
        case FieldKind::Rotation: return "rotation [x, y, z] in degrees or {\"quat\": [x, y, z, w]}";
        // Recurses into the element type: a list of lists of floats reads "list of list of float".
        case FieldKind::List: return "list of " + Describe(*type.element);
        case FieldKind::Struct: return registeredName(type.type) + " (struct)";
        case FieldKind::ObjectRef: return "object reference (path)";
        case FieldKind::ComponentRef: return "reference to " + registeredName(type.type);
        case FieldKind::AssetRef: return "asset reference to " + registeredName(type.type);
        case FieldKind::MethodCall: return "method call {\"target\": ..., \"method\": ...}";
    }
    return "value";
}

}  // namespace engine::content
