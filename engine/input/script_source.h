#pragma once
// Plays a tap script as input, on the engine's unscaled time, for headless runs and tests.
//
// An action starts at the first frame whose time (FrameInfo::unscaledTime, which includes that
// frame) reaches the action's time, to within a microsecond so that "0.50" is met at the 30th
// frame of 1/60 s despite rounding. A tap is released at the next frame; a hold or a key with a
// duration at the first later frame whose time reaches start + duration. A press is a finger
// (the lowest finger id that is neither down nor lifted in that frame) and also the left mouse
// button when no other scripted press has it, so code reading either sees it. A second press
// right after a release reaches the mouse one frame late, as a real mouse needs a frame up
// between clicks (see event_source.h).

#include <cstdint>
#include <vector>

#include "engine/input/event_source.h"
#include "engine/input/tap_script.h"

namespace engine::input {

class ScriptInputSource : public InputSource {
public:
    explicit ScriptInputSource(TapScript script);

    const TapScript& Script() const { return _script; }
    // Every action has started and every press has been released.
    bool Finished() const { return _next >= _script.actions.size() && _presses.empty(); }

    void BuildFrame(const FrameInfo& frame, InputState& state) override;

private:
    struct Press {
        size_t action = 0;      // index into the script's actions
        int32_t fingerId = -1;  // -1 for a key
        bool ownsMouse = false;
        bool released = false;
        uint64_t startFrame = 0;
    };

    void Advance(const Press& press, double time, Vec2 screenSize);
    void Start(size_t actionIndex, Vec2 screenSize);
    int32_t FreeFingerId() const;

    TapScript _script;
    size_t _next = 0;
    std::vector<Press> _presses;
    std::vector<int32_t> _liftedThisFrame;
    uint64_t _frame = 0;
    EventInputSource _events;
};

}  // namespace engine::input
