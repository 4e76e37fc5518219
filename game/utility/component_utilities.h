#pragma once

#include <initializer_list>
#include <ranges>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Core {

class ComponentUtilities {
public:
    // True when the tag of the component's object is one of `tags`; false for no tags.
    template <std::ranges::input_range R>
    static bool CompareTags(const engine::Component& component, const R& tags) {
        const engine::Object& owner = component.Owner();
        for (const auto& tag : tags)
            if (owner.CompareTag(tag)) return true;
        return false;
    }
    static bool CompareTags(const engine::Component& component, std::initializer_list<std::string_view> tags) {
        return CompareTags<std::initializer_list<std::string_view>>(component, tags);
    }
};

}  // namespace Core
