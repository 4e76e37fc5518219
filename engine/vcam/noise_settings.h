#pragma once
// A 6-D noise profile: for each axis of position and of rotation, a sum of sine octaves. Loaded
// as the data asset "Engine.NoiseSettings"; a CameraNoise stage plays it on a virtual camera.
// Noise is a pure function of the stage's own noise time, so runs repeat exactly.

#include <vector>

#include "engine/content/data_asset.h"
#include "engine/core/math.h"

namespace engine::vcam {

struct NoiseOctave {
    float frequency = 1.0f;  // Hz
    float amplitude = 0.0f;  // metres on position axes, degrees on rotation axes
    float phase = 0.0f;      // fraction of a cycle, 0..1, so axes need not start in step
};

struct NoiseChannel {
    std::vector<NoiseOctave> x;
    std::vector<NoiseOctave> y;
    std::vector<NoiseOctave> z;
};

struct NoiseSample {
    Vec3 position{0.0f};         // metres, in the camera's own axes
    Vec3 rotationDegrees{0.0f};  // Euler degrees, applied after the camera's rotation
};

class NoiseSettings : public content::DataAsset {
public:
    NoiseChannel position;
    NoiseChannel orientation;

    // The profile at noise time `time` (seconds), every amplitude scaled by `amplitudeGain`.
    NoiseSample Evaluate(double time, float amplitudeGain) const;
    // The most any sample may be from zero on each axis at this gain: a framing that must hold
    // through a shake keeps this much to spare.
    NoiseSample Reach(float amplitudeGain) const;
};

}  // namespace engine::vcam
