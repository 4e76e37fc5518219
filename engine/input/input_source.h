#pragma once
// Where an InputSystem gets each frame's input from: the platform's events or a tap script.

#include <cstdint>

#include "engine/input/input_state.h"

namespace engine::input {

struct FrameInfo {
    double unscaledTime = 0.0;  // engine seconds since the start, including the current frame
    uint64_t frameCount = 0;
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // Writes this frame's touches, mouse and keys into `state`. `state.screenSize` is already set
    // and must be left alone. Called once per frame, at the frame's input step.
    virtual void BuildFrame(const FrameInfo& frame, InputState& state) = 0;
};

}  // namespace engine::input
