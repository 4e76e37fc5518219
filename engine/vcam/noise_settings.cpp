/*
 * Turns a profile of sine octaves into camera offsets. Evaluate sums the octaves of each axis at
 * one noise time, while Reach bounds that sum for all times. Neither keeps state, and an axis
 * without octaves yields zero.
 */
#include "engine/vcam/noise_settings.h"

#include <cmath>
#include <numbers>

namespace engine::vcam {

namespace {

float Axis(const std::vector<NoiseOctave>& octaves, double time) {
    double sum = 0.0;
    for (const NoiseOctave& o : octaves)
        sum += o.amplitude * std::sin(2.0 * std::numbers::pi * (o.frequency * time + o.phase));
    return static_cast<float>(sum);
}

Vec3 Channel(const NoiseChannel& channel, double time) {
    return {Axis(channel.x, time), Axis(channel.y, time), Axis(channel.z, time)};
}

float AxisReach(const std::vector<NoiseOctave>& octaves) {
    float sum = 0.0f;
    // Sines peak at 1 either way, so amplitudes count by size: 1 and -0.5 reach 1.5, and a gain of
    // -2 makes that 3.
    for (const NoiseOctave& o : octaves) sum += std::abs(o.amplitude);
    return sum;
}

Vec3 ChannelReach(const NoiseChannel& channel) {
    return {AxisReach(channel.x), AxisReach(channel.y), AxisReach(channel.z)};
}

}  // namespace

NoiseSample NoiseSettings::Reach(float amplitudeGain) const {
    const float gain = std::abs(amplitudeGain);
    return {ChannelReach(position) * gain, ChannelReach(orientation) * gain};
}

NoiseSample NoiseSettings::Evaluate(double time, float amplitudeGain) const {
    return {Channel(position, time) * amplitudeGain, Channel(orientation, time) * amplitudeGain};
}

}  // namespace engine::vcam
