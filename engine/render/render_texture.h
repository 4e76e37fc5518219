#pragma once
// Render textures: an offscreen colour target that a camera draws into instead of the screen.
//
// A camera with a target texture is never the main camera; while enabled it draws into its
// texture every frame before the screen is drawn, and Camera::Render draws it once on demand.
// After each draw the pixels are read back to the CPU (Texture()), so they can be copied,
// shown by the UI and checked in tests. The null renderer draws no scene: it clears the target
// to the camera's background colour, so headless code sees a picture of the right size.

#include <cstdint>
#include <memory>

namespace engine::render {

class CpuTexture;

// Larger targets are refused: 4096 x 4096 RGBA is already 64 MB on each side of the bus.
inline constexpr int kMaxRenderTextureSize = 4096;

class RenderTexture {
public:
    // Width and height in 1..kMaxRenderTextureSize, else std::invalid_argument naming the size.
    // depthBits and sRGB are kept as asked; the renderer always draws with a 24-bit depth buffer
    // and in the same colour space as the screen, so a snapshot matches what the screen shows.
    RenderTexture(int width, int height, int depthBits = 24, bool sRGB = false);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }
    int DepthBits() const { return _depthBits; }
    bool SRgb() const { return _sRGB; }

    // The last drawn pixels, bottom row first (CpuTexture's row order: v = 0 at the bottom);
    // transparent black before the first draw. Shared, so a UI image can show it live.
    const std::shared_ptr<CpuTexture>& Texture() const { return _texture; }
    // How many times a camera has drawn into this texture.
    uint64_t DrawCount() const { return _drawCount; }
    void MarkDrawn() { ++_drawCount; }

    // The target that ReadPixels reads from; nullptr means the screen. A render texture that is
    // destroyed while active leaves the screen active.
    static RenderTexture* Active();
    static void SetActive(RenderTexture* target);

private:
    int _width;
    int _height;
    int _depthBits;
    bool _sRGB;
    std::shared_ptr<CpuTexture> _texture;
    uint64_t _drawCount = 0;
};

// A rectangle of pixels, (x, y) from the bottom-left corner.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Copies `source` of the active target (RenderTexture::Active(), else the screen's last drawn
// frame) into `destination` with its bottom-left corner at (destX, destY). The part of the
// rectangle outside either image is left out; `opaque` writes alpha 255 (an RGB texture).
// Then marks `destination` changed. Throws RenderError when the screen is active and there is
// no drawn frame to read (the null renderer, or before the first frame).
void ReadPixels(CpuTexture& destination, PixelRect source, int destX, int destY, bool opaque = false);

}  // namespace engine::render
