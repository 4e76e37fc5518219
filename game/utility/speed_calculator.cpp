/*
 * Moves each follower's current value towards its target, with Update() passing the frame's
 * duration to Step(). The mode is read afresh at each step, so it can change mid-follow.
 */
#include "game/utility/speed_calculator.h"

#include "engine/core/time.h"

namespace Core {

void SpeedCalculator::Update() { Step(engine::Time::DeltaTime()); }

void SpeedCalculator::Step(float dt) {
    switch (speedCalculatorType) {
        // Only this mode uses `_currentVelocity`; the others leave it as it was, so a return to
        // SmoothDamp starts from the old velocity.
        case SpeedCalculatorType::SmoothDamp:
            _currentValue = engine::SmoothDamp(_currentValue, targetValue, _currentVelocity, smoothTime, dt);
            break;
        case SpeedCalculatorType::Linear:
            _currentValue = engine::MoveTowards(_currentValue, targetValue, acceleration * dt);
            break;
        default:  // Direct, and any value content may hold
            _currentValue = targetValue;
            break;
    }
}

void SpeedCalculatorVector3::Update() { Step(engine::Time::DeltaTime()); }

void SpeedCalculatorVector3::Step(float dt) {
    switch (speedCalculatorType) {
        case SpeedCalculatorType::SmoothDamp:
            _currentValue = engine::SmoothDamp(_currentValue, targetValue, _currentVelocity, smoothTime, dt);
            break;
        // With speed 5 and dt 0.02 a step covers at most 0.1 units.
        case SpeedCalculatorType::Linear:
            _currentValue = engine::MoveTowards(_currentValue, targetValue, speed * dt);
            break;
        default: _currentValue = targetValue; break;
    }
}

}  // namespace Core
