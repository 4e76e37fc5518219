/*
 * Keeps one handler list per key and runs sends over it in place. Typed keys index a vector and
 * text keys go through a map; FindOrAdd creates the slot in either. Subscribe and Unsubscribe
 * change a list through Writable, which moves a list being read to _retired and edits a copy.
 * SendEvent marks itself in readers and _sendDepth, and its unwinding empties _retired once the
 * outermost send is over.
 */
#include "game/events/mediator.h"

#include <algorithm>

#include "engine/core/log.h"

namespace Core {

void Mediator::UseThisInsteadOfAwake() {
    _typedEvents.clear();
    _namedEvents.clear();
}

void Mediator::OnDisable() {
    // Only the registered bus lets go of the registration: a second bus switched off must not
    // orphan the subscriptions of the live one.
    if (!IsNull() && &Instance() == this) SetInstance(nullptr);
}

Mediator::HandlerList* Mediator::FindNamed(std::string_view text) const {
    auto it = _namedEvents.find(text);
    return it == _namedEvents.end() ? nullptr : it->second.get();
}

Mediator::ListPtr& Mediator::FindOrAdd(const EventKey& eventKey) {
    ListPtr* slot = nullptr;
    if (eventKey.IsTyped()) {
        const uint32_t index = eventKey.TypedIndex();
        // Grows the table just far enough: index 5 in a table of 3 gives 6 slots, and the new ones
        // stay null until a handler is added.
        if (index >= _typedEvents.size()) _typedEvents.resize(index + 1);
        slot = &_typedEvents[index];
    } else {
        auto it = _namedEvents.find(eventKey.Text());
        if (it == _namedEvents.end()) it = _namedEvents.emplace(std::string(eventKey.Text()), nullptr).first;
        slot = &it->second;
    }
    if (!*slot) *slot = std::make_unique<HandlerList>();
    return *slot;
}

Mediator::HandlerList& Mediator::Writable(ListPtr& list) {
    if (list->readers > 0) {
        auto copy = std::make_unique<HandlerList>();
        copy->handlers = list->handlers;
        // Only the pointer moves, so the address a running send holds stays valid. The copy has no
        // readers, so further changes edit it directly until a nested send starts on it.
        _retired.push_back(std::exchange(list, std::move(copy)));
    }
    return *list;
}

void Mediator::Subscribe(const EventHandler& handler, const EventKey& eventKey) {
    Writable(FindOrAdd(eventKey)).handlers.push_back(handler);
}

void Mediator::Unsubscribe(const EventHandler& handler, const EventKey& eventKey) {
    // Looked up first because FindOrAdd would create a list for an unknown key.
    if (!Find(eventKey)) return;
    ListPtr& list = FindOrAdd(eventKey);
    auto it = std::find(list->handlers.begin(), list->handlers.end(), handler);
    if (it == list->handlers.end()) return;
    // Writable may swap in a copy, which would leave the iterator pointing into the old list; the
    // position fits both.
    const auto index = it - list->handlers.begin();
    HandlerList& writable = Writable(list);
    writable.handlers.erase(writable.handlers.begin() + index);
}

size_t Mediator::HandlerCount(const EventKey& eventKey) const {
    const HandlerList* list = Find(eventKey);
    return list ? list->handlers.size() : 0;
}

void Mediator::SendEvent(const EventKey& eventKey, const ArgList& argumentList) {
    HandlerList* list = Find(eventKey);
    if (!list || list->handlers.empty()) return;

    // From here a handler that subscribes or unsubscribes under this key changes a copy, which
    // keeps the pointers below valid.
    ++list->readers;
    ++_sendDepth;
    struct Unwind {
        Mediator& bus;
        HandlerList& list;
        ~Unwind() {
            --list.readers;
            // An outer send may still be reading a retired list, so none is freed until the depth
            // is back at 0, also when an exception unwinds.
            if (--bus._sendDepth == 0 && !bus._retired.empty()) bus._retired.clear();
        }
    } unwind{*this, *list};

    // Handlers of one kind in a row are called in one go, with the values checked once.
    const EventHandler* handler = list->handlers.data();
    const EventHandler* const end = handler + list->handlers.size();
    try {
        while (handler != end) {
            // Getting the same pointer back means no handler was consumed, and this one is then
            // tried alone.
            const EventHandler* next = handler->InvokeRun(end, argumentList);  // destroyed targets: skipped silently
            if (next != handler) {
                handler = next;
                continue;
            }
            const InvokeResult outcome = handler->TryInvoke(argumentList);
            if (outcome.status == InvokeStatus::TypeMismatch) handler->ThrowFor(outcome, argumentList);
            // Empty handlers, destroyed targets and count mismatches are skipped without a word.
            ++handler;
        }
    } catch (...) {
        engine::log::Info(eventKey.Text());
        throw;
    }
}

}  // namespace Core
