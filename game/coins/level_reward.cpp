#include "game/coins/level_reward.h"

#include "game/events/game_events.h"

namespace Core {

void LevelReward::OnEnable() {
    CoinCollectEvent::Subscribe({this, &LevelReward::OnCoinCollected});
    PlayerWinEvent::Subscribe({this, &LevelReward::OnPlayerWin});
}

void LevelReward::OnDisable() {
    CoinCollectEvent::Unsubscribe({this, &LevelReward::OnCoinCollected});
    PlayerWinEvent::Unsubscribe({this, &LevelReward::OnPlayerWin});
}

void LevelReward::OnCoinCollected(engine::Vec3) {
    // Coins after the win belong to no reward: it has been announced, or is about to be.
    if (!_winSeen) ++_collected;
}

void LevelReward::OnPlayerWin() {
    if (_winSeen) return;
    _winSeen = true;
    StartRoutine(IE_Announce());
}

engine::Routine LevelReward::IE_Announce() {
    co_await engine::Seconds(announceDelay);
    _announced = true;
    UpdateCoinEvent::Send(Reward());
}

}  // namespace Core
