#pragma once
// The explicit type registry: every component, struct, data asset and enumeration that content may
// name, with its fields and wireable methods described in one place. Each subsystem registers its
// types from a start-up function that takes a Registry& (no static-initialiser tricks):
//
//   registry.AddEnum<ApplicationMode>("Core.ApplicationMode",
//                                     {{"Development", ApplicationMode::Development}, {"Release",
//                                     ApplicationMode::Release}});
//   registry.AddComponent<GameManager>("Core.GameManager")
//       .Field("openLoadingScreen", &GameManager::openLoadingScreen)
//       .Method("Restart", &GameManager::Restart);
//
// Registration mistakes (a name or C++ type registered twice, a field named twice) are programmer
// errors and throw std::logic_error at once.

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/content/data_asset.h"
#include "engine/content/field_types.h"
#include "engine/core/component.h"

namespace engine::content {

enum class RecordCategory : int32_t { Component, Struct, Asset };

struct FieldInfo {
    std::string name;
    const TypeDesc* type;
    // The member's address, given the address of the record (as its registered C++ type).
    std::function<void*(void*)> access;
    // Checked at load: a number's value, a list's length. A list without its own bound has
    // kMaxListLength, so no content can ask for gigabytes.
    std::optional<double> min;
    std::optional<double> max;
};

inline constexpr double kMaxListLength = 10000;

struct MethodInfo {
    std::string name;
    std::function<void(Component&)> call;
};

struct RecordInfo {
    std::string name;
    std::type_index type;
    RecordCategory category;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;  // components only
    // Fields and methods of a registered base are found through this record too.
    std::optional<std::type_index> base;
    void* (*toBase)(void* record) = nullptr;
    std::unique_ptr<Component> (*makeComponent)() = nullptr;
    std::unique_ptr<DataAsset> (*makeAsset)() = nullptr;
    bool (*isInstance)(const Component&) = nullptr;
    void* (*fromComponent)(Component*) = nullptr;
    void* (*fromAsset)(DataAsset*) = nullptr;
    // The registered base, once a lookup has found it: fields are looked up through it for every
    // field a scene sets.
    mutable const RecordInfo* baseInfo = nullptr;
};

struct EnumInfo {
    std::string name;
    std::type_index type;
    std::vector<std::pair<std::string, int64_t>> values;
};

template <class T>
class RecordBuilder {
public:
    explicit RecordBuilder(RecordInfo& info) : _info(info) {}

    // A member of T or of one of its bases.
    template <class C, class M>
    requires(std::is_base_of_v<C, T> && !std::is_function_v<M>) RecordBuilder& Field(std::string name, M C::*member) {
        (void)DescOf<M>();  // an unsupported type fails here, at compile time
        AddField(std::move(name), &DescOf<M>(),
                 [member](void* record) -> void* { return &(static_cast<C*>(static_cast<T*>(record))->*member); });
        return *this;
    }

    // Bounds the field registered last: a number's value to at most `max` (and at least `min`), a
    // list's length to at most `max`. Every count-like field (sizes, segments, particles) has one.
    RecordBuilder& Max(double max) { return Bound(std::nullopt, max); }
    RecordBuilder& Range(double min, double max) { return Bound(min, max); }

    // A `void()` member function that content can wire (MethodCall). Components only.
    template <class C>
    requires std::is_base_of_v<C, T> RecordBuilder& Method(std::string name, void (C::*function)()) {
        static_assert(std::is_base_of_v<Component, T>, "only components have wireable methods");
        AddMethod(std::move(name),
                  [function](Component& component) { (static_cast<C&>(static_cast<T&>(component)).*function)(); });
        return *this;
    }

    // Takes the fields and methods registered for the base type B (registered in the same
    // category, before or after this call).
    template <class B>
    requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>) RecordBuilder& Inherits() {
        SetBase(std::type_index(typeid(B)),
                [](void* record) -> void* { return static_cast<B*>(static_cast<T*>(record)); });
        return *this;
    }

private:
    RecordBuilder& Bound(std::optional<double> min, double max);
    void AddField(std::string name, const TypeDesc* type, std::function<void*(void*)> access);
    void AddMethod(std::string name, std::function<void(Component&)> call);
    void SetBase(std::type_index base, void* (*toBase)(void*));

    RecordInfo& _info;
};

// A field found on a record or its bases, with the address of the record part that holds it.
struct BoundField {
    const FieldInfo* info = nullptr;
    void* record = nullptr;
    void* Address() const { return info->access(record); }
};

class Registry {
public:
    Registry();
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    template <class T>
    RecordBuilder<T> AddComponent(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
        static_assert(std::is_default_constructible_v<T>, "content builds components with their default constructor");
        RecordInfo& info = Add(std::move(name), std::type_index(typeid(T)), RecordCategory::Component);
        info.makeComponent = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        info.fromComponent = [](Component* c) -> void* { return static_cast<T*>(c); };
        return RecordBuilder<T>(info);
    }

