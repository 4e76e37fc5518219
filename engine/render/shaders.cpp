#include "engine/render/internal/shaders.h"

namespace engine::render {

namespace {

constexpr std::string_view kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorldPosition;
out vec3 vNormal;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * world;
}
)";

// Fog shared by the lit and particle shaders; the same formulas as RenderSettings::FogFactor. Each
// mode is its own program: a software rasteriser runs both sides of a branch, so one shader with
// every mode behind a uniform would pay for all the exponentials on every pixel.
#define PH_FOG_UNIFORMS_GLSL    \
    "uniform vec4 uFogColor;\n" \
    "uniform vec3 uFogParams;\n" /* density, start, end */
#define PH_LINEAR_FOG_GLSL                                         \
    PH_FOG_UNIFORMS_GLSL                                           \
    "float FogFactor(float d) {\n"                                 \
    "    float span = uFogParams.z - uFogParams.y;\n"              \
    "    if (span <= 0.0) return d >= uFogParams.z ? 1.0 : 0.0;\n" \
    "    return clamp((d - uFogParams.y) / span, 0.0, 1.0);\n"     \
    "}\n"
#define PH_EXP_FOG_GLSL  \
    PH_FOG_UNIFORMS_GLSL \
    "float FogFactor(float d) { return clamp(1.0 - exp(-uFogParams.x * d), 0.0, 1.0); }\n"
#define PH_EXP2_FOG_GLSL \
    PH_FOG_UNIFORMS_GLSL \
    "float FogFactor(float d) { float e = uFogParams.x * d; return clamp(1.0 - exp(-e * e), 0.0, 1.0); }\n"
// Without fog the colour is left as it is.
#define PH_FOG_COLOR_GLSL(FOG) FOG "#define FOGGED(c, d) mix(c, uFogColor.rgb, FogFactor(d))\n"
#define PH_UNFOGGED_GLSL "#define FOGGED(c, d) (c)\n"

constexpr std::string_view kLitFragmentBody = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
out vec4 oColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toLight = -uLightDirection;
    float diffuse = max(dot(n, toLight), 0.0);
    vec3 eye = uCameraPosition - vWorldPosition;
    float eyeDistance = length(eye);
    // x^32 by squaring: the same highlight as pow() without its logarithm and exponential.
    float s = max(dot(n, normalize(toLight + eye / eyeDistance)), 0.0);
    s *= s;
    s *= s;
    s *= s;
    s *= s;
    s *= s;
    float specular = diffuse > 0.0 ? s * 0.15 : 0.0;
    vec3 color = uColor.rgb * (uAmbient + uLightColor * diffuse) + uLightColor * specular + uEmission;
    oColor = vec4(FOGGED(color, eyeDistance), uColor.a);
}
)";

constexpr std::string_view kUnfogged = PH_UNFOGGED_GLSL;
constexpr std::string_view kLinearFog = PH_FOG_COLOR_GLSL(PH_LINEAR_FOG_GLSL);
constexpr std::string_view kExpFog = PH_FOG_COLOR_GLSL(PH_EXP_FOG_GLSL);
constexpr std::string_view kExp2Fog = PH_FOG_COLOR_GLSL(PH_EXP2_FOG_GLSL);

// The view ray is affine across the screen, so it is worked out at the corners and interpolated; a
// pixel only normalises it and picks the gradient's colour.
#define PH_SKY_RAY_GLSL                                                     \
    "uniform mat4 uInverseViewProjection;\n"                                \
    "vec3 ViewRay(vec2 p) {\n"                                              \
    "    vec4 nearPoint = uInverseViewProjection * vec4(p, -1.0, 1.0);\n"   \
    "    vec4 farPoint = uInverseViewProjection * vec4(p, 1.0, 1.0);\n"     \
    "    return farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;\n" \
    "}\n"
// One pow for both halves: a software rasteriser would work out both sides of a choice.
#define PH_SKY_COLOR_GLSL                                                                        \
    "uniform vec4 uTop;\n"                                                                       \
    "uniform vec4 uHorizon;\n"                                                                   \
    "uniform vec4 uBottom;\n"                                                                    \
    "uniform float uExponent;\n"                                                                 \
    "vec3 SkyColor(vec3 direction) {\n"                                                          \
    "    float y = normalize(direction).y;\n"                                                    \
    "    return mix(uHorizon.rgb, y >= 0.0 ? uTop.rgb : uBottom.rgb, pow(abs(y), uExponent));\n" \
    "}\n"

// One triangle that covers the screen at the far plane, so it shades only pixels nothing else
// covers.
constexpr std::string_view kSkyVertex = PH_SKY_RAY_GLSL R"(
out vec3 vDirection;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vDirection = ViewRay(p);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr std::string_view kSkyFragment = PH_SKY_COLOR_GLSL R"(
in vec3 vDirection;
out vec4 oColor;
void main() {
    oColor = vec4(SkyColor(vDirection), 1.0);
}
)";

