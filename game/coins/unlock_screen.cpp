/*
 * Plays the unlock part of the end screen. The control works out which level was just won, writes
 * what it earned to the unlock record, and after a delay activates the one progress object of that
 * level's stretch. It hands that object its percentages and object lists through InitUnlockScreen;
 * from there the CounterUI base counts and calls OnUpdateCurrentValue. A count that began below
 * 100 and arrives there swaps the caption for the reveal objects and animates them. Without a
 * valid level or catalogue size there is no step, and nothing is saved or shown.
 */
#include "game/coins/unlock_screen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/events/game_events.h"
#include "game/framework/scene_catalogue.h"
#include "game/framework/setup_problem.h"
#include "game/persistence/game_data_controller.h"
#include "game/persistence/user_data_controller.h"

namespace Core {

namespace {

std::string Upper(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string CaptionOf(const UnlockStep& step) {
    if (step.lap == 0) return "NEXT ITEM";
    if (step.lap == 1) return "GOLDEN ITEM";
    return "GOLDEN " + Upper(UnlockItemName(step.item)) + " KEPT";
}

// newUnlock is false when the record already held this version, so winning a finished stretch's
// last level again reads "HAT KEPT!" rather than "NEW HAT!".
std::string RevealLineOf(const UnlockStep& step, bool newUnlock) {
    const std::string name = Upper(UnlockItemName(step.item));
    if (!newUnlock) return name + " KEPT!";
    return step.version >= kGoldenVersion ? "GOLDEN " + name + "!" : "NEW " + name + "!";
}

}  // namespace

// ---------------------------------------------------------------- UnlockScreenUiObject

void UnlockScreenUiObject::InitUnlockScreen(float currentPercent, float targetPercent,
                                            std::vector<engine::Ref<engine::Object>> reveal,
                                            std::vector<engine::Ref<engine::Object>> hideOnReveal) {
    targetValue = static_cast<int32_t>(targetPercent);
    currentValue = static_cast<int32_t>(currentPercent);
    // Also when the object has had its first frame already, so the count starts here.
    currentValueInFloat = static_cast<float>(currentValue);
    _reveal = std::move(reveal);
    _hideOnReveal = std::move(hideOnReveal);
    // Armed only for a count that crosses 100: 67 to 100 reveals, while 34 to 67 and the 100 to
    // 100 of a kept item do not.
    _revealArmed = currentValue < 100 && targetValue >= 100;
    _revealed = false;
    // Draws the starting percentage at once. It cannot reveal yet, since an armed count starts
    // below 100.
    OnUpdateCurrentValue();
}

// Runs after each frame that moved the count and once from InitUnlockScreen. The label and the
// fill are clamped, so a value outside 0 to 100 does not show.
void UnlockScreenUiObject::OnUpdateCurrentValue() {
    if (percent) percent->SetText(std::to_string(std::clamp(currentValue, 0, 100)) + "%");
    const float fill = std::clamp(static_cast<float>(currentValue) / 100.0f, 0.0f, 1.0f);
    if (fullImage) fullImage->fillAmount = fill;
    if (!_revealArmed || currentValue < 100) return;
    // Disarmed before the routine starts, so later calls at 100 do not start a second one.
    _revealArmed = false;
    _revealed = true;
    for (const auto& object : _hideOnReveal)
        if (object) object->SetActive(false);
    for (const auto& object : _reveal)
        if (object && !object->ActiveSelf()) object->SetActive(true);
    StartRoutine(IE_Reveal());
}

// Scales the card and the reveal objects around the sizes they have now, one step a frame, and
// puts those sizes back at the end. The handles are tested again after each wait because objects
// may go away meanwhile.
engine::Routine UnlockScreenUiObject::IE_Reveal() {
    std::vector<engine::Vec3> sizes;
    for (const auto& object : _reveal) sizes.push_back(object ? object->LocalScale() : engine::Vec3(1.0f));
    const engine::Vec3 cardSize = card ? card->LocalScale() : engine::Vec3(1.0f);
    constexpr float kRise = 0.35f;  // of the pop, the part that grows
    for (float t = 0.0f; t < kTwinkleSeconds; t += engine::Time::DeltaTime()) {
        if (card) {
            const float p = std::min(t / kPopSeconds, 1.0f);
            // Rises from 0 to 1 over the first 35 percent of the pop, then falls back: p = 0.675
            // gives 0.5 and p = 1 gives 0. After the pop p stays at 1, so the card rests at its
            // own size while the twinkle goes on.
            const float grow = p < kRise ? p / kRise : 1.0f - (p - kRise) / (1.0f - kRise);
            card->SetLocalScale(cardSize * (1.0f + (kPopScale - 1.0f) * grow));
        }
        for (size_t i = 0; i < _reveal.size(); ++i) {
            if (!_reveal[i]) continue;
            // The first reveal object is the line, which swells gently; the sparkles twinkle, each on
            // its own phase.
            const float wave = 0.5f + 0.5f * std::sin(t * 14.0f + static_cast<float>(i) * 1.7f);
            // The wave runs from 0 to 1, so the line swings between 0.92 and 1.08 of its size and
            // the sparkles between 0.5 and 1.5.
            const float amount = i == 0 ? 0.08f : 0.5f;
            _reveal[i]->SetLocalScale(sizes[i] * (1.0f - amount + amount * 2.0f * wave));
        }
        co_await engine::NextFrame{};
    }
    // Without this the last frame's scale would stay, and a later reveal would take it for the
    // resting size.
    if (card) card->SetLocalScale(cardSize);
    for (size_t i = 0; i < _reveal.size(); ++i)
        if (_reveal[i]) _reveal[i]->SetLocalScale(sizes[i]);
}

// ---------------------------------------------------------------- UnlockScreenUiControl

void UnlockScreenUiControl::Start() {
    // A wrong count is reported but does not stop the screen; IE_ShowProgress checks the index
    // before using it.
    if (items.size() != kUnlockItems.size())
        ReportSetupProblem(*this, "items",
                           "needs one object for each of the " + std::to_string(kUnlockItemCount) +
                               " items (Hat, Star, Crown, Heart)");
    for (size_t i = 0; i < items.size(); ++i) RequireField(*this, items[i], "items[" + std::to_string(i) + "]");
    // All progress objects start hidden, and IE_ShowProgress wakes the one it needs.
    for (const auto& item : items)
        if (item) item->Owner().SetActive(false);

    ProgressionStatusEventArgs args;
    ProgressionStatusEvent::Send(args);
    // The status is read as already pointing past the level just won, hence one less. An answer of
    // 0 becomes -1, for which StepOf gives no step.
    const int32_t levelIndex = args.levelIndex - 1;
    const int32_t size = CatalogueSize(levelIndex);
    _step = StepOf(levelIndex, size);
    // Kept before the count plays: the next level dresses the figure however soon it starts.
    const bool newUnlock = _step && KeepEarnedItems(levelIndex, size);
    StartRoutine(IE_ShowProgress(newUnlock));
}

// A size set in content wins; otherwise it is the number of progressions in the core scene chosen
// for this level. 0 means unknown and leads to no step.
int32_t UnlockScreenUiControl::CatalogueSize(int32_t levelIndex) const {
    if (catalogueSize > 0) return catalogueSize;
    if (GameDataController::IsNull() || levelIndex < 0) return 0;
    // A catalogue that throws is logged and counts as 0, so the end screen goes on without the
    // unlock part.
    try {
        const GameDataController& data = GameDataController::Instance();
        const MainDataContainer main = data.GetMainScenesData();
        const std::string core =
            PickModular(*main.progressionDatas, levelIndex, "progressionDatas of the main scene catalogue").core.Name();
        const std::optional<CoreScenesDataContainer> levels = data.GetCoreSceneData(core);
        if (!levels || !levels->coreProgressions) return 0;
        return static_cast<int32_t>(levels->coreProgressions->size());
    } catch (const std::exception& e) {
        engine::log::Error("UnlockScreenUiControl: no catalogue to lay the unlocks over ({})", e.what());
        return 0;
    }
}

// Needs _step to be set; Start calls it only then. Returns whether this level newly unlocked its
// item, so other items raised along the way do not count.
bool UnlockScreenUiControl::KeepEarnedItems(int32_t levelIndex, int32_t size) const {
    UnlockedItemsSaveData record = UserDataController::ReadData<UnlockedItemsSaveData>("");
    // Taken before the raise: afterwards the record would already hold the version and no unlock
    // would look new.
    const int32_t before = record.VersionOf(std::string(UnlockItemName(_step->item)));
    // The index counts from 0, so index 2 means 3 levels won. The record is written only when
    // something rose.
    if (RaiseToEarned(record, int64_t{levelIndex} + 1, size)) UserDataController::SaveData(record, "");
    return _step->completes && before < _step->version;
}

engine::Routine UnlockScreenUiControl::IE_ShowProgress(bool newUnlock) {
    co_await engine::Seconds(kShowDelay);
    if (!_step) co_return;
    const auto at = static_cast<size_t>(_step->item);
    if (at >= items.size() || !items[at]) co_return;
    UnlockScreenUiObject& object = *items[at];
    if (caption) caption->text = CaptionOf(*_step);
    if (revealLine) revealLine->text = RevealLineOf(*_step, newUnlock);
    if (_step->version >= kGoldenVersion && object.fullImage) object.fullImage->color = goldenFill;
    std::vector<engine::Ref<engine::Object>> hide;
    // The caption goes on the hide list, so it leaves when the reveal comes.
    if (caption) hide.push_back(&caption->Owner());
    // Set up before the object is activated, so its first frame already shows the old percentage
    // and counts from there.
    object.InitUnlockScreen(static_cast<float>(_step->percentBefore), static_cast<float>(_step->percentAfter),
                            activateEffectObject, std::move(hide));
    object.Owner().SetActive(true);
}

}  // namespace Core
