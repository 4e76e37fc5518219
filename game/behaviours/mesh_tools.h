#pragma once
// Components for level set-up: snapshots by id from a dedicated camera, freezing child skinned
// meshes, shadow casting on child renderers by name, and showing a snapshot in a UI image.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/render/renderer.h"
#include "game/framework/executor.h"

namespace engine {
class Object;
}
namespace engine::render {
class Camera;
}
namespace engine::ui {
class Image;
class Sprite;
}  // namespace engine::ui

namespace Core {

// Keeps pictures taken with `cam`, by id. At set-up the camera gets a fresh render texture of the
// size of its own (32-bit depth, sRGB) and is disabled, so it draws only when Save asks.
class RenderTextureSaver : public engine::Component {
public:
    // A camera with a target texture (or a target size, targetTextureWidth and -Height).
    engine::Ref<engine::render::Camera> cam;

    // Draws the camera once and keeps the picture under `imageID`, replacing one kept there. With
    // no usable camera it reports the set-up problem and keeps nothing.
    void Save(const std::string& imageID);
    // nullptr when `imageID` was never saved.
    std::shared_ptr<const engine::ui::Sprite> GetImage(const std::string& imageID) const;

protected:
    void Awake() override;

private:
    std::map<std::string, std::shared_ptr<const engine::ui::Sprite>, std::less<>> _photos;
};

// Freezes the skinned meshes of this object and its active children into static mesh renderers
// (MeshConverter::ConvertToNormalMesh). Execute, at executeTime, collects the list when it is
// empty and converts it.
class ConvertToMeshRenderer : public TimeBasedExecutor {
public:
    std::vector<engine::Ref<engine::render::SkinnedMeshRenderer>> skinnedMeshRenderers;
    bool useTemplate = false;
    // Carries the mesh renderer settings of the copies, when useTemplate is set.
    engine::Ref<engine::Object> templateObject;

    void CollectChildSkinnedMeshRenderers();
    void ConvertChildren();
    void Execute() override;
};

class ShadowCastingSetter : public engine::Component {
public:
    // Every mesh renderer on this object and its active children whose object's name contains
    // `contains` (case-sensitive) gets `mode`.
    void SetRecieveShadow(const std::string& contains, engine::render::ShadowCastingMode mode);
};

// Saves a snapshot under imageID at executeTime and shows it in `image`.
class SnapshotImage : public TimeBasedExecutor {
public:
    engine::Ref<RenderTextureSaver> saver;
    std::string imageID = "snapshot";
    engine::Ref<engine::ui::Image> image;

    void Execute() override;
};

}  // namespace Core
