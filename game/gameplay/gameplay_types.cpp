#include "game/gameplay/gameplay_types.h"

#include <typeindex>

#include "engine/anim/anim_types.h"
#include "engine/anim/animation_curve.h"
#include "engine/anim/animator.h"
#include "engine/content/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "game/gameplay/apparatus.h"
#include "game/gameplay/camera_system.h"
#include "game/gameplay/hazards.h"
#include "game/gameplay/pillow.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"

namespace Core {

namespace {

namespace physics = engine::physics;
using engine::content::RecordBuilder;
using engine::content::Registry;

template <class T>
bool Registered(const Registry& registry) {
    return registry.FindRecord(std::type_index(typeid(T))) != nullptr;
}

// Collider and Joint are bases without a record of their own, so each kind lists their fields.
template <class T>
RecordBuilder<T> ColliderFields(RecordBuilder<T> builder) {
    builder.Field("isTrigger", &physics::Collider::isTrigger)
        .Field("center", &physics::Collider::center)
        .Field("layer", &physics::Collider::layer);
    return builder;
}

template <class T>
RecordBuilder<T> JointFields(RecordBuilder<T> builder) {
    builder.Field("connectedBody", &physics::JointSettings::connectedBody)
        .Field("anchor", &physics::JointSettings::anchor)
        .Field("axis", &physics::JointSettings::axis)
        .Field("autoConfigureConnectedAnchor", &physics::JointSettings::autoConfigureConnectedAnchor)
        .Field("connectedAnchor", &physics::JointSettings::connectedAnchor)
        .Field("enableCollision", &physics::JointSettings::enableCollision);
    return builder;
}

void RegisterPhysicsTypes(Registry& r) {
    using physics::RigidbodyConstraints;
    // Bit sets are written by name; the combinations a planar game needs are named too.
    r.AddEnum<RigidbodyConstraints>(
        "Engine.RigidbodyConstraints",
        {{"None", RigidbodyConstraints::None},
         {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
         {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
         {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
         {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
         {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
         {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
         {"FreezePosition", RigidbodyConstraints::FreezePosition},
         {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
         {"FreezeAll", RigidbodyConstraints::FreezeAll},
         {"KeepInXYPlane", RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                               RigidbodyConstraints::FreezeRotationY}});
    r.AddEnum<physics::CapsuleDirection>(
        "Engine.CapsuleDirection",
        {{"X", physics::CapsuleDirection::X}, {"Y", physics::CapsuleDirection::Y}, {"Z", physics::CapsuleDirection::Z}});
    r.AddEnum<physics::JointMotion>("Engine.JointMotion", {{"Locked", physics::JointMotion::Locked},
                                                           {"Limited", physics::JointMotion::Limited},
                                                           {"Free", physics::JointMotion::Free}});

    r.AddComponent<physics::Rigidbody>("Engine.Rigidbody")
        .Field("mass", &physics::RigidbodySettings::mass)
        .Field("drag", &physics::RigidbodySettings::drag)
        .Field("angularDrag", &physics::RigidbodySettings::angularDrag)
        .Field("maxAngularVelocity", &physics::RigidbodySettings::maxAngularVelocity)
        .Field("useGravity", &physics::RigidbodySettings::useGravity)
        .Field("isKinematic", &physics::RigidbodySettings::isKinematic)
        .Field("constraints", &physics::RigidbodySettings::constraints);

    ColliderFields(r.AddComponent<physics::BoxCollider>("Engine.BoxCollider")).Field("size", &physics::BoxCollider::size);
    ColliderFields(r.AddComponent<physics::SphereCollider>("Engine.SphereCollider"))
        .Field("radius", &physics::SphereCollider::radius);
    ColliderFields(r.AddComponent<physics::CapsuleCollider>("Engine.CapsuleCollider"))
        .Field("radius", &physics::CapsuleCollider::radius)
        .Field("height", &physics::CapsuleCollider::height)
        .Field("direction", &physics::CapsuleCollider::direction);

    r.AddStruct<physics::JointLimits>("Engine.JointLimits")
        .Field("min", &physics::JointLimits::min)
        .Field("max", &physics::JointLimits::max);
    JointFields(r.AddComponent<physics::HingeJoint>("Engine.HingeJoint"))
        .Field("useLimits", &physics::HingeJointSettings::useLimits)
        .Field("limits", &physics::HingeJointSettings::limits);
    JointFields(r.AddComponent<physics::ConfigurableJoint>("Engine.ConfigurableJoint"))
        .Field("secondaryAxis", &physics::ConfigurableJointSettings::secondaryAxis)
        .Field("xMotion", &physics::ConfigurableJointSettings::xMotion)
        .Field("yMotion", &physics::ConfigurableJointSettings::yMotion)
        .Field("zMotion", &physics::ConfigurableJointSettings::zMotion)
        .Field("angularXMotion", &physics::ConfigurableJointSettings::angularXMotion)
        .Field("angularYMotion", &physics::ConfigurableJointSettings::angularYMotion)
        .Field("angularZMotion", &physics::ConfigurableJointSettings::angularZMotion)
        .Field("linearLimit", &physics::ConfigurableJointSettings::linearLimit)
        .Field("lowAngularXLimit", &physics::ConfigurableJointSettings::lowAngularXLimit)
        .Field("highAngularXLimit", &physics::ConfigurableJointSettings::highAngularXLimit)
        .Field("angularYLimit", &physics::ConfigurableJointSettings::angularYLimit)
        .Field("angularZLimit", &physics::ConfigurableJointSettings::angularZLimit);
}

void RegisterEngineTypesGameplayNeeds(Registry& registry) {
    if (!Registered<physics::Rigidbody>(registry)) RegisterPhysicsTypes(registry);
    if (!Registered<engine::anim::AnimationCurve>(registry)) engine::anim::RegisterAnimTypes(registry);
    if (!Registered<engine::render::SkinnedMeshRenderer>(registry)) engine::render::RegisterRenderTypes(registry);
}

template <class T>
RecordBuilder<T> ApparatusFields(RecordBuilder<T> builder) {
    builder.Field("attachmentPart", &Apparatus::attachmentPart)
        .Field("throwSpeedMultiplier", &Apparatus::throwSpeedMultiplier);
    return builder;
}

}  // namespace

void RegisterGameplayTypes(Registry& r) {
    RegisterEngineTypesGameplayNeeds(r);

    using State = PlayManager::State;
    r.AddEnum<State>("Core.PlayManager.State", {{"WaitToStart", State::WaitToStart},
                                                 {"Jumping", State::Jumping},
                                                 {"Playing", State::Playing},
                                                 {"Completed", State::Completed},
                                                 {"Failed", State::Failed},
                                                 {"Transition", State::Transition}});
    r.AddComponent<PlayManager>("Core.PlayManager")
        .Field("state", &PlayManager::state)
        .Field("player", &PlayManager::player)
        .Field("jumpStarter", &PlayManager::jumpStarter)
        .Field("jumpStarterFinishPos", &PlayManager::jumpStarterFinishPos)
        .Field("pillow", &PlayManager::pillow)
        .Field("moveCurve", &PlayManager::moveCurve)
        .Field("startJumpPower", &PlayManager::startJumpPower)
        .Method("StartState_Completed", &PlayManager::StartState_Completed)
        .Method("StartState_Failed", &PlayManager::StartState_Failed);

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
        .Field("bendColliders", &Pillow::bendColliders);
    r.AddComponent<BendCollider>("Core.BendCollider")
        .Field("scaleTransform", &BendCollider::scaleTransform)
        .Field("blendShape", &BendCollider::blendShape)
        .Field("lerpVal", &BendCollider::lerpVal)
        .Field("normalScale", &BendCollider::normalScale)
        .Field("finalScale", &BendCollider::finalScale);

    r.AddComponent<KillPlayerOnCollides>("Core.KillPlayerOnCollides");
    r.AddComponent<KillPlayerOnTrigger>("Core.KillPlayerOnTrigger");
    r.AddComponent<FistBox>("Core.FistBox")
        .Field("_animator", &FistBox::_animator)
        .Field("fistRigid", &FistBox::fistRigid)
        .Method("StartFist", &FistBox::StartFist);
    r.AddComponent<GlassWall>("Core.GlassWall")
        .Field("glassPieceParent", &GlassWall::glassPieceParent)
        .Field("outerMesh", &GlassWall::outerMesh);

    r.AddComponent<CameraSystem>("Core.CameraSystem")
        .Field("_transform", &CameraSystem::_transform)
        .Field("followSpeed", &CameraSystem::followSpeed)
        .Field("followDistance", &CameraSystem::followDistance);
}

}  // namespace Core
