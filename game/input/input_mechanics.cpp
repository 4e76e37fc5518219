/*
 * Makes setting up the rotate mechanic fail at once, whatever manager it gets.
 */
#include "game/input/input_mechanics.h"

namespace Core {

void RotateInput::Init(InputManager&) { throw NotImplementedError("RotateInput.Init is not implemented"); }

}  // namespace Core
