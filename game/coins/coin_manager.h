#pragma once
// The coin wallet: the player's balance for the whole run, kept in the save. Nobody calls it: it
// answers AddCoinEvent, ReduceCoinEvent, SaveCoinEvent and RequestCoinEvent, subscribed at
// set-up, and survives every scene change.

#include <cstdint>

#include "game/events/event_subscriber.h"
#include "game/framework/singleton_mono.h"

namespace Core {

class RequestCoinEventArgs;

class CoinManager : public SingletonMono<CoinManager>, public IEventSubscriber {
public:
    // The saved balance. The true balance is TotalCoins() + coinsInCache; the two are merged at
    // every save.
    int32_t TotalCoins() const { return _totalCoins; }
    // Coins added (or, negative, spent) since the last save.
    int32_t coinsInCache = 0;

    void AddCoins(int32_t amount, bool save);
    // Refused, with the warning "Doesnt have enough money! Returning.", when `amount` is more
    // than the true balance; a negative amount is refused too, as it would add coins.
    void ReduceCoins(int32_t amount, bool save);
    // Merges the cache into TotalCoins and writes the record, also when nothing changed. A write
    // that fails goes on to the caller with the merged balance kept, so the next save writes it.
    void SaveCoins();
    // Pays a won level's reward at the win, so it is saved with the level's progression (the
    // level's reward holds the saves of that moment together), and keeps it from the counters
    // until the win screen counts it up and takes it (TakeRewardToShow) or the level is left.
    void BankReward(int32_t amount);
    // The banked reward the counters have not shown yet, now theirs to count; 0 after.
    int32_t TakeRewardToShow();
    // The saved balance, less a banked reward not yet shown; unsaved cached coins are not
    // included.
    void RequestCoins(RequestCoinEventArgs& args);
    // True when `amount` can be spent: less than the true balance (saved and cached), so spending
    // never takes the balance to 0 and unsaved spends never take it below.
    bool HasCoins(int32_t amount) const;

    void SubscribeEvents() override;
    void UnsubscribeEvents() override;

    static constexpr const char* kNotEnoughMoney = "Doesnt have enough money! Returning.";

protected:
    void UseThisInsteadOfAwake() override;
    void OnDestroy() override;

private:
    int64_t Balance() const { return int64_t{_totalCoins} + coinsInCache; }

    int32_t _totalCoins = 0;
    int32_t _rewardToShow = 0;
    bool _subscribed = false;
};

}  // namespace Core
