#pragma once
// Content registration of the virtual-camera types, all named "Engine.<Type>" (see
// docs/content-format.md): VirtualCamera, CameraNoise and CameraBrain components, the
// NoiseSettings asset with its NoiseChannel and NoiseOctave structs, the CameraBlendDefinition
// struct and the BlendStyle enumeration.

namespace engine::content {
class Registry;
}

namespace engine::vcam {

// Registers once per registry; later calls do nothing, so both the program and a game subsystem
// that needs the noise asset type may call it.
void RegisterVcamTypes(content::Registry& registry);

}  // namespace engine::vcam
