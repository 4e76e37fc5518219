/*
 * Copies components across one by one, with no change of axes or units.
 */
#pragma once
// glm <-> Bullet conversions, for the physics sources only.

#include <btBulletDynamicsCommon.h>

#include "engine/core/math.h"

static_assert(sizeof(btScalar) == 4, "Bullet must be the single-precision build (pkg-config bullet)");

namespace engine::physics::detail {

inline btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 ToGlm(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
// Bullet takes w last, Quat takes it first: the identity Quat(1, 0, 0, 0) becomes btQuaternion(0,
// 0, 0, 1).
inline btQuaternion ToBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat ToGlm(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform MakeTransform(Vec3 position, Quat rotation) { return btTransform(ToBt(rotation), ToBt(position)); }

}  // namespace engine::physics::detail
