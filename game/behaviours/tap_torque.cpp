/*
 * Applies the torque for one frame, only when a tap began in it and the body still exists.
 */
#include "game/behaviours/tap_torque.h"

#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"

namespace Core {

void T::Update() {
    if (!engine::input::Input::TapBeganThisFrame()) return;
    if (engine::physics::Rigidbody* body = rigid.Get()) body->AddTorque(t, engine::physics::ForceMode::Force);
}

}  // namespace Core
