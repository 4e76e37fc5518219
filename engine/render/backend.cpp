/*
 * Fills the target texture's CPU-side pixels with one flat colour, then raises its version so that
 * a renderer uploads them again.
 */
#include "engine/render/backend.h"

#include <vector>

#include "engine/render/draw2d.h"
#include "engine/render/render_texture.h"

namespace engine::render {

namespace {
void Fill(CpuTexture& texture, Color32 color) {
    std::vector<uint8_t>& pixels = texture.Pixels();
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        pixels[i] = color.r;
        pixels[i + 1] = color.g;
        pixels[i + 2] = color.b;
        pixels[i + 3] = color.a;
    }
    texture.MarkChanged();
}
}  // namespace

void RenderBackend::DrawToTexture(const FrameView& frame, RenderTexture& target) {
    Color32 clear = ToColor32(frame.backgroundColor);
    // Opaque whatever alpha the background colour carries.
    clear.a = 255;
    Fill(*target.Texture(), clear);
}

}  // namespace engine::render
