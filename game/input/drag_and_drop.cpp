/*
 * Carries a drag from press to drop. OnTap picks an object and enables its mover, which then
 * shifts it on hold notifications; OnTapUp disables the mover and chooses between the two drop
 * hooks. SelectedObject links the two ends of the press. A drop on the target reaches OnDropEnded
 * at once or when the glide completes.
 */
#include "game/input/drag_and_drop.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "game/framework/setup_problem.h"
#include "game/input/input_manager.h"

namespace Core {

// Without a mover the object can still be picked, but it stays put, since Select and Deselect skip
// the empty handle.
void DragAndDropObject::Awake() {
    _mover = Owner().GetComponent<MoverInCameraDirectionWithInput>();
    if (!_mover) {
        ReportSetupProblem(*this, "needs a Core.MoverInCameraDirectionWithInput on its object to be dragged");
        return;
    }
    _mover->SetEnabled(false);
}

void DragAndDropObject::Select() {
    if (_mover) _mover->SetEnabled(true);
}

void DragAndDropObject::Deselect() {
    if (_mover) _mover->SetEnabled(false);
}

// Takes the angle from the dot product: a point 10 ahead and 1 aside has a cosine of about 0.995,
// so 5.7 degrees, outside a limit of 3. The 180 returned on failure misses such small limits.
float DragAndDropObjectSelector::AngleSeenFromCamera(engine::Vec3 direction, engine::Vec3 point) {
    engine::render::Camera* camera = InputManager().MainCam();
    if (!camera) return 180.0f;
    const engine::Vec3 toPoint = point - camera->Owner().Position();
    const float length = glm::length(toPoint) * glm::length(direction);
    // A point at the camera itself has no direction and would divide by zero.
    if (length <= 0.0f) return 180.0f;
    // Rounding can push the cosine just past 1, where acos gives NaN.
    const float cosine = std::clamp(glm::dot(toPoint, direction) / length, -1.0f, 1.0f);
    return glm::degrees(std::acos(cosine));
}

float DragAndDropObjectSelector::GetAngleBetweenTapAndPoint(engine::Vec3 point) {
    return AngleSeenFromCamera(InputManager().GetTouchRay().direction, point);
}

DragAndDropObject* DragAndDropObjectSelector::GetTappedObject() {
    for (const engine::Ref<DragAndDropObject>& entry : objectsToSelect) {
        DragAndDropObject* object = entry.Get();
        if (!object || object->IsDestroyPending()) continue;
        if (GetAngleBetweenTapAndPoint(object->Center().Position()) < maxAngleToSelect) return object;
    }
    return nullptr;
}

void DragAndDropObjectSelector::SelectObject(DragAndDropObject& object) {
    SelectedObject = &object;
    object.Select();
}

// A tap that hits nothing leaves the selection alone. The hook runs last, so an override can
// already read SelectedObject.
void DragAndDropObjectSelector::OnTap() {
    InputHandler::OnTap();
    DragAndDropObject* tapped = GetTappedObject();
    if (!tapped) return;
    SelectObject(*tapped);
    OnObjectSelected();
}

bool DragAndDropObjectSelector::IsDroppedToTarget() {
    DragAndDropObject* held = SelectedObject.Get();
    engine::Object* goal = target.Get();
    engine::render::Camera* camera = InputManager().MainCam();
    if (!held || !goal || !camera) return false;
    // Depth plays no part: a held object 5 ahead and a target 20 ahead on the same line are 0
    // degrees apart.
    const engine::Vec3 toHeld = held->Owner().Position() - camera->Owner().Position();
    return AngleSeenFromCamera(toHeld, goal->Position()) < maxAngleToDrop;
}

void DragAndDropObjectSelector::OnTapUp() {
    DragAndDropObject* held = SelectedObject.Get();
    if (!held) return;
    // The mover stops before any glide starts, and SelectedObject is cleared only after the hooks,
    // because OnDroppedTarget reads it.
    held->Deselect();
    if (target && IsDroppedToTarget())
        OnDroppedTarget();
    else
        OnDroppedWrongArea();
    SelectedObject = nullptr;
}

void DragAndDropObjectSelector::OnDroppedTarget() {
    DragAndDropObject* held = SelectedObject.Get();
    engine::Object* goal = target.Get();
    if (!animateDrop || !goal) {
        OnDropEnded(held);
        return;
    }
    // The glide outlasts this call, so the callback holds handles and checks them; SelectedObject
    // may be empty or name another object by then.
    engine::Ref<DragAndDropObjectSelector> self = this;
    engine::Ref<DragAndDropObject> dropped = held;
    engine::tween::Move(held->Owner(), goal->Position(), dropAnimationDuration).OnComplete([self, dropped] {
        if (DragAndDropObjectSelector* selector = self.Get()) selector->OnDropEnded(dropped.Get());
    });
}

void DragAndDropObjectSelector::OnDropEnded(DragAndDropObject* dragAndDropObject) {
    if (!dragAndDropObject) return;
    engine::Destroy(dragAndDropObject->Owner());
    // Removes each matching entry, so a duplicate goes too.
    std::erase_if(objectsToSelect, [dragAndDropObject](const engine::Ref<DragAndDropObject>& entry) {
        return entry.Get() == dragAndDropObject;
    });
}

}  // namespace Core
