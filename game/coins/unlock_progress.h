#pragma once
// What the end screens unlock. The four items share the levels of the catalogue evenly, in order
// (a stretch each), and each lap of the catalogue goes through them again: the first lap unlocks
// the item, the second its golden version, and from the third on the stretch shows the golden item
// kept. Pure arithmetic over the catalogue's size, read at run time.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "game/persistence/unlock_save_data.h"

namespace Core {

enum class UnlockItem : int32_t { Hat, Star, Crown, Heart };
inline constexpr int32_t kUnlockItemCount = 4;
inline constexpr std::array<UnlockItem, kUnlockItemCount> kUnlockItems{UnlockItem::Hat, UnlockItem::Star,
                                                                       UnlockItem::Crown, UnlockItem::Heart};
// The versions an item has: 1 the item, 2 its golden version.
inline constexpr int32_t kGoldenVersion = 2;

// "Hat", "Star", "Crown", "Heart": the item's name in the record and on the screen.
std::string_view UnlockItemName(UnlockItem item);

// The levels of `item` within one lap of a catalogue of `catalogueSize` levels: from `from` up to
// but not including `end`. Item k starts at floor(k x size / 4), so 13 levels split 3, 3, 3, 4. In a
// catalogue of fewer than four levels some items hold none and are never shown.
struct UnlockStretch {
    int32_t from = 0;
    int32_t end = 0;
    int32_t Levels() const { return end - from; }
};
UnlockStretch StretchOf(UnlockItem item, int32_t catalogueSize);

// What one won level does on the end screen.
struct UnlockStep {
    UnlockItem item = UnlockItem::Hat;
    // The lap of the catalogue, from 0.
    int32_t lap = 0;
    // The version this lap's stretch works toward (golden from the second lap on).
    int32_t version = 1;
    // The stretch's percentage before the level and with it: ceiling(levels done / levels x 100).
    int32_t percentBefore = 0;
    int32_t percentAfter = 0;
    // The level finished the stretch and unlocks `version`; never past the second lap, when the
    // stretch only shows the item kept (both percentages 100).
    bool completes = false;
};
// None for a negative index or an empty catalogue: no stretch to show.
std::optional<UnlockStep> StepOf(int64_t levelIndex, int32_t catalogueSize);

// The version of `item` earned once `levelsWon` levels are won in order: one per finished lap of
// its stretch, at most golden.
int32_t VersionEarned(UnlockItem item, int64_t levelsWon, int32_t catalogueSize);

// Raises each item of `record` to what `levelsWon` earned (never lowers one). A save from before the
// record, or a crash between the progression's write and this one's, is made good at the next win.
// Whether anything rose.
bool RaiseToEarned(UnlockedItemsSaveData& record, int64_t levelsWon, int32_t catalogueSize);

}  // namespace Core
