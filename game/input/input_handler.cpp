/*
 * Keeps a handler subscribed to the input manager's tap, release and hold notifications while it
 * is enabled. `_isConnected` prevents double subscription, and InputManager() moves the handler to
 * a new manager once the old one is gone.
 */
#include "game/input/input_handler.h"

#include "engine/core/object.h"
#include "game/input/input_manager.h"

namespace Core {

Core::InputManager* InputHandler::LiveManager() const {
    Core::InputManager* manager = _inputManager.Get();
    return manager && !manager->IsDestroyPending() ? manager : nullptr;
}

Core::InputManager& InputHandler::InputManager() {
    if (!LiveManager()) {
        // Whatever was connected went with the old manager.
        _isConnected = false;
        // Stored before connecting, so that ConnectInputs finds this manager rather than asking
        // for one again.
        _inputManager = &Core::InputManager::Instance();
        ConnectInputs();
    }
    return *_inputManager;
}

void InputHandler::Awake() { InputManager(); }

void InputHandler::OnEnable() { ConnectInputs(); }

void InputHandler::OnDisable() { DeConnectInputs(); }

void InputHandler::OnDestroy() { DeConnectInputs(); }

void InputHandler::ConnectInputs() {
    if (_isConnected) return;
    Core::InputManager* manager = LiveManager();
    if (!manager) {
        InputManager();  // takes a manager, then comes back here
        return;
    }
    _isConnected = true;
    manager->OnTap.Add({this, &InputHandler::OnTap});
    manager->OnUp.Add({this, &InputHandler::OnTapUp});
    manager->OnHold.Add({this, &InputHandler::OnTapHold});
}

void InputHandler::DeConnectInputs() {
    if (!_isConnected) return;
    _isConnected = false;
    // Read directly, not through LiveManager, so a manager awaiting destruction still drops its
    // listeners.
    Core::InputManager* manager = _inputManager.Get();
    if (!manager) return;
    manager->OnTap.Remove({this, &InputHandler::OnTap});
    manager->OnUp.Remove({this, &InputHandler::OnTapUp});
    manager->OnHold.Remove({this, &InputHandler::OnTapHold});
}

void MoverInCameraDirectionWithInput::OnTapHold() {
    // InputManager() connects whether or not the component is enabled, so a disabled mover must
    // ignore holds itself.
    if (!Enabled()) return;
    Core::InputManager& manager = InputManager();
    engine::render::Camera* camera = manager.MainCam();
    if (!camera) return;
    const engine::Vec3 d = manager.TouchTouchDeltaMovement();
    const engine::Object& view = camera->Owner();
    // With speed 3, a delta of (2, 1) moves 6 along the camera's right and 3 along its up.
    Owner().SetPosition(Owner().Position() + movementSpeed * (view.Up() * d.y + view.Right() * d.x));
}

}  // namespace Core
