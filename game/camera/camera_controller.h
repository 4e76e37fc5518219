#pragma once
// On each virtual camera: the view's CameraCode and priority, registration with the camera
// manager on the first frame, and the shake of the camera's noise stage.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "game/events/event_enums.h"

namespace engine::content {
class Registry;
}
namespace engine::vcam {
class CameraNoise;
class VirtualCamera;
}  // namespace engine::vcam

namespace Core {

class CameraManager;
void RegisterCameraTypes(engine::content::Registry& registry);

class CameraController : public engine::Component {
public:
    CameraCode cameraCode = CameraCode::Main;
    // Copied to the virtual camera at every change of view.
    int32_t priority = MinPriority;
    // Cameras not chosen sink one step per change of view, down to this.
    static constexpr int32_t MinPriority = 10;

    // Called by the manager for every change of view.
    void OnCameraChange(CameraCode code);
    // Sets the noise gain to `amplitude` for `time` seconds, then back to the gain at rest.
    void Shake(float amplitude, float time);

    // Known from the first frame on.
    engine::vcam::VirtualCamera* VirtualCamera() const;
    engine::vcam::CameraNoise* Noise() const;
    float DefaultFrequency() const { return _defaultFrequency; }

protected:
    void Start() override;

private:
    friend void RegisterCameraTypes(engine::content::Registry& registry);

    void InitShakeData();
    engine::Routine ShakeRoutine(float amplitude, float time);

    engine::Ref<engine::vcam::VirtualCamera> _camera;
    engine::Ref<CameraManager> _cameraManager;
    engine::Ref<engine::vcam::CameraNoise> _noise;
    // The noise amplitude gain at rest, to which a shake returns. Set in the scene.
    float _defaultFrequency = 0.0f;
};

}  // namespace Core
