/*
 * Resolves a centre object, and at Awake searches the own object, its ancestors or its subtree for
 * the first component a predicate accepts, handing the result to the subclass's
 * SetRelatedComponent.
 */
#include "game/framework/scene_helpers.h"

#include "engine/core/object.h"

namespace Core {

engine::Object& CenterTransform::Center() const {
    if (engine::Object* c = center.Get()) return *c;
    return Owner();
}

namespace {

engine::Component* FindOn(const engine::Object& object, ComponentGetterFromRelatives::RelatedType wanted) {
    for (engine::Component* c : object.GetComponents<engine::Component>())
        if (wanted(*c)) return c;
    return nullptr;
}

// Depth first, the own object first; inactive children are skipped as the child searches do.
engine::Component* FindInChildren(const engine::Object& object, ComponentGetterFromRelatives::RelatedType wanted) {
    // Checked before the own components, so an inactive starting object gives null even when it
    // carries a match.
    if (!object.ActiveInHierarchy()) return nullptr;
    if (engine::Component* c = FindOn(object, wanted)) return c;
    // Each branch is finished before the next: a match under child 0 wins over one on child 1.
    for (size_t i = 0; i < object.ChildCount(); ++i)
        if (engine::Component* c = FindInChildren(object.Child(i), wanted)) return c;
    return nullptr;
}

}  // namespace

engine::Component* FindRelatedComponent(const engine::Object& object, GetFromRelativesType where,
                                        ComponentGetterFromRelatives::RelatedType wanted) {
    switch (where) {
        case GetFromRelativesType::GetFromSelf: return FindOn(object, wanted);
        case GetFromRelativesType::GetFromParent:
            // Starts above the own object, whose components never match here, and does not skip
            // inactive ancestors.
            for (const engine::Object* o = object.Parent(); o; o = o->Parent())
                if (engine::Component* c = FindOn(*o, wanted)) return c;
            return nullptr;
        case GetFromRelativesType::GetFromChildren: return FindInChildren(object, wanted);
        case GetFromRelativesType::None: return nullptr;
    }
    return nullptr;
}

void ComponentGetterFromRelatives::Awake() {
    // None leaves SetRelatedComponent uncalled, while a search that finds nothing still calls it
    // with null.
    if (getFromRelativesType == GetFromRelativesType::None) return;
    SetRelatedComponent(FindRelatedComponent(Owner(), getFromRelativesType, GetRelatedType()));
}

}  // namespace Core
