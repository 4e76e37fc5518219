#pragma once
// Every type that content may name, registered subsystem by subsystem.

namespace engine::content {
class Registry;
}

namespace game {
void RegisterGameTypes(engine::content::Registry& registry);
}  // namespace game
