#pragma once
// The input manager turns each frame's pointer input (the touches, or the left mouse button in
// frames without touches) into three notifications: OnTap when a press begins, OnHold for each
// moving step of a press, OnUp when it ends. Movement is measured in metres on a plane
// tapPlaneDistance in front of the camera, in the camera's local axes, so a drag means the same
// at any resolution. A press that begins over a UI element is swallowed whole (no tap, hold or
// up) unless enableUIClick. Handlers read the manager's properties when they are called.

#include <cstdint>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/input/input_state.h"
#include "engine/render/camera.h"
#include "game/events/event_handler_list.h"
#include "game/framework/singleton_mono.h"

namespace Core {

class InputManager : public SingletonMono<InputManager> {
public:
    // Handlers without parameters: a handler that changes the list changes the next raise, not
    // the running one.
    using HandlerList = EventHandlerList<>;
    using InputPositionEvents = HandlerList;
    using InputHoldEvent = HandlerList;

    // Metres from the camera, along its view, of the plane presses are measured on.
    float tapPlaneDistance = 3.0f;
    // Let presses over UI elements through like any other.
    bool enableUIClick = false;

    InputPositionEvents OnTap;
    InputPositionEvents OnUp;
    InputHoldEvent OnHold;

    // The world point of the last handled pointer position at depth 0 from the camera.
    engine::Vec3 LastTouchWorldPosition() const { return _lastTouchWorldPosition; }
    // Movement of the last moving step, (x, y, 0) in camera-local metres.
    engine::Vec3 TouchTouchDeltaMovement() const { return {_touchDeltaMovement, 0.0f}; }
    // Movement since the press began; still readable by OnUp handlers.
    engine::Vec3 TotalTouchTouchMovement() const { return {_totalTouchMovement, 0.0f}; }

    // The camera set before if it still exists, else the scene's main camera (then kept);
    // nullptr when there is no camera at all.
    engine::render::Camera* MainCam();
    // From the camera through the last handled pointer position.
    engine::Ray GetTouchRay();

protected:
    void UseThisInsteadOfAwake() override {}
    void Update() override;

private:
    void HandleTouch(int32_t touchFingerId, engine::Vec2 touchPosition, engine::input::TouchPhase touchPhase);
    void HandleTouchDown(int32_t touchId);
    void HandleTapHold();
    void HandleTouchUp();
    void CalculateDeltaDifferance();
    void SetPlane();
    engine::Vec3 GetRaycastToPlane();
    bool IsOverUI(int32_t pointerId) const;

    engine::Vec3 _lastTouchWorldPosition{0.0f};
    engine::Vec2 _lastTouchScreenPosition{0.0f};
    engine::Ref<engine::render::Camera> _mainCam;
    // True at first, so a press already held when the manager appears is ignored until the next.
    bool _isClickedUI = true;
    engine::Plane _plane;
    engine::Vec3 _touchPointInLastFrame{0.0f};
    engine::Vec3 _touchPointInFrame{0.0f};
    engine::Vec2 _touchDeltaMovement{0.0f};
    engine::Vec2 _totalTouchMovement{0.0f};
    bool _warnedNoCamera = false;
};

}  // namespace Core
