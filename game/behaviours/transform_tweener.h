#pragma once
// Moves and turns its own object towards a goal over a given time, one step a frame: towards
// another object's pose (read afresh every frame) or towards a fixed position and rotation in
// world or local coordinates. A new tween replaces the running one and starts from wherever that
// one left the object. The first step (ratio 0) runs inside the call; the last is the last ratio
// below 1, so a tween ends just short of its goal. Runs on scaled time: at time scale 0 it waits.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/space.h"

namespace engine {
class Object;
}

namespace Core {

class TransformTweener : public engine::Component {
public:
    // Towards `targetTransform`'s world pose, as it is in each frame. Seconds of scaled time.
    void MakeTween(engine::Object& targetTransform, float tweenTime);
    // Towards a fixed pose: local position and rotation for engine::Space::Self, else world ones.
    void MakeTween(engine::Vec3 position, engine::Quat rotation, float tweenTime, engine::Space space);

private:
    struct Goal {
        engine::Ref<engine::Object> target;  // set: follow this object's world pose
        engine::Vec3 position{0.0f};
        engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        engine::Space space = engine::Space::World;
    };

    void Begin(Goal goal, float tweenTime);
    engine::Routine IE_Tween(Goal goal, float tweenTime);

    engine::RoutineHandle _currentRoutine;
};

// Shortest-way normalised linear interpolation of rotations, `ratio` clamped to [0, 1].
engine::Quat Nlerp(engine::Quat from, engine::Quat to, float ratio);

// Drives a TransformTweener round a list of waypoints for ever: a tween of tweenTime to each in
// turn, then `pause` seconds before the next. A content-side driver for platforms and props.
class TransformTweenerLoop : public engine::Component {
public:
    // The tweener driven; the own object's when not set.
    engine::Ref<TransformTweener> tweener;
    std::vector<engine::Ref<engine::Object>> points;
    float tweenTime = 1.0f;
    float pause = 0.0f;

protected:
    void Start() override;

private:
    engine::Routine IE_Loop();
};

}  // namespace Core
