/*
 * Computes the offset, distance and unit direction from an object to a target point, the last two
 * from the offset that GetVectorTo returns.
 */
#include "game/utility/position_helper.h"

#include <glm/geometric.hpp>

namespace Core {

namespace {
// Below this the direction is noise, not a heading.
constexpr float kMinDirectionLength = 0.00001f;
}  // namespace

engine::Vec3 PositionHelper::GetVectorTo(const engine::Object& object, engine::Vec3 targetPosition) {
    return targetPosition - object.Position();
}

float PositionHelper::GetDistance(const engine::Object& object, engine::Vec3 targetPosition) {
    return glm::length(GetVectorTo(object, targetPosition));
}

engine::Vec3 PositionHelper::GetDirection(const engine::Object& object, engine::Vec3 targetPosition) {
    const engine::Vec3 vector = GetVectorTo(object, targetPosition);
    const float length = glm::length(vector);
    // Also keeps a zero length out of the division. An offset of (3, 0, 4) has length 5 and gives
    // (0.6, 0, 0.8).
    if (length <= kMinDirectionLength) return engine::Vec3(0.0f);
    return vector / length;
}

}  // namespace Core
