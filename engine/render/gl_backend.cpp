/*
 * Draws a gathered FrameView with OpenGL: meshes, sky, blended meshes and particles, then the 2D
 * overlays and Dear ImGui on top. At a render scale below 1 the 3D part goes through a smaller
 * target, stretched over the window before the overlays. Meshes and textures are copied to the GPU
 * when first met, again when their version changes, and freed once unused for long enough.
 * DrawToTexture reuses DrawFrame behind a flag, then restores the size that ReadPixels relies on.
 * The GL context must be current throughout, from construction to destruction.
 */
#include "engine/render/gl_backend.h"

#include <backends/imgui_impl_opengl3.h>
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/internal/gl_texture_target.h"
#include "engine/render/internal/scene_target.h"
#include "engine/render/internal/shaders.h"
#include "engine/render/particles.h"
#include "engine/render/render_texture.h"

namespace engine::render {

namespace {

#ifdef __EMSCRIPTEN__
// The browser's WebGL2 is OpenGL ES 3.0, and nothing else is offered there.
bool IsDesktopGl() { return false; }
// On epoxy's scale, where 30 means 3.0. Without a current context glGetString gives null, and the
// 0 makes the constructor throw.
int GlVersion() { return glGetString(GL_VERSION) ? 30 : 0; }
#else
bool IsDesktopGl() { return epoxy_is_desktop_gl(); }
int GlVersion() { return epoxy_gl_version(); }
#endif

// GPU copies not used for this many frames are freed (their mesh or renderer is gone).
constexpr uint64_t kEvictAfterFrames = 120;
// The sky under a scaled scene is worked out at these quads' corners: finer than its gradient bends.
constexpr int kSkyGridColumns = 4;
constexpr int kSkyGridRows = 32;

// Returns a shader the caller must delete. On failure it deletes the shader itself and throws with
// the driver's log.
GLuint CompileStage(GLenum stage, const std::string& text, std::string_view program) {
    const GLuint shader = glCreateShader(stage);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one byte, so that data() can be written to even when the driver reports no log.
        // The message takes log.c_str(), which stops at the first zero byte and leaves the padding
        // out.
        std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw RenderError("the " + std::string(program) + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                          " shader does not compile: " + log.c_str());
    }
    return shader;
}

// Builds both stages and links them. The caller owns the returned program; when a step throws,
// whatever was made before it has been deleted.
GLuint LinkProgram(const ShaderProgramSource& source, ShaderDialect dialect) {
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, ShaderText(dialect, source.vertex), source.name);
    GLuint fs = 0;
    try {
        fs = CompileStage(GL_FRAGMENT_SHADER, ShaderText(dialect, source.fragment), source.name);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here and goes when its program does, so the
    // early delete covers the failure path below as well.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        glDeleteProgram(program);
        throw RenderError("the " + std::string(source.name) + " shader program does not link: " + log.c_str());
    }
    return program;
}

// The name must match exactly, fog suffix included, as FogVariant puts it together.
const ShaderProgramSource& Find(const std::string& name) {
    for (const ShaderProgramSource& s : RendererShaders())
        if (s.name == name) return s;
    throw RenderError("no shader named " + name);
}

// A linked program and its uniform locations, each asked of GL once. A uniform the program lacks
// is remembered as -1, which the glUniform calls ignore, so shared setters may set uniforms that
// one variant does not have. The locations belong to this id: a relinked program needs an empty
// map.
struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> locations;
    GLint operator[](const char* name) {
        const auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        const GLint location = glGetUniformLocation(id, name);
        locations.emplace(name, location);
        return location;
    }
};

// The GPU copy of one mesh. `version` is the geometry version last uploaded, and `lastUsed` the
// frame count that Evict compares.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint64_t version = 0;
    uint64_t lastUsed = 0;
    Vec3 center{0.0f};  // of a sphere around the vertices, in the mesh's space
    float radius = 0.0f;
};

// The six planes of the view volume, pointing inwards (from the rows of the view-projection).
struct Frustum {
    // xyz is the unit normal and w the offset, in the order left, right, bottom, top, near, far.
    Vec4 planes[6];

