#pragma once
// A number that counts toward a target at a fixed rate, in scaled time: the base of the coin
// counters and of the unlock progress objects.

#include <cstdint>

#include "engine/core/component.h"

namespace Core {

class CounterUI : public engine::Component {
public:
    // Units per second.
    float numberOfValuePerSecond = 30.0f;
    int32_t targetValue = 0;
    int32_t currentValue = 0;
    // The running value behind currentValue. Not clamped: once the target is reached it may lie
    // up to one frame's step beyond, and a later target counts on from there.
    float currentValueInFloat = 0.0f;

protected:
    // OnInitCounter, then the running value starts at currentValue.
    void Start() override;
    void Update() override;

    // One frame of counting; OnUpdateCurrentValue after every frame that moved.
    virtual void UpdateCurrentValue();
    virtual void OnUpdateCurrentValue() {}
    virtual void OnInitCounter() {}
};

}  // namespace Core
