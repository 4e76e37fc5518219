/*
 * Turns a TrueType file into layout metrics and glyph pictures through stb_truetype. LoadFile
 * fills an Impl; the metric calls then scale font units to the size asked for, while Glyph
 * rasterises a codepoint on first request and packs it into an atlas that doubles in height as it
 * fills. Glyph positions are kept in atlas pixels and become uvs only in UvOf, so a resize leaves
 * stored glyphs valid but makes earlier uvs stale. A font without a file answers from fixed
 * proportions and yields empty glyphs, so layout still works.
 */
#include "engine/ui/internal/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"

namespace engine::ui {

namespace {
constexpr int kAtlasWidth = 1024;
constexpr int kFirstAtlasHeight = 256;
constexpr int kMaxAtlasHeight = 4096;
constexpr int kPadding = 1;
constexpr float kStandInAscent = 0.8f, kStandInDescent = -0.2f, kStandInAdvance = 0.5f;

uint64_t gAtlasResizes = 0;

// Packs codepoint and size into one key, the size in the low 16 bits: 'A' (0x41) at 24 pixels
// (0x18) gives 0x410018.
uint64_t GlyphKey(char32_t codepoint, int pixelSize) {
    return (static_cast<uint64_t>(codepoint) << 16) | static_cast<uint64_t>(pixelSize & 0xffff);
}
}  // namespace

std::string DefaultFontPath() {
    const char* fromEnvironment = std::getenv(kFontPathVariable);
    return fromEnvironment && *fromEnvironment ? std::string(fromEnvironment) : std::string(kDefaultFontPath);
}

struct Font::Impl {
    bool real = false;
    std::string source;
    // stb_truetype keeps a pointer to these bytes in `info` rather than a copy, so they must stay
    // unchanged for as long as the font is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float emScale = 1.0f;  // font units to a size of 1
    int ascent = 0, descent = 0, lineGap = 0;
    mutable std::unordered_map<char32_t, int> glyphIndices;
    mutable std::unordered_map<char32_t, int> advances;

    std::unique_ptr<render::CpuTexture> atlas;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs;
    // The packing cursor: glyphs go left to right along a shelf, and shelfHeight, the tallest so
    // far on it, sets where the next shelf starts.
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    bool warnedFull = false;
    std::vector<unsigned char> bitmap;

    int GlyphIndex(char32_t codepoint) const {
        auto [it, inserted] = glyphIndices.try_emplace(codepoint, 0);
        if (inserted) it->second = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
        return it->second;
    }

    // A free spot of w x h pixels, growing the atlas downwards when needed.
    bool Reserve(int w, int h, int& x, int& y) {
        if (!atlas) atlas = std::make_unique<render::CpuTexture>(kAtlasWidth, kFirstAtlasHeight);
        if (w > kAtlasWidth) return false;
        // A glyph that would cross the right edge opens a new shelf: at shelfX 1000 a width of 30
        // reaches 1030, past 1024, so it starts at x 0 below the old shelf.
        if (shelfX + w > kAtlasWidth) {
            shelfY += shelfHeight;
            shelfX = 0;
            shelfHeight = 0;
        }
        // One doubling may not be enough for a tall glyph, hence the loop. Heights run 256, 512,
        // 1024, 2048, 4096; the next would be 8192 and is refused.
        while (shelfY + h > atlas->Height()) {
            const int grown = atlas->Height() * 2;
            if (grown > kMaxAtlasHeight) return false;
            // The width stays the same, so the old rows can be copied to the front as one block
            // and glyphs keep their pixel positions.
            std::vector<uint8_t> pixels(static_cast<size_t>(kAtlasWidth) * static_cast<size_t>(grown) * 4, 0);
            std::copy(atlas->Pixels().begin(), atlas->Pixels().end(), pixels.begin());
            atlas->SetPixels(kAtlasWidth, grown, pixels.data());
            ++gAtlasResizes;
        }
        x = shelfX;
        y = shelfY;
        shelfX += w;
        shelfHeight = std::max(shelfHeight, h);
        return true;
    }

