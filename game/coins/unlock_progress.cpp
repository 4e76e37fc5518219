/*
 * Turns a level index and a catalogue size into unlock progress, and a count of won levels into
 * the item versions owed. StretchOf is the base of both: StepOf uses it to describe one level for
 * the screen, VersionEarned to tell what the record should hold. RaiseToEarned alone changes
 * anything, and only the record passed in.
 */
#include "game/coins/unlock_progress.h"

#include <algorithm>
#include <string>

namespace Core {

namespace {

// Rounds up, so a started stretch never reads 0: of 3 levels, 1 gives 302 / 3 less the two others'
// share, that is (100 + 2) / 3 = 34, then 67 and 100. `levels` must be at least 1.
int32_t CeilPercent(int64_t done, int64_t levels) { return static_cast<int32_t>((done * 100 + levels - 1) / levels); }

}  // namespace

std::string_view UnlockItemName(UnlockItem item) {
    switch (item) {
        case UnlockItem::Hat: return "Hat";
        case UnlockItem::Star: return "Star";
        case UnlockItem::Crown: return "Crown";
        case UnlockItem::Heart: return "Heart";
    }
    return "Hat";
}

// One item's end is computed just as the next one's start, so stretches neither overlap nor leave
// gaps. For 13 levels Star runs from 13 / 4 = 3 to 26 / 4 = 6.
UnlockStretch StretchOf(UnlockItem item, int32_t catalogueSize) {
    const int64_t size = std::max(catalogueSize, 0);
    const auto k = static_cast<int64_t>(item);
    return {static_cast<int32_t>(k * size / kUnlockItemCount), static_cast<int32_t>((k + 1) * size / kUnlockItemCount)};
}

// With 13 levels, index 17 is position 4 of lap 1: Star's second level, going from 34 to 67
// percent toward version 2.
std::optional<UnlockStep> StepOf(int64_t levelIndex, int32_t catalogueSize) {
    if (levelIndex < 0 || catalogueSize < 1) return std::nullopt;
    const auto position = static_cast<int32_t>(levelIndex % catalogueSize);
    for (const UnlockItem item : kUnlockItems) {
        const UnlockStretch stretch = StretchOf(item, catalogueSize);
        // An empty stretch has from equal to end and is skipped here, which keeps the divisions in
        // CeilPercent from dividing by 0.
        if (position < stretch.from || position >= stretch.end) continue;
        UnlockStep step;
        step.item = item;
        step.lap = static_cast<int32_t>(std::min<int64_t>(levelIndex / catalogueSize, INT32_MAX));
        step.version = std::min(step.lap + 1, kGoldenVersion);
        if (step.lap >= kGoldenVersion) {
            step.percentBefore = step.percentAfter = 100;
            return step;
        }
        const int32_t done = position - stretch.from;
        step.percentBefore = CeilPercent(done, stretch.Levels());
        step.percentAfter = CeilPercent(done + 1, stretch.Levels());
        step.completes = done + 1 == stretch.Levels();
        return step;
    }
    return std::nullopt;  // unreachable: the stretches cover every position
}

// With 13 levels Hat ends at 3, so 3 wins earn version 1 and 16 wins version 2. An empty catalogue
// has empty stretches and returns before the division.
int32_t VersionEarned(UnlockItem item, int64_t levelsWon, int32_t catalogueSize) {
    const UnlockStretch stretch = StretchOf(item, catalogueSize);
    if (stretch.Levels() < 1 || levelsWon < stretch.end) return 0;
    return static_cast<int32_t>(std::min<int64_t>((levelsWon - stretch.end) / catalogueSize + 1, kGoldenVersion));
}

// Goes over all four items, not just the current one, so earlier gaps are filled too. The result
// tells the caller whether the record needs saving.
bool RaiseToEarned(UnlockedItemsSaveData& record, int64_t levelsWon, int32_t catalogueSize) {
    bool rose = false;
    for (const UnlockItem item : kUnlockItems) {
        const int32_t earned = VersionEarned(item, levelsWon, catalogueSize);
        const std::string name(UnlockItemName(item));
        if (earned <= record.VersionOf(name)) continue;
        record.unlockedItems.insert_or_assign(name, earned);
        rose = true;
    }
    return rose;
}

}  // namespace Core
