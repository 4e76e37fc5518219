#pragma once
// A UI element (under a canvas) that stays over a point of the world on screen: a label for an
// object of the scene.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace Core {

// Each frame after the updates, places its object at the main camera's screen point of `target`'s
// position plus `worldOffset`; behind the camera the object is moved off the screen.
class WorldLabelAnchor : public engine::Component {
public:
    engine::Ref<engine::Object> target;          // the own prefab's object to label
    engine::Vec3 worldOffset{0.0f, 0.5f, 0.0f};  // metres, in world axes

protected:
    void LateUpdate() override;
};

}  // namespace Core
