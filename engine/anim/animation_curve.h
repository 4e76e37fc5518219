#pragma once
// Animation curves: keyframes joined by cubic Hermite segments, as level designers write them for
// launch movements, clip channels and the like.
//
//   "moveCurve": {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2},
//                          {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]}
//
// Tangents are slopes (value per second of curve time). Outside the key range the curve holds its
// end values unless a wrap mode repeats it.

#include <cstdint>
#include <string>
#include <vector>

namespace engine::anim {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at this key
    float outTangent = 0.0f;  // slope leaving it
};

enum class WrapMode : int32_t {
    Clamp = 0,     // hold the first or last key's value
    Loop = 1,      // repeat the key range
    PingPong = 2,  // repeat it forwards, then backwards
};

class AnimationCurve {
public:
    // Keys in ascending time; two keys at the same time make a step. Content writes this list
    // directly, so it is checked by Problem(), not on assignment.
    std::vector<Keyframe> keys;
    WrapMode preWrapMode = WrapMode::Clamp;   // before the first key
    WrapMode postWrapMode = WrapMode::Clamp;  // after the last key

    AnimationCurve() = default;
    // Sorts the keys by time (a stable sort: keys at equal times keep their order).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line through (t0, v0) and (t1, v1). t0 == t1 gives a constant curve at v1.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat at both ends (smoothstep-shaped).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    // 0 for an empty curve; the key's value for a single key.
    float Evaluate(float time) const;

    // Keeps the keys sorted; a key at the time of an existing one goes after it.
    void AddKey(Keyframe key);
    bool Empty() const { return keys.empty(); }
    // Time of the first and last key; 0 for an empty curve.
    float StartTime() const;
    float EndTime() const;

    // Empty when the curve is well formed; otherwise what is wrong, naming the key
    // ("key 2 (time 0.5) comes before key 1 (time 0.8): keys must be in ascending time").
    std::string Problem() const;

private:
    float WrapTime(float time) const;
};

}  // namespace engine::anim
