/*
 * Projects a world point through the main camera and moves the owning object there, keeping its z.
 */
#include "game/behaviours/world_label.h"

#include "engine/core/object.h"
#include "engine/render/camera.h"

namespace Core {

void WorldLabelAnchor::LateUpdate() {
    const engine::Object* labelled = target.Get();
    const engine::render::Camera* camera = engine::render::Camera::Main();
    if (!labelled || !camera) return;
    engine::Object& self = Owner();
    const engine::Vec3 screen = camera->WorldToScreenPoint(labelled->Position() + worldOffset);
    const float z = self.Position().z;
    // A point behind the camera can still yield on-screen x and y; on a 1920 x 1080 screen the
    // label goes to (-1920, -1080).
    if (screen.z <= 0.0f)
        self.SetPosition({-engine::render::Camera::ScreenSize().x, -engine::render::Camera::ScreenSize().y, z});
    else
        self.SetPosition({screen.x, screen.y, z});
}

}  // namespace Core
