#pragma once
// The game-feel component types (sounds and juice), under the names content uses.

namespace engine::content {
class Registry;
}

namespace Core {

void RegisterFeelTypes(engine::content::Registry& registry);

}  // namespace Core
