/*
 * Passes subscriptions on to the Mediator, which takes the handler first and the key second, and
 * turns text IDs into keys so that they take the same route as typed ones.
 */
#include "game/events/event_helper_functions.h"

namespace Core {

void EventHelperFunctions::Subscribe(const EventKey& eventType, const EventHandler& handler) {
    Mediator::Instance().Subscribe(handler, eventType);
}

void EventHelperFunctions::Unsubscribe(const EventKey& eventType, const EventHandler& handler) {
    // With no live bus there is nothing to remove, so the call simply returns.
    if (!Mediator::IsNull()) Mediator::Instance().Unsubscribe(handler, eventType);
}

void GameEventSender::Send(std::string_view eventID, const ArgList& argumentList) {
    EventHelperFunctions::Send(EventKey::Named(eventID), argumentList);
}

void GameEventSender::Subscribe(std::string_view eventID, const EventHandler& handler) {
    EventHelperFunctions::Subscribe(EventKey::Named(eventID), handler);
}

void GameEventSender::Unsubscribe(std::string_view eventID, const EventHandler& handler) {
    EventHelperFunctions::Unsubscribe(EventKey::Named(eventID), handler);
}

}  // namespace Core
