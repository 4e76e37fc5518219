/*
 * Tracks the enabled cameras and converts between world space and the pixels a camera draws to, on
 * the screen or in its target texture. The matrices and the point conversions derive separately
 * from the owner's pose, the field of view and PixelSize, so a change to one must be matched in
 * the others. The view looks along the owner's +z.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"

namespace engine::render {

namespace {
// In order of enabling; the pointers are not owned.
std::vector<Camera*>& EnabledList() {
    static std::vector<Camera*> list;
    return list;
}

// Half the extent of the view at one metre ahead, vertically.
float TanHalfFov(float fieldOfView) { return std::tan(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)) * 0.5f); }
}  // namespace

const std::vector<Camera*>& Camera::AllEnabled() { return EnabledList(); }

// An assigned texture is kept; a size that is not positive leaves the camera on the screen.
void Camera::Awake() {
    if (!targetTexture && targetTextureWidth > 0 && targetTextureHeight > 0)
        targetTexture = std::make_shared<RenderTexture>(targetTextureWidth, targetTextureHeight);
}

void Camera::OnEnable() { EnabledList().push_back(this); }

void Camera::OnDisable() { std::erase(EnabledList(), this); }

// The first tagged screen camera wins, else the first enabled one, else null.
Camera* Camera::Main() {
    Camera* first = nullptr;
    for (Camera* camera : EnabledList()) {
        if (camera->targetTexture) continue;
        if (camera->Owner().CompareTag(kMainCameraTag)) return camera;
        if (!first) first = camera;
    }
    return first;
}

// At least one pixel each way, so a 0x0 screen gives aspect 1 instead of a division by zero.
Vec2 Camera::ScreenSize() {
    const Vec2 size = Engine::CurrentScreenSize();
    return {std::max(size.x, 1.0f), std::max(size.y, 1.0f)};
}

float Camera::Aspect() {
    const Vec2 size = ScreenSize();
    return size.x / size.y;
}

Vec2 Camera::PixelSize() const {
    if (targetTexture) return {static_cast<float>(targetTexture->Width()), static_cast<float>(targetTexture->Height())};
    return ScreenSize();
}

void Camera::Render() {
    if (!targetTexture)
        throw std::logic_error("Camera::Render on '" + Owner().Name() +
                               "': the camera has no target texture (it draws the screen every frame)");
    if (RenderSystem* system = RenderSystem::Current()) system->RenderCamera(*this);
}

// The owner's scale is left out, so it cannot distort the view.
Mat4 Camera::ViewMatrix() const {
    const Object& o = Owner();
    const Mat4 world = glm::translate(Mat4(1.0f), o.Position()) * glm::mat4_cast(o.Rotation());
    return glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix() const {
    // Both limits keep the depth range from being empty.
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    const Vec2 size = PixelSize();
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)), size.x / size.y, nearPlane,
                                 farPlane);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 local = glm::inverse(Owner().Rotation()) * (world - Owner().Position());
    const Vec2 size = PixelSize();
    const float t = TanHalfFov(fieldOfView);
    // Perspective divide by the depth; a point in the camera plane goes to infinity as in any camera.
    const float depth = local.z;
    // At 90 degrees (t = 1) on 1000x1000 pixels, local (1, 0, 2) gives ndc (0.5, 0) and pixel
    // (750, 500). Behind the camera the depth is negative and x and y come out mirrored.
    const Vec2 ndc(local.x / (depth * t * size.x / size.y), local.y / (depth * t));
    return {(ndc.x + 1.0f) * 0.5f * size.x, (ndc.y + 1.0f) * 0.5f * size.y, depth};
}

// Inverse of WorldToScreenPoint; p.z is the depth along the view axis, not the distance along the
// ray.
Vec3 Camera::ScreenToWorldPoint(Vec3 p) const {
    const Vec2 size = PixelSize();
    const float t = TanHalfFov(fieldOfView);
    const Vec2 ndc(p.x / size.x * 2.0f - 1.0f, p.y / size.y * 2.0f - 1.0f);
    const Vec3 local(ndc.x * p.z * t * size.x / size.y, ndc.y * p.z * t, p.z);
    return Owner().Position() + Owner().Rotation() * local;
}

Ray Camera::ScreenPointToRay(Vec2 screenPixels) const {
    // A depth above zero keeps this point off the camera's position, so there is a direction to
    // normalise.
    const Vec3 nearPoint = ScreenToWorldPoint({screenPixels, std::max(nearClipPlane, 1e-4f)});
    return {nearPoint, glm::normalize(nearPoint - Owner().Position())};
}

}  // namespace engine::render
