#pragma once
// Text layout: UTF-8 decoding, measuring, word wrap and alignment in a rectangle.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace engine::ui {

class Font;

enum class TextAnchor : int32_t {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

struct TextStyle {
    float fontSize = 14.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Breaks lines at spaces to fit the rectangle's width (a word wider than it breaks anywhere).
    // Without it only '\n' breaks. Text may run past the rectangle's bottom either way.
    bool wrap = true;
    float lineSpacing = 1.0f;       // times the font's line height
    float characterSpacing = 0.0f;  // added after every character, in layout units
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct PlacedGlyph {
    char32_t codepoint = 0;
    Vec2 pen{0.0f};  // where the glyph's origin sits on its baseline, layout units
    float advance = 0.0f;
};

struct TextLine {
    uint32_t firstGlyph = 0;
    uint32_t glyphCount = 0;
    float width = 0.0f;     // without trailing blanks
    float baseline = 0.0f;  // y of the baseline
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;  // blanks at line breaks are left out
    std::vector<TextLine> lines;
    // Width of the widest line; height from the first line's ascent to the last line's descent.
    Vec2 size{0.0f};
};

// Invalid bytes decode as U+FFFD, one per byte, so nothing is silently dropped.
std::u32string DecodeUtf8(std::string_view utf8);

// Lays `utf8` out in `rect` (its width wraps, its edges align). Empty text has no lines.
void LayoutText(const Font& font, std::string_view utf8, const TextStyle& style, const Rect& rect, TextLayout& out);
// The size the text takes when wrapped at `wrapWidth` (kInfinity: only at '\n').
Vec2 MeasureText(const Font& font, std::string_view utf8, const TextStyle& style, float wrapWidth = kInfinity);

}  // namespace engine::ui
