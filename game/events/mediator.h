#pragma once
// The event bus: per key, a list of handlers in subscription order, called synchronously.
//
// A send walks a copy of the key's list, so handlers subscribed during it are first called by
// the next send and handlers unsubscribed during it are still called in it. Sends may nest.
// Per handler: a target that has been destroyed is skipped; a handler whose parameter count
// differs from the number of values is skipped silently; a value of the wrong type, or a failure
// inside the handler, writes the key's text form as one information line and goes on to the
// sender, and the rest of that send is abandoned.

#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/events/event_args.h"
#include "game/events/event_handler.h"
#include "game/events/event_key.h"
#include "game/startup/singleton_mono.h"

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
    using HandlerList = std::vector<EventHandler>;

    HandlerList* Find(const EventKey& eventKey);
    const HandlerList* Find(const EventKey& eventKey) const;
    HandlerList& FindOrAdd(const EventKey& eventKey);

    std::unordered_map<const void*, HandlerList> _typedEvents;
    std::map<std::string, HandlerList, std::less<>> _namedEvents;
    // One copy buffer per nesting depth, kept between sends so steady-state sends do not allocate.
    // A deque: nested sends add buffers without moving the ones outer sends are walking.
    std::deque<HandlerList> _sendBuffers;
    size_t _sendDepth = 0;
};

}  // namespace Core
