/*
 * Finds the current engine's InputSystem on each call and returns its state by reference, or one
 * shared empty state.
 */
#include "engine/input/input.h"

#include "engine/core/engine.h"
#include "engine/input/input_system.h"

namespace engine::input {

const InputState& Input::State() {
    static const InputState kNothing{};
    const Engine* engine = Engine::CurrentOrNull();
    const InputSystem* system = engine ? engine->GetSystem<InputSystem>() : nullptr;
    return system ? system->State() : kNothing;
}

}  // namespace engine::input
