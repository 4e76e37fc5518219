#pragma once
// TrueType fonts: metrics for layout and a glyph atlas (a CPU texture) for drawing.
//
// Sizes are font sizes: the em square's height in the unit the caller lays out in (canvas units
// for widgets, pixels for labels). Metrics scale linearly with the size, so layout does not
// depend on the screen; glyphs are rasterised at the pixel size they appear at.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/math.h"
#include "engine/render/draw2d.h"

namespace engine::ui {

// Debian's fonts-dejavu-core path; the environment variable overrides it.
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kFontPathVariable = "PILLOWHOP_FONT";

// PILLOWHOP_FONT when set and not empty, else kDefaultFontPath.
std::string DefaultFontPath();

class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Font {
public:
    // A glyph in the atlas. `offset` and `size` are pixels from the pen on the baseline (y up);
    // `atlasMin`/`atlasMax` its pixels in the atlas (row 0 is v = 0). Empty for blanks.
    struct AtlasGlyph {
        Vec2 offset{0.0f};
        Vec2 size{0.0f};
        Vec2 atlasMin{0.0f};
        Vec2 atlasMax{0.0f};
        bool empty = true;
    };

    // Reads a TrueType file; throws FontError naming the path and the problem.
    static std::shared_ptr<Font> LoadFile(const std::filesystem::path& path);
    // A font with fixed metrics (an advance of half the size) that draws nothing: what layout uses
    // when the real font cannot be read, so text keeps its place and content.
    static std::shared_ptr<Font> StandIn();
    // The font at DefaultFontPath(), read on first use. If it cannot be read, the error (path,
    // reason, and the variable that overrides the path) is logged once and the stand-in is used.
    static Font& Default();
    // Forgets the default font, so the next Default() reads the path again (tests, settings).
    static void ResetDefault();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // False for the stand-in.
    bool CanDraw() const;
    // The file it was read from; empty for the stand-in.
    const std::string& Source() const;

    float Ascent(float size) const;   // above the baseline, positive
    float Descent(float size) const;  // below the baseline, negative
    // Baseline to baseline.
    float LineHeight(float size) const;
    float Advance(char32_t codepoint, float size) const;
    float Kerning(char32_t left, char32_t right, float size) const;

    // Rasterises on first use. A glyph that no longer fits in the largest atlas comes back empty
    // (with one warning).
    const AtlasGlyph& Glyph(char32_t codepoint, int pixelSize);
    // nullptr until the first glyph is rasterised, and for the stand-in.
    const render::CpuTexture* Atlas() const;
    Vec2 UvOf(Vec2 atlasPixel) const;
    // Counts atlas resizes of every font: uvs handed out before a resize are stale, so a draw
    // pass that saw the count change draws again.
    static uint64_t AtlasResizes();

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine::ui
