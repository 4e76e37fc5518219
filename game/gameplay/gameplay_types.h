#pragma once
// Content registration of the gameplay components ("Core.<Class>").

namespace engine::content {
class Registry;
}

namespace Core {

// Also makes sure the engine types that gameplay content is built of can be named: the physics
// components ("Engine.Rigidbody", ...; the physics module has no registration of its own yet),
// and the animation and render types when no one registered them before.
void RegisterGameplayTypes(engine::content::Registry& registry);

}  // namespace Core
