#pragma once
// Content registration of the input subsystem: Core.InputManager,
// Core.MoverInCameraDirectionWithInput, and the Core.InputMechanicType and Core.RotationDirection
// enumerations.

namespace engine::content {
class Registry;
}

namespace Core {

void RegisterInputTypes(engine::content::Registry& registry);

}  // namespace Core
