#pragma once
// Keyboard keys, independent of the platform layer, which maps its own key codes onto these.

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine::input {

enum class Key : int32_t {
    None = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Space,
    Return,
    Escape,
    Tab,
    Backspace,
    Delete,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count  // not a key: the size of per-key tables
};

inline constexpr int32_t kKeyCount = static_cast<int32_t>(Key::Count);

// The key's name as tap scripts and logs write it: "W", "5", "Space", "Escape", "F1".
std::string_view KeyName(Key key);
// The key of a name, ignoring case; "Digit5" is accepted beside "5". Empty when unknown.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace engine::input
