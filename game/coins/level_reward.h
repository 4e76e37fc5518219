#pragma once
// The win screen's base reward: what the level paid in flight, at least `baseReward`. It counts the
// coins collected while its UI scene's level plays and, `announceDelay` seconds after the win (so
// the end screen's counter and bonus button have had their first frame and listen), announces the
// reward with UpdateCoinEvent: the end counter shows it, the bonus button multiplies it.
//
// The reward is the level's once it is won: it is paid into the wallet at the win
// (CoinManager::BankReward) and saved in one change with the level's progression, whichever of
// them comes first, by holding the saves from the level's end to the end of that frame. The end
// counter still counts it up, and the bonus pays only what it adds.
//
// Place it on an object of the UI scene that stays active through play and the win, and put no
// plain CoinUI on the win screen: a listening CoinUI pays what it hears, and the announcement is
// not a payment.

#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/persistence/save_utility.h"

namespace Core {

class LevelReward : public engine::Component {
public:
    int32_t baseReward = 20;
    float announceDelay = 0.25f;

    int32_t CollectedCoins() const { return _collected; }
    int32_t Reward() const { return _collected > baseReward ? _collected : baseReward; }
    bool Announced() const { return _announced; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnCoinCollected(engine::Vec3 worldPos);
    void OnPlayerWin();
    void OnLevelEnded();
    void HoldTheSavesOfThisFrame();
    engine::Routine IE_Announce();
    engine::Routine IE_ReleaseAtFrameEnd();

    std::optional<SaveUtility::Hold> _hold;

    int32_t _collected = 0;
    bool _announced = false;
    bool _winSeen = false;
};

}  // namespace Core
