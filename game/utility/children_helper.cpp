/*
 * Finds objects by tag below a scene object, either through the whole subtree by recursion or
 * among the direct children only. The results point at the scene's own objects, not at copies.
 */
#include "game/utility/children_helper.h"

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Core {

namespace {

void CollectWithTag(const engine::Object& parent, std::string_view tag, bool includeInactive,
                    std::vector<engine::Object*>& out) {
    if (!includeInactive && !parent.ActiveInHierarchy()) return;
    for (size_t i = 0; i < parent.ChildCount(); ++i) {
        engine::Object& child = parent.Child(i);
        if (child.CompareTag(tag)) out.push_back(&child);
        // The literal false brings the activity check back for each child, whatever the caller
        // passed. In a chain root, A, B with A inactive, A can still match because its tag is
        // tested first, but B is not reached.
        CollectWithTag(child, tag, false, out);
    }
}

}  // namespace

std::vector<engine::Object*> ChildrenHelper::GetChildrenWithTag(const engine::Component& parent, std::string_view tag,
                                                                bool includeInactive) {
    return GetChildrenWithTag(parent.Owner(), tag, includeInactive);
}

std::vector<engine::Object*> ChildrenHelper::GetChildrenWithTag(const engine::Object& parent, std::string_view tag,
                                                                bool includeInactive) {
    std::vector<engine::Object*> out;
    CollectWithTag(parent, tag, includeInactive, out);
    return out;
}

engine::Object* ChildrenHelper::GetChildWithTag(const engine::Component& parent, std::string_view tag,
                                                bool /*includeInactive*/) {
    const engine::Object& owner = parent.Owner();
    for (size_t i = 0; i < owner.ChildCount(); ++i)
        if (owner.Child(i).CompareTag(tag)) return &owner.Child(i);
    return nullptr;
}

}  // namespace Core
