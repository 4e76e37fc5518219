#pragma once
// The ways to the bus. Send and Subscribe bring a bus to life when none is live; Unsubscribe never
// does, so components unsubscribing while the scenes are torn down leave no new bus behind.

#include <string_view>

#include "game/events/event_args.h"
#include "game/events/event_handler.h"
#include "game/events/event_key.h"
#include "game/events/mediator.h"

namespace Core {

class EventHelperFunctions {
public:
    EventHelperFunctions() = delete;
    static void Send(const EventKey& eventKey, const ArgList& argumentList) {
        Mediator::Instance().SendEvent(eventKey, argumentList);
    }
    static void Subscribe(const EventKey& eventType, const EventHandler& handler);
    static void Unsubscribe(const EventKey& eventType, const EventHandler& handler);
};

// The same with a key chosen by the caller, compared by its text.
class GameEventSender {
public:
    GameEventSender() = delete;
    static void Send(std::string_view eventID, const ArgList& argumentList);
    static void Subscribe(std::string_view eventID, const EventHandler& handler);
    static void Unsubscribe(std::string_view eventID, const EventHandler& handler);
};

}  // namespace Core
