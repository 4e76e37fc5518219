#include "app/systems.h"

#include "engine/core/engine.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_system.h"

namespace app {

void AddGameSystems(engine::Engine& engine, std::unique_ptr<engine::input::InputSource> input) {
    engine.AddSystem(std::make_unique<engine::input::InputSystem>(std::move(input)));
    engine.AddSystem(std::make_unique<engine::ui::UiSystem>());  // reads this frame's input
    engine.AddSystem(std::make_unique<engine::physics::PhysicsWorld>());
}

}  // namespace app
