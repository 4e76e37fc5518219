#pragma once
// Generation-checked handles: a Ref<T> reads as null once its target is destroyed, never dangling.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Handled;

// index 0 is never used, so a zero id is the null handle.
struct HandleId {
    uint32_t index = 0;
    uint32_t generation = 0;
    friend bool operator==(HandleId, HandleId) = default;
};

namespace detail {

// Process-wide so that a handle kept from an earlier engine instance can never match a new object.
class HandleTable {
public:
    static HandleId Register(Handled* target);
    static void Release(HandleId id);
    // Inline and call-free: every Ref::Get goes through here.
    static Handled* Resolve(HandleId id) {
        if (id.index == 0 || id.index >= _slots.size()) return nullptr;
        const Slot& slot = _slots[id.index];
        return slot.generation == id.generation ? slot.target : nullptr;
    }

private:
    struct Slot {
        Handled* target = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Slot> _slots;
    static std::vector<uint32_t> _free;
};

inline std::vector<HandleTable::Slot> HandleTable::_slots(1);  // slot 0 is the null handle
inline std::vector<uint32_t> HandleTable::_free;

}  // namespace detail

// Base of everything a Ref<T> can point at (objects, components, scenes).
class Handled {
public:
    Handled() : _handle(detail::HandleTable::Register(this)) {}
    virtual ~Handled() { detail::HandleTable::Release(_handle); }
    Handled(const Handled&) = delete;
    Handled& operator=(const Handled&) = delete;

    HandleId Handle() const { return _handle; }

private:
    HandleId _handle;
};

// Thrown when code reaches through a null Ref; the engine catches it at the callback and logs it.
class NullRefError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _id(target ? static_cast<const Handled*>(target)->Handle() : HandleId{}) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The target, or nullptr when it was never set or has been destroyed.
    T* Get() const {
        Handled* h = detail::HandleTable::Resolve(_id);
        return h ? static_cast<T*>(h) : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    HandleId Id() const { return _id; }
    void Reset() { _id = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a._id == b._id; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    T& Checked() const {
        T* target = Get();
        if (!target) throw NullRefError("access through a null or destroyed reference");
        return *target;
    }
    HandleId _id;
};

}  // namespace engine
