#pragma once
// Picking one of several objects with a tap, dragging it in the camera's view plane and dropping
// it on a target. Picking and dropping go by angles seen from the camera, not by hits on
// colliders: a tap picks the first listed object whose centre lies within maxAngleToSelect
// degrees of the tap's direction; a release within maxAngleToDrop degrees of the target consumes
// the object (after an optional glide onto the target), anywhere else leaves it where it is.

#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/framework/scene_helpers.h"
#include "game/input/input_handler.h"

namespace engine {
class Object;
}

namespace Core {

// A draggable object. Needs a MoverInCameraDirectionWithInput on its own object: switched off
// while the object rests, on while it is held.
class DragAndDropObject : public CenterTransform {
public:
    virtual void Select();
    virtual void Deselect();

protected:
    void Awake() override;

private:
    engine::Ref<MoverInCameraDirectionWithInput> _mover;
};

class DragAndDropObjectSelector : public InputHandler {
public:
    // Tested in this order: the earlier of two objects within the angle is picked.
    std::vector<engine::Ref<DragAndDropObject>> objectsToSelect;
    // Degrees between the tap's direction and an object's centre that still pick it.
    float maxAngleToSelect = 3.0f;
    // Degrees between the held object and the target, seen from the camera, that count as a drop on it.
    float maxAngleToDrop = 3.0f;
    engine::Ref<engine::Object> target;
    // Glide the object onto the target before it is consumed; it stays pickable meanwhile.
    bool animateDrop = false;
    // Seconds of that glide.
    float dropAnimationDuration = 0.5f;
    // The object held now; null while idle.
    engine::Ref<DragAndDropObject> SelectedObject;

protected:
    void OnTap() override;
    void OnTapUp() override;
    virtual void OnObjectSelected() {}
    virtual void OnDroppedTarget();
    virtual void OnDroppedWrongArea() {}
    // Destroys the object and takes it off the list.
    virtual void OnDropEnded(DragAndDropObject* dragAndDropObject);
    bool IsDroppedToTarget();

private:
    DragAndDropObject* GetTappedObject();
    float GetAngleBetweenTapAndPoint(engine::Vec3 point);
    void SelectObject(DragAndDropObject& object);
    // Degrees between the camera's directions to two points; 180 without a camera.
    float AngleSeenFromCamera(engine::Vec3 direction, engine::Vec3 point);
};

}  // namespace Core
