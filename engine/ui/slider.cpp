/*
 * Stores one number and clamps it on the way in and again on the way out, then turns it into a
 * 0..1 fraction that sizes the fill. The setters refresh the fill at once; LateUpdate refreshes it
 * again, which picks up direct writes to the public range, direction and image fields.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

float Slider::Clamp(float value) const {
    // Ordering the limits first keeps std::clamp valid when minValue is above maxValue.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    float v = std::clamp(value, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::Value() const { return Clamp(_value); }

void Slider::SetValue(float value) {
    const float before = Value();
    SetValueWithoutNotify(value);
    const float after = Value();
    // Both readings are clamped, so in a 0..1 range setting 5 and then 7 raises nothing the second
    // time.
    if (after == before) return;
    _listeners.Raise(after);
}

void Slider::SetValueWithoutNotify(float value) {
    _value = Clamp(value);
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    // A reversed range works too: from 10 to 0, a value of 8 gives -2 / -10 = 0.2.
    return std::clamp((Value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) { SetValue(minValue + (maxValue - minValue) * normalized); }

void Slider::UpdateVisuals() {
    Image* fill = fillImage.Get();
    if (!fill) return;
    const float t = NormalizedValue();
    if (fill->type == ImageType::Filled) {
        fill->fillAmount = t;
        return;
    }
    RectTransform& rect = fill->GetRectTransform();
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom ? 1 : 0;
    rect.anchorMin[axis] = reversed ? 1.0f - t : 0.0f;
    rect.anchorMax[axis] = reversed ? 1.0f : t;
}

void Slider::OnEnable() { UpdateVisuals(); }

void Slider::LateUpdate() { UpdateVisuals(); }

}  // namespace engine::ui
