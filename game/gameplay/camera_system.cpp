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
    UpdateLead(*followed);
    engine::Vec3 point = followed->Position();
    point.y = std::max(point.y, minTargetHeight);
    const engine::Vec3 goal = point + followDistance + engine::Vec3(_lead, 0.0f, 0.0f);
    const float fraction = std::clamp(followSpeed * engine::Time::FixedDeltaTime(), 0.0f, 1.0f);
    const engine::Vec3 current = rig->Position();
    rig->SetPosition(current + (goal - current) * fraction);
}

void CameraSystem::UpdateLead(engine::Object& followed) {
    const float x = followed.Position().x;
    if (_leadOf.Get() != &followed) {
        // A new figure (a pillow's hand-over): its flight starts now, not from the last one's place.
        _leadOf = &followed;
        _lastX = x;
        return;
    }
    const float dt = engine::Time::FixedDeltaTime();
    const float velocity = dt > 0.0f ? (x - _lastX) / dt : 0.0f;
    _lastX = x;
    const float wanted = std::clamp(velocity * leadTime, -maxLead, maxLead);
    // Eased, so a kick's jolt or a catch does not swing the view.
    _lead += (wanted - _lead) * std::clamp(2.0f * dt, 0.0f, 1.0f);
}

}  // namespace Core
