#pragma once
// Shrinks a panel laid out for a tall portrait screen so that it stays whole on a shorter or
// narrower one: its object's scale becomes the largest at most 1 that fits its rectangle, plus
// `margin`, into its parent's rectangle. Taps and drawing follow the scale.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace Core {

class UIFitScale : public engine::Component {
public:
    // Canvas units kept free around the rectangle, both sides together, across and up.
    engine::Vec2 margin{40.0f, 40.0f};

    // The scale the object takes for its present parent; 1 without rectangles.
    float FitScale() const;

protected:
    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }

private:
    void Apply();
};

}  // namespace Core
