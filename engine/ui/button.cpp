#include "engine/ui/button.h"

#include "engine/core/object.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

int Button::AddListener(std::function<void()> listener) {
    const int id = _nextListenerId++;
    _listeners.push_back({id, std::move(listener)});
    return id;
}

void Button::RemoveListener(int id) {
    std::erase_if(_listeners, [id](const Listener& l) { return l.id == id; });
}

void Button::Click() {
    if (!interactable || !IsActiveAndEnabled())
        return;
    content::Invoke(onClick);
    const std::vector<Listener> listeners = _listeners;  // a listener may change the list
    for (const Listener& listener : listeners)
        if (listener.call)
            listener.call();
}

void Button::OnPointerDown(const PointerEventData&) {
    _pressed = true;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    _pressed = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) {
    Click();
}

void Button::Awake() {
    if (!targetGraphic)
        targetGraphic = Owner().GetComponent<Graphic>();
}

void Button::OnDisable() {
    _pressed = false;
    ApplyTint();
}

void Button::LateUpdate() {
    ApplyTint();
}

void Button::ApplyTint() {
    if (Graphic* graphic = targetGraphic.Get())
        graphic->SetTint(!interactable ? disabledColor : _pressed ? pressedColor : normalColor);
}

}  // namespace engine::ui
