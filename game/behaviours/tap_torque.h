#pragma once
// A tap-torque test: each touch (or left click) that goes down adds the torque `t` to `rigid`, as a
// force accumulated into the next physics step.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine::physics {
class Rigidbody;
}

namespace Core {

// Kept in a header of its own: a class named T would be a poor neighbour for templates.
class T : public engine::Component {
public:
    engine::Ref<engine::physics::Rigidbody> rigid;
    engine::Vec3 t{0.0f};  // newton-metres

protected:
    void Update() override;
};

}  // namespace Core
