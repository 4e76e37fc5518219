#pragma once
// The 2D draw list that the UI fills each frame and the renderer draws after the 3D scene.
//
// Coordinates are pixels in the screen convention of engine/core/screen.h: origin at the
// bottom-left corner, x right, y up. Triangles may wind either way (no culling). A command draws
// `indexCount` indices from `indexOffset` with one texture (0 = plain white, so the vertex colour
// shows as is) and an optional clip rectangle. Textures are CPU images, uploaded by the renderer
// when first seen and again whenever their version changes.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine::render {

using TextureId = uint32_t;
// Draws with the vertex colour alone.
inline constexpr TextureId kWhiteTexture = 0;

// 8-bit straight (not premultiplied) alpha.
struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(Color32, Color32) = default;
};

// From a float colour (0..1 per channel, clamped), as content stores colours.
Color32 ToColor32(Vec4 color);

struct Vertex2D {
    Vec2 position{0.0f};  // pixels, bottom-left origin
    Vec2 uv{0.0f};        // 0..1; v = 0 is the first row of the texture's pixels
    Color32 color;
};

// A clip rectangle in pixels (bottom-left origin); an empty one (width or height 0) clips nothing.
struct ClipRect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    bool IsEmpty() const { return max.x <= min.x || max.y <= min.y; }
    friend bool operator==(const ClipRect&, const ClipRect&) = default;
};

struct DrawCommand2D {
    TextureId texture = kWhiteTexture;
    uint32_t indexOffset = 0;
    uint32_t indexCount = 0;
    ClipRect clip;
};

class DrawList2D {
public:
    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCommand2D> commands;

    // Keeps the capacity, so a steady UI does not allocate each frame.
    void Clear();
    bool Empty() const { return indices.empty(); }

    // Later primitives go under this texture and clip; a change starts a new command.
    void SetTexture(TextureId texture) { _texture = texture; }
    void SetClip(ClipRect clip) { _clip = clip; }
    void ClearClip() { _clip = {}; }
    TextureId CurrentTexture() const { return _texture; }
    ClipRect CurrentClip() const { return _clip; }

    // An axis-aligned rectangle from `min` to `max` (pixels) in one colour, untextured.
    void AddRect(Vec2 min, Vec2 max, Color32 color);
    // A textured rectangle with the current texture; uvMin goes with `min`.
    void AddImage(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color32 tint);
    // Any four corners in order (a rotated or skewed quad) with their uvs.
    void AddQuad(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c, const Vertex2D& d);
    void AddTriangle(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c);
    // Raw geometry: `localIndices` index into `newVertices` (0-based).
    void AddMesh(const Vertex2D* newVertices, uint32_t vertexCount, const uint32_t* localIndices, uint32_t indexCount);

private:
    // The command that receives the next indices, started when texture or clip changed.
    DrawCommand2D& Current();

    TextureId _texture = kWhiteTexture;
    ClipRect _clip;
};

// An RGBA8 image that the UI draws from (a font atlas, an icon). Each texture has a unique id for
// the process' life, looked up by the renderer with Find. Change the pixels through Pixels() and
// then call MarkChanged, or through SetPixels: the version goes up and the renderer uploads again.
// Not copyable: the id is the image's identity.
class CpuTexture {
public:
    // Width and height in pixels, at least 1; filled with transparent black.
    CpuTexture(int width, int height);
    ~CpuTexture();
    CpuTexture(const CpuTexture&) = delete;
    CpuTexture& operator=(const CpuTexture&) = delete;

    TextureId Id() const { return _id; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    // Rows from the first (v = 0) to the last, 4 bytes a pixel, no padding.
    std::vector<uint8_t>& Pixels() { return _pixels; }
    const std::vector<uint8_t>& Pixels() const { return _pixels; }
    // Replaces the image, size included; `rgba` holds width * height * 4 bytes.
    void SetPixels(int width, int height, const uint8_t* rgba);
    void MarkChanged() { ++_version; }
    uint64_t Version() const { return _version; }
    // Nearest-pixel sampling instead of linear (pixel art, exact read-backs).
    bool nearestFilter = false;

    // nullptr once the texture has been destroyed, or for kWhiteTexture.
    static const CpuTexture* Find(TextureId id);

private:
    TextureId _id;
    int _width;
    int _height;
    uint64_t _version = 1;
    std::vector<uint8_t> _pixels;
};

// Something that draws 2D after the 3D scene (the UI canvas). The renderer calls Build2D once per
// frame, in registration order, each into its own cleared list.
class Overlay2DSource {
public:
    virtual ~Overlay2DSource() = default;
    virtual void Build2D(DrawList2D& list, Vec2 screenPixels) = 0;
};

}  // namespace engine::render
