#pragma once
// Further pillows along a level: one squashes when the current figure lands on it, then launches
// the figure waiting on it and hands it control. BendCollider is one deformable piece of a pillow.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/physics/collision.h"

namespace engine::render {
class ParticleSystem;
class SkinnedMeshRenderer;
}  // namespace engine::render

namespace Core {

class Player;

class BendCollider : public engine::Component {
public:
    engine::Ref<engine::Object> scaleTransform;  // optional: its height is scaled
    // Optional: blend shape 0 is the pressed-in shape (weight 0..100).
    engine::Ref<engine::render::SkinnedMeshRenderer> blendShape;
    float lerpVal = 0.0f;  // 0 at rest .. 1 fully squashed; above 1 acts as 1
    float normalScale = 1.0f;
    float finalScale = 1.0f;

    void UpdateSystem();
};

class Pillow : public engine::Component, public engine::physics::CollisionListener {
public:
    bool isActivated = false;
    engine::Ref<Player> player;  // the figure waiting here
    engine::Vec2 startJumpPower{0.0f};
    std::vector<engine::Ref<BendCollider>> bendColliders;
    // Optional: played when a figure lands and the squash begins (the level's confetti).
    engine::Ref<engine::render::ParticleSystem> landingEffect;

    // The squash lasts this long before the hand-over, seconds of frame time.
    static constexpr float kSquashDuration = 0.035f;
    // A figure this far past the pillow along x (or further) no longer fires it, metres.
    static constexpr float kReachPastPillow = 2.0f;

    void OnCollisionStay(const engine::physics::Collision& collision) override;

protected:
    void Start() override;

private:
    engine::Routine PillowMovement();
};

}  // namespace Core
