#pragma once
// The gameplay's own tap: a press of the primary pointer (the first touch, or the left mouse
// button) that began in this frame. Gameplay polls it directly rather than through the input
// manager, so a level plays the same with or without one.

#include "engine/input/input.h"

namespace Core {

inline bool TapBeganThisFrame() { return engine::input::Input::PrimaryPointer().down; }

}  // namespace Core
