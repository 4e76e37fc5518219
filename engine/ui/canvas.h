#pragma once
// The root of a UI tree: a screen-space overlay whose units scale with the screen.
//
// A canvas lays its tree out in canvas units: its rectangle is the whole screen divided by the
// scale factor, with its pivot at the centre. It drives its own object's transform (position at
// the screen's centre, uniform scale = the scale factor), so the world position of every UI object
// below it is its pivot in screen pixels and transform moves (tweens, SetPosition) mean pixels.
// Put a canvas on a root object. A canvas below another canvas is laid out and drawn as part of
// the outer one; only root canvases have a sort order.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace engine::ui {

enum class ScaleMode : int32_t {
    ConstantPixelSize = 0,    // one canvas unit is `scaleFactor` pixels
    ScaleWithScreenSize = 1,  // the reference resolution is stretched to the screen
};

// How ScaleWithScreenSize meets a screen of another shape than the reference resolution.
enum class ScreenMatchMode : int32_t {
    MatchWidthOrHeight = 0,  // by `matchWidthOrHeight`
    Expand = 1,              // the whole reference fits: the extra room of the longer side is added
    Shrink = 2,              // the reference covers the screen: the longer side is cut
};

class Canvas final : public Component {
public:
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080.0f, 1920.0f};
    // 0 matches the width, 1 the height; between, a blend in log space (so halving one side and
    // doubling the other cancel out).
    float matchWidthOrHeight = 0.0f;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float scaleFactor = 1.0f;  // ConstantPixelSize only
    // Canvases draw in ascending order (equal orders: in the order they were enabled); the
    // highest is on top and is hit-tested first.
    int32_t sortOrder = 0;

    // Pixels per canvas unit for a screen of `screenPixels`.
    float ScaleFactorFor(Vec2 screenPixels) const;
    // For the current screen (engine::input's screen size).
    float ScaleFactor() const { return ScaleFactorFor(ScreenSize()); }
    // The canvas rectangle in canvas units, relative to its centre.
    Rect LocalRect() const;
    // True when no parent carries a canvas.
    bool IsRoot() const;
    // Writes the object's transform from the screen size (done by every layout pass).
    void ApplyTransform();

    // Root canvases on active objects, in draw order (lowest sortOrder first). The second form
    // reuses the caller's vector.
    static std::vector<Canvas*> RootCanvases();
    static void RootCanvases(std::vector<Canvas*>& out);
    // The screen the UI lays out against: engine::input's screen size.
    static Vec2 ScreenSize();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // What the scale factor was last worked out from, compared by bits.
    struct ScaleInputs {
        Vec2 screen;
        Vec2 referenceResolution;
        float matchWidthOrHeight;
        float scaleFactor;
        ScaleMode scaleMode;
        ScreenMatchMode screenMatchMode;
    };
    float ComputeScaleFactor(Vec2 screenPixels) const;

    mutable ScaleInputs _scaleInputs{};
    mutable float _scale = 1.0f;
    mutable bool _scaleKnown = false;
};

}  // namespace engine::ui
