/*
 * Draws an image by reducing each shape to one quad or one triangle fan passed to the DrawContext.
 * Draw rejects what would be invisible, binds the texture, then picks the plain, rounded, bar or
 * radial path. The shapes share one uv mapping over the full rectangle, so a partial fill crops
 * the texture rather than squeezing it. _texture and the uvs are what gets drawn; _sprite only
 * records where they came from.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/ui/sprite.h"

namespace engine::ui {

namespace {
// Six segments need seven points per corner, since both ends are included.
constexpr int kCornerSegments = 6;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Where a ray from the rectangle's centre at `angle` leaves it.
Vec2 EdgePoint(const Rect& rect, float angle) {
    // The ray stops at whichever side it meets first. A direction almost parallel to an axis skips
    // that division, and the other component is then close to 1, so t always ends up finite.
    const Vec2 half = rect.Size() * 0.5f;
    const Vec2 d{std::cos(angle), std::sin(angle)};
    float t = kInfinity;
    if (std::abs(d.x) > 1e-6f) t = std::min(t, half.x / std::abs(d.x));
    if (std::abs(d.y) > 1e-6f) t = std::min(t, half.y / std::abs(d.y));
    return rect.Center() + d * t;
}

// Angles are counterclockwise from the positive x axis, as cos and sin in EdgePoint expect.
float StartAngle(int32_t origin) {
    switch (origin) {
        case 1: return 0.0f;                                // right
        case 2: return std::numbers::pi_v<float> * 0.5f;    // top
        case 3: return std::numbers::pi_v<float>;           // left
        default: return -std::numbers::pi_v<float> * 0.5f;  // bottom
    }
}
}  // namespace

void Image::SetSprite(std::shared_ptr<const Sprite> sprite) {
    if (sprite)
        SetTexture(sprite->Texture(), sprite->UvMin(), sprite->UvMax());
    else
        SetTexture(nullptr);
    // SetTexture resets _sprite, so this assignment has to come after it.
    _sprite = std::move(sprite);
}

void Image::SetTexture(std::shared_ptr<const render::CpuTexture> texture, Vec2 uvMin, Vec2 uvMax) {
    _sprite.reset();
    _texture = std::move(texture);
    _uvMin = uvMin;
    _uvMax = uvMax;
}

void Image::Draw(DrawContext& context, const ui::Rect& rect) {
    // Also keeps uvOf below from dividing by zero.
    if (rect.Width() <= 0.0f || rect.Height() <= 0.0f) return;
    const render::Color32 color = DrawColor();
    if (color.a == 0) return;
    context.SetTexture(_texture ? _texture->Id() : render::kWhiteTexture);
    const auto uvOf = [&](Vec2 p) { return _uvMin + (_uvMax - _uvMin) * ((p - rect.min) / rect.Size()); };

    if (type == ImageType::Simple) {
        if (cornerRadius > 0.0f)
            DrawRounded(context, rect, color);
        else
            context.AddRect(rect, _uvMin, _uvMax, color);
        return;
    }
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    ui::Rect part = rect;
    // For a 200 wide image at amount 0.25, origin 0 keeps the left 50 units and origin 1 the right
    // 50.
    switch (fillMethod) {
        case FillMethod::Horizontal:
            if (fillOrigin == 1)
                part.min.x = rect.max.x - rect.Width() * amount;
            else
                part.max.x = rect.min.x + rect.Width() * amount;
            break;
        case FillMethod::Vertical:
            if (fillOrigin == 1)
                part.min.y = rect.max.y - rect.Height() * amount;
            else
                part.max.y = rect.min.y + rect.Height() * amount;
            break;
        case FillMethod::Radial360:
            // A full circle is the whole rectangle, so it falls out to the plain quad below.
            if (amount < 1.0f) {
                DrawRadial(context, rect, amount, color);
                return;
            }
            break;
    }
    context.AddRect(part, uvOf(part.min), uvOf(part.max), color);
}

void Image::DrawRadial(DrawContext& context, const ui::Rect& rect, float amount, render::Color32 color) const {
    const float start = StartAngle(fillOrigin);
    const float direction = fillClockwise ? -1.0f : 1.0f;
    const float sweep = kTwoPi * amount;
    // Corners the sweep passes, by how far along the sweep they lie.
    const Vec2 half = rect.Size() * 0.5f;
    // The angle of the top-right corner as seen from the centre; the other three follow by
    // symmetry.
    const float a = std::atan2(half.y, half.x);
    std::array<std::pair<float, Vec2>, 4> corners{{{a, rect.max},
                                                   {std::numbers::pi_v<float> - a, {rect.min.x, rect.max.y}},
                                                   {std::numbers::pi_v<float> + a, rect.min},
                                                   {-a, {rect.max.x, rect.min.y}}}};
    // fmod keeps the sign of its argument, so a turn is added and the remainder taken again to
    // land in 0 to kTwoPi. For a square filled clockwise from the bottom, the bottom-left corner
    // comes to pi/4 and is passed first.
    for (auto& [angle, point] : corners)
        angle = std::fmod(std::fmod((angle - start) * direction, kTwoPi) + kTwoPi, kTwoPi);
    std::sort(corners.begin(), corners.end(), [](const auto& x, const auto& y) { return x.first < y.first; });

    // Room for the centre, the start point, up to four corners and the end point.
    std::array<Vec2, 7> fan;
    size_t count = 0;
    // The centre must be first: past half a turn the outline is no longer convex, but AddConvex
    // fans from its first point and so still covers the shape correctly.
    fan[count++] = rect.Center();
    fan[count++] = EdgePoint(rect, start);
    // A corner exactly at the start or end is already there as an edge point, so the strict
    // comparisons avoid adding it twice.
    for (const auto& [along, point] : corners)
        if (along > 0.0f && along < sweep) fan[count++] = point;
    fan[count++] = EdgePoint(rect, start + direction * sweep);
    context.AddConvex(std::span<const Vec2>(fan.data(), count), rect, _uvMin, _uvMax, color);
}

void Image::DrawRounded(DrawContext& context, const ui::Rect& rect, render::Color32 color) const {
    // Limited to half the shorter side so the arcs cannot overlap: radius 30 on a 100 by 20 image
    // becomes 10.
    const float r = std::min({cornerRadius, rect.Width() * 0.5f, rect.Height() * 0.5f});
    // Counterclockwise from the top-right, matching the quarter turn each corner index stands for
    // in the loop.
    const std::array<Vec2, 4> centres{Vec2{rect.max.x - r, rect.max.y - r}, Vec2{rect.min.x + r, rect.max.y - r},
                                      Vec2{rect.min.x + r, rect.min.y + r}, Vec2{rect.max.x - r, rect.min.y + r}};
    std::array<Vec2, 4 * (kCornerSegments + 1)> ring;
    size_t count = 0;
    for (int corner = 0; corner < 4; ++corner)
        for (int s = 0; s <= kCornerSegments; ++s) {
            // Corner 1 at s = 3 gives 1.5 quarter turns, or 135 degrees. The straight sides come
            // from joining one arc's last point to the next arc's first.
            const float angle = (static_cast<float>(corner) + static_cast<float>(s) / kCornerSegments) * kTwoPi / 4.0f;
            ring[count++] = centres[static_cast<size_t>(corner)] + Vec2(std::cos(angle), std::sin(angle)) * r;
        }
    context.AddConvex(ring, rect, _uvMin, _uvMax, color);
}

}  // namespace engine::ui
