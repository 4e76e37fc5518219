#pragma once
// A user-interface element the screen controller can show and hide by id. As an event listener
// its subscriptions follow its enabled state, so a hidden element also stops handling events.

#include <string>

#include "game/events/event_listener.h"

namespace Core {

class UIElement : public EventListener {
public:
    // Compared exactly (case-sensitive) by UIController::GetUIElement and by fill events.
    std::string id;
};

}  // namespace Core
