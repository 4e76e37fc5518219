#pragma once
// The end screen's progress toward the next unlockable item. The levels are divided into
// stretches, each with its unlock object (a filling image and a percentage); the stretch that holds
// the level just played counts from the percentage before it to the one reached with it.

#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "game/coins/counter_ui.h"

namespace engine {
class Object;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace Core {

// Counts in percent (numberOfValuePerSecond percent per second).
class UnlockScreenUiObject : public CounterUI {
public:
    engine::Ref<engine::ui::Text> percent;
    // Its fill (0 to 1) shows the progress.
    engine::Ref<engine::ui::Image> fullImage;

    // Sets where the count starts and ends (truncated) and what it shows when the fill is nearly
    // full. Call before the object's first frame.
    void InitUnlockScreen(float currentPercent, float targetPercent,
                          std::vector<engine::Ref<engine::Object>> activateEffectObject);

    // The fill above which the celebration objects show.
    static constexpr float kNearlyFull = 0.98f;

protected:
    // The text stops at 100% and the fill at full while the count may run on past 100.
    void OnUpdateCurrentValue() override;

private:
    std::vector<engine::Ref<engine::Object>> _activateObjects;
};

// One stretch: the levels from `from` (main progression index, from 0) up to but not including
// from + howManyLevels.
struct unlockScreenLevelsData {
    engine::Ref<Core::UnlockScreenUiObject> UnlockScreenUiObject;
    int32_t from = 0;
    // At least 1.
    int32_t howManyLevels = 1;

    bool Contains(int32_t index) const { return from <= index && int64_t{index} - from < howManyLevels; }
    // The percentage reached before level `index`: 0 before the stretch, 100 past it, else
    // ceiling((index - from) / howManyLevels x 100), in exact integer arithmetic.
    int32_t getCurrentPercent(int32_t index) const;
    // What one level adds: ceiling(100 / howManyLevels); 0 for a stretch without levels.
    int32_t getPercent() const;
};

class UnlockScreenUiControl : public engine::Component {
public:
    // Searched in list order: the first stretch holding the level wins.
    std::vector<unlockScreenLevelsData> indexLevelData;
    // Shown when an unlock completes.
    std::vector<engine::Ref<engine::Object>> activateEffectObject;

    static constexpr float kShowDelay = 0.25f;

protected:
    void Start() override;

private:
    engine::Routine IE_ShowProgress();
};

}  // namespace Core
