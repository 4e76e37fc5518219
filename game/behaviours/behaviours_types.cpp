/*
 * Describes behaviour components, structs and enumerations to a content registry, tying each
 * content string to a C++ type, member, method or enumerator. RegisterBehavioursTypes is the entry
 * point: it registers the shared enumerations, some base components and the smaller behaviours
 * itself, then passes the same registry to the helpers for followers, debug tools and mesh tools.
 * Bases go in ahead of the components that inherit from them, even across these functions, so keep
 * that order when adding a type. Content is written against the strings, so a C++ member can be
 * renamed as long as its string stays.
 */
#include "game/behaviours/behaviours_types.h"

#include "engine/content/registry.h"
#include "engine/input/key.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "game/behaviours/collectables.h"
#include "game/behaviours/debug_tools.h"
#include "game/behaviours/distance_activation.h"
#include "game/behaviours/followers.h"
#include "game/behaviours/mesh_tools.h"
#include "game/behaviours/object_effects.h"
#include "game/behaviours/painting.h"
#include "game/behaviours/tap_torque.h"
#include "game/behaviours/transform_tweener.h"
#include "game/behaviours/world_label.h"
#include "game/framework/executor.h"
#include "game/framework/scene_helpers.h"

namespace Core {

namespace {

// A painted texture larger than this is more memory than any level needs.
constexpr double kMaxPaintSize = 4096;

// Runs last of the three group helpers. The executeTime fields here rely on the ExecuteTimeType
// names that RegisterBehavioursTypes puts in before anything else.
void RegisterMeshTools(engine::content::Registry& registry) {
    registry.AddComponent<RenderTextureSaver>("Core.RenderTextureSaver").Field("cam", &RenderTextureSaver::cam);
    // Both conversion methods are registered beside the fields, which lets them be reached by name
    // as well as through the moment chosen in executeTime.
    registry.AddComponent<ConvertToMeshRenderer>("Core.ConvertToMeshRenderer")
        .Field("executeTime", &ConvertToMeshRenderer::executeTime)
        .Field("skinnedMeshRenderers", &ConvertToMeshRenderer::skinnedMeshRenderers)
        .Field("useTemplate", &ConvertToMeshRenderer::useTemplate)
        .Field("templateObject", &ConvertToMeshRenderer::templateObject)
        .Method("CollectChildSkinnedMeshRenderers", &ConvertToMeshRenderer::CollectChildSkinnedMeshRenderers)
        .Method("ConvertChildren", &ConvertToMeshRenderer::ConvertChildren);
    // Has no fields to set. Registering the bare name is still needed, since it is what lets
    // content put the component on an object.
    registry.AddComponent<ShadowCastingSetter>("Core.ShadowCastingSetter");
    registry.AddComponent<SnapshotImage>("Core.SnapshotImage")
        .Field("executeTime", &SnapshotImage::executeTime)
        .Field("saver", &SnapshotImage::saver)
        .Field("imageID", &SnapshotImage::imageID)
        .Field("image", &SnapshotImage::image)
        .Method("Execute", &SnapshotImage::Execute);
    // A plain value and not a component, so it goes in through AddStruct: it is filled in as part
    // of another record and is not attached to an object by itself.
    registry.AddStruct<PaintingSlot>("Core.PaintingSlot")
        .Field("materialIndex", &PaintingSlot::materialIndex)
        .Field("textureName", &PaintingSlot::textureName);
    registry.AddComponent<MaterialCloner>("Core.MaterialCloner")
        .Field("index", &MaterialCloner::index)
        .Method("Clone", &MaterialCloner::Clone);
    // Each Range call bounds the Field just before it, so the pairs must stay together; a field
    // slipped in between would take the limit instead. Both sides run from 1 to 4096: a size of 0
    // or 4097 is outside, and the largest texture allowed is 4096 by 4096, or 16,777,216 pixels.
    registry.AddComponent<PaintableTexture>("Core.PaintableTexture")
        .Field("slot", &PaintableTexture::slot)
        .Field("paintWidth", &PaintableTexture::paintWidth)
        .Range(1, kMaxPaintSize)
        .Field("paintHeight", &PaintableTexture::paintHeight)
        .Range(1, kMaxPaintSize)
        .Method("UpdateMaterial", &PaintableTexture::UpdateMaterial)
        .Method("CopySize", &PaintableTexture::CopySize)
        .Method("CopyTexture", &PaintableTexture::CopyTexture);
}

// The input module has no content registration of its own; the key executor is the first
// content that names a key.
void RegisterKeys(engine::content::Registry& registry) {
    using engine::input::Key;
    // Each entry pairs the content spelling with its enumerator, so the order of the list does not
    // decide any value. A key added to the input module stays unknown to content until it gets an
    // entry here. The digits are spelled Digit0 to Digit9, not as bare numbers, and the type name
    // carries the Engine prefix because the enumeration belongs to the engine and not to Core.
    registry.AddEnum<Key>("Engine.Key", {{"None", Key::None},
                                         {"A", Key::A},
                                         {"B", Key::B},
                                         {"C", Key::C},
                                         {"D", Key::D},
                                         {"E", Key::E},
                                         {"F", Key::F},
                                         {"G", Key::G},
                                         {"H", Key::H},
                                         {"I", Key::I},
                                         {"J", Key::J},
                                         {"K", Key::K},
                                         {"L", Key::L},
                                         {"M", Key::M},
                                         {"N", Key::N},
                                         {"O", Key::O},
                                         {"P", Key::P},
                                         {"Q", Key::Q},
                                         {"R", Key::R},
                                         {"S", Key::S},
                                         {"T", Key::T},
                                         {"U", Key::U},
                                         {"V", Key::V},
                                         {"W", Key::W},
                                         {"X", Key::X},
                                         {"Y", Key::Y},
                                         {"Z", Key::Z},
                                         {"Digit0", Key::Digit0},
                                         {"Digit1", Key::Digit1},
                                         {"Digit2", Key::Digit2},
                                         {"Digit3", Key::Digit3},
                                         {"Digit4", Key::Digit4},
                                         {"Digit5", Key::Digit5},
                                         {"Digit6", Key::Digit6},
                                         {"Digit7", Key::Digit7},
                                         {"Digit8", Key::Digit8},
                                         {"Digit9", Key::Digit9},
                                         {"Space", Key::Space},
                                         {"Return", Key::Return},
                                         {"Escape", Key::Escape},
                                         {"Tab", Key::Tab},
                                         {"Backspace", Key::Backspace},
                                         {"Delete", Key::Delete},
                                         {"UpArrow", Key::UpArrow},
                                         {"DownArrow", Key::DownArrow},
                                         {"LeftArrow", Key::LeftArrow},
                                         {"RightArrow", Key::RightArrow},
                                         {"LeftShift", Key::LeftShift},
                                         {"RightShift", Key::RightShift},
                                         {"LeftControl", Key::LeftControl},
                                         {"RightControl", Key::RightControl},
                                         {"LeftAlt", Key::LeftAlt},
                                         {"RightAlt", Key::RightAlt},
                                         {"F1", Key::F1},
                                         {"F2", Key::F2},
                                         {"F3", Key::F3},
                                         {"F4", Key::F4},
                                         {"F5", Key::F5},
                                         {"F6", Key::F6},
                                         {"F7", Key::F7},
                                         {"F8", Key::F8},
                                         {"F9", Key::F9},
                                         {"F10", Key::F10},
                                         {"F11", Key::F11},
                                         {"F12", Key::F12}});
}

// FollowerBase is abstract in use, so its fields are registered on each follower.
template <class F>
engine::content::RecordBuilder<F> AddFollowerFields(engine::content::RecordBuilder<F> builder) {
    // The member pointers name FollowerBase, which works for any F derived from it. The result of
    // this chain is dropped and the local builder is returned, so the function relies on Field
    // changing the builder, or the record behind it, in place. A Field that returned a changed
    // copy would lose all four shared fields.
    builder.Field("speedCalculator", &FollowerBase::speedCalculator)
        .Field("rotateDirectly", &FollowerBase::rotateDirectly)
        .Field("rotationType", &FollowerBase::rotationType)
        .Field("rotationSpeed", &FollowerBase::rotationSpeed);
    return builder;
}

// Follower and FollowerWithTarget take their shared fields from AddFollowerFields and then
// continue the same chain with their own. A new follower should be wrapped the same way, or its
// speed and rotation settings cannot be set from content.
void RegisterFollowers(engine::content::Registry& registry) {
    registry.AddEnum<RotationType>(
        "Core.RotationType",
        {{"Mimic", RotationType::Mimic}, {"LookAt", RotationType::LookAt}, {"Dont", RotationType::Dont}});
    AddFollowerFields(registry.AddComponent<Follower>("Core.Follower")).Field("target", &Follower::target);
    // Has no target field, unlike Follower: what content sets here is the getter that supplies the
    // target.
    AddFollowerFields(registry.AddComponent<FollowerWithTarget>("Core.FollowerWithTarget"))
        .Field("targetGetter", &FollowerWithTarget::targetGetter);
    // This getter and the next each register their own targetTag, with no Inherits between them,
    // so a change to that field's name has to be made in both places.
    registry.AddComponent<TargetGetterByTag>("Core.TargetGetterByTag")
        .Field("targetTag", &TargetGetterByTag::targetTag);
    registry.AddComponent<TargetGetterTagWithChildren>("Core.TargetGetterTagWithChildren")
        .Field("targetTag", &TargetGetterTagWithChildren::targetTag)
        .Field("parent", &TargetGetterTagWithChildren::parent);
    // Stands apart from the followers above: it does not go through AddFollowerFields, so names
    // such as rotationType and speedCalculator are not registered for it. Its turning is set by
    // rotationLerpSpeed and projectionRotationAngle instead.
    registry.AddComponent<Pursuer>("Core.Pursuer")
        .Field("target", &Pursuer::target)
        .Field("stopDistance", &Pursuer::stopDistance)
        .Field("stopLookingDistance", &Pursuer::stopLookingDistance)
        .Field("smoothTime", &Pursuer::smoothTime)
        .Field("rotationLerpSpeed", &Pursuer::rotationLerpSpeed)
        .Field("maxVelocityMagnitude", &Pursuer::maxVelocityMagnitude)
        .Field("maxDistanceToTarget", &Pursuer::maxDistanceToTarget)
        .Field("projectionRotationAngle", &Pursuer::projectionRotationAngle);
    // Adds no fields of its own. Inherits ties it to the record registered just above, so a field
    // added to Pursuer needs no second entry here.
    registry.AddComponent<PursuerWithPhysics>("Core.PursuerWithPhysics").Inherits<Pursuer>();
    // Registered as a component in its own right and also as the base of
    // AdditionalVelocityApplier, so it must stay ahead of it. The names for getFromRelativesType
    // were registered earlier, in RegisterBehavioursTypes.
    registry.AddComponent<RigidBodyBase>("Core.RigidBodyBase")
        .Field("getFromRelativesType", &RigidBodyBase::getFromRelativesType)
        .Field("rigidbody", &RigidBodyBase::rigidbody);
    registry.AddComponent<AdditionalVelocityApplier>("Core.AdditionalVelocityApplier")
        .Inherits<RigidBodyBase>()
        .Field("additionalVelocity", &AdditionalVelocityApplier::additionalVelocity);
    registry.AddComponent<BodyController>("Core.BodyController");
}

void RegisterDebugTools(engine::content::Registry& registry) {
    registry.AddComponent<FrameRateTester>("Core.FrameRateTester")
        .Field("setTargetFrameRate", &FrameRateTester::setTargetFrameRate)
        .Field("targetFrameRate", &FrameRateTester::targetFrameRate)
        .Field("testRandom", &FrameRateTester::testRandom);
    // LogData is nested in ObjectBasedLogger in C++, but its content name is flat. It comes before
    // the logger because the logger's logs field is a list of these entries.
    registry.AddStruct<ObjectBasedLogger::LogData>("Core.LogData")
        .Field("log", &ObjectBasedLogger::LogData::log)
        .Field("time", &ObjectBasedLogger::LogData::time);
    // Clear is exposed but Log is not. Log is overloaded, so a bare member pointer to it would be
    // ambiguous and registering it would need a cast to pick one signature.
    registry.AddComponent<ObjectBasedLogger>("Core.ObjectBasedLogger")
        .Field("logs", &ObjectBasedLogger::logs)
        .Method("Clear", &ObjectBasedLogger::Clear);
    // The member has the same name as its type in Core. Qualified with SpeedTest, the name means
    // the member, and the content string repeats its capital letter.
    registry.AddComponent<SpeedTest>("Core.SpeedTest").Field("SpeedCalculator", &SpeedTest::SpeedCalculator);
    registry.AddComponent<CustomGizmo>("Core.CustomGizmo")
        .Field("hide", &CustomGizmo::hide)
        .Field("onlyOnSelected", &CustomGizmo::onlyOnSelected)
        .Field("radius", &CustomGizmo::radius)
        .Field("color", &CustomGizmo::color);
    // Its base CenterTransform is registered in RegisterBehavioursTypes, which therefore has to do
    // so before it calls this helper. The center field comes from that base and is not listed
    // again.
    registry.AddComponent<RangeBehaviour>("Core.RangeBehaviour")
        .Inherits<CenterTransform>()
        .Field("showRange", &RangeBehaviour::showRange)
        .Field("color", &RangeBehaviour::color)
        .Field("range", &RangeBehaviour::range);
    // Only the target is set from content. The camera reference and the offset are private working
    // state of the running component and stay unregistered.
    registry.AddComponent<AINameTag>("Core.AINameTag").Field("offsetTarget", &AINameTag::offsetTarget);
    // The executeTime member is inherited through TimeBasedExecutor. That base is not named with
    // Inherits, so the field is listed here directly. Execute is exposed too, which lets the
    // settings be applied by name apart from the chosen moment.
    registry.AddComponent<EnvironmentSettingsSetter>("Core.EnvironmentSettingsSetter")
        .Field("executeTime", &EnvironmentSettingsSetter::executeTime)
        .Field("fog", &EnvironmentSettingsSetter::fog)
        .Field("fogDensity", &EnvironmentSettingsSetter::fogDensity)
        .Field("fogColor", &EnvironmentSettingsSetter::fogColor)
        .Field("fogMode", &EnvironmentSettingsSetter::fogMode)
        .Field("changeSkybox", &EnvironmentSettingsSetter::changeSkybox)
        .Field("skybox", &EnvironmentSettingsSetter::skybox)
        .Method("Execute", &EnvironmentSettingsSetter::Execute);
    // The default layerMask of -1 has all 32 bits set, so content that leaves the field out
    // filters by tag and radius alone and not by layer.
    registry.AddComponent<ParticleFilterer>("Core.ParticleFilterer")
        .Field("layerMask", &ParticleFilterer::layerMask)
        .Field("tagValuesToCheck", &ParticleFilterer::tagValuesToCheck)
        .Field("radius", &ParticleFilterer::radius)
        .Field("checkTransform", &ParticleFilterer::checkTransform);
    registry.AddComponent<T>("Core.T").Field("rigid", &T::rigid).Field("t", &T::t);
    registry.AddComponent<WorldLabelAnchor>("Core.WorldLabelAnchor")
        .Field("target", &WorldLabelAnchor::target)
        .Field("worldOffset", &WorldLabelAnchor::worldOffset);
}

}  // namespace

// Call this once per registry: nothing here remembers an earlier call, so a second one would issue
// every registration again.
void RegisterBehavioursTypes(engine::content::Registry& registry) {
    // Goes first because executeTime fields appear both in this function, on EnableRandom, and in
    // the debug and mesh helpers called at its end.
    registry.AddEnum<ExecuteTimeType>("Core.ExecuteTimeType", {{"None", ExecuteTimeType::None},
                                                               {"Awake", ExecuteTimeType::Awake},
                                                               {"Start", ExecuteTimeType::Start},
                                                               {"Enable", ExecuteTimeType::Enable},
                                                               {"Disable", ExecuteTimeType::Disable},
                                                               {"Update", ExecuteTimeType::Update}});
    registry.AddEnum<GetFromRelativesType>("Core.GetFromRelativesType",
                                           {{"GetFromSelf", GetFromRelativesType::GetFromSelf},
                                            {"GetFromParent", GetFromRelativesType::GetFromParent},
                                            {"GetFromChildren", GetFromRelativesType::GetFromChildren},
                                            {"None", GetFromRelativesType::None}});
    registry.AddComponent<CenterTransform>("Core.CenterTransform").Field("center", &CenterTransform::center);
    // The target and Speed members are protected and left out on purpose of content's reach:
    // Collect receives both as arguments when a flight starts. Only the arrival distance is a
    // setting.
    registry.AddComponent<Collectable>("Core.Collectable").Field("nearDistance", &Collectable::nearDistance);
    registry.AddComponent<CoinCollectable>("Core.CoinCollectable").Inherits<Collectable>();
    registry.AddComponent<Collector>("Core.Collector")
        .Field("targetTags", &Collector::targetTags)
        .Field("collectSpeed", &Collector::collectSpeed)
        .Field("tip", &Collector::tip);
    registry.AddComponent<Magnet>("Core.Magnet").Field("rigidbody", &Magnet::rigidbody);
    // Has to stay ahead of KeyPressedExecutor, whose keyCode is written in content with these key
    // names.
    RegisterKeys(registry);
    registry.AddEnum<RotateType>(
        "Core.RotateType",
        {{"Local", RotateType::Local}, {"World", RotateType::World}, {"RotateAround", RotateType::RotateAround}});
    registry.AddComponent<KeyPressedExecutor>("Core.KeyPressedExecutor").Field("keyCode", &KeyPressedExecutor::keyCode);
    registry.AddComponent<EnableRandom>("Core.EnableRandom")
        .Field("executeTime", &EnableRandom::executeTime)
        .Field("scenelets", &EnableRandom::scenelets);
    registry.AddComponent<ObjectVibrator>("Core.ObjectVibrator")
        .Field("strength", &ObjectVibrator::strength)
        .Field("frequency", &ObjectVibrator::frequency);
    registry.AddComponent<ObjectEnabler>("Core.ObjectEnabler")
        .Field("nameOfTheField", &ObjectEnabler::nameOfTheField)
        .Field("delayedObject", &ObjectEnabler::delayedObject)
        .Field("delay", &ObjectEnabler::delay);
    registry.AddComponent<RotatorObject>("Core.RotatorObject")
        .Field("speed", &RotatorObject::speed)
        .Field("axis", &RotatorObject::axis)
        .Field("stop", &RotatorObject::stop)
        .Field("rotateType", &RotatorObject::rotateType)
        .Field("center", &RotatorObject::center);
    registry.AddEnum<ActivatorType>(
        "Core.ActivatorType", {{"DeactivateWhenFar", ActivatorType::DeactivateWhenFar},
                               {"DeactivateWhenFarDestroyIfBehind", ActivatorType::DeactivateWhenFarDestroyIfBehind}});
    // The member pointers name the base ActivatedObject, which gets no record of its own in this
    // function. Its fields are therefore listed on this concrete component, and another component
    // derived from that base would need them listed again. IsActive keeps its C++ capital in the
    // content name.
    registry.AddComponent<ActivatedObjectUsingScenelet>("Core.ActivatedObjectUsingScenelet")
        .Field("disable", &ActivatedObject::disable)
        .Field("distanceToActivate", &ActivatedObject::distanceToActivate)
        .Field("targetObject", &ActivatedObject::targetObject)
        .Field("checkInterval", &ActivatedObject::checkInterval)
        .Field("showGizmo", &ActivatedObject::showGizmo)
        .Field("IsActive", &ActivatedObject::IsActive)
        .Field("deactivatePermanent", &ActivatedObject::deactivatePermanent);
    registry.AddComponent<ActivationTargetByTag>("Core.ActivationTargetByTag")
        .Field("targetTag", &ActivationTargetByTag::targetTag);
    registry.AddComponent<ObjectActivator>("Core.ObjectActivator")
        .Field("objectToActivate", &ObjectActivator::objectToActivate);
    // Carries no fields beyond those of ObjectActivator; the separate name is what lets content
    // choose this variant.
    registry.AddComponent<ObjectActivatorDestroyIfBehind>("Core.ObjectActivatorDestroyIfBehind")
        .Inherits<ObjectActivator>();
    registry.AddComponent<TransformTweener>("Core.TransformTweener");
    registry.AddComponent<TransformTweenerLoop>("Core.TransformTweenerLoop")
        .Field("tweener", &TransformTweenerLoop::tweener)
        .Field("points", &TransformTweenerLoop::points)
        .Field("tweenTime", &TransformTweenerLoop::tweenTime)
        .Field("pause", &TransformTweenerLoop::pause);
    // The helpers come last because they build on records made above: followers use
    // GetFromRelativesType, debug tools use CenterTransform and ExecuteTimeType, and mesh tools
    // use ExecuteTimeType. Among themselves the three share no base component.
    RegisterFollowers(registry);
    RegisterDebugTools(registry);
    RegisterMeshTools(registry);
}

}  // namespace Core
