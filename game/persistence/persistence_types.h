#pragma once

namespace engine::content {
class Registry;
}

namespace Core {
// The persistence subsystem's component types, under the names content uses.
void RegisterPersistenceTypes(engine::content::Registry& registry);
}  // namespace Core
