#pragma once
// Triangle meshes on the CPU: the built-in primitives, the pillow, and blend shapes.
//
// A mesh is shared between renderers through std::shared_ptr<const Mesh>; each Mesh has an id,
// unique for the process' life, by which the GL renderer keeps its buffers. A mesh does not change
// once made; to change geometry, make a new one.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine::render {

// Per-vertex offsets that a weight of 100 adds in full (a weight of 50 adds half).
struct BlendShape {
    std::string name;
    std::vector<Vec3> deltaPositions;
    std::vector<Vec3> deltaNormals;  // empty: the normals are recomputed from the blended positions
};

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;      // one per position
    std::vector<uint32_t> indices;  // triangles; (b - a) x (c - a) points out of the front face
    std::vector<BlendShape> blendShapes;
};

enum class PrimitiveType : int32_t {
    None = 0,
    Cube = 1,      // 1 m edges, centred
    Sphere = 2,    // 0.5 m radius
    Capsule = 3,   // 0.5 m radius, 2 m tall along y
    Cylinder = 4,  // 0.5 m radius, 2 m tall along y
    Plane = 5,     // 10 x 10 m in x-z, facing +y
    Quad = 6,      // 1 x 1 m in x-y, facing -z (towards a camera that looks along +z)
};

class Mesh {
public:
    // Throws std::invalid_argument naming the problem when the data is inconsistent (normals,
    // indices or blend shape sizes that do not match the positions). Missing normals are computed.
    explicit Mesh(MeshData data, std::string name = {});
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    uint64_t Id() const { return _id; }
    const std::string& Name() const { return _name; }
    const MeshData& Data() const { return _data; }
    size_t VertexCount() const { return _data.positions.size(); }
    int BlendShapeCount() const { return static_cast<int>(_data.blendShapes.size()); }
    // -1 when there is none of that name.
    int BlendShapeIndex(std::string_view name) const;
    // Local bounds.
    Vec3 BoundsMin() const { return _min; }
    Vec3 BoundsMax() const { return _max; }

    // The shared built-in mesh (nullptr for None).
    static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);
    // The same primitive with fewer triangles, for where it is drawn small (nullptr where the
    // primitive has no curved surface to coarsen).
    static std::shared_ptr<const Mesh> SmallPrimitive(PrimitiveType type);

private:
    uint64_t _id;
    std::string _name;
    MeshData _data;
    Vec3 _min{0.0f};
    Vec3 _max{0.0f};
};

// A process-unique id for a piece of geometry (meshes and per-renderer blended copies share them).
uint64_t NewGeometryId();

// Writes base + sum(weight / 100 * delta) into `out` (positions and normals; indices copied).
// `weights` has one entry per blend shape (missing entries count as 0). Normals are normalised.
void BlendMesh(const MeshData& base, const std::vector<float>& weights, MeshData& out);

// Normals averaged over the faces around each vertex (smooth shading).
void ComputeNormals(MeshData& data);

struct PillowShape {
    Vec3 size{2.0f, 0.5f, 1.2f};  // width (x), height (y), depth (z), metres, centred on the origin
    int segmentsX = 24;
    int segmentsZ = 14;
    float press = 0.6f;  // how far the centre of the top sinks at weight 100, as a fraction of the height
};

// A soft cushion, flat-bottomed and rounded at its rims, with one blend shape "press" (index 0)
// that pushes the top in, deepest at the centre.
MeshData MakePillow(const PillowShape& shape = {});
inline constexpr std::string_view kPillowPressShape = "press";

MeshData MakeCube();
MeshData MakeSphere(int segments = 24, int rings = 16);
MeshData MakeCapsule(int segments = 24, int rings = 8);
MeshData MakeCylinder(int segments = 24);
MeshData MakePlane();
MeshData MakeQuad();

}  // namespace engine::render
