/*
 * Gives scene objects simple behaviour driven by their life-cycle hooks. The key executor and the
 * rotator work each frame, and the random picker runs when its executor base calls it. The
 * vibrator and the enabler start timed work in OnEnable, and only the vibrator stops it in
 * OnDisable, through the routine handle and tween it keeps.
 */
#include "game/behaviours/object_effects.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/tween/shake.h"
#include "game/framework/setup_problem.h"
#include "game/utility/function_delay_utility.h"

namespace Core {

void KeyPressedExecutor::Update() {
    if (engine::input::Input::GetKeyDown(keyCode)) Execute();
}

void EnableRandom::Execute() {
    std::vector<engine::Object*> live;
    for (const engine::Ref<engine::Object>& scenelet : scenelets) {
        if (engine::Object* object = scenelet.Get()) {
            // Everything is hidden before the pick, so the chosen object is switched on last. An
            // object listed twice counts twice in the draw.
            object->SetActive(false);
            live.push_back(object);
        }
    }
    if (live.empty()) return;
    // The upper bound is left out: three live objects give 0, 1 or 2.
    const int32_t pick = engine::random::Range(0, static_cast<int32_t>(live.size()));
    live[static_cast<size_t>(pick)]->SetActive(true);
}

void ObjectVibrator::OnEnable() {
    // A frequency of 0 or less would make every shake endless (or run backwards).
    if (!(frequency > 0.0f) || !std::isfinite(frequency)) {
        ReportSetupProblem(*this, "frequency", "must be above 0; the object does not vibrate");
        return;
    }
    _loop = StartRoutine(IE_Vibrate());
}

void ObjectVibrator::OnDisable() {
    // Disabling the component alone leaves its routines running.
    StopRoutine(_loop);
    _loop = {};
    _shakeTween.Kill(false);
    // Emptied so that ShakeTween reads as null until the next enable starts a new loop.
    _shakeTween = {};
}

engine::Routine ObjectVibrator::IE_Vibrate() {
    // Tested again after each wait, so an inactive object gets no further shake.
    while (Owner().ActiveInHierarchy()) {
        engine::tween::ShakeSettings settings;
        // Read afresh each round, so a changed frequency counts from the next shake. A frequency
        // of 4 gives a shake of 0.25 s and an equal wait.
        settings.duration = Duration();
        settings.strength = engine::Vec3(strength);
        settings.vibrato = 10;
        settings.randomness = 90.0f;
        settings.fadeOut = true;
        _shakeTween = engine::tween::ShakePosition(Owner(), settings);
        _shakeTween.SetEase(engine::tween::Ease::Linear);
        co_await engine::Seconds(Duration());
    }
}

void ObjectEnabler::OnEnable() {
    if (!RequireField(*this, delayedObject, "delayedObject")) return;
    // The callback holds its own handle, so giving delayedObject another value during the delay
    // does not redirect the pending call.
    engine::Ref<engine::Object> target = delayedObject;
    // The target may be gone when the delay ends; the handle then reads as null.
    FunctionDelayUtility::CallDelayed(
        this,
        [target] {
            if (engine::Object* object = target.Get()) object->SetActive(true);
        },
        delay);
}

void ObjectEnabler::OnDisable() {
    // With a delay of 2, a disable after 1 s hides the object now, and the pending call shows it
    // again 1 s later.
    if (engine::Object* object = delayedObject.Get()) object->SetActive(false);
}

void RotatorObject::Update() {
    if (stop) return;
    const float angle = speed * engine::Time::DeltaTime();
    const float length = glm::length(axis);
    // A zero axis has no direction and would divide by zero below.
    if (angle == 0.0f || length == 0.0f) return;
    const engine::Quat turn = glm::angleAxis(glm::radians(angle), axis / length);
    engine::Object& self = Owner();
    switch (rotateType) {
        // Multiplying on the right turns about the object's own axes; the world case multiplies on
        // the left to use world axes.
        case RotateType::Local: self.SetLocalRotation(self.LocalRotation() * turn); break;
        case RotateType::World: self.SetRotation(turn * self.Rotation()); break;
        case RotateType::RotateAround: {
            engine::Object* pivot = center.Get();
            if (!pivot) {
                if (!_reportedCenter) ReportSetupProblem(*this, "center", "is not set; RotateAround turns nothing");
                _reportedCenter = true;
                return;
            }
            const engine::Vec3 around = pivot->Position();
            // Turns the arm from the pivot: pivot (1, 0, 0), object (3, 0, 0) and 90 degrees about
            // y give (1, 0, -2), still 2 units away. The rotation below keeps the same side
            // towards the pivot.
            self.SetPosition(around + turn * (self.Position() - around));
            self.SetRotation(turn * self.Rotation());
            break;
        }
    }
}

}  // namespace Core
