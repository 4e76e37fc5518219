/*
 * Drives one current state, held as an index into `states`, and poses objects from that state's
 * curves. Step picks a state if there is none, advances its time, lets one transition replace it,
 * then samples the clip. Entering a state only sets the index and time and clears `_bound`; the
 * next ApplyClip then calls Bind, which turns curves and paths into the `_channels` and `_targets`
 * lists that sampling walks. Triggers and parameters are the input to transitions, and Float
 * curves write back into the same parameters. Set-up mistakes go through a once-per-key filter, so
 * checks that run every frame can report freely.
 */
#include "engine/anim/animator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/setup_problem.h"
#include "engine/core/time.h"

namespace engine::anim {

namespace {

// CurrentStateName returns a reference, so the no-state answer needs a string that outlives the
// call.
const std::string kNoState;

// The first descendant at a '/'-separated path of child names; "" is `base` itself.
Object* FindPath(Object& base, std::string_view path) {
    // Takes one name per pass: "arm/hand" looks for a child "arm", then for "hand" below it. Among
    // siblings of the same name the first one wins, with no backtracking if the rest of the path
    // fails below it. A missing name makes `at` null, which ends the loop and is the result.
    Object* at = &base;
    while (!path.empty() && at) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        Object* next = nullptr;
        for (size_t i = 0; i < at->ChildCount() && !next; ++i)
            if (at->Child(i).Name() == name) next = &at->Child(i);
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at;
}

bool IsRotation(AnimatedProperty p) {
    return p == AnimatedProperty::LocalRotationX || p == AnimatedProperty::LocalRotationY ||
           p == AnimatedProperty::LocalRotationZ;
}

// A double holds every int32_t and float exactly, so one set of comparisons serves all three
// kinds; true becomes 1 and false 0.
double AsNumber(const std::variant<bool, int32_t, float>& v) {
    return std::visit([](auto x) { return static_cast<double>(x); }, v);
}

}  // namespace

// The returned reference is into the `states` vector, so adding another state may invalidate it.
// Clearing `_bound` makes the next ApplyClip look up the current state's objects again.
AnimatorState& Animator::AddState(std::string name, AnimationClip clip) {
    states.push_back(AnimatorState{std::move(name), std::move(clip), 1.0f});
    _bound = false;
    return states.back();
}

AnimatorTransition& Animator::AddTransition(std::string from, std::string to, std::string trigger) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.trigger = std::move(trigger);
    transitions.push_back(std::move(t));
    // As with AddState, this reference may dangle once another transition is added.
    return transitions.back();
}

// ---------------------------------------------------------------- states

