// Sphere overlaps and ray casts against the world as of the last step.

#include <algorithm>
#include <cmath>

#include "engine/physics/internal/world_state.h"

namespace engine::physics::detail {

namespace {

// The layer is clamped to 0..31 because shifting a 32-bit value by 32 or more is undefined: layer
// 40 counts as 31, layer -3 as 0. With mask 5 (bits 0 and 2), layer 2 gives 5 >> 2 = 1 and passes,
// while layer 1 gives 2, whose lowest bit is 0, and fails.
bool InMask(const ColliderState& c, int32_t layerMask) {
    const int32_t layer = std::clamp(c.component->layer, 0, 31);
    return (static_cast<uint32_t>(layerMask) >> layer) & 1u;
}

bool IsTriggerObject(const btCollisionObject* object) {
    // The user index says what the user pointer points to, so it must be tested before the cast.
    // Objects of another kind count as no trigger.
    return object->getUserIndex() == kColliderObject &&
           static_cast<const ColliderState*>(object->getUserPointer())->desc.isTrigger;
}

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    int32_t layerMask = kAllLayers;
    bool includeTriggers = true;
    std::vector<ColliderState*> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Replaces Bullet's own group and mask test. The layer cannot be judged yet: it belongs to
        // a collider, which addSingleResult finds from the object and the child index.
        return object->getUserIndex() != 0 && (includeTriggers || !IsTriggerObject(object));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Closest-point tests also report near misses.
        if (cp.getDistance() > 0.0f) return 0;
        // Bullet may pass the probe on either side, so the collider is looked up on the other one,
        // with that side's index.
        const bool probeFirst = w0->getCollisionObject() == probe;
        ColliderState* c =
            probeFirst ? ColliderOf(w1->getCollisionObject(), index1) : ColliderOf(w0->getCollisionObject(), index0);
        if (c && InMask(*c, layerMask)) found.push_back(c);
        return 0;
    }
};

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    int32_t layerMask = kAllLayers;
    bool includeTriggers = true;
    ColliderState* collider = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object->getUserIndex() != 0 && (includeTriggers || !IsTriggerObject(object));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // For a compound shape Bullet delivers the child index in m_triangleIndex; without shape
        // info there is no child, hence -1.
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        ColliderState* c = ColliderOf(result.m_collisionObject, child);
        // Returning the unchanged fraction keeps the ray at its present length, so a filtered
        // collider hides nothing behind it: after a rejected hit at 0.2, one at 0.6 still counts.
        if (!c || !InMask(*c, layerMask)) return m_closestHitFraction;
        collider = c;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
};

}  // namespace

std::vector<Collider*> WorldState::OverlapSphere(Vec3 center, float radius, int32_t layerMask, bool includeTriggers) {
    // Both queries search by bounding boxes, so stale boxes would let them miss objects that have
    // moved. The flag is shared with Raycast, and whichever query comes first pays for the update.
    if (_aabbsStale) {
        _world->updateAabbs();
        _aabbsStale = false;
    }
    // A zero or negative radius becomes a tiny sphere, so the query then acts as a point test.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback callback;
    callback.probe = &probe;
    callback.layerMask = layerMask;
    callback.includeTriggers = includeTriggers;
    _world->contactTest(&probe, callback);
    // One result per contact point: each collider once, in id order.
    std::sort(callback.found.begin(), callback.found.end(),
              [](const ColliderState* a, const ColliderState* b) { return a->id < b->id; });
    // unique drops only equal neighbours, so it depends on the sort above: ids 7, 3, 7 become 3,
    // 7, 7 and then 3, 7.
    callback.found.erase(std::unique(callback.found.begin(), callback.found.end()), callback.found.end());
    std::vector<Collider*> out;
    out.reserve(callback.found.size());
    for (ColliderState* c : callback.found) out.push_back(c->component);
    return out;
}

std::optional<RaycastHit> WorldState::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int32_t layerMask,
                                              bool includeTriggers) {
    const float length = glm::length(direction);
    // The comparisons are negated so that NaN, which compares false, is rejected too. An infinite
    // distance would give the ray no finite end point.
    if (!(length > 1e-9f) || !(maxDistance > 0.0f) || !std::isfinite(maxDistance)) return std::nullopt;
    if (_aabbsStale) {
        _world->updateAabbs();
        _aabbsStale = false;
    }
    const btVector3 from = ToBt(origin);
    // Dividing by the length makes maxDistance count in world units: direction (0, 0, 5) with
    // distance 10 ends 10 units away, not 50.
    const btVector3 to = ToBt(origin + direction / length * maxDistance);
    RayCallback callback(from, to);
    callback.layerMask = layerMask;
    callback.includeTriggers = includeTriggers;
    _world->rayTest(from, to, callback);
    if (!callback.hasHit() || !callback.collider) return std::nullopt;
    RaycastHit hit;
    hit.collider = callback.collider->component;
    hit.point = ToGlm(callback.m_hitPointWorld);
    hit.normal = ToGlm(callback.m_hitNormalWorld.normalized());
    // The fraction runs from 0 to 1 along the ray: 0.25 of a 10 unit ray is 2.5.
    hit.distance = callback.m_closestHitFraction * maxDistance;
    return hit;
}

}  // namespace engine::physics::detail
