/*
 * Steps an integer toward its target each frame, going through a float that keeps the fractions,
 * and calls a hook for subclasses after each step.
 */
#include "game/coins/counter_ui.h"

#include <algorithm>

#include "engine/core/time.h"

namespace Core {

void CounterUI::Start() {
    OnInitCounter();
    currentValueInFloat = static_cast<float>(currentValue);
}

void CounterUI::Update() { UpdateCurrentValue(); }

void CounterUI::UpdateCurrentValue() {
    if (targetValue == currentValue) return;
    const bool up = targetValue > currentValue;
    const float direction = up ? 1.0f : -1.0f;
    currentValueInFloat += engine::Time::DeltaTime() * direction * numberOfValuePerSecond;
    // At 30 per second and 60 frames per second a step is 0.5, which the integer alone would lose.
    currentValue = static_cast<int32_t>(currentValueInFloat);
    currentValue = up ? std::min(currentValue, targetValue) : std::max(currentValue, targetValue);
    OnUpdateCurrentValue();
}

}  // namespace Core
