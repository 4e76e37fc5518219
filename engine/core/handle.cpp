/*
 * Hands out generation-stamped slots for live targets and takes them back for reuse, so an id kept
 * after its target is gone stops resolving.
 */
#include "engine/core/handle.h"

namespace engine::detail {

HandleId HandleTable::Register(Handled* target) {
    uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    _slots[index].target = target;
    return {index, _slots[index].generation};
}

void HandleTable::Release(HandleId id) {
    if (id.index == 0 || id.index >= _slots.size() || _slots[id.index].generation != id.generation) return;
    _slots[id.index].target = nullptr;
    // A slot released at generation 1 is reused at 2, so old ids fail to match.
    ++_slots[id.index].generation;
    _free.push_back(id.index);
}

}  // namespace engine::detail
