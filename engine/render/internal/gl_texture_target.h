#pragma once
// The GL framebuffer that cameras with a target texture draw into (private to the GL backend; no
// GL types here). One framebuffer is kept and resized to the target being drawn.

#include <cstdint>

namespace engine::render {

class CpuTexture;

class GlTextureTarget {
public:
    GlTextureTarget() = default;
    ~GlTextureTarget();
    GlTextureTarget(const GlTextureTarget&) = delete;
    GlTextureTarget& operator=(const GlTextureTarget&) = delete;

    // Binds a colour (RGBA8) and depth framebuffer of this size for drawing, remembering the
    // framebuffer and viewport bound before. Throws RenderError when the driver refuses it.
    void Begin(int width, int height);
    // Reads the pixels into `into` (bottom row first; its size must match), then binds what was
    // bound before Begin. `into` may be nullptr to only restore.
    void End(CpuTexture* into);

private:
    uint32_t _framebuffer = 0;
    uint32_t _colour = 0;
    uint32_t _depth = 0;
    int _width = 0;
    int _height = 0;
    int32_t _previousFramebuffer = 0;
    int32_t _previousViewport[4] = {0, 0, 0, 0};
};

}  // namespace engine::render
