#pragma once
// The record of the items the player has unlocked on the end screens, worn by the figure from then
// on. Its own file, so the other records keep their format.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/persistence/save_data.h"

namespace Core {

class UnlockedItemsSaveData : public SaveData {
public:
    // Item name ("Hat") to the highest version unlocked: 1 the item, 2 its golden version. An item
    // without an entry, or with a count below 1, is not kept. Names this build does not know stay
    // in the record, so an older build keeps what a newer one unlocked.
    std::map<std::string, int32_t> unlockedItems;

    std::vector<engine::nrbf::Member> WriteMembers() const override;
    void ReadMembers(const RecordMembers& members) override;

    // The version of `item` kept, 0 for none.
    int32_t VersionOf(const std::string& item) const;
};

}  // namespace Core
