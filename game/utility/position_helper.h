#pragma once
// Position arithmetic on scene objects. All positions are world positions.

#include <stdexcept>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace Core {

namespace detail {

inline engine::Vec3 PositionOf(const engine::Object* object) {
    if (!object) throw std::invalid_argument("position of a null scene object");
    return object->Position();
}
inline engine::Vec3 PositionOf(const engine::Component* component) {
    if (!component) throw std::invalid_argument("position of a null component");
    return component->Owner().Position();
}

}  // namespace detail

class PositionHelper {
public:
    static engine::Vec3 GetVectorTo(const engine::Object& object, engine::Vec3 targetPosition);
    static float GetDistance(const engine::Object& object, engine::Vec3 targetPosition);
    // Unit length; the zero vector when the object is within 0.00001 of the target.
    static engine::Vec3 GetDirection(const engine::Object& object, engine::Vec3 targetPosition);

    // Mean of the positions of the components' objects; the zero vector for an empty list.
    // Throws std::invalid_argument on a null element.
    template <class T>
    static engine::Vec3 GetAveragePosition(const std::vector<T*>& list) {
        if (list.empty()) return engine::Vec3(0.0f);
        engine::Vec3 sum(0.0f);
        for (const T* element : list) sum += detail::PositionOf(element);
        return sum / static_cast<float>(list.size());
    }
};

}  // namespace Core
