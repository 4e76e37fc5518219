#include "app/systems.h"

#include "engine/audio/audio_system.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_system.h"

namespace app {

void AddGameSystems(engine::Engine& engine, std::unique_ptr<engine::input::InputSource> input) {
    engine.AddSystem(std::make_unique<engine::input::InputSystem>(std::move(input)));
    engine.AddSystem(std::make_unique<engine::ui::UiSystem>());  // reads this frame's input
    engine.AddSystem(std::make_unique<engine::physics::PhysicsWorld>());
    // Silent (the null device) until a window run opens a real one.
    const engine::content::Resources* resources = engine::content::Resources::Current();
    engine.AddSystem(std::make_unique<engine::audio::AudioSystem>(resources ? resources->Root() / "sounds"
                                                                            : std::filesystem::path()));
}

}  // namespace app
