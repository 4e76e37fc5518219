/*
 * Prepares and captures meshes and pictures for a level. RenderTextureSaver.Awake must run before
 * Save, since it gives the camera its own texture and empties the picture map; SnapshotImage then
 * calls Save and GetImage with the same id to fill a UI image. ConvertToMeshRenderer gathers
 * skinned meshes when its list is empty and hands each to MeshConverter, while ShadowCastingSetter
 * changes renderers in place.
 */
#include "game/behaviours/mesh_tools.h"

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/draw2d.h"
#include "engine/render/render_texture.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/framework/setup_problem.h"
#include "game/utility/mesh_texture_utility.h"

namespace Core {

using engine::render::Camera;
using engine::render::RenderTexture;

namespace {
constexpr int kSnapshotDepthBits = 32;
}

void RenderTextureSaver::Awake() {
    _photos.clear();
    Camera* camera = cam.Get();
    if (!RequireField(*this, cam, "cam")) return;
    // The size is read before the camera's texture is replaced below; a camera without one falls
    // back to its configured size.
    const int width = camera->targetTexture ? camera->targetTexture->Width() : camera->targetTextureWidth;
    const int height = camera->targetTexture ? camera->targetTexture->Height() : camera->targetTextureHeight;
    // Returns before the camera is touched, so it stays enabled or disabled as the scene had it.
    if (width < 1 || height < 1) {
        ReportSetupProblem(*this, "cam", "has no target texture (give it targetTextureWidth and targetTextureHeight)");
        return;
    }
    camera->targetTexture = std::make_shared<RenderTexture>(width, height, kSnapshotDepthBits, /*sRGB=*/true);
    camera->SetEnabled(false);
}

void RenderTextureSaver::Save(const std::string& imageID) {
    Camera* camera = cam.Get();
    if (!RequireField(*this, cam, "cam")) return;
    // This copy shares ownership, so the texture outlives the drawing even if the camera is given
    // another one meanwhile.
    const std::shared_ptr<RenderTexture> target = camera->targetTexture;
    if (!target) {
        ReportSetupProblem(*this, "cam", "has no target texture");
        return;
    }
    camera->SetEnabled(true);
    // ReadPixels is given no source, so the target must be made active before the drawing and
    // reading.
    RenderTexture::SetActive(target.get());
    auto texture = std::make_shared<engine::render::CpuTexture>(target->Width(), target->Height());
    try {
        camera->Render();
        engine::render::ReadPixels(*texture, {0, 0, target->Width(), target->Height()}, 0, 0);
    } catch (...) {
        // Undoes both switches before passing the error on. An earlier picture under this id
        // survives, as the map is written only after success.
        camera->SetEnabled(false);
        RenderTexture::SetActive(nullptr);
        throw;
    }
    camera->SetEnabled(false);
    RenderTexture::SetActive(nullptr);
    // Replacing an entry does not harm a sprite handed out before: its holder shares ownership.
    _photos.insert_or_assign(imageID, TextureUtility::ToSprite(std::move(texture)));
}

std::shared_ptr<const engine::ui::Sprite> RenderTextureSaver::GetImage(const std::string& imageID) const {
    const auto it = _photos.find(imageID);
    return it == _photos.end() ? nullptr : it->second;
}

void ConvertToMeshRenderer::CollectChildSkinnedMeshRenderers() {
    std::vector<engine::render::SkinnedMeshRenderer*> found;
    Owner().GetComponentsInChildren(found);
    skinnedMeshRenderers.assign(found.begin(), found.end());
}

void ConvertToMeshRenderer::ConvertChildren() {
    engine::Object* templateCopy = nullptr;
    if (useTemplate) {
        // A template that is wanted but not set converts nothing, rather than converting without
        // its settings.
        if (!RequireField(*this, templateObject, "templateObject")) return;
        templateCopy = templateObject.Get();
    }
    // Looping over a copy keeps the iteration valid if the member list changes during a
    // conversion.
    const auto entries = skinnedMeshRenderers;
    for (const auto& entry : entries)
        if (engine::render::SkinnedMeshRenderer* skinned = entry.Get())
            MeshConverter::ConvertToNormalMesh(*skinned, templateCopy, /*useSharedMaterial=*/true);
}

void ConvertToMeshRenderer::Execute() {
    // A list filled in beforehand is used as it is, without adding the children.
    if (skinnedMeshRenderers.empty()) CollectChildSkinnedMeshRenderers();
    ConvertChildren();
}

void ShadowCastingSetter::SetRecieveShadow(const std::string& contains, engine::render::ShadowCastingMode mode) {
    std::vector<engine::render::MeshRenderer*> renderers;
    Owner().GetComponentsInChildren(renderers);
    for (engine::render::MeshRenderer* renderer : renderers)
        if (renderer->Owner().Name().find(contains) != std::string::npos) renderer->shadowCastingMode = mode;
}

void SnapshotImage::Execute() {
    if (!RequireField(*this, saver, "saver") || !RequireField(*this, image, "image")) return;
    saver->Save(imageID);
    // If Save could not draw, this shows the picture kept earlier under the id, or passes null
    // when there is none.
    image->SetSprite(saver->GetImage(imageID));
}

}  // namespace Core
