#pragma once
// The win screen's base reward: what the level paid in flight, at least `baseReward`. It counts the
// coins collected while its UI scene's level plays and, `announceDelay` seconds after the win (so
// the end screen's counter and bonus button have had their first frame and listen), announces the
// reward with UpdateCoinEvent: the end counter shows it, the bonus button multiplies it.
//
// Place it on an object of the UI scene that stays active through play and the win, and put no
// plain CoinUI on the win screen: a listening CoinUI pays what it hears, and the announcement is
// not a payment.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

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
    engine::Routine IE_Announce();

    int32_t _collected = 0;
    bool _announced = false;
    bool _winSeen = false;
};

}  // namespace Core