// The scene drawn at a smaller size, scaled up over the window by a quad that covers it.
constexpr std::string_view kUpscaleVertex = R"(
out vec2 vUv;
void main() {
    vUv = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr std::string_view kUpscaleFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
out vec4 oColor;
void main() {
    oColor = texture(uScene, vUv);
}
)";

// The same with the sky under what the scene left uncovered: one pass over the window instead of
// a second one over the scene. The gradient is worked out on a grid of kSkyGridColumns x
// kSkyGridRows quads and interpolated, so a pixel of the window pays for a lookup and a blend only.
constexpr std::string_view kUpscaleOverSkyVertex = PH_SKY_RAY_GLSL PH_SKY_COLOR_GLSL R"(
uniform ivec2 uGrid;
out vec2 vUv;
out vec3 vSky;
void main() {
    int quad = gl_VertexID / 6, corner = gl_VertexID - quad * 6;
    // Two triangles a quad: corners (0,0) (1,0) (0,1) and (0,1) (1,0) (1,1).
    ivec2 offset = ivec2(corner == 1 || corner == 4 || corner == 5 ? 1 : 0, corner == 2 || corner == 3 || corner == 5 ? 1 : 0);
    ivec2 cell = ivec2(quad % uGrid.x, quad / uGrid.x) + offset;
    vUv = vec2(cell) / vec2(uGrid);
    vec2 p = vUv * 2.0 - 1.0;
    vSky = SkyColor(ViewRay(p));
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

constexpr std::string_view kUpscaleOverSkyFragment = R"(
in vec2 vUv;
in vec3 vSky;
uniform sampler2D uScene;
out vec4 oColor;
void main() {
    vec4 scene = texture(uScene, vUv);
    oColor = vec4(scene.rgb + vSky * (1.0 - scene.a), 1.0);
}
)";

constexpr std::string_view kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec3 vWorldPosition;
void main() {
    vColor = aColor;
    vWorldPosition = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr std::string_view kParticleFragmentBody = R"(
in vec4 vColor;
in vec3 vWorldPosition;
uniform vec3 uCameraPosition;
out vec4 oColor;
void main() {
    oColor = vec4(FOGGED(vColor.rgb, length(vWorldPosition - uCameraPosition)), vColor.a);
}
)";

constexpr std::string_view kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr std::string_view kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() {
    oColor = texture(uTexture, vUv) * vColor;
}
)";

#undef PH_FOG_UNIFORMS_GLSL
#undef PH_LINEAR_FOG_GLSL
#undef PH_EXP_FOG_GLSL
#undef PH_EXP2_FOG_GLSL
#undef PH_FOG_COLOR_GLSL
#undef PH_UNFOGGED_GLSL
#undef PH_SKY_RAY_GLSL
#undef PH_SKY_COLOR_GLSL

}  // namespace

const std::vector<ShaderProgramSource>& RendererShaders() {
    static const std::string fragments[] = {
        std::string(kUnfogged) += kLitFragmentBody,      std::string(kLinearFog) += kLitFragmentBody,
        std::string(kExpFog) += kLitFragmentBody,        std::string(kExp2Fog) += kLitFragmentBody,
        std::string(kUnfogged) += kParticleFragmentBody, std::string(kLinearFog) += kParticleFragmentBody,
        std::string(kExpFog) += kParticleFragmentBody,   std::string(kExp2Fog) += kParticleFragmentBody,
    };
    static const std::vector<ShaderProgramSource> shaders = {
        {"lit", kLitVertex, fragments[0]},
        {"lit with linear fog", kLitVertex, fragments[1]},
        {"lit with exponential fog", kLitVertex, fragments[2]},
        {"lit with exponential squared fog", kLitVertex, fragments[3]},
        {"sky", kSkyVertex, kSkyFragment},
        {"particle", kParticleVertex, fragments[4]},
        {"particle with linear fog", kParticleVertex, fragments[5]},
        {"particle with exponential fog", kParticleVertex, fragments[6]},
        {"particle with exponential squared fog", kParticleVertex, fragments[7]},
        {"overlay", kOverlayVertex, kOverlayFragment},
        {"upscale", kUpscaleVertex, kUpscaleFragment},
        {"upscale over sky", kUpscaleOverSkyVertex, kUpscaleOverSkyFragment},
    };
    return shaders;
}

std::string ShaderText(ShaderDialect dialect, std::string_view body) {
    std::string text = dialect == ShaderDialect::GlslEs300
                           ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                           : "#version 330 core\n";
    text += body;
    return text;
}

}  // namespace engine::render
