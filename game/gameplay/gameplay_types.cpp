/*
 * Describes the gameplay components to the content registry, so that each is known by a string
 * name and its listed fields and methods by strings paired with member pointers. One function
 * makes all the registrations, one builder chain per type, and the only state it touches is the
 * registry passed in. A small template adds the fields that more than one apparatus type shares,
 * then hands the builder back for the type's own. The strings are independent of the C++
 * identifiers, so a rename on one side does not carry over to the other.
 */
#include "game/gameplay/gameplay_types.h"

#include "engine/anim/animation_curve.h"
#include "engine/anim/animator.h"
#include "engine/content/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/vcam/virtual_camera.h"
#include "game/gameplay/apparatus.h"
#include "game/gameplay/camera_system.h"
#include "game/gameplay/hazards.h"
#include "game/gameplay/kick_guide.h"
#include "game/gameplay/level_bounds.h"
#include "game/gameplay/level_finish.h"
#include "game/gameplay/pillow.h"
#include "game/gameplay/play_feedback.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"
#include "game/ui/guides.h"

namespace Core {

namespace {

namespace physics = engine::physics;
using engine::content::RecordBuilder;
using engine::content::Registry;

// Adds the shared apparatus fields to the builder of T. The member pointers are taken from
// Apparatus, so T has to be Apparatus itself or a type derived from it.
template <class T>
RecordBuilder<T> ApparatusFields(RecordBuilder<T> builder) {
    builder.Field("attachmentPart", &Apparatus::attachmentPart)
        .Field("throwSpeedMultiplier", &Apparatus::throwSpeedMultiplier);
    // Returned so that the caller can go on chaining: RingRope adds its own two fields to the
    // result, while Apparatus stops here.
    return builder;
}

}  // namespace

// Works purely by its calls on `r`; nothing is returned or kept. A member missing from these
// chains is not described to the registry, so a new field or method that content should reach by
// name needs a line here as well as its declaration.
void RegisterGameplayTypes(Registry& r) {
    using State = PlayManager::State;
    // Each state is paired with its name by hand, so a state added to the enum needs an entry here
    // too. The order of the pairs carries no numbers: the value comes from the enumerator on the
    // right.
    r.AddEnum<State>("Core.PlayManager.State", {{"WaitToStart", State::WaitToStart},
                                                {"Jumping", State::Jumping},
                                                {"Playing", State::Playing},
                                                {"Completed", State::Completed},
                                                {"Failed", State::Failed},
                                                {"Transition", State::Transition}});
    // Of the state changes, just the entries into Completed and Failed are registered as methods;
    // the other states have no method name here.
    r.AddComponent<PlayManager>("Core.PlayManager")
        .Field("state", &PlayManager::state)
        .Field("player", &PlayManager::player)
        .Field("jumpStarter", &PlayManager::jumpStarter)
        .Field("jumpStarterFinishPos", &PlayManager::jumpStarterFinishPos)
        .Field("pillow", &PlayManager::pillow)
        .Field("moveCurve", &PlayManager::moveCurve)
        .Field("startJumpPower", &PlayManager::startJumpPower)
        .Field("tapLoadsWhenCompleted", &PlayManager::tapLoadsWhenCompleted)
        .Method("StartState_Completed", &PlayManager::StartState_Completed)
        .Method("StartState_Failed", &PlayManager::StartState_Failed);

    // The odd spellings, such as `cameraFollowTranform`, `attachemnetPoint` and `Pasifise`, are
    // part of the registered names. Correcting a string changes the name that content has to use,
    // whereas renaming the member alone leaves that name as it was.
    r.AddComponent<Player>("Core.Player")
        .Field("mainRigidBody", &Player::mainRigidBody)
        .Field("hipsRigidBody", &Player::hipsRigidBody)
        .Field("attachmentRigidBody", &Player::attachmentRigidBody)
        .Field("angularDrag", &Player::angularDrag)
        .Field("horizontalVelocity", &Player::horizontalVelocity)
        .Field("verticalVelocity", &Player::verticalVelocity)
        .Field("obstacleJumpSpeed", &Player::obstacleJumpSpeed)
        .Field("jumpRotationSpeed", &Player::jumpRotationSpeed)
        .Field("cameraFollowTranform", &Player::cameraFollowTranform)
        .Field("additionalLegVelocity", &Player::additionalLegVelocity)
        .Field("additionalHipsVelocity", &Player::additionalHipsVelocity)
        .Field("leftLeg", &Player::leftLeg)
        .Field("rightLeg", &Player::rightLeg)
        .Field("duration", &Player::duration)
        .Field("attachemnetPoint", &Player::attachemnetPoint)
        .Method("Jump", &Player::Jump)
        .Method("Kill", &Player::Kill)
        .Method("Pasifise", &Player::Pasifise);
    r.AddComponent<PlayerAttachment>("Core.PlayerAttachment").Field("player", &PlayerAttachment::player);
    r.AddComponent<BodyPart>("Core.BodyPart").Field("player", &BodyPart::player);
    r.AddComponent<AttachementPart>("Core.AttachementPart")
        .Field("apparatus", &AttachementPart::apparatus)
        .Field("spiningPartRigid", &AttachementPart::spiningPartRigid);
    ApparatusFields(r.AddComponent<Apparatus>("Core.Apparatus"));
    // The shared fields go in first, then the rope's own, giving four in this order:
    // attachmentPart, throwSpeedMultiplier, attachmenetRigid, swingSpeed.
    ApparatusFields(r.AddComponent<RingRope>("Core.RingRope"))
        .Field("attachmenetRigid", &RingRope::attachmenetRigid)
        .Field("swingSpeed", &RingRope::swingSpeed);
    r.AddComponent<Helix>("Core.Helix")
        .Field("_rigidBody", &Helix::_rigidBody)
        .Field("rotateSpeed", &Helix::rotateSpeed)
        .Field("rot", &Helix::rot);

    r.AddComponent<Pillow>("Core.Pillow")
        .Field("player", &Pillow::player)
        .Field("startJumpPower", &Pillow::startJumpPower)
        .Field("bendColliders", &Pillow::bendColliders)
        .Field("landingEffect", &Pillow::landingEffect);
    r.AddComponent<BendCollider>("Core.BendCollider")
        .Field("scaleTransform", &BendCollider::scaleTransform)
        .Field("blendShape", &BendCollider::blendShape)
        .Field("lerpVal", &BendCollider::lerpVal)
        .Field("normalScale", &BendCollider::normalScale)
        .Field("finalScale", &BendCollider::finalScale);

    // These two have no fields to set; registering them makes the types themselves known by name.
    r.AddComponent<KillPlayerOnCollides>("Core.KillPlayerOnCollides");
    r.AddComponent<KillPlayerOnTrigger>("Core.KillPlayerOnTrigger");
    r.AddComponent<FistBox>("Core.FistBox")
        .Field("_animator", &FistBox::_animator)
        .Field("fistRigid", &FistBox::fistRigid)
        .Method("StartFist", &FistBox::StartFist);
    r.AddComponent<GlassWall>("Core.GlassWall")
        .Field("glassPieceParent", &GlassWall::glassPieceParent)
        .Field("outerMesh", &GlassWall::outerMesh);
    // The string alone decides which bound is which: if the two members have the same type,
    // swapping their pointers would still compile and exchange the bounds.
    r.AddComponent<LevelBounds>("Core.LevelBounds").Field("min", &LevelBounds::min).Field("max", &LevelBounds::max);

    r.AddComponent<LevelFinish>("Core.LevelFinish").Field("onReached", &LevelFinish::onReached);
    r.AddComponent<KickGuide>("Core.KickGuide")
        .Field("guideId", &KickGuide::guideId)
        .Field("letGoGuideId", &KickGuide::letGoGuideId)
        .Field("pulse", &KickGuide::pulse);
    r.AddComponent<PlayFeedback>("Core.PlayFeedback")
        .Field("catchFeedback", &PlayFeedback::catchFeedback)
        .Field("landingFeedback", &PlayFeedback::landingFeedback)
        .Field("glassFeedback", &PlayFeedback::glassFeedback)
        .Field("winFeedback", &PlayFeedback::winFeedback)
        .Field("failFeedback", &PlayFeedback::failFeedback)
        .Field("speedRatio", &PlayFeedback::speedRatio);
    r.AddComponent<LevelProgress>("Core.LevelProgress")
        .Field("progressBarId", &LevelProgress::progressBarId)
        .Field("fillIndex", &LevelProgress::fillIndex)
        .Field("finish", &LevelProgress::finish);

    // The framing settings are listed, but not `target`, which AppointTarget sets while the game
    // runs, nor the private working state. The declared defaults leave several features off:
    // `leadDistance` at 0 means no lead towards an apparatus, and `minTargetHeight` at minus
    // infinity puts no floor under the followed point.
    r.AddComponent<CameraSystem>("Core.CameraSystem")
        .Field("_transform", &CameraSystem::_transform)
        .Field("followSpeed", &CameraSystem::followSpeed)
        .Field("followDistance", &CameraSystem::followDistance)
        .Field("_mainView", &CameraSystem::_mainView)
        .Field("edgeMargin", &CameraSystem::edgeMargin)
        .Field("topReserve", &CameraSystem::topReserve)
        .Field("bodyRadius", &CameraSystem::bodyRadius)
        .Field("minViewWidth", &CameraSystem::minViewWidth)
        .Field("leadDistance", &CameraSystem::leadDistance)
        .Field("holdAheadDistance", &CameraSystem::holdAheadDistance)
        .Field("apparatusRadius", &CameraSystem::apparatusRadius)
        .Field("maxDistance", &CameraSystem::maxDistance)
        .Field("chaseDistance", &CameraSystem::chaseDistance)
        .Field("minTargetHeight", &CameraSystem::minTargetHeight);
}

}  // namespace Core
