#pragma once
// Keys of the event bus: a typed event's class, or a text chosen by the caller. Two different
// event classes never share a key; a text key never equals a typed one.

#include <cstdint>
#include <string>
#include <string_view>

#include "game/framework/type_name.h"

namespace Core {

class EventKey {
public:
    // The key of event class E; its text form is the class name ("CameraChangeEvent").
    template <class E>
    static EventKey Of() {
        static const TypedInfo info{NextTypedIndex(), ShortTypeNameOf(typeid(E))};
        return EventKey(info.index, info.name);
    }
    // A caller-chosen key compared by its text. The key only views `text`: it must outlive the
    // call it is passed to (the bus keeps its own copy).
    static EventKey Named(std::string_view text) { return EventKey(kNotTyped, text); }

    bool IsTyped() const { return _typedIndex != kNotTyped; }
    // A small number per event class, counted from 0 in order of first use; the bus indexes by it.
    uint32_t TypedIndex() const { return _typedIndex; }
    std::string_view Text() const { return _text; }

    friend bool operator==(const EventKey& a, const EventKey& b) {
        return a._typedIndex == b._typedIndex && (a.IsTyped() || a._text == b._text);
    }

private:
    static constexpr uint32_t kNotTyped = UINT32_MAX;
    struct TypedInfo {
        uint32_t index;
        std::string name;
    };
    static uint32_t NextTypedIndex() {
        static uint32_t next = 0;
        return next++;
    }

    EventKey(uint32_t typedIndex, std::string_view text) : _typedIndex(typedIndex), _text(text) {}

    uint32_t _typedIndex;
    std::string_view _text;
};

}  // namespace Core
