/*
 * Registers GameStateManager with the content registry, so that content can create the manager by
 * name.
 */
#include "game/states/states_types.h"

#include "engine/content/registry.h"
#include "game/states/game_states.h"

namespace Core {

void RegisterStatesTypes(engine::content::Registry& registry) {
    registry.AddComponent<GameStateManager>("Core.GameStateManager");
}

}  // namespace Core
