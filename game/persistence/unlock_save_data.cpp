/*
 * Converts the map of unlocked items to and from a single string-to-integer member of a save
 * record, and answers which version of an item is held.
 */
#include "game/persistence/unlock_save_data.h"

#include <algorithm>

#include "engine/nrbf/dictionary.h"

namespace Core {

namespace nrbf = engine::nrbf;

std::vector<nrbf::Member> UnlockedItemsSaveData::WriteMembers() const {
    const nrbf::StringIntEntries entries(unlockedItems.begin(), unlockedItems.end());
    return {{"unlockedItems", nrbf::MakeStringIntDictionary(entries)}};
}

void UnlockedItemsSaveData::ReadMembers(const RecordMembers& members) {
    members.ExpectExactly({"unlockedItems"});
    unlockedItems = members.StringIntDictionary("unlockedItems");
}

int32_t UnlockedItemsSaveData::VersionOf(const std::string& item) const {
    const auto entry = unlockedItems.find(item);
    // A stored -3 reads as 0, just like an absent item.
    return entry == unlockedItems.end() ? 0 : std::max(entry->second, 0);
}

}  // namespace Core
