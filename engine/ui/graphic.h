#pragma once
// The base of everything a canvas draws and hit-tests (Image, Text, RichText).
//
// A graphic draws in its object's local frame (canvas units, origin at the pivot); the draw
// context maps the geometry to screen pixels, so parents' scale and rotation apply.

#include <span>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw2d.h"
#include "engine/ui/rect.h"

namespace engine::ui {

class RectTransform;

// Where a graphic puts its geometry during a draw pass. Positions are in the graphic's local
// frame; each call transforms them to pixels.
class DrawContext {
public:
    DrawContext(render::DrawList2D& list, const Affine2& toScreen) : _list(list), _toScreen(toScreen) {}

    render::DrawList2D& List() { return _list; }
    const Affine2& ToScreen() const { return _toScreen; }
    void SetTexture(render::TextureId texture) { _list.SetTexture(texture); }

    // A rectangle with uvs from uvMin (at min) to uvMax (at max).
    void AddRect(const Rect& rect, Vec2 uvMin, Vec2 uvMax, render::Color32 color);
    // A convex polygon, its vertices in order; uvs from where each point lies in `uvFrom`, mapped
    // onto uvMin..uvMax.
    void AddConvex(std::span<const Vec2> points, const Rect& uvFrom, Vec2 uvMin, Vec2 uvMax, render::Color32 color);

private:
    render::DrawList2D& _list;
    Affine2 _toScreen;
};

class Graphic : public Component {
public:
    Vec4 color{1.0f};
    // Hit-tested by the event system: blocks the pointer and receives its presses.
    bool raycastTarget = true;

    // The object's RectTransform, added when it has none.
    RectTransform& GetRectTransform();

    // Multiplies `color` when drawn; a Button's normal, pressed and disabled colours go here so
    // the graphic's own colour (which tweens may change) is left alone.
    void SetTint(Vec4 tint) { _tint = tint; }
    Vec4 Tint() const { return _tint; }
    render::Color32 DrawColor() const { return render::ToColor32(color * _tint); }

    // Adds the geometry for `rect`, the graphic's local rectangle.
    virtual void Draw(DrawContext& context, const ui::Rect& rect) = 0;

protected:
    void Awake() override;

private:
    Vec4 _tint{1.0f};
};

}  // namespace engine::ui
