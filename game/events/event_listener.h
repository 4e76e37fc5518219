#pragma once
// A component whose subscriptions follow its enabled state: SubscribeEvents on every enable
// (including the first, right after set-up), UnsubscribeEvents on every disable (including the
// one before destruction). Overrides call the base first and remove exactly what they added.

#include "engine/core/component.h"
#include "game/events/event_subscriber.h"

namespace Core {

class EventListener : public engine::Component, public IEventSubscriber {
public:
    void SubscribeEvents() override {}
    void UnsubscribeEvents() override {}

protected:
    void OnEnable() override { SubscribeEvents(); }
    void OnDisable() override { UnsubscribeEvents(); }
};

}  // namespace Core
