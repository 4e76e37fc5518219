#pragma once
// The base of the tappable buttons: a click the event system delivers to this object (a press and
// a release over it, on a raycast target of this object or of a child) calls OnClick. The object
// needs a raycast-target graphic, or the pointer never finds it.

#include "engine/core/component.h"
#include "engine/ui/pointer_events.h"

namespace Core {

class UIButton : public engine::Component, public engine::ui::PointerClickHandler {
public:
    virtual void OnClick() = 0;

    // The click's details are not used.
    void OnPointerClick(const engine::ui::PointerEventData& data) override;
};

}  // namespace Core
