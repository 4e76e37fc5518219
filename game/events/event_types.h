#pragma once

namespace engine::content {
class Registry;
}

namespace Core {
// The event subsystem's component types and the enumerations its events carry.
void RegisterEventTypes(engine::content::Registry& registry);
}  // namespace Core
