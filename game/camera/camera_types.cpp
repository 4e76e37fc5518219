/*
 * Binds the camera types to the registry by string name. Content refers to a type or field through
 * these strings, so renaming a C++ member is harmless while changing a string cuts existing
 * content off from it.
 */
#include "game/camera/camera_types.h"

#include "engine/content/registry.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_manager.h"
#include "game/camera/noise_resource_helper.h"

namespace Core {

void RegisterCameraTypes(engine::content::Registry& registry) {
    registry.AddEnum<NoiseType>("Core.NoiseType", {{"SixDNoise", NoiseType::SixDNoise}});
    registry.AddComponent<CameraManager>("Core.CameraManager");
    registry.AddComponent<CameraController>("Core.CameraController")
        .Field("cameraCode", &CameraController::cameraCode)
        .Field("priority", &CameraController::priority)
        .Field("_defaultFrequency", &CameraController::_defaultFrequency);
}

}  // namespace Core
