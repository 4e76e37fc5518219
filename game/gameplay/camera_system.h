#pragma once
// The follow camera: each physics step the rig closes a fixed fraction of the way to the followed
// point plus an offset. It moves the rig only, never turns it.
//
// Two framing rules of ours, both off by default: `leadTime` leads the followed point along its
// horizontal flight (so the next ring or pillow is in view before the kick that reaches it), at
// most `maxLead` metres; `minTargetHeight` is a floor under the followed point, so after a fall
// through the lava the camera stays above the level instead of showing it from below.

#include <limits>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/framework/singleton_mono.h"

namespace Core {

class CameraSystem : public SingletonMono<CameraSystem> {
public:
    engine::Ref<engine::Object> target;      // the current figure's follow point
    engine::Ref<engine::Object> _transform;  // the rig; set in the level content
    float followSpeed = 1.0f;                // per second
    engine::Vec3 followDistance{0.0f};       // world-axis offset from the target, metres
    float leadTime = 0.0f;                   // seconds of horizontal flight to look ahead
    float maxLead = 0.0f;                    // metres, either way
    float minTargetHeight = -std::numeric_limits<float>::infinity();

    void AppointTarget(engine::Object* newTarget) { target = newTarget; }

    // The horizontal lead in metres the rig aims for now.
    float Lead() const { return _lead; }

protected:
    void UseThisInsteadOfAwake() override {}
    void Start() override;
    void FixedUpdate() override;

private:
    void UpdateLead(engine::Object& followed);

    engine::Ref<engine::Object> _leadOf;  // whose flight `_lead` follows
    float _lastX = 0.0f;
    float _lead = 0.0f;
};

}  // namespace Core
