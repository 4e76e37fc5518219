/*
 * Answers queries on one frame's input: a bad touch index throws, while a bad button index reads
 * as released.
 */
#include "engine/input/input_state.h"

#include <fmt/format.h>

#include <stdexcept>

namespace engine::input {

const Touch& InputState::GetTouch(int index) const {
    if (index < 0 || index >= TouchCount())
        throw std::out_of_range(fmt::format("GetTouch({}): there are {} touches this frame; check TouchCount() first",
                                            index, TouchCount()));
    return touches[static_cast<size_t>(index)];
}

const ButtonState& InputState::Button(int button) const {
    static const ButtonState kReleased{};
    return button >= 0 && button < kMouseButtonCount ? mouseButtons[static_cast<size_t>(button)] : kReleased;
}

// A touch listed first wins over the mouse even in the frame it is lifted, so its release is
// reported although another finger may still be held.
Pointer InputState::PrimaryPointer() const {
    Pointer pointer;
    if (!touches.empty()) {
        const Touch& touch = touches.front();
        const bool lifted = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        pointer.id = touch.fingerId;
        pointer.position = touch.position;
        pointer.down = touch.phase == TouchPhase::Began;
        pointer.held = !lifted;
        pointer.up = lifted;
        return pointer;
    }
    // The id keeps its default of -1, which marks the mouse.
    const ButtonState& left = mouseButtons[kLeftMouseButton];
    pointer.position = mousePosition;
    pointer.down = left.down;
    pointer.held = left.held;
    pointer.up = left.up;
    return pointer;
}

// Leaves screenSize alone because InputSystem sets it just before calling this.
void InputState::Clear() {
    touches.clear();
    mousePosition = Vec2(0.0f);
    mouseButtons = {};
    keysHeld.reset();
    keysDown.reset();
    keysUp.reset();
}

}  // namespace engine::input
