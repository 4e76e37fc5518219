#pragma once
// The event bus: per key, a list of handlers in subscription order, called synchronously.
//
// A send sees the key's list as it was when the send began, so handlers subscribed during it are
// first called by the next send and handlers unsubscribed during it are still called in it.
// Sends may nest.
// Per handler: a target that has been destroyed is skipped; a handler whose parameter count
// differs from the number of values is skipped silently; a value of the wrong type, or a failure
// inside the handler, writes the key's text form as one information line and goes on to the
// sender, and the rest of that send is abandoned.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/events/event_args.h"
#include "game/events/event_handler.h"
#include "game/events/event_key.h"
#include "game/framework/singleton_mono.h"

namespace Core {

class Mediator : public SingletonMono<Mediator> {
public:
    // Appends, also when the handler is there already.
    void Subscribe(const EventHandler& handler, const EventKey& eventKey);
    // Removes the first equal handler; nothing when there is none.
    void Unsubscribe(const EventHandler& handler, const EventKey& eventKey);
    void SendEvent(const EventKey& eventKey, const ArgList& argumentList);

    // Handlers currently subscribed under the key (an entry counts each time it was added).
    size_t HandlerCount(const EventKey& eventKey) const;

protected:
    void UseThisInsteadOfAwake() override;
    void OnDisable() override;

private:
    // A key's handlers. A send walks the list in place and counts itself as a reader; a change
    // made while a send reads it goes to a fresh copy that becomes the key's list, and the old one
    // is kept until the outermost send ends. Sends thus see the list as it was when they began,
    // and steady-state sends neither copy nor allocate.
    struct HandlerList {
        std::vector<EventHandler> handlers;
        uint32_t readers = 0;
    };
    using ListPtr = std::unique_ptr<HandlerList>;

    HandlerList* Find(const EventKey& eventKey) const {
        if (!eventKey.IsTyped()) return FindNamed(eventKey.Text());
        const uint32_t index = eventKey.TypedIndex();
        return index < _typedEvents.size() ? _typedEvents[index].get() : nullptr;
    }
    HandlerList* FindNamed(std::string_view text) const;
    ListPtr& FindOrAdd(const EventKey& eventKey);
    // The key's list, ready to be changed (copied first when a send is reading it).
    HandlerList& Writable(ListPtr& list);

    std::vector<ListPtr> _typedEvents;  // by EventKey::TypedIndex()
    std::map<std::string, ListPtr, std::less<>> _namedEvents;
    std::vector<ListPtr> _retired;  // replaced lists that running sends may still read
    uint32_t _sendDepth = 0;
};

}  // namespace Core
