/*
 * Fires a pillow once when the current figure touches it. OnCollisionStay filters the contacts and
 * starts PillowMovement, which drives each BendCollider through lerpVal and UpdateSystem and then
 * hands control to the waiting figure through PlayManager::SwitchPlayer.
 */
#include "game/gameplay/pillow.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "game/framework/setup_problem.h"
#include "game/gameplay/gameplay_names.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"

namespace Core {

namespace {

float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

}  // namespace

void BendCollider::UpdateSystem() {
    // Only the height varies; the other two axes are set to 1, replacing any scale they had.
    if (engine::Object* piece = scaleTransform.Get())
        piece->SetLocalScale(engine::Vec3(1.0f, Lerp(normalScale, finalScale, lerpVal), 1.0f));
    if (engine::render::SkinnedMeshRenderer* mesh = blendShape.Get(); mesh && mesh->BlendShapeCount() > 0)
        mesh->SetBlendShapeWeight(0, Lerp(0.0f, 100.0f, lerpVal));
}

void Pillow::Start() {
    RequireField(*this, player, "player");
    for (size_t i = 0; i < bendColliders.size(); ++i)
        if (!bendColliders[i])
            ReportSetupProblem(*this, "bendColliders", "has an empty entry at index " + std::to_string(i));
}

void Pillow::OnCollisionStay(const engine::physics::Collision& collision) {
    if (!collision.rigidbody || !collision.rigidbody->Owner().CompareTag(GameplayNames::kBodypartTag)) return;
    if (PlayManager::IsNull()) return;
    Player* current = PlayManager::Instance().player.Get();
    if (!current || !player || current == player.Get()) return;  // no figure of its own: reported at set-up
    // The waiting figure rests on its own pillow from the start; its parts must not fire it.
    if (collision.collider && FigureOf(*collision.collider) == player.Get()) return;
    // For a pillow at x = 10, a figure whose root is at 11.9 fires it and one at 12 does not.
    // There is no limit on the near side.
    if (!(current->Owner().Position().x < Owner().Position().x + kReachPastPillow)) return;
    if (isActivated) return;
    // Contacts repeat while the bodies touch, so the flag goes up before the routine starts.
    isActivated = true;
    if (engine::render::ParticleSystem* effect = landingEffect.Get()) effect->Play();
    StartRoutine(PillowMovement());
}

engine::Routine Pillow::PillowMovement() {
    float timer = 0.0f;
    const float squashDuration = kSquashDuration;
    while (true) {
        timer += engine::Time::DeltaTime();
        for (const engine::Ref<BendCollider>& piece : bendColliders) {
            if (BendCollider* bend = piece.Get()) {
                // At 60 frames a second the passes give about 0.48, 0.95 and 1.43; the last acts
                // as 1.
                bend->lerpVal = timer / squashDuration;
                bend->UpdateSystem();
            }
        }
        co_await engine::EndOfFrame{};
        // Tested after the pieces are updated, so the last pass has applied the full squash before
        // control changes hands.
        if (!(timer < squashDuration)) break;
    }
    if (!PlayManager::IsNull()) PlayManager::Instance().SwitchPlayer(player.Get(), startJumpPower);
}

}  // namespace Core
