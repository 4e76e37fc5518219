/*
 * Refreshes a single InputState at each frame start, either through the source or by clearing it,
 * so references from State() see the new frame's values.
 */
#include "engine/input/input_system.h"

namespace engine::input {

InputSystem::InputSystem(std::unique_ptr<InputSource> source) : _source(std::move(source)) {
    _state.touches.reserve(10);
}

void InputSystem::SetSource(std::unique_ptr<InputSource> source) { _source = std::move(source); }

void InputSystem::OnFrameStart() {
    FrameInfo frame;
    _state.screenSize = Engine::CurrentScreenSize();  // scripts resolve percentages against it
    if (Engine* engine = Engine::CurrentOrNull()) {
        frame.unscaledTime = engine->GetTime().unscaledTime;
        frame.frameCount = engine->GetTime().frameCount;
    }
    if (!_source) {
        // The state is reused between frames, so without this the last source's presses would stay
        // held.
        _state.Clear();
        return;
    }
    _source->BuildFrame(frame, _state);
}

}  // namespace engine::input
