/*
 * Maps keys to names and back through one table indexed by the enum value, so the table must
 * follow the enum's order.
 */
#include "engine/input/key.h"

#include <array>
#include <cctype>

namespace engine::input {

namespace {

constexpr std::array<std::string_view, kKeyCount> kNames = {
    "None",       "A",           "B",
    "C",          "D",           "E",
    "F",          "G",           "H",
    "I",          "J",           "K",
    "L",          "M",           "N",
    "O",          "P",           "Q",
    "R",          "S",           "T",
    "U",          "V",           "W",
    "X",          "Y",           "Z",
    "0",          "1",           "2",
    "3",          "4",           "5",
    "6",          "7",           "8",
    "9",          "Space",       "Return",
    "Escape",     "Tab",         "Backspace",
    "Delete",     "UpArrow",     "DownArrow",
    "LeftArrow",  "RightArrow",  "LeftShift",
    "RightShift", "LeftControl", "RightControl",
    "LeftAlt",    "RightAlt",    "F1",
    "F2",         "F3",          "F4",
    "F5",         "F6",          "F7",
    "F8",         "F9",          "F10",
    "F11",        "F12",
};
// A missing entry would leave the last element empty and fail here. Two swapped names in the
// middle would still pass, so check the order by hand when adding a key.
static_assert(kNames.back() == "F12", "every key needs a name, in enum order");

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string_view KeyName(Key key) {
    const auto index = static_cast<int32_t>(key);
    return index >= 0 && index < kKeyCount ? kNames[index] : std::string_view("None");
}

std::optional<Key> KeyFromName(std::string_view name) {
    constexpr std::string_view kDigitPrefix = "Digit";
    // "digit5" has 5 + 1 characters and the right prefix, so it shrinks to "5", which matches
    // entry 32, Key::Digit5.
    if (name.size() == kDigitPrefix.size() + 1 && EqualsIgnoringCase(name.substr(0, kDigitPrefix.size()), kDigitPrefix))
        name.remove_prefix(kDigitPrefix.size());
    // Starts at 1, so the name "None" gives an empty result and not Key::None.
    for (int32_t i = 1; i < kKeyCount; ++i)
        if (EqualsIgnoringCase(name, kNames[i])) return static_cast<Key>(i);
    return std::nullopt;
}

}  // namespace engine::input
