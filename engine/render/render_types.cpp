/*
 * Tells the content registry which render enums, structs and components exist, and which of their
 * fields content may set by name. Everything happens in one pass over the registry passed in.
 * Enums come first, and each struct is registered ahead of the type that holds it as a field:
 * PillowShape before SkinnedMeshRenderer, SkyGradient before RenderSettings before
 * SceneEnvironment, and ParticleBurst before ParticleSystem. A Range or Max call follows the field
 * it limits, so a field inserted between the two would take over the limit.
 */
#include "engine/render/render_types.h"

#include "engine/content/registry.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particles.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"

namespace engine::render {

namespace {

// Bounds on what content may ask of memory: a pillow of 256 x 256 segments is already far finer
// than a screen shows, and 100,000 particles far more than a frame draws.
constexpr double kMaxPillowSegments = 256;
// Limits the blendShapeWeights list that content gives. SkinnedMeshRenderer later resizes the list
// to its mesh's own count, cutting extra weights and filling missing ones with 0.
constexpr double kMaxBlendShapes = 64;
// One ceiling for three separate fields: a burst's count, rateOverTime and maxParticles. Each is
// bounded by itself.
constexpr double kMaxParticles = 100000;
// Limits the length of the bursts list, not the particles in a burst; kMaxParticles does that.
constexpr double kMaxBursts = 256;
// Limits the length of a particle system's palette list.
constexpr double kMaxPalette = 256;
// Renderer is abstract, so its fields are registered on each concrete renderer.
template <class T>
content::RecordBuilder<T> AddRendererFields(content::RecordBuilder<T> builder) {
    // The member pointers name the base class, so T must derive from Renderer. A field added here
    // appears on both MeshRenderer and SkinnedMeshRenderer.
    builder.Field("color", &Renderer::color)
        .Field("emissionColor", &Renderer::emissionColor)
        .Field("emission", &Renderer::emission)
        .Field("shadowCastingMode", &Renderer::shadowCastingMode)
        .Field("receiveShadows", &Renderer::receiveShadows);
    // Handing the builder back lets the caller go on chaining the fields of its own renderer type.
    return builder;
}
}  // namespace

// The strings are the names content uses and are independent of the C++ identifiers. When a member
// is renamed its string has to stay, or existing content no longer matches it.
void RegisterRenderTypes(content::Registry& r) {
    // Names and values are paired by hand in these enum tables, so a new enumerator needs its own
    // entry before content can name it.
    r.AddEnum<CameraClearMode>("Engine.CameraClearMode",
                               {{"Sky", CameraClearMode::Sky}, {"SolidColor", CameraClearMode::SolidColor}});
    r.AddEnum<PrimitiveType>("Engine.PrimitiveType", {{"None", PrimitiveType::None},
                                                      {"Cube", PrimitiveType::Cube},
                                                      {"Sphere", PrimitiveType::Sphere},
                                                      {"Capsule", PrimitiveType::Capsule},
                                                      {"Cylinder", PrimitiveType::Cylinder},
                                                      {"Plane", PrimitiveType::Plane},
                                                      {"Quad", PrimitiveType::Quad}});
    r.AddEnum<ShadowCastingMode>("Engine.ShadowCastingMode", {{"Off", ShadowCastingMode::Off},
                                                              {"On", ShadowCastingMode::On},
                                                              {"TwoSided", ShadowCastingMode::TwoSided},
                                                              {"ShadowsOnly", ShadowCastingMode::ShadowsOnly}});
    r.AddEnum<BuiltInSkinnedMesh>("Engine.BuiltInSkinnedMesh",
                                  {{"None", BuiltInSkinnedMesh::None}, {"Pillow", BuiltInSkinnedMesh::Pillow}});
    r.AddEnum<FogMode>("Engine.FogMode", {{"Linear", FogMode::Linear},
                                          {"Exponential", FogMode::Exponential},
                                          {"ExponentialSquared", FogMode::ExponentialSquared}});
    r.AddEnum<ParticleShape>(
        "Engine.ParticleShape",
        {{"Point", ParticleShape::Point}, {"Sphere", ParticleShape::Sphere}, {"Cone", ParticleShape::Cone}});
    r.AddEnum<ParticlePreset>("Engine.ParticlePreset", {{"None", ParticlePreset::None},
                                                        {"Confetti", ParticlePreset::Confetti},
                                                        {"GlassShards", ParticlePreset::GlassShards}});

    // The target sizes share their upper limit with the RenderTexture constructor, so 4096 is
    // accepted by both. The lower limit differs: 0 is allowed as a field value here, while a
    // RenderTexture has to be at least 1 x 1.
    r.AddComponent<Camera>("Engine.Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearMode", &Camera::clearMode)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("targetTextureWidth", &Camera::targetTextureWidth)
        .Range(0, kMaxRenderTextureSize)
        .Field("targetTextureHeight", &Camera::targetTextureHeight)
        .Range(0, kMaxRenderTextureSize);

    r.AddComponent<DirectionalLight>("Engine.DirectionalLight")
        .Field("color", &DirectionalLight::color)
        .Field("intensity", &DirectionalLight::intensity);

    // The common renderer fields are added first, then the primitive. A mesh given through SetMesh
    // is not a registered field and takes precedence over the primitive when drawing.
    AddRendererFields(r.AddComponent<MeshRenderer>("Engine.MeshRenderer")).Field("primitive", &MeshRenderer::primitive);
    // Both segment counts start at 1, so a pillow has at least one segment each way. The limits
    // apply per side, and the largest grid is 256 x 256 = 65,536 cells.
    r.AddStruct<PillowShape>("Engine.PillowShape")
        .Field("size", &PillowShape::size)
        .Field("segmentsX", &PillowShape::segmentsX)
        .Range(1, kMaxPillowSegments)
        .Field("segmentsZ", &PillowShape::segmentsZ)
        .Range(1, kMaxPillowSegments)
        .Field("press", &PillowShape::press);
    // The pillow field matters only when builtInMesh is Pillow and no mesh was set. EnsureMesh
    // builds the mesh once from it, so the shape has to be in place before the renderer first
    // needs its mesh.
    AddRendererFields(r.AddComponent<SkinnedMeshRenderer>("Engine.SkinnedMeshRenderer"))
        .Field("builtInMesh", &SkinnedMeshRenderer::builtInMesh)
        .Field("pillow", &SkinnedMeshRenderer::pillow)
        .Field("blendShapeWeights", &SkinnedMeshRenderer::blendShapeWeights)
        .Max(kMaxBlendShapes);

    r.AddStruct<SkyGradient>("Engine.SkyGradient")
        .Field("topColor", &SkyGradient::topColor)
        .Field("horizonColor", &SkyGradient::horizonColor)
        .Field("bottomColor", &SkyGradient::bottomColor)
        .Field("exponent", &SkyGradient::exponent);
    // A plain struct, not a component: an object carries it through the settings field of
    // SceneEnvironment below.
    r.AddStruct<RenderSettings>("Engine.RenderSettings")
        .Field("fog", &RenderSettings::fog)
        .Field("fogMode", &RenderSettings::fogMode)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogDensity", &RenderSettings::fogDensity)
        .Field("fogStartDistance", &RenderSettings::fogStartDistance)
        .Field("fogEndDistance", &RenderSettings::fogEndDistance)
        .Field("ambientLight", &RenderSettings::ambientLight)
        .Field("sky", &RenderSettings::sky)
        .Field("defaultLightDirection", &RenderSettings::defaultLightDirection)
        .Field("defaultLightColor", &RenderSettings::defaultLightColor);
    r.AddComponent<SceneEnvironment>("Engine.SceneEnvironment").Field("settings", &SceneEnvironment::settings);

    // A count of 0 is within range and 100,001 is outside it; time has no limit here.
    r.AddStruct<ParticleBurst>("Engine.ParticleBurst")
        .Field("time", &ParticleBurst::time)
        .Field("count", &ParticleBurst::count)
        .Range(0, kMaxParticles);
    // Range bounds a single number, as for rateOverTime and maxParticles, while Max bounds how
    // many entries a list may hold, as for bursts and palette. Play and Clear are registered as
    // methods, so they can be reached by name like the fields.
    r.AddComponent<ParticleSystem>("Engine.ParticleSystem")
        .Field("preset", &ParticleSystem::preset)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("looping", &ParticleSystem::looping)
        .Field("duration", &ParticleSystem::duration)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Range(0, kMaxParticles)
        .Field("bursts", &ParticleSystem::bursts)
        .Max(kMaxBursts)
        .Field("emissionEnabled", &ParticleSystem::emissionEnabled)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Range(0, kMaxParticles)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startAngularVelocity", &ParticleSystem::startAngularVelocity)
        .Field("startColorA", &ParticleSystem::startColorA)
        .Field("startColorB", &ParticleSystem::startColorB)
        .Field("palette", &ParticleSystem::palette)
        .Max(kMaxPalette)
        .Field("fadeOut", &ParticleSystem::fadeOut)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("drag", &ParticleSystem::drag)
        .Field("shape", &ParticleSystem::shape)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("coneAngle", &ParticleSystem::coneAngle)
        .Method("Play", &ParticleSystem::Play)
        .Method("Clear", &ParticleSystem::Clear);
}

}  // namespace engine::render
