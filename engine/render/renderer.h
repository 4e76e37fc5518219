#pragma once
// Components that draw a mesh: MeshRenderer (a primitive or a shared mesh) and SkinnedMeshRenderer
// (a mesh with blend shapes, blended on the CPU). Both work headless: materials, meshes and
// blend shape weights are plain data that the null renderer simply never draws.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine::render {

// Kept as data for game code and tools; this renderer draws no shadows.
enum class ShadowCastingMode : int32_t { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

// A built-in curved primitive whose bounding sphere covers at most this many pixels across is drawn
// from its coarser mesh: a software rasteriser pays for a block of pixels for every tiny triangle.
inline constexpr float kSmallPrimitivePixels = 56.0f;

class Renderer : public Component {
public:
    // The first material's starting values, read when the renderer first needs a material and
    // none was set (content writes them; later changes go through the material).
    Vec4 color{1.0f};
    Vec4 emissionColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool emission = false;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;

    // This renderer's own copy of the material in `slot`: a shared material is copied on the
    // first call, so changes touch this renderer only. Throws std::out_of_range past the slots.
    Material& GetMaterial(size_t slot = 0);
    // Gives this renderer its own copy of `material` in `slot` (the slot list grows to reach it).
    void SetMaterial(const Material& material, size_t slot = 0);
    // The material as shared with other renderers; changes show on all of them.
    std::shared_ptr<Material> SharedMaterial(size_t slot = 0);
    void SetSharedMaterial(std::shared_ptr<Material> material, size_t slot = 0);
    const std::vector<std::shared_ptr<Material>>& SharedMaterials();
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    size_t MaterialCount();

    // What to draw, in local space. `id` names the geometry for the GPU copy (shared by renderers
    // of one mesh); `version` changes whenever the data does. data is nullptr for nothing.
    struct Geometry {
        const MeshData* data = nullptr;
        uint64_t id = 0;
        uint64_t version = 0;
        // The same shape with fewer triangles, drawn instead where it is small on screen (see
        // kSmallPrimitivePixels; nullptr: none).
        const MeshData* smallData = nullptr;
        uint64_t smallId = 0;
    };
    virtual Geometry DrawGeometry() = 0;

    // Enabled renderers on active objects, in the order they were enabled.
    static const std::vector<Renderer*>& AllEnabled();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void EnsureMaterials();

    std::vector<std::shared_ptr<Material>> _materials;
    std::vector<bool> _owned;  // per slot: this renderer's private copy
    size_t _enabledSlot = 0;   // where OnEnable put it in the enabled list
};

class MeshRenderer : public Renderer {
public:
    // Drawn when no mesh was set.
    PrimitiveType primitive = PrimitiveType::Cube;

    void SetMesh(std::shared_ptr<const Mesh> mesh) { _mesh = std::move(mesh); }
    // The mesh set, else the primitive's (nullptr for PrimitiveType::None).
    std::shared_ptr<const Mesh> GetMesh() const;

    Geometry DrawGeometry() override;

private:
    std::shared_ptr<const Mesh> _mesh;
};

enum class BuiltInSkinnedMesh : int32_t { None = 0, Pillow = 1 };

class SkinnedMeshRenderer : public Renderer {
public:
    // Made when the renderer first needs a mesh and none was set.
    BuiltInSkinnedMesh builtInMesh = BuiltInSkinnedMesh::None;
    PillowShape pillow;
    // One per blend shape, 0..100; content may give them, the list is sized to the mesh.
    std::vector<float> blendShapeWeights;

    void SetMesh(std::shared_ptr<const Mesh> mesh);
    std::shared_ptr<const Mesh> GetMesh();

    int BlendShapeCount();
    // Clamped to 0..100. Throws std::out_of_range naming the index and the count.
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index);

    // The mesh in its current pose (blend shapes applied).
    void BakeMesh(MeshData& out);

    Geometry DrawGeometry() override;

private:
    const MeshData* Blended();
    void EnsureMesh();
    void CheckIndex(int index, const char* what);

    std::shared_ptr<const Mesh> _mesh;
    MeshData _blended;
    std::vector<float> _blendedWeights;  // the weights _blended was made with
    uint64_t _blendedMeshId = 0;
    uint64_t _geometryId = NewGeometryId();
    uint64_t _version = 0;
};

}  // namespace engine::render
