#pragma once
// The game's sounds: plays a named sound (a WAV under content/sounds/) for each moment of play the
// play watcher reports, for every coin collected and every button click, and loops the music while
// it is enabled. Volumes and mute come from the development settings, read every frame so a change
// there is heard at once. An empty name plays nothing for that moment.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/signal.h"
#include "game/gameplay/play_watcher.h"

namespace Core {

class GameSounds : public engine::Component {
public:
    std::string launchSound = "launch";
    std::string kickSound = "kick";
    std::string catchSound = "catch";
    std::string releaseSound = "release";
    std::string landingSound = "land";
    std::string glassSound = "glass";
    std::string fistSound = "fist";
    std::string deathSound = "death";
    std::string coinSound = "coin";
    std::string winSound = "win";
    std::string buttonSound = "tap";
    std::string music = "music";

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void OnCoinCollected(engine::Vec3 worldPos);
    void ApplySettings();
    static void Play(const std::string& name);

    engine::Connection _buttonTaps;
};

}  // namespace Core
