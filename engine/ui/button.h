#pragma once
// A button: calls its content-wired methods and C++ listeners when clicked, and tints its target
// graphic while pressed or not interactable.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/content/method_call.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/signal.h"
#include "engine/ui/pointer_events.h"

namespace engine::ui {

class Graphic;

class Button : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
public:
    // A button that is not interactable still blocks the pointer but takes no clicks.
    bool interactable = true;
    // The graphic to tint; the first Graphic on this object when not set.
    Ref<Graphic> targetGraphic;
    Vec4 normalColor{1.0f};
    Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Called in list order on every click, before the C++ listeners.
    std::vector<content::MethodCall> onClick;

    // Listeners run in the order added (see Signal for changes made during a click).
    Connection AddListener(std::function<void()> listener) { return _listeners.Connect(std::move(listener)); }
    void RemoveListener(const Connection& connection) { _listeners.Disconnect(connection); }
    void RemoveAllListeners() { _listeners.DisconnectAll(); }

    // Runs the click as a tap would (when interactable and enabled).
    void Click();
    bool IsPressed() const { return _pressed; }
    // Raised by every button's click, so one listener (a tap sound) answers all of them.
    static Signal<>& AnyClicked();

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;

protected:
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void ApplyTint();

    Signal<> _listeners;
    bool _pressed = false;
};

}  // namespace engine::ui
