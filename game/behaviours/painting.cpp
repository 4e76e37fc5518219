/*
 * Gives an object a texture that can be painted pixel by pixel in CPU memory and shows it through
 * the renderer's material. Set-up and a later change of material run the same three steps:
 * UpdateMaterial remembers the slot's texture as the source and puts the painted one in its place,
 * CopySize takes over the source's dimensions, and CopyTexture copies its pixels. The order
 * matters, because CopyTexture does nothing while the two sizes differ.
 */
#include "game/behaviours/painting.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/utility/mesh_texture_utility.h"

namespace Core {

using engine::render::Color32;
using engine::render::CpuTexture;
using engine::render::Renderer;

namespace {
bool InSlots(Renderer& renderer, int index) {
    return index >= 0 && static_cast<size_t>(index) < renderer.MaterialCount();
}

size_t PixelOffset(const CpuTexture& texture, int x, int y) {
    // Four bytes a pixel, row after row: in a texture 256 wide, (3, 2) starts at byte (2 * 256 +
    // 3) * 4 = 2060.
    return (static_cast<size_t>(y) * static_cast<size_t>(texture.Width()) + static_cast<size_t>(x)) * 4;
}
}  // namespace

void MaterialCloner::Clone() {
    Renderer* renderer = Owner().GetComponent<Renderer>();
    // The returned material is ignored; the call is made for its side effect of giving the
    // renderer its own copy.
    if (renderer && InSlots(*renderer, index)) renderer->GetMaterial(static_cast<size_t>(index));
}

Renderer* PaintableTexture::TargetRenderer() const { return Owner().GetComponent<Renderer>(); }

void PaintableTexture::Awake() {
    // A width or height of zero or less becomes 1, so the texture has at least one pixel.
    _paint = std::make_shared<CpuTexture>(std::max(paintWidth, 1), std::max(paintHeight, 1));
    std::fill(_paint->Pixels().begin(), _paint->Pixels().end(), uint8_t{255});
    UpdateMaterial();
    CopySize();
    CopyTexture();
}

void PaintableTexture::SetPixel(int x, int y, Color32 color) {
    if (!_paint || x < 0 || y < 0 || x >= _paint->Width() || y >= _paint->Height()) return;
    uint8_t* p = &_paint->Pixels()[PixelOffset(*_paint, x, y)];
    p[0] = color.r, p[1] = color.g, p[2] = color.b, p[3] = color.a;
    _paint->MarkChanged();
}

Color32 PaintableTexture::GetPixel(int x, int y) const {
    if (!_paint || x < 0 || y < 0 || x >= _paint->Width() || y >= _paint->Height()) return {0, 0, 0, 0};
    const uint8_t* p = &_paint->Pixels()[PixelOffset(*_paint, x, y)];
    return {p[0], p[1], p[2], p[3]};
}

void PaintableTexture::UpdateMaterial() {
    Renderer* renderer = TargetRenderer();
    if (!_paint || !renderer || !InSlots(*renderer, slot.materialIndex)) return;
    const auto index = static_cast<size_t>(slot.materialIndex);
    std::shared_ptr<CpuTexture> current = renderer->SharedMaterial(index)->GetTexture(slot.textureName);
    // On a repeated call the slot may already hold the painted texture; keeping the earlier source
    // then avoids copying the texture from itself. An empty slot makes the source null, and both
    // copy steps leave the paint as it is.
    if (current != _paint) _source = std::move(current);
    renderer->GetMaterial(index).SetTexture(slot.textureName, _paint);
}

void PaintableTexture::CopySize() {
    if (!_paint || !_source) return;
    if (_source->Width() == _paint->Width() && _source->Height() == _paint->Height()) return;
    const std::vector<uint8_t> cleared(
        static_cast<size_t>(_source->Width()) * static_cast<size_t>(_source->Height()) * 4, 0);
    _paint->SetPixels(_source->Width(), _source->Height(), cleared.data());
}

void PaintableTexture::CopyTexture() {
    if (!_paint || !_source) return;
    // The assignment below replaces the whole buffer, so its length fits the painted texture only
    // when both sizes agree.
    if (_source->Width() != _paint->Width() || _source->Height() != _paint->Height()) return;
    _paint->Pixels() = _source->Pixels();
    _paint->MarkChanged();
}

void PaintableSetUpHelper::SetUp(engine::Object& object, const PaintingSlot& slot) {
    // Awake runs inside the add, so the fields go in before it: build each component first.
    auto cloner = std::make_unique<MaterialCloner>();
    cloner->index = slot.materialIndex;
    object.AddComponent(std::move(cloner));
    auto paintable = std::make_unique<PaintableTexture>();
    paintable->slot = slot;
    object.AddComponent(std::move(paintable));
}

void PaintableSetUpHelper::ChangeMaterial(PaintableTexture& paintable, int materialIndex,
                                          std::shared_ptr<engine::render::Material> material,
                                          const PaintingSlot& slot) {
    // The new material has to be in place before UpdateMaterial, which reads the source texture
    // from it.
    if (Renderer* renderer = paintable.TargetRenderer())
        MaterialChangeUtility::ChangeSharedMaterial(*renderer, materialIndex, std::move(material));
    paintable.SetSlot(slot);
    paintable.UpdateMaterial();
    paintable.CopySize();
    paintable.CopyTexture();
    if (MaterialCloner* cloner = paintable.Owner().GetComponent<MaterialCloner>()) cloner->index = materialIndex;
}

}  // namespace Core
