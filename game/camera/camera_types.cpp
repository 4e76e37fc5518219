#include "game/camera/camera_types.h"

#include "engine/content/registry.h"
#include "engine/vcam/vcam_types.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_manager.h"
#include "game/camera/noise_resource_helper.h"
#include "game/events/event_enums.h"

namespace Core {

void RegisterCameraTypes(engine::content::Registry& registry) {
    engine::vcam::RegisterVcamTypes(registry);
    registry.AddEnum<CameraCode>("Core.CameraCode", {{"Main", CameraCode::Main},
                                                     {"LevelWin", CameraCode::LevelWin},
                                                     {"LevelLose", CameraCode::LevelLose},
                                                     {"Secondary", CameraCode::Secondary},
                                                     {"Third", CameraCode::Third},
                                                     {"ThirdPerson", CameraCode::ThirdPerson},
                                                     {"FirstPerson", CameraCode::FirstPerson},
                                                     {"RightSide", CameraCode::RightSide},
                                                     {"LeftSide", CameraCode::LeftSide},
                                                     {"TeethWhitening", CameraCode::TeethWhitening},
                                                     {"Botox", CameraCode::Botox},
                                                     {"Nails", CameraCode::Nails},
                                                     {"MakeUp", CameraCode::MakeUp},
                                                     {"HairBrushing", CameraCode::HairBrushing},
                                                     {"Lipstick", CameraCode::Lipstick},
                                                     {"Eyebrows", CameraCode::Eyebrows},
                                                     {"Tattoo", CameraCode::Tattoo},
                                                     {"LaserOnLips", CameraCode::LaserOnLips},
                                                     {"EyeSurgeryLeft", CameraCode::EyeSurgeryLeft},
                                                     {"EyeSurgeryRight", CameraCode::EyeSurgeryRight},
                                                     {"FullFace", CameraCode::FullFace}});
    registry.AddEnum<NoiseType>("Core.NoiseType", {{"SixDNoise", NoiseType::SixDNoise}});
    registry.AddComponent<CameraManager>("Core.CameraManager");
    registry.AddComponent<CameraController>("Core.CameraController")
        .Field("cameraCode", &CameraController::cameraCode)
        .Field("priority", &CameraController::priority)
        .Field("_defaultFrequency", &CameraController::_defaultFrequency);
}

}  // namespace Core
