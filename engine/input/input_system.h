#pragma once
// The engine system that builds one InputState per frame, at the frame's input step, from its
// source. Without a source every frame reads as nothing pressed.

#include <memory>

#include "engine/core/engine.h"
#include "engine/input/input_source.h"
#include "engine/input/input_state.h"

namespace engine::input {

struct InputSettings {
    Vec2 screenSize = kDefaultScreenSize;  // pixels; the window's size once a window sets it
};

class InputSystem : public EngineSystem {
public:
    explicit InputSystem(std::unique_ptr<InputSource> source = nullptr, InputSettings settings = {});

    // This frame's input; valid until the next frame's input step.
    const InputState& State() const { return _state; }

    InputSource* Source() const { return _source.get(); }
    // Takes effect at the next frame; presses held in the old source are simply gone.
    void SetSource(std::unique_ptr<InputSource> source);

    Vec2 ScreenSize() const { return _state.screenSize; }
    // The window calls this when it is resized; scripts resolve percentages against it.
    void SetScreenSize(Vec2 pixels) { _state.screenSize = pixels; }

    void OnFrameStart() override;

private:
    std::unique_ptr<InputSource> _source;
    InputState _state;
};

}  // namespace engine::input
