#pragma once
// What the event system tells components about pointers. A component implements the handlers it
// wants beside Component:
//
//   class UIButton : public engine::Component, public engine::ui::PointerClickHandler { ... };
//
// A press goes to the topmost raycast target under the pointer and bubbles up its parents to the
// first object with an enabled component that handles it. A click is a press and a release over
// the same click handler's object.

#include <cstdint>

#include "engine/core/math.h"

namespace engine {
class Object;
}

namespace engine::ui {

// The mouse's left button; touches use their finger id.
inline constexpr int32_t kMousePointerId = -1;

struct PointerEventData {
    int32_t pointerId = kMousePointerId;
    Vec2 position{0.0f};       // screen pixels, bottom-left origin
    Vec2 pressPosition{0.0f};  // where the press began
    // The raycast target under the pointer now; nullptr when none.
    Object* hit = nullptr;
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

// Sent to the object that took the press's down, wherever the pointer is released.
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

}  // namespace engine::ui
