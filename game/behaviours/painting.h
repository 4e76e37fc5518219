#pragma once
// The smallest painting kit the set-up helper needs: a slot (which material and texture property
// to paint), a material cloner (so painting one object leaves others that share its material
// alone) and a paintable texture whose pixels can be set and read. Brushes and strokes are not
// here; anything that paints writes pixels through PaintableTexture.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/render/draw2d.h"

namespace engine {
class Object;
}
namespace engine::render {
class Material;
class Renderer;
}  // namespace engine::render

namespace Core {

inline constexpr const char* kDefaultPaintTexture = "_MainTex";

struct PaintingSlot {
    int32_t materialIndex = 0;
    std::string textureName = kDefaultPaintTexture;
};

// Gives the renderer on its object its own copy of the material at `index` when set up, and
// again each time Clone is called (after the index changed).
class MaterialCloner : public engine::Component {
public:
    int32_t index = 0;

    // Nothing when the object has no renderer or the index is outside its materials.
    void Clone();

protected:
    void Awake() override { Clone(); }
};

// The texture painted on the renderer of its object: at set-up it takes the size and pixels of
// the slot's texture in the material (or paintWidth x paintHeight of clear white when there is
// none) and puts itself into the renderer's own copy of that material under the slot's name.
class PaintableTexture : public engine::Component {
public:
    PaintingSlot slot;
    int32_t paintWidth = 256;
    int32_t paintHeight = 256;

    void SetSlot(const PaintingSlot& newSlot) { slot = newSlot; }
    engine::render::Renderer* TargetRenderer() const;
    // The painted pixels (bottom row first); nullptr before set-up.
    const std::shared_ptr<engine::render::CpuTexture>& PaintTexture() const { return _paint; }

    // (x, y) from the bottom-left; outside the texture SetPixel does nothing and GetPixel reads
    // transparent black.
    void SetPixel(int x, int y, engine::render::Color32 color);
    engine::render::Color32 GetPixel(int x, int y) const;

    // Reads the slot's texture from the renderer's material as the source, and puts the painted
    // texture into the renderer's own copy of that material. Nothing without a renderer or with a
    // slot index outside its materials.
    void UpdateMaterial();
    // The painted texture takes the source's size (its pixels cleared); nothing without a source.
    void CopySize();
    // The source's pixels into the painted texture, where both sizes match.
    void CopyTexture();

protected:
    void Awake() override;

private:
    std::shared_ptr<engine::render::CpuTexture> _paint;
    std::shared_ptr<engine::render::CpuTexture> _source;
};

class PaintableSetUpHelper {
public:
    // Adds a material cloner for the slot's material and a paintable texture with the slot.
    static void SetUp(engine::Object& object, const PaintingSlot& slot);
    // Puts `material` into the paintable's renderer at `materialIndex` (shared), hands the slot to
    // the paintable and has it take the new material's texture; a cloner on the object follows.
    static void ChangeMaterial(PaintableTexture& paintable, int materialIndex,
                               std::shared_ptr<engine::render::Material> material, const PaintingSlot& slot);
};

}  // namespace Core
