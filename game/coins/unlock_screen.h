#pragma once
// The end screen's progress toward the next item. The items share the catalogue's levels in
// stretches (unlock_progress.h); the stretch that holds the level just played counts from the
// percentage before it to the one reached with it, and when that finishes the stretch the item is
// revealed: its card pops, the sparkles twinkle and a line names it ("NEW HAT!").

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/coins/counter_ui.h"
#include "game/coins/unlock_progress.h"

namespace engine {
class Object;
}
namespace engine::ui {
class Image;
class RichText;
class Text;
}  // namespace engine::ui

namespace Core {

// Counts in percent (numberOfValuePerSecond percent per second).
class UnlockScreenUiObject : public CounterUI {
public:
    engine::Ref<engine::ui::Text> percent;
    // Its fill (0 to 1) shows the progress.
    engine::Ref<engine::ui::Image> fullImage;
    // Pops when the count reaches 100; optional.
    engine::Ref<engine::Object> card;

    // Sets where the count starts and ends and what shows when it reaches 100 from below: the
    // reveal objects come on (and twinkle), the hidden ones go. Call before the object's first frame.
    void InitUnlockScreen(float currentPercent, float targetPercent, std::vector<engine::Ref<engine::Object>> reveal,
                          std::vector<engine::Ref<engine::Object>> hideOnReveal = {});
    bool Revealed() const { return _revealed; }

    // The card's pop: up to kPopScale in the first part, back to 1 by kPopSeconds; the sparkles
    // twinkle for kTwinkleSeconds. Short, so the end screen's buttons keep their timing.
    static constexpr float kPopScale = 1.25f;
    static constexpr float kPopSeconds = 0.4f;
    static constexpr float kTwinkleSeconds = 1.2f;

protected:
    // The text stops at 100% and the fill at full while the count may run on past 100.
    void OnUpdateCurrentValue() override;

private:
    engine::Routine IE_Reveal();

    std::vector<engine::Ref<engine::Object>> _reveal;
    std::vector<engine::Ref<engine::Object>> _hideOnReveal;
    bool _revealArmed = false;
    bool _revealed = false;
};

class UnlockScreenUiControl : public engine::Component {
public:
    // One object for each item, in the order Hat, Star, Crown, Heart.
    std::vector<engine::Ref<Core::UnlockScreenUiObject>> items;
    // "NEXT ITEM", "GOLDEN ITEM" or what the stretch keeps; optional.
    engine::Ref<engine::ui::RichText> caption;
    // The reveal's line ("NEW HAT!"); optional, shown with the effects.
    engine::Ref<engine::ui::RichText> revealLine;
    // Shown when an unlock completes.
    std::vector<engine::Ref<engine::Object>> activateEffectObject;
    // The fill of a stretch toward a golden item.
    engine::Vec4 goldenFill{1.0f, 0.78f, 0.24f, 1.0f};
    // Levels the stretches share; 0 (as shipped) takes the size of the catalogue the level came from.
    int32_t catalogueSize = 0;

    static constexpr float kShowDelay = 0.25f;

    // The step shown, once Start has run; none when there is no stretch to show.
    const std::optional<UnlockStep>& Step() const { return _step; }

protected:
    void Start() override;

private:
    int32_t CatalogueSize(int32_t levelIndex) const;
    // Raises the record to what the levels won earned and says whether `_step` unlocks anew.
    bool KeepEarnedItems(int32_t levelIndex, int32_t size) const;
    engine::Routine IE_ShowProgress(bool newUnlock);

    std::optional<UnlockStep> _step;
};

}  // namespace Core
