/*
 * Collects 2D geometry into shared vertex, index and command arrays, and keeps the process-wide
 * registry of CPU textures. The shape helpers all end in AddMesh, which asks Current for the
 * command matching the present texture and clip, so neighbouring shapes with equal state share one
 * draw. Each texture enters the registry under a new id when constructed and leaves it when
 * destroyed, which is how Find tells a live id from a dead one.
 */
#include "engine/render/draw2d.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace engine::render {

namespace {
// Rounds to the nearest byte instead of truncating: 0.5 gives 127.5, which becomes 128. Clamping
// first keeps the narrowing cast within 0..255.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Holds plain pointers and owns none of them. Ids start at 1 because 0 is kWhiteTexture, and they
// are handed out in rising order, so a destroyed texture's id is not passed to the next one.
struct TextureTable {
    TextureId next = 1;
    std::unordered_map<TextureId, const CpuTexture*> live;
};
TextureTable& Table() {
    static TextureTable table;
    return table;
}
}  // namespace

Color32 ToColor32(Vec4 c) { return {ToByte(c.x), ToByte(c.y), ToByte(c.z), ToByte(c.w)}; }

void DrawList2D::Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
    _texture = kWhiteTexture;
    _clip = {};
}

DrawCommand2D& DrawList2D::Current() {
    if (commands.empty() || commands.back().texture != _texture || !(commands.back().clip == _clip)) {
        // A command without indices is retargeted rather than left behind as an empty draw; its
        // offset is still right.
        if (!commands.empty() && commands.back().indexCount == 0) {
            commands.back().texture = _texture;
            commands.back().clip = _clip;
        } else {
            commands.push_back({_texture, static_cast<uint32_t>(indices.size()), 0, _clip});
        }
    }
    return commands.back();
}

void DrawList2D::AddMesh(const Vertex2D* newVertices, uint32_t vertexCount, const uint32_t* localIndices,
                         uint32_t indexCount) {
    // Fetched before any index is appended, so a new command's offset is the index count so far.
    // `base` then shifts the local indices: with 8 vertices stored, local 2 becomes 10.
    DrawCommand2D& command = Current();
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), newVertices, newVertices + vertexCount);
    for (uint32_t i = 0; i < indexCount; ++i) {
        if (localIndices[i] >= vertexCount)
            throw std::out_of_range("DrawList2D::AddMesh: index " + std::to_string(localIndices[i]) + " of " +
                                    std::to_string(vertexCount) + " vertices");
        indices.push_back(base + localIndices[i]);
    }
    command.indexCount += indexCount;
}

void DrawList2D::AddQuad(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c, const Vertex2D& d) {
    const Vertex2D quad[4] = {a, b, c, d};
    static constexpr uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    AddMesh(quad, 4, kQuad, 6);
}

void DrawList2D::AddTriangle(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c) {
    const Vertex2D tri[3] = {a, b, c};
    static constexpr uint32_t kTri[3] = {0, 1, 2};
    AddMesh(tri, 3, kTri, 3);
}

void DrawList2D::AddImage(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color32 tint) {
    AddQuad({min, uvMin, tint}, {{max.x, min.y}, {uvMax.x, uvMin.y}, tint}, {max, uvMax, tint},
            {{min.x, max.y}, {uvMin.x, uvMax.y}, tint});
}

void DrawList2D::AddRect(Vec2 min, Vec2 max, Color32 color) {
    const TextureId saved = _texture;
    // Borrows the white texture and puts the caller's back; the clip stays in force.
    _texture = kWhiteTexture;
    AddImage(min, max, {0, 0}, {1, 1}, color);
    _texture = saved;
}

CpuTexture::CpuTexture(int width, int height) : _id(0), _width(0), _height(0) {
    if (width < 1 || height < 1)
        throw std::invalid_argument("CpuTexture: size " + std::to_string(width) + "x" + std::to_string(height) +
                                    " must be at least 1x1");
    _width = width;
    _height = height;
    _pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    TextureTable& table = Table();
    _id = table.next++;
    table.live[_id] = this;
}

CpuTexture::~CpuTexture() { Table().live.erase(_id); }

void CpuTexture::SetPixels(int width, int height, const uint8_t* rgba) {
    if (width < 1 || height < 1)
        throw std::invalid_argument("CpuTexture::SetPixels: size " + std::to_string(width) + "x" +
                                    std::to_string(height) + " must be at least 1x1");
    _width = width;
    _height = height;
    _pixels.assign(rgba, rgba + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    MarkChanged();
}

const CpuTexture* CpuTexture::Find(TextureId id) {
    const TextureTable& table = Table();
    const auto it = table.live.find(id);
    return it == table.live.end() ? nullptr : it->second;
}

}  // namespace engine::render
