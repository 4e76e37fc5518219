#pragma once
// Shakes: an object's local position, rotation or scale thrown about its value at the start and
// returned there exactly at the end. The path is drawn from engine::random when the shake starts,
// so a seeded run shakes the same way every time.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine::tween {

struct ShakeSettings {
    float duration = 1.0f;
    // Largest offset on each axis: metres for position and scale, degrees for rotation.
    Vec3 strength{1.0f};
    // Direction changes per second.
    int32_t vibrato = 10;
    // Degrees (0..180) by which each swing may turn away from straight back: 0 shakes along one line.
    float randomness = 90.0f;
    // Swings shrink to nothing over the duration; without it they keep their size to the end.
    bool fadeOut = true;
};

// A shake's ease (given with SetEase) shapes time along the path; it defaults to Linear.
Tween ShakePosition(Object& object, const ShakeSettings& settings);
Tween ShakeRotation(Object& object, const ShakeSettings& settings);
Tween ShakeScale(Object& object, const ShakeSettings& settings);

}  // namespace engine::tween
