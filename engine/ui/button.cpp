/*
 * Turns pointer events into clicks and a tint: down and up set the pressed flag, while a click
 * goes through Click to the shared signal, the content calls and the button's own listeners, in
 * that order.
 */
#include "engine/ui/button.h"

#include "engine/core/object.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

Signal<>& Button::AnyClicked() {
    static Signal<> clicked;
    return clicked;
}

void Button::Click() {
    if (!interactable || !IsActiveAndEnabled()) return;
    AnyClicked().Raise();
    content::Invoke(onClick);
    _listeners.Raise();
}

void Button::OnPointerDown(const PointerEventData&) {
    _pressed = true;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    _pressed = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Button::Awake() {
    if (!targetGraphic) targetGraphic = Owner().GetComponent<Graphic>();
}

void Button::OnDisable() {
    _pressed = false;
    ApplyTint();
}

// Repeated each frame because interactable and the colours are public fields that can change
// without a call.
void Button::LateUpdate() { ApplyTint(); }

void Button::ApplyTint() {
    if (Graphic* graphic = targetGraphic.Get())
        graphic->SetTint(!interactable ? disabledColor : _pressed ? pressedColor : normalColor);
}

}  // namespace engine::ui