    template <class T>
    RecordBuilder<T> AddStruct(std::string name) {
        static_assert(std::is_class_v<T> && std::is_default_constructible_v<T>,
                      "a content struct is a default-constructible class");
        return RecordBuilder<T>(Add(std::move(name), std::type_index(typeid(T)), RecordCategory::Struct));
    }

    template <class T>
    RecordBuilder<T> AddAsset(std::string name) {
        static_assert(std::is_base_of_v<DataAsset, T>, "AddAsset takes a type derived from DataAsset");
        static_assert(std::is_default_constructible_v<T>, "content builds assets with their default constructor");
        RecordInfo& info = Add(std::move(name), std::type_index(typeid(T)), RecordCategory::Asset);
        info.makeAsset = []() -> std::unique_ptr<DataAsset> { return std::make_unique<T>(); };
        info.fromAsset = [](DataAsset* a) -> void* { return static_cast<T*>(a); };
        return RecordBuilder<T>(info);
    }

    template <class E>
    void AddEnum(std::string name, std::initializer_list<std::pair<std::string_view, E>> values) {
        static_assert(std::is_enum_v<E>, "AddEnum takes an enumeration");
        std::vector<std::pair<std::string, int64_t>> list;
        for (const auto& [valueName, value] : values)
            list.emplace_back(std::string(valueName), static_cast<int64_t>(value));
        AddEnumInfo(EnumInfo{std::move(name), std::type_index(typeid(E)), std::move(list)});
    }

    // --- lookups; nullptr when not registered
    const RecordInfo* FindRecord(std::string_view name) const;
    const RecordInfo* FindRecord(std::type_index type) const;
    const EnumInfo* FindEnum(std::type_index type) const;
    // Registered names of one category, sorted.
    std::vector<std::string> Names(RecordCategory category) const;

    // Looks through the record and its bases. `record` is the record's address as its own type.
    std::optional<BoundField> FindField(const RecordInfo& info, std::string_view name, void* record) const;
    std::vector<std::string> FieldNames(const RecordInfo& info) const;
    const MethodInfo* FindMethod(const RecordInfo& info, std::string_view name) const;
    std::vector<std::string> MethodNames(const RecordInfo& info) const;

    // For messages: "float", "list of Core.SpeedCalculator", "reference to Core.GameManager".
    std::string Describe(const TypeDesc& type) const;

private:
    RecordInfo& Add(std::string name, std::type_index type, RecordCategory category);
    void AddEnumInfo(EnumInfo info);
    void CheckNameFree(const std::string& name) const;
    const RecordInfo* BaseOf(const RecordInfo& info) const;

    std::vector<std::unique_ptr<RecordInfo>> _records;
    std::vector<std::unique_ptr<EnumInfo>> _enums;
    // Hashed: building a scene looks types up for every component and field. The names are views
    // of the records' own.
    std::unordered_map<std::string_view, const RecordInfo*> _recordsByName;
    std::unordered_map<std::type_index, const RecordInfo*> _recordsByType;
    std::unordered_map<std::type_index, const EnumInfo*> _enumsByType;
};

template <class T>
void RecordBuilder<T>::AddField(std::string name, const TypeDesc* type, std::function<void*(void*)> access) {
    for (const FieldInfo& f : _info.fields)
        if (f.name == name) throw std::logic_error(_info.name + ": field '" + name + "' is registered twice");
    _info.fields.push_back(FieldInfo{std::move(name), type, std::move(access), std::nullopt, std::nullopt});
}

template <class T>
RecordBuilder<T>& RecordBuilder<T>::Bound(std::optional<double> min, double max) {
    if (_info.fields.empty()) throw std::logic_error(_info.name + ": a bound needs a field registered before it");
    FieldInfo& field = _info.fields.back();
    const FieldKind kind = field.type->kind;
    const bool number = kind == FieldKind::Int32 || kind == FieldKind::Float || kind == FieldKind::Double;
    if (!number && kind != FieldKind::List)
        throw std::logic_error(_info.name + ": field '" + field.name + "' is neither a number nor a list to bound");
    if (kind == FieldKind::List && min)
        throw std::logic_error(_info.name + ": field '" + field.name + "' is a list: bound its length with Max");
    if (min && *min > max) throw std::logic_error(_info.name + ": field '" + field.name + "' has min above max");
    field.min = min;
    field.max = max;
    return *this;
}

template <class T>
void RecordBuilder<T>::AddMethod(std::string name, std::function<void(Component&)> call) {
    for (const MethodInfo& m : _info.methods)
        if (m.name == name) throw std::logic_error(_info.name + ": method '" + name + "' is registered twice");
    _info.methods.push_back(MethodInfo{std::move(name), std::move(call)});
}

template <class T>
void RecordBuilder<T>::SetBase(std::type_index base, void* (*toBase)(void*)) {
    _info.base = base;
    _info.toBase = toBase;
}

}  // namespace engine::content
