#pragma once
// Value followers: a current value chasing a target frame by frame. The owner writes
// `targetValue`, calls Update() once per frame and reads CurrentValue(). Both start at zero.

#include <cstdint>

#include "engine/core/math.h"

namespace Core {

enum class SpeedCalculatorType : int32_t { SmoothDamp = 0, Linear = 1, Direct = 2 };

class SpeedCalculator {
public:
    SpeedCalculatorType speedCalculatorType = SpeedCalculatorType::SmoothDamp;
    float smoothTime = 0.5f;    // seconds to about arrive, for SmoothDamp
    float acceleration = 5.0f;  // units per second for Linear: a speed, despite the name
    float targetValue = 0.0f;

    float CurrentValue() const { return _currentValue; }

    // One step over the last frame's scaled duration; call once per frame.
    void Update();
    // One step of `dt` seconds.
    void Step(float dt);

private:
    float _currentValue = 0.0f;
    float _currentVelocity = 0.0f;
};

class SpeedCalculatorVector3 {
public:
    SpeedCalculatorType speedCalculatorType = SpeedCalculatorType::SmoothDamp;
    float smoothTime = 0.5f;  // seconds to about arrive, for SmoothDamp
    float speed = 5.0f;       // units per second along the line to the target, for Linear
    engine::Vec3 targetValue{0.0f};

    engine::Vec3 CurrentValue() const { return _currentValue; }
    // Current and target value become `value`, at rest: the follow starts from there.
    void Reset(engine::Vec3 value) {
        _currentValue = targetValue = value;
        _currentVelocity = engine::Vec3(0.0f);
    }

    void Update();
    void Step(float dt);

private:
    engine::Vec3 _currentValue{0.0f};
    engine::Vec3 _currentVelocity{0.0f};
};

}  // namespace Core
