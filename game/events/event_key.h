#pragma once
// Keys of the event bus: a typed event's class, or a text chosen by the caller. Two different
// event classes never share a key; a text key never equals a typed one.

#include <string_view>

#include "game/startup/type_name.h"

namespace Core {

class EventKey {
public:
    // The key of event class E; its text form is the class name ("CameraChangeEvent").
    template <class E>
    static EventKey Of() {
        return EventKey(&kTag<E>, ShortTypeNameOf<E>());
    }
    // A caller-chosen key compared by its text. The key only views `text`: it must outlive the
    // call it is passed to (the bus keeps its own copy).
    static EventKey Named(std::string_view text) { return EventKey(nullptr, text); }

    bool IsTyped() const { return _type != nullptr; }
    const void* TypeTag() const { return _type; }
    std::string_view Text() const { return _text; }

    friend bool operator==(const EventKey& a, const EventKey& b) {
        return a._type == b._type && (a._type || a._text == b._text);
    }

private:
    template <class E>
    static inline const char kTag = 0;

    EventKey(const void* type, std::string_view text) : _type(type), _text(text) {}

    const void* _type;
    std::string_view _text;
};

}  // namespace Core
