#include "game/gameplay/player.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "game/framework/setup_problem.h"
#include "game/gameplay/camera_system.h"
#include "game/gameplay/gameplay_names.h"
#include "game/gameplay/play_manager.h"

namespace Core {

namespace physics = engine::physics;
using engine::Vec3;

namespace {

// Each physics step the grabbing point closes this much of its way to the apparatus body's
// origin, per second of physics time (capped at all of it).
constexpr float kAnchorEasing = 15.0f;
// How far the legs are flung sideways at each kick, m/s at most.
constexpr float kLegFling = 8.0f;
// A new catch needs more than this many physics seconds since the last hang.
constexpr float kReattachDelay = 1.0f;
// The air spin pushes back this hard against the hips' current spin.
constexpr float kSpinGain = 3.0f;

}  // namespace

void Player::Start() {
    RequireField(*this, mainRigidBody, "mainRigidBody");
    // The hips' spin bound is the content's. The spin rule writes 3 x (100 - w) each step, which
    // settles at the bound only below 75; the figure prefab's 12 rad/s turns the figure about once
    // in a half-second kick, a somersault rather than a blur.
    RequireField(*this, hipsRigidBody, "hipsRigidBody");
    RequireField(*this, leftLeg, "leftLeg");
    RequireField(*this, rightLeg, "rightLeg");
    RequireField(*this, attachemnetPoint, "attachemnetPoint");
    RequireField(*this, cameraFollowTranform, "cameraFollowTranform");
}

void Player::StartPlay(engine::Vec2 jumpPower) {
    Owner().SetParent(&PlayManager::Instance().Owner(), true);
    CameraSystem::Instance().target = cameraFollowTranform;
    isStarted = true;
    if (physics::Rigidbody* main = mainRigidBody.Get()) main->SetIsKinematic(false);
    if (physics::Rigidbody* hips = hipsRigidBody.Get()) hips->SetVelocity(Vec3(jumpPower.x, jumpPower.y, 0.0f));
}

void Player::Update() {
    if (isAlive && isStarted && engine::input::Input::TapBeganThisFrame()) Jump();
}

void Player::Jump() {
    if (drag) StopRoutine(drag);
    drag = StartRoutine(IE_DragHip(Vec3(horizontalVelocity, verticalVelocity, 0.0f)));
}

engine::Routine Player::IE_DragHip(Vec3 v) {
    if (isAttached) {
        if (physics::HingeJoint* joint = mainHingeJoint.Get()) {
            joint->SetEnabled(false);  // lets go in this step already, not at the end of the frame
            engine::Destroy(*joint);
        }
        mainHingeJoint.Reset();
        isAttached = false;
        v *= obstacleJumpSpeed;
    }
    if (physics::Rigidbody* leg = leftLeg.Get())
        leg->SetVelocity(Vec3(0.0f, 0.0f, kLegFling * engine::random::Range(-1.0f, 1.0f)));
    if (physics::Rigidbody* leg = rightLeg.Get())
        leg->SetVelocity(Vec3(0.0f, 0.0f, kLegFling * engine::random::Range(-1.0f, 1.0f)));
    isApplyingForce = true;
    float timer = 0.0f;
    while (timer < duration) {
        timer += engine::Time::FixedDeltaTime();
        if (physics::Rigidbody* hips = hipsRigidBody.Get()) hips->SetVelocity(v);
        co_await engine::FixedStep{};
    }
    isApplyingForce = false;
}

void Player::FixedUpdate() {
    const float dt = engine::Time::FixedDeltaTime();
    if (isAttached) {
        attachReleaseTimer = 0.0f;
        if (physics::HingeJoint* joint = mainHingeJoint.Get()) {
            joint->SetAutoConfigureConnectedAnchor(false);
            const float fraction = std::min(1.0f, kAnchorEasing * dt);
            joint->SetConnectedAnchor(joint->connectedAnchor + (Vec3(0.0f) - joint->connectedAnchor) * fraction);
        }
        return;
    }
    attachReleaseTimer += dt;
    if (!isAlive) return;
    if (physics::Rigidbody* hips = hipsRigidBody.Get()) {
        const float spin = hips->AngularVelocity().z;
        // Bounded here already, not only by the body after the solver: a jointed body handed
        // hundreds of rad/s makes its joints give way before the bound catches it. A free body
        // ends the step exactly as the bound alone would leave it.
        const float bound = hips->maxAngularVelocity;
        hips->SetAngularVelocity(Vec3(0.0f, 0.0f, std::clamp(kSpinGain * (jumpRotationSpeed - spin), -bound, bound)));
    }
}

void Player::OnAttachmentStay(physics::Collider& other) {
    if (!other.Owner().CompareTag(GameplayNames::kAttachPointTag)) return;
    if (isAttached || !(attachReleaseTimer > kReattachDelay) || !isAlive || !isStarted) return;
    AttachementPart* part = other.Owner().GetComponent<AttachementPart>();
    if (!part) {
        ReportSetupProblem(other, "tag", "is \"Attach Point\" but the object has no AttachementPart");
        return;
    }
    engine::Object* point = attachemnetPoint.Get();
    if (!point) return;  // reported at set-up
    attachReleaseTimer = 0.0f;
    isAttached = true;
    auto& joint = point->AddComponent<physics::HingeJoint>();
    mainHingeJoint = joint;
    joint.SetConnectedBody(part->spiningPartRigid);
    part->OnPlayerAttached();
}

void Player::Kill() {
    if (!isAlive) return;
    if (isAttached) Jump();
    if (physics::Rigidbody* main = mainRigidBody.Get()) main->SetConstraints(physics::RigidbodyConstraints::None);
    isAlive = false;
    if (!PlayManager::IsNull()) PlayManager::Instance().OnPlayerKilled();
}

void Player::Pasifise() {
    if (!isAlive) return;
    if (physics::Rigidbody* main = mainRigidBody.Get()) main->SetConstraints(physics::RigidbodyConstraints::None);
    isAlive = false;
}

void PlayerAttachment::Start() { RequireField(*this, player, "player"); }

void PlayerAttachment::OnTriggerStay(physics::Collider& other) {
    if (Player* owner = player.Get()) owner->OnAttachmentStay(other);
}

void AttachementPart::Start() {
    RequireField(*this, apparatus, "apparatus");
    RequireField(*this, spiningPartRigid, "spiningPartRigid");
}

void AttachementPart::OnPlayerAttached() {
    if (Apparatus* owner = apparatus.Get()) owner->OnPlayerAttached();
}

void Apparatus::OnPlayerAttached() {
    if (PlayManager::IsNull()) return;
    if (Player* current = PlayManager::Instance().player.Get()) current->obstacleJumpSpeed = throwSpeedMultiplier;
}

Player* FigureOf(physics::Collider& collider) {
    if (BodyPart* part = collider.Owner().GetComponent<BodyPart>()) return part->player.Get();
    if (physics::Rigidbody* body = collider.AttachedRigidbody()) return body->Owner().GetComponentInParent<Player>();
    return nullptr;
}

}  // namespace Core
