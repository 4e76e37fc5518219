/*
 * Collects the camera, light, enabled renderers, particle systems and overlay lists into a
 * FrameView and passes it to the backend. OnRender draws the cameras that have a target texture
 * first, then builds and draws the screen's frame, then serves a pending screenshot from it.
 * BuildFrame serves both kinds of drawing: RenderCamera sets _targetCamera for the length of its
 * draw, and a null _targetCamera means the screen. Every build refills the same _frame, so a
 * returned view holds only until the next one.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/light.h"
#include "engine/render/particles.h"
#include "engine/render/render_texture.h"

namespace engine::render {

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend)
    : _backend(backend ? std::move(backend) : std::make_unique<NullRenderBackend>()) {
    RenderSettings::Reset();
}

RenderSystem::~RenderSystem() = default;

RenderSystem* RenderSystem::Current() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetSystem<RenderSystem>() : nullptr;
}

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    _backend = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

void RenderSystem::AddOverlaySource(Overlay2DSource* source) {
    if (source && std::find(_overlaySources.begin(), _overlaySources.end(), source) == _overlaySources.end())
        _overlaySources.push_back(source);
}

void RenderSystem::RemoveOverlaySource(Overlay2DSource* source) { std::erase(_overlaySources, source); }

void RenderSystem::SetRenderScale(float scale) {
    // std::clamp would let a NaN through, so non-finite input falls back to the default first: NaN
    // gives 1.0, 0.1 gives 0.25 and 3 gives 1.0.
    _renderScale = std::isfinite(scale) ? std::clamp(scale, kMinRenderScale, 1.0f) : kDefaultRenderScale;
}

void RenderSystem::RequestScreenshot(std::filesystem::path file) {
    // A second request before the next frame replaces the first; clearing both results keeps an
    // old outcome from being read as this one's.
    _screenshot = std::move(file);
    _screenshotTaken = false;
    _screenshotError.clear();
}

const FrameView& RenderSystem::BuildFrame() {
    FrameView& f = _frame;
    f.screenSize = _targetCamera ? _targetCamera->PixelSize() : Camera::ScreenSize();
    f.renderScale = _targetCamera ? 1.0f : _renderScale;  // a render texture is drawn at its own size
    f.settings = RenderSettings::Current();
    f.opaque.clear();
    f.transparent.clear();
    f.particles.clear();

    Camera* camera = _targetCamera ? _targetCamera : Camera::Main();
    // With no camera the view, projection and position keep an earlier build's values, so they
    // mean something only while hasCamera is true.
    f.hasCamera = camera != nullptr;
    if (camera) {
        f.view = camera->ViewMatrix();
        f.projection = camera->ProjectionMatrix();
        const Object& eye = camera->Owner();
        f.cameraPosition = eye.Position();
        f.cameraRight = eye.Right();
        f.cameraUp = eye.Up();
        f.clearMode = camera->clearMode;
        f.backgroundColor = camera->backgroundColor;
    } else {
        f.clearMode = CameraClearMode::SolidColor;
        f.backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
    }

    if (const DirectionalLight* light = DirectionalLight::Main()) {
        f.lightDirection = light->Direction();
        f.lightColor = Vec3(light->color) * light->intensity;
    } else {
        f.lightDirection = glm::normalize(f.settings.defaultLightDirection);
        f.lightColor = Vec3(f.settings.defaultLightColor);
    }

    if (camera) {
        const Vec3 forward = camera->Owner().Forward();
        for (Renderer* renderer : Renderer::AllEnabled()) {
            if (renderer->shadowCastingMode == ShadowCastingMode::ShadowsOnly) continue;
            DrawItem item;
            item.geometry = renderer->DrawGeometry();
            if (!item.geometry.data || item.geometry.data->indices.empty()) continue;
            item.material = renderer->SharedMaterial().get();
            if (!item.material) continue;
            item.model = renderer->Owner().LocalToWorld();
            // Depth is the pivot's distance along the view direction, not the straight-line
            // distance: with the eye at the origin looking along (0, 0, 1), a pivot at (3, 0, 4)
            // gets 4, not 5.
            item.viewDepth = glm::dot(Vec3(item.model[3]) - f.cameraPosition, forward);
            (item.material->Color().w < 0.999f ? f.transparent : f.opaque).push_back(item);
        }
        // Opaque front to back saves shading hidden pixels; blended ones must go back to front.
        std::stable_sort(f.opaque.begin(), f.opaque.end(),
                         [](const DrawItem& a, const DrawItem& b) { return a.viewDepth < b.viewDepth; });
        // Stable, so blended items at equal depth keep their enable order instead of depending on
        // the sort.
        std::stable_sort(f.transparent.begin(), f.transparent.end(),
                         [](const DrawItem& a, const DrawItem& b) { return a.viewDepth > b.viewDepth; });
        for (const ParticleSystem* system : ParticleSystem::AllEnabled())
            if (system->ParticleCount() > 0) f.particles.push_back(system);
    }

    if (_targetCamera) {
        f.overlays = nullptr;  // the UI belongs to the screen
        return f;
    }
    _overlayLists.resize(_overlaySources.size());
    const std::vector<Overlay2DSource*> sources = _overlaySources;  // a source may remove itself
    for (size_t i = 0; i < sources.size(); ++i) {
        _overlayLists[i].Clear();
        // A source that throws loses only its own overlay: its half-built list is emptied and the
        // others still build.
        try {
            sources[i]->Build2D(_overlayLists[i], f.screenSize);
        } catch (const std::exception& e) {
            log::Error("Overlay2DSource::Build2D failed: {}", e.what());
            _overlayLists[i].Clear();
        }
    }
    f.overlays = &_overlayLists;
    return f;
}

void RenderSystem::OnRender() {
    // Has to come before BuildFrame below, because these draws refill _frame. It also precedes the
    // Draws check, so target textures are still cleared when nothing is drawn.
    DrawTargetCameras();
    if (!_backend->Draws()) {
        if (_screenshot) {
            _screenshotError =
                "cannot write the screenshot " + _screenshot->string() + ": nothing is drawn without a window";
            _screenshot.reset();
        }
        return;
    }
    _backend->DrawFrame(BuildFrame());
    ++_framesDrawn;
    if (_screenshot) {
        // The request is taken out before the read, so a failed write is reported once and not
        // tried again each frame.
        const std::filesystem::path file = *_screenshot;
        _screenshot.reset();
        try {
            WritePng(file, _backend->ReadPixels());
            _screenshotTaken = true;
        } catch (const RenderError& e) {
            _screenshotError = e.what();
        }
    }
}

void RenderSystem::RenderCamera(Camera& camera) {
    // DrawTargetCameras filtered on this already, but an earlier draw in the same pass may have
    // taken the camera's texture away.
    if (!camera.targetTexture) return;
    const std::shared_ptr<RenderTexture> target = camera.targetTexture;  // the draw may not drop it
    if (!_backend->Draws()) {
        FrameView clearOnly;
        clearOnly.screenSize = camera.PixelSize();
        clearOnly.hasCamera = true;
        clearOnly.clearMode = camera.clearMode;
        clearOnly.backgroundColor = camera.backgroundColor;
        _backend->DrawToTexture(clearOnly, *target);
    } else {
        // Resets _targetCamera even when the draw throws; left set, the next screen frame would be
        // built from this camera and without overlays.
        struct Restore {
            Camera*& slot;
            ~Restore() { slot = nullptr; }
        } restore{_targetCamera};
        _targetCamera = &camera;
        _backend->DrawToTexture(BuildFrame(), *target);
    }
    target->MarkDrawn();
}

void RenderSystem::DrawTargetCameras() {
    _targetCameras.clear();  // a copy: a draw may enable or disable cameras
    for (Camera* camera : Camera::AllEnabled())
        if (camera->targetTexture) _targetCameras.push_back(camera);
    for (Camera* camera : _targetCameras) RenderCamera(*camera);
}

}  // namespace engine::render
