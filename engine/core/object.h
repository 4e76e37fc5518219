#pragma once
// Objects: named, tagged nodes of a scene with a transform, children and components.
// A scene owns its root objects; an object owns its children and components. Hold Ref<Object>
// outside the owner.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

namespace detail {

// For one target type: where its part lies in a component of each complete type met, from the
// component's address, or kNone when that type has no such part. A complete type fixes the layout
// of its objects, so what one object's cast found holds for all of its type.
class CastMemo {
public:
    static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    // False when `type` was not met yet.
    bool Find(const std::type_info* type, std::ptrdiff_t& offset) const {
        if (_slots.empty()) return false;
        for (size_t i = Hash(type) & (_slots.size() - 1);; i = (i + 1) & (_slots.size() - 1)) {
            if (_slots[i].type == type) {
                offset = _slots[i].offset;
                return true;
            }
            if (!_slots[i].type) return false;
        }
    }
    void Add(const std::type_info* type, std::ptrdiff_t offset);

private:
    struct Slot {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
    };
    static size_t Hash(const std::type_info* type) {
        const auto bits = reinterpret_cast<uintptr_t>(type);
        return static_cast<size_t>(bits >> 4 ^ bits >> 13);
    }
    std::vector<Slot> _slots;  // a power of two long, at most half full
    size_t _count = 0;
};

}  // namespace detail

class Scene;

class Object final : public Handled {
public:
    explicit Object(std::string name);
    ~Object() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    // Active in hierarchy: active itself, all parents active, not being destroyed.
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    bool IsDestroyPending() const { return _destroyPending; }

    // The scene that holds this object (its root's scene); nullptr only while being built.
    Scene* GetScene() const;
    // The engine of that scene; nullptr outside an engine's scenes (being built, or staged).
    Engine* GetEngine() const;
    Object* Parent() const { return _parent; }
    Object& Root();
    size_t ChildCount() const { return _children.size(); }
    Object& Child(size_t i) const { return *_children[i]; }
    // Moves this object under `parent` (nullptr: to the root of its scene), keeping its world
    // pose when `worldPositionStays`.
    void SetParent(Object* parent, bool worldPositionStays = true);
    Object& CreateChild(std::string name);

    // --- transform
    // World values are kept from the last time they were asked for until this object or one of its
    // parents moves; they are computed exactly as from the chain of parents, bit for bit.
    Vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vec3 p) { SetLocal(_localPosition, p); }
    Quat LocalRotation() const { return _localRotation; }
    void SetLocalRotation(Quat q) { SetLocal(_localRotation, q); }
    Vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vec3 s) { SetLocal(_localScale, s); }
    Vec3 LocalEulerAngles() const { return ToEuler(_localRotation); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Euler(degrees)); }

    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Quat Rotation() const;
    void SetRotation(Quat world);
    // Both at once, as SetPosition then SetRotation would leave them, with one pass over the children.
    void SetPositionAndRotation(Vec3 world, Quat worldRotation);
    Vec3 EulerAngles() const { return ToEuler(Rotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Euler(degrees)); }
    Vec3 LossyScale() const;
    Mat4 LocalToWorld() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }

    // --- components
    // Adds a component; on an active object in a loaded scene its Awake (and OnEnable) run inside
    // the call, so it is set up when the call returns.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (!c->_destroyPending)
                if (T* t = As<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : _components)
            if (!c->_destroyPending)
                if (T* t = As<T>(c.get())) out.push_back(t);
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // Depth-first, this object first; inactive objects only with `includeInactive`.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        return FirstBelow<T>(includeInactive);
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        CollectBelow(out, includeInactive);
    }
    // This object, then its parents.
    template <class T>
    T* GetComponentInParent() const {
        for (const Object* o = this; o; o = o->_parent)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    size_t ComponentCount() const { return _components.size(); }
    Component& ComponentAt(size_t i) const { return *_components[i]; }
    // Changes whenever a component or a child is added to or removed from this object. The values
    // come from one counter for all objects, so an equal stamp means this very object with the same
    // components and children, never another one made since at the same address.
    uint64_t StructureStamp() const { return _structureStamp; }
    // The newest stamp given to any object: while it stays the same, no object anywhere was made or
    // gained or lost a component or child.
    static uint64_t LastStamp();
    // Changes whenever the world pose may have changed since the stamp was last read: a write to
    // this object's or a parent's transform, or a new parent. An equal stamp means the same pose.
    uint64_t TransformStamp() const;

private:
    friend class Engine;
    friend class Scene;
    friend class Component;

    // What a dynamic_cast answers, asked once per component type: component lookups run over every
    // component of every object walked, and the cast's search of the class hierarchy (or a type
    // name compare) for each of them was most of a scene walk.
    template <class T>
    static T* As(Component* c) {
        const std::type_info* type = &typeid(*c);
        if constexpr (std::is_final_v<T>)
            if (type == &typeid(T)) return static_cast<T*>(c);
        static thread_local detail::CastMemo memo;
        std::ptrdiff_t offset = 0;
        if (!memo.Find(type, offset)) {
            T* found = dynamic_cast<T*>(c);
            offset = found ? reinterpret_cast<char*>(found) - reinterpret_cast<char*>(c) : detail::CastMemo::kNone;
            memo.Add(type, offset);
        }
        return offset == detail::CastMemo::kNone ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
    }

    // Below an object found active, a child is active by its own switch: the walk down does not
    // look up the chain again at every level.
    bool ActiveBelowActiveParent() const { return _activeSelf && !_destroyPending; }
    template <class T>
    T* FirstBelow(bool includeInactive) const {
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : _children)
            if (includeInactive || child->ActiveBelowActiveParent())
                if (T* t = child->FirstBelow<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void CollectBelow(std::vector<T*>& out, bool includeInactive) const {
        GetComponents(out);
        for (const auto& child : _children)
            if (includeInactive || child->ActiveBelowActiveParent()) child->CollectBelow(out, includeInactive);
    }

    Component& Attach(std::unique_ptr<Component> component);
    std::unique_ptr<Object> DetachFromParent();

    // Which cached world values are stale. A stale value here is stale in every child too, so
    // marking stops where everything is stale already.
    enum Stale : uint8_t {
        kStaleMatrix = 1,
        kStaleInverse = 2,
        kStaleRotation = 4,
        kStaleScale = 8,
        kStaleStamp = 16,  // the transform stamp was not read since the last change
        kStaleAll = 31,
    };
    void MarkTransformChanged();
    // Writing the value a field already holds, bit for bit, leaves the cached world values valid;
    // UI layout and resting bodies rewrite their transforms every frame.
    template <class V>
    void SetLocal(V& field, const V& value) {
        if (std::memcmp(&field, &value, sizeof(V)) == 0) return;
        field = value;
        MarkTransformChanged();
    }
    void Restamp();
    const Mat4& WorldMatrix() const;
    const Mat4& WorldInverse() const;

    std::string _name;
    std::string _tag = "Untagged";
    bool _activeSelf = true;
    bool _destroyPending = false;
    Object* _parent = nullptr;
    Scene* _scene = nullptr;  // set on roots only
    std::vector<std::unique_ptr<Object>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    uint64_t _structureStamp;
    uint64_t _transformStamp;
    Vec3 _localPosition{0.0f};
    Quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 _localScale{1.0f};
    mutable uint8_t _stale = kStaleAll;
    mutable Quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vec3 _lossyScale{1.0f};
    mutable Mat4 _worldMatrix{1.0f};
    mutable Mat4 _worldInverse{1.0f};
};

}  // namespace engine
