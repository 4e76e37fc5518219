#include "game/input/input_types.h"

#include "engine/content/registry.h"
#include "game/input/input_handler.h"
#include "game/input/input_manager.h"
#include "game/input/input_mechanics.h"

namespace Core {

void RegisterInputTypes(engine::content::Registry& registry) {
    registry.AddEnum<InputMechanicType>("Core.InputMechanicType", {{"Swipe", InputMechanicType::Swipe}});
    registry.AddEnum<RotationDirection>(
        "Core.RotationDirection",
        {{"Clockwise", RotationDirection::Clockwise}, {"AntiClockwise", RotationDirection::AntiClockwise}});
    registry.AddComponent<InputManager>("Core.InputManager")
        .Field("tapPlaneDistance", &InputManager::tapPlaneDistance)
        .Field("enableUIClick", &InputManager::enableUIClick);
    registry.AddComponent<MoverInCameraDirectionWithInput>("Core.MoverInCameraDirectionWithInput")
        .Field("movementSpeed", &MoverInCameraDirectionWithInput::movementSpeed);
}

}  // namespace Core
