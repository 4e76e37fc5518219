#pragma once
// The engine systems every run of the game needs, in the order their hooks must run.

#include <memory>

namespace engine {
class Engine;
}
namespace engine::input {
class InputSource;
}

namespace app {

// Input first (its frame-start hook), then the UI that reads it, then physics, then audio on its
// null device with the current content's sounds/ folder. Headless and windowed runs both use
// this; the caller adds the render system with its backend and, in a window, the audio device.
void AddGameSystems(engine::Engine& engine, std::unique_ptr<engine::input::InputSource> input);

}  // namespace app
