#include "engine/vcam/camera_noise.h"

#include "engine/core/time.h"

namespace engine::vcam {

NoiseSample CameraNoise::Sample() const {
    // No gain, no shake: the default, so most frames skip the octaves.
    if (!profile || !IsActiveAndEnabled() || amplitudeGain == 0.0f) return {};
    return profile->Evaluate(_noiseTime, amplitudeGain);
}

void CameraNoise::Update() { _noiseTime += static_cast<double>(Time::DeltaTime()) * frequencyGain; }

}  // namespace engine::vcam
