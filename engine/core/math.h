#pragma once
// World: metres, y up, +z forward, +x right (left-handed). Euler angles are degrees, applied
// z, then x, then y; every conversion goes through Euler()/ToEuler() so the order lives in one place.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kInfinity = 3.402823466e+38f;

Quat Euler(Vec3 degrees);
Vec3 ToEuler(Quat rotation);

// Critically damped follow that never overshoots the target; `velocity` carries between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kInfinity);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = kInfinity);

float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta);

}  // namespace engine
