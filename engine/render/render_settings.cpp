/*
 * Holds the process-wide look settings, which a SceneEnvironment overwrites as a whole when
 * enabled, and computes how much fog hides at a given distance.
 */
#include "engine/render/render_settings.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

RenderSettings& RenderSettings::Current() {
    static RenderSettings settings;
    return settings;
}

float RenderSettings::FogFactor(float distance) const {
    if (!fog) return 0.0f;
    distance = std::max(distance, 0.0f);
    switch (fogMode) {
        case FogMode::Linear: {
            const float span = fogEndDistance - fogStartDistance;
            // With no span the ramp would divide by zero, and a reversed one would run backwards,
            // so fog becomes a hard step at the end distance.
            if (span <= 0.0f) return distance >= fogEndDistance ? 1.0f : 0.0f;
            return std::clamp((distance - fogStartDistance) / span, 0.0f, 1.0f);
        }
        case FogMode::Exponential: return std::clamp(1.0f - std::exp(-fogDensity * distance), 0.0f, 1.0f);
        case FogMode::ExponentialSquared: {
            const float d = fogDensity * distance;
            return std::clamp(1.0f - std::exp(-d * d), 0.0f, 1.0f);
        }
    }
    return 0.0f;
}

void SceneEnvironment::OnEnable() { RenderSettings::Current() = settings; }

}  // namespace engine::render