int32_t Animator::FindState(std::string_view name) const {
    // The first match wins, so a later state with a duplicate name can't be reached by name.
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

void Animator::EnsureState() {
    // The upper bound matters because `states` is a public field: if it shrinks below the current
    // index, the animator starts over from the default state instead of indexing past the end.
    if (_current >= 0 && _current < static_cast<int32_t>(states.size())) return;
    _current = -1;
    if (states.empty()) return;
    int32_t first = 0;
    if (!defaultState.empty()) {
        first = FindState(defaultState);
        if (first < 0) {
            Warn("default:" + defaultState, fmt::format("default state '{}' is not one of its states; starting in '{}'",
                                                        defaultState, states.front().name));
            first = 0;
        }
    }
    Enter(first, 0.0f);
}

// `state` must be a valid index; callers check it first. Time is stored in seconds, so 0.25 of a 4
// second clip starts at 1 second. Clearing `_bound` is what makes ApplyClip resolve the new
// state's curves, and it happens even when a state is re-entered.
void Animator::Enter(int32_t state, float normalizedTime) {
    _current = state;
    const float length = states[state].clip.length;
    _stateTime = length > 0.0f ? normalizedTime * length : 0.0f;
    _bound = false;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    const int32_t state = FindState(stateName);
    if (state < 0) {
        Warn(std::string("play:").append(stateName), fmt::format("Play: no state '{}'", stateName));
        return;
    }
    Enter(state, normalizedTime);
}

const std::string& Animator::CurrentStateName() {
    EnsureState();
    return _current >= 0 ? states[_current].name : kNoState;
}

bool Animator::IsInState(std::string_view stateName) {
    EnsureState();
    return _current >= 0 && states[_current].name == stateName;
}

float Animator::CurrentNormalizedTime() {
    EnsureState();
    if (_current < 0) return 0.0f;
    const float length = states[_current].clip.length;
    // A state without a positive clip length counts as finished. Allows uses the same convention
    // for exit times, so keep the two in step.
    return length > 0.0f ? _stateTime / length : 1.0f;
}

float Animator::CurrentStateLength() {
    EnsureState();
    return _current >= 0 ? states[_current].clip.length : 0.0f;
}

// ---------------------------------------------------------------- triggers and parameters

void Animator::SetTrigger(std::string_view name) {
    // An unused name is only warned about. The trigger is still set, so a transition added later
    // can consume it.
    const bool used = std::any_of(transitions.begin(), transitions.end(),
                                  [&](const AnimatorTransition& t) { return t.trigger == name; });
    if (!used) Warn(std::string("trigger:").append(name), fmt::format("no transition uses trigger '{}'", name));
    // Each name is stored at most once, so setting a trigger twice before it is consumed fires one
    // transition, not two.
    if (!IsTriggerSet(name)) _triggers.emplace_back(name);
}

void Animator::ResetTrigger(std::string_view name) { std::erase(_triggers, name); }

bool Animator::IsTriggerSet(std::string_view name) const {
    return std::find(_triggers.begin(), _triggers.end(), name) != _triggers.end();
}

// The new value replaces the old one's kind as well: after SetFloat on a parameter that held an
// integer, GetInteger returns 0.
void Animator::SetValue(std::string_view name, Value value) {
    // Found first so that a clip writing its float every frame allocates nothing.
    if (auto it = _parameters.find(name); it != _parameters.end())
        it->second = value;
    else
        _parameters.emplace(std::string(name), value);
}

void Animator::SetBool(std::string_view name, bool value) { SetValue(name, value); }
void Animator::SetInteger(std::string_view name, int32_t value) { SetValue(name, value); }
void Animator::SetFloat(std::string_view name, float value) { SetValue(name, value); }

bool Animator::GetBool(std::string_view name) const {
    auto it = _parameters.find(name);
    return it != _parameters.end() && std::holds_alternative<bool>(it->second) && std::get<bool>(it->second);
}
int32_t Animator::GetInteger(std::string_view name) const {
    auto it = _parameters.find(name);
    return it != _parameters.end() && std::holds_alternative<int32_t>(it->second) ? std::get<int32_t>(it->second) : 0;
}
float Animator::GetFloat(std::string_view name) const {
    auto it = _parameters.find(name);
    return it != _parameters.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second) : 0.0f;
}

// ---------------------------------------------------------------- frame

void Animator::Start() {
    CheckSetUp();
    // Keeps a state that an earlier Play already entered; otherwise the default state starts here.
    EnsureState();
}

// Mistakes that would otherwise only show as a transition that never fires.
void Animator::CheckSetUp() {
    for (size_t i = 0; i < states.size(); ++i) {
        const AnimatorState& state = states[i];
        // FindState returns the first index with a name, so a different index means a duplicate.
        // With states idle, run, idle, the check at index 2 gets 0 and warns.
        if (FindState(state.name) != static_cast<int32_t>(i))
            Warn("dup:" + state.name,
                 fmt::format("state {}: the name '{}' is used by an earlier state", i, state.name));
        // Zero length is accepted for a state with no curves, since there is nothing to sample.
        if (state.clip.length <= 0.0f && !state.clip.curves.empty())
            Warn("length:" + state.name,
                 fmt::format("state '{}': clip length {} must be above 0", state.name, state.clip.length));
    }
    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        if (!t.from.empty() && FindState(t.from) < 0)
            Warn(fmt::format("from:{}", i), fmt::format("transition {}: no state '{}' to start from", i, t.from));
        if (FindState(t.to) < 0)
            Warn(fmt::format("to:{}", i), fmt::format("transition {}: no state '{}' to go to", i, t.to));
    }
}

