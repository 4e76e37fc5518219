/*
 * Shapes tween progress with closed-form curves, keeping no state between calls. Evaluate clamps
 * its input, then picks one formula per ease. The bounce and elastic families have only their Out
 * curve written out; In is that curve turned about the centre, and InOut joins two half-size
 * copies at 0.5.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::tween {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // about a 10% overshoot
// Larger than kBack because InOutBack halves each half of its curve: the overshoot stays near 10%
// instead of shrinking to 5%.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 0.3f;  // of the whole tween

// Four parabolas of equal curvature. As n = d * d, the first reaches 1 exactly at t = 1 / d; the
// others dip to 0.75, 0.9375 and 0.984375. For t = 0.5 the second arc gives 0.015625 + 0.75 =
// 0.765625.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float OutElastic(float t) {
    // The decaying sine is still about 0.0005 off at t = 1, so the ends are returned as they are.
    if (t <= 0.0f || t >= 1.0f) return t;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - kElasticPeriod / 4.0f) * (2.0f * kPi) / kElasticPeriod) + 1.0f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
        case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine: return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine: return 0.5f * (1.0f - std::cos(t * kPi));
        // Negative until t = kBack / (kBack + 1), about 0.63: the pull back before the run.
        case Ease::InBack: return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
        }
        case Ease::InOutBack: {
            const float s = kBackInOut;
            if (t < 0.5f) {
                const float u = 2.0f * t;
                return 0.5f * u * u * ((s + 1.0f) * u - s);
            }
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
        }
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            // At t = 0.25 the first half gives 0.5 * (1 - OutBounce(0.5)) = 0.1171875.
            return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t)) : 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
        case Ease::InElastic: return 1.0f - OutElastic(1.0f - t);
        case Ease::OutElastic: return OutElastic(t);
        case Ease::InOutElastic:
            return t < 0.5f ? 0.5f * (1.0f - OutElastic(1.0f - 2.0f * t)) : 0.5f * (1.0f + OutElastic(2.0f * t - 1.0f));
    }
    // Reached only by a value that is no enumerator, which is treated as Linear.
    return t;
}

}  // namespace engine::tween
