#include "game/gameplay/camera_system.h"

#include <algorithm>

#include "engine/core/time.h"
#include "game/framework/setup_problem.h"

namespace Core {

void CameraSystem::Start() { RequireField(*this, _transform, "_transform"); }

void CameraSystem::FixedUpdate() {
    engine::Object* followed = target.Get();
    engine::Object* rig = _transform.Get();
    if (!followed || !rig) return;
    const engine::Vec3 goal = followed->Position() + followDistance;
    const float fraction = std::clamp(followSpeed * engine::Time::FixedDeltaTime(), 0.0f, 1.0f);
    const engine::Vec3 current = rig->Position();
    rig->SetPosition(current + (goal - current) * fraction);
}

}  // namespace Core
