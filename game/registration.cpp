#include "game/registration.h"

#include "game/events/event_types.h"
#include "game/startup/startup_types.h"

namespace game {

void RegisterGameTypes(engine::content::Registry& registry) {
    Core::RegisterStartupTypes(registry);
    Core::RegisterEventTypes(registry);
}

}  // namespace game
