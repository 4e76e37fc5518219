#pragma once

namespace engine::content {
class Registry;
}

namespace Core {
// The scenes subsystem's types (catalogue records and assets, loaders, progression, scene
// preparation), under the names content uses.
void RegisterScenesTypes(engine::content::Registry& registry);
}  // namespace Core
