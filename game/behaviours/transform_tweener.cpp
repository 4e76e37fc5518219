#include "game/behaviours/transform_tweener.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "game/framework/setup_problem.h"

namespace Core {

engine::Quat Nlerp(engine::Quat from, engine::Quat to, float ratio) {
    const float t = std::clamp(ratio, 0.0f, 1.0f);
    if (glm::dot(from, to) < 0.0f) to = -to;
    return glm::normalize(from * (1.0f - t) + to * t);
}

void TransformTweener::MakeTween(engine::Object& targetTransform, float tweenTime) {
    Goal goal;
    goal.target = &targetTransform;
    Begin(goal, tweenTime);
}

void TransformTweener::MakeTween(engine::Vec3 position, engine::Quat rotation, float tweenTime, engine::Space space) {
    Begin(Goal{nullptr, position, rotation, space}, tweenTime);
}

void TransformTweener::Begin(Goal goal, float tweenTime) {
    if (_currentRoutine) StopRoutine(_currentRoutine);
    _currentRoutine = StartRoutine(IE_Tween(goal, tweenTime));
}

engine::Routine TransformTweener::IE_Tween(Goal goal, float tweenTime) {
    engine::Object& self = Owner();
    const bool local = !goal.target && goal.space == engine::Space::Self;
    const engine::Vec3 startPosition = local ? self.LocalPosition() : self.Position();
    const engine::Quat startRotation = local ? self.LocalRotation() : self.Rotation();
    float timePassed = 0.0f;
    bool first = true;
    while (timePassed < tweenTime) {
        const float ratio = timePassed / tweenTime;
        engine::Vec3 goalPosition = goal.position;
        engine::Quat goalRotation = goal.rotation;
        if (goal.target) {
            engine::Object* target = goal.target.Get();
            if (!target) break;  // nothing left to follow: stay where the last step put it
            goalPosition = target->Position();
            goalRotation = target->Rotation();
        }
        const engine::Vec3 position = startPosition + (goalPosition - startPosition) * std::clamp(ratio, 0.0f, 1.0f);
        const engine::Quat rotation = Nlerp(startRotation, goalRotation, ratio);
        if (local) {
            self.SetLocalPosition(position);
            self.SetLocalRotation(rotation);
        } else {
            self.SetPosition(position);
            self.SetRotation(rotation);
        }
        timePassed += engine::Time::DeltaTime();
        if (first) {
            // Begun inside an Update, a plain NextFrame would resume in this same frame's routine
            // pass and step twice in one frame: the first wait is for the frame count to move on.
            first = false;
            const uint64_t frame = engine::Time::FrameCount();
            co_await engine::WaitUntil([frame] { return engine::Time::FrameCount() > frame; });
        } else {
            co_await engine::NextFrame{};
        }
    }
    _currentRoutine = {};
}

void TransformTweenerLoop::Start() {
    if (!tweener) tweener = Owner().GetComponent<TransformTweener>();
    if (!RequireField(*this, tweener, "tweener")) return;
    if (points.empty()) {
        ReportSetupProblem(*this, "points", "is empty; nothing to tween to");
        return;
    }
    StartRoutine(IE_Loop());
}

engine::Routine TransformTweenerLoop::IE_Loop() {
    // An index walk rather than a range loop around the waits: the web build's compiler cannot
    // split the coroutine otherwise.
    size_t next = 0;
    size_t missing = 0;  // points gone in a row; a whole round of them ends the loop
    while (tweener && !points.empty() && missing < points.size()) {
        const size_t i = next % points.size();
        next = i + 1;
        engine::Object* at = points[i].Get();
        if (!at) {
            ++missing;
            continue;
        }
        missing = 0;
        tweener->MakeTween(*at, tweenTime);
        // A leg of no length still waits a frame.
        co_await engine::Seconds(std::max(std::max(tweenTime, 0.0f) + std::max(pause, 0.0f), 1e-6f));
    }
}

}  // namespace Core
