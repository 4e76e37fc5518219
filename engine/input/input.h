#pragma once
// Static access for game code to the current engine's input of this frame. With no engine or no
// InputSystem everything reads as released, with no touches.
// Positions are pixels with the origin at the bottom-left, y up (see input_state.h).

#include "engine/input/input_state.h"

namespace engine::input {

class Input {
public:
    static const InputState& State();

    static int TouchCount() { return State().TouchCount(); }
    // Throws std::out_of_range when index is not below TouchCount().
    static Touch GetTouch(int index) { return State().GetTouch(index); }

    // Button 0 is the left button, 1 the right, 2 the middle.
    static bool GetMouseButtonDown(int button) { return State().GetMouseButtonDown(button); }
    static bool GetMouseButton(int button) { return State().GetMouseButton(button); }
    static bool GetMouseButtonUp(int button) { return State().GetMouseButtonUp(button); }
    static Vec2 MousePosition() { return State().mousePosition; }

    static bool GetKeyDown(Key key) { return State().GetKeyDown(key); }
    static bool GetKey(Key key) { return State().GetKey(key); }
    static bool GetKeyUp(Key key) { return State().GetKeyUp(key); }
    static bool AnyKeyDown() { return State().AnyKeyDown(); }

    // The first touch if there is one, else the left mouse button.
    static Pointer PrimaryPointer() { return State().PrimaryPointer(); }
    // A tap began this frame: the primary pointer went down in it (a further finger put down while
    // the first one is held is no new tap).
    static bool TapBeganThisFrame() { return PrimaryPointer().down; }
};

}  // namespace engine::input
