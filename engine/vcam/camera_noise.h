#pragma once
// The noise stage of a virtual camera: plays a NoiseSettings profile, scaled by amplitudeGain,
// at a speed scaled by frequencyGain. Lives on the virtual camera's object.

#include "engine/core/component.h"
#include "engine/vcam/noise_settings.h"

namespace engine::vcam {

class CameraNoise final : public Component {
public:
    const NoiseSettings* profile = nullptr;  // no profile: no noise
    float amplitudeGain = 1.0f;
    float frequencyGain = 1.0f;

    // Seconds of noise time: scaled frame time times frequencyGain, summed, so a change of the
    // gain changes the speed from now on without a jump in the signal.
    double NoiseTime() const { return _noiseTime; }
    // The offset this stage adds now; zero without a profile or while the stage is disabled.
    NoiseSample Sample() const;

protected:
    void Update() override;

private:
    double _noiseTime = 0.0;
};

}  // namespace engine::vcam
