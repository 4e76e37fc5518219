#pragma once
// A slider: a value in [minValue, maxValue] shown by a fill. The fill is an Image: a Filled image
// gets the normalised value as its fillAmount; any other image has its rectangle's anchors
// stretched to the value along the direction. Set by code (the game eases it); it takes no drags.

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/signal.h"

namespace engine::content {
class Registry;
}

namespace engine::ui {

class Image;

enum class SliderDirection : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    // Values are rounded to whole numbers.
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<Image> fillImage;

    // Clamped to the range (and rounded with wholeNumbers) on every read, so a range changed
    // after the value was set still holds.
    float Value() const;
    // Clamps and rounds; the listeners run when the value read back changes.
    void SetValue(float value);
    // Sets without calling the listeners.
    void SetValueWithoutNotify(float value);
    // 0..1 across the range; 0 when the range is empty.
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    // Called with the new value.
    Connection AddValueChangedListener(std::function<void(float)> listener) {
        return _listeners.Connect(std::move(listener));
    }
    void RemoveValueChangedListener(const Connection& connection) { _listeners.Disconnect(connection); }

    // Puts the fill where the value says; done on every change and each frame.
    void UpdateVisuals();

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    // Registers `_value` as the content field "value".
    friend void RegisterUiTypes(content::Registry& registry);
    float Clamp(float value) const;

    float _value = 0.0f;
    Signal<float> _listeners;
};

}  // namespace engine::ui
