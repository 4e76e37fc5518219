#pragma once
// Coin counters. A CoinUI starts at the wallet's saved balance; each UpdateCoinEvent (coins newly
// earned) raises its target and pays the coins into the wallet, so every CoinUI that listens pays
// once: a screen should hold one listening counter. UiCoinEndLevelCounter, on the end screen,
// shows the announced amount instead and counts it up multiplied on AddCoinToTheCounterEvent.

#include <cstdint>
#include <string>

#include "engine/core/handle.h"
#include "game/coins/counter_ui.h"
#include "game/events/event_subscriber.h"

namespace engine::ui {
class Text;
}

namespace Core {

class GenericText;

class CoinUI : public CounterUI, public IEventSubscriber {
public:
    // Write the number in short form ("1.50k").
    bool abbreviate = false;
    engine::Ref<GenericText> counter;

    // Handler of UpdateCoinEvent: raises the target by `value` and sends AddCoinEvent(value, true).
    virtual void UpdateCoins(int32_t value);
    // Handler of UpdateCoinCountersEvent: the target becomes the wallet's saved balance.
    void UpdateCoins();

    void SubscribeEvents() override;
    void UnsubscribeEvents() override;

protected:
    // First frame: shows the wallet's balance at once and starts listening.
    void OnInitCounter() override;
    void OnUpdateCurrentValue() override;
    // After the first frame each enable listens again and counts to the balance it missed.
    void OnEnable() override;
    void OnDisable() override;

    void WriteText();
    static int32_t RequestBalance();

private:
    [[maybe_unused]] std::string _scoreString;
    bool _initialised = false;  // the first frame has run
    bool _subscribed = false;
};

class UiCoinEndLevelCounter : public CoinUI {
public:
    // Shows the last amount announced by UpdateCoinEvent.
    engine::Ref<engine::ui::Text> numberOfCollectedCoins;
    // That amount.
    int32_t numberOfCoins = 0;

    // Shows and keeps `value`; neither changes the target nor pays.
    void UpdateCoins(int32_t value) override;
    // Handler of AddCoinToTheCounterEvent: counts up `multply` x numberOfCoins and pays what of
    // it the wallet's banked reward (CoinManager::BankReward) did not.
    void UpdateTheCounter(int32_t multply);

    void SubscribeEvents() override;
    void UnsubscribeEvents() override;
};

}  // namespace Core