    // A point is inside when its clip x, y and z lie between -w and w. For the left plane that is
    // w + x >= 0, the fourth row plus the first. glm indexes by column, hence the transpose.
    explicit Frustum(const Mat4& m) {
        const glm::mat4 t = glm::transpose(m);
        for (int i = 0; i < 3; ++i) {
            planes[i * 2] = t[3] + t[i];
            planes[i * 2 + 1] = t[3] - t[i];
        }
        // Unit normals turn the plane equation into a true distance, which MayShow compares with a
        // radius. The floor avoids dividing by zero for a degenerate matrix.
        for (Vec4& p : planes) p /= std::max(glm::length(Vec3(p)), 1e-20f);
    }
    // False only when the sphere is wholly outside: a mesh off screen costs its vertices and its
    // draw on a software rasteriser even though it shades no pixel.
    bool MayShow(const Vec3& center, float radius) const {
        // A sphere of radius 2 whose centre lies 3 outside a plane gives -3 < -2 and is dropped;
        // at 1.5 outside it still reaches in and is kept.
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), center) + p.w < -radius) return false;
        return true;
    }
};

// No fog, then one per FogMode.
constexpr int kFogVariants = 4;
// Appended to "lit" or "particle" to look a shader up, so these have to agree with the names in
// RendererShaders.
constexpr const char* kFogSuffixes[kFogVariants] = {"", " with linear fog", " with exponential fog",
                                                    " with exponential squared fog"};

// The GPU copy of one CpuTexture. The size is kept to tell whether new pixels fit the storage
// already there.
struct GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
    uint64_t lastUsed = 0;
    int width = 0, height = 0;
};

// One corner of a particle's quad, already in world space. The attribute pointers in the
// constructor follow this layout.
struct ParticleVertex {
    Vec3 position;
    Vec4 color;
};

class GlBackend final : public RenderBackend {
public:
    GlBackend();
    ~GlBackend() override;

    bool Draws() const override { return true; }
    void DrawFrame(const FrameView& frame) override;
    Image ReadPixels() override;
    void DrawToTexture(const FrameView& frame, RenderTexture& target) override;
    std::string Description() const override { return _description; }

private:
    void DrawSky(const FrameView& frame);
    // The program must be in use already, since glUniform writes to the current one; the same goes
    // for SetFog.
    void SetSky(Program& program, const FrameView& frame);
    // The scene target scaled up over the whole window, which is left bound for drawing.
    void DrawUpscaled(const FrameView& frame, bool skyUnder);
    // The lit or particle program for the frame's fog, linked the first time it is needed.
    Program& FogVariant(Program (&programs)[kFogVariants], const char* base, const FrameView& frame);
    void SetFog(Program& program, const FrameView& frame);
    void DrawItems(const std::vector<DrawItem>& items, const FrameView& frame, const Mat4& viewProjection);
    GpuMesh& MeshFor(const Renderer::Geometry& geometry);
    void DrawParticles(const FrameView& frame, const Mat4& viewProjection);
    void DrawOverlays(const FrameView& frame);
    GLuint TextureFor(TextureId id);
    void DrawImmediateMode();
    void Evict();

    std::string _description;
    // An id of 0 means not linked yet; only _lit[0] is linked by the constructor.
    Program _lit[kFogVariants], _particle[kFogVariants];
    Program _sky, _overlay, _upscale, _upscaleOverSky;
    ShaderDialect _dialect = ShaderDialect::Glsl330Core;
    // Has no attributes. A core profile refuses to draw without a vertex array bound, even when
    // the shader makes up its own vertices.
    GLuint _emptyVao = 0;
    GLuint _particleVao = 0, _particleVbo = 0, _particleIbo = 0;
    GLuint _overlayVao = 0, _overlayVbo = 0, _overlayIbo = 0;
    GLuint _white = 0;
    // Full meshes and their small versions share this map, so their ids must not collide.
    // References into it survive insertions, and end only when Evict erases the entry.
    std::unordered_map<uint64_t, GpuMesh> _meshes;
    std::unordered_map<TextureId, GpuTexture> _textures;
    std::vector<float> _vertexScratch;
    std::vector<ParticleVertex> _particleScratch;
    // The pattern is the same for any number of quads, so it only ever needs to grow.
    std::vector<uint32_t> _particleIndices;
    SceneTarget _sceneTarget;
    // Once set it stays set: a target that could not be made is not tried again each frame.
    bool _sceneTargetFailed = false;
    // Counts DrawFrame calls, those for textures included, so a camera drawing into a texture
    // makes the eviction ages pass faster.
    uint64_t _frame = 0;
    Vec2 _drawn{0.0f};
    GlTextureTarget _textureTarget;
    // True while DrawFrame runs for DrawToTexture; it turns off the scaled scene target and Dear
    // ImGui.
    bool _drawingTexture = false;
};

