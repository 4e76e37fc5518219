/*
 * Registers the two persistence controllers as components without listing any fields, so only
 * their type names are entered for content.
 */
#include "game/persistence/persistence_types.h"

#include "engine/content/registry.h"
#include "game/persistence/game_data_controller.h"
#include "game/persistence/user_data_controller.h"

namespace Core {

void RegisterPersistenceTypes(engine::content::Registry& registry) {
    registry.AddComponent<UserDataController>("Core.UserDataController");
    registry.AddComponent<GameDataController>("Core.GameDataController");
}

}  // namespace Core
