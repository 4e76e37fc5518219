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

Mediator::HandlerList* Mediator::Find(const EventKey& eventKey) {
    return const_cast<HandlerList*>(std::as_const(*this).Find(eventKey));
}

const Mediator::HandlerList* Mediator::Find(const EventKey& eventKey) const {
    if (eventKey.IsTyped()) {
        auto it = _typedEvents.find(eventKey.TypeTag());
        return it == _typedEvents.end() ? nullptr : &it->second;
    }
    auto it = _namedEvents.find(eventKey.Text());
    return it == _namedEvents.end() ? nullptr : &it->second;
}

Mediator::HandlerList& Mediator::FindOrAdd(const EventKey& eventKey) {
    if (eventKey.IsTyped()) return _typedEvents[eventKey.TypeTag()];
    auto it = _namedEvents.find(eventKey.Text());
    if (it == _namedEvents.end()) it = _namedEvents.emplace(std::string(eventKey.Text()), HandlerList{}).first;
    return it->second;
}

void Mediator::Subscribe(const EventHandler& handler, const EventKey& eventKey) {
    FindOrAdd(eventKey).push_back(handler);
}

void Mediator::Unsubscribe(const EventHandler& handler, const EventKey& eventKey) {
    HandlerList* list = Find(eventKey);
    if (!list) return;
    auto it = std::find(list->begin(), list->end(), handler);
    if (it != list->end()) list->erase(it);
}

size_t Mediator::HandlerCount(const EventKey& eventKey) const {
    const HandlerList* list = Find(eventKey);
    return list ? list->size() : 0;
}

void Mediator::SendEvent(const EventKey& eventKey, const ArgList& argumentList) {
    const HandlerList* list = Find(eventKey);
    if (!list || list->empty()) return;

    if (_sendBuffers.size() <= _sendDepth) _sendBuffers.emplace_back();
    HandlerList& handlers = _sendBuffers[_sendDepth];
    handlers.assign(list->begin(), list->end());
    ++_sendDepth;
    struct Unwind {
        Mediator& bus;
        HandlerList& handlers;
        ~Unwind() {
            handlers.clear();  // lets go of lambda state now, keeps the capacity
            --bus._sendDepth;
        }
    } unwind{*this, handlers};

    for (const EventHandler& handler : handlers) {
        InvokeResult outcome;
        try {
            outcome = handler.TryInvoke(argumentList);
        } catch (...) {
            engine::log::Info(eventKey.Text());
            throw;
        }
        if (outcome.status == InvokeStatus::TypeMismatch) {
            engine::log::Info(eventKey.Text());
            handler.ThrowFor(outcome, argumentList);
        }
        // Empty handlers, destroyed targets and count mismatches are skipped without a word.
    }
}

}  // namespace Core
