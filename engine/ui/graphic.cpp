/*
 * Turns rectangles and convex polygons given in a graphic's local frame into vertices in the draw
 * list. Uvs are worked out from the local positions before _toScreen is applied, so rotation or
 * scale leaves the texture mapping unchanged. Neither method picks a texture, so the caller sets
 * it first.
 */
#include "engine/ui/graphic.h"

#include <vector>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {
// With `from` spanning x 10 to 50, p.x = 30 gives t = 0.5, halfway between the uvs. A side of zero
// length gives 0 instead of a division by zero.
Vec2 UvAt(Vec2 p, const Rect& from, Vec2 uvMin, Vec2 uvMax) {
    const Vec2 size = from.Size();
    const Vec2 t{size.x != 0.0f ? (p.x - from.min.x) / size.x : 0.0f,
                 size.y != 0.0f ? (p.y - from.min.y) / size.y : 0.0f};
    return uvMin + (uvMax - uvMin) * t;
}
}  // namespace

void DrawContext::AddRect(const Rect& rect, Vec2 uvMin, Vec2 uvMax, render::Color32 color) {
    const Vec2 a = rect.min, c = rect.max;
    const Vec2 b{c.x, a.y}, d{a.x, c.y};
    _list.AddQuad({_toScreen.Apply(a), uvMin, color}, {_toScreen.Apply(b), {uvMax.x, uvMin.y}, color},
                  {_toScreen.Apply(c), uvMax, color}, {_toScreen.Apply(d), {uvMin.x, uvMax.y}, color});
}

void DrawContext::AddConvex(std::span<const Vec2> points, const Rect& uvFrom, Vec2 uvMin, Vec2 uvMax,
                            render::Color32 color) {
    if (points.size() < 3) return;
    // Scratch kept between calls: a steady UI does not allocate per frame.
    static thread_local std::vector<render::Vertex2D> vertices;
    static thread_local std::vector<uint32_t> indices;
    vertices.clear();
    indices.clear();
    for (const Vec2& p : points) vertices.push_back({_toScreen.Apply(p), UvAt(p, uvFrom, uvMin, uvMax), color});
    // A fan around vertex 0: five points give (0,1,2), (0,2,3), (0,3,4).
    for (uint32_t i = 1; i + 1 < points.size(); ++i) indices.insert(indices.end(), {0u, i, i + 1});
    _list.AddMesh(vertices.data(), static_cast<uint32_t>(vertices.size()), indices.data(),
                  static_cast<uint32_t>(indices.size()));
}

RectTransform& Graphic::GetRectTransform() {
    if (RectTransform* rt = Owner().GetComponent<RectTransform>()) return *rt;
    return Owner().AddComponent<RectTransform>();
}

void Graphic::Awake() { (void)GetRectTransform(); }

}  // namespace engine::ui
