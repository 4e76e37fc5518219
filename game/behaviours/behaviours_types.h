#pragma once

namespace engine::content {
class Registry;
}

namespace Core {
// The behaviours subsystem's types, under the names content uses.
void RegisterBehavioursTypes(engine::content::Registry& registry);
}  // namespace Core
