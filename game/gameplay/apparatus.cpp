/*
 * Moves level props through their rigid bodies: RingRope frees its ring and gives it one downward
 * velocity when a player attaches, while Helix sets an angle on every physics step. Start reports
 * an empty reference once, and the later methods then skip that body.
 */
#include "game/gameplay/apparatus.h"

#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "game/framework/setup_problem.h"

namespace Core {

void RingRope::Start() {
    RequireField(*this, attachmenetRigid, "attachmenetRigid");
    RequireField(*this, attachmentPart, "attachmentPart");
}

void RingRope::OnPlayerAttached() {
    Apparatus::OnPlayerAttached();
    if (engine::physics::Rigidbody* ring = attachmenetRigid.Get()) {
        // Kinematic goes off first, so the velocity is given to a body that physics already moves.
        ring->SetIsKinematic(false);
        ring->SetVelocity(engine::Vec3(0.0f, -swingSpeed, 0.0f));
    }
}

void Helix::Start() { RequireField(*this, _rigidBody, "_rigidBody"); }

void Helix::FixedUpdate() {
    // Placed, not driven: the turn stays exact whatever hangs on it.
    if (engine::physics::Rigidbody* body = _rigidBody.Get())
        body->MoveRotation(engine::Euler(engine::Vec3(0.0f, rot, 0.0f)));
    // Advanced after use, so the first step places the body at the starting `rot`. At 360 degrees
    // per second, a 0.02 s step adds 7.2 degrees.
    rot += rotateSpeed * engine::Time::FixedDeltaTime();
}

}  // namespace Core
