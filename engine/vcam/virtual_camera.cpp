/*
 * Keeps the list of enabled virtual cameras and works out the view each one offers. Enabling
 * stamps a camera and appends it, disabling removes it, and CameraBrain reads list and stamps to
 * choose. State takes the view from RawState and adds the noise on top.
 */
#include "engine/vcam/virtual_camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/vcam/camera_noise.h"

namespace engine::vcam {

namespace {

// Holds plain pointers, so a camera must be disabled before it is destroyed.
std::vector<VirtualCamera*>& Live() {
    static std::vector<VirtualCamera*> list;
    return list;
}

uint64_t& Stamp() {
    static uint64_t stamp = 0;
    return stamp;
}

}  // namespace

const std::vector<VirtualCamera*>& VirtualCamera::AllLive() { return Live(); }

void VirtualCamera::OnEnable() {
    // Incremented first, so stamps start at 1 and 0 means never enabled.
    _activationStamp = ++Stamp();
    Live().push_back(this);
}

void VirtualCamera::OnDisable() { std::erase(Live(), this); }

CameraNoise* VirtualCamera::Noise() const { return Owner().GetComponent<CameraNoise>(); }

CameraNoise& VirtualCamera::AddNoise() { return Owner().AddComponent<CameraNoise>(); }

CameraState VirtualCamera::RawState() const {
    CameraState state;
    const Object* followed = follow.Get();
    state.position = followed ? followed->Position() + followOffset : Owner().Position();
    state.rotation = Owner().Rotation();
    if (const Object* target = lookAt.Get()) {
        // Measured from the view's position, after any follow offset, not from the owner.
        const Vec3 direction = target->Position() - state.position;
        // Looking straight up or down has no defined roll: keep the own rotation there.
        const float length = glm::length(direction);
        const Vec3 forward = length > 1e-6f ? direction / length : Vec3(0.0f);
        // 0.9999 leaves out directions within about 0.8 degrees of vertical.
        if (length > 1e-6f && std::abs(glm::dot(forward, Vec3(0, 1, 0))) < 0.9999f)
            state.rotation = glm::quatLookAtLH(forward, Vec3(0, 1, 0));
    }
    state.fieldOfView = fieldOfView;
    return state;
}

CameraState VirtualCamera::State() const {
    CameraState state = RawState();
    if (const CameraNoise* noise = Noise()) {
        const NoiseSample sample = noise->Sample();
        // The usual sample when nothing shakes; it would change nothing but the signs of zeros.
        if (sample.position == Vec3(0.0f) && sample.rotationDegrees == Vec3(0.0f)) return state;
        // Must precede the next line: the offset is along the unshaken axes.
        state.position += state.rotation * sample.position;
        state.rotation = state.rotation * Euler(sample.rotationDegrees);
    }
    return state;
}

}  // namespace engine::vcam
