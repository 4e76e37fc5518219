#pragma once
// Easing functions: map a tween's linear progress t in [0, 1] to the fraction of the way from its
// start to its end value. Every ease gives 0 at t = 0 and 1 at t = 1; the Back and Elastic eases
// leave [0, 1] in between (they overshoot).

#include <cstdint>

namespace engine::tween {

enum class Ease : int32_t {
    Linear = 0,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
};

// The ease of a tween that sets none.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// `t` is clamped to [0, 1].
float Evaluate(Ease ease, float t);

}  // namespace engine::tween
