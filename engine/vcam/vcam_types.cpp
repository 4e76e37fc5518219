/*
 * Enters the virtual-camera types into a content registry, guarded so that repeated calls are
 * harmless. Value types come before the types that hold them: octave, channel, then the noise
 * asset, and the blend definition before the brain.
 */
#include "engine/vcam/vcam_types.h"

#include "engine/content/registry.h"
#include "engine/vcam/camera_brain.h"
#include "engine/vcam/camera_noise.h"
#include "engine/vcam/noise_settings.h"
#include "engine/vcam/virtual_camera.h"

namespace engine::vcam {

namespace {
constexpr const char* kBlendStyleName = "Engine.BlendStyle";
}

void RegisterVcamTypes(content::Registry& registry) {
    // BlendStyle stands for the whole set: if it is found, everything below is taken as
    // registered. It must therefore not be registered anywhere else, or the rest would be skipped.
    if (registry.FindEnum(std::type_index(typeid(BlendStyle)))) return;

    registry.AddEnum<BlendStyle>(
        kBlendStyleName,
        {{"Cut", BlendStyle::Cut}, {"Linear", BlendStyle::Linear}, {"EaseInOut", BlendStyle::EaseInOut}});
    registry.AddStruct<CameraBlendDefinition>("Engine.CameraBlendDefinition")
        .Field("style", &CameraBlendDefinition::style)
        .Field("time", &CameraBlendDefinition::time);
    registry.AddStruct<NoiseOctave>("Engine.NoiseOctave")
        .Field("frequency", &NoiseOctave::frequency)
        .Field("amplitude", &NoiseOctave::amplitude)
        .Field("phase", &NoiseOctave::phase);
    registry.AddStruct<NoiseChannel>("Engine.NoiseChannel")
        .Field("x", &NoiseChannel::x)
        .Field("y", &NoiseChannel::y)
        .Field("z", &NoiseChannel::z);
    registry.AddAsset<NoiseSettings>("Engine.NoiseSettings")
        .Field("position", &NoiseSettings::position)
        .Field("orientation", &NoiseSettings::orientation);
    // Only settings are listed; the activation stamp is left out because OnEnable assigns it.
    registry.AddComponent<VirtualCamera>("Engine.VirtualCamera")
        .Field("priority", &VirtualCamera::priority)
        .Field("follow", &VirtualCamera::follow)
        .Field("followOffset", &VirtualCamera::followOffset)
        .Field("lookAt", &VirtualCamera::lookAt)
        .Field("fieldOfView", &VirtualCamera::fieldOfView);
    registry.AddComponent<CameraNoise>("Engine.CameraNoise")
        .Field("profile", &CameraNoise::profile)
        .Field("amplitudeGain", &CameraNoise::amplitudeGain)
        .Field("frequencyGain", &CameraNoise::frequencyGain);
    // The running blend is not content: the brain copies defaultBlend when a blend starts, so a
    // later change affects the next one.
    registry.AddComponent<CameraBrain>("Engine.CameraBrain").Field("defaultBlend", &CameraBrain::defaultBlend);
}

}  // namespace engine::vcam
