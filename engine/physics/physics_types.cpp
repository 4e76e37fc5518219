/*
 * Registers the physics enums, structs and components with the content registry, tying each
 * content name to a C++ type or member. Enums are registered ahead of the components whose fields
 * use them, and JointLimits ahead of the hinge that holds one. Two helper templates add the fields
 * that collider kinds and joint kinds share, then hand the builder back so each kind can chain its
 * own. The values set through these fields are the ones the physics step later reads from the
 * components.
 */
#include "engine/physics/physics_types.h"

#include "engine/content/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics {

namespace {

using content::RecordBuilder;
using content::Registry;
namespace physics = engine::physics;

// Collider and Joint are bases without a record of their own, so each kind lists their fields.
template <class T>
RecordBuilder<T> ColliderFields(RecordBuilder<T> builder) {
    // A pointer to a member of Collider also works on the classes derived from it, so one list
    // serves box, sphere and capsule.
    builder.Field("isTrigger", &physics::Collider::isTrigger)
        .Field("center", &physics::Collider::center)
        .Field("layer", &physics::Collider::layer);
    // The result of the chain above is dropped and the builder itself returned, so each Field call
    // must take effect through this builder.
    return builder;
}

template <class T>
RecordBuilder<T> JointFields(RecordBuilder<T> builder) {
    // connectedBody is a handle. Left empty, BuildJoint ties the joint to the world and reads
    // connectedAnchor as a world position; otherwise the anchor is in the connected object's
    // space. With autoConfigureConnectedAnchor set, connectedAnchor is overwritten when the joint
    // is built.
    builder.Field("connectedBody", &physics::JointSettings::connectedBody)
        .Field("anchor", &physics::JointSettings::anchor)
        .Field("axis", &physics::JointSettings::axis)
        .Field("autoConfigureConnectedAnchor", &physics::JointSettings::autoConfigureConnectedAnchor)
        .Field("connectedAnchor", &physics::JointSettings::connectedAnchor)
        .Field("enableCollision", &physics::JointSettings::enableCollision)
        .Field("enableProjection", &physics::JointSettings::enableProjection)
        .Field("projectionDistance", &physics::JointSettings::projectionDistance);
    return builder;
}

}  // namespace

// Content refers to these strings, so renaming one breaks the content that uses it, while a C++
// member can be renamed freely.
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
                               RigidbodyConstraints::FreezeRotationY},
         {"TurnAboutZOnly", RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationY}});
    r.AddEnum<physics::CapsuleDirection>("Engine.CapsuleDirection", {{"X", physics::CapsuleDirection::X},
                                                                     {"Y", physics::CapsuleDirection::Y},
                                                                     {"Z", physics::CapsuleDirection::Z}});
    // Only Limited reads the limit values. Locked holds its axis at zero and Free leaves it
    // without bounds.
    r.AddEnum<physics::JointMotion>("Engine.JointMotion", {{"Locked", physics::JointMotion::Locked},
                                                           {"Limited", physics::JointMotion::Limited},
                                                           {"Free", physics::JointMotion::Free}});

    // The fields belong to RigidbodySettings, of which each body keeps an applied copy.
    // maxAngularVelocity is in radians per second, as Bullet measures spin, unlike the joint
    // angles, which are in degrees.
    r.AddComponent<physics::Rigidbody>("Engine.Rigidbody")
        .Field("mass", &physics::RigidbodySettings::mass)
        .Field("drag", &physics::RigidbodySettings::drag)
        .Field("angularDrag", &physics::RigidbodySettings::angularDrag)
        .Field("maxAngularVelocity", &physics::RigidbodySettings::maxAngularVelocity)
        .Field("useGravity", &physics::RigidbodySettings::useGravity)
        .Field("isKinematic", &physics::RigidbodySettings::isKinematic)
        .Field("constraints", &physics::RigidbodySettings::constraints);

    // The shared fields come first, and the kind's own are chained on the builder that
    // ColliderFields returns.
    ColliderFields(r.AddComponent<physics::BoxCollider>("Engine.BoxCollider"))
        .Field("size", &physics::BoxCollider::size);
    ColliderFields(r.AddComponent<physics::SphereCollider>("Engine.SphereCollider"))
        .Field("radius", &physics::SphereCollider::radius);
    ColliderFields(r.AddComponent<physics::CapsuleCollider>("Engine.CapsuleCollider"))
        .Field("radius", &physics::CapsuleCollider::radius)
        .Field("height", &physics::CapsuleCollider::height)
        .Field("direction", &physics::CapsuleCollider::direction);

    // Both are in degrees and may be given as whole angles such as -45 and 90; MakeConstraint
    // converts them.
    r.AddStruct<physics::JointLimits>("Engine.JointLimits")
        .Field("min", &physics::JointLimits::min)
        .Field("max", &physics::JointLimits::max);
    // limits has no effect until useLimits is on.
    JointFields(r.AddComponent<physics::HingeJoint>("Engine.HingeJoint"))
        .Field("useLimits", &physics::HingeJointSettings::useLimits)
        .Field("limits", &physics::HingeJointSettings::limits);
    // The linear limit is a distance and the angular ones are degrees. secondaryAxis need not be
    // perpendicular to axis, since JointBasis straightens it.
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

}  // namespace engine::physics
