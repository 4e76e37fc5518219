#pragma once
// The end screen's coin reward with a bonus multiplier chosen by timing: an indicator slides over
// zones (x5 at the centre down to x2 at the edges), a tap stops it and pays, and the next level
// loads three seconds later. The screen's components pay nothing themselves: they send
// UpdateCoinEvent and AddCoinToTheCounterEvent, which the coin counters turn into payments.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/tween/tween.h"
#include "game/events/event_subscriber.h"
#include "game/framework/singleton_mono.h"
#include "game/ui/level_buttons.h"

namespace engine {
class Object;
}
namespace engine::render {
class ParticleSystem;
}
namespace engine::ui {
class RectTransform;
class Text;
}  // namespace engine::ui

namespace Core {

// Real seconds, unaffected by the time scale.
inline constexpr float kLoadNextLevelDelay = 3.0f;
inline constexpr float kNoThanksHiddenSeconds = 6.0f;
// Scaled seconds before the indicator starts to move.
inline constexpr float kIndicatorStartDelay = 2.0f;
inline constexpr const char* kGemsFlyingState = "GemsFlying";

class BonusScaleButton : public LevelButton {
public:
    // The moving indicator; its offset is its anchored x inside its parent.
    engine::Ref<engine::ui::RectTransform> indector;
    // Shows the reward of the zone under the indicator.
    engine::Ref<engine::ui::Text> multiplyLabel;
    // The base reward the multiplier multiplies; follows UpdateCoinEvent.
    float numberToMultiply = 120.0f;
    // The indicator turns once its offset passes -red or +red.
    float red = 0.0f;
    // Zone bounds on the absolute offset, expected green < yellow < orange < red.
    float orange = 0.0f;
    float yellow = 0.0f;
    float green = 0.0f;
    // World units (pixels) per second.
    float speed = 0.0f;
    engine::RoutineHandle movingIndectorRoutine;

    // The bonus tap, wired to the button widget. Only the first tap of the screen pays.
    void OnClick();
    // x < green: 5, x < yellow: 4, x < orange: 3, else 2, for x the absolute offset (strict).
    float CheckHowMuchWeNeedToMultiply() const;
    // Handler of UpdateCoinEvent.
    void UpdateTheNumberToMultiply(int32_t number);
    // After kLoadNextLevelDelay real seconds.
    void SendLoadNextLevelEvent() override;
    // At once.
    void SendRestartLevelEvent() override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine movingIndectorControl();
    float Offset() const;
    void WriteLabel(float value);
    // Any reward of this screen (this button's or the no-thanks one's) closes the bonus.
    void OnRewardTaken(int32_t multiplier);

    bool _subscribed = false;
    bool _rewardTaken = false;
    // Values written lately and their texts: the label is rewritten every frame, mostly unchanged.
    struct Label {
        uint32_t bits = 0;
        std::string text;
    };
    std::array<Label, 4> _labels;  // a zone each
    size_t _labelCount = 0;
    size_t _labelNext = 0;  // the one replaced next once all are in use
};

class NoThanksButton : public LevelButton {
public:
    // Wired to the button widget: pays the announced amount once (AddCoinToTheCounterEvent with
    // 1), then loads the next level after kLoadNextLevelDelay real seconds. Later taps do nothing.
    void SendLoadNextLevelEvent() override;

private:
    bool _tapped = false;
};

class UiEndLevelControl : public engine::Component, public IEventSubscriber {
public:
    engine::Ref<engine::Object> noThanksButton;

    // Handler of AddCoinToTheCounterEvent: plays "GemsFlying" on this object's Animator, and keeps
    // the no-thanks button hidden, the reward being taken.
    void PlayCounterAnimation(int32_t multiply);

    void SubscribeEvents() override;
    void UnsubscribeEvents() override;

protected:
    // Each enable hides the no-thanks button for kNoThanksHiddenSeconds real seconds.
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::tween::Tween _showNoThanks;
    bool _subscribed = false;
};

class WinConfettiPlayer : public SingletonMono<WinConfettiPlayer> {
public:
    std::vector<engine::Ref<engine::render::ParticleSystem>> particles;

    // Starts every effect, in list order. Wired in content.
    void Play();

protected:
    void UseThisInsteadOfAwake() override {}
};

}  // namespace Core
