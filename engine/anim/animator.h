#pragma once
// The animator: a state machine of named states, each optionally playing a small clip, with
// transitions fired by triggers, parameter conditions or the end of a state's clip.
//
// Each frame (Update, scaled time): the current state's time advances by deltaTime x speed x the
// state's speed; the first transition out of it whose requirements hold fires (at most one per
// frame) and the new state starts at time 0; then the current state's clip is applied.
// Transitions are instant: there is no blending between states.
//
// Triggers. SetTrigger sets a trigger; the transition it fires consumes it. A trigger that no
// transition out of the current state uses stays set until a later state has a transition that
// consumes it, or until ResetTrigger. Play() does not clear triggers.
//
// States, transitions and clips are plain fields so content can describe them; they are read
// as they are each frame, and a state's object paths are looked up when the state is entered.
// State and trigger names are the game's constants, not the animator's.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class Object;
}

namespace engine::anim {

// What a clip channel drives. Rotation channels are local Euler angles in degrees.
enum class AnimatedProperty : int32_t {
    LocalPositionX = 0,
    LocalPositionY = 1,
    LocalPositionZ = 2,
    LocalRotationX = 3,
    LocalRotationY = 4,
    LocalRotationZ = 5,
    LocalScaleX = 6,
    LocalScaleY = 7,
    LocalScaleZ = 8,
    Float = 9,  // the animator's float parameter named by the channel
};

struct ClipCurve {
    // The animated object: a path of child names below the animator's object, "" for the object itself.
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPositionX;
    std::string parameter;  // for Float
    AnimationCurve curve;   // over clip time, in seconds
};

struct AnimationClip {
    float length = 1.0f;  // seconds; the state's normalised time is its time over this
    bool loop = false;    // a clip that does not loop holds its last pose
    std::vector<ClipCurve> curves;
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;  // no curves: the state animates nothing
    float speed = 1.0f;
};

enum class ConditionMode : int32_t {
    If = 0,     // bool parameter is true
    IfNot = 1,  // bool parameter is false
    Greater = 2,
    Less = 3,
    Equals = 4,
    NotEqual = 5,
};

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;  // for the comparisons; ints compare as numbers
};

struct AnimatorTransition {
    std::string from;  // "" for any state
    std::string to;
    std::string trigger;                        // "" when no trigger is needed
    std::vector<AnimatorCondition> conditions;  // all must hold
    // Normalised time of `from` at or after which the transition may fire; below 0 for none.
    float exitTime = -1.0f;
    // An any-state transition into the current state fires only with this set.
    bool canTransitionToSelf = false;
};

class Animator final : public Component {
public:
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // "" for the first state
    float speed = 1.0f;

    // --- building in code
    AnimatorState& AddState(std::string name, AnimationClip clip = {});
    AnimatorTransition& AddTransition(std::string from, std::string to, std::string trigger);

    // --- states
    // Jumps to the state at once (at `normalizedTime` of it). An unknown name is logged and
    // changes nothing.
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    // "" when the animator has no states.
    const std::string& CurrentStateName();
    bool IsInState(std::string_view stateName);
    // Time in the current state over its clip length; goes past 1 as the state plays on.
    float CurrentNormalizedTime();
    // The current state's clip length in seconds, as written (0 when there is no state).
    float CurrentStateLength();

    // --- triggers and parameters
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int32_t value);
    void SetFloat(std::string_view name, float value);
    // The value last set; false / 0 when never set or set as another kind.
    bool GetBool(std::string_view name) const;
    int32_t GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;

    // Advances the animator by `deltaTime` seconds as a frame would (tests, previews).
    void Step(float deltaTime);

protected:
    void Start() override;
    void Update() override;

private:
    struct Target {
        Ref<Object> object;
        Vec3 restEuler{0.0f};  // rotation channels override components of this
        bool rotates = false;
        // The angles last written and their rotation: a clip resting on its last key writes the same
        // angles every frame.
        bool wrote = false;
        Vec3 writtenEuler{0.0f};
        Quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    struct Channel {
        int32_t target = -1;  // into _targets; -1 for a Float channel or an unresolved path
        size_t curve = 0;     // into the current state's clip curves
    };
    using Value = std::variant<bool, int32_t, float>;

    int32_t FindState(std::string_view name) const;
    void CheckSetUp();
    void EnsureState();
    void Enter(int32_t state, float normalizedTime);
    void Bind();
    bool TryTransitions();
    bool Allows(const AnimatorTransition& t) const;
    bool Holds(const AnimatorCondition& c) const;
    void ApplyClip();
    void SetValue(std::string_view name, Value value);
    bool FirstTime(const std::string& key);
    void Warn(const std::string& key, const std::string& text);

    int32_t _current = -1;
    float _stateTime = 0.0f;
    bool _bound = false;
    std::vector<Target> _targets;
    std::vector<Channel> _channels;
    std::vector<Vec3> _eulers;  // scratch for ApplyClip
    std::vector<std::string> _triggers;
    std::map<std::string, Value, std::less<>> _parameters;
    std::vector<std::string> _warned;  // each set-up problem is logged once
};

}  // namespace engine::anim
