/*
 * Evaluates a noise profile by summing the sine octaves of each axis at the given time and scaling
 * both resulting vectors by the gain.
 */
#include "engine/vcam/noise_settings.h"

#include <cmath>
#include <numbers>

namespace engine::vcam {

namespace {

float Axis(const std::vector<NoiseOctave>& octaves, double time) {
    // Summed in double, because a float would lose the phase as time grows.
    double sum = 0.0;
    for (const NoiseOctave& o : octaves)
        sum += o.amplitude * std::sin(2.0 * std::numbers::pi * (o.frequency * time + o.phase));
    return static_cast<float>(sum);
}

Vec3 Channel(const NoiseChannel& channel, double time) {
    return {Axis(channel.x, time), Axis(channel.y, time), Axis(channel.z, time)};
}

}  // namespace

NoiseSample NoiseSettings::Evaluate(double time, float amplitudeGain) const {
    return {Channel(position, time) * amplitudeGain, Channel(orientation, time) * amplitudeGain};
}

}  // namespace engine::vcam
