#pragma once
// The follow camera: each physics step the rig closes a fixed fraction of the way to the followed
// point plus an offset. It moves the rig only, never turns it.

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

    void AppointTarget(engine::Object* newTarget) { target = newTarget; }

protected:
    void UseThisInsteadOfAwake() override {}
    void Start() override;
    void FixedUpdate() override;
};

}  // namespace Core
