#pragma once
// Rectangles and the 2D affine map from a UI object's local frame to screen pixels.

#include "engine/core/math.h"

namespace engine::ui {

// Axis-aligned, min at the bottom-left (y up).
struct Rect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};

    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    // Edges included, so adjacent rectangles both take a point on their shared edge.
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    // The point at a normalised position: (0, 0) is min, (1, 1) is max.
    Vec2 PointAt(Vec2 normalized) const { return min + Size() * normalized; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// p' = origin + axisX * p.x + axisY * p.y: a UI object's local frame (canvas units) in screen
// pixels, taken from its transform with z dropped (the overlay is an orthographic projection).
struct Affine2 {
    Vec2 axisX{1.0f, 0.0f};
    Vec2 axisY{0.0f, 1.0f};
    Vec2 origin{0.0f};

    Vec2 Apply(Vec2 p) const { return origin + axisX * p.x + axisY * p.y; }
    // False for a degenerate map (a zero scale); `out` is then left alone.
    bool InverseApply(Vec2 p, Vec2& out) const;
    // Pixels per local unit along x, for rasterising text at the size it appears.
    float ScaleX() const;
    static Affine2 FromMatrix(const Mat4& localToWorld);
};

}  // namespace engine::ui
