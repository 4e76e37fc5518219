#pragma once
// The base of components that react to the input manager: it connects OnTap, OnTapUp and
// OnTapHold to the manager's OnTap, OnUp and OnHold from its set-up on, disconnects them while
// disabled and for good when destroyed. A subclass overrides only the handlers it needs.
// Connecting and disconnecting are idempotent.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine::content {
class Registry;
}

namespace Core {

class InputManager;
void RegisterInputTypes(engine::content::Registry& registry);

class InputHandler : public engine::Component {
public:
    bool IsConnected() const { return _isConnected; }

protected:
    InputHandler() = default;

    // The manager, taken (made if need be) and connected to on first use, and again if the one
    // taken before is gone.
    Core::InputManager& InputManager();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual void ConnectInputs();
    virtual void DeConnectInputs();
    virtual void OnTap() {}
    virtual void OnTapUp() {}
    virtual void OnTapHold() {}
    void OnDestroy() override;

private:
    Core::InputManager* LiveManager() const;

    engine::Ref<Core::InputManager> _inputManager;
    bool _isConnected = false;
};

// Drags its own object in the camera's view plane, the same way as the pointer moves.
class MoverInCameraDirectionWithInput : public InputHandler {
public:
    // Metres the object moves per metre of pointer movement on the measuring plane.
    float movementSpeed = 0.0f;

protected:
    void OnTapHold() override;
};

}  // namespace Core
