/*
 * Shows how far the level just played has brought the player toward an unlock. The control hides
 * every stretch's object, asks for the progression by event, picks the stretch holding that level
 * and, after a short wait, hands its object a start and an end percentage. The object then counts
 * between them through CounterUI, updating text and fill at each step.
 */
#include "game/coins/unlock_screen.h"

#include <algorithm>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/events/game_events.h"
#include "game/framework/setup_problem.h"

namespace Core {

namespace {

// Rounds up, for a numerator of at least 0 and a denominator of at least 1: 100 over 3 gives 102 /
// 3 = 34.
int32_t CeilDiv(int64_t numerator, int64_t denominator) {
    return static_cast<int32_t>((numerator + denominator - 1) / denominator);
}

}  // namespace

// ---------------------------------------------------------------- UnlockScreenUiObject

void UnlockScreenUiObject::InitUnlockScreen(float currentPercent, float targetPercent,
                                            std::vector<engine::Ref<engine::Object>> activateEffectObject) {
    targetValue = static_cast<int32_t>(targetPercent);
    currentValue = static_cast<int32_t>(currentPercent);
    // Also when the object has had its first frame already, so the count starts here.
    currentValueInFloat = static_cast<float>(currentValue);
    _activateObjects = std::move(activateEffectObject);
}

void UnlockScreenUiObject::OnUpdateCurrentValue() {
    // Rounding up can push the target past 100: the last of three levels counts from 67 to 67 + 34
    // = 101.
    if (percent) percent->SetText(std::to_string(std::clamp(currentValue, 0, 100)) + "%");
    const float fill = std::clamp(static_cast<float>(currentValue) / 100.0f, 0.0f, 1.0f);
    if (fullImage) fullImage->fillAmount = fill;
    // With whole percentages the celebration starts at 99, as 98 only equals the limit.
    if (fill <= kNearlyFull) return;
    for (const auto& object : _activateObjects)
        if (object && !object->ActiveSelf()) object->SetActive(true);
}

// ---------------------------------------------------------------- unlockScreenLevelsData

int32_t unlockScreenLevelsData::getCurrentPercent(int32_t index) const {
    if (index < from) return 0;
    // Widened to 64 bits so that a negative `from` cannot overflow the subtraction. The index just
    // past the stretch goes on to the division, which also gives 100.
    if (howManyLevels < 1 || int64_t{index} - from > howManyLevels) return 100;
    return CeilDiv((int64_t{index} - from) * 100, howManyLevels);
}

int32_t unlockScreenLevelsData::getPercent() const { return howManyLevels < 1 ? 0 : CeilDiv(100, howManyLevels); }

// ---------------------------------------------------------------- UnlockScreenUiControl

void UnlockScreenUiControl::Start() {
    for (size_t i = 0; i < indexLevelData.size(); ++i) {
        const std::string field = "indexLevelData[" + std::to_string(i) + "]";
        // Such a stretch is reported but stays in the list; Contains is false for it at every
        // index, so it is never chosen.
        if (indexLevelData[i].howManyLevels < 1)
            ReportSetupProblem(*this, field + ".howManyLevels", "must be at least 1; the stretch holds no level");
        RequireField(*this, indexLevelData[i].UnlockScreenUiObject, field + ".UnlockScreenUiObject");
    }
    StartRoutine(IE_ShowProgress());
}

engine::Routine UnlockScreenUiControl::IE_ShowProgress() {
    for (const auto& stretch : indexLevelData)
        if (stretch.UnlockScreenUiObject) stretch.UnlockScreenUiObject->Owner().SetActive(false);

    // A request: a handler fills in args during Send, so levelIndex is read only afterwards. The
    // level shown is one below the reported index.
    ProgressionStatusEventArgs args;
    ProgressionStatusEvent::Send(args);
    const int32_t levelIndex = args.levelIndex - 1;
    const auto found = std::find_if(indexLevelData.begin(), indexLevelData.end(),
                                    [levelIndex](const unlockScreenLevelsData& s) { return s.Contains(levelIndex); });
    // Kept by index: the list is content and stays put, but an iterator across a wait reads badly.
    const auto at = static_cast<size_t>(found - indexLevelData.begin());

    co_await engine::Seconds(kShowDelay);
    // When no stretch holds the level, `at` equals the list's size and every object stays hidden.
    if (at >= indexLevelData.size()) co_return;
    const unlockScreenLevelsData& stretch = indexLevelData[at];
    if (!stretch.UnlockScreenUiObject) co_return;
    // For example, level 5 in a stretch from 3 with 4 levels counts from 50 to 50 + 25 = 75.
    const int32_t current = stretch.getCurrentPercent(levelIndex);
    const int32_t target = current + stretch.getPercent();
    // Set up before activation, so that the object's first frame already counts from the right
    // percentage.
    stretch.UnlockScreenUiObject->InitUnlockScreen(static_cast<float>(current), static_cast<float>(target),
                                                   activateEffectObject);
    stretch.UnlockScreenUiObject->Owner().SetActive(true);
}

}  // namespace Core
