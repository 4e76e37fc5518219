#pragma once
// Argument lists of the event bus and of delayed calls: ordered values, each kept with its exact
// type (int32_t stays int32_t, an enumeration value stays its own enum, text is std::string, a
// 3-vector is one value). Nothing converts between types when values meet parameters.
//
// Mutable argument objects (request-style events fill them in) travel as pointers:
// `ArgList{&requestArgs}`, taken by a handler parameter `RequestCoinEventArgs&` or `*`.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "game/framework/type_name.h"

namespace Core {

namespace detail {

template <class T>
struct ArgStorageOf {
    using type = std::remove_cvref_t<T>;
};
// This clang-format cannot lay out a requires clause before a class.
// clang-format off
template <class T>
    requires std::is_convertible_v<T, std::string_view> && (!std::is_same_v<std::remove_cvref_t<T>, std::nullptr_t>)
struct ArgStorageOf<T> {
    using type = std::string;
};
// clang-format on

}  // namespace detail

// The type an argument built from a T is kept as: text of any kind becomes std::string, anything
// else its own type without cv or reference.
template <class T>
using ArgStorageType = typename detail::ArgStorageOf<T>::type;

namespace detail {

inline constexpr size_t kArgInlineSize = 32;
inline constexpr size_t kArgInlineAlign = alignof(std::max_align_t);

// Per stored type: how to copy, move and destroy it. Null operations mean "bytes are enough".
struct ArgTypeInfo {
    const std::type_info* info;
    void (*copy)(void* dst, const void* src);
    void (*move)(void* dst, void* src) noexcept;
    void (*destroy)(void* value) noexcept;
    bool boxed;  // kept on the heap: the buffer holds a T*
};

template <class T>
constexpr bool kArgInline = (sizeof(T) <= kArgInlineSize) &&
                            (alignof(T) <= kArgInlineAlign) && std::is_nothrow_move_constructible_v<T>;

template <class T>
constexpr ArgTypeInfo MakeArgTypeInfo() {
    if constexpr (kArgInline<T> && std::is_trivially_copyable_v<T>) {
        return {&typeid(T), nullptr, nullptr, nullptr, false};
    } else if constexpr (kArgInline<T>) {
        return {&typeid(T), [](void* dst, const void* src) { ::new (dst) T(*static_cast<const T*>(src)); },
                [](void* dst, void* src) noexcept { ::new (dst) T(std::move(*static_cast<T*>(src))); },
                [](void* value) noexcept { static_cast<T*>(value)->~T(); }, false};
    } else {
        return {&typeid(T),
                [](void* dst, const void* src) { *static_cast<T**>(dst) = new T(**static_cast<T* const*>(src)); },
                [](void* dst, void* src) noexcept {
                    *static_cast<T**>(dst) = *static_cast<T**>(src);
                    *static_cast<T**>(src) = nullptr;
                },
                [](void* value) noexcept { delete *static_cast<T**>(value); }, true};
    }
}

template <class T>
inline constexpr ArgTypeInfo kArgTypeInfo = MakeArgTypeInfo<T>();

}  // namespace detail

// One value of any copyable type, or none. Values up to 32 bytes that move without throwing
// (numbers, enums, vectors, pointers, std::string) are kept inline: no heap use.
class Arg {
public:
    Arg() noexcept = default;

    template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, Arg>)
        Arg(T&& value) {  // NOLINT: implicit, so lists read as ArgList{5, true}
        Emplace<ArgStorageType<T>>(std::forward<T>(value));
    }

