#pragma once

namespace engine::content {
class Registry;
}

namespace engine::physics {
// Rigid bodies, colliders and joints under their content names ("Engine.Rigidbody", ...).
void RegisterPhysicsTypes(content::Registry& registry);
}  // namespace engine::physics
