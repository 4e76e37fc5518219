/*
 * Runs the end screen's timed bonus through components that talk by events. A routine swings the
 * indicator and rewrites the label frame by frame; a tap stops it, then sends the base amount and
 * after it the multiplier, an order the end-level counter depends on because it multiplies the
 * amount it heard last. The multiplier event also closes the screen's choices: the bonus button
 * ignores further taps, and UiEndLevelControl hides the no-thanks button and starts the gem
 * animation. Loading the next level waits on a delayed call in real time.
 */
#include "game/coins/bonus_multiplier.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/render/particles.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/coins/abbreviation_utility.h"
#include "game/events/game_events.h"
#include "game/framework/setup_problem.h"

namespace Core {

namespace {

// The button's own load, later, in real time; dropped with the button's object.
template <class B>
void LoadNextLevelLater(B& button) {
    engine::Ref<B> self(&button);
    engine::tween::DelayedCall(
        kLoadNextLevelDelay,
        [self] {
            // The qualified name bypasses virtual dispatch. A plain call would land in the
            // button's override again, which schedules another delay or returns at its tapped
            // flag, and the level would not load.
            if (self) self->LevelButton::SendLoadNextLevelEvent();
        },
        /*ignoreTimeScale=*/true)
        .SetTarget(button.Owner());
}

}  // namespace

// ---------------------------------------------------------------- BonusScaleButton

void BonusScaleButton::Start() {
    UpdateCoinEvent::Subscribe({this, &BonusScaleButton::UpdateTheNumberToMultiply});
    AddCoinToTheCounterEvent::Subscribe({this, &BonusScaleButton::OnRewardTaken});
    _subscribed = true;
    // A missing indicator skips just the sweep: the handlers stay subscribed, and Offset() then
    // reads 0.
    if (RequireField(*this, indector, "indector")) movingIndectorRoutine = StartRoutine(movingIndectorControl());
}

void BonusScaleButton::OnDestroy() {
    // An object destroyed before its Start has nothing to unsubscribe.
    if (!_subscribed) return;
    UpdateCoinEvent::Unsubscribe({this, &BonusScaleButton::UpdateTheNumberToMultiply});
    AddCoinToTheCounterEvent::Unsubscribe({this, &BonusScaleButton::OnRewardTaken});
}

float BonusScaleButton::Offset() const {
    if (!indector) return 0.0f;
    indector->LocalRect();  // takes a move made through the transform back into anchoredPosition
    return indector->anchoredPosition.x;
}

float BonusScaleButton::CheckHowMuchWeNeedToMultiply() const {
    // The sign is dropped, so the zones mirror around the centre. With green 50, yellow 120 and
    // orange 200, an offset of -120 is not below yellow and gives 3.
    const float x = std::fabs(Offset());
    if (x < green) return 5.0f;
    if (x < yellow) return 4.0f;
    if (x < orange) return 3.0f;
    return 2.0f;
}

void BonusScaleButton::WriteLabel(float value) {
    if (!multiplyLabel) return;
    // By bits: -0 and 0 read differently. The indicator swings over the same few zones, so their
    // texts are kept rather than formatted again at each crossing.
    const auto bits = std::bit_cast<uint32_t>(value);
    auto known = std::find_if(_labels.begin(), _labels.begin() + _labelCount,
                              [bits](const Label& label) { return label.bits == bits; });
    if (known == _labels.begin() + _labelCount) {
        // Free slots fill first; after that the oldest written slot is replaced in turn: 0, 1, 2,
        // 3, then 0 again.
        known = _labelCount < _labels.size() ? _labels.begin() + _labelCount++
                                             : _labels.begin() + _labelNext++ % _labels.size();
        known->bits = bits;
        known->text = GeneralText(value);
    }
    // Compared with the widget's own text, not the last value written here, because
    // UpdateTheNumberToMultiply also writes to the label.
    if (multiplyLabel->GetText() != known->text) multiplyLabel->SetText(known->text);
}

engine::Routine BonusScaleButton::movingIndectorControl() {
    co_await engine::Seconds(kIndicatorStartDelay);
    float direction = 1.0f;
    while (indector) {
        const float offset = Offset();
        // The side decides the direction instead of a toggle. An indicator that overshot in a long
        // frame and is still outside on the next one keeps heading back, where a toggle would send
        // it out again.
        if (offset > red)
            direction = -1.0f;
        else if (offset < -red)
            direction = 1.0f;
        engine::Object& moving = indector->Owner();
        moving.SetPosition(moving.Position() + engine::Vec3(engine::Time::DeltaTime() * speed * direction, 0.0f, 0.0f));
        // After the move: the label names the zone the indicator is drawn in, which a tap pays.
        WriteLabel(CheckHowMuchWeNeedToMultiply() * numberToMultiply);
        co_await engine::NextFrame{};
    }
}

void BonusScaleButton::OnClick() {
    // Raised by OnRewardTaken, this button's own handler of the multiplier event sent below, so
    // the no-thanks button's reward blocks this tap as well.
    if (_rewardTaken) return;
    StopRoutine(movingIndectorRoutine);
    const float multiplier = CheckHowMuchWeNeedToMultiply();
    // Copied first, since the UpdateCoinEvent sent below also reaches UpdateTheNumberToMultiply,
    // which overwrites numberToMultiply.
    const float base = numberToMultiply;
    // The counter shows the base reward and pays it times the multiplier: the amount the label
    // promised, multiplied once.
    UpdateCoinEvent::Send(static_cast<int32_t>(base));
    AddCoinToTheCounterEvent::Send(static_cast<int32_t>(multiplier));
    // Written after the events because UpdateTheNumberToMultiply has put the bare base, "120", in
    // the label; this restores the full "360".
    WriteLabel(std::trunc(multiplier * base));
    SendLoadNextLevelEvent();
}

void BonusScaleButton::OnRewardTaken(int32_t /*multiplier*/) {
    _rewardTaken = true;
    StopRoutine(movingIndectorRoutine);
}

void BonusScaleButton::UpdateTheNumberToMultiply(int32_t number) {
    numberToMultiply = static_cast<float>(number);
    // Shows the bare amount; while the sweep is running, its next step replaces it with the
    // multiplied one.
    if (multiplyLabel) multiplyLabel->SetText(std::to_string(number));
}

void BonusScaleButton::SendLoadNextLevelEvent() { LoadNextLevelLater(*this); }

void BonusScaleButton::SendRestartLevelEvent() { LevelButton::SendRestartLevelEvent(); }

// ---------------------------------------------------------------- NoThanksButton

void NoThanksButton::SendLoadNextLevelEvent() {
    if (_tapped) return;
    _tapped = true;
    // A multiplier of 1 pays the announced amount unchanged, and through OnRewardTaken it also
    // stops the bonus indicator.
    AddCoinToTheCounterEvent::Send(1);
    LoadNextLevelLater(*this);
}

// ---------------------------------------------------------------- UiEndLevelControl

void UiEndLevelControl::Start() {
    SubscribeEvents();
    _subscribed = true;
}

void UiEndLevelControl::OnDestroy() {
    if (_subscribed) UnsubscribeEvents();
}

void UiEndLevelControl::SubscribeEvents() {
    AddCoinToTheCounterEvent::Subscribe({this, &UiEndLevelControl::PlayCounterAnimation});
}

void UiEndLevelControl::UnsubscribeEvents() {
    AddCoinToTheCounterEvent::Unsubscribe({this, &UiEndLevelControl::PlayCounterAnimation});
}

void UiEndLevelControl::OnEnable() {
    if (!RequireField(*this, noThanksButton, "noThanksButton")) return;
    noThanksButton->SetActive(false);
    _showNoThanks.Kill();
    // The callback captures this handle, not the component, and tests it when the delay ends, as
    // the button may be gone by then.
    engine::Ref<engine::Object> button = noThanksButton;
    _showNoThanks = engine::tween::DelayedCall(
                        kNoThanksHiddenSeconds,
                        [button] {
                            if (button) button->SetActive(true);
                        },
                        /*ignoreTimeScale=*/true)
                        .SetTarget(Owner());
}

// A show still pending from an earlier enable would come too early after the next one.
void UiEndLevelControl::OnDisable() { _showNoThanks.Kill(); }

void UiEndLevelControl::PlayCounterAnimation(int32_t /*multiply*/) {
    // Without this, a reward taken within the first six seconds would be followed by the no-thanks
    // button appearing again.
    _showNoThanks.Kill();
    if (noThanksButton) noThanksButton->SetActive(false);
    if (auto* animator = Owner().GetComponent<engine::anim::Animator>())
        animator->Play(kGemsFlyingState);
    else
        ReportSetupProblem(*this, "Animator", "is missing on the object: \"GemsFlying\" cannot play");
}

// ---------------------------------------------------------------- WinConfettiPlayer

void WinConfettiPlayer::Play() {
    for (const auto& effect : particles)
        if (effect) effect->Play();
}

}  // namespace Core
