/*
 * Two separate frame-rate meters share the unscaled frame time as their source. The Core one
 * smooths the frame length in Update and draws it afresh in LateUpdate. The global one adds up
 * per-frame rates until its interval runs out, then publishes their mean, moves the running median
 * towards it and clears the sums.
 */
#include "game/ui/fps_display.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/overlay.h"
#include "engine/ui/text.h"
#include "game/framework/development_settings.h"
#include "game/framework/setup_problem.h"

namespace Core {

// Divides by its argument, so the caller must rule out zero, as LateUpdate does. 0.0125 gives
// "12.5 ms (80 fps)".
std::string FPSDisplay::FormatLine(float smoothedDeltaTime) {
    return fmt::format("{:.1f} ms ({:.0f} fps)", smoothedDeltaTime * 1000.0f, 1.0f / smoothedDeltaTime);
}

bool FPSDisplay::IsShown() { return DevelopmentSettingsHolder::IsDevelopment(); }

void FPSDisplay::Update() { deltaTime += (engine::Time::UnscaledDeltaTime() - deltaTime) * kSmoothing; }

void FPSDisplay::LateUpdate() {
    if (!IsShown()) return;
    const engine::Vec2 screen = engine::ui::Canvas::ScreenSize();
    // Two percent of the screen height in whole pixels: 1920 gives 38, and under 50 gives 0, which
    // draws nothing.
    const int height = static_cast<int>(screen.y) * 2 / 100;
    // Before the first real frame there is no rate to show.
    if (height <= 0 || deltaTime <= 0.0f) return;
    engine::ui::Overlay::Label(engine::Vec2(0.0f, screen.y), FormatLine(deltaTime), height, kTextColor);
}

}  // namespace Core

std::string FPSDisplay::FormatLine(float rate) {
    const float milliseconds = rate > 0.0f ? 1000.0f / rate : 0.0f;
    return fmt::format("{:.2f} FPS ({:.1f} ms)", rate, milliseconds);
}

void FPSDisplay::Start() {
    _text = Owner().GetComponent<engine::ui::Text>();
    if (!_text) Core::ReportSetupProblem(*this, "no Text on the object; the rate is measured but not shown");
    timeleft = updateInterval;
}

void FPSDisplay::Update() {
    const float unscaled = engine::Time::UnscaledDeltaTime();
    // The real-time rate whatever the time scale; a frame of no length has none.
    if (unscaled <= 0.0f) return;
    timeleft -= engine::Time::DeltaTime();
    // Rates are summed, not times: frames of 10 ms and 30 ms average to 66.7, not 50.
    accum += 1.0f / unscaled;
    ++frames;
    if (timeleft > 0.0f) return;

    currentFPS = accum / static_cast<float>(frames);
    average += (std::abs(currentFPS) - average) * 0.1f;
    const float difference = currentFPS - median;
    const float sign = difference >= 0.0f ? 1.0f : -1.0f;
    // The step is capped at the remaining distance, so the median cannot overshoot. From zero at
    // 60 FPS, average becomes 6 and the median moves by 0.3.
    median += sign * std::min(average * medianLearnrate, std::abs(difference));

    const float shown = showMedian ? median : currentFPS;
    if (engine::ui::Text* text = _text.Get()) text->SetText(FormatLine(shown));

    accum = 0.0f;
    frames = 0;
    timeleft = updateInterval;
}