GlBackend::GlBackend() {
    const bool desktop = IsDesktopGl();
    const int version = GlVersion();
    // Has to come first, because the calls below need a context. A version is major * 10 + minor,
    // so 31 is reported as 3.1.
    if (version == 0) throw RenderError("no current OpenGL context (the window must be made first)");
    if (desktop && version < 33)
        throw RenderError("OpenGL 3.3 core is needed, the context offers " + std::to_string(version / 10) + "." +
                          std::to_string(version % 10));
    const ShaderDialect dialect = desktop ? ShaderDialect::Glsl330Core : ShaderDialect::GlslEs300;
    _dialect = dialect;
    _description = std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
                   reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    _lit[0].id = LinkProgram(Find("lit"), dialect);
    _sky.id = LinkProgram(Find("sky"), dialect);
    _overlay.id = LinkProgram(Find("overlay"), dialect);
    _upscale.id = LinkProgram(Find("upscale"), dialect);
    _upscaleOverSky.id = LinkProgram(Find("upscale over sky"), dialect);

    glGenVertexArrays(1, &_emptyVao);

    glGenVertexArrays(1, &_particleVao);
    glGenBuffers(1, &_particleVbo);
    glGenBuffers(1, &_particleIbo);
    // A vertex array records its index buffer, and for each attribute the array buffer bound at
    // the time of glVertexAttribPointer. Drawing later needs only the vertex array, but uploading
    // vertices needs GL_ARRAY_BUFFER bound again, as that binding is not recorded.
    glBindVertexArray(_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, _particleVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _particleIbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, color)));

    glGenVertexArrays(1, &_overlayVao);
    glGenBuffers(1, &_overlayVbo);
    glGenBuffers(1, &_overlayIbo);
    glBindVertexArray(_overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, _overlayVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _overlayIbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE maps the colour bytes from 0..255 to 0..1 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    // Otherwise the next index buffer bound by anyone would replace the overlay's.
    glBindVertexArray(0);

    // Sampled wherever there is no texture, so that the vertex colour comes through unchanged and
    // one shader serves both cases.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps. Without them the texture would be incomplete
    // and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    log::Info("Renderer: {}", _description);
}

// The names belong to the context, so the backend has to go before the window does.
GlBackend::~GlBackend() {
    for (auto& [id, mesh] : _meshes) {
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteBuffers(1, &mesh.ibo);
        glDeleteVertexArrays(1, &mesh.vao);
    }
    for (auto& [id, texture] : _textures) glDeleteTextures(1, &texture.id);
    glDeleteTextures(1, &_white);
    const GLuint buffers[4] = {_particleVbo, _particleIbo, _overlayVbo, _overlayIbo};
    glDeleteBuffers(4, buffers);
    const GLuint arrays[3] = {_emptyVao, _particleVao, _overlayVao};
    glDeleteVertexArrays(3, arrays);
    for (int i = 0; i < kFogVariants; ++i) {
        if (_lit[i].id) glDeleteProgram(_lit[i].id);
        if (_particle[i].id) glDeleteProgram(_particle[i].id);
    }
    for (GLuint program : {_sky.id, _overlay.id, _upscale.id, _upscaleOverSky.id}) glDeleteProgram(program);
}

