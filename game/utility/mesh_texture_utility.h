#pragma once
// Rendering helpers for level set-up and editing: freezing a skinned mesh into a static one,
// changing one material slot of a renderer, and turning render textures and textures into UI
// pictures. No level code calls them; tools and set-up components do.

#include <memory>

#include "engine/render/material.h"

namespace engine {
class Object;
}
namespace engine::render {
class CpuTexture;
class MeshRenderer;
class Renderer;
class RenderTexture;
class SkinnedMeshRenderer;
}  // namespace engine::render
namespace engine::ui {
class Sprite;
}

namespace Core {

class MeshConverter {
public:
    // A static copy of `skinned` in its current pose, beside it: under the same parent, at its world
    // position and rotation, with its tag, enabled as it is. With a template, the new object is a
    // copy of the template (its name, tag, scale and mesh renderer); without, a new object with the
    // skinned object's name and local scale. The materials are the skinned renderer's shared ones
    // with `useSharedMaterial`, else copies. The skinned renderer's object is then hidden. Throws
    // std::logic_error when the skinned object is in no scene.
    static engine::render::MeshRenderer& ConvertToNormalMesh(engine::render::SkinnedMeshRenderer& skinned,
                                                             engine::Object* templateObject, bool useSharedMaterial);
};

class MaterialChangeUtility {
public:
    // Puts `material` in slot `index` of the renderer's shared list; an index outside the list
    // changes nothing.
    static void ChangeSharedMaterial(engine::render::Renderer& renderer, int index,
                                     std::shared_ptr<engine::render::Material> material);
    // The same on the renderer's own copies (every slot becomes this renderer's own); `material` is
    // copied in. An index outside the list changes nothing.
    static void ChangeInstanceMaterial(engine::render::Renderer& renderer, int index,
                                       const engine::render::Material& material);
};

class TextureUtility {
public:
    // A new opaque texture of the render texture's size with its pixels; the active render
    // target is the same afterwards.
    static std::shared_ptr<engine::render::CpuTexture> ToTexture2D(engine::render::RenderTexture& rTex);
    // A picture over the whole texture, pivot at its centre.
    static std::shared_ptr<const engine::ui::Sprite> ToSprite(engine::render::RenderTexture& rTex);
    static std::shared_ptr<const engine::ui::Sprite> ToSprite(
        std::shared_ptr<const engine::render::CpuTexture> texture);
};

}  // namespace Core
