/*
 * Carries a pick-up from first touch to removal. A tagged collider entering a Collector's trigger
 * leads to Collectable::Collect, which starts the IE_Fly routine; the routine moves the object
 * through OnCollectUpdate and ends with OnCollected. Those two are virtual, so CoinCollectable can
 * change what arrival does without touching the flight. Magnet stands apart and shares no state
 * with the others.
 */
#include "game/behaviours/collectables.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "game/events/game_events.h"

namespace Core {

// ---------------------------------------------------------------- Collectable

void Collectable::Collect(engine::Ref<engine::Object> targetTransform, float speed) {
    if (!_canBeCollected) return;
    target = targetTransform;
    Speed = speed;
    // Cleared before the hook and the routine run, so a second trigger entry cannot start a second
    // flight.
    _canBeCollected = false;
    OnCollectStarted();
    _flight = StartRoutine(IE_Fly());
}

void Collectable::CancelCollect() { StopRoutine(_flight); }

engine::Routine Collectable::IE_Fly() {
    while (true) {
        // A missing or hidden target leaves the collectable waiting where it is.
        if (target && target->ActiveInHierarchy()) {
            const engine::Vec3 toTarget = target->Position() - Owner().Position();
            // This test also keeps a zero-length vector away from the normalize below, so
            // nearDistance has to stay above zero.
            if (glm::length(toTarget) < nearDistance) {
                OnCollected();
                co_return;
            }
            OnCollectUpdate(glm::normalize(toTarget));
        }
        co_await engine::NextFrame{};
    }
}

void Collectable::OnCollectUpdate(engine::Vec3 moveDirection) {
    Owner().SetPosition(Owner().Position() + moveDirection * Speed * engine::Time::DeltaTime());
}

void Collectable::OnCollected() { engine::Destroy(Owner()); }

void CoinCollectable::OnCollected() {
    // Sent first, while the coin's object is still there to give its position.
    CoinCollectEvent::Send(Owner().Position());
    Collectable::OnCollected();
}

// ---------------------------------------------------------------- Collector

void Collector::Start() {
    if (!tip) tip = engine::Ref<engine::Object>(&Owner());
}

void Collector::Collect(Collectable& collectable) {
    collectable.Collect(tip ? tip : engine::Ref<engine::Object>(&Owner()), collectSpeed);
}

void Collector::OnTriggerEnter(engine::physics::Collider& other) {
    const engine::Object& object = other.Owner();
    const bool tagged = std::any_of(targetTags.begin(), targetTags.end(),
                                    [&object](const std::string& tag) { return object.CompareTag(tag); });
    // With an empty targetTags nothing matches, so the trigger picks up nothing.
    if (!tagged) return;
    if (Collectable* collectable = object.GetComponent<Collectable>()) Collect(*collectable);
}

// ---------------------------------------------------------------- Magnet

void Magnet::OnCollisionEnter(const engine::physics::Collision& collision) {
    if (!collision.collider) return;
    if (auto* joint = collision.collider->Owner().GetComponent<engine::physics::ConfigurableJoint>())
        joint->SetConnectedBody(rigidbody);
}

}  // namespace Core
