/*
 * Gives the renderer an offscreen colour texture and depth buffer to draw the scene into, at a
 * size that may differ from the window's. Begin directs drawing there, building the GL objects on
 * first use or when the size changes; EndToWindow turns drawing back to the window and hands out
 * the texture. Every call that touches GL, the destructor's included, needs the context current.
 */
#include "engine/render/internal/scene_target.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <cmath>

#include "engine/render/backend.h"

namespace engine::render {

SceneTarget::~SceneTarget() { Release(); }

void SceneTarget::ScaledSize(int width, int height, float scale, int& scaledWidth, int& scaledHeight) {
    // Rounds to nearest, halves away from zero: 101 at 0.5 gives 51. The floor of 1 keeps a tiny
    // scale from asking for an empty texture.
    scaledWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    scaledHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
}

void SceneTarget::Release() {
    if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
    if (_color) glDeleteTextures(1, &_color);
    if (_depth) glDeleteRenderbuffers(1, &_depth);
    // Zeroed names make a second Release harmless and make the next Begin rebuild.
    _framebuffer = _color = _depth = 0;
    _width = _height = 0;
}

void SceneTarget::Begin(int width, int height) {
    if (!_framebuffer || width != _width || height != _height) {
        Release();
        glGenFramebuffers(1, &_framebuffer);
        glGenTextures(1, &_color);
        glGenRenderbuffers(1, &_depth);
        glBindTexture(GL_TEXTURE_2D, _color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter wants mipmaps; with level 0 alone the texture would sample
        // as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, _depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _framebuffer);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color, 0);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
        const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            Release();
            throw RenderError("the offscreen scene target of " + std::to_string(width) + "x" + std::to_string(height) +
                              " is incomplete (GL status " + std::to_string(status) + ")");
        }
        _width = width;
        _height = height;
    }
    // Needed on reuse too, since EndToWindow left the window bound. Nothing is cleared here, so
    // old pixels remain until the caller clears.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, _width, _height);
}

uint32_t SceneTarget::EndToWindow(int windowWidth, int windowHeight) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    // Still owned here: a Begin at another size deletes it.
    return _color;
}

}  // namespace engine::render
