#pragma once
// Nearest and farthest searches over components (or scene objects) by world distance.

#include <algorithm>
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/math.h"
#include "game/utility/position_helper.h"

namespace Core {

// Elements must not be null: a null element throws std::invalid_argument.
template <class T>
class TransformFinder {
public:
    static float Distance(const T* component, engine::Vec3 position) {
        return glm::distance(detail::PositionOf(component), position);
    }

    // On equal distances the earliest element wins; nullptr for an empty list.
    static T* FindNearest(const std::vector<T*>& list, engine::Vec3 position) {
        T* best = nullptr;
        float bestDistance = engine::kInfinity;
        for (T* element : list) {
            const float d = Distance(element, position);
            if (d < bestDistance) {
                bestDistance = d;
                best = element;
            }
        }
        return best;
    }

    static T* FindFarthest(const std::vector<T*>& list, engine::Vec3 position) {
        T* best = nullptr;
        float bestDistance = -engine::kInfinity;
        for (T* element : list) {
            const float d = Distance(element, position);
            if (d > bestDistance) {
                bestDistance = d;
                best = element;
            }
        }
        return best;
    }

    // The min(count, list size) nearest elements, nearest first. The caller's list is not changed.
    static std::vector<T*> FindNearest(const std::vector<T*>& list, engine::Vec3 position, int32_t count) {
        return TakeRepeatedly(list, count, [&](const std::vector<T*>& rest) { return FindNearest(rest, position); });
    }

    // The min(count, list size) farthest elements, farthest first.
    static std::vector<T*> FindFarthest(const std::vector<T*>& list, engine::Vec3 position, int32_t count) {
        return TakeRepeatedly(list, count, [&](const std::vector<T*>& rest) { return FindFarthest(rest, position); });
    }

private:
    template <class Pick>
    static std::vector<T*> TakeRepeatedly(const std::vector<T*>& list, int32_t count, Pick pick) {
        const int64_t n = std::min<int64_t>(count, static_cast<int64_t>(list.size()));
        std::vector<T*> result;
        std::vector<T*> rest = list;
        for (int64_t i = 0; i < n; ++i) {
            T* chosen = pick(rest);
            // An element whose distance can never win (NaN; infinite for the nearest) is left over.
            if (!chosen) break;
            result.push_back(chosen);
            rest.erase(std::find(rest.begin(), rest.end(), chosen));
        }
        return result;
    }
};

}  // namespace Core
