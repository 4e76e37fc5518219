#pragma once

namespace engine::content {
class Registry;
}

namespace Core {
// The coins subsystem's types, under the names content uses. Needs the user interface's types
// (LevelButton) registered first.
void RegisterCoinsTypes(engine::content::Registry& registry);
}  // namespace Core
