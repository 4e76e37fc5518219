#pragma once
// The camera manager: switches views by CameraCode and shakes the current one. Each virtual
// camera carries a CameraController that registers here on its first frame; the manager raises
// the chosen controller's priority above the rest and lets the brain blend linearly. Driven by
// CameraChangeEvent (a code, optionally with a blend time) and CameraShakeEvent (amplitude,
// seconds). Not kept across scene loads.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "game/events/event_enums.h"
#include "game/events/event_handler_list.h"
#include "game/framework/singleton_mono.h"

namespace engine::vcam {
class CameraBrain;
}

namespace Core {

class CameraController;

class CameraManager : public SingletonMono<CameraManager> {
public:
    // Handlers that take one CameraCode; a raise walks the list as it was when the raise began.
    using CameraManagerEvents = EventHandlerList<CameraCode>;

    // The controller of the view shown now; none before any controller is known.
    engine::Ref<CameraController> currentCamera;

    // How many controllers have registered.
    int32_t CameraCount() const { return _cameraCount; }
    // The brain's default blend time when the manager was set up, seconds.
    float DefaultBlendTime() const { return _defaultBlendTime; }

    void SubscribeEvents();
    void UnsubscribeEvents();

    // With the blend time the brain had at set-up.
    void ChangeCamera(CameraCode code);
    // Sets the brain's default blend to `time` seconds, linear, then tells every controller.
    void ChangeCamera(CameraCode code, float time);
    // Shakes the current view with noise gain `amplitude` for `time` seconds.
    void Shake(float amplitude, float time);
    // The controller collected at set-up under `code`, or nullptr.
    CameraController* GetCamera(CameraCode code) const;
    void SubscribeCamera(CameraController& cameraController);

protected:
    void UseThisInsteadOfAwake() override;
    void OnDestroy() override;

private:
    void CollectCameras();
    void InitCurrentCamera();
    // The brain found at set-up; looked for again if it has gone (a scene change took it).
    engine::vcam::CameraBrain* Brain();

    CameraManagerEvents CameraChanged;
    int32_t _cameraCount = 0;
    engine::Ref<engine::vcam::CameraBrain> _brain;
    float _defaultBlendTime = 0.0f;
    bool _blendTimeKnown = false;
    bool _warnedNoBrain = false;
    // In the order found, which is the order InitCurrentCamera visits.
    std::vector<std::pair<CameraCode, engine::Ref<CameraController>>> _cameras;
};

}  // namespace Core
