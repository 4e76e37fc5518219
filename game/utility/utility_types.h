#pragma once

namespace engine::content {
class Registry;
}

namespace Core {
// The value followers, which components embed as content structs.
void RegisterUtilityTypes(engine::content::Registry& registry);
}  // namespace Core
