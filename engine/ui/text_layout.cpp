/*
 * Decodes UTF-8 and places one glyph per character in a rectangle, with y running up. LayoutText
 * works in two passes: the first breaks the text into lines with pens counted from each line's
 * start, and the second moves whole lines to their aligned place, which needs the line widths and
 * count from the first. MeasureText runs the same code and keeps only the size, so measuring and
 * drawing agree on where lines break.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>

#include "engine/ui/internal/font.h"

namespace engine::ui {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
constexpr float kFitSlack = 1e-3f;

// Only these two allow a break between words; a no-break space counts as part of a word.
bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }

// The share of a line's free width that goes to its left.
float Horizontal(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter: return 0.5f;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight: return 1.0f;
        default: return 0.0f;
    }
}

// Relies on the enum listing the anchors row by row, three to a row: MiddleRight is 5, and 5 / 3
// gives 1.
int Vertical(TextAnchor a) { return static_cast<int>(a) / 3; }  // 0 upper, 1 middle, 2 lower

// Measures from the first pen to the end of the last non-blank glyph, so character spacing after
// that glyph is not counted. A line of blanks is 0 wide.
float LineWidth(const std::vector<PlacedGlyph>& glyphs, size_t first, size_t end) {
    while (end > first && IsBlank(glyphs[end - 1].codepoint)) --end;
    return end > first ? glyphs[end - 1].pen.x + glyphs[end - 1].advance - glyphs[first].pen.x : 0.0f;
}
}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // The lead byte's top bits give the number of bytes that follow; a stray continuation byte
        // gives 0 and is replaced.
        const int extra = (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : 0;
        if (extra == 0 || i + static_cast<size_t>(extra) >= s.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes. E2
        // 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
        char32_t c = b & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (next & 0x3F);
        }
        static constexpr char32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
        // Also rejects sequences longer than needed, surrogates and values past Unicode's end. C0
        // 80 decodes to 0, below 0x80, so each of its two bytes becomes a replacement.
        if (!valid || c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

void LayoutText(const Font& font, std::string_view utf8, const TextStyle& style, const Rect& rect, TextLayout& out) {
    out.glyphs.clear();
    out.lines.clear();
    out.size = Vec2(0.0f);
    if (utf8.empty()) return;
    const float size = style.fontSize;
    // A rectangle without positive width turns wrapping off instead of breaking after every glyph.
    const float maxWidth = style.wrap && rect.Width() > 0.0f ? rect.Width() : kInfinity;
    const std::u32string text = DecodeUtf8(utf8);

    // Pass 1: lines with pens relative to the line start.
    size_t lineStart = 0;
    float x = 0.0f;
    char32_t previous = 0;
    ptrdiff_t lastBlank = -1;  // in out.glyphs, within the current line
    const auto endLine = [&](size_t end) {
        out.lines.push_back({static_cast<uint32_t>(lineStart), static_cast<uint32_t>(end - lineStart),
                             LineWidth(out.glyphs, lineStart, end), 0.0f});
    };
    for (const char32_t c : text) {
        if (c == U'\n') {
            endLine(out.glyphs.size());
            lineStart = out.glyphs.size();
            x = 0.0f;
            previous = 0;
            lastBlank = -1;
            continue;
        }
        const float advance = font.Advance(c, size);
        if (previous) x += font.Kerning(previous, c, size);
        // Blanks never start a new line but may hang past the edge. The first glyph of a line is
        // placed however wide it is, so a narrow rectangle still gets one glyph per line.
        if (!IsBlank(c) && out.glyphs.size() > lineStart && x + advance > maxWidth + kFitSlack) {
            if (lastBlank >= 0) {
                // Move the word after the last blank to a new line; the blanks stay behind.
                const size_t wordStart = static_cast<size_t>(lastBlank) + 1;
                size_t blanksStart = static_cast<size_t>(lastBlank);
                while (blanksStart > lineStart && IsBlank(out.glyphs[blanksStart - 1].codepoint)) --blanksStart;
                endLine(blanksStart);
                // With advances of 10 and width 45, "ab cd" overflows at d: c moves from 30 to 0
                // and x from 40 to 10. If the overflowing character directly follows the blank, no
                // glyph needs moving and x itself becomes 0.
                const float shift = wordStart < out.glyphs.size() ? out.glyphs[wordStart].pen.x : x;

                out.glyphs.erase(out.glyphs.begin() + static_cast<ptrdiff_t>(blanksStart),
                                 out.glyphs.begin() + static_cast<ptrdiff_t>(wordStart));
                // With the blanks erased, the moved word begins where they did.
                lineStart = blanksStart;
                for (size_t i = lineStart; i < out.glyphs.size(); ++i) out.glyphs[i].pen.x -= shift;
                x -= shift;
            } else {
                // No blank to break at, so the word is split before this character.
                endLine(out.glyphs.size());
                lineStart = out.glyphs.size();
                x = 0.0f;
            }
            // The old index belongs to the line just ended and must not be used for the next
            // break.
            lastBlank = -1;
        }
        if (IsBlank(c)) lastBlank = static_cast<ptrdiff_t>(out.glyphs.size());
        out.glyphs.push_back({c, {x, 0.0f}, advance});
        x += advance + style.characterSpacing;
        previous = c;
    }
    // Closes the last line, so there is at least one; a text ending in '\n' gets an empty line
    // here.
    endLine(out.glyphs.size());

    // Pass 2: place the lines in the rectangle.
    const float ascent = font.Ascent(size);
    const float lineHeight = font.LineHeight(size) * style.lineSpacing;
    // Three lines with ascent 10, descent -3 and line height 15 take 13 + 2 * 15 = 43.
    const float height = ascent - font.Descent(size) + lineHeight * static_cast<float>(out.lines.size() - 1);
    const int vertical = Vertical(style.alignment);
    const float top = vertical == 0   ? rect.max.y
                      : vertical == 1 ? rect.Center().y + height * 0.5f
                                      : rect.min.y + height;
    const float horizontal = Horizontal(style.alignment);
    float widest = 0.0f;
    for (size_t i = 0; i < out.lines.size(); ++i) {
        TextLine& line = out.lines[i];
        line.baseline = top - ascent - lineHeight * static_cast<float>(i);
        // A line wider than the rectangle has negative free space: centred it overhangs both sides
        // equally, right-aligned it runs out on the left.
        const float left = rect.min.x + (rect.Width() - line.width) * horizontal;
        for (uint32_t g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) {
            out.glyphs[g].pen.x += left;
            out.glyphs[g].pen.y = line.baseline;
        }
        widest = std::max(widest, line.width);
    }
    out.size = {widest, height};
}

Vec2 MeasureText(const Font& font, std::string_view utf8, const TextStyle& style, float wrapWidth) {
    TextLayout layout;
    TextStyle measuring = style;
    measuring.wrap = wrapWidth < kInfinity;
    // The wrap setting follows wrapWidth, not the style. A width of 0 or less does not wrap, as
    // LayoutText ignores such widths.
    LayoutText(font, utf8, measuring, Rect{Vec2(0.0f), Vec2(measuring.wrap ? wrapWidth : 0.0f, 0.0f)}, layout);
    return layout.size;
}

}  // namespace engine::ui
