/*
 * Checks a pixel rectangle against its texture once, when the sprite is made, and later divides
 * the corners by the texture size to get texture coordinates. The checks sit in Create, ahead of
 * the private constructor, so the Uv methods divide without testing again.
 */
#include "engine/ui/sprite.h"

#include <stdexcept>
#include <string>

namespace engine::ui {

std::shared_ptr<const Sprite> Sprite::Create(std::shared_ptr<const render::CpuTexture> texture, const Rect& rect,
                                             Vec2 pivot) {
    if (!texture) throw std::invalid_argument("Sprite::Create: no texture");
    const Vec2 size(static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
    // Edges may touch the border: 0 to 64 passes on a 64 pixel wide texture.
    if (rect.Width() <= 0.0f || rect.Height() <= 0.0f || rect.min.x < 0.0f || rect.min.y < 0.0f ||
        rect.max.x > size.x || rect.max.y > size.y)
        throw std::invalid_argument(
            "Sprite::Create: the rectangle (" + std::to_string(rect.min.x) + ", " + std::to_string(rect.min.y) + ")-(" +
            std::to_string(rect.max.x) + ", " + std::to_string(rect.max.y) + ") is empty or outside the " +
            std::to_string(texture->Width()) + "x" + std::to_string(texture->Height()) + " texture");
    // Uses plain new because std::make_shared cannot reach the private constructor.
    return std::shared_ptr<const Sprite>(new Sprite(std::move(texture), rect, pivot));
}

Sprite::Sprite(std::shared_ptr<const render::CpuTexture> texture, const Rect& rect, Vec2 pivot)
    : _texture(std::move(texture)), _rect(rect), _pivot(pivot) {}

Vec2 Sprite::UvMin() const {
    // An x of 32 in a 128 pixel wide texture gives 0.25.
    return _rect.min / Vec2(static_cast<float>(_texture->Width()), static_cast<float>(_texture->Height()));
}

Vec2 Sprite::UvMax() const {
    return _rect.max / Vec2(static_cast<float>(_texture->Width()), static_cast<float>(_texture->Height()));
}

}  // namespace engine::ui
