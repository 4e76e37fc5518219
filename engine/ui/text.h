#pragma once
// Text widgets. Text is the plain one; RichText is the second kind (what the game's GenericText
// writes when told to), with an outline and auto-sizing. Both lay out in their rectangle with the
// default font (font.h) unless given another, and keep their layout until something it depends
// on changes.

#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine::ui {

class Font;

// Draws the glyphs of `layout` (laid out at `fontSize`) moved by `offset`, rasterised at the pixel
// size the context's scale gives them.
void DrawTextLayout(DrawContext& context, Font& font, const TextLayout& layout, float fontSize, Vec2 offset,
                    render::Color32 color);

// What Text and RichText share: the font, the cached layout and glyph drawing.
class TextGraphic : public Graphic {
public:
    // nullptr: the default font.
    void SetFont(std::shared_ptr<Font> font) { _font = std::move(font); }
    Font& GetFont() const;

    // The layout in the current rectangle.
    const TextLayout& Layout();
    // The size the text wants: unwrapped, at the style's font size.
    Vec2 PreferredSize();

    void Draw(DrawContext& context, const ui::Rect& rect) override;

protected:
    virtual const std::string& Content() const = 0;
    virtual TextStyle Style() const = 0;
    // The style after fitting to `rect` (auto-size); the plain style by default.
    virtual TextStyle FittedStyle(const ui::Rect& rect) {
        (void)rect;
        return Style();
    }
    // Outline pass of RichText: drawn before the glyphs, offset in eight directions.
    virtual float OutlineWidth() const { return 0.0f; }
    virtual Vec4 OutlineColor() const { return Vec4(0.0f); }

    const TextLayout& LayoutFor(const ui::Rect& rect);

private:
    std::shared_ptr<Font> _font;
    TextLayout _layout;
    // What _layout was made from.
    std::string _laidText;
    TextStyle _laidStyle;
    ui::Rect _laidRect;
    const Font* _laidFont = nullptr;
    bool _hasLayout = false;
    TextStyle _usedStyle;
};

class Text : public TextGraphic {
public:
    std::string text;
    int32_t fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;
    float outlineWidth = 0.0f;  // canvas units; 0 draws no outline
    // Its alpha is scaled by the text colour's, so a text faded through its colour takes its outline along.
    Vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};

    void SetText(std::string value) { text = std::move(value); }
    const std::string& GetText() const { return text; }

protected:
    const std::string& Content() const override { return text; }
    TextStyle Style() const override;
    float OutlineWidth() const override { return outlineWidth; }
    Vec4 OutlineColor() const override;
};

class RichText : public TextGraphic {
public:
    std::string text;
    float fontSize = 36.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = true;
    float lineSpacing = 1.0f;
    float characterSpacing = 0.0f;
    float outlineWidth = 0.0f;  // canvas units; 0 draws no outline
    Vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    // The largest size in [fontSizeMin, fontSizeMax] at which the text fits its rectangle.
    bool autoSize = false;
    float fontSizeMin = 18.0f;
    float fontSizeMax = 72.0f;

    void SetText(std::string value) { text = std::move(value); }
    const std::string& GetText() const { return text; }
    // The size drawn: fontSize, or the fitted size with autoSize.
    float ResolvedFontSize();

protected:
    const std::string& Content() const override { return text; }
    TextStyle Style() const override;
    TextStyle FittedStyle(const ui::Rect& rect) override;
    float OutlineWidth() const override { return outlineWidth; }
    Vec4 OutlineColor() const override { return outlineColor; }

private:
    // The fit is searched again only when what it depends on changes.
    std::string _fitText;
    TextStyle _fitStyle;
    Vec2 _fitSize{-1.0f};
    float _fitted = 0.0f;
};

}  // namespace engine::ui
