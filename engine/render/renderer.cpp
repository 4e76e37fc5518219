/*
 * Keeps the process-wide list of enabled renderers, their material slots and the geometry they
 * offer for drawing. Materials and built-in skinned meshes are made on first need, so the fields
 * they start from can be set until then. _owned runs parallel to _materials and decides whether
 * GetMaterial must copy before it hands out a writable reference. Skinned geometry is blended on
 * demand and cached, with _version telling users of the data that it changed.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine::render {

namespace {
// A disabled renderer leaves a hole, closed up (order kept) when the list is next read: a scene
// that unloads thousands of renderers pays one pass, not one erase from the middle each.
struct EnabledList {
    std::vector<Renderer*> list;
    size_t holes = 0;
};
EnabledList& TheEnabled() {
    static EnabledList enabled;
    return enabled;
}
}  // namespace

// The reference is to the live list: enabling or disabling a renderer while walking it can move
// the storage or leave a null entry.
const std::vector<Renderer*>& Renderer::AllEnabled() {
    EnabledList& e = TheEnabled();
    // Closing holes moves renderers, so their slots are renumbered: [A, null, C] becomes [A, C]
    // and C's slot goes from 2 to 1.
    if (e.holes > 0) {
        std::erase(e.list, nullptr);
        for (size_t i = 0; i < e.list.size(); ++i) e.list[i]->_enabledSlot = i;
        e.holes = 0;
    }
    return e.list;
}

void Renderer::OnEnable() {
    EnabledList& e = TheEnabled();
    _enabledSlot = e.list.size();
    e.list.push_back(this);
}

void Renderer::OnDisable() {
    EnabledList& e = TheEnabled();
    // A renderer is removed only if its slot still holds it, so a second disable neither clears
    // another's entry nor counts a hole twice.
    if (_enabledSlot >= e.list.size() || e.list[_enabledSlot] != this) return;
    e.list[_enabledSlot] = nullptr;
    ++e.holes;
}

void Renderer::EnsureMaterials() {
    if (!_materials.empty()) return;
    auto material = std::make_shared<Material>(color);
    material->SetColor(kEmissionColorProperty, emissionColor);
    if (emission) material->EnableKeyword(kEmissionKeyword);
    _materials.push_back(std::move(material));
    _owned.push_back(true);
}

Material& Renderer::GetMaterial(size_t slot) {
    EnsureMaterials();
    if (slot >= _materials.size())
        throw std::out_of_range("material slot " + std::to_string(slot) + " of a renderer with " +
                                std::to_string(_materials.size()));
    if (!_owned[slot]) {
        _materials[slot] = std::make_shared<Material>(*_materials[slot]);
        _owned[slot] = true;
    }
    return *_materials[slot];
}

void Renderer::SetMaterial(const Material& material, size_t slot) {
    SetSharedMaterial(std::make_shared<Material>(material), slot);
    // SetSharedMaterial marks the slot as shared, so this has to come after it, or GetMaterial
    // would needlessly copy the copy.
    _owned[slot] = true;
}

std::shared_ptr<Material> Renderer::SharedMaterial(size_t slot) {
    EnsureMaterials();
    return slot < _materials.size() ? _materials[slot] : nullptr;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material, size_t slot) {
    EnsureMaterials();
    if (slot >= _materials.size()) {
        // The new slots all point to one default material; as they are not owned, GetMaterial
        // gives each its own copy. Setting slot 3 of a one-slot renderer leaves slots 1 and 2 like
        // this.
        _materials.resize(slot + 1, std::make_shared<Material>());
        _owned.resize(slot + 1, false);
    }
    _materials[slot] = std::move(material);
    _owned[slot] = false;
}

const std::vector<std::shared_ptr<Material>>& Renderer::SharedMaterials() {
    EnsureMaterials();
    return _materials;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    // An empty list does not last: the next EnsureMaterials puts in one material made from the
    // colour fields.
    _materials = std::move(materials);
    _owned.assign(_materials.size(), false);
}

size_t Renderer::MaterialCount() {
    EnsureMaterials();
    return _materials.size();
}

std::shared_ptr<const Mesh> MeshRenderer::GetMesh() const { return _mesh ? _mesh : Mesh::Primitive(primitive); }

Renderer::Geometry MeshRenderer::DrawGeometry() {
    if (_mesh) return {.data = &_mesh->Data(), .id = _mesh->Id()};
    const Mesh* mesh = Mesh::Primitive(primitive).get();
    if (!mesh) return {};
    const Mesh* small = Mesh::SmallPrimitive(primitive).get();
    return {.data = &mesh->Data(),
            .id = mesh->Id(),
            .smallData = small ? &small->Data() : nullptr,
            .smallId = small ? small->Id() : 0};
}

void SkinnedMeshRenderer::EnsureMesh() {
    // The pillow's shape is read only while no mesh is set; later changes to it show after
    // SetMesh(nullptr), which builds a new one.
    if (!_mesh && builtInMesh == BuiltInSkinnedMesh::Pillow)
        _mesh = std::make_shared<const Mesh>(MakePillow(pillow), "Pillow");
    // The weights follow the mesh: 5 weights on a mesh with 3 shapes lose the last 2, missing ones
    // start at 0, and no mesh empties the list.
    blendShapeWeights.resize(_mesh ? static_cast<size_t>(_mesh->BlendShapeCount()) : 0, 0.0f);
}

void SkinnedMeshRenderer::SetMesh(std::shared_ptr<const Mesh> mesh) {
    _mesh = std::move(mesh);
    EnsureMesh();
}

std::shared_ptr<const Mesh> SkinnedMeshRenderer::GetMesh() {
    EnsureMesh();
    return _mesh;
}

int SkinnedMeshRenderer::BlendShapeCount() {
    EnsureMesh();
    return _mesh ? _mesh->BlendShapeCount() : 0;
}

void SkinnedMeshRenderer::CheckIndex(int index, const char* what) {
    const int count = BlendShapeCount();
    if (index < 0 || index >= count)
        throw std::out_of_range(std::string(what) + ": blend shape index " + std::to_string(index) +
                                " of a mesh with " + std::to_string(count) + " blend shape" + (count == 1 ? "" : "s"));
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    CheckIndex(index, "SetBlendShapeWeight");
    blendShapeWeights[static_cast<size_t>(index)] = std::clamp(weight, 0.0f, 100.0f);
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) {
    CheckIndex(index, "GetBlendShapeWeight");
    return blendShapeWeights[static_cast<size_t>(index)];
}

const MeshData* SkinnedMeshRenderer::Blended() {
    EnsureMesh();
    if (!_mesh) return nullptr;
    // blendShapeWeights is public and may be written directly, so a change is found by comparing
    // values with those of the last blend.
    if (_blendedMeshId != _mesh->Id() || _blendedWeights != blendShapeWeights) {
        BlendMesh(_mesh->Data(), blendShapeWeights, _blended);
        _blendedWeights = blendShapeWeights;
        _blendedMeshId = _mesh->Id();
        ++_version;
    }
    return &_blended;
}

Renderer::Geometry SkinnedMeshRenderer::DrawGeometry() {
    const MeshData* data = Blended();
    return {.data = data, .id = _geometryId, .version = _version};
}

void SkinnedMeshRenderer::BakeMesh(MeshData& out) {
    if (const MeshData* data = Blended()) {
        out = *data;
    } else {
        out = {};
    }
}

}  // namespace engine::render
