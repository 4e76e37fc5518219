#include "game/coins/level_reward.h"

#include "game/coins/coin_manager.h"
#include "game/events/game_events.h"

namespace Core {

void LevelReward::OnEnable() {
    CoinCollectEvent::Subscribe({this, &LevelReward::OnCoinCollected});
    PlayerWinEvent::Subscribe({this, &LevelReward::OnPlayerWin});
    LevelEndedEvent::Subscribe({this, &LevelReward::OnLevelEnded});
}

void LevelReward::OnDisable() {
    CoinCollectEvent::Unsubscribe({this, &LevelReward::OnCoinCollected});
    PlayerWinEvent::Unsubscribe({this, &LevelReward::OnPlayerWin});
    LevelEndedEvent::Unsubscribe({this, &LevelReward::OnLevelEnded});
    _hold.reset();  // what was held goes now
    // A level left without the win screen's counting: the reward is shown as what it is.
    if (_winSeen && !CoinManager::IsNull()) CoinManager::Instance().TakeRewardToShow();
}

void LevelReward::OnCoinCollected(engine::Vec3) {
    // Coins after the win belong to no reward: it has been announced, or is about to be.
    if (!_winSeen) ++_collected;
}

// The progression is saved as the playing state ends, which the win may cause before or after
// this component hears of it: from either, the saves of the frame wait for the reward.
void LevelReward::OnLevelEnded() { HoldTheSavesOfThisFrame(); }

void LevelReward::OnPlayerWin() {
    if (_winSeen) return;
    _winSeen = true;
    HoldTheSavesOfThisFrame();
    CoinManager::Instance().BankReward(Reward());
    StartRoutine(IE_Announce());
}

void LevelReward::HoldTheSavesOfThisFrame() {
    if (_hold) return;
    _hold.emplace();
    StartRoutine(IE_ReleaseAtFrameEnd());
}

engine::Routine LevelReward::IE_ReleaseAtFrameEnd() {
    co_await engine::EndOfFrame{};
    _hold.reset();
}

engine::Routine LevelReward::IE_Announce() {
    co_await engine::Seconds(announceDelay);
    _announced = true;
    UpdateCoinEvent::Send(Reward());
}

}  // namespace Core
