#pragma once
// Buttons that leave the finished level. Every one sends LoadCurrentProgressionEvent, so whether
// the player meets a new level or the same one again is the saved progression's choice, not the
// button's. No guard against a second tap: each tap sends again.

#include <cstdint>

#include "engine/core/component.h"
#include "game/ui/ui_button.h"

namespace Core {

// Its operations are wired to widget clicks in content (the end-level bonus buttons override them).
class LevelButton : public engine::Component {
public:
    virtual void SendLoadNextLevelEvent();
    virtual void SendRestartLevelEvent();

private:
    // Kept from the game's data model; nothing writes or reads it.
    [[maybe_unused]] int32_t numberOfCoins = 0;
};

class NextLevelButton : public UIButton {
public:
    void OnClick() override;
};

class RetryLevelButton : public UIButton {
public:
    void OnClick() override;
};

// For editing sessions: also advances the progression itself, after asking for the load.
class SendProgressionNextLevelButton : public NextLevelButton {
public:
    void OnClick() override;
};

}  // namespace Core
