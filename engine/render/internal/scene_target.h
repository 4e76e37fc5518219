#pragma once
// An offscreen colour and depth target for the 3D scene, at a fraction of the window's size, drawn
// up to the window as a filtered texture before the UI is drawn at full size. With a software
// rasteriser nearly all of a frame is filling pixels, so a smaller scene is a faster frame. Needs a
// current GL context; only the GL backend uses it.

#include <cstdint>

namespace engine::render {

class SceneTarget {
public:
    SceneTarget() = default;
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;
    ~SceneTarget();

    // The target's size for a window of `width` x `height` pixels at `scale` (each side at least 1).
    static void ScaledSize(int width, int height, float scale, int& scaledWidth, int& scaledHeight);

    // Binds the target (made or remade at this size as needed) for drawing and sets the viewport.
    void Begin(int width, int height);
    // Binds the window's framebuffer for drawing over its whole size and returns the scene's colour
    // texture, to be drawn over it. A textured quad, not glBlitFramebuffer: a software
    // rasteriser scales a blit several times slower than it samples a texture.
    uint32_t EndToWindow(int windowWidth, int windowHeight);

    int Width() const { return _width; }
    int Height() const { return _height; }

private:
    void Release();

    uint32_t _framebuffer = 0;
    uint32_t _color = 0;
    uint32_t _depth = 0;
    int _width = 0;
    int _height = 0;
};

}  // namespace engine::render
