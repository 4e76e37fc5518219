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

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The points p with dot(normal, p) + distance == 0.
struct Plane {
    Vec3 normal{0.0f, 0.0f, -1.0f};  // unit length
    float distance = 0.0f;

    static Plane FromNormalAndPoint(Vec3 normal, Vec3 point) { return {normal, -glm::dot(normal, point)}; }
    // Distance along the ray to the plane, also behind the origin (negative); false when the ray
    // runs parallel to it.
    bool Raycast(const Ray& ray, float& enter) const;
};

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
