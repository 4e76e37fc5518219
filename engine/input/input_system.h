#pragma once
// The engine system that builds one InputState per frame, at the frame's input step, from its
// source. Without a source every frame reads as nothing pressed.

#include <memory>

#include "engine/core/engine.h"
#include "engine/input/input_source.h"
#include "engine/input/input_state.h"

namespace engine::input {

class InputSystem : public EngineSystem {
public:
    explicit InputSystem(std::unique_ptr<InputSource> source = nullptr);

    // This frame's input; valid until the next frame's input step.
    const InputState& State() const { return _state; }

    InputSource* Source() const { return _source.get(); }
    // Takes effect at the next frame; presses held in the old source are simply gone.
    void SetSource(std::unique_ptr<InputSource> source);

    void OnFrameStart() override;

private:
    std::unique_ptr<InputSource> _source;
    InputState _state;
};

}  // namespace engine::input
