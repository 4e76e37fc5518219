#pragma once
// Multicast callbacks held by UI components (a controller's screen callbacks, a fill's target
// callbacks). Each callback carries an identity for removal and, optionally, an owner: a callback
// whose owner has been destroyed is skipped, never called on freed memory.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/handle.h"

namespace Core {

template <class... Args>
class CallbackList {
public:
    using Function = std::function<void(Args...)>;

    void Add(const void* identity, Function function) {
        _entries.push_back(Entry{identity, engine::Ref<engine::Handled>(), false, std::move(function)});
    }
    // Identified by the owner; skipped once the owner is destroyed.
    void Add(engine::Handled& owner, Function function) {
        _entries.push_back(Entry{&owner, engine::Ref<engine::Handled>(&owner), true, std::move(function)});
    }
    // Removes the most recently added callback with this identity; false when there is none.
    bool Remove(const void* identity) {
        for (size_t i = _entries.size(); i-- > 0;) {
            if (_entries[i].identity == identity) {
                _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }
    bool HasAny() const { return !_entries.empty(); }
    size_t Count() const { return _entries.size(); }
    void Clear() { _entries.clear(); }

    // In the order added. Walks a copy, so a callback may add or remove callbacks.
    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = _entries;
        for (const Entry& entry : snapshot) {
            if (entry.owned && !entry.owner) continue;
            entry.function(args...);
        }
    }

private:
    struct Entry {
        const void* identity;
        engine::Ref<engine::Handled> owner;
        bool owned;
        Function function;
    };
    std::vector<Entry> _entries;
};

}  // namespace Core
