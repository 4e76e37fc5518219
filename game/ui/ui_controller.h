#pragma once
// The screen controller: exactly one ScreenCode is the current screen; SetScreenEvent (its
// one-parameter form) closes the current code's screens and opens the new one's. Beside the
// screens it keeps a catalogue of elements shown and hidden by id through SetActiveUIElementEvent.
//
// Set up on its first frame (Start), not on enable: until then events do not reach it, and
// disabling it later does not stop it from switching screens. It unsubscribes on destruction.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/events/event_enums.h"
#include "game/events/event_handler_list.h"
#include "game/ui/ui_element.h"
#include "game/ui/ui_screen.h"

namespace Core {

class UIController : public engine::Component {
public:
    using UIAction = EventHandlerList<ScreenCode>;

    static constexpr std::string_view kMissingElement = "Can't find ui element with id : ";

    // Invoked with the newly opened code.
    UIAction ScreenOpened;
    // Invoked with the code being closed.
    UIAction ScreenClosed;
    // The screens this controller drives; callbacks run in this order.
    std::vector<engine::Ref<UIScreen>> referenceElements;
    // The catalogue searched by id, first match wins.
    std::vector<engine::Ref<UIElement>> uiElements;
    // The screen that counts as open once the controller starts; nothing is shown or hidden then.
    ScreenCode startScreen = ScreenCode::Start;

    ScreenCode CurrentScreen() const { return _currentScreen; }

    // Closes the current screen and opens `screen`, also when it is the current one already.
    void SetScreen(ScreenCode screen);
    void SetActiveUIElement(const std::string& id, bool isActive);
    void ActivateUIElement(const std::string& id) { SetActiveUIElement(id, true); }
    void DeactivateUIElement(const std::string& id) { SetActiveUIElement(id, false); }
    // nullptr, after an error line naming the id, when no element carries it.
    UIElement* GetUIElement(const std::string& id) const;

    // SetScreen of a fixed code, for content to wire to a click (the win screen has no sender).
    template <ScreenCode kScreen>
    void OpenScreen() {
        SetScreen(kScreen);
    }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void SubscribeGameEvents();
    void UnsubscribeGameEvents();

    ScreenCode _currentScreen = ScreenCode::None;
    bool _subscribed = false;
};

}  // namespace Core
