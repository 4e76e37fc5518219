#pragma once
// An input source fed with raw events between frames, by the platform layer or by a script.
//
// Each frame applies, per finger, per mouse button and per key, at most one press or release;
// a further one waits, with every later event of the same finger (or of the mouse, or of that
// key), for the next frame. So nothing is lost and a press never shows its down and its up in
// the same frame: a finger pressed and lifted between two frames is Began in the first and
// Ended in the next, and a mouse click likewise is down in one frame and up in the next.
//
// Touches: a finger reported Ended or Canceled is listed in that frame and dropped in the next;
// a finger that is down and got no motion (or motion to the same point) is Stationary; motion
// in the Began frame keeps it Began at the new position.
//
// Positions are pixels in the screen convention of input_state.h.

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "engine/input/input_source.h"

namespace engine::input {

enum class InputEventType : int32_t {
    FingerDown,
    FingerMove,
    FingerUp,
    FingerCancel,
    MouseButtonDown,
    MouseButtonUp,
    MouseMove,
    KeyDown,
    KeyUp,
};

struct InputEvent {
    InputEventType type = InputEventType::MouseMove;
    int32_t id = 0;  // finger id or mouse button; unused for keys and mouse motion
    Vec2 position{0.0f};
    Key key = Key::None;
};

class EventInputSource : public InputSource {
public:
    EventInputSource();

    void Push(const InputEvent& event) { _queue.push_back(event); }
    void PushFingerDown(int32_t fingerId, Vec2 position) { Push({InputEventType::FingerDown, fingerId, position}); }
    void PushFingerMove(int32_t fingerId, Vec2 position) { Push({InputEventType::FingerMove, fingerId, position}); }
    void PushFingerUp(int32_t fingerId, Vec2 position) { Push({InputEventType::FingerUp, fingerId, position}); }
    void PushFingerCancel(int32_t fingerId) { Push({InputEventType::FingerCancel, fingerId}); }
    void PushMouseButtonDown(int32_t button, Vec2 position) {
        Push({InputEventType::MouseButtonDown, button, position});
    }
    void PushMouseButtonUp(int32_t button, Vec2 position) { Push({InputEventType::MouseButtonUp, button, position}); }
    void PushMouseMove(Vec2 position) { Push({InputEventType::MouseMove, 0, position}); }
    // A down for a key already held (the platform's key repeat) is ignored.
    void PushKeyDown(Key key) { Push({InputEventType::KeyDown, 0, {}, key}); }
    void PushKeyUp(Key key) { Push({InputEventType::KeyUp, 0, {}, key}); }

    // Events not applied yet, including those held back for a later frame.
    size_t PendingCount() const { return _queue.size(); }
    // Lifts every finger, button and key at the next frame (the window lost focus).
    void ReleaseAll();

    void BuildFrame(const FrameInfo& frame, InputState& state) override;

private:
    enum class Outcome { Applied, Deferred };
    struct TrackedTouch {
        Touch touch;
        Vec2 start{0.0f};  // where it was at the end of the previous frame
    };

    void StartFrame();
    Outcome Apply(const InputEvent& event);
    Outcome ApplyFinger(const InputEvent& event);
    Outcome ApplyMouse(const InputEvent& event);
    Outcome ApplyKey(const InputEvent& event);
    TrackedTouch* FindTouch(int32_t fingerId);
    bool FingerBlocked(int32_t fingerId) const;
    void FinishTouches();
    void Write(InputState& state) const;

    std::vector<InputEvent> _queue;
    std::vector<InputEvent> _deferred;
    std::vector<TrackedTouch> _touches;
    // What already changed once this frame and so takes no further press or release.
    std::vector<int32_t> _blockedFingers;
    bool _mouseBlocked = false;
    std::bitset<kKeyCount> _keysBlocked;
    Vec2 _mousePosition{0.0f};
    std::array<ButtonState, kMouseButtonCount> _buttons{};
    std::bitset<kKeyCount> _keysHeld;
    std::bitset<kKeyCount> _keysDown;
    std::bitset<kKeyCount> _keysUp;
};

}  // namespace engine::input
