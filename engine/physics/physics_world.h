#pragma once
// The physics system: one world stepped once per engine fixed step, then transforms written back to
// the objects and contact and trigger callbacks delivered (see collision.h).
//
//   engine.AddSystem(std::make_unique<physics::PhysicsWorld>());
//
// Order inside a step: bodies whose component went away are removed; changed settings are applied;
// kinematic bodies take their object's pose (or their MovePosition target) and moved objects of
// dynamic bodies and static colliders are carried over; one solver step of exactly dt; joints that
// project pull their bodies back together (JointSettings::enableProjection); dynamic bodies write
// their pose to their objects, parents before children; then the callbacks, in the order of the
// collider pairs' ids (colliders are numbered as they enter the world).

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace engine::physics {

class Collider;

namespace detail {
class WorldState;
}

struct PhysicsSettings {
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    // 10 lets hinge joints open several centimetres on hard landings; 20 halves that.
    int solverIterations = 20;
    // A body slower than these for two seconds goes to sleep.
    float sleepLinearVelocity = 0.1f;
    float sleepAngularVelocity = 0.1f;
    float friction = 0.6f;
    float restitution = 0.0f;
};

inline constexpr int32_t kAllLayers = -1;

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

class PhysicsWorld final : public EngineSystem {
public:
    explicit PhysicsWorld(PhysicsSettings settings = {});
    ~PhysicsWorld() override;

    // The running engine's physics world, or nullptr.
    static PhysicsWorld* Current();

    const PhysicsSettings& Settings() const { return _settings; }
    void SetGravity(Vec3 gravity);

    // Colliders whose shape overlaps the sphere, each once, in the order of their ids. Poses are
    // those of the last step or of later body changes.
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int32_t layerMask = kAllLayers,
                                         bool includeTriggers = true);
    // The nearest hit along the ray within maxDistance (metres). A ray that starts inside a shape
    // does not hit that shape.
    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance = 1000.0f,
                                      int32_t layerMask = kAllLayers, bool includeTriggers = true);

    // For tests and tools.
    size_t BodyCount() const;
    size_t ColliderCount() const;
    size_t ConstraintCount() const;
    uint64_t StepCount() const { return _stepCount; }
    // Wall time spent in physics steps since the world began, and the part of it inside Bullet's
    // own step: what the engine adds around the library.
    struct StepTimes {
        double stepSeconds = 0.0;
        double bulletSeconds = 0.0;
    };
    StepTimes Times() const;

    void OnPhysicsStep(float dt) override;

    detail::WorldState& State() { return *_state; }

private:
    PhysicsSettings _settings;
    std::unique_ptr<detail::WorldState> _state;
    uint64_t _stepCount = 0;
    double _stepSeconds = 0.0;
};

}  // namespace engine::physics
