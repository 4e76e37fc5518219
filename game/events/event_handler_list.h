#pragma once
// EventHandlerList<Args...>: a multicast list of event handlers (target and operation) that all
// take `Args...`, called in the order added, under the event bus's rules: equal handlers compare
// equal, so the handler that was added removes itself; a handler whose target was destroyed is
// skipped; a raise walks the list as it was when it began, so a handler added during a raise is
// first called by the next one and a handler removed during it still runs in it. Changes swap in
// a new list, so a steady-state raise neither copies the list nor allocates.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "game/events/event_args.h"
#include "game/events/event_handler.h"

namespace Core {

template <class... Args>
class EventHandlerList {
public:
    // Appends, also when the handler is there already. Throws std::invalid_argument for a handler
    // whose parameter list is not `Args...`.
    void Add(const EventHandler& handler) {
        if (!Fits(handler))
            throw std::invalid_argument("EventHandlerList: the list takes handlers of " + ListParameters() +
                                        "; this one takes " + handler.ParameterList());
        auto next = _handlers ? std::make_shared<std::vector<EventHandler>>(*_handlers)
                              : std::make_shared<std::vector<EventHandler>>();
        next->push_back(handler);
        _handlers = std::move(next);
    }
    // Removes the first equal handler; nothing when there is none.
    void Remove(const EventHandler& handler) {
        if (!_handlers) return;
        auto it = std::find(_handlers->begin(), _handlers->end(), handler);
        if (it == _handlers->end()) return;
        auto next = std::make_shared<std::vector<EventHandler>>(*_handlers);
        next->erase(next->begin() + (it - _handlers->begin()));
        _handlers = std::move(next);
    }
    void Clear() { _handlers.reset(); }

    bool HasHandlers() const { return _handlers && !_handlers->empty(); }
    // An entry counts each time it was added.
    size_t Count() const { return _handlers ? _handlers->size() : 0; }

    // A failure inside a handler goes on to the caller; the rest of that raise is abandoned.
    void Raise(Args... args) const {
        const auto handlers = _handlers;  // the list as it is now, whatever the handlers change
        if (!handlers) return;
        const ArgList values = MakeValues(args...);
        // Handlers of one kind in a row are called in one go; an empty one is passed over.
        const EventHandler* handler = handlers->data();
        const EventHandler* const end = handler + handlers->size();
        while (handler != end) {
            const EventHandler* next = handler->InvokeRun(end, values);
            handler = next != handler ? next : handler + 1;
        }
    }

private:
    using Sig = detail::Signature<Args...>;

    // A parameter taking a mutable object (T&) takes it as a pointer, as the bus sends them.
    template <class P>
    static ParamStoredType<P> StoredValue(P value) {
        if constexpr (std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>)
            return &value;
        else
            return ParamStoredType<P>(value);
    }
    static ArgList MakeValues(Args... args) {
        if constexpr (sizeof...(Args) == 0)
            return ArgList();
        else
            return ArgList(StoredValue<Args>(args)...);
    }

    static bool Fits(const EventHandler& handler) {
        if (handler.ParameterCount() != Sig::kCount) return false;
        for (size_t i = 0; i != Sig::kCount; ++i) {
            const std::type_info& type = handler.ParameterType(i);
            if (type != *Sig::kTypes[i] && type != typeid(Arg)) return false;
        }
        return true;
    }
    static std::string ListParameters() {
        std::string text = "(";
        for (size_t i = 0; i != Sig::kCount; ++i) text += (i ? ", " : "") + TypeNameOf(*Sig::kTypes[i]);
        return text + ")";
    }

    std::shared_ptr<const std::vector<EventHandler>> _handlers;
};

}  // namespace Core
