#pragma once
// One full-screen panel of a ScreenCode. Screens of the same code open and close together.

#include "engine/core/component.h"
#include "game/events/event_enums.h"

namespace Core {

class UIController;

class UIScreen : public engine::Component {
public:
    ScreenCode screenCode = ScreenCode::Generic;

    // Shows this screen's object when the controller opens its code, hides it when it closes it.
    void ConnectTo(UIController& uiManager);

private:
    void OnScreenOpened(ScreenCode screens);
    void OnScreenClosed(ScreenCode screens);
};

}  // namespace Core
