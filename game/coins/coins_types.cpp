/*
 * Enters the coin, end-screen and unlock components in the content registry, each under a fixed
 * string name with chosen members exposed as named fields or methods. RegisterCoinsTypes is the
 * way in and runs three groups in order; nothing here creates a component or touches the wallet.
 * The strings are what content refers to, so a C++ member can be renamed freely while changed text
 * cuts existing content off from it. Members left out of the lists are run-time state that the
 * components set themselves.
 */
#include "game/coins/coins_types.h"

#include "engine/content/registry.h"
#include "engine/render/particles.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/coins/bonus_multiplier.h"
#include "game/coins/coin_collect_ui.h"
#include "game/coins/coin_manager.h"
#include "game/coins/coin_ui.h"
#include "game/coins/counter_ui.h"
#include "game/coins/level_reward.h"
#include "game/coins/unlock_outfit.h"
#include "game/coins/unlock_screen.h"
#include "game/ui/generic_text.h"

namespace Core {

namespace {

using engine::content::Registry;

void RegisterCounters(Registry& registry) {
    // No fields are exposed: the balance comes from the save, not from content.
    registry.AddComponent<CoinManager>("Core.CoinManager");
    // currentValueInFloat is left out because Start derives it from currentValue.
    registry.AddComponent<CounterUI>("Core.CounterUI")
        .Field("numberOfValuePerSecond", &CounterUI::numberOfValuePerSecond)
        .Field("targetValue", &CounterUI::targetValue)
        .Field("currentValue", &CounterUI::currentValue);
    // The counting fields come from the CounterUI entry through Inherits, so they are not listed
    // again. A targetValue or currentValue set in content does not last here: OnInitCounter
    // overwrites both with the wallet's balance.
    registry.AddComponent<CoinUI>("Core.CoinUI")
        .Inherits<CounterUI>()
        .Field("abbreviate", &CoinUI::abbreviate)
        .Field("counter", &CoinUI::counter);
    // numberOfCoins is not a field, since UpdateCoinEvent fills it during play.
    registry.AddComponent<UiCoinEndLevelCounter>("Core.UiCoinEndLevelCounter")
        .Inherits<CoinUI>()
        .Field("numberOfCollectedCoins", &UiCoinEndLevelCounter::numberOfCollectedCoins);
    registry.AddComponent<CoinCollectUi>("Core.CoinCollectUi")
        .Field("coinTemplate", &CoinCollectUi::coinTemplate)
        .Field("CoinCounter", &CoinCollectUi::CoinCounter);
    // baseReward is a floor, not an addition: at 20, a level with 12 collected coins pays 20 and
    // one with 35 pays 35.
    registry.AddComponent<LevelReward>("Core.LevelReward")
        .Field("baseReward", &LevelReward::baseReward)
        .Field("announceDelay", &LevelReward::announceDelay);
}

void RegisterEndScreen(Registry& registry) {
    registry.AddComponent<BonusScaleButton>("Core.BonusScaleButton")
        .Inherits<LevelButton>()
        .Field("indector", &BonusScaleButton::indector)
        .Field("multiplyLabel", &BonusScaleButton::multiplyLabel)
        .Field("red", &BonusScaleButton::red)
        .Field("orange", &BonusScaleButton::orange)
        .Field("yellow", &BonusScaleButton::yellow)
        .Field("green", &BonusScaleButton::green)
        .Field("speed", &BonusScaleButton::speed)
        .Method("OnClick", &BonusScaleButton::OnClick);
    registry.AddComponent<NoThanksButton>("Core.NoThanksButton").Inherits<LevelButton>();
    registry.AddComponent<UiEndLevelControl>("Core.UiEndLevelControl")
        .Field("noThanksButton", &UiEndLevelControl::noThanksButton);
    registry.AddComponent<WinConfettiPlayer>("Core.WinConfettiPlayer")
        .Field("particles", &WinConfettiPlayer::particles)
        .Method("Play", &WinConfettiPlayer::Play);
}

// Has to follow RegisterCounters, because UnlockScreenUiObject inherits from the CounterUI entry
// made there. Of the inherited fields only numberOfValuePerSecond keeps its content value, as
// InitUnlockScreen sets the other two.
void RegisterUnlockScreen(Registry& registry) {
    registry.AddComponent<UnlockScreenUiObject>("Core.UnlockScreenUiObject")
        .Inherits<CounterUI>()
        .Field("percent", &UnlockScreenUiObject::percent)
        .Field("fullImage", &UnlockScreenUiObject::fullImage)
        .Field("card", &UnlockScreenUiObject::card);
    // The order of `items` matters: the control indexes it by UnlockItem, so Hat is 0 and Heart is
    // 3. The first entry of activateEffectObject is animated as the reveal line and the others as
    // sparkles. A catalogueSize above 0 replaces the size read from the scene catalogue.
    registry.AddComponent<UnlockScreenUiControl>("Core.UnlockScreenUiControl")
        .Field("items", &UnlockScreenUiControl::items)
        .Field("caption", &UnlockScreenUiControl::caption)
        .Field("revealLine", &UnlockScreenUiControl::revealLine)
        .Field("activateEffectObject", &UnlockScreenUiControl::activateEffectObject)
        .Field("goldenFill", &UnlockScreenUiControl::goldenFill)
        .Field("catalogueSize", &UnlockScreenUiControl::catalogueSize);
    registry.AddComponent<FigureOutfit>("Core.FigureOutfit")
        .Field("hat", &FigureOutfit::hat)
        .Field("star", &FigureOutfit::star)
        .Field("crown", &FigureOutfit::crown)
        .Field("heart", &FigureOutfit::heart)
        .Field("crownOnHat", &FigureOutfit::crownOnHat)
        .Field("goldenColor", &FigureOutfit::goldenColor);
}

}  // namespace

void RegisterCoinsTypes(Registry& registry) {
    RegisterCounters(registry);
    RegisterEndScreen(registry);
    RegisterUnlockScreen(registry);
}

}  // namespace Core
