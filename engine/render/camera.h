#pragma once
// The perspective camera and its screen conversions.
//
// Screen points are pixels in the convention of engine/core/screen.h (origin bottom-left, y up),
// over the whole screen of Engine::CurrentScreenSize(): the window's drawable size, or 1080x1920
// headless. A camera looks along its object's +z, with +y up and +x right. All of this
// is plain math and works without a window.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::render {

class RenderTexture;
using engine::Ray;

enum class CameraClearMode : int32_t {
    Sky = 0,         // the gradient sky of RenderSettings
    SolidColor = 1,  // backgroundColor
};

inline constexpr const char* kMainCameraTag = "MainCamera";

class Camera final : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClearMode clearMode = CameraClearMode::Sky;
    Vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    // Draws into this texture instead of the screen (see render_texture.h); nullptr: the screen.
    std::shared_ptr<RenderTexture> targetTexture;
    // Content's way to give a camera a target: both above 0 and no target yet make one of this
    // size when the camera is set up.
    int32_t targetTextureWidth = 0;
    int32_t targetTextureHeight = 0;

    // The first enabled camera without a target texture on an object tagged "MainCamera", else the
    // first such camera, in the order they were enabled; nullptr when there is none. This is the
    // camera that draws the screen.
    static Camera* Main();
    static const std::vector<Camera*>& AllEnabled();

    // Width over height of the screen.
    static float Aspect();
    static Vec2 ScreenSize();

    // The pixels this camera draws: its target texture's size, else the screen's.
    Vec2 PixelSize() const;

    // Draws this camera into its target texture now, enabled or not (a disabled camera draws only
    // on demand). Throws std::logic_error when it has no target texture; with no render system
    // running, nothing is drawn.
    void Render();

    // World to camera space (+z ahead), from the object's position and rotation (scale ignored).
    Mat4 ViewMatrix() const;
    // Camera space to clip space, OpenGL depth range (-1..1).
    Mat4 ProjectionMatrix() const;

    // x, y in pixels of PixelSize(); z the distance in metres in front of the camera, along its forward
    // axis (negative behind it).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The inverse: the world point at screen pixel (x, y) and depth z metres in front.
    Vec3 ScreenToWorldPoint(Vec3 screenPixelsAndDepth) const;
    // The ray from the near plane through the screen pixel, away from the camera.
    Ray ScreenPointToRay(Vec2 screenPixels) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::render
