/*
 * Enters the input enumerations and components in the content registry, pairing each type,
 * enumerator and field with a text name. The names are plain strings next to the C++ members, so
 * renaming a member does not rename its entry, and a new field stays unregistered until it is
 * added here.
 */
#include "game/input/input_types.h"

#include "engine/content/registry.h"
#include "engine/ui/text.h"
#include "game/input/drag_and_drop.h"
#include "game/input/input_debug_listener.h"
#include "game/input/input_handler.h"
#include "game/input/input_manager.h"
#include "game/input/input_mechanics.h"

namespace Core {

void RegisterInputTypes(engine::content::Registry& registry) {
    // Enumerators are paired by name with their constants, so the order of the list does not
    // matter.
    registry.AddEnum<InputMechanicType>("Core.InputMechanicType", {{"Swipe", InputMechanicType::Swipe}});
    registry.AddEnum<RotationDirection>(
        "Core.RotationDirection",
        {{"Clockwise", RotationDirection::Clockwise}, {"AntiClockwise", RotationDirection::AntiClockwise}});
    registry.AddComponent<InputManager>("Core.InputManager")
        .Field("tapPlaneDistance", &InputManager::tapPlaneDistance)
        .Field("enableUIClick", &InputManager::enableUIClick);
    registry.AddComponent<MoverInCameraDirectionWithInput>("Core.MoverInCameraDirectionWithInput")
        .Field("movementSpeed", &MoverInCameraDirectionWithInput::movementSpeed);
    // Registers no field of its own, only CenterTransform as the type it inherits from.
    registry.AddComponent<DragAndDropObject>("Core.DragAndDropObject").Inherits<CenterTransform>();
    registry.AddComponent<DragAndDropObjectSelector>("Core.DragAndDropObjectSelector")
        .Field("objectsToSelect", &DragAndDropObjectSelector::objectsToSelect)
        .Field("maxAngleToSelect", &DragAndDropObjectSelector::maxAngleToSelect)
        .Field("maxAngleToDrop", &DragAndDropObjectSelector::maxAngleToDrop)
        .Field("target", &DragAndDropObjectSelector::target)
        .Field("animateDrop", &DragAndDropObjectSelector::animateDrop)
        .Field("dropAnimationDuration", &DragAndDropObjectSelector::dropAnimationDuration);
    // Each field is given as a member pointer, so removing or renaming the member breaks the build
    // here.
    registry.AddComponent<InputDebugListener>("Core.InputDebugListener")
        .Field("deltaMovementText", &InputDebugListener::deltaMovementText)
        .Field("totalMovementText", &InputDebugListener::totalMovementText)
        .Field("infoText", &InputDebugListener::infoText);
}

}  // namespace Core
