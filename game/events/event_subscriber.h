#pragma once

namespace Core {

// Components that subscribe to events; each implementer decides when it calls these.
class IEventSubscriber {
public:
    virtual ~IEventSubscriber() = default;
    virtual void SubscribeEvents() = 0;
    virtual void UnsubscribeEvents() = 0;
};

}  // namespace Core
