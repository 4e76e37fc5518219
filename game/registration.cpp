/*
 * Fills a registry owned by the caller by passing the same reference through one registration
 * function per subsystem. The engine's groups go in first, then the game's, each call adding to
 * what the earlier ones left. Nothing is kept or returned here, so the registry itself is the only
 * result. A new subsystem needs both its header above and a call below.
 */
#include "game/registration.h"

#include "engine/anim/anim_types.h"
#include "engine/physics/physics_types.h"
#include "engine/render/render_types.h"
#include "engine/tween/tween_types.h"
#include "engine/ui/ui_types.h"
#include "engine/vcam/vcam_types.h"

#include "game/behaviours/behaviours_types.h"
#include "game/camera/camera_types.h"
#include "game/coins/coins_types.h"
#include "game/events/event_types.h"
#include "game/feel/feel_types.h"
#include "game/framework/framework_types.h"
#include "game/gameplay/gameplay_types.h"
#include "game/input/input_types.h"
#include "game/persistence/persistence_types.h"
#include "game/scenes/scenes_types.h"
#include "game/startup/game_manager.h"
#include "game/states/states_types.h"
#include "game/ui/ui_screen_types.h"
#include "game/utility/utility_types.h"

namespace game {

namespace {
// The engine's own component, struct and asset types, registered once before any game type.
void RegisterEngineTypes(engine::content::Registry& registry) {
    engine::physics::RegisterPhysicsTypes(registry);
    engine::anim::RegisterAnimTypes(registry);
    engine::tween::RegisterTweenTypes(registry);
    engine::render::RegisterRenderTypes(registry);
    engine::ui::RegisterUiTypes(registry);
    engine::vcam::RegisterVcamTypes(registry);
}
}  // namespace

// The calls run strictly in the order written. A registration function that looks up another
// group's types can therefore find only those registered above it: utility types are present when
// the gameplay types go in, feel types are not. Check such dependencies before moving a line.
void RegisterGameTypes(engine::content::Registry& registry) {
    RegisterEngineTypes(registry);
    Core::RegisterFrameworkTypes(registry);
    Core::RegisterEventTypes(registry);
    Core::RegisterUtilityTypes(registry);
    Core::RegisterGameManagerTypes(registry);
    Core::RegisterPersistenceTypes(registry);
    Core::RegisterScenesTypes(registry);
    Core::RegisterBehavioursTypes(registry);
    Core::RegisterGameplayTypes(registry);
    Core::RegisterUiScreenTypes(registry);
    Core::RegisterCoinsTypes(registry);
    Core::RegisterStatesTypes(registry);
    Core::RegisterInputTypes(registry);
    Core::RegisterCameraTypes(registry);
    Core::RegisterFeelTypes(registry);
}

}  // namespace game