// The order matters: blended layers need the opaque depth, and the overlays need the finished
// scene. A frame without a camera is just the clear with the overlays and Dear ImGui on it.
void GlBackend::DrawFrame(const FrameView& frame) {
    ++_frame;
    _drawn = frame.screenSize;
    const int width = static_cast<int>(frame.screenSize.x), height = static_cast<int>(frame.screenSize.y);
    // The scene goes to a smaller target and is scaled up; the UI stays sharp at full size.
    bool scaled = !_drawingTexture && frame.hasCamera && frame.renderScale < 1.0f && width > 0 && height > 0 &&
                  !_sceneTargetFailed;
    if (scaled) {
        int sceneWidth = 0, sceneHeight = 0;
        SceneTarget::ScaledSize(width, height, frame.renderScale, sceneWidth, sceneHeight);
        try {
            _sceneTarget.Begin(sceneWidth, sceneHeight);
        } catch (const RenderError& e) {
            log::Error("{}: the scene is drawn at full size from now on", e.what());
            _sceneTargetFailed = true;
            // This frame is not lost: it carries on at full size, with the viewport set below.
            scaled = false;
        }
    }
    if (!scaled) glViewport(0, 0, width, height);
    // glClear obeys the scissor box and the write masks, so whatever earlier drawing left in them
    // is reset before it.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const Vec4 clear = frame.backgroundColor;
    glClearColor(clear.x, clear.y, clear.z, 1.0f);
    const bool sky = frame.hasCamera && frame.clearMode == CameraClearMode::Sky;
    // A scaled scene leaves the sky to its scaling up, where the pixels nothing covered are clear.
    const bool skyUnder = sky && scaled;
    if (skyUnder) glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // A sky drawn straight to the screen fills each pixel the opaque meshes leave, so clearing the
    // colour would be wasted. `|` binds tighter than `?:`, so all other cases clear both colour
    // and depth.
    glClear(sky && !skyUnder ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (frame.hasCamera) {
        const Mat4 viewProjection = frame.projection * frame.view;
        glEnable(GL_DEPTH_TEST);
        // The sky lies at the far plane, equal to the cleared depth of 1: GL_LESS would reject it.
        glDepthFunc(GL_LEQUAL);
        // Front faces wind clockwise on screen: see MeshData's index order.
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        DrawItems(frame.opaque, frame, viewProjection);
        // After the opaque meshes, at the far plane: the pixels they cover are never shaded twice.
        if (sky && !skyUnder) DrawSky(frame);
        // DrawSky has turned culling off.
        glEnable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Alpha gathers coverage, which DrawUpscaled needs: a layer of 0.5 over a clear pixel
        // leaves 0.5, and a second one 0.5 + 0.5 * 0.5 = 0.75. Using the source alpha as its own
        // factor would give 0.25 for the first.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended items are hidden by opaque ones but do not hide each other, so their back to
        // front order decides how they mix.
        glDepthMask(GL_FALSE);
        DrawItems(frame.transparent, frame, viewProjection);
        // The particle quads wind counter-clockwise on screen, the opposite of the meshes, and
        // would be culled.
        glDisable(GL_CULL_FACE);
        DrawParticles(frame, viewProjection);
        glDepthMask(GL_TRUE);
    }
    if (scaled) DrawUpscaled(frame, skyUnder);
    DrawOverlays(frame);
    // ImGui::Render ends the ImGui frame, so doing it for a texture would put the windows in there
    // and leave none for the screen.
    if (!_drawingTexture) DrawImmediateMode();
    glBindVertexArray(0);
    // Looked at every 60 frames, so a copy goes 121 to 180 frames after its last use: last used at
    // 59 it is freed at 180, last used at 60 it is exactly 120 old then and waits until 240.
    if (_frame % 60 == 0) Evict();
}

// The scene's colours are premultiplied by how much of each pixel they cover, the sky's alpha being
// clear: the blend functions put each transparent layer over the ones before and multiply what
// shows through. So the sky goes under with what the scene left uncovered.
void GlBackend::DrawUpscaled(const FrameView& frame, bool skyUnder) {
    const int width = static_cast<int>(frame.screenSize.x), height = static_cast<int>(frame.screenSize.y);
    const GLuint scene = _sceneTarget.EndToWindow(width, height);
    // This pass replaces every pixel of the window, so depth, culling and blending must not hold
    // any of it back. With blending off, it is the program that puts the sky under the scene.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    Program& program = skyUnder ? _upscaleOverSky : _upscale;
    glUseProgram(program.id);
    // The sampler takes a texture unit, not a texture name: 0 is the GL_TEXTURE0 made active
    // below.
    glUniform1i(program["uScene"], 0);
    if (skyUnder) SetSky(program, frame);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene);
    glBindVertexArray(_emptyVao);
    if (skyUnder) {
        glUniform2i(program["uGrid"], kSkyGridColumns, kSkyGridRows);
        // Two triangles a cell: 4 * 32 * 6 = 768 vertices, numbered by the shader with no buffer
        // behind them.
        glDrawArrays(GL_TRIANGLES, 0, kSkyGridColumns * kSkyGridRows * 6);
    } else {
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
}

// Shared by the plain sky and the upscaling that draws its own sky. The inverse matrix takes
// points on the screen back to the world, from which the gradient gets its direction.
void GlBackend::SetSky(Program& program, const FrameView& frame) {
    const Mat4 inverse = glm::inverse(frame.projection * frame.view);
    glUniformMatrix4fv(program["uInverseViewProjection"], 1, GL_FALSE, glm::value_ptr(inverse));
    const SkyGradient& sky = frame.settings.sky;
    glUniform4fv(program["uTop"], 1, glm::value_ptr(sky.topColor));
    glUniform4fv(program["uHorizon"], 1, glm::value_ptr(sky.horizonColor));
    glUniform4fv(program["uBottom"], 1, glm::value_ptr(sky.bottomColor));
    // A zero or negative exponent from the settings becomes 0.01.
    glUniform1f(program["uExponent"], std::max(sky.exponent, 0.01f));
}

// Depth-tested against the opaque meshes, without writing depth.
void GlBackend::DrawSky(const FrameView& frame) {
    // Depth writes and culling are left off on return; DrawFrame sets both for the blended items
    // that follow.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(_sky.id);
    SetSky(_sky, frame);
    glBindVertexArray(_emptyVao);
    // A single triangle reaching past the screen's edges covers it all.
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Fog mode 2 with base "lit" picks "lit with exponential fog". If linking throws, the id stays 0
// and the next use tries again.
Program& GlBackend::FogVariant(Program (&programs)[kFogVariants], const char* base, const FrameView& frame) {
    const int mode = frame.settings.fog ? static_cast<int>(frame.settings.fogMode) : 0;
    // A mode outside 0..3, as a settings value might hold, draws without fog instead of reading
    // past the array.
    const int variant = mode >= 0 && mode < kFogVariants ? mode : 0;
    Program& program = programs[variant];
    if (!program.id) program.id = LinkProgram(Find(std::string(base) + kFogSuffixes[variant]), _dialect);
    return program;
}

void GlBackend::SetFog(Program& program, const FrameView& frame) {
    const RenderSettings& s = frame.settings;
    glUniform4fv(program["uFogColor"], 1, glm::value_ptr(s.fogColor));
    glUniform3f(program["uFogParams"], s.fogDensity, s.fogStartDistance, s.fogEndDistance);
    glUniform3fv(program["uCameraPosition"], 1, glm::value_ptr(frame.cameraPosition));
}

// Finds or makes the GPU copy, brings it up to date and marks it used. The geometry must have data
// whenever an upload is due, with a normal for each position.
GpuMesh& GlBackend::MeshFor(const Renderer::Geometry& geometry) {
    auto [it, fresh] = _meshes.try_emplace(geometry.id);
    GpuMesh& mesh = it->second;
    mesh.lastUsed = _frame;
    if (fresh) {
        glGenVertexArrays(1, &mesh.vao);
        glGenBuffers(1, &mesh.vbo);
        glGenBuffers(1, &mesh.ibo);
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
        glEnableVertexAttribArray(0);
        // Each vertex is six floats, 24 bytes: the position at byte 0 and the normal at byte 12.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    } else {
        glBindVertexArray(mesh.vao);
    }
    // `fresh` is tested on its own because a new entry's version is 0, which could equal the
    // geometry's.
    if (fresh || mesh.version != geometry.version) {
        const MeshData& data = *geometry.data;
        // Interleaves positions and normals, so vertex 2 starts at float 12. The scratch vector
        // keeps its memory from mesh to mesh.
        _vertexScratch.resize(data.positions.size() * 6);
        for (size_t i = 0; i < data.positions.size(); ++i) {
            const Vec3 p = data.positions[i], n = data.normals[i];
            float* v = &_vertexScratch[i * 6];
            v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = n.x, v[4] = n.y, v[5] = n.z;
        }
        // The vertex array bound above brings the right index buffer with it but not the array
        // buffer, which has to be bound by hand.
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
        // A mesh uploaded a second time has shown that it changes, so the driver is told to expect
        // more.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertexScratch.size() * sizeof(float)),
                     _vertexScratch.data(), fresh ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        mesh.indexCount = static_cast<GLsizei>(data.indices.size());
        mesh.version = geometry.version;
        // The box starts from the first vertex; starting from the origin would stretch it for a
        // mesh that lies away from there. An empty mesh keeps centre and radius 0.
        Vec3 low(0.0f), high(0.0f);
        if (!data.positions.empty()) low = high = data.positions.front();
        for (const Vec3& p : data.positions) low = glm::min(low, p), high = glm::max(high, p);
        mesh.center = (low + high) * 0.5f;
        // The tightest sphere about the box's centre: a sphere's own radius, not its box's corner.
        float radiusSquared = 0.0f;
        // For a ball of radius 1 this finds 1, where half the box's diagonal would be 1.73.
        for (const Vec3& p : data.positions)
            radiusSquared = std::max(radiusSquared, glm::dot(p - mesh.center, p - mesh.center));
        mesh.radius = std::sqrt(radiusSquared);
    }
    return mesh;
}

// Draws in the order given, which carries the sorting. What the whole list shares is set once, and
// the loop sets only what differs by item.
void GlBackend::DrawItems(const std::vector<DrawItem>& items, const FrameView& frame, const Mat4& viewProjection) {
    if (items.empty()) return;
    Program& lit = FogVariant(_lit, "lit", frame);
    glUseProgram(lit.id);
    glUniformMatrix4fv(lit["uViewProjection"], 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(lit["uLightDirection"], 1, glm::value_ptr(frame.lightDirection));
    glUniform3fv(lit["uLightColor"], 1, glm::value_ptr(frame.lightColor));
    const Vec3 ambient(frame.settings.ambientLight);
    glUniform3fv(lit["uAmbient"], 1, glm::value_ptr(ambient));
    SetFog(lit, frame);
    // Looked up before the loop, to spare a string lookup for each item.
    const GLint model = lit["uModel"], normalMatrix = lit["uNormalMatrix"];
    const GLint color = lit["uColor"], emission = lit["uEmission"];
    const Frustum frustum(viewProjection);
    // Pixels across per metre of radius, divided by the depth in a perspective view.
    const float pixelsPerRadius = std::abs(frame.projection[1][1]) * frame.screenSize.y * frame.renderScale;
    // The last element is 0 in a perspective projection and 1 in an orthographic one, where size
    // on screen does not depend on depth.
    const bool perspective = frame.projection[3][3] == 0.0f;
    for (const DrawItem& item : items) {
        // Comes before the culling because the sphere is kept with the GPU copy. Items off screen
        // therefore count as used and are not uploaded again when they come back into view.
        const GpuMesh* mesh = &MeshFor(item.geometry);
        // The columns' lengths are the scales along the axes, and the largest keeps the sphere
        // around the mesh: scales 1, 3 and 2 turn a radius of 0.5 into 1.5.
        const float scale = std::max(
            {glm::length(Vec3(item.model[0])), glm::length(Vec3(item.model[1])), glm::length(Vec3(item.model[2]))});
        const Vec3 center = Vec3(item.model * Vec4(mesh->center, 1.0f));
        const float radius = mesh->radius * scale;
        if (!frustum.MayShow(center, radius)) continue;
        if (item.geometry.smallData) {
            // The depth of the bounding sphere's nearest point: its size on screen is never more.
            const float nearest = perspective ? (viewProjection * Vec4(center, 1.0f)).w - radius : 1.0f;
            // With a 60 degree view projection[1][1] is 1.732, so on 1000 pixels of height a
            // radius of 0.1 at depth 10 spans 0.1 * 1732 / 10, about 17 pixels. Multiplying by the
            // depth avoids a division; a sphere that reaches the camera has no positive depth and
            // keeps its full mesh.
            if (nearest > 0.0f && radius * pixelsPerRadius <= kSmallPrimitivePixels * nearest)
                mesh = &MeshFor({.data = item.geometry.smallData, .id = item.geometry.smallId});
        }
        // The inverse transpose keeps normals at right angles to the surface when the scale
        // differs between axes.
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix3fv(normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
        // Each item must carry a material by now, although DrawItem starts with none.
        const Vec4 c = item.material->Color();
        const Vec3 e = item.material->EffectiveEmission();
        glUniform4fv(color, 1, glm::value_ptr(c));
        glUniform3fv(emission, 1, glm::value_ptr(e));
        // A mirroring scale turns the winding over.
        glFrontFace(glm::determinant(glm::mat3(item.model)) < 0.0f ? GL_CCW : GL_CW);
        glBindVertexArray(mesh->vao);
        glDrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    }
    // The last item may have been a mirrored one, and later drawing counts on clockwise fronts.
    glFrontFace(GL_CW);
}

// Turns each particle into a quad facing the camera, worked out on the CPU, and draws all systems
// in a single call. They blend in the order given, with no sorting here.
void GlBackend::DrawParticles(const FrameView& frame, const Mat4& viewProjection) {
    if (frame.particles.empty()) return;
    _particleScratch.clear();
    for (const ParticleSystem* system : frame.particles)
        for (const Particle& p : system->Particles()) {
            const float angle = glm::radians(p.rotation);
            // Half the size, turned by the rotation. At 0 degrees the quad's axes are the
            // camera's; at 90 its right is the camera's up and its up the camera's left.
            const float c = std::cos(angle) * p.size * 0.5f, s = std::sin(angle) * p.size * 0.5f;
            const Vec3 right = frame.cameraRight * c + frame.cameraUp * s;
            const Vec3 up = frame.cameraUp * c - frame.cameraRight * s;
            const Vec4 color = system->ColorOf(p);
            // Corners go bottom left, bottom right, top right, top left, the order the index
            // pattern expects.
            _particleScratch.push_back({p.position - right - up, color});
            _particleScratch.push_back({p.position + right - up, color});
            _particleScratch.push_back({p.position + right + up, color});
            _particleScratch.push_back({p.position - right + up, color});
        }
    if (_particleScratch.empty()) return;
    const size_t quads = _particleScratch.size() / 4;
    // Indices made for 10 quads (60) also serve 4 (the first 24), so the buffer is rebuilt only
    // when there are more quads than ever before.
    if (_particleIndices.size() < quads * 6) {
        _particleIndices.clear();
        for (uint32_t q = 0; q < quads; ++q) {
            const uint32_t b = q * 4;
            // The quad's two triangles share the diagonal from corner 0 to corner 2: the second
            // quad gets 4, 5, 6 and 4, 6, 7.
            _particleIndices.insert(_particleIndices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        // Must come before the upload: the index buffer written to is that of the bound vertex
        // array, which would otherwise still be some mesh's.
        glBindVertexArray(_particleVao);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_particleIndices.size() * sizeof(uint32_t)),
                     _particleIndices.data(), GL_DYNAMIC_DRAW);
    }
    glBindVertexArray(_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, _particleVbo);
    // Replacing the whole buffer lets the driver hand out new memory instead of waiting for the
    // GPU to finish with the last frame's.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_particleScratch.size() * sizeof(ParticleVertex)),
                 _particleScratch.data(), GL_STREAM_DRAW);
    Program& particle = FogVariant(_particle, "particle", frame);
    glUseProgram(particle.id);
    glUniformMatrix4fv(particle["uViewProjection"], 1, GL_FALSE, glm::value_ptr(viewProjection));
    SetFog(particle, frame);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
}

// An unknown id, or that of a destroyed image, draws as plain white rather than failing. An upload
// goes through the active texture unit, and the caller still has to bind the result.
GLuint GlBackend::TextureFor(TextureId id) {
    if (id == kWhiteTexture) return _white;
    const CpuTexture* image = CpuTexture::Find(id);
    if (!image) return _white;
    auto [it, fresh] = _textures.try_emplace(id);
    GpuTexture& texture = it->second;
    texture.lastUsed = _frame;
    if (fresh) glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    if (fresh || texture.version != image->Version()) {
        // Rows are tightly packed, and the alignment is context state that others may have
        // changed: at 8, a row 3 pixels wide would be read as 16 bytes instead of 12.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Storage is made anew only when the size changes; otherwise the pixels are overwritten in
        // place.
        if (fresh || texture.width != image->Width() || texture.height != image->Height()) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->Width(), image->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         image->Pixels().data());
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image->Width(), image->Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                            image->Pixels().data());
        }
        // Set only along with an upload, so a change of nearestFilter shows after the next
        // MarkChanged or SetPixels.
        const GLint filter = image->nearestFilter ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        // Keeps linear filtering at an edge from mixing in the opposite edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        texture.version = image->Version();
        texture.width = image->Width();
        texture.height = image->Height();
    }
    return texture.id;
}

