#pragma once
// A picture for the UI: a rectangle of a texture with a pivot, shown by an Image (SetSprite).
// A sprite keeps its texture alive; it does not change once made.

#include <memory>

#include "engine/core/math.h"
#include "engine/render/draw2d.h"
#include "engine/ui/rect.h"

namespace engine::ui {

class Sprite {
public:
    // `rect` in texture pixels from the bottom-left corner, inside the texture; `pivot` from (0, 0)
    // at the rectangle's bottom-left to (1, 1) at its top-right. Throws std::invalid_argument for
    // no texture, an empty rectangle or one that leaves the texture.
    static std::shared_ptr<const Sprite> Create(std::shared_ptr<const render::CpuTexture> texture, const Rect& rect,
                                                Vec2 pivot = Vec2(0.5f));

    const std::shared_ptr<const render::CpuTexture>& Texture() const { return _texture; }
    const Rect& PixelRect() const { return _rect; }
    Vec2 Pivot() const { return _pivot; }
    // The rectangle as texture coordinates (0..1).
    Vec2 UvMin() const;
    Vec2 UvMax() const;

private:
    Sprite(std::shared_ptr<const render::CpuTexture> texture, const Rect& rect, Vec2 pivot);

    std::shared_ptr<const render::CpuTexture> _texture;
    Rect _rect;
    Vec2 _pivot;
};

}  // namespace engine::ui
