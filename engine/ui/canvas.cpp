/*
 * Works out how many pixels a canvas unit takes, applies that to the canvas object's transform,
 * and keeps the list of enabled canvases. ScaleFactorFor caches the last result of
 * ComputeScaleFactor; LocalRect and ApplyTransform both build on it, so layout and transform agree
 * for the same screen and settings. OnEnable and OnDisable maintain the shared list, from which
 * RootCanvases picks the roots and sorts them for drawing.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace engine::ui {

namespace {
// Enabled canvases in the order they were enabled; the tie-break of equal sort orders.
std::vector<Canvas*>& EnabledCanvases() {
    static std::vector<Canvas*> list;
    return list;
}
}  // namespace

float Canvas::ScaleFactorFor(Vec2 screen) const {
    // Asked for several times a frame, mostly with what was asked last; the blend costs a log and a power.
    const ScaleInputs inputs{screen, referenceResolution, matchWidthOrHeight, scaleFactor, scaleMode, screenMatchMode};
    // Comparing the inputs notices changes to the public fields, which have no setter to clear the
    // cache.
    if (_scaleKnown && std::memcmp(&inputs, &_scaleInputs, sizeof(ScaleInputs)) == 0) return _scale;
    _scale = ComputeScaleFactor(screen);
    _scaleInputs = inputs;
    _scaleKnown = true;
    return _scale;
}

float Canvas::ComputeScaleFactor(Vec2 screen) const {
    if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
        return 1.0f;
    // For a 1080x1920 reference on a 1080x2400 screen these are 1 and 1.25: Expand takes 1, Shrink
    // 1.25.
    const float byWidth = screen.x / referenceResolution.x, byHeight = screen.y / referenceResolution.y;
    if (screenMatchMode == ScreenMatchMode::Expand) return std::min(byWidth, byHeight);
    if (screenMatchMode == ScreenMatchMode::Shrink) return std::max(byWidth, byHeight);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    // With ratios 2 and 0.5 and a match of 0.5 the logs 1 and -1 blend to 0, a scale of 1; a plain
    // average would give 1.25.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Rect Canvas::LocalRect() const {
    const Vec2 size = ScreenSize() / ScaleFactor();
    return {-size * 0.5f, size * 0.5f};
}

bool Canvas::IsRoot() const {
    for (const Object* o = Owner().Parent(); o; o = o->Parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::ApplyTransform() {
    const Vec2 screen = ScreenSize();
    const float scale = ScaleFactorFor(screen);
    Object& owner = Owner();
    owner.SetLocalPosition({screen * 0.5f, owner.LocalPosition().z});
    owner.SetLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    owner.SetLocalScale(Vec3(scale));
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> roots;
    RootCanvases(roots);
    return roots;
}

void Canvas::RootCanvases(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* canvas : EnabledCanvases())
        if (canvas->IsRoot()) out.push_back(canvas);
    // An insertion sort: stable like std::stable_sort, without its buffer, and the few canvases
    // are mostly in order already.
    for (size_t i = 1; i < out.size(); ++i) {
        Canvas* const canvas = out[i];
        size_t j = i;
        // The strict comparison leaves canvases of equal sortOrder in the order they were enabled.
        for (; j > 0 && canvas->sortOrder < out[j - 1]->sortOrder; --j) out[j] = out[j - 1];
        out[j] = canvas;
    }
}

Vec2 Canvas::ScreenSize() { return Engine::CurrentScreenSize(); }

void Canvas::OnEnable() { EnabledCanvases().push_back(this); }

// The list holds plain pointers, so a canvas has to leave it before it is destroyed.
void Canvas::OnDisable() { std::erase(EnabledCanvases(), this); }

}  // namespace engine::ui
