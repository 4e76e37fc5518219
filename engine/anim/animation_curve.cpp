/*
 * Evaluates keyframed curves and builds the common shapes. Evaluate first folds the time into the
 * key range with WrapTime, then finds the two keys around it and blends them with Hermite. The
 * search relies on ascending key times: the constructor and AddKey keep that order, while Problem
 * reports a list written directly that breaks it.
 */
#include "engine/anim/animation_curve.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine::anim {

namespace {

// Modulo into [0, length).
float PositiveMod(float x, float length) {
    // fmod keeps the sign of x, so a time before the start needs one length added: -0.5 in a
    // length of 2 becomes 1.5.
    float m = std::fmod(x, length);
    return m < 0.0f ? m + length : m;
}

// The tangents are slopes over time while s runs from 0 to 1, hence the factor `span`. With flat
// tangents from (0, 0) to (2, 1), time 0.5 gives s = 0.25 and a value of 0.15625.
float Hermite(const Keyframe& a, const Keyframe& b, float time) {
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {
    std::stable_sort(keys.begin(), keys.end(), ByTime);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return Constant(t0, t1, v1);
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return Constant(t0, t1, v1);
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

void AnimationCurve::AddKey(Keyframe key) {
    auto at = std::upper_bound(keys.begin(), keys.end(), key, ByTime);
    keys.insert(at, key);
}

float AnimationCurve::StartTime() const { return keys.empty() ? 0.0f : keys.front().time; }
float AnimationCurve::EndTime() const { return keys.empty() ? 0.0f : keys.back().time; }

float AnimationCurve::WrapTime(float time) const {
    const float start = keys.front().time;
    const float end = keys.back().time;
    const float length = end - start;
    const bool before = time < start;
    // The end itself counts as inside, so a looping curve gives its last key's value there, not
    // the first. A range of no length leaves here too, before it could be a divisor.
    if ((!before && time <= end) || length <= 0.0f) return std::clamp(time, start, end);
    switch (before ? preWrapMode : postWrapMode) {
        case WrapMode::Loop: return start + PositiveMod(time - start, length);
        case WrapMode::PingPong: {
            // One period is there and back: with keys from 0 to 2, time 3 stays 3 in a period of 4
            // and mirrors to 1.
            const float m = PositiveMod(time - start, 2.0f * length);
            return start + (m <= length ? m : 2.0f * length - m);
        }
        case WrapMode::Clamp: break;
    }
    return std::clamp(time, start, end);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (keys.size() == 1 || std::isnan(time)) return keys.front().value;
    const float t = WrapTime(time);
    // With both ends answered here, the search below has a key on either side of t, so `next - 1`
    // and `next` are valid.
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The first key after t; at a step the later key wins, so the curve is right-continuous.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    return Hermite(*(next - 1), *next, t);
}

std::string AnimationCurve::Problem() const {
    for (size_t i = 0; i < keys.size(); ++i) {
        const Keyframe& k = keys[i];
        if (!std::isfinite(k.time) || !std::isfinite(k.value) || !std::isfinite(k.inTangent) ||
            !std::isfinite(k.outTangent))
            return fmt::format("key {} has a value that is not a finite number", i);
        // Equal times pass, as they make a step.
        if (i > 0 && k.time < keys[i - 1].time)
            return fmt::format("key {} (time {}) comes before key {} (time {}): keys must be in ascending time", i,
                               k.time, i - 1, keys[i - 1].time);
    }
    return {};
}

}  // namespace engine::anim
