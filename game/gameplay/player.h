#pragma once
// The ragdoll figure and the two sides of a catch: the figure's own parts (PlayerAttachment on the
// grabbing trigger, BodyPart on each body collider) and an apparatus's catchable part
// (AttachementPart) with the apparatus base (Apparatus).

#include <limits>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/physics/collision.h"

namespace engine::physics {
class Collider;
class HingeJoint;
class Rigidbody;
}  // namespace engine::physics

namespace Core {

class Player : public engine::Component {
public:
    engine::Ref<engine::physics::Rigidbody> mainRigidBody;
    engine::Ref<engine::physics::Rigidbody> hipsRigidBody;
    engine::Ref<engine::physics::Rigidbody> attachmentRigidBody;  // kept for content; unused
    float angularDrag = 0.1f;                                     // kept for content; unused
    float horizontalVelocity = 5.0f;                              // m/s along x during a kick
    float verticalVelocity = 5.0f;                                // m/s along y during a kick
    // The factor of a kick that throws the figure off an apparatus; written by each apparatus.
    float obstacleJumpSpeed = 1.0f;
    float jumpRotationSpeed = 100.0f;  // rad/s, the air spin's goal
    engine::Ref<engine::Object> cameraFollowTranform;
    bool isAlive = true;
    bool isStarted = false;
    engine::Ref<engine::physics::HingeJoint> mainHingeJoint;
    bool isAttached = false;
    // Physics seconds since the figure last hung on an apparatus; a catch needs more than 1.
    float attachReleaseTimer = std::numeric_limits<float>::infinity();
    float additionalLegVelocity = 5.0f;   // kept for content; unused
    float additionalHipsVelocity = 5.0f;  // kept for content; unused
    engine::RoutineHandle drag;           // the running kick, if any
    engine::Ref<engine::physics::Rigidbody> leftLeg;
    engine::Ref<engine::physics::Rigidbody> rightLeg;
    bool isApplyingForce = false;
    float duration = 0.5f;  // physics seconds of a kick
    engine::Ref<engine::Object> attachemnetPoint;

    // Hands the figure control: under the level controller, followed by the camera, released
    // and launched with its hips at (jumpPower.x, jumpPower.y, 0).
    void StartPlay(engine::Vec2 jumpPower);
    // A kick; restarts a running one.
    void Jump();
    // From the grabbing trigger: catches the apparatus behind `other` when the rules allow.
    void OnAttachmentStay(engine::physics::Collider& other);
    // Ends the figure for good (hazards); throws it off an apparatus first. Idempotent.
    void Kill();
    // Ends the figure when control passes on. Idempotent.
    void Pasifise();

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    engine::Routine IE_DragHip(engine::Vec3 v);
};

// On the figure's grabbing trigger.
class PlayerAttachment : public engine::Component, public engine::physics::CollisionListener {
public:
    engine::Ref<Player> player;

    void OnTriggerStay(engine::physics::Collider& other) override;

protected:
    void Start() override;
};

// On each body collider of a figure: names the figure it belongs to.
class BodyPart : public engine::Component {
public:
    engine::Ref<Player> player;
};

class Apparatus;

// On an apparatus's catchable trigger (tagged "Attach Point").
class AttachementPart : public engine::Component {
public:
    engine::Ref<Apparatus> apparatus;
    // The moving body that the figure's hinge joint connects to.
    engine::Ref<engine::physics::Rigidbody> spiningPartRigid;

    // Called by the figure right after it hung itself on `spiningPartRigid`.
    void OnPlayerAttached();

protected:
    void Start() override;
};

// The base of every apparatus.
class Apparatus : public engine::Component {
public:
    engine::Ref<AttachementPart> attachmentPart;
    float throwSpeedMultiplier = 1.0f;

    // Sets the current figure's throw factor to this apparatus's.
    virtual void OnPlayerAttached();
};

// The figure that the collider belongs to: its BodyPart's, else the figure above its rigid body.
Player* FigureOf(engine::physics::Collider& collider);

}  // namespace Core
