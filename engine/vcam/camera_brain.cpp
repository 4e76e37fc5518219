/*
 * Drives the real camera from the virtual camera that wins. Each LateUpdate picks the winner,
 * starts a blend if the winner changed or advances the running one, and hands the resulting view
 * to Write, which moves the owner and stores the view in _output. The next blend starts from that
 * stored view, so changes to the real camera have to pass through Write.
 */
#include "engine/vcam/camera_brain.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"

namespace engine::vcam {

namespace {

// Summed frame times fall a rounding short of the blend time; this much early counts as done.
constexpr float kBlendEndSlack = 1e-4f;

// EaseInOut is flat at both ends: t = 0.25 gives 0.0625 * 2.5, about 0.16. Other styles return t.
float Weight(BlendStyle style, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return style == BlendStyle::EaseInOut ? t * t * (3.0f - 2.0f * t) : t;
}

CameraState Mix(const CameraState& a, const CameraState& b, float w) {
    return {glm::mix(a.position, b.position, w), glm::slerp(a.rotation, b.rotation, w),
            a.fieldOfView + (b.fieldOfView - a.fieldOfView) * w};
}

}  // namespace

VirtualCamera* CameraBrain::PickLive() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* camera : VirtualCamera::AllLive()) {
        if (camera->IsDestroyPending()) continue;
        if (!best || camera->priority > best->priority ||
            (camera->priority == best->priority && camera->ActivationStamp() > best->ActivationStamp()))
            best = camera;
    }
    return best;
}

float CameraBrain::BlendProgress() const {
    if (!_blending || _blend.time <= 0.0f) return 1.0f;
    return std::clamp(_blendElapsed / _blend.time, 0.0f, 1.0f);
}

void CameraBrain::LateUpdate() {
    VirtualCamera* live = PickLive();
    if (!live) {
        // Forgetting the camera makes its return count as a change, so it blends in from the last
        // output.
        _active.Reset();
        _blending = false;
        return;
    }
    if (live != _active.Get()) {
        // The first camera found is cut to: there is no output to blend from.
        const bool blend = _hasOutput && defaultBlend.style != BlendStyle::Cut && defaultBlend.time > 0.0f;
        if (blend) {
            // From what the screen shows now, so a blend cut short by another does not jump.
            _blendFrom = _blending ? Ref<VirtualCamera>() : _active;
            _from = _output;
            _blend = defaultBlend;
            _blendElapsed = 0.0f;
        }
        _blending = blend;
        _active = live;
    } else if (_blending) {
        // The frame that starts a blend adds no time, so it has weight 0.
        _blendElapsed += Time::DeltaTime();
    }

    const CameraState target = live->State();
    if (!_blending) {
        Write(target);
        return;
    }
    // Once the outgoing camera is disabled or gone, _from keeps its last view.
    if (VirtualCamera* from = _blendFrom.Get(); from && from->IsActiveAndEnabled()) _from = from->State();
    if (_blendElapsed >= _blend.time - kBlendEndSlack) {
        _blending = false;
        _blendFrom.Reset();
        Write(target);
        return;
    }
    Write(Mix(_from, target, Weight(_blend.style, _blendElapsed / _blend.time)));
}

void CameraBrain::Write(const CameraState& state) {
    _output = state;
    _hasOutput = true;
    Owner().SetPosition(state.position);
    Owner().SetRotation(state.rotation);
    if (render::Camera* camera = Owner().GetComponent<render::Camera>()) camera->fieldOfView = state.fieldOfView;
}

}  // namespace engine::vcam
