#pragma once
// Box, sphere and capsule colliders, solid or trigger. A collider belongs to the nearest rigid body
// on its object or a parent (part of that body's shape); with none it is static. Sizes are in the
// object's local units and follow its scale as it is when the collider is built.
//
// The public fields are read when the collider is built and checked again before every physics
// step (a change rebuilds it).

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::physics {

namespace detail {
struct ColliderState;
class WorldState;
}  // namespace detail

class Rigidbody;

enum class ShapeKind : int32_t { Box = 0, Sphere = 1, Capsule = 2 };
enum class CapsuleDirection : int32_t { X = 0, Y = 1, Z = 2 };

// Everything that decides a collider's shape, so the world can tell what changed.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    bool isTrigger = false;
    Vec3 center{0.0f};
    Vec3 size{1.0f};      // box
    float radius = 0.5f;  // sphere, capsule
    float height = 2.0f;  // capsule, end to end
    CapsuleDirection direction = CapsuleDirection::Y;
    friend bool operator==(const ShapeDesc&, const ShapeDesc&) = default;
};

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;
    Vec3 center{0.0f};
    // For queries only (OverlapSphere, Raycast layer masks), 0 to 31.
    int32_t layer = 0;

    virtual ShapeDesc Describe() const = 0;

    // The body this collider moves with, or null when it is static (or not in a world).
    Rigidbody* AttachedRigidbody() const;
    // True while the collider takes part in the world.
    bool IsSimulated() const { return _state != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    // What every kind shares; each kind adds its own sizes.
    ShapeDesc CommonDesc(ShapeKind kind) const;

private:
    friend class detail::WorldState;
    detail::ColliderState* _state = nullptr;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1.0f};
    ShapeDesc Describe() const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    ShapeDesc Describe() const override;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    CapsuleDirection direction = CapsuleDirection::Y;
    ShapeDesc Describe() const override;
};

}  // namespace engine::physics
