#include "game/coins/coin_ui.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/ui/text.h"
#include "game/coins/abbreviation_utility.h"
#include "game/coins/coin_manager.h"
#include "game/events/game_events.h"
#include "game/framework/setup_problem.h"
#include "game/ui/generic_text.h"

namespace Core {

int32_t CoinUI::RequestBalance() {
    // The counters are the wallet's only users: the first one to ask makes it, so the question
    // and every later payment have a listener.
    CoinManager::Instance();
    RequestCoinEventArgs args;
    RequestCoinEvent::Send(args);
    return args.numberOfCoins;
}

void CoinUI::OnInitCounter() {
    // Both values are set, so the counter opens on the balance instead of counting up to it.
    targetValue = currentValue = RequestBalance();
    WriteText();
    SubscribeEvents();
    _initialised = _subscribed = true;
}

void CoinUI::OnEnable() {
    // Before the first frame OnInitCounter does the subscribing; the second test prevents a double
    // subscription, which would pay each coin twice.
    if (!_initialised || _subscribed) return;
    SubscribeEvents();
    _subscribed = true;
    // Only the target changes, so the display counts on from the value it last showed.
    targetValue = RequestBalance();
}

void CoinUI::OnDisable() {
    if (!_subscribed) return;
    UnsubscribeEvents();
    _subscribed = false;
}

void CoinUI::OnUpdateCurrentValue() { WriteText(); }

void CoinUI::WriteText() {
    if (!RequireField(*this, counter, "counter")) return;
    counter->SetText(abbreviate ? AbbreviationUtility::AbbreviateNumber(static_cast<float>(currentValue))
                                : std::to_string(currentValue));
}

void CoinUI::UpdateCoins(int32_t value) {
    // The wallet stops at the 32-bit bounds; the target stops there with it instead of wrapping.
    targetValue = static_cast<int32_t>(std::clamp<int64_t>(
        int64_t{targetValue} + value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    AddCoinEvent::Send(value, true);
}

void CoinUI::UpdateCoins() { targetValue = RequestBalance(); }

void CoinUI::SubscribeEvents() {
    // The signature picks one of the two UpdateCoins overloads. The int32_t one is virtual, so on
    // an end-level counter this subscription reaches its override.
    UpdateCoinEvent::Subscribe(TypedEventHandler<int32_t>::Of<void(int32_t)>(this, &CoinUI::UpdateCoins));
    UpdateCoinCountersEvent::Subscribe(TypedEventHandler<>::Of<void()>(this, &CoinUI::UpdateCoins));
}

void CoinUI::UnsubscribeEvents() {
    UpdateCoinEvent::Unsubscribe(EventHandler::Of<void(int32_t)>(this, &CoinUI::UpdateCoins));
    UpdateCoinCountersEvent::Unsubscribe(EventHandler::Of<void()>(this, &CoinUI::UpdateCoins));
}

void UiCoinEndLevelCounter::UpdateCoins(int32_t value) {
    if (RequireField(*this, numberOfCollectedCoins, "numberOfCollectedCoins"))
        numberOfCollectedCoins->SetText(std::to_string(value));
    // The base version is deliberately not called, as it would pay the amount now and again with
    // the multiplier.
    numberOfCoins = value;
}

void UiCoinEndLevelCounter::UpdateTheCounter(int32_t multply) {
    const int64_t product = int64_t{multply} * numberOfCoins;
    targetValue = static_cast<int32_t>(std::clamp<int64_t>(
        int64_t{targetValue} + product, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    // The base reward was paid and saved with the win; the counter counts it up now, and only
    // the bonus on top of it is paid here.
    const int64_t extra = product - CoinManager::Instance().TakeRewardToShow();
    if (extra > 0)
        AddCoinEvent::Send(static_cast<int32_t>(std::min<int64_t>(extra, std::numeric_limits<int32_t>::max())), true);
}

void UiCoinEndLevelCounter::SubscribeEvents() {
    // The base subscriptions are kept: they deliver the amount that UpdateTheCounter later
    // multiplies.
    CoinUI::SubscribeEvents();
    AddCoinToTheCounterEvent::Subscribe({this, &UiCoinEndLevelCounter::UpdateTheCounter});
}

void UiCoinEndLevelCounter::UnsubscribeEvents() {
    CoinUI::UnsubscribeEvents();
    AddCoinToTheCounterEvent::Unsubscribe({this, &UiCoinEndLevelCounter::UpdateTheCounter});
}

}  // namespace Core
