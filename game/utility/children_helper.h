#pragma once
// Tag searches below a component's scene object.

#include <string_view>
#include <vector>

namespace engine {
class Component;
class Object;
}  // namespace engine

namespace Core {

class ChildrenHelper {
public:
    // Descendants of the parent's object whose tag is `tag`, depth-first in child order (a child,
    // then its matching descendants). `includeInactive` is honoured for the parent's object only:
    // every deeper level searches as if it were false, so nothing below an inactive child is
    // found (the child itself still is when its tag matches).
    static std::vector<engine::Object*> GetChildrenWithTag(const engine::Component& parent, std::string_view tag,
                                                           bool includeInactive);
    static std::vector<engine::Object*> GetChildrenWithTag(const engine::Object& parent, std::string_view tag,
                                                           bool includeInactive);

    // The first direct child, in child order, whose tag is `tag`; nullptr when none matches.
    // Direct children are listed whatever their active state, so `includeInactive` changes nothing.
    static engine::Object* GetChildWithTag(const engine::Component& parent, std::string_view tag, bool includeInactive);

    // Appends `added` to `main` in order and returns `main`; adding a list to itself doubles it.
    template <class T>
    static std::vector<T>& Sum(std::vector<T>& main, const std::vector<T>& added) {
        if (&main == &added) {
            const std::vector<T> copy = added;
            main.insert(main.end(), copy.begin(), copy.end());
        } else {
            main.insert(main.end(), added.begin(), added.end());
        }
        return main;
    }
};

}  // namespace Core