void Animator::Update() { Step(Time::DeltaTime()); }

void Animator::Step(float deltaTime) {
    EnsureState();
    if (_current < 0) return;
    // Time advances before transitions are tested, so an exit time reached during this frame fires
    // in this frame. ApplyClip comes last so that a newly entered state is posed at once, rather
    // than showing the old state for one more frame.
    _stateTime += deltaTime * speed * states[_current].speed;
    TryTransitions();
    ApplyClip();
}

// A parameter that was never set reads as 0, so IfNot holds for it, and so does Less with a
// threshold of 0.5.
bool Animator::Holds(const AnimatorCondition& c) const {
    auto it = _parameters.find(c.parameter);
    const double value = it == _parameters.end() ? 0.0 : AsNumber(it->second);
    switch (c.mode) {
        case ConditionMode::If: return value != 0.0;
        case ConditionMode::IfNot: return value == 0.0;
        case ConditionMode::Greater: return value > c.threshold;
        case ConditionMode::Less: return value < c.threshold;
        case ConditionMode::Equals: return value == c.threshold;
        case ConditionMode::NotEqual: return value != c.threshold;
    }
    return false;
}

// Needs a valid `_current`. The trigger is only looked at here, not consumed, because a later
// requirement may still fail.
bool Animator::Allows(const AnimatorTransition& t) const {
    const AnimatorState& state = states[_current];
    if (!t.from.empty() && t.from != state.name) return false;
    if (t.from.empty() && t.to == state.name && !t.canTransitionToSelf) return false;
    if (t.exitTime >= 0.0f) {
        // `_stateTime` is not wrapped for looping clips, so an exit time of 2.5 on a 2 second loop
        // is reached after 5 seconds, midway through the third pass.
        const float normalized = state.clip.length > 0.0f ? _stateTime / state.clip.length : 1.0f;
        if (normalized < t.exitTime) return false;
    }
    if (!t.trigger.empty() && !IsTriggerSet(t.trigger)) return false;
    return std::all_of(t.conditions.begin(), t.conditions.end(), [&](const AnimatorCondition& c) { return Holds(c); });
}

bool Animator::TryTransitions() {
    // List order is priority: when several transitions are allowed, the earliest one fires. One
    // whose target is missing is skipped without consuming its trigger, leaving it for those after
    // it.
    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        if (!Allows(t)) continue;
        const int32_t to = FindState(t.to);
        if (to < 0) {
            // Also caught by CheckSetUp, unless the transition was added after Start.
            Warn(fmt::format("to:{}", i), fmt::format("transition {}: no state '{}' to go to", i, t.to));
            continue;
        }
        if (!t.trigger.empty()) ResetTrigger(t.trigger);
        Enter(to, 0.0f);
        return true;
    }
    return false;
}

// Resolves the current state's curves once, so sampling doesn't search by path every frame. Curves
// with a problem or an unknown path get no channel and are left out until the next Bind. `_bound`
// is set even then, so failed lookups aren't retried each frame.
void Animator::Bind() {
    _bound = true;
    _targets.clear();
    _channels.clear();
    const AnimatorState& state = states[_current];
    for (size_t i = 0; i < state.clip.curves.size(); ++i) {
        const ClipCurve& channel = state.clip.curves[i];
        const std::string where = fmt::format("state '{}', curve {}", state.name, i);
        if (std::string problem = channel.curve.Problem(); !problem.empty()) {
            if (FirstTime("curve:" + where)) ReportSetupProblem(*this, fmt::format("{}: {}", where, problem));
            continue;
        }
        if (channel.property == AnimatedProperty::Float) {
            // Float channels have no object, so -1 stands in for the target and ApplyClip handles
            // them before indexing `_targets`.
            _channels.push_back({-1, i});
            continue;
        }
        Object* object = FindPath(Owner(), channel.path);
        if (!object) {
            Warn("path:" + where, fmt::format("{}: no object at path '{}'", where, channel.path));
            continue;
        }
        // Channels on the same object share one target, so that its X, Y and Z rotation curves end
        // up in a single rotation.
        auto found =
            std::find_if(_targets.begin(), _targets.end(), [&](const Target& t) { return t.object.Get() == object; });
        if (found == _targets.end()) {
            // The angles are read now, before this state writes anything, and serve as the rest
            // pose for axes that have no curve.
            _targets.push_back({Ref<Object>(object), object->LocalEulerAngles(), false});
            // push_back may reallocate, so the iterator has to be taken again.
            found = _targets.end() - 1;
        }
        found->rotates |= IsRotation(channel.property);
        _channels.push_back({static_cast<int32_t>(found - _targets.begin()), i});
    }
}

