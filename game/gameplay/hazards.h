#pragma once
// The obstacles of a level: killing objects and zones, the fist box and the glass wall.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/collision.h"

namespace engine::anim {
class Animator;
}
namespace engine::physics {
class Rigidbody;
}

namespace Core {

// Kills the current figure when one of its body parts touches this solid object.
class KillPlayerOnCollides : public engine::Component, public engine::physics::CollisionListener {
public:
    void OnCollisionStay(const engine::physics::Collision& collision) override;
};

// Kills the current figure when one of its body parts stays in this trigger.
class KillPlayerOnTrigger : public engine::Component, public engine::physics::CollisionListener {
public:
    void OnTriggerStay(engine::physics::Collider& other) override;
};

// A box that punches its fist out once: when a body part enters its trigger, or on the key W.
class FistBox : public engine::Component, public engine::physics::CollisionListener {
public:
    engine::Ref<engine::anim::Animator> _animator;
    engine::Ref<engine::physics::Rigidbody> fistRigid;
    engine::Vec3 startPos{0.0f};
    bool isOpened = false;
    float timer = 0.0f;

    // Where the fist ends, in the space of the fist's parent.
    static constexpr engine::Vec3 kPunchTarget{4.73f, 0.0f, 0.75f};
    // The punch takes 1 / kPunchRate seconds.
    static constexpr float kPunchRate = 3.0f;

    void StartFist();
    void OnTriggerStay(engine::physics::Collider& other) override;

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
};

// A pane that shatters into its pieces, once, when anything passes into its trigger.
class GlassWall : public engine::Component, public engine::physics::CollisionListener {
public:
    bool isBroken = false;
    engine::Ref<engine::Object> glassPieceParent;
    engine::Ref<engine::Object> outerMesh;
    std::vector<engine::Ref<engine::Object>> glassPieces;  // filled on the first frame

    void OnTriggerStay(engine::physics::Collider& other) override;

protected:
    void Start() override;

private:
    void Shatter();
};

}  // namespace Core
