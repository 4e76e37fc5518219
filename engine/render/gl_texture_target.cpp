/*
 * Gives the GL backend an offscreen framebuffer for one draw and read-back at a time. Begin saves
 * the current binding and viewport and binds the target; the caller then draws, and End copies the
 * pixels to the CPU and restores what was saved. There is one slot for the saved state, so
 * Begin/End pairs must not nest. The GL names are made on the first Begin, and the destructor
 * needs that same context current to delete them.
 */
#include "engine/render/internal/gl_texture_target.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>

#include "engine/render/backend.h"
#include "engine/render/draw2d.h"

namespace engine::render {

GlTextureTarget::~GlTextureTarget() {
    if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
    if (_colour) glDeleteRenderbuffers(1, &_colour);
    if (_depth) glDeleteRenderbuffers(1, &_depth);
}

void GlTextureTarget::Begin(int width, int height) {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &_previousFramebuffer);
    glGetIntegerv(GL_VIEWPORT, _previousViewport);
    if (!_framebuffer) {
        glGenFramebuffers(1, &_framebuffer);
        glGenRenderbuffers(1, &_colour);
        glGenRenderbuffers(1, &_depth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    // The size starts at 0x0, so the first real size allocates storage; later calls of equal size
    // reuse it, old pixels included.
    if (width != _width || height != _height) {
        glBindRenderbuffer(GL_RENDERBUFFER, _colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, _depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
        _width = width;
        _height = height;
    }
    if (const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER); status != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_previousFramebuffer));
        // Forgetting the size makes the next Begin allocate again instead of reusing storage that
        // failed.
        _width = _height = 0;
        throw RenderError("the render texture's framebuffer of " + std::to_string(width) + "x" +
                          std::to_string(height) + " is incomplete (GL status " + std::to_string(status) + ")");
    }
}

void GlTextureTarget::End(CpuTexture* into) {
    // On a size mismatch the copy is skipped without an error, but the restore below still runs.
    if (into && into->Width() == _width && into->Height() == _height) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
        // Rows must be contiguous: at width 3 a row is 12 bytes, which an alignment of 8 would pad
        // to 16.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // GL's rows run bottom-up, as CpuTexture's do.
        glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, into->Pixels().data());
        into->MarkChanged();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_previousFramebuffer));
    glViewport(_previousViewport[0], _previousViewport[1], _previousViewport[2], _previousViewport[3]);
}

}  // namespace engine::render
