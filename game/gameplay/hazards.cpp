/*
 * Turns physics contacts into obstacle effects. The two killers share KillIfCurrentFigure, which
 * asks PlayManager for the current figure, while FistBox and GlassWall only latch a flag on first
 * contact. For the fist, that flag lets FixedUpdate carry the punch forward step by step; the
 * glass does all its work at once in Shatter.
 */
#include "game/gameplay/hazards.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/framework/setup_problem.h"
#include "game/gameplay/gameplay_names.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"

namespace Core {

namespace {

// Only a body part of the figure played now kills, never one of a waiting or passivated figure.
void KillIfCurrentFigure(engine::physics::Collider& other) {
    engine::physics::Rigidbody* body = other.AttachedRigidbody();
    // The tag is checked on the rigidbody's object, but BodyPart is looked up on the collider's
    // own object, so both must be set up.
    if (!body || !body->Owner().CompareTag(GameplayNames::kBodypartTag)) return;
    BodyPart* part = other.Owner().GetComponent<BodyPart>();
    if (!part || PlayManager::IsNull()) return;
    Player* current = PlayManager::Instance().player.Get();
    if (current && part->player.Get() == current) current->Kill();
}

}  // namespace

void KillPlayerOnCollides::OnCollisionStay(const engine::physics::Collision& collision) {
    if (collision.collider) KillIfCurrentFigure(*collision.collider);
}

void KillPlayerOnTrigger::OnTriggerStay(engine::physics::Collider& other) { KillIfCurrentFigure(other); }

void FistBox::Start() {
    RequireField(*this, _animator, "_animator");
    if (RequireField(*this, fistRigid, "fistRigid")) startPos = fistRigid->Owner().Position();
}

void FistBox::Update() {
    if (engine::input::Input::GetKeyDown(engine::input::Key::W)) StartFist();
}

// A second call, possible through the key, sets the animator trigger again but does not restart
// the punch, as timer is never reset.
void FistBox::StartFist() {
    if (engine::anim::Animator* animator = _animator.Get()) animator->SetTrigger(GameplayNames::kOpenTrigger);
    isOpened = true;
}

// Any figure's body part opens the box, not just the current one's.
void FistBox::OnTriggerStay(engine::physics::Collider& other) {
    if (other.Owner().CompareTag(GameplayNames::kBodypartTag) && !isOpened) StartFist();
}

void FistBox::FixedUpdate() {
    if (!isOpened) return;
    engine::physics::Rigidbody* fist = fistRigid.Get();
    if (!fist) return;
    // With a fixed step of 0.02 s, timer grows by 0.06 a step and passes 1 on the 17th; from then
    // on min holds the fist at the target.
    timer += kPunchRate * engine::Time::FixedDeltaTime();
    const engine::Object* parent = fist->Owner().Parent();
    // Converted anew each step, so the end point follows a moving parent, while startPos stays
    // where Start found it.
    const engine::Vec3 target = parent ? parent->TransformPoint(kPunchTarget) : kPunchTarget;
    fist->MovePosition(startPos + (target - startPos) * std::min(1.0f, timer));
}

void GlassWall::Start() {
    if (!RequireField(*this, glassPieceParent, "glassPieceParent")) return;
    RequireField(*this, outerMesh, "outerMesh");
    for (size_t i = 0; i < glassPieceParent->ChildCount(); ++i) glassPieces.emplace_back(&glassPieceParent->Child(i));
}

void GlassWall::OnTriggerStay(engine::physics::Collider&) {
    if (!isBroken) Shatter();
}

void GlassWall::Shatter() {
    if (engine::Object* pane = outerMesh.Get()) pane->SetActive(false);
    // The pieces' parent is kept inactive until now, so that they show and fall only from here.
    if (engine::Object* parent = glassPieceParent.Get()) parent->SetActive(true);
    // Each piece is switched on as well as the parent, in case one was inactive by itself.
    for (const engine::Ref<engine::Object>& piece : glassPieces)
        if (engine::Object* p = piece.Get()) p->SetActive(true);
    isBroken = true;
}

}  // namespace Core
