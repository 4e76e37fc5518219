/*
 * Plays a tap script by turning its timed actions into the events a platform would send. Each
 * frame first moves or lifts the running presses, then starts the actions that are due, and last
 * lets the inner event source build the state from what was pushed. Taps and drags act as fingers,
 * and one of them at a time also drives the left mouse button.
 */
#include "engine/input/script_source.h"

#include <algorithm>

namespace engine::input {

namespace {

// Summed frame times drift: ten steps of 0.1 give slightly less than 1.0, which must still count
// as reaching it.
constexpr double kTimeTolerance = 1e-6;

bool Reached(double now, double time) { return now + kTimeTolerance >= time; }

}  // namespace

ScriptInputSource::ScriptInputSource(TapScript script) : _script(std::move(script)) {
    _presses.reserve(4);
    _liftedThisFrame.reserve(4);
}

void ScriptInputSource::BuildFrame(const FrameInfo& frame, InputState& state) {
    ++_frame;
    const double now = frame.unscaledTime;
    _liftedThisFrame.clear();
    // Releases first, so a finger lifted in this frame is not handed to a press starting in it.
    for (Press& press : _presses) {
        const ScriptAction& action = _script.actions[press.action];
        // Set before Advance, which reads it. A press is first visited in the frame after its
        // Start, so even an action of zero duration is down for one frame.
        press.released = _frame > press.startFrame && Reached(now, action.time + action.duration);
        Advance(press, now, state.screenSize);
        if (press.released && press.fingerId >= 0) _liftedThisFrame.push_back(press.fingerId);
    }
    std::erase_if(_presses, [](const Press& press) { return press.released; });
    // Stops at the first action not yet due, so the actions must be in time order.
    while (_next < _script.actions.size() && Reached(now, _script.actions[_next].time))
        Start(_next++, state.screenSize);
    _events.BuildFrame(frame, state);
}

void ScriptInputSource::Advance(const Press& press, double time, Vec2 screenSize) {
    const ScriptAction& action = _script.actions[press.action];
    const bool release = press.released;
    if (action.verb == ScriptVerb::Key) {
        if (release) _events.PushKeyUp(action.key);
        return;
    }
    Vec2 position = action.from.Resolve(screenSize);
    if (action.verb == ScriptVerb::Drag) {
        // A drag at 2.0 s lasting 0.5 s is at 0.2 when the time is 2.1 s, so from x 100 to 200 it
        // stands at 120. The test avoids dividing by a zero duration.
        const double progress = action.duration > 0.0 ? (time - action.time) / action.duration : 1.0;
        const float t = static_cast<float>(std::clamp(progress, 0.0, 1.0));
        // The release uses exactly 1, since the time tolerance can end a drag just short of its
        // target.
        position = glm::mix(position, action.to.Resolve(screenSize), release ? 1.0f : t);
        _events.PushFingerMove(press.fingerId, position);
        if (press.ownsMouse) _events.PushMouseMove(position);
    }
    if (!release) return;
    _events.PushFingerUp(press.fingerId, position);
    if (press.ownsMouse) _events.PushMouseButtonUp(kLeftMouseButton, position);
}

void ScriptInputSource::Start(size_t actionIndex, Vec2 screenSize) {
    const ScriptAction& action = _script.actions[actionIndex];
    Press press;
    press.action = actionIndex;
    press.startFrame = _frame;
    if (action.verb == ScriptVerb::Key) {
        _events.PushKeyDown(action.key);
    } else {
        const Vec2 position = action.from.Resolve(screenSize);
        press.fingerId = FreeFingerId();
        press.ownsMouse = std::none_of(_presses.begin(), _presses.end(), [](const Press& p) { return p.ownsMouse; });
        _events.PushFingerDown(press.fingerId, position);
        // If the previous owner lifted in this same frame, its button up is queued first and the
        // event source holds this down until the next frame.
        if (press.ownsMouse) _events.PushMouseButtonDown(kLeftMouseButton, position);
    }
    _presses.push_back(press);
}

// Returns the lowest free id. Ids lifted this frame are skipped because the event source would
// defer a new down on them.
int32_t ScriptInputSource::FreeFingerId() const {
    for (int32_t id = 0;; ++id) {
        const bool down =
            std::any_of(_presses.begin(), _presses.end(), [id](const Press& p) { return p.fingerId == id; });
        const bool lifted = std::find(_liftedThisFrame.begin(), _liftedThisFrame.end(), id) != _liftedThisFrame.end();
        if (!down && !lifted) return id;
    }
}

}  // namespace engine::input
