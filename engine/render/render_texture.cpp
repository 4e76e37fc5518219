/*
 * Holds the CPU pixels of an offscreen colour target and copies rectangles from the active target
 * or the screen into a texture. One process-wide pointer names the active target; ReadPixels
 * follows it and, when it is null, asks the current RenderSystem's backend for the frame. Either
 * way the source is brought to bottom-up RGBA rows first, so one clipping loop serves both.
 */
#include "engine/render/render_texture.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/render/draw2d.h"
#include "engine/render/render_system.h"

namespace engine::render {

namespace {
RenderTexture*& ActiveTarget() {
    static RenderTexture* active = nullptr;
    return active;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits, bool sRGB)
    : _width(width), _height(height), _depthBits(depthBits), _sRGB(sRGB) {
    if (width < 1 || height < 1 || width > kMaxRenderTextureSize || height > kMaxRenderTextureSize)
        throw std::invalid_argument("RenderTexture: size " + std::to_string(width) + "x" + std::to_string(height) +
                                    " is outside 1.." + std::to_string(kMaxRenderTextureSize));
    _texture = std::make_shared<CpuTexture>(width, height);
}

RenderTexture::~RenderTexture() {
    // The active pointer does not own its target, so it must be dropped here or ReadPixels would
    // follow a destroyed one.
    if (ActiveTarget() == this) ActiveTarget() = nullptr;
}

RenderTexture* RenderTexture::Active() { return ActiveTarget(); }

void RenderTexture::SetActive(RenderTexture* target) { ActiveTarget() = target; }

void ReadPixels(CpuTexture& destination, PixelRect source, int destX, int destY, bool opaque) {
    // Both images as bottom-up RGBA rows.
    int sourceWidth = 0, sourceHeight = 0;
    const uint8_t* sourcePixels = nullptr;
    std::vector<uint8_t> screen;
    if (const RenderTexture* target = RenderTexture::Active()) {
        sourceWidth = target->Width();
        sourceHeight = target->Height();
        sourcePixels = target->Texture()->Pixels().data();
    } else {
        RenderSystem* system = RenderSystem::Current();
        if (!system) throw RenderError("ReadPixels: no render target is active and no renderer is running");
        const Image frame = system->Backend().ReadPixels();
        sourceWidth = frame.width;
        sourceHeight = frame.height;
        const size_t row = static_cast<size_t>(frame.width) * 4;
        screen.resize(frame.rgba.size());
        // The backend's rows run top-down, so they are flipped: in a 3-row frame, y = 0 takes row
        // 2 and y = 2 takes row 0.
        for (int y = 0; y < frame.height; ++y)
            std::copy_n(&frame.rgba[static_cast<size_t>(frame.height - 1 - y) * row], row,
                        &screen[static_cast<size_t>(y) * row]);
        sourcePixels = screen.data();
    }
    std::vector<uint8_t>& out = destination.Pixels();
    for (int y = 0; y < source.height; ++y) {
        const int sy = source.y + y, dy = destY + y;
        // Clipping drops pixels without shifting the rest. With source.x = -2 and destX = 0,
        // columns 0 and 1 are skipped and source pixel 0 lands at destination x = 2.
        if (sy < 0 || sy >= sourceHeight || dy < 0 || dy >= destination.Height()) continue;
        for (int x = 0; x < source.width; ++x) {
            const int sx = source.x + x, dx = destX + x;
            if (sx < 0 || sx >= sourceWidth || dx < 0 || dx >= destination.Width()) continue;
            const size_t from =
                (static_cast<size_t>(sy) * static_cast<size_t>(sourceWidth) + static_cast<size_t>(sx)) * 4;
            const size_t to =
                (static_cast<size_t>(dy) * static_cast<size_t>(destination.Width()) + static_cast<size_t>(dx)) * 4;
            std::copy_n(sourcePixels + from, 4, &out[to]);
            if (opaque) out[to + 3] = 255;
        }
    }
    destination.MarkChanged();
}

}  // namespace engine::render
