#pragma once
// Rotations that look along a direction, in the engine's left-handed frame (+z forward, y up).

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/math.h"

namespace Core {

// The rotation whose forward (+z) is `forward` with its up leaning to `up`; identity for a zero
// forward. Along `up` itself another up is taken, so the result stays a rotation.
inline engine::Quat LookRotation(engine::Vec3 forward, engine::Vec3 up = engine::Vec3(0.0f, 1.0f, 0.0f)) {
    const float length = glm::length(forward);
    if (!(length > 1e-6f)) return engine::Quat(1.0f, 0.0f, 0.0f, 0.0f);
    forward /= length;
    if (glm::length(glm::cross(up, forward)) < 1e-6f)
        up = std::fabs(forward.y) > 0.5f ? engine::Vec3(0.0f, 0.0f, 1.0f) : engine::Vec3(0.0f, 1.0f, 0.0f);
    return glm::normalize(glm::quatLookAtLH(forward, up));
}

// Degrees between two directions; 0 when either is (nearly) zero.
inline float AngleBetween(engine::Vec3 a, engine::Vec3 b) {
    const float lengths = glm::length(a) * glm::length(b);
    if (!(lengths > 1e-12f)) return 0.0f;
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f)));
}

// Spherical interpolation by a fraction clamped to 0..1, along the shorter arc.
inline engine::Quat SlerpClamped(engine::Quat from, engine::Quat to, float t) {
    return glm::normalize(glm::slerp(from, to, std::clamp(t, 0.0f, 1.0f)));
}

}  // namespace Core
