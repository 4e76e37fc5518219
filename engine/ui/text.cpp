/*
 * Turns a text component's string and style into glyph quads through a cached layout. Draw asks
 * LayoutFor for the layout, which first settles the style with FittedStyle and lays the text out
 * again only when the text, style, rectangle or font differ from last time. The outline is that
 * same layout drawn eight more times, shifted, before the fill. RichText's auto-size is a search
 * over trial layouts, so it keeps a cache of its own in front of the layout's.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/internal/font.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {
// Each step halves the range: 18 to 72 spans 54 units, and after 12 halvings about 0.013 is left.
constexpr int kFitIterations = 12;
// One over the square root of two, so the diagonal offsets are as long as the straight ones.
constexpr float kDiagonal = 0.70710678f;
constexpr Vec2 kOutlineDirections[8] = {{1, 0},
                                        {-1, 0},
                                        {0, 1},
                                        {0, -1},
                                        {kDiagonal, kDiagonal},
                                        {-kDiagonal, kDiagonal},
                                        {kDiagonal, -kDiagonal},
                                        {-kDiagonal, -kDiagonal}};

// The slack keeps float rounding from rejecting a text that exactly fills the rectangle.
bool Fits(const TextLayout& layout, const Rect& rect) {
    return layout.size.x <= rect.Width() + 1e-3f && layout.size.y <= rect.Height() + 1e-3f;
}
}  // namespace

void DrawTextLayout(DrawContext& context, Font& font, const TextLayout& layout, float fontSize, Vec2 offset,
                    render::Color32 color) {
    const float scale = context.ToScreen().ScaleX();
    const int pixelSize = static_cast<int>(std::lround(fontSize * scale));
    // A size that rounds to 0 pixels stops here, which also keeps the division below from dividing
    // by zero.
    if (pixelSize < 1 || !font.CanDraw()) return;
    // Rasterised at the whole pixel size nearest to how big they show, then sized back to the
    // layout's font size (the rounding stretches them by under half a pixel).
    const float toLocal = fontSize / static_cast<float>(pixelSize);
    for (const PlacedGlyph& placed : layout.glyphs) {
        // Fetched before the atlas id and uvs are read, so those describe the atlas as it stands
        // after the fetch.
        const Font::AtlasGlyph& glyph = font.Glyph(placed.codepoint, pixelSize);
        if (glyph.empty) continue;
        context.SetTexture(font.Atlas()->Id());
        const Vec2 min = placed.pen + offset + glyph.offset * toLocal;
        // The quad's bottom takes the atlas rectangle's larger y, because atlas rows run downwards
        // while layout y runs up.
        context.AddRect({min, min + glyph.size * toLocal}, font.UvOf({glyph.atlasMin.x, glyph.atlasMax.y}),
                        font.UvOf({glyph.atlasMax.x, glyph.atlasMin.y}), color);
    }
}

Font& TextGraphic::GetFont() const { return _font ? *_font : Font::Default(); }

const TextLayout& TextGraphic::LayoutFor(const ui::Rect& rect) {
    const TextStyle style = FittedStyle(rect);
    const Font& font = GetFont();
    if (!_hasLayout || Content() != _laidText || !(style == _laidStyle) || !(rect == _laidRect) || &font != _laidFont) {
        LayoutText(font, Content(), style, rect, _layout);
        _laidText = Content();
        _laidStyle = style;
        _laidRect = rect;
        _laidFont = &font;
        _hasLayout = true;
    }
    // Draw needs the font size the layout was made at, which with auto-size is not the one in
    // Style().
    _usedStyle = style;
    return _layout;
}

const TextLayout& TextGraphic::Layout() { return LayoutFor(GetRectTransform().LocalRect()); }

Vec2 TextGraphic::PreferredSize() { return MeasureText(GetFont(), Content(), Style()); }

void TextGraphic::Draw(DrawContext& context, const ui::Rect& rect) {
    const TextLayout& layout = LayoutFor(rect);
    if (layout.glyphs.empty() || !GetFont().CanDraw()) return;
    const float fontSize = _usedStyle.fontSize;
    const float outline = OutlineWidth();
    if (outline > 0.0f) {
        const render::Color32 outlineColor = render::ToColor32(OutlineColor() * Tint());
        if (outlineColor.a > 0)
            for (const Vec2& direction : kOutlineDirections)
                DrawTextLayout(context, GetFont(), layout, fontSize, direction * outline, outlineColor);
    }
    const render::Color32 color = DrawColor();
    if (color.a > 0) DrawTextLayout(context, GetFont(), layout, fontSize, Vec2(0.0f), color);
}

// The clamp keeps a text alpha above 1 from strengthening the outline; outline alpha 0.8 with text
// alpha 0.5 gives 0.4.
Vec4 Text::OutlineColor() const { return Vec4(Vec3(outlineColor), outlineColor.w * std::clamp(color.w, 0.0f, 1.0f)); }

TextStyle Text::Style() const { return {static_cast<float>(fontSize), alignment, wrap, lineSpacing, 0.0f}; }

TextStyle RichText::Style() const { return {fontSize, alignment, wordWrap, lineSpacing, characterSpacing}; }

TextStyle RichText::FittedStyle(const ui::Rect& rect) {
    TextStyle style = Style();
    if (!autoSize) return style;
    // Only the rectangle's size counts here: moving it shifts the glyphs but does not change
    // whether they fit.
    if (_fitText != text || !(_fitStyle == style) || _fitSize != rect.Size()) {
        static thread_local TextLayout probe;
        const Font& font = GetFont();
        // Sorted, so limits given the wrong way round still make a valid range.
        float lo = std::min(fontSizeMin, fontSizeMax), hi = std::max(fontSizeMin, fontSizeMax);
        TextStyle trial = style;
        // The largest size is tried first; if it fits, no search is needed.
        trial.fontSize = hi;
        LayoutText(font, text, trial, rect, probe);
        if (!Fits(probe, rect)) {
            // Invariant: lo is the answer when nothing larger fits (the minimum may still overflow).
            for (int i = 0; i < kFitIterations; ++i) {
                // With 18 to 72 the first trial is 45; if that fits, the next is 58.5, otherwise
                // 31.5.
                trial.fontSize = (lo + hi) * 0.5f;
                LayoutText(font, text, trial, rect, probe);
                (Fits(probe, rect) ? lo : hi) = trial.fontSize;
            }
            hi = lo;
        }
        _fitText = text;
        _fitStyle = style;
        _fitSize = rect.Size();
        _fitted = hi;
    }
    style.fontSize = _fitted;
    return style;
}

float RichText::ResolvedFontSize() { return FittedStyle(GetRectTransform().LocalRect()).fontSize; }

}  // namespace engine::ui
