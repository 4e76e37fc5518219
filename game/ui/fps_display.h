#pragma once
// Frame-rate read-outs for development builds.
//
// Core::FPSDisplay draws a small overlay line in the screen's top-left corner unless the
// development settings say Release. ::FPSDisplay (outside any namespace, as the game has it)
// writes a rate averaged over an interval into the Text on its own object, optionally a slowly
// adapting running median instead.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine::ui {
class Text;
}

namespace Core {

class FPSDisplay : public engine::Component {
public:
    static constexpr float kSmoothing = 0.1f;
    static constexpr engine::Vec4 kTextColor{0.0f, 0.0f, 0.5f, 1.0f};

    // Seconds; the unscaled frame time, smoothed.
    float deltaTime = 0.0f;

    // "12.3 ms (81 fps)".
    static std::string FormatLine(float smoothedDeltaTime);
    // False when the development settings say Release (true without settings: nothing forbids it).
    static bool IsShown();

protected:
    void Update() override;
    // After every Update, so the label is recorded for this frame's overlay pass.
    void LateUpdate() override;
};

}  // namespace Core

class FPSDisplay : public engine::Component {
public:
    float updateInterval = 0.5f;
    bool showMedian = false;
    float medianLearnrate = 0.05f;
    float accum = 0.0f;
    int32_t frames = 0;
    float timeleft = 0.0f;
    float currentFPS = 0.0f;
    float median = 0.0f;
    float average = 0.0f;

    float CurrentFPS() const { return currentFPS; }
    float FPSMedian() const { return median; }
    float FPSAverage() const { return average; }
    void ResetMedianAndAverage() {
        median = 0.0f;
        average = 0.0f;
    }

    // "60.00 FPS (16.7 ms)".
    static std::string FormatLine(float rate);

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::ui::Text> _text;
};
