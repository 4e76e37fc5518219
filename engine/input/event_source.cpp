/*
 * Turns a queue of raw events into one consistent InputState per frame. BuildFrame resets the
 * per-frame flags, applies the queue in order, keeps what cannot be applied yet as the start of
 * the next queue, then settles touch phases and copies the result out. Held fingers, buttons and
 * keys persist between frames, while the blocked markers last for one frame and keep a deferred
 * event ahead of later ones from the same finger, mouse or key.
 */
#include "engine/input/event_source.h"

#include <algorithm>

namespace engine::input {

namespace {

bool Lifted(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

bool IsMouseEvent(InputEventType type) {
    return type == InputEventType::MouseButtonDown || type == InputEventType::MouseButtonUp ||
           type == InputEventType::MouseMove;
}

bool IsKeyEvent(InputEventType type) { return type == InputEventType::KeyDown || type == InputEventType::KeyUp; }

}  // namespace

EventInputSource::EventInputSource() {
    _queue.reserve(64);
    _deferred.reserve(64);
    _touches.reserve(10);
    _blockedFingers.reserve(10);
}

// Drops the waiting events too, then queues a release for whatever the last frame left held. The
// next StartFrame clears the Began and down marks, so these releases apply in that frame without
// being deferred.
void EventInputSource::ReleaseAll() {
    _queue.clear();
    for (const TrackedTouch& tracked : _touches)
        if (!Lifted(tracked.touch.phase)) PushFingerCancel(tracked.touch.fingerId);
    for (int button = 0; button < kMouseButtonCount; ++button)
        if (_buttons[static_cast<size_t>(button)].held) PushMouseButtonUp(button, _mousePosition);
    for (int32_t key = 1; key < kKeyCount; ++key)
        if (_keysHeld[static_cast<size_t>(key)]) PushKeyUp(static_cast<Key>(key));
}

void EventInputSource::BuildFrame(const FrameInfo& /*frame*/, InputState& state) {
    StartFrame();
    _deferred.clear();
    for (const InputEvent& event : _queue)
        if (Apply(event) == Outcome::Deferred) _deferred.push_back(event);
    // Deferred events now lead the queue, ahead of anything pushed before the next frame, which
    // preserves their order.
    std::swap(_queue, _deferred);
    FinishTouches();
    Write(state);
}

void EventInputSource::StartFrame() {
    // Must run before the phases are reset below, or a lifted finger would turn Stationary and
    // seem to be down again.
    std::erase_if(_touches, [](const TrackedTouch& tracked) { return Lifted(tracked.touch.phase); });
    for (TrackedTouch& tracked : _touches) {
        tracked.touch.phase = TouchPhase::Stationary;
        tracked.start = tracked.touch.position;
    }
    for (ButtonState& button : _buttons) button.down = button.up = false;
    _keysDown.reset();
    _keysUp.reset();
    _blockedFingers.clear();
    _mouseBlocked = false;
    _keysBlocked.reset();
}

EventInputSource::Outcome EventInputSource::Apply(const InputEvent& event) {
    if (IsMouseEvent(event.type)) return ApplyMouse(event);
    if (IsKeyEvent(event.type)) return ApplyKey(event);
    return ApplyFinger(event);
}

EventInputSource::Outcome EventInputSource::ApplyFinger(const InputEvent& event) {
    // With down, up, down queued for one finger, frame 1 applies the first down and defers the up,
    // and this check holds the second down behind it. Frame 2 applies the up and defers the down
    // again; frame 3 drops the ended touch and begins a new one.
    if (FingerBlocked(event.id)) return Outcome::Deferred;
    TrackedTouch* tracked = FindTouch(event.id);
    auto defer = [&] {
        _blockedFingers.push_back(event.id);
        return Outcome::Deferred;
    };
    switch (event.type) {
        case InputEventType::FingerDown:
            if (!tracked) {
                _touches.push_back({{event.id, event.position, Vec2(0.0f), TouchPhase::Began}, event.position});
                return Outcome::Applied;
            }
            if (Lifted(tracked->touch.phase)) return defer();  // lifted this frame: the new press starts next frame
            tracked->touch.position = event.position;          // a repeated down of a held finger is motion
            return Outcome::Applied;
        case InputEventType::FingerMove:
            // The phase is left alone, since FinishTouches picks Moved or Stationary from the net
            // motion of the whole frame.
            if (tracked && !Lifted(tracked->touch.phase)) tracked->touch.position = event.position;
            return Outcome::Applied;
        case InputEventType::FingerUp:
        case InputEventType::FingerCancel:
            // Nothing is down to lift, as when the platform's own up arrives after ReleaseAll has
            // already canceled the finger.
            if (!tracked || Lifted(tracked->touch.phase)) return Outcome::Applied;
            if (tracked->touch.phase == TouchPhase::Began) return defer();
            if (event.type == InputEventType::FingerUp) {
                tracked->touch.position = event.position;
                tracked->touch.phase = TouchPhase::Ended;
            } else {
                // A cancel carries no position, so the touch keeps its last known one.
                tracked->touch.phase = TouchPhase::Canceled;
            }
            return Outcome::Applied;
        default: return Outcome::Applied;
    }
}

EventInputSource::Outcome EventInputSource::ApplyMouse(const InputEvent& event) {
    if (_mouseBlocked) return Outcome::Deferred;
    if (event.type == InputEventType::MouseMove) {
        _mousePosition = event.position;
        return Outcome::Applied;
    }
    if (event.id < 0 || event.id >= kMouseButtonCount) return Outcome::Applied;
    ButtonState& button = _buttons[static_cast<size_t>(event.id)];
    const bool press = event.type == InputEventType::MouseButtonDown;
    if (button.held == press) return Outcome::Applied;  // already in that state
    // Only a second change of the same button blocks; the left and right buttons can both go down
    // in one frame.
    if (button.down || button.up) {
        _mouseBlocked = true;  // the whole mouse waits, so later motion stays after the transition
        return Outcome::Deferred;
    }
    _mousePosition = event.position;
    button.held = press;
    (press ? button.down : button.up) = true;
    return Outcome::Applied;
}

EventInputSource::Outcome EventInputSource::ApplyKey(const InputEvent& event) {
    const auto index = static_cast<int32_t>(event.key);
    // Key::None and values outside the table are dropped here, because the bitset's operator[]
    // does not check its index.
    if (index <= 0 || index >= kKeyCount) return Outcome::Applied;
    const auto bit = static_cast<size_t>(index);
    if (_keysBlocked[bit]) return Outcome::Deferred;
    const bool press = event.type == InputEventType::KeyDown;
    if (_keysHeld[bit] == press) return Outcome::Applied;  // key repeat, or an up of a key not held
    // A down and an up queued together set the down bit first, so the up lands here and is applied
    // next frame.
    if (_keysDown[bit] || _keysUp[bit]) {
        _keysBlocked[bit] = true;
        return Outcome::Deferred;
    }
    _keysHeld[bit] = press;
    (press ? _keysDown : _keysUp)[bit] = true;
    return Outcome::Applied;
}

EventInputSource::TrackedTouch* EventInputSource::FindTouch(int32_t fingerId) {
    for (TrackedTouch& tracked : _touches)
        if (tracked.touch.fingerId == fingerId) return &tracked;
    return nullptr;
}

bool EventInputSource::FingerBlocked(int32_t fingerId) const {
    return std::find(_blockedFingers.begin(), _blockedFingers.end(), fingerId) != _blockedFingers.end();
}

void EventInputSource::FinishTouches() {
    for (TrackedTouch& tracked : _touches) {
        Touch& touch = tracked.touch;
        if (touch.phase == TouchPhase::Began) {
            touch.deltaPosition = Vec2(0.0f);
            continue;
        }
        // Lifted touches get a delta as well: one that started the frame at (10, 10) and was
        // lifted at (14, 10) reports (4, 0) and stays Ended.
        touch.deltaPosition = touch.position - tracked.start;
        // Motion that came back to where it started is no motion.
        if (touch.phase == TouchPhase::Stationary && touch.deltaPosition != Vec2(0.0f)) touch.phase = TouchPhase::Moved;
    }
}

// Overwrites everything but screenSize, which the caller has set.
void EventInputSource::Write(InputState& state) const {
    state.touches.clear();
    for (const TrackedTouch& tracked : _touches) state.touches.push_back(tracked.touch);
    state.mousePosition = _mousePosition;
    state.mouseButtons = _buttons;
    state.keysHeld = _keysHeld;
    state.keysDown = _keysDown;
    state.keysUp = _keysUp;
}

}  // namespace engine::input
