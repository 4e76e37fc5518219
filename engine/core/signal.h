#pragma once
// Signal<Args...>: a multicast list of handlers, called in the order connected.
//
// A raise walks the list as it was when the raise began: a handler connected during a raise is
// first called by the next one, and a handler disconnected during a raise that has not run yet
// still runs in it. A handler connected with an owner is skipped once the owner is destroyed, so
// it never reaches freed memory; a handler without one is the caller's to disconnect in time.
// Steady-state raises neither copy nor allocate: changes swap in a new list.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

namespace detail {
// What a Connection reaches back to; kept alive by the signal, only observed by connections.
class SignalCore {
public:
    virtual ~SignalCore() = default;
    virtual void Disconnect(uint64_t id) = 0;
    virtual bool IsConnected(uint64_t id) const = 0;
};
}  // namespace detail

// Names one connected handler. Copies name the same one; a connection outliving its signal does
// nothing.
class Connection {
public:
    Connection() = default;

    // Removes the handler; nothing when it is gone already.
    void Disconnect() const {
        if (auto core = _core.lock()) core->Disconnect(_id);
    }
    bool IsConnected() const {
        auto core = _core.lock();
        return core && core->IsConnected(_id);
    }

private:
    template <class...>
    friend class Signal;
    Connection(std::weak_ptr<detail::SignalCore> core, uint64_t id) : _core(std::move(core)), _id(id) {}

    std::weak_ptr<detail::SignalCore> _core;
    uint64_t _id = 0;
};

template <class... Args>
class Signal {
public:
    using Function = std::function<void(Args...)>;

    Signal() : _core(std::make_shared<State>()) {}
    // A signal belongs to one owner: copies would leave connections naming the wrong list.
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // An empty function connects nothing (the connection it returns is not connected).
    Connection Connect(Function function) { return Add(std::move(function), Ref<Handled>(), false); }
    // Skipped once `owner` is destroyed.
    Connection Connect(Handled& owner, Function function) {
        return Add(std::move(function), Ref<Handled>(&owner), true);
    }
    // Only a connection made by this signal; others are left alone.
    void Disconnect(const Connection& connection) {
        if (connection._core.lock() == _core) _core->Disconnect(connection._id);
    }
    void DisconnectAll() { _core->slots.reset(); }

    bool HasHandlers() const { return _core->slots && !_core->slots->empty(); }
    size_t Count() const { return _core->slots ? _core->slots->size() : 0; }

    void Raise(Args... args) const {
        const auto slots = _core->slots;  // the list as it is now, whatever the handlers change
        if (!slots) return;
        for (const Slot& slot : *slots) {
            if (slot.owned && !slot.owner) continue;
            slot.function(args...);
        }
    }

private:
    struct Slot {
        uint64_t id;
        Ref<Handled> owner;
        bool owned;
        Function function;
    };
    using SlotList = std::vector<Slot>;

    struct State final : detail::SignalCore {
        std::shared_ptr<const SlotList> slots;
        uint64_t nextId = 1;

        void Disconnect(uint64_t id) override {
            if (!slots) return;
            for (size_t i = 0; i < slots->size(); ++i) {
                if ((*slots)[i].id != id) continue;
                auto next = std::make_shared<SlotList>(*slots);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                slots = std::move(next);
                return;
            }
        }
        bool IsConnected(uint64_t id) const override {
            if (!slots) return false;
            for (const Slot& slot : *slots)
                if (slot.id == id) return true;
            return false;
        }
    };

    Connection Add(Function function, Ref<Handled> owner, bool owned) {
        if (!function) return {};
        const uint64_t id = _core->nextId++;
        auto next = _core->slots ? std::make_shared<SlotList>(*_core->slots) : std::make_shared<SlotList>();
        next->push_back(Slot{id, owner, owned, std::move(function)});
        _core->slots = std::move(next);
        return Connection(_core, id);
    }

    std::shared_ptr<State> _core;
};

}  // namespace engine
