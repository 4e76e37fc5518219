/*
 * Keeps the player's coins as a saved total plus a cache of changes not yet written, and serves
 * the coin events from them. Changes go into the cache, and saving folds it into the total and
 * writes the record. A banked reward is saved at once but held back from the reported balance
 * until it is taken for showing.
 */
#include "game/coins/coin_manager.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/core/log.h"
#include "game/events/game_events.h"
#include "game/persistence/user_data_controller.h"

namespace Core {

namespace {

// A balance past the 32-bit range would wrap to a negative one; it stops at the bound instead.
int32_t Saturated(int64_t value, const char* what) {
    // Callers add in 64 bits, so the sum itself cannot wrap before it is clamped here.
    constexpr int64_t low = std::numeric_limits<int32_t>::min();
    constexpr int64_t high = std::numeric_limits<int32_t>::max();
    if (value < low || value > high)
        engine::log::Warning("CoinManager: {} {} is out of range; kept at the bound", what, value);
    return static_cast<int32_t>(std::clamp(value, low, high));
}

}  // namespace

void CoinManager::UseThisInsteadOfAwake() {
    dontDestroyOnLoad = true;
    _totalCoins = UserDataController::ReadData<CoinSaveData>("").coinAmount;
    SubscribeEvents();
}

void CoinManager::OnDestroy() {
    if (_subscribed) UnsubscribeEvents();  // a duplicate that removed itself never subscribed
}

void CoinManager::SubscribeEvents() {
    AddCoinEvent::Subscribe({this, &CoinManager::AddCoins});
    ReduceCoinEvent::Subscribe({this, &CoinManager::ReduceCoins});
    SaveCoinEvent::Subscribe({this, &CoinManager::SaveCoins});
    RequestCoinEvent::Subscribe({this, &CoinManager::RequestCoins});
    _subscribed = true;
}

void CoinManager::UnsubscribeEvents() {
    AddCoinEvent::Unsubscribe({this, &CoinManager::AddCoins});
    ReduceCoinEvent::Unsubscribe({this, &CoinManager::ReduceCoins});
    SaveCoinEvent::Unsubscribe({this, &CoinManager::SaveCoins});
    RequestCoinEvent::Unsubscribe({this, &CoinManager::RequestCoins});
    _subscribed = false;
}

void CoinManager::AddCoins(int32_t amount, bool save) {
    coinsInCache = Saturated(int64_t{coinsInCache} + amount, "the cached coins");
    if (save) SaveCoins();
}

void CoinManager::ReduceCoins(int32_t amount, bool save) {
    // A negative amount is refused too, as subtracting it would add coins.
    if (amount < 0 || !HasCoins(amount)) {
        engine::log::Warning("{}", kNotEnoughMoney);
        return;
    }
    // The cache may go below zero: with 0 cached, spending 30 leaves -30 until the next save.
    coinsInCache = Saturated(int64_t{coinsInCache} - amount, "the cached coins");
    if (save) SaveCoins();
}

bool CoinManager::HasCoins(int32_t amount) const { return amount < Balance(); }

void CoinManager::SaveCoins() {
    // The balance must be read before the cache is cleared, or the cached changes would be lost.
    _totalCoins = Saturated(Balance(), "the balance");
    coinsInCache = 0;
    CoinSaveData record;
    record.coinAmount = _totalCoins;
    UserDataController::SaveData(record, "");
}

void CoinManager::BankReward(int32_t amount) {
    _rewardToShow = Saturated(int64_t{_rewardToShow} + amount, "the reward to show");
    AddCoins(amount, true);
}

// Hands the amount over and zeroes it, so a second call gets 0.
int32_t CoinManager::TakeRewardToShow() { return std::exchange(_rewardToShow, 0); }

void CoinManager::RequestCoins(RequestCoinEventArgs& args) {
    // With 150 saved and 50 still to show this answers 100, then 150 once the reward is taken.
    // Unsaved cached coins are not counted.
    args.numberOfCoins = Saturated(int64_t{_totalCoins} - _rewardToShow, "the balance shown");
}

}  // namespace Core
