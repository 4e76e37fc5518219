#pragma once
// The render system: at the frame's render step it gathers the main camera, the light, the enabled
// renderers and particle systems and the 2D overlays, and hands them to its backend. With the null
// backend (headless, the default) it gathers nothing and draws nothing.
//
//   engine.AddSystem(std::make_unique<render::RenderSystem>());   // null backend
//   render.SetBackend(render::CreateGlBackend());                 // once a window exists
//
// Drawing order: sky or clear colour, opaque meshes, blended meshes (alpha below 1) back to
// front, particles, then each Overlay2DSource in registration order, then the immediate-mode
// overlay (Dear ImGui) when the platform runs one.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/backend.h"
#include "engine/render/draw2d.h"

namespace engine::render {

class RenderSystem final : public EngineSystem {
public:
    // Resets RenderSettings::Current() to its defaults. nullptr means the null backend.
    explicit RenderSystem(std::unique_ptr<RenderBackend> backend = nullptr);
    ~RenderSystem() override;

    // The running engine's render system, or nullptr.
    static RenderSystem* Current();

    RenderBackend& Backend() { return *_backend; }
    void SetBackend(std::unique_ptr<RenderBackend> backend);

    // Not owned; remove a source before it is destroyed. Adding one twice is ignored.
    void AddOverlaySource(Overlay2DSource* source);
    void RemoveOverlaySource(Overlay2DSource* source);

    // Gathers this frame's view (what OnRender hands the backend). Public for tests and benchmarks.
    const FrameView& BuildFrame();

    // After the next drawn frame, write it to `file` as a PNG. The outcome is in
    // LastScreenshotError (empty when written). Ignored by the null backend: the error says so.
    void RequestScreenshot(std::filesystem::path file);
    bool ScreenshotPending() const { return _screenshot.has_value(); }
    bool ScreenshotTaken() const { return _screenshotTaken; }
    const std::string& LastScreenshotError() const { return _screenshotError; }

    uint64_t FramesDrawn() const { return _framesDrawn; }

    // Draws `camera` into its target texture now and reads the pixels back (render_texture.h).
    // Enabled cameras with a target texture are drawn this way at each render step, before the
    // screen. A camera without a target texture is left alone.
    void RenderCamera(Camera& camera);
    // The 3D scene is drawn at this fraction of the screen's width and height and scaled up; the UI
    // is drawn at full size. Clamped to [kMinRenderScale, 1]. Full size by default: on a software
    // rasteriser 0.75 saves about a tenth of a frame, the scaling pass costing most of what it saves,
    // and the full-size frame is within its budget (bench_window prints both).
    static constexpr float kDefaultRenderScale = 1.0f;
    static constexpr float kMinRenderScale = 0.25f;
    float RenderScale() const { return _renderScale; }
    void SetRenderScale(float scale);

    void OnRender() override;

private:
    void DrawTargetCameras();

    std::unique_ptr<RenderBackend> _backend;
    std::vector<Overlay2DSource*> _overlaySources;
    std::vector<DrawList2D> _overlayLists;
    FrameView _frame;
    std::optional<std::filesystem::path> _screenshot;
    bool _screenshotTaken = false;
    std::string _screenshotError;
    uint64_t _framesDrawn = 0;
    Camera* _targetCamera = nullptr;  // while BuildFrame gathers for a render texture
    std::vector<Camera*> _targetCameras;
    float _renderScale = kDefaultRenderScale;
};

}  // namespace engine::render
