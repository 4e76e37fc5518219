#pragma once
// An image: a plain or textured rectangle, optionally with rounded corners, or filled to a
// fraction (a progress bar, a radial timer).

#include <cstdint>
#include <memory>

#include "engine/render/draw2d.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

class Sprite;

enum class ImageType : int32_t {
    Simple = 0,  // the whole rectangle
    Filled = 1,  // the part given by fillAmount, fillMethod and fillOrigin
};

enum class FillMethod : int32_t {
    Horizontal = 0,  // origin 0: from the left edge, 1: from the right
    Vertical = 1,    // origin 0: from the bottom, 1: from the top
    Radial360 = 2,   // a sweep around the centre; origin 0 bottom, 1 right, 2 top, 3 left
};

class Image : public Graphic {
public:
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int32_t fillOrigin = 0;
    float fillAmount = 1.0f;    // 0..1; values outside are clamped when drawn
    bool fillClockwise = true;  // Radial360 only
    // Canvas units; Simple images only (a filled image draws square corners).
    float cornerRadius = 0.0f;

    // nullptr draws the plain colour. The image keeps the texture alive.
    void SetTexture(std::shared_ptr<const render::CpuTexture> texture, Vec2 uvMin = Vec2(0.0f),
                    Vec2 uvMax = Vec2(1.0f));
    const std::shared_ptr<const render::CpuTexture>& Texture() const { return _texture; }
    // Shows the sprite's texture rectangle (nullptr: the plain colour). The image keeps it alive.
    void SetSprite(std::shared_ptr<const Sprite> sprite);
    const std::shared_ptr<const Sprite>& GetSprite() const { return _sprite; }

    void Draw(DrawContext& context, const ui::Rect& rect) override;

private:
    void DrawRounded(DrawContext& context, const ui::Rect& rect, render::Color32 color) const;
    void DrawRadial(DrawContext& context, const ui::Rect& rect, float amount, render::Color32 color) const;

    std::shared_ptr<const render::CpuTexture> _texture;
    std::shared_ptr<const Sprite> _sprite;
    Vec2 _uvMin{0.0f};
    Vec2 _uvMax{1.0f};
};

}  // namespace engine::ui
