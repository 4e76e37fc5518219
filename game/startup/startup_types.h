#pragma once

namespace engine::content {
class Registry;
}

namespace Core {
// The start-up subsystem's component types, under the names content uses.
void RegisterStartupTypes(engine::content::Registry& registry);
}  // namespace Core
