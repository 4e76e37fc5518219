/*
 * Bakes a skinned mesh into a plain mesh object, swaps materials on a renderer, and turns render
 * textures into CPU textures and sprites. The conversion creates the new object first, fills it
 * from an optional template, then lets the skinned object's own state override parts of that, so
 * the order of its steps matters. The texture functions form a chain: render texture, CPU texture,
 * then a sprite that covers it.
 */
#include "game/utility/mesh_texture_utility.h"

#include <stdexcept>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/draw2d.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/ui/sprite.h"

namespace Core {

using engine::Object;
using engine::render::MeshRenderer;
using engine::render::SkinnedMeshRenderer;

namespace {

// A source with a parent gets a sibling; a root object gets a new root in its scene. The throw
// comes before anything is created or changed.
Object& CreateBeside(const Object& source, const std::string& name) {
    if (Object* parent = source.Parent()) return parent->CreateChild(name);
    engine::Scene* scene = source.GetScene();
    if (!scene) throw std::logic_error("MeshConverter: '" + source.Name() + "' is in no scene");
    return scene->CreateObject(name);
}

// Without a MeshRenderer on the template, the new renderer keeps its defaults and only tag and
// scale are taken over. The template's mesh is not copied, since the caller sets the baked one.
MeshRenderer& CopyTemplate(const Object& templateObject, Object& into) {
    into.SetTag(templateObject.Tag());
    into.SetLocalScale(templateObject.LocalScale());
    MeshRenderer& renderer = into.AddComponent<MeshRenderer>();
    if (MeshRenderer* from = templateObject.GetComponent<MeshRenderer>()) {
        renderer.primitive = from->primitive;
        renderer.color = from->color;
        renderer.emissionColor = from->emissionColor;
        renderer.emission = from->emission;
        renderer.shadowCastingMode = from->shadowCastingMode;
        renderer.receiveShadows = from->receiveShadows;
        renderer.SetSharedMaterials(from->SharedMaterials());
        renderer.SetEnabled(from->Enabled());
    }
    return renderer;
}

}  // namespace

MeshRenderer& MeshConverter::ConvertToNormalMesh(SkinnedMeshRenderer& skinned, Object* templateObject,
                                                 bool useSharedMaterial) {
    Object& source = skinned.Owner();
    Object& target = CreateBeside(source, templateObject ? templateObject->Name() : source.Name());
    target.SetPosition(source.Position());
    target.SetRotation(source.Rotation());
    // Under the same parent, the same local scale puts the copy exactly over the original.
    if (!templateObject) target.SetLocalScale(source.LocalScale());

    engine::render::MeshData baked;
    skinned.BakeMesh(baked);
    // The mesh is const once built, so the blend shapes have to be dropped here, before the data
    // is moved into it.
    baked.blendShapes.clear();
    const std::shared_ptr<const engine::render::Mesh> skinnedMesh = skinned.GetMesh();
    auto mesh = std::make_shared<const engine::render::Mesh>(std::move(baked),
                                                             (skinnedMesh ? skinnedMesh->Name() : "Mesh") + " (baked)");

    MeshRenderer& renderer =
        templateObject ? CopyTemplate(*templateObject, target) : target.AddComponent<MeshRenderer>();
    // From here on the skinned renderer's state replaces what CopyTemplate set: first the enabled
    // flag, then the materials.
    renderer.SetEnabled(skinned.Enabled());
    if (useSharedMaterial) {
        renderer.SetSharedMaterials(skinned.SharedMaterials());
    } else {
        const size_t count = skinned.MaterialCount();
        for (size_t i = 0; i < count; ++i) renderer.SetMaterial(*skinned.SharedMaterial(i), i);
    }
    renderer.SetMesh(std::move(mesh));
    // Set after CopyTemplate, so the source's tag wins over the template's.
    target.SetTag(source.Tag());
    // The source is deactivated, not destroyed, so it still exists for the caller.
    source.SetActive(false);
    return renderer;
}

void MaterialChangeUtility::ChangeSharedMaterial(engine::render::Renderer& renderer, int index,
                                                 std::shared_ptr<engine::render::Material> material) {
    // Edits a local list of pointers and hands it back whole. The material that was in the slot is
    // not modified, so other renderers that share it keep their look.
    std::vector<std::shared_ptr<engine::render::Material>> materials = renderer.SharedMaterials();
    if (index < 0 || static_cast<size_t>(index) >= materials.size()) return;
    materials[static_cast<size_t>(index)] = std::move(material);
    renderer.SetSharedMaterials(std::move(materials));
}

void MaterialChangeUtility::ChangeInstanceMaterial(engine::render::Renderer& renderer, int index,
                                                   const engine::render::Material& material) {
    const size_t count = renderer.MaterialCount();
    if (index < 0 || static_cast<size_t>(index) >= count) return;
    for (size_t i = 0; i < count; ++i) renderer.GetMaterial(i);  // the renderer's own copies, as a list
    renderer.GetMaterial(static_cast<size_t>(index)) = material;
}

std::shared_ptr<engine::render::CpuTexture> TextureUtility::ToTexture2D(engine::render::RenderTexture& rTex) {
    using engine::render::RenderTexture;
    auto texture = std::make_shared<engine::render::CpuTexture>(rTex.Width(), rTex.Height());
    // The destructor puts the previous target back on every way out, also when reading the pixels
    // throws. It must be constructed before SetActive below, or it would remember rTex itself.
    struct RestoreActive {
        RenderTexture* previous = RenderTexture::Active();
        ~RestoreActive() { RenderTexture::SetActive(previous); }
    } restore;
    RenderTexture::SetActive(&rTex);
    engine::render::ReadPixels(*texture, {0, 0, rTex.Width(), rTex.Height()}, 0, 0, /*opaque=*/true);
    return texture;
}

std::shared_ptr<const engine::ui::Sprite> TextureUtility::ToSprite(engine::render::RenderTexture& rTex) {
    return ToSprite(ToTexture2D(rTex));
}

std::shared_ptr<const engine::ui::Sprite> TextureUtility::ToSprite(
    std::shared_ptr<const engine::render::CpuTexture> texture) {
    if (!texture) throw std::invalid_argument("TextureUtility::ToSprite: no texture");
    // Computed before the move below empties the pointer. A 256 by 128 texture gives a rectangle
    // from (0, 0) to (256, 128).
    const engine::ui::Rect full{{0.0f, 0.0f},
                                {static_cast<float>(texture->Width()), static_cast<float>(texture->Height())}};
    return engine::ui::Sprite::Create(std::move(texture), full, engine::Vec2(0.5f));
}

}  // namespace Core
