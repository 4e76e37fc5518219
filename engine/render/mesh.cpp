/*
 * Generates, validates and deforms triangle meshes. The Make functions fill a MeshData with
 * vertices and normals and leave the winding of triangles to shared helpers that read those
 * normals. A Mesh takes such data over, rejects mismatched counts and indices, fills in missing
 * normals and records the bounds. Primitive and SmallPrimitive build their meshes once and share
 * them, while BlendMesh writes a weighted deformation into a separate MeshData and leaves its base
 * alone.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace engine::render {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

uint32_t AddVertex(MeshData& m, Vec3 p, Vec3 n) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

// Generated surfaces orient their triangles by the normals they already carry, so no generator
// has to get the winding right by hand.
void AddTriangleOutward(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
    // The cross product's direction follows the vertex order. For (0,0,0), (1,0,0), (0,1,0) it is
    // (0,0,1); if the normals point to -z the dot product is negative, and swapping b and c turns
    // the triangle round.
    const Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    const Vec3 outward = m.normals[a] + m.normals[b] + m.normals[c];
    if (glm::dot(face, outward) < 0.0f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// The corners must run around the edge in order, either way round, because the quad is split along
// the diagonal from a to c.
void AddQuadOutward(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    AddTriangleOutward(m, a, b, c);
    AddTriangleOutward(m, a, c, d);
}

// Rows of `columns + 1` vertices; joins each row to the next.
void StitchGrid(MeshData& m, uint32_t first, int rows, int columns) {
    // `rows` counts the gaps, so rows + 1 rows of vertices must already exist from `first` on.
    const auto stride = static_cast<uint32_t>(columns + 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // With 4 columns the stride is 5, so row 1, column 2 starts at vertex 7 and its quad
            // is 7, 8, 13, 12.
            const uint32_t i = first + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(c);
            AddQuadOutward(m, i, i + 1, i + stride + 1, i + stride);
        }
}

std::string Count(size_t n) { return std::to_string(n); }

}  // namespace

// Counting starts at 1, so a fresh id is never 0.
uint64_t NewGeometryId() {
    static uint64_t next = 1;
    return next++;
}

// Sums the face normals at each vertex and then normalises. Triangles that share a vertex are
// smoothed together, so a hard edge needs separate vertices on each side. The indices must be in
// range, as they are used unchecked.
void ComputeNormals(MeshData& data) {
    data.normals.assign(data.positions.size(), Vec3(0.0f));
    for (size_t t = 0; t + 2 < data.indices.size(); t += 3) {
        const uint32_t a = data.indices[t], b = data.indices[t + 1], c = data.indices[t + 2];
        // Unnormalised: larger faces weigh more.
        const Vec3 face = glm::cross(data.positions[b] - data.positions[a], data.positions[c] - data.positions[a]);
        data.normals[a] += face;
        data.normals[b] += face;
        data.normals[c] += face;
    }
    for (Vec3& n : data.normals) {
        const float length = glm::length(n);
        // A vertex that no triangle uses, or whose faces cancel out, has no direction to
        // normalise; it gets straight up instead of a division by about zero.
        n = length > 1e-12f ? n / length : Vec3(0, 1, 0);
    }
}

Mesh::Mesh(MeshData data, std::string name) : _id(NewGeometryId()), _name(std::move(name)), _data(std::move(data)) {
    const size_t n = _data.positions.size();
    const std::string who = "mesh '" + _name + "': ";
    if (_data.indices.size() % 3 != 0)
        throw std::invalid_argument(who + Count(_data.indices.size()) + " indices is not a whole number of triangles");
    for (uint32_t index : _data.indices)
        if (index >= n)
            throw std::invalid_argument(who + "index " + Count(index) + " is past the " + Count(n) + " vertices");
    if (!_data.normals.empty() && _data.normals.size() != n)
        throw std::invalid_argument(who + Count(_data.normals.size()) + " normals for " + Count(n) + " vertices");
    // Position deltas are required for every vertex, but normal deltas may be left out, in which
    // case BlendMesh recomputes the normals.
    for (const BlendShape& shape : _data.blendShapes) {
        if (shape.deltaPositions.size() != n)
            throw std::invalid_argument(who + "blend shape '" + shape.name + "' has " +
                                        Count(shape.deltaPositions.size()) + " position deltas for " + Count(n) +
                                        " vertices");
        if (!shape.deltaNormals.empty() && shape.deltaNormals.size() != n)
            throw std::invalid_argument(who + "blend shape '" + shape.name + "' has " +
                                        Count(shape.deltaNormals.size()) + " normal deltas for " + Count(n) +
                                        " vertices");
    }
    // This has to follow the index check, because ComputeNormals uses the indices as subscripts.
    if (_data.normals.empty()) ComputeNormals(_data);
    // Without vertices there is no front() to start from, so the bounds keep their initial values.
    if (n > 0) {
        _min = _max = _data.positions.front();
        for (const Vec3& p : _data.positions) {
            _min = glm::min(_min, p);
            _max = glm::max(_max, p);
        }
    }
}

// The first match wins when names repeat; -1 means no shape has that name.
int Mesh::BlendShapeIndex(std::string_view name) const {
    for (size_t i = 0; i < _data.blendShapes.size(); ++i)
        if (_data.blendShapes[i].name == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
    // The enum's numeric value is the position in this array, so the order of the entries must
    // follow the enum. Slot 0 and values past the end give nullptr. The meshes are built on the
    // first call and shared after that.
    static const std::array<std::shared_ptr<const Mesh>, 7> meshes = {
        nullptr,
        std::make_shared<const Mesh>(MakeCube(), "Cube"),
        std::make_shared<const Mesh>(MakeSphere(), "Sphere"),
        std::make_shared<const Mesh>(MakeCapsule(), "Capsule"),
        std::make_shared<const Mesh>(MakeCylinder(), "Cylinder"),
        std::make_shared<const Mesh>(MakePlane(), "Plane"),
        std::make_shared<const Mesh>(MakeQuad(), "Quad"),
    };
    const auto index = static_cast<size_t>(type);
    return index < meshes.size() ? meshes[index] : nullptr;
}

std::shared_ptr<const Mesh> Mesh::SmallPrimitive(PrimitiveType type) {
    // Half the segments: at most kSmallPrimitivePixels across, a silhouette strays from the true
    // curve by under a pixel.
    static const std::array<std::shared_ptr<const Mesh>, 7> meshes = {
        nullptr,
        nullptr,
        std::make_shared<const Mesh>(MakeSphere(12, 8), "Sphere (small)"),
        std::make_shared<const Mesh>(MakeCapsule(12, 4), "Capsule (small)"),
        std::make_shared<const Mesh>(MakeCylinder(12), "Cylinder (small)"),
        nullptr,
        nullptr,
    };
    // Shapes without curves have an empty slot above, so callers must be ready for nullptr.
    const auto index = static_cast<size_t>(type);
    return index < meshes.size() ? meshes[index] : nullptr;
}

// `base` must satisfy the size rules that Mesh checks, since the deltas are indexed by vertex.
// `out` must be another object, because its blend shapes are cleared before those of `base` are
// read.
void BlendMesh(const MeshData& base, const std::vector<float>& weights, MeshData& out) {
    out.positions = base.positions;
    out.normals = base.normals;
    out.indices = base.indices;
    out.blendShapes.clear();
    bool recomputeNormals = false;
    // Surplus weights are ignored, and shapes without a weight stay unapplied.
    const size_t shapes = std::min(weights.size(), base.blendShapes.size());
    for (size_t s = 0; s < shapes; ++s) {
        // Weights are percentages and are not clamped: 50 moves a vertex half its delta, 150 one
        // and a half times, and a negative weight moves it backwards.
        const float w = weights[s] / 100.0f;
        if (w == 0.0f) continue;
        const BlendShape& shape = base.blendShapes[s];
        for (size_t v = 0; v < out.positions.size(); ++v) out.positions[v] += w * shape.deltaPositions[v];
        if (shape.deltaNormals.empty()) {
            // One applied shape without normal deltas is enough to rebuild all normals. That waits
            // until every shape has moved the positions, and it replaces the normal deltas added
            // by other shapes.
            recomputeNormals = true;
        } else {
            for (size_t v = 0; v < out.normals.size(); ++v) out.normals[v] += w * shape.deltaNormals[v];
        }
    }
    if (recomputeNormals) {
        ComputeNormals(out);
        return;
    }
    // Adding deltas changes the lengths, so the normals are made unit length again; one that has
    // shrunk to almost zero is left as it is.
    for (Vec3& n : out.normals) {
        const float length = glm::length(n);
        if (length > 1e-12f) n /= length;
    }
}

// A unit cube with four vertices of its own per face, 24 in all, so that each face keeps a flat
// normal.
MeshData MakeCube() {
    MeshData m;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            const Vec3 n = axes[axis] * sign;
            // Taking the next two axes in turn gives two directions that lie in the face. For +x,
            // u is (0, 0.5, 0) and v is (0, 0, 0.5), so the first corner is (0.5, -0.5, -0.5).
            const Vec3 u = axes[(axis + 1) % 3] * 0.5f;
            const Vec3 v = axes[(axis + 2) % 3] * 0.5f;
            const Vec3 c = n * 0.5f;
            const uint32_t a = AddVertex(m, c - u - v, n);
            AddVertex(m, c + u - v, n);
            AddVertex(m, c + u + v, n);
            AddVertex(m, c - u + v, n);
            AddQuadOutward(m, a, a + 1, a + 2, a + 3);
        }
    return m;
}

namespace {
// A lat-long sphere of radius 0.5 whose upper half is lifted by `lift` and lower half lowered by it
// (a capsule when lift > 0). Rings are per hemisphere.
MeshData MakeRoundBody(int segments, int ringsPerHalf, float lift) {
    MeshData m;
    segments = std::max(segments, 3);
    ringsPerHalf = std::max(ringsPerHalf, 1);
    const uint32_t first = 0;
    int rows = 0;
    for (int half = 0; half < 2; ++half) {
        for (int i = 0; i <= ringsPerHalf; ++i) {
            // Theta runs from 0 at the top pole to pi at the bottom. With 4 rings per half, i = 2
            // is 45 degrees in the upper half and 135 in the lower, while i = 4 above and i = 0
            // below both land on 90.
            const float theta =
                (kPi / 2.0f) * (static_cast<float>(i) / static_cast<float>(ringsPerHalf) + static_cast<float>(half));
            const float offset = half == 0 ? lift : -lift;
            // The last column repeats the first one's position a full turn later, so the grid
            // closes without wrapping its indices.
            for (int j = 0; j <= segments; ++j) {
                const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
                const Vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
                AddVertex(m, n * 0.5f + Vec3(0, offset, 0), n);
            }
            ++rows;
        }
    }
    // Rows ringsPerHalf and ringsPerHalf + 1 are both the equator: stitching them makes the
    // capsule's straight part (degenerate, so harmless, for a sphere).
    StitchGrid(m, first, rows - 1, segments);
    {
        // Drop the zero-area triangles at the poles and, for a sphere, of the doubled equator.
        std::vector<uint32_t> kept;
        // Only the index list is filtered; vertices keep their numbers, so the kept triangles stay
        // valid.
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                       c = m.positions[m.indices[t + 2]];
            if (glm::length(glm::cross(b - a, c - a)) > 1e-9f)
                kept.insert(kept.end(), m.indices.begin() + static_cast<long>(t),
                            m.indices.begin() + static_cast<long>(t) + 3);
        }
        m.indices = std::move(kept);
    }
    return m;
}
}  // namespace

// `rings` counts from pole to pole here and is halved for each hemisphere: 8 gives 4 per half, and
// so does 9.
MeshData MakeSphere(int segments, int rings) { return MakeRoundBody(segments, std::max(rings / 2, 1), 0.0f); }

MeshData MakeCapsule(int segments, int rings) { return MakeRoundBody(segments, rings, 0.5f); }

// Radius 0.5, from y = -1 to 1. The caps do not reuse the side's rim vertices, because their
// normals point along y and not outwards. With 12 segments that makes 26 side vertices and 14 per
// cap, 54 in all.
MeshData MakeCylinder(int segments) {
    MeshData m;
    segments = std::max(segments, 3);
    const uint32_t side = 0;
    for (float y : {1.0f, -1.0f})
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const Vec3 n(std::cos(phi), 0.0f, std::sin(phi));
            AddVertex(m, n * 0.5f + Vec3(0, y, 0), n);
        }
    StitchGrid(m, side, 1, segments);
    for (float y : {1.0f, -1.0f}) {
        const Vec3 n(0, y, 0);
        const uint32_t centre = AddVertex(m, {0, y, 0}, n);
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            AddVertex(m, {0.5f * std::cos(phi), y, 0.5f * std::sin(phi)}, n);
        }
        // The rim vertices directly follow the centre, so the first triangle is centre, centre +
        // 1, centre + 2. The last one ends on the repeated start point, which closes the disc.
        for (int j = 0; j < segments; ++j)
            AddTriangleOutward(m, centre, centre + 1 + static_cast<uint32_t>(j), centre + 2 + static_cast<uint32_t>(j));
    }
    return m;
}

// A 10 by 10 square in the xz plane, facing +y, made of just two triangles.
MeshData MakePlane() {
    MeshData m;
    const Vec3 n(0, 1, 0);
    const uint32_t a = AddVertex(m, {-5, 0, -5}, n);
    AddVertex(m, {5, 0, -5}, n);
    AddVertex(m, {5, 0, 5}, n);
    AddVertex(m, {-5, 0, 5}, n);
    AddQuadOutward(m, a, a + 1, a + 2, a + 3);
    return m;
}

// A 1 by 1 square in the xy plane, facing -z.
MeshData MakeQuad() {
    MeshData m;
    const Vec3 n(0, 0, -1);
    const uint32_t a = AddVertex(m, {-0.5f, -0.5f, 0}, n);
    AddVertex(m, {0.5f, -0.5f, 0}, n);
    AddVertex(m, {0.5f, 0.5f, 0}, n);
    AddVertex(m, {-0.5f, 0.5f, 0}, n);
    AddQuadOutward(m, a, a + 1, a + 2, a + 3);
    return m;
}

// Builds a domed top, a flat bottom and four side walls as separate grids, computes the normals
// from the finished triangles, then adds a blend shape that pushes the top down.
MeshData MakePillow(const PillowShape& shape) {
    MeshData m;
    // With a single segment each vertex would lie on the rim, where puff is 0, and the top could
    // not rise; two give a middle vertex.
    const int sx = std::max(shape.segmentsX, 2), sz = std::max(shape.segmentsZ, 2);
    const float w = shape.size.x, h = shape.size.y, d = shape.size.z;
    constexpr float kRim = 0.2f;  // the seam's height as a fraction of the pillow's
    // 1 in the middle and 0 along all four edges; halfway to one edge (nx = 0.5, nz = 0) it is
    // 0.75.
    auto puff = [](float nx, float nz) { return (1.0f - nx * nx) * (1.0f - nz * nz); };
    auto at = [&](int i, int k, float& nx, float& nz) {
        // Maps grid steps to -1..1: with sx = 4, i = 0, 2 and 4 give -1, 0 and 1.
        nx = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(sx);
        nz = -1.0f + 2.0f * static_cast<float>(k) / static_cast<float>(sz);
    };
    // The top: the rim at kRim of the height, the middle at full height, rounded by a square root.
    const uint32_t top = 0;
    for (int k = 0; k <= sz; ++k)
        for (int i = 0; i <= sx; ++i) {
            float nx, nz;
            at(i, k, nx, nz);
            // For h = 1 the rim lies at -0.5 + 0.2 = -0.3 and the middle at -0.5 + 1 = 0.5.
            const float y = -h / 2.0f + h * (kRim + (1.0f - kRim) * std::sqrt(puff(nx, nz)));
            // This normal is provisional: it orients the triangles and is replaced by
            // ComputeNormals below.
            AddVertex(m, {nx * w / 2.0f, y, nz * d / 2.0f}, {0, 1, 0});
        }
    StitchGrid(m, top, sz, sx);
    const uint32_t topCount = static_cast<uint32_t>(m.positions.size());
    // The flat bottom.
    const uint32_t bottom = topCount;
    for (int k = 0; k <= sz; ++k)
        for (int i = 0; i <= sx; ++i) {
            float nx, nz;
            at(i, k, nx, nz);
            AddVertex(m, {nx * w / 2.0f, -h / 2.0f, nz * d / 2.0f}, {0, -1, 0});
        }
    StitchGrid(m, bottom, sz, sx);
    // The seam band around the sides, from the bottom up to the rim.
    auto addWall = [&](Vec3 from, Vec3 to, Vec3 n, int segments) {
        const uint32_t first = static_cast<uint32_t>(m.positions.size());
        // The wall's heights come from this loop, not from the y of `from` and `to`. Its upper
        // edge matches the rim of the top sheet, and each call passes the segment count of the
        // edge it follows, so the vertices meet without gaps.
        for (float y : {-h / 2.0f, -h / 2.0f + h * kRim})
            for (int s = 0; s <= segments; ++s) {
                const Vec3 p = glm::mix(from, to, static_cast<float>(s) / static_cast<float>(segments));
                AddVertex(m, {p.x, y, p.z}, n);
            }
        StitchGrid(m, first, 1, segments);
    };
    addWall({-w / 2, 0, -d / 2}, {w / 2, 0, -d / 2}, {0, 0, -1}, sx);
    addWall({-w / 2, 0, d / 2}, {w / 2, 0, d / 2}, {0, 0, 1}, sx);
    addWall({-w / 2, 0, -d / 2}, {-w / 2, 0, d / 2}, {-1, 0, 0}, sz);
    addWall({w / 2, 0, -d / 2}, {w / 2, 0, d / 2}, {1, 0, 0}, sz);
    // Runs after all triangles exist. The sheets and walls share no vertices, so the dome is
    // smoothed while the seam edges stay sharp.
    ComputeNormals(m);

    // Leaving the normal deltas empty makes BlendMesh recompute the normals of the pressed
    // surface. Deltas of the bottom and walls stay zero.
    BlendShape press{std::string(kPillowPressShape), std::vector<Vec3>(m.positions.size(), Vec3(0.0f)), {}};
    for (int k = 0; k <= sz; ++k)
        for (int i = 0; i <= sx; ++i) {
            float nx, nz;
            at(i, k, nx, nz);
            // The index repeats the order in which the top's vertices were added. The rim does not
            // move, as puff is 0 there, so the top stays joined to the walls. With h = 1, press =
            // 0.5 and a weight of 100, the middle sinks from 0.5 to 0.
            press.deltaPositions[top + static_cast<uint32_t>(k * (sx + 1) + i)] = {
                0.0f, -shape.press * h * puff(nx, nz), 0.0f};
        }
    m.blendShapes.push_back(std::move(press));
    return m;
}

}  // namespace engine::render
