/*
 * Each frame closes part of the gap between a slider and a stored target.
 */
#include "game/ui/slider_ui.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/ui/slider.h"
#include "game/framework/setup_problem.h"

namespace Core {

void SliderUI::Awake() {
    if (!slider) ReportSetupProblem(*this, "slider", "is not set; nothing moves");
}

void SliderUI::SetRatio(float ratio) {
    // A maximum of 10 and a ratio of 0.37 give 3.
    if (engine::ui::Slider* target = slider.Get()) targetValue = std::trunc(target->maxValue * ratio);
}

void SliderUI::Update() {
    engine::ui::Slider* target = slider.Get();
    if (!target) return;
    // A 0.016 s frame at speed 8 covers 0.128 of the gap; the cap at 1 keeps a long frame from
    // overshooting.
    const float t = std::clamp(engine::Time::DeltaTime() * lerpSpeed, 0.0f, 1.0f);
    const float current = target->Value();
    target->SetValue(current + (targetValue - current) * t);
}

}  // namespace Core
