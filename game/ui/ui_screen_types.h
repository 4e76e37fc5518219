#pragma once
// The user-interface components of the game under the names content uses ("Core.UIController",
// "FPSDisplay" for the one outside the namespace), with the engine's widgets and the value
// follower they are built from when nobody registered those yet.

namespace engine::content {
class Registry;
}

namespace Core {

void RegisterUiScreenTypes(engine::content::Registry& registry);

}  // namespace Core
