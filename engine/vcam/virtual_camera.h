#pragma once
// Virtual cameras: candidate views with a priority. The CameraBrain on the real camera shows the
// live one (enabled, on an active object) of highest priority; on a tie, the one enabled last.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class Object;
}

namespace engine::vcam {

class CameraNoise;

// What a camera shows: where it is, where it looks, how wide.
struct CameraState {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;  // vertical, degrees
};

class VirtualCamera : public Component {
public:
    int32_t priority = 10;
    // Optional: the view stands at follow's position plus followOffset (world axes) instead of at
    // its own object's position.
    Ref<Object> follow;
    Vec3 followOffset{0.0f};
    // Optional: the view turns towards lookAt instead of keeping its own object's rotation.
    Ref<Object> lookAt;
    float fieldOfView = 60.0f;

    // The noise stage on this object, or nullptr.
    CameraNoise* Noise() const;
    CameraNoise& AddNoise();

    // The view without noise, then with the noise stage's offset applied in the view's own axes.
    CameraState RawState() const;
    CameraState State() const;

    // Grows each time any virtual camera is enabled: the larger, the more recently activated.
    uint64_t ActivationStamp() const { return _activationStamp; }

    // Live virtual cameras, in the order they were enabled.
    static const std::vector<VirtualCamera*>& AllLive();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t _activationStamp = 0;
};

}  // namespace engine::vcam
