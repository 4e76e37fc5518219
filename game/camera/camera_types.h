#pragma once
// Content registration of camera management: Core.CameraManager, Core.CameraController and the
// Core.CameraCode and Core.NoiseType enumerations; also the engine's virtual-camera types, which
// the noise profile asset needs.

namespace engine::content {
class Registry;
}

namespace Core {

void RegisterCameraTypes(engine::content::Registry& registry);

}  // namespace Core
