#pragma once
// The brain on the real camera: each LateUpdate it picks the live virtual camera of highest
// priority (ties: the one enabled last), blends to it with defaultBlend when the choice changes,
// and writes position, rotation and field of view (noise included) to its own object and to the
// render Camera there. With no live virtual camera it leaves the real camera where it is.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/vcam/virtual_camera.h"

namespace engine::vcam {

enum class BlendStyle : int32_t {
    Cut = 0,
    Linear = 1,
    EaseInOut = 2,
};

struct CameraBlendDefinition {
    BlendStyle style = BlendStyle::Linear;
    float time = 2.0f;  // seconds of scaled time; 0 cuts
};

class CameraBrain : public Component {
public:
    // The blend used whenever the live camera changes; read when a blend starts.
    CameraBlendDefinition defaultBlend;

    // The camera shown (or blended to) now; nullptr before the first LateUpdate that found one.
    VirtualCamera* ActiveVirtualCamera() const { return _active.Get(); }
    bool IsBlending() const { return _blending; }
    // 0..1: how far the running blend has come (1 when not blending).
    float BlendProgress() const;
    // What was written to the real camera by the last LateUpdate.
    const CameraState& Output() const { return _output; }

    // The live camera the next LateUpdate will choose.
    static VirtualCamera* PickLive();

protected:
    void LateUpdate() override;

private:
    void Write(const CameraState& state);

    Ref<VirtualCamera> _active;
    // The outgoing camera, followed while it lives; null when a blend was cut short by another,
    // whose starting picture (_from) then stays fixed.
    Ref<VirtualCamera> _blendFrom;
    CameraState _from;
    CameraBlendDefinition _blend;
    float _blendElapsed = 0.0f;
    bool _blending = false;
    bool _hasOutput = false;
    CameraState _output;
};

}  // namespace engine::vcam
