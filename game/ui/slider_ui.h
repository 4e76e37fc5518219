#pragma once
// Eases a slider toward a whole-number target set as a ratio of its maximum.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine::ui {
class Slider;
}

namespace Core {

class SliderUI : public engine::Component {
public:
    engine::Ref<engine::ui::Slider> slider;
    float lerpSpeed = 8.0f;

protected:
    // The target becomes the slider's maximum times `ratio`, truncated toward zero.
    virtual void SetRatio(float ratio);
    void Awake() override;
    void Update() override;

    float targetValue = 0.0f;
};

}  // namespace Core