// Draws the lists in order, each over the one before. Frames drawn into a texture carry no
// overlays.
void GlBackend::DrawOverlays(const FrameView& frame) {
    if (!frame.overlays) return;
    bool any = false;
    for (const DrawList2D& list : *frame.overlays) any = any || !list.Empty();
    if (!any) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_overlay.id);
    // Keeps a size of 0, such as a window with no area, out of the shader's conversion from
    // pixels.
    glUniform2f(_overlay["uScreenSize"], std::max(frame.screenSize.x, 1.0f), std::max(frame.screenSize.y, 1.0f));
    glUniform1i(_overlay["uTexture"], 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_overlayVao);
    for (const DrawList2D& list : *frame.overlays) {
        if (list.Empty()) continue;
        // All lists go through the same buffers. Replacing their contents does not disturb draws
        // already issued, which keep the data they were given.
        glBindBuffer(GL_ARRAY_BUFFER, _overlayVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(Vertex2D)),
                     list.vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
                     list.indices.data(), GL_STREAM_DRAW);
        for (const DrawCommand2D& command : list.commands) {
            if (command.indexCount == 0) continue;
            if (command.clip.IsEmpty()) {
                glDisable(GL_SCISSOR_TEST);
            } else {
                glEnable(GL_SCISSOR_TEST);
                // GL's scissor box also counts from the bottom left, so y needs no flipping. The
                // size is positive here, as an empty clip took the other branch.
                glScissor(static_cast<GLint>(command.clip.min.x), static_cast<GLint>(command.clip.min.y),
                          static_cast<GLsizei>(command.clip.max.x - command.clip.min.x),
                          static_cast<GLsizei>(command.clip.max.y - command.clip.min.y));
            }
            // TextureFor runs first and may bind a texture for uploading, or return white without
            // binding it, so the bind here is what settles the draw's texture.
            glBindTexture(GL_TEXTURE_2D, TextureFor(command.texture));
            // GL wants the offset in bytes: an indexOffset of 6 becomes 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(command.indexOffset) * sizeof(uint32_t)));
        }
    }
    // The last command's clip would otherwise cut off whatever is drawn next.
    glDisable(GL_SCISSOR_TEST);
}