    Arg(const Arg& other) { CopyFrom(other); }
    Arg(Arg&& other) noexcept { MoveFrom(other); }
    Arg& operator=(const Arg& other) {
        if (this != &other) {
            Arg copy(other);
            Reset();
            MoveFrom(copy);
        }
        return *this;
    }
    Arg& operator=(Arg&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    ~Arg() { Reset(); }

    bool HasValue() const { return _type != nullptr; }

    // True when the value is kept exactly as T (see ArgStorageType).
    template <class T>
    bool Is() const {
        return _type && (_type == &detail::kArgTypeInfo<T> || *_type->info == typeid(T));
    }

    // The value as T; only valid when Is<T>(). Whether a T is kept inline is known from T alone.
    template <class T>
    const T& Get() const {
        if constexpr (detail::kArgInline<T>)
            return *std::launder(reinterpret_cast<const T*>(_buffer));
        else
            return **reinterpret_cast<T* const*>(_buffer);
    }
    template <class T>
    T& Get() {
        return const_cast<T&>(std::as_const(*this).template Get<T>());
    }
    // The value as T, or nullptr when it is not a T.
    template <class T>
    const T* TryGet() const {
        return Is<T>() ? &Get<T>() : nullptr;
    }

    // typeid(void) when there is no value.
    const std::type_info& Type() const { return _type ? *_type->info : typeid(void); }
    // For messages: "int", "Core::CameraCode", "none".
    std::string TypeName() const { return _type ? TypeNameOf(*_type->info) : std::string("none"); }

    void Reset() noexcept {
        if (_type && _type->destroy) _type->destroy(_buffer);
        _type = nullptr;
    }

private:
    template <class T, class V>
    void Emplace(V&& value) {
        if constexpr (detail::kArgInline<T>)
            ::new (static_cast<void*>(_buffer)) T(std::forward<V>(value));
        else
            *reinterpret_cast<T**>(_buffer) = new T(std::forward<V>(value));
        _type = &detail::kArgTypeInfo<T>;
    }
    void CopyFrom(const Arg& other) {
        if (!other._type) return;
        if (other._type->copy)
            other._type->copy(_buffer, other._buffer);
        else
            std::memcpy(_buffer, other._buffer, sizeof(_buffer));
        _type = other._type;
    }
    void MoveFrom(Arg& other) noexcept {
        if (!other._type) return;
        if (other._type->move)
            other._type->move(_buffer, other._buffer);
        else
            std::memcpy(_buffer, other._buffer, sizeof(_buffer));
        _type = other._type;
        other.Reset();
    }

    const detail::ArgTypeInfo* _type = nullptr;
    alignas(detail::kArgInlineAlign) unsigned char _buffer[detail::kArgInlineSize];
};

// An ordered list of Args; up to four are kept inline, so building a typical event's list does
// not touch the heap.
class ArgList {
public:
    static constexpr size_t kInlineCount = 4;

    ArgList() noexcept {}
    template <class... T>
    requires(sizeof...(T) > 0 && !(sizeof...(T) == 1 && (std::is_same_v<std::remove_cvref_t<T>, ArgList> && ...)))
        ArgList(T&&... values) {  // NOLINT: implicit, so a call reads Send(key, {5, true})
        if constexpr (sizeof...(T) > kInlineCount) _more.reserve(sizeof...(T));
        (Add(std::forward<T>(values)), ...);
    }
    ArgList(const ArgList& other) { *this = other; }
    ArgList(ArgList&& other) noexcept { *this = std::move(other); }
    ArgList& operator=(const ArgList& other) {
        if (this == &other) return *this;
        Clear();
        if (other._size > kInlineCount) {
            _more = other._more;
        } else {
            for (size_t i = 0; i < other._size; ++i) ::new (&_inline.items[i]) Arg(other._inline.items[i]);
        }
        _size = other._size;
        return *this;
    }
    ArgList& operator=(ArgList&& other) noexcept {
        if (this == &other) return *this;
        Clear();
        if (other._size > kInlineCount) {
            _more = std::move(other._more);
        } else {
            for (size_t i = 0; i < other._size; ++i) ::new (&_inline.items[i]) Arg(std::move(other._inline.items[i]));
        }
        _size = other._size;
        other.Clear();
        return *this;
    }
    ~ArgList() { DestroyInline(); }

    template <class T>
    void Add(T&& value) {
        if (_size < kInlineCount) {
            ::new (&_inline.items[_size]) Arg(std::forward<T>(value));
        } else {
            if (_size == kInlineCount) {
                _more.reserve(kInlineCount * 2);
                for (Arg& arg : _inline.items) _more.push_back(std::move(arg));
                DestroyInline();
            }
            _more.emplace_back(std::forward<T>(value));
        }
        ++_size;
    }

    void Clear() {
        DestroyInline();
        _more.clear();
        _size = 0;
    }

    size_t Size() const { return _size; }
    bool Empty() const { return _size == 0; }
    const Arg& operator[](size_t i) const { return Data()[i]; }
    Arg& operator[](size_t i) { return const_cast<Arg*>(std::as_const(*this).Data())[i]; }
    const Arg* begin() const { return Data(); }
    const Arg* end() const { return Data() + _size; }

private:
    const Arg* Data() const { return _size > kInlineCount ? _more.data() : _inline.items; }
    // Ends the inline values' lives; only those below _size (and only while inline) are alive.
    void DestroyInline() noexcept {
        if (_size <= kInlineCount)
            for (size_t i = 0; i < _size; ++i) _inline.items[i].~Arg();
    }

    // Raw storage, so an empty or short list constructs and destroys only the values it holds.
    union InlineStorage {
        InlineStorage() noexcept {}
        ~InlineStorage() {}
        Arg items[kInlineCount];
    };

    size_t _size = 0;
    InlineStorage _inline;
    std::vector<Arg> _more;  // all values once there are more than kInlineCount
};

}  // namespace Core
