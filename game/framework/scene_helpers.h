#pragma once
// Bases that level set-up components build on: a named centre point (with a range around it), and a
// finder of one related component on the own object, its ancestors or its children.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class Object;
}

namespace Core {

// A component whose point of interest may be another object than its own.
class CenterTransform : public engine::Component {
public:
    engine::Ref<engine::Object> center;

    // `center`, or the own object while `center` is unset (or destroyed).
    engine::Object& Center() const;
};

// A range around Center that content may give; the game draws nothing and keeps the fields.
class RangeBehaviour : public CenterTransform {
public:
    bool showRange = false;
    engine::Vec4 color{1.0f};
    float range = 0.0f;  // metres
};

enum class GetFromRelativesType : int32_t {
    GetFromSelf = 0,
    GetFromParent = 1,
    GetFromChildren = 2,
    None = 3,
};

// Finds, when set up, one component of the kind GetRelatedType names and hands it (or null) to
// SetRelatedComponent.
class ComponentGetterFromRelatives : public engine::Component {
public:
    // Answers whether a component is of the wanted kind; RelatedTypeOf<T> makes one.
    using RelatedType = bool (*)(const engine::Component&);

    template <class T>
    static RelatedType RelatedTypeOf() {
        return [](const engine::Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    }

    GetFromRelativesType getFromRelativesType = GetFromRelativesType::GetFromSelf;

protected:
    void Awake() override;
    virtual RelatedType GetRelatedType() const = 0;
    virtual void SetRelatedComponent(engine::Component* component) = 0;
};

// The first component on `object` that `wanted` accepts, or null. Visible for tests.
engine::Component* FindRelatedComponent(const engine::Object& object, GetFromRelativesType where,
                                        ComponentGetterFromRelatives::RelatedType wanted);

}  // namespace Core
