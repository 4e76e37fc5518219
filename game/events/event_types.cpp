#include "game/events/event_types.h"

#include "engine/content/registry.h"
#include "game/events/mediator.h"

namespace Core {

void RegisterEventTypes(engine::content::Registry& registry) {
    registry.AddComponent<Mediator>("Core.Mediator").Field("dontDestroyOnLoad", &Mediator::dontDestroyOnLoad);
}

}  // namespace Core
