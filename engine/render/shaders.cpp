#include "engine/render/shaders.h"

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

// Fog shared by the lit and particle shaders; the same formula as RenderSettings::FogFactor.
#define PH_FOG_GLSL                                                                                       \
    "uniform int uFogMode;\n"                                                                             \
    "uniform vec4 uFogColor;\n"                                                                           \
    "uniform vec3 uFogParams;\n" /* density, start, end */                                                \
    "float FogFactor(float d) {\n"                                                                        \
    "    if (uFogMode == 1) {\n"                                                                          \
    "        float span = uFogParams.z - uFogParams.y;\n"                                                 \
    "        if (span <= 0.0) return d >= uFogParams.z ? 1.0 : 0.0;\n"                                    \
    "        return clamp((d - uFogParams.y) / span, 0.0, 1.0);\n"                                        \
    "    }\n"                                                                                             \
    "    if (uFogMode == 2) return clamp(1.0 - exp(-uFogParams.x * d), 0.0, 1.0);\n"                      \
    "    if (uFogMode == 3) { float e = uFogParams.x * d; return clamp(1.0 - exp(-e * e), 0.0, 1.0); }\n" \
    "    return 0.0;\n"                                                                                   \
    "}\n"

constexpr std::string_view kLitFragment = PH_FOG_GLSL R"(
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
    vec3 toEye = normalize(uCameraPosition - vWorldPosition);
    float specular = diffuse > 0.0 ? pow(max(dot(n, normalize(toLight + toEye)), 0.0), 32.0) * 0.15 : 0.0;
    vec3 color = uColor.rgb * (uAmbient + uLightColor * diffuse) + uLightColor * specular + uEmission;
    color = mix(color, uFogColor.rgb, FogFactor(length(vWorldPosition - uCameraPosition)));
    oColor = vec4(color, uColor.a);
}
)";

// One triangle that covers the screen at the far plane, so it shades only pixels nothing else
// covers. The view ray is affine across the screen, so it is worked out at the corners and
// interpolated; a pixel only normalises it and picks the gradient's colour.
constexpr std::string_view kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 nearPoint = uInverseViewProjection * vec4(p, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vDirection = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr std::string_view kSkyFragment = R"(
in vec3 vDirection;
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform vec4 uBottom;
uniform float uExponent;
out vec4 oColor;
void main() {
    float y = normalize(vDirection).y;
    vec3 color = y >= 0.0 ? mix(uHorizon.rgb, uTop.rgb, pow(y, uExponent))
                          : mix(uHorizon.rgb, uBottom.rgb, pow(-y, uExponent));
    oColor = vec4(color, 1.0);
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

constexpr std::string_view kParticleFragment = PH_FOG_GLSL R"(
in vec4 vColor;
in vec3 vWorldPosition;
uniform vec3 uCameraPosition;
out vec4 oColor;
void main() {
    vec3 color = mix(vColor.rgb, uFogColor.rgb, FogFactor(length(vWorldPosition - uCameraPosition)));
    oColor = vec4(color, vColor.a);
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

#undef PH_FOG_GLSL

}  // namespace

const std::vector<ShaderProgramSource>& RendererShaders() {
    static const std::vector<ShaderProgramSource> shaders = {
        {"lit", kLitVertex, kLitFragment},
        {"sky", kSkyVertex, kSkyFragment},
        {"particle", kParticleVertex, kParticleFragment},
        {"overlay", kOverlayVertex, kOverlayFragment},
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
