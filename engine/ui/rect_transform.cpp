/*
 * Computes UI rectangles on demand and writes the resulting positions into the objects'
 * transforms. A query goes through SyncChain, which lays out the objects from just below the root
 * canvas down to this one, each inside the rectangle of the one before. The list of those objects
 * is cached and rebuilt only when ChainFresh finds it out of date. Screen-space queries must sync
 * before reading LocalToWorld, since Layout moves the objects that matrix depends on.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

bool Affine2::InverseApply(Vec2 p, Vec2& out) const {
    const float det = axisX.x * axisY.y - axisY.x * axisX.y;
    if (std::abs(det) < 1e-12f) return false;
    const Vec2 d = p - origin;
    // Cramer's rule. With both axes scaled by 2 and origin (10, 10), the point (30, 20) gives d =
    // (20, 10), det = 4 and out = (10, 5).
    out = {(d.x * axisY.y - axisY.x * d.y) / det, (axisX.x * d.y - d.x * axisX.y) / det};
    return true;
}

float Affine2::ScaleX() const { return std::sqrt(axisX.x * axisX.x + axisX.y * axisX.y); }

Affine2 Affine2::FromMatrix(const Mat4& m) {
    // glm is column-major: m[column][row].
    return {{m[0][0], m[0][1]}, {m[1][0], m[1][1]}, {m[3][0], m[3][1]}};
}

Rect RectTransform::Layout(const Rect& parent) {
    const Vec2 anchorMinAt = parent.PointAt(anchorMin);
    const Vec2 anchorMaxAt = parent.PointAt(anchorMax);
    // In a parent spanning x 0 to 200, anchors 0.25 and 0.75 lie at 50 and 150, and pivot 0.5 puts
    // the reference at 100.
    const Vec2 reference = anchorMinAt + (anchorMaxAt - anchorMinAt) * pivot;
    Object& owner = Owner();
    const Vec3 local = owner.LocalPosition();
    // A local position other than the one last written means the object was moved through its
    // transform. That move wins over anchoredPosition: with the reference at 100, a move to 130
    // makes it 30. Before the first layout there is nothing to compare with, so the transform's x
    // and y are overwritten.
    if (_laidOut && Vec2(local) != _writtenLocal) anchoredPosition = Vec2(local) - reference;
    const Vec2 position = reference + anchoredPosition;
    owner.SetLocalPosition({position, local.z});
    _writtenLocal = position;
    _laidOut = true;
    const Vec2 size = (anchorMaxAt - anchorMinAt) + sizeDelta;
    // Relative to the pivot: size 80 with pivot 0.5 spans -40 to 40.
    _rect = {-pivot * size, (Vec2(1.0f) - pivot) * size};
    return _rect;
}

// The chain is kept while no object on it, up to the root, changed its components or children
// (which also covers a move to another parent) and none of the components it uses is being
// destroyed; it is what GetComponent would find on each object.
bool RectTransform::ChainFresh() const {
    if (_chain.empty()) return false;
    // The walk up the parents is skipped while the global stamp equals the one from the last
    // successful check.
    if (_chainCheckedAt != Object::LastStamp()) {
        const Object* o = &Owner();
        for (const ChainLink& link : _chain) {
            if (o != link.object || o->StructureStamp() != link.stamp) return false;
            o = o->Parent();
        }
        // An object left over here means the former root now has a parent.
        if (o) return false;
        _chainCheckedAt = Object::LastStamp();
    }
    // Pending destruction is tested on every call, outside the stamp shortcut. Only the canvas and
    // the rectangles below it matter, as SyncChain uses no others.
    if (_chainCanvas && _chainCanvas->IsDestroyPending()) return false;
    for (size_t i = 0; i < _chainCanvasLink; ++i)
        if (_chain[i].rect && _chain[i].rect->IsDestroyPending()) return false;
    return true;
}

// The root canvas is the topmost canvas above (or on) this object.
void RectTransform::BuildChain() {
    _chain.clear();
    _chainCanvas = nullptr;
    for (Object* o = &Owner(); o; o = o->Parent()) {
        _chain.push_back({o, o->StructureStamp(), o->GetComponent<RectTransform>()});
        if (Canvas* c = o->GetComponent<Canvas>()) {
            // Overwritten by each canvas found higher up, so the topmost remains.
            _chainCanvas = c;
            _chainCanvasLink = _chain.size() - 1;
        }
    }
    // With no canvas the index is one past the end, so SyncChain lays out every link, starting
    // from the screen rectangle.
    if (!_chainCanvas) _chainCanvasLink = _chain.size();
    _chainCheckedAt = Object::LastStamp();
}

void RectTransform::SyncChain() {
    if (!ChainFresh()) BuildChain();
    Rect parent{Vec2(0.0f), Canvas::ScreenSize()};
    if (_chainCanvas) {
        _chainCanvas->ApplyTransform();
        parent = _chainCanvas->LocalRect();
        // This object carries the root canvas itself, so it takes the canvas's rectangle and its
        // anchors are not used.
        if (_chainCanvasLink == 0) {
            _rect = parent;
            return;
        }
    }
    // Parents first, from below the canvas (or the root) down to this object.
    for (size_t i = _chainCanvasLink; i-- > 0;)
        if (RectTransform* rt = _chain[i].rect) parent = rt->Layout(parent);
}

Rect RectTransform::LocalRect() {
    SyncChain();
    return _rect;
}

Affine2 RectTransform::LocalToScreen() {
    SyncChain();
    return Affine2::FromMatrix(Owner().LocalToWorld());
}

std::array<Vec2, 4> RectTransform::ScreenCorners() {
    const Rect r = LocalRect();
    const Affine2 m = Affine2::FromMatrix(Owner().LocalToWorld());
    return {m.Apply(r.min), m.Apply({r.min.x, r.max.y}), m.Apply(r.max), m.Apply({r.max.x, r.min.y})};
}

Rect RectTransform::ScreenRect() {
    const auto corners = ScreenCorners();
    // Starting from a real corner keeps the bounds from taking in the screen origin.
    Rect bounds{corners[0], corners[0]};
    for (const Vec2& c : corners) {
        bounds.min = glm::min(bounds.min, c);
        bounds.max = glm::max(bounds.max, c);
    }
    return bounds;
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPixels) {
    // Testing in the local frame stays exact under rotation. A zero scale has no inverse and
    // counts as a miss, and `local` is then not read.
    const Rect r = LocalRect();
    Vec2 local;
    return Affine2::FromMatrix(Owner().LocalToWorld()).InverseApply(screenPixels, local) && r.Contains(local);
}

void RectTransform::SetAnchored(Vec2 anchor, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    _laidOut = false;  // the new position wins over the transform's
}

void RectTransform::SetStretched(Vec2 insetMin, Vec2 insetMax) {
    anchorMin = Vec2(0.0f);
    anchorMax = Vec2(1.0f);
    pivot = Vec2(0.5f);
    // Insets of 10 and 30 in a 200 wide parent give sizeDelta -40 and anchoredPosition -10: 160
    // wide, with the pivot at 90 and edges at 10 and 170.
    sizeDelta = -(insetMin + insetMax);
    anchoredPosition = (insetMin - insetMax) * 0.5f;
    _laidOut = false;
}

// Walks the parents afresh on each call instead of using the cached chain, keeping the last canvas
// found.
Canvas* RectTransform::RootCanvas() const {
    Canvas* found = nullptr;
    for (const Object* o = &Owner(); o; o = o->Parent())
        if (Canvas* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

}  // namespace engine::ui
