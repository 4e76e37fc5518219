/*
 * Binds the animation classes to the names content uses for them: each call pairs a type with an
 * "Engine." name, and each field name with a pointer to the member it stands for. The strings are
 * therefore the content format, and changing one changes what content must write, while a C++
 * member can be renamed freely if its string stays. Registration runs from the parts to the
 * wholes: keyframes, curves, clip channels, clips and states, then conditions, transitions and the
 * animator that holds them.
 */
#include "engine/anim/anim_types.h"

#include "engine/anim/animation_curve.h"
#include "engine/anim/animator.h"
#include "engine/content/registry.h"

namespace engine::anim {

void RegisterAnimTypes(content::Registry& registry) {
    registry.AddEnum<WrapMode>(
        "Engine.WrapMode", {{"Clamp", WrapMode::Clamp}, {"Loop", WrapMode::Loop}, {"PingPong", WrapMode::PingPong}});
    registry.AddStruct<Keyframe>("Engine.Keyframe")
        .Field("time", &Keyframe::time)
        .Field("value", &Keyframe::value)
        .Field("inTangent", &Keyframe::inTangent)
        .Field("outTangent", &Keyframe::outTangent);
    // The keys are the plain public list, so this route does not go through the sorting
    // constructor; Animator::Bind asks Problem() before it uses a curve.
    registry.AddStruct<AnimationCurve>("Engine.AnimationCurve")
        .Field("keys", &AnimationCurve::keys)
        .Field("preWrapMode", &AnimationCurve::preWrapMode)
        .Field("postWrapMode", &AnimationCurve::postWrapMode);

    // Animator::ApplyClip works out the kind and axis from the enum's numeric value, so a new
    // property needs a branch there as well as a name here.
    registry.AddEnum<AnimatedProperty>("Engine.AnimatedProperty", {{"LocalPositionX", AnimatedProperty::LocalPositionX},
                                                                   {"LocalPositionY", AnimatedProperty::LocalPositionY},
                                                                   {"LocalPositionZ", AnimatedProperty::LocalPositionZ},
                                                                   {"LocalRotationX", AnimatedProperty::LocalRotationX},
                                                                   {"LocalRotationY", AnimatedProperty::LocalRotationY},
                                                                   {"LocalRotationZ", AnimatedProperty::LocalRotationZ},
                                                                   {"LocalScaleX", AnimatedProperty::LocalScaleX},
                                                                   {"LocalScaleY", AnimatedProperty::LocalScaleY},
                                                                   {"LocalScaleZ", AnimatedProperty::LocalScaleZ},
                                                                   {"Float", AnimatedProperty::Float}});
    // `path` matters to the transform properties and `parameter` to Float, which writes an
    // animator parameter and looks up no object.
    registry.AddStruct<ClipCurve>("Engine.ClipCurve")
        .Field("path", &ClipCurve::path)
        .Field("property", &ClipCurve::property)
        .Field("parameter", &ClipCurve::parameter)
        .Field("curve", &ClipCurve::curve);
    // `loop` folds the clip's time by `length` before the curves are sampled, apart from the
    // curves' own wrap modes: at 5 s a looping 2 s clip samples 1 s.
    registry.AddStruct<AnimationClip>("Engine.AnimationClip")
        .Field("length", &AnimationClip::length)
        .Field("loop", &AnimationClip::loop)
        .Field("curves", &AnimationClip::curves);
    registry.AddStruct<AnimatorState>("Engine.AnimatorState")
        .Field("name", &AnimatorState::name)
        .Field("clip", &AnimatorState::clip)
        .Field("speed", &AnimatorState::speed);

    registry.AddEnum<ConditionMode>("Engine.ConditionMode", {{"If", ConditionMode::If},
                                                             {"IfNot", ConditionMode::IfNot},
                                                             {"Greater", ConditionMode::Greater},
                                                             {"Less", ConditionMode::Less},
                                                             {"Equals", ConditionMode::Equals},
                                                             {"NotEqual", ConditionMode::NotEqual}});
    registry.AddStruct<AnimatorCondition>("Engine.AnimatorCondition")
        .Field("parameter", &AnimatorCondition::parameter)
        .Field("mode", &AnimatorCondition::mode)
        .Field("threshold", &AnimatorCondition::threshold);
    // An empty `from` matches whatever state is current, an empty `trigger` asks for none, and a
    // negative `exitTime` sets no wait. `canTransitionToSelf` counts only when `from` is empty.
    registry.AddStruct<AnimatorTransition>("Engine.AnimatorTransition")
        .Field("from", &AnimatorTransition::from)
        .Field("to", &AnimatorTransition::to)
        .Field("trigger", &AnimatorTransition::trigger)
        .Field("conditions", &AnimatorTransition::conditions)
        .Field("exitTime", &AnimatorTransition::exitTime)
        .Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);

    registry.AddComponent<Animator>("Engine.Animator")
        .Field("states", &Animator::states)
        .Field("transitions", &Animator::transitions)
        .Field("defaultState", &Animator::defaultState)
        .Field("speed", &Animator::speed);
}

}  // namespace engine::anim
