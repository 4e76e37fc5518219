#pragma once
// Scene-wide look: fog, the gradient sky, ambient light and the light used when the scene has no
// DirectionalLight. One set per process, reset to these defaults when a RenderSystem is made;
// game code reads and changes it through RenderSettings::Current(), content through a
// SceneEnvironment component.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::render {

enum class FogMode : int32_t {
    Linear = 1,              // from fogStartDistance (clear) to fogEndDistance (all fog)
    Exponential = 2,         // 1 - exp(-density * distance)
    ExponentialSquared = 3,  // 1 - exp(-(density * distance)^2)
};

struct SkyGradient {
    Vec4 topColor{0.32f, 0.55f, 0.88f, 1.0f};
    Vec4 horizonColor{0.80f, 0.88f, 0.96f, 1.0f};
    Vec4 bottomColor{0.55f, 0.55f, 0.60f, 1.0f};
    // Above 1 keeps the horizon colour in a narrower band.
    float exponent = 1.5f;
};

struct RenderSettings {
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    Vec4 ambientLight{0.35f, 0.37f, 0.42f, 1.0f};
    SkyGradient sky;
    // Used when no DirectionalLight is enabled: travelling down and forward.
    Vec3 defaultLightDirection{0.3f, -1.0f, 0.6f};
    Vec4 defaultLightColor{1.0f, 0.96f, 0.9f, 1.0f};

    static RenderSettings& Current();
    static void Reset() { Current() = RenderSettings{}; }

    // How much of a surface at `distance` metres is hidden by fog, 0..1 (0 with fog off): the same
    // formula as the shaders.
    float FogFactor(float distance) const;
};

// Writes its fields into RenderSettings::Current() when enabled: a scene's fog, sky and ambient.
class SceneEnvironment : public Component {
public:
    RenderSettings settings;

protected:
    void OnEnable() override;
};

}  // namespace engine::render