void Animator::ApplyClip() {
    if (!_bound) Bind();
    const AnimationClip& clip = states[_current].clip;
    if (_channels.empty()) return;
    float time = _stateTime;
    // A 2 second looping clip at 5 seconds samples at 1 second; at exactly 2 seconds it is back at
    // 0. Without looping, time stops at the clip length, and a negative length is treated as 0.
    if (clip.loop && clip.length > 0.0f)
        time = std::fmod(time, clip.length);
    else
        time = std::min(time, std::max(clip.length, 0.0f));

    std::vector<Vec3>& eulers = _eulers;
    eulers.clear();
    // Starts from the rest angles every frame, giving one entry per target at the same index. Axes
    // without a curve therefore return to their angle at binding.
    for (const Target& t : _targets) eulers.push_back(t.restEuler);
    for (const Channel& channel : _channels) {
        if (channel.curve >= clip.curves.size()) continue;  // the clip was edited since the state began
        const ClipCurve& c = clip.curves[channel.curve];
        const float value = c.curve.Evaluate(time);
        if (c.property == AnimatedProperty::Float) {
            // Transitions have already been tested in this Step, so conditions see this value from
            // the next one on.
            SetFloat(c.parameter, value);
            continue;
        }
        Object* object = _targets[channel.target].object.Get();
        if (!object) continue;
        const int32_t p = static_cast<int32_t>(c.property);
        // Relies on the enum listing X, Y, Z in threes: LocalRotationY is 4, and 4 % 3 is 1, the Y
        // axis. Reordering AnimatedProperty would break this and the range checks below.
        const int axis = p % 3;
        if (p <= static_cast<int32_t>(AnimatedProperty::LocalPositionZ)) {
            // Position is read back and changed on one axis, so axes without a curve keep whatever
            // else has set them. Scale works the same way.
            Vec3 v = object->LocalPosition();
            v[axis] = value;
            object->SetLocalPosition(v);
        } else if (p <= static_cast<int32_t>(AnimatedProperty::LocalRotationZ)) {
            // Angles are only collected here, as the rotation needs all three axes; the loop below
            // writes them.
            eulers[channel.target][axis] = value;
        } else {
            Vec3 v = object->LocalScale();
            v[axis] = value;
            object->SetLocalScale(v);
        }
    }
    for (size_t i = 0; i < _targets.size(); ++i) {
        Target& target = _targets[i];
        if (!target.rotates) continue;
        Object* object = target.object.Get();
        if (!object) continue;
        // By bits, as Euler() would give the same rotation for them.
        if (!target.wrote || std::memcmp(&target.writtenEuler, &eulers[i], sizeof(Vec3)) != 0) {
            target.writtenEuler = eulers[i];
            target.writtenRotation = Euler(eulers[i]);
            target.wrote = true;
        }
        // Written every frame even when the angles are unchanged, so the clip overrides rotations
        // set elsewhere in between. Only the conversion from angles is saved.
        object->SetLocalRotation(target.writtenRotation);
    }
}

// Keys carry a prefix such as "to:" or "path:" so that different problems with the same name or
// index don't silence each other. CheckSetUp and TryTransitions share the "to:" key on purpose, so
// a missing target is logged by just one of them.
bool Animator::FirstTime(const std::string& key) {
    if (std::find(_warned.begin(), _warned.end(), key) != _warned.end()) return false;
    _warned.push_back(key);
    return true;
}

void Animator::Warn(const std::string& key, const std::string& text) {
    if (FirstTime(key)) WarnSetupProblem(*this, text);
}

}  // namespace engine::anim