void GlBackend::DrawImmediateMode() {
    // Drawn only when the platform runs Dear ImGui with its GL backend and has begun a frame.
    ImGuiContext* context = ImGui::GetCurrentContext();
    // WithinFrameScope holds from NewFrame until Render, and calling Render outside it is an
    // error. A second DrawFrame before the next NewFrame therefore skips this step.
    if (!context || !context->WithinFrameScope || !ImGui::GetIO().BackendRendererUserData) return;
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Erasing returns the next entry, so the loops step forward only when they keep one.
void GlBackend::Evict() {
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        if (_frame - it->second.lastUsed > kEvictAfterFrames) {
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            glDeleteVertexArrays(1, &it->second.vao);
            it = _meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A texture whose image is gone is freed at the next pass without waiting for its age. Ids
        // are not reused, so no later image can find the old copy.
        if (_frame - it->second.lastUsed > kEvictAfterFrames || !CpuTexture::Find(it->first)) {
            glDeleteTextures(1, &it->second.id);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

// DrawFrame takes its viewport from frame.screenSize, so the frame has to be gathered at the
// target's size.
void GlBackend::DrawToTexture(const FrameView& frame, RenderTexture& target) {
    const Vec2 screen = _drawn;  // ReadPixels still means the screen's last frame
    _textureTarget.Begin(target.Width(), target.Height());
    // Set after Begin, so that a Begin that throws does not leave the flag on for the screen's
    // next frame.
    _drawingTexture = true;
    try {
        DrawFrame(frame);
    } catch (...) {
        // The flag, the target and the screen's size are put back before the error goes on, so a
        // failed texture does not spoil the next screen frame. There is nothing to read back,
        // hence the null.
        _drawingTexture = false;
        _textureTarget.End(nullptr);
        _drawn = screen;
        throw;
    }
    _drawingTexture = false;
    _textureTarget.End(target.Texture().get());
    _drawn = screen;
}

// Reads what was last drawn to the screen, turns it the right way up and makes it opaque.
Image GlBackend::ReadPixels() {
    if (_frame == 0) throw RenderError("no frame has been drawn yet");
    Image image;
    image.width = static_cast<int>(_drawn.x);
    image.height = static_cast<int>(_drawn.y);
    // Also catches the case where only textures have been drawn: the frame count has moved on, but
    // the screen's size is still 0.
    if (image.width < 1 || image.height < 1) throw RenderError("the last frame had no pixels");
    // Converted before multiplying, since width * height * 4 can pass the range of an int: 30000
    // by 20000 pixels need 2.4 billion bytes.
    std::vector<uint8_t> bottomUp(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    while (glGetError() != GL_NO_ERROR) {}  // only this read's own error should count
    // Rows arrive without padding, width * 4 bytes apart, as the copy below counts on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        throw RenderError("reading the frame's pixels failed (GL error " + std::to_string(error) + ")");
    // GL's rows run bottom-up; image files run top-down. The screen has no transparency.
    image.rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(image.width) * 4;
    // With 3 rows, image row 0 takes GL's row 2, row 1 stays in place and row 2 takes GL's row 0.
    for (int y = 0; y < image.height; ++y)
        std::copy_n(&bottomUp[static_cast<size_t>(image.height - 1 - y) * row], row,
                    &image.rgba[static_cast<size_t>(y) * row]);
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

}  // namespace

// Throws RenderError when there is no suitable context or a shader fails to build.
std::unique_ptr<RenderBackend> CreateGlBackend() { return std::make_unique<GlBackend>(); }

// Links each program and drops it at once, fog variants included, which DrawFrame would not build
// before a frame needs them. Throws RenderError at the first that fails.
void CheckShadersCompile(ShaderDialect dialect) {
    for (const ShaderProgramSource& source : RendererShaders()) glDeleteProgram(LinkProgram(source, dialect));
}

// Tells whether CheckShadersCompile can be run with the ES dialect here.
bool ContextAcceptsEsShaders() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    // An ES context takes them by nature; a desktop one needs the extension that adds ES 3.00
    // shaders to it.
    return !epoxy_is_desktop_gl() || epoxy_has_gl_extension("GL_ARB_ES3_compatibility");
#endif
}

}  // namespace engine::render