    AtlasGlyph Rasterise(char32_t codepoint, int pixelSize) {
        AtlasGlyph glyph;
        const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
        const int index = GlyphIndex(codepoint);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Rows count downwards from the baseline here: a box from y0 = -10 to y1 = 3 is 13 pixels
        // tall and reaches 3 below the baseline, giving offset.y = -3.
        stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        if (w <= 0 || h <= 0) return glyph;
        int ax = 0, ay = 0;
        if (!Reserve(w + kPadding, h + kPadding, ax, ay)) {
            if (!warnedFull) {
                log::Warning("font {}: the glyph atlas is full ({}x{} pixels); further glyphs are not drawn", source,
                             kAtlasWidth, kMaxAtlasHeight);
                warnedFull = true;
            }
            return glyph;
        }
        bitmap.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        stbtt_MakeGlyphBitmap(&info, bitmap.data(), w, h, w, scale, scale, index);
        std::vector<uint8_t>& pixels = atlas->Pixels();
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                uint8_t* p = &pixels[(static_cast<size_t>(ay + row) * kAtlasWidth + static_cast<size_t>(ax + col)) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = bitmap[static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(col)];
            }
        atlas->MarkChanged();
        // stb's box has y down from the baseline; ours runs up.
        glyph.offset = {static_cast<float>(x0), static_cast<float>(-y1)};
        glyph.size = {static_cast<float>(w), static_cast<float>(h)};
        glyph.atlasMin = {static_cast<float>(ax), static_cast<float>(ay)};
        glyph.atlasMax = {static_cast<float>(ax + w), static_cast<float>(ay + h)};
        glyph.empty = false;
        return glyph;
    }
};

namespace {
// Never destroyed: its atlas texture must not outlive the renderer's texture table, which is
// itself a function-local static torn down at exit in an order we do not control.
std::shared_ptr<Font>& DefaultSlot() {
    static auto* font = new std::shared_ptr<Font>();
    return *font;
}
}  // namespace

Font::Font(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::LoadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FontError("font " + path.string() + ": cannot open the file");
    auto impl = std::make_unique<Impl>();
    impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (impl->data.empty()) throw FontError("font " + path.string() + ": the file is empty");
    const int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    // The bytes are already in their final place: moving the unique_ptr later does not move the
    // Impl, so the pointer in `info` holds.
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset))
        throw FontError("font " + path.string() + ": not a TrueType font");
    impl->real = true;
    impl->source = path.string();
    impl->emScale = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    return std::shared_ptr<Font>(new Font(std::move(impl)));
}

std::shared_ptr<Font> Font::StandIn() { return std::shared_ptr<Font>(new Font(std::make_unique<Impl>())); }

Font& Font::Default() {
    std::shared_ptr<Font>& slot = DefaultSlot();
    if (!slot) {
        const std::string path = DefaultFontPath();
        try {
            slot = LoadFile(path);
        } catch (const FontError& e) {
            log::Error("{} (set {} to a TrueType file to use another); text is laid out but not drawn", e.what(),
                       kFontPathVariable);
            slot = StandIn();
        }
    }
    return *slot;
}

// The slot owns the font behind the reference Default() hands out, so a Font& obtained earlier
// must not be used after this.
void Font::ResetDefault() { DefaultSlot().reset(); }

bool Font::CanDraw() const { return _impl->real; }
const std::string& Font::Source() const { return _impl->source; }

float Font::Ascent(float size) const {
    return _impl->real ? static_cast<float>(_impl->ascent) * _impl->emScale * size : kStandInAscent * size;
}

float Font::Descent(float size) const {
    return _impl->real ? static_cast<float>(_impl->descent) * _impl->emScale * size : kStandInDescent * size;
}

float Font::LineHeight(float size) const {
    if (!_impl->real) return (kStandInAscent - kStandInDescent) * size;
    return static_cast<float>(_impl->ascent - _impl->descent + _impl->lineGap) * _impl->emScale * size;
}

float Font::Advance(char32_t codepoint, float size) const {
    if (!_impl->real) return kStandInAdvance * size;
    auto [it, inserted] = _impl->advances.try_emplace(codepoint, 0);
    if (inserted) {
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&_impl->info, _impl->GlyphIndex(codepoint), &advance, &bearing);
        it->second = advance;
    }
    return static_cast<float>(it->second) * _impl->emScale * size;
}

float Font::Kerning(char32_t left, char32_t right, float size) const {
    if (!_impl->real) return 0.0f;
    const int kern = stbtt_GetGlyphKernAdvance(&_impl->info, _impl->GlyphIndex(left), _impl->GlyphIndex(right));
    return static_cast<float>(kern) * _impl->emScale * size;
}

const Font::AtlasGlyph& Font::Glyph(char32_t codepoint, int pixelSize) {
    static const AtlasGlyph kEmpty;
    if (!_impl->real || pixelSize <= 0) return kEmpty;
    const uint64_t key = GlyphKey(codepoint, std::min(pixelSize, 0xffff));
    auto it = _impl->glyphs.find(key);
    // Empty results are stored too, so a blank or a glyph that found no room is not tried again.
    // An unordered_map keeps its elements in place when it grows, so references returned earlier
    // stay valid while the font lives.
    if (it == _impl->glyphs.end()) it = _impl->glyphs.emplace(key, _impl->Rasterise(codepoint, pixelSize)).first;
    return it->second;
}

uint64_t Font::AtlasResizes() { return gAtlasResizes; }

const render::CpuTexture* Font::Atlas() const { return _impl->atlas.get(); }

// Divides by the atlas's present size, so request the glyphs before converting: pixel (512, 64) is
// (0.5, 0.25) in a 1024x256 atlas but (0.5, 0.125) once the height is 512.
Vec2 Font::UvOf(Vec2 atlasPixel) const {
    if (!_impl->atlas) return Vec2(0.0f);
    return atlasPixel / Vec2(static_cast<float>(_impl->atlas->Width()), static_cast<float>(_impl->atlas->Height()));
}

}  // namespace engine::ui
