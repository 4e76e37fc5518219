#pragma once
// The renderer backends behind RenderSystem: the null one (headless: draws nothing) and the
// OpenGL 3.3 core one (gl_backend.h). A backend sees a FrameView, the frame gathered by the
// render system, and never the components themselves.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/draw2d.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"

namespace engine::render {

class ParticleSystem;
class RenderTexture;

// Thrown for what a renderer cannot do (no GL context, a shader that does not compile, a file that
// cannot be written); the text names what failed.
class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DrawItem {
    Renderer::Geometry geometry;
    Mat4 model{1.0f};
    const Material* material = nullptr;
    float viewDepth = 0.0f;  // of the object's origin, for sorting blended items
};

struct FrameView {
    Vec2 screenSize{0.0f};     // pixels
    float renderScale = 1.0f;  // of the 3D scene's pixels to the screen's (the UI is always at full size)
    bool hasCamera = false;
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Vec3 cameraPosition{0.0f};
    Vec3 cameraRight{1, 0, 0};
    Vec3 cameraUp{0, 1, 0};
    CameraClearMode clearMode = CameraClearMode::SolidColor;
    Vec4 backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    RenderSettings settings;
    Vec3 lightDirection{0, -1, 0};      // travelling
    Vec3 lightColor{1.0f};              // colour times intensity
    std::vector<DrawItem> opaque;       // front to back
    std::vector<DrawItem> transparent;  // back to front
    std::vector<const ParticleSystem*> particles;
    const std::vector<DrawList2D>* overlays = nullptr;  // in registration order
};

// RGBA8, top row first (as image files store them).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // (x, y) with y from the top; {0,0,0,0} outside the image.
    Color32 At(int x, int y) const;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // False for the null backend: the render system then gathers nothing at all.
    virtual bool Draws() const = 0;
    virtual void DrawFrame(const FrameView& frame) = 0;
    // The frame just drawn (call before it is presented). Throws RenderError when there is none.
    virtual Image ReadPixels() = 0;
    // Draws `frame` (gathered for a camera with a target texture, no overlays) into `target` and
    // reads the pixels back into target.Texture(). This default, the null renderer's, draws no
    // scene and clears the pixels to the frame's background colour.
    virtual void DrawToTexture(const FrameView& frame, RenderTexture& target);
    // "null", or the GL version and renderer, for logs.
    virtual std::string Description() const = 0;
};

class NullRenderBackend final : public RenderBackend {
public:
    bool Draws() const override { return false; }
    void DrawFrame(const FrameView&) override {}
    Image ReadPixels() override { throw RenderError("the null renderer has no pixels to read (no window)"); }
    std::string Description() const override { return "null"; }
};

// Writes a PNG; throws RenderError naming the file when it cannot.
void WritePng(const std::filesystem::path& file, const Image& image);

}  // namespace engine::render
