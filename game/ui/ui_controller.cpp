/*
 * Switches screens by broadcasting codes: the controller raises ScreenClosed and ScreenOpened, and
 * each connected screen compares the code with its own and sets its object active or inactive.
 * Elements take another path, looked up by id and switched directly.
 */
#include "game/ui/ui_controller.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/events/game_events.h"
#include "game/framework/setup_problem.h"

namespace Core {

// Called from the controller's Start rather than from the screen's OnEnable, since a hidden screen
// must still hear its code being opened.
void UIScreen::ConnectTo(UIController& uiManager) {
    uiManager.ScreenOpened.Add({this, &UIScreen::OnScreenOpened});
    uiManager.ScreenClosed.Add({this, &UIScreen::OnScreenClosed});
}

void UIScreen::OnScreenOpened(ScreenCode screens) {
    if (screens == screenCode) Owner().SetActive(true);
}

void UIScreen::OnScreenClosed(ScreenCode screens) {
    if (screens == screenCode) Owner().SetActive(false);
}

void UIController::Start() {
    // Only recorded, so the first SetScreen closes the screens of this code.
    _currentScreen = startScreen;
    for (size_t i = 0; i < referenceElements.size(); ++i) {
        if (UIScreen* screen = referenceElements[i].Get()) {
            screen->ConnectTo(*this);
        } else {
            ReportSetupProblem(*this, fmt::format("referenceElements[{}]", i), "is not a screen (empty or destroyed)");
        }
    }
    SubscribeGameEvents();
}

void UIController::OnDestroy() { UnsubscribeGameEvents(); }

void UIController::SubscribeGameEvents() {
    SetScreenEvent::Subscribe(EventHandler::Of<void(ScreenCode)>(this, &UIController::SetScreen));
    SetActiveUIElementEvent::Subscribe({this, &UIController::SetActiveUIElement});
    _subscribed = true;
}

void UIController::UnsubscribeGameEvents() {
    // Destruction can come before Start has subscribed.
    if (!_subscribed) return;
    SetScreenEvent::Unsubscribe(EventHandler::Of<void(ScreenCode)>(this, &UIController::SetScreen));
    SetActiveUIElementEvent::Unsubscribe({this, &UIController::SetActiveUIElement});
    _subscribed = false;
}

void UIController::SetScreen(ScreenCode screen) {
    // The code changes between the two events: closing handlers still read the old CurrentScreen,
    // opening handlers the new one. Reopening the current code therefore hides its screens and
    // shows them again.
    if (ScreenClosed.HasHandlers()) ScreenClosed.Raise(_currentScreen);
    _currentScreen = screen;
    if (ScreenOpened.HasHandlers()) ScreenOpened.Raise(screen);
}

void UIController::SetActiveUIElement(const std::string& id, bool isActive) {
    if (UIElement* element = GetUIElement(id)) element->Owner().SetActive(isActive);
}

UIElement* UIController::GetUIElement(const std::string& id) const {
    for (const engine::Ref<UIElement>& entry : uiElements) {
        UIElement* element = entry.Get();
        // Empty and destroyed entries are passed over, so they do not end the search.
        if (element && element->id == id) return element;
    }
    engine::log::Error("{}{}", kMissingElement, id);
    return nullptr;
}

}  // namespace Core
