/*
 * Feeds every touch of the frame, or else the left mouse button, through HandleTouch, which
 * records the pointer position and picks a handler by phase. The down handler sets the measuring
 * plane and the starting point; each hold step measures again and turns the difference between two
 * successive points into movement. _isClickedUI is decided when a press begins, and the hold and
 * up steps obey it. Positions, movement and that flag are one set shared by all fingers, not kept
 * per finger.
 */
#include "game/input/input_manager.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"
#include "game/framework/setup_problem.h"

namespace Core {

using engine::Vec2;
using engine::Vec3;
using engine::input::TouchPhase;

// A camera waiting to be destroyed counts as gone, so the main camera is looked up again and kept.
// While there is none, each call repeats the lookup.
engine::render::Camera* InputManager::MainCam() {
    if (engine::render::Camera* camera = _mainCam.Get(); camera && !camera->IsDestroyPending()) return camera;
    _mainCam = engine::render::Camera::Main();
    return _mainCam.Get();
}

engine::Ray InputManager::GetTouchRay() {
    engine::render::Camera* camera = MainCam();
    if (!camera) return {};
    // The depth-0 point is the camera's own position, so the direction comes from the ray
    // through the same screen point.
    return {camera->Owner().Position(), camera->ScreenPointToRay(_lastTouchScreenPosition).direction};
}

void InputManager::Update() {
    const engine::input::InputState& input = engine::input::Input::State();
    for (const engine::input::Touch& touch : input.touches) HandleTouch(touch.fingerId, touch.position, touch.phase);
    // Any touch, even a stationary one, keeps the mouse out of this frame, so a press reported
    // both ways is not handled twice.
    if (!input.touches.empty()) return;

    constexpr int32_t kMouseId = -1;
    const Vec2 mouse = input.mousePosition;
    // Three separate tests, not a chain: a press and release reported in the same frame still give
    // the tap before the up.
    if (input.GetMouseButtonDown(engine::input::kLeftMouseButton)) HandleTouch(kMouseId, mouse, TouchPhase::Began);
    if (input.GetMouseButton(engine::input::kLeftMouseButton)) HandleTouch(kMouseId, mouse, TouchPhase::Moved);
    if (input.GetMouseButtonUp(engine::input::kLeftMouseButton)) HandleTouch(kMouseId, mouse, TouchPhase::Ended);
}

void InputManager::HandleTouch(int32_t touchFingerId, Vec2 touchPosition, TouchPhase touchPhase) {
    _lastTouchScreenPosition = touchPosition;
    if (engine::render::Camera* camera = MainCam())
        _lastTouchWorldPosition = camera->ScreenToWorldPoint({touchPosition, 0.0f});
    switch (touchPhase) {
        case TouchPhase::Began: HandleTouchDown(touchFingerId); break;
        case TouchPhase::Moved: HandleTapHold(); break;
        case TouchPhase::Ended:
            if (!_isClickedUI) HandleTouchUp();
            break;
        case TouchPhase::Stationary:
        case TouchPhase::Canceled: break;
    }
}

// The plane follows the camera, so it is set anew before each measurement. With the camera at (0,
// 0, 0) looking along (0, 0, 1) and a distance of 3, it passes through (0, 0, 3) with the normal
// (0, 0, -1), facing the camera.
void InputManager::SetPlane() {
    engine::render::Camera* camera = MainCam();
    if (!camera) return;
    const Vec3 position = camera->Owner().Position();
    const Vec3 forward = glm::normalize(camera->Owner().Forward());
    _plane = engine::Plane::FromNormalAndPoint(-forward, position + forward * tapPlaneDistance);
}

Vec3 InputManager::GetRaycastToPlane() {
    engine::render::Camera* camera = MainCam();
    if (!camera) {
        if (!_warnedNoCamera) {
            WarnSetupProblem(*this, "no camera in the loaded scenes; press movement reads as zero");
            _warnedNoCamera = true;
        }
        return Vec3(0.0f);
    }
    // Through the platform's pointer position, whichever finger is being handled.
    const engine::Ray ray = camera->ScreenPointToRay(engine::input::Input::MousePosition());
    float enter = 0.0f;
    // A ray that misses the plane yields its own origin, so there is a point to convert in either
    // case.
    const Vec3 hit = _plane.Raycast(ray, enter) ? ray.GetPoint(enter) : ray.origin;
    return camera->Owner().InverseTransformPoint(hit);
}

bool InputManager::IsOverUI(int32_t pointerId) const {
    engine::ui::UiSystem* ui = engine::ui::UiSystem::Current();
    return ui && ui->IsPointerOverUI(pointerId);
}

// The plane comes first because the raycast reads it. Both points start equal, so the first hold
// step measures from where the press began and not from the previous press.
void InputManager::HandleTouchDown(int32_t touchId) {
    SetPlane();
    _touchPointInFrame = GetRaycastToPlane();
    _touchPointInLastFrame = _touchPointInFrame;
    if (!enableUIClick && IsOverUI(touchId)) {
        _isClickedUI = true;
        return;
    }
    _isClickedUI = false;
    if (OnTap.HasHandlers()) OnTap.Raise();
}

void InputManager::HandleTapHold() {
    if (_isClickedUI) return;
    SetPlane();
    _touchPointInFrame = GetRaycastToPlane();
    // The difference must be taken before the last point is overwritten below, and the total
    // updated before OnHold, whose handlers read both.
    CalculateDeltaDifferance();
    _totalTouchMovement += _touchDeltaMovement;
    _touchPointInLastFrame = _touchPointInFrame;
    if (OnHold.HasHandlers()) OnHold.Raise();
}

// From (0.10, 0.00) to (0.25, 0.05) the step is (0.15, 0.05); depth is dropped.
void InputManager::CalculateDeltaDifferance() {
    const Vec3 delta = _touchPointInFrame - _touchPointInLastFrame;
    _touchDeltaMovement = {delta.x, delta.y};
}

void InputManager::HandleTouchUp() {
    if (_isClickedUI) return;
    if (OnUp.HasHandlers()) OnUp.Raise();
    _totalTouchMovement = Vec2(0.0f);
    _touchDeltaMovement = Vec2(0.0f);
}

}  // namespace Core
