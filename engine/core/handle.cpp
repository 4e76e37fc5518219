#include "engine/core/handle.h"

namespace engine::detail {

namespace {
std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}
}  // namespace

std::vector<HandleTable::Slot>& HandleTable::slots() {
    static std::vector<Slot> table(1);
    return table;
}

HandleId HandleTable::Register(Handled* target) {
    auto& table = slots();
    auto& free = FreeSlots();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(table.size());
        table.emplace_back();
    }
    table[index].target = target;
    return {index, table[index].generation};
}

void HandleTable::Release(HandleId id) {
    auto& table = slots();
    if (id.index == 0 || id.index >= table.size() || table[id.index].generation != id.generation) return;
    table[id.index].target = nullptr;
    ++table[id.index].generation;
    FreeSlots().push_back(id.index);
}

}  // namespace engine::detail
