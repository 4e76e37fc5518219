#pragma once
// The anchored rectangle of a UI object, laid out relative to its parent's rectangle.
//
// Anchors are fractions of the parent rectangle; where anchorMin and anchorMax differ the
// rectangle stretches with the parent. sizeDelta is the size beyond the anchors' span (the full
// size for joined anchors); anchoredPosition is the pivot's offset from the point between the
// anchors that the pivot selects. All in canvas units (see canvas.h).
//
// The layout drives the object's local x and y: the pivot's place in the parent's frame. A move
// made through the transform (SetPosition, a tween) is taken back into anchoredPosition at the
// next layout, so both ways of moving a UI object work. Layout runs for every canvas at the start
// of each frame and before drawing, and for one chain of parents whenever a rectangle is asked
// for below. An object between a canvas and a widget that has no RectTransform passes its
// parent's rectangle through.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace engine::ui {

class Canvas;

class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};

    // The rectangle relative to this object's pivot, in canvas units (the object's local frame).
    Rect LocalRect();
    Vec2 Size() { return LocalRect().Size(); }
    // The map from the local frame to screen pixels (includes parents' scale and rotation).
    Affine2 LocalToScreen();
    // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> ScreenCorners();
    // The screen-pixel bounds of the corners; the exact rectangle when nothing is rotated.
    Rect ScreenRect();
    bool ContainsScreenPoint(Vec2 screenPixels);

    // Joined anchors at `anchor` with the pivot there too, `size` big, `position` from the anchor.
    void SetAnchored(Vec2 anchor, Vec2 position, Vec2 size);
    // Stretched over the parent, inset by `insetMin` at the bottom-left and `insetMax` at the
    // top-right (canvas units, positive inwards).
    void SetStretched(Vec2 insetMin = Vec2(0.0f), Vec2 insetMax = Vec2(0.0f));

    // The root canvas above this object, or nullptr.
    Canvas* RootCanvas() const;

    // Lays this rectangle out in a parent rectangle `parent` (the parent's local rect). Returns
    // the local rect. Public for the layout pass; other callers use LocalRect.
    Rect Layout(const Rect& parent);

private:
    // One object from this one up to the root, with the rectangle GetComponent finds on it.
    struct ChainLink {
        const Object* object;
        uint64_t stamp;
        RectTransform* rect;
    };
    void SyncChain();
    bool ChainFresh() const;
    void BuildChain();

    std::vector<ChainLink> _chain;
    Canvas* _chainCanvas = nullptr;  // the root canvas, on the object at _chain[_chainCanvasLink]
    size_t _chainCanvasLink = 0;
    mutable uint64_t _chainCheckedAt = 0;
    Rect _rect;
    Vec2 _writtenLocal{0.0f};
    bool _laidOut = false;
};

}  // namespace engine::ui
