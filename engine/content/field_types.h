#pragma once
// How a C++ member type maps to a content value. Each supported type has one descriptor, made
// from the type itself, so registering a field needs no per-kind call.
//
// Supported: int32_t, float, double, bool, std::string, enumerations (registered with AddEnum),
// Vec2 [x,y], Vec3 [x,y,z], Vec4 as a colour ([r,g,b(,a)] or "#RRGGBB(AA)"), Quat (Euler degrees
// [x,y,z] or {"quat":[x,y,z,w]}), std::vector of any of these, registered structs, Ref<Object>,
// Ref<T> for a component type T, `const T*` for a registered asset type T, and MethodCall.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/content/data_asset.h"
#include "engine/content/method_call.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class Object;
}

namespace engine::content {

enum class FieldKind : int32_t {
    Int32,
    Float,
    Double,
    Bool,
    String,
    Enum,
    Vec2,
    Vec3,
    Color,
    Rotation,
    List,
    Struct,
    ObjectRef,
    ComponentRef,
    AssetRef,
    MethodCall,
};

struct TypeDesc {
    FieldKind kind;
    // The member's own type; for ComponentRef and AssetRef the referenced type T.
    std::type_index type;
    const TypeDesc* element = nullptr;  // List
    // List: empties the list, then makes `count` default elements.
    void (*reset)(void* list, size_t count) = nullptr;
    void* (*elementAt)(void* list, size_t i) = nullptr;  // null for std::vector<bool>
    void (*setBoolAt)(void* list, size_t i, bool value) = nullptr;
    void (*setEnum)(void* field, int64_t value) = nullptr;
    // False when the target is not of the field's type.
    bool (*setComponent)(void* field, Component* target) = nullptr;
    bool (*setAsset)(void* field, const DataAsset* asset) = nullptr;
};

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class T>
struct RefTarget {
    using Type = void;
};
template <class T>
struct RefTarget<Ref<T>> {
    using Type = T;
};

template <class>
inline constexpr bool kUnsupported = false;

template <class M>
TypeDesc MakeDesc();

}  // namespace detail

template <class M>
const TypeDesc& DescOf() {
    static const TypeDesc desc = detail::MakeDesc<M>();
    return desc;
}

namespace detail {

template <class M>
TypeDesc MakeDesc() {
    static_assert(!std::is_const_v<M>, "content fields must be writable");
    TypeDesc d{FieldKind::Int32, std::type_index(typeid(M))};
    if constexpr (std::is_same_v<M, int32_t>) {
        d.kind = FieldKind::Int32;
    } else if constexpr (std::is_same_v<M, float>) {
        d.kind = FieldKind::Float;
    } else if constexpr (std::is_same_v<M, double>) {
        d.kind = FieldKind::Double;
    } else if constexpr (std::is_same_v<M, bool>) {
        d.kind = FieldKind::Bool;
    } else if constexpr (std::is_same_v<M, std::string>) {
        d.kind = FieldKind::String;
    } else if constexpr (std::is_enum_v<M>) {
        d.kind = FieldKind::Enum;
        d.setEnum = [](void* field, int64_t value) { *static_cast<M*>(field) = static_cast<M>(value); };
    } else if constexpr (std::is_same_v<M, Vec2>) {
        d.kind = FieldKind::Vec2;
    } else if constexpr (std::is_same_v<M, Vec3>) {
        d.kind = FieldKind::Vec3;
    } else if constexpr (std::is_same_v<M, Vec4>) {
        d.kind = FieldKind::Color;
    } else if constexpr (std::is_same_v<M, Quat>) {
        d.kind = FieldKind::Rotation;
    } else if constexpr (std::is_same_v<M, content::MethodCall>) {
        d.kind = FieldKind::MethodCall;
    } else if constexpr (IsVector<M>::value) {
        using E = typename M::value_type;
        d.kind = FieldKind::List;
        d.element = &DescOf<E>();
        d.reset = [](void* list, size_t count) {
            auto& v = *static_cast<M*>(list);
            v.clear();
            v.resize(count);
        };
        if constexpr (std::is_same_v<E, bool>)
            d.setBoolAt = [](void* list, size_t i, bool value) { (*static_cast<M*>(list))[i] = value; };
        else
            d.elementAt = [](void* list, size_t i) -> void* { return &(*static_cast<M*>(list))[i]; };
    } else if constexpr (!std::is_void_v<typename RefTarget<M>::Type>) {
        using T = typename RefTarget<M>::Type;
        if constexpr (std::is_same_v<T, Object>) {
            d.kind = FieldKind::ObjectRef;
        } else if constexpr (std::is_base_of_v<Component, T>) {
            d.kind = FieldKind::ComponentRef;
            d.type = std::type_index(typeid(T));
            d.setComponent = [](void* field, Component* target) {
                T* typed = dynamic_cast<T*>(target);
                if (!typed) return false;
                *static_cast<M*>(field) = M(typed);
                return true;
            };
        } else {
            static_assert(kUnsupported<M>, "a content reference is Ref<Object> or Ref<T> for a component type T");
        }
    } else if constexpr (std::is_pointer_v<M>) {
        using Pointee = std::remove_pointer_t<M>;
        using T = std::remove_cv_t<Pointee>;
        static_assert(std::is_const_v<Pointee> && std::is_base_of_v<DataAsset, T>,
                      "an asset reference is `const T*` for a type T derived from DataAsset");
        d.kind = FieldKind::AssetRef;
        d.type = std::type_index(typeid(T));
        d.setAsset = [](void* field, const DataAsset* asset) {
            if (!asset) {
                *static_cast<M*>(field) = nullptr;
                return true;
            }
            const T* typed = dynamic_cast<const T*>(asset);
            if (!typed) return false;
            *static_cast<M*>(field) = typed;
            return true;
        };
    } else if constexpr (std::is_class_v<M> && std::is_default_constructible_v<M>) {
        d.kind = FieldKind::Struct;  // registered with Registry::AddStruct; checked when read
    } else {
        static_assert(kUnsupported<M>,
                      "unsupported content field type: use int32_t, float, double, bool, std::string, an enum, "
                      "Vec2, Vec3, Vec4, Quat, std::vector, a registered struct, Ref<Object>, Ref<Component type>, "
                      "const Asset* or MethodCall");
    }
    return d;
}

}  // namespace detail
}  // namespace engine::content
