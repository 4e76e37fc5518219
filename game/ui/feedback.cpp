/*
 * Shows short wordings on text labels when a FeedbackEvent asks for a feedback type. The manager
 * indexes the entries of its info asset by type, and each label registers on Start and is handed
 * the entry for its type. An event then reaches every registered label of that type, which picks a
 * random wording from its pool and starts a routine that shows and hides it. The popping label
 * keeps this path but animates its scale instead of fading.
 */
#include "game/ui/feedback.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/events/game_events.h"
#include "game/framework/setup_problem.h"

namespace Core {

// The enum value is the index into kNames, so the table must keep the enum's order, counted from
// 0. For example 2 gives "Good", while -1 or 24 lies outside the 24 names and gives an empty view.
std::string_view FeedbackTypeName(FeedbackType type) {
    static constexpr std::string_view kNames[] = {"None",
                                                  "VeryGood",
                                                  "Good",
                                                  "Fine",
                                                  "WashingDishesSuccess",
                                                  "WashingDishesFail",
                                                  "CleaningWindowSuccess",
                                                  "CleaningWindowFail",
                                                  "CleaningFloorSuccess",
                                                  "CleaningFloorFail",
                                                  "Bad",
                                                  "Success",
                                                  "Warning",
                                                  "Fail",
                                                  "Accomplishment1",
                                                  "Accomplishment2",
                                                  "Accomplishment3",
                                                  "Win",
                                                  "Lose",
                                                  "PlayerLowHealth",
                                                  "EnemyLowHealth",
                                                  "Fever",
                                                  "PlayerLoseHealth",
                                                  "EnemyLoseHealth"};
    const auto index = static_cast<int32_t>(type);
    if (index < 0 || static_cast<size_t>(index) >= std::size(kNames)) return "";
    return kNames[index];
}

// ------------------------------------------------------------------ manager

void FeedBackManager::UseThisInsteadOfAwake() {
    BuildFeedbacks();
    _feedbackTexts.clear();
    SubscribeEvents();
}

void FeedBackManager::OnDestroy() { UnsubscribeEvents(); }

void FeedBackManager::BuildFeedbacks() {
    // Set before the asset is checked, so with no asset FeedBacks() returns the empty map instead
    // of building and reporting again for every label.
    _built = true;
    _feedbacks.clear();
    if (!feedBackInfo) {
        ReportSetupProblem(*this, "feedBackInfo", "is not set; no label has feedback to show");
        return;
    }
    for (const Feedback& entry : feedBackInfo->feedBacks) {
        if (_feedbacks.contains(entry.feedbackType)) {
            engine::log::Error("FeedbackInfo '{}': feedBacks lists {} more than once; the first entry is used",
                               feedBackInfo->ResourcePath(), FeedbackTypeName(entry.feedbackType));
            continue;
        }
        _feedbacks.emplace(entry.feedbackType, entry);
    }
}

// Builds on first use, so a label that subscribes before the manager's set-up still finds its
// entry.
const std::map<FeedbackType, Feedback>& FeedBackManager::FeedBacks() {
    if (!_built) BuildFeedbacks();
    return _feedbacks;
}

void FeedBackManager::Subscribe(FeedBackText& feedBackText) {
    // FeedBacks() has to run before _feedbacks is used directly below, because it may be the call
    // that fills the map. A label whose type has no entry is logged and stays unregistered, so
    // events pass it by.
    const auto found = FeedBacks().find(feedBackText.feedBackType);
    if (found == _feedbacks.end()) {
        engine::log::Error("{}{}", kMissingFeedback, FeedbackTypeName(feedBackText.feedBackType));
        return;
    }
    // Assigned before the duplicate check: subscribing again refreshes the label's entry without
    // listing it twice.
    feedBackText.feedback = found->second;
    for (const engine::Ref<FeedBackText>& registered : _feedbackTexts)
        if (registered.Get() == &feedBackText) return;
    _feedbackTexts.emplace_back(&feedBackText);
}

void FeedBackManager::Unsubscribe(FeedBackText& feedBackText) {
    // Also drops references to labels that are already gone.
    std::erase_if(_feedbackTexts, [&](const engine::Ref<FeedBackText>& registered) {
        return registered.Get() == &feedBackText || !registered;
    });
}

void FeedBackManager::ShowAndHideText(FeedbackType feedback, float speedRatio) {
    ShowAndHideText(feedback, std::string(), speedRatio);
}

void FeedBackManager::ShowAndHideText(FeedbackType feedback, const std::string& additionalString, float speedRatio) {
    // A copy: a label may go away while the others play.
    const std::vector<engine::Ref<FeedBackText>> labels = _feedbackTexts;
    for (const engine::Ref<FeedBackText>& entry : labels)
        if (FeedBackText* label = entry.Get(); label && label->feedBackType == feedback)
            label->PlayFeedback(speedRatio, additionalString);
}

void FeedBackManager::SubscribeEvents() {
    // The signature given to Of selects the overload, so the event can be raised with or without
    // additional text. UnsubscribeEvents builds the same two handlers; keep the pairs in step.
    FeedbackEvent::Subscribe(EventHandler::Of<void(FeedbackType, float)>(this, &FeedBackManager::ShowAndHideText));
    FeedbackEvent::Subscribe(
        EventHandler::Of<void(FeedbackType, const std::string&, float)>(this, &FeedBackManager::ShowAndHideText));
}

void FeedBackManager::UnsubscribeEvents() {
    FeedbackEvent::Unsubscribe(EventHandler::Of<void(FeedbackType, float)>(this, &FeedBackManager::ShowAndHideText));
    FeedbackEvent::Unsubscribe(
        EventHandler::Of<void(FeedbackType, const std::string&, float)>(this, &FeedBackManager::ShowAndHideText));
}

// ------------------------------------------------------------------ label

void FeedBackText::Start() {
    _pick.seed(engine::random::DerivedSeed("FeedBackText:" + ObjectPath(Owner())));
    if (!FeedBackManager::IsNull()) FeedBackManager::Instance().Subscribe(*this);
}

void FeedBackText::OnDestroy() {
    // The manager may be gone before its labels when a scene is torn down, hence the check.
    if (!FeedBackManager::IsNull()) FeedBackManager::Instance().Unsubscribe(*this);
}

void FeedBackText::OnDisable() {
    // The engine stops the fade with the object.
    _showAndHideRoutine = {};
}

void FeedBackText::PlayFeedback(float speedRatio, const std::string& additionalString) {
    // A label on a hidden screen (the win has replaced the gameplay screen) has nobody to show to.
    if (!Owner().ActiveInHierarchy()) return;
    const double now = engine::Time::TimeSinceStart();
    if (std::abs(_lastTime - now) < kMinPlayInterval) return;
    // Recorded before the pool and widget checks, so a call that ends at either of them still
    // starts the minimum interval. A call on an inactive label does not.
    _lastTime = now;
    if (feedback.feedBackPool.empty()) return;
    engine::ui::Text* widget = text.Get();
    if (!widget) {
        ReportSetupProblem(*this, "text", "is not set; the feedback is not shown");
        return;
    }
    // The distribution includes both ends, hence size - 1. The empty-pool return above is what
    // keeps that subtraction from wrapping around.
    const auto pick = std::uniform_int_distribution<size_t>(0, feedback.feedBackPool.size() - 1)(_pick);
    const FeedbackData& chosen = feedback.feedBackPool[static_cast<size_t>(pick)];
    // Only the colour's x, y and z come from the pool; alpha starts at 0 for the fade to raise.
    widget->color = engine::Vec4(chosen.color.x, chosen.color.y, chosen.color.z, 0.0f);
    widget->SetText(chosen.feedback + additionalString);

    // Written as a negated comparison so that NaN is caught along with zero and negative ratios.
    // The routines divide by this value.
    if (!(speedRatio > 0.0f) || !std::isfinite(speedRatio)) {
        WarnSetupProblem(*this, fmt::format("speed ratio {} is not above 0; played at 1", speedRatio));
        speedRatio = 1.0f;
    }
    // Scaled time drives the fade, so dividing by the scale keeps its real-time pace in slow
    // motion. At a scale of 0 the fade waits for the game to run again.
    const float timeScale = engine::Time::TimeScale();
    // At speed ratio 1 and time scale 0.5 the ratio is 2: the fade adds 4 * 2 * 0.5 = 4 alpha per
    // real second, the same as at normal speed. The scale is read once here, so a later change
    // does not adjust a fade already running.
    const float ratio = timeScale > 0.0f ? speedRatio / timeScale : speedRatio;
    // A fade already running starts over, so the new wording fades in instead of being lost.
    if (_showAndHideRoutine) StopRoutine(_showAndHideRoutine);
    _showAndHideRoutine = StartRoutine(MakeAnimRoutine(ratio));
}

engine::Routine FeedBackText::MakeAnimRoutine(float speedRatio) {
    engine::ui::Text* widget = text.Get();
    if (!widget) {
        FadeEnded();
        co_return;
    }
    // At ratio 1 alpha rises by 4 a second, so a fade takes about a quarter of a second. The text
    // reference is tested again after each wait because the widget can be destroyed meanwhile, and
    // the raw pointer must not be used then. Alpha is not clamped: steps of 0.4 go 0.4, 0.8, 1.2,
    // and the way down ends below 0.
    while (text && widget->color.w < 1.0f) {
        widget->color.w += engine::Time::DeltaTime() * 4.0f * speedRatio;
        co_await engine::NextFrame{};
    }
    co_await engine::Seconds(kHoldSeconds / speedRatio);
    while (text && widget->color.w >= 0.0f) {
        widget->color.w -= engine::Time::DeltaTime() * 4.0f * speedRatio;
        co_await engine::NextFrame{};
    }
    // Reached even when the widget vanished part way, since the loops then simply end.
    FadeEnded();
}

// ------------------------------------------------------------------ popping label

void PopFeedBackText::OnDisable() {
    FeedBackText::OnDisable();
    // A routine stopped half way leaves the label at some partial scale and fully opaque; this
    // resets both.
    Hide();
}

void PopFeedBackText::Hide() {
    if (engine::ui::Text* widget = text.Get()) widget->color.w = 0.0f;
    Owner().SetLocalScale(engine::Vec3(1.0f));
}

engine::Routine PopFeedBackText::MakeAnimRoutine(float speedRatio) {
    engine::ui::Text* widget = text.Get();
    if (!widget) {
        FadeEnded();
        co_return;
    }
    // The floor of 0.01 keeps pop above zero for the divisions by it below.
    const float pop = std::max(popSeconds, 0.01f) / speedRatio;
    // PlayFeedback left alpha at 0; here the scale does the appearing, so the text is opaque from
    // the start.
    widget->color.w = 1.0f;
    // Up past full size in the first two thirds of the growth, back to it in the last.
    for (float t = 0.0f; t < pop && text; t += engine::Time::DeltaTime()) {
        const float u = t / pop;
        // With overshoot 1.2 the scale is 0.6 at u = 1/3 and 1.2 at u = 2/3, where both branches
        // agree, then 1.1 at u = 5/6, heading for 1 at u = 1.
        const float scale = u < 2.0f / 3.0f ? overshoot * u * 1.5f : overshoot + (1.0f - overshoot) * (u * 3.0f - 2.0f);
        Owner().SetLocalScale(engine::Vec3(scale, scale, 1.0f));
        co_await engine::NextFrame{};
    }
    // The loop stops once t reaches pop, so its last scale is usually a little off 1; this settles
    // it before the hold.
    Owner().SetLocalScale(engine::Vec3(1.0f));
    co_await engine::Seconds(kHoldSeconds / speedRatio);
    for (float t = 0.0f; t < pop && text; t += engine::Time::DeltaTime()) {
        const float scale = 1.0f - t / pop;
        Owner().SetLocalScale(engine::Vec3(scale, scale, 1.0f));
        co_await engine::NextFrame{};
    }
    // Alpha goes to 0 together with the return to full scale, with no wait between, so the
    // shrunken label does not flash up at full size.
    Hide();
    FadeEnded();
}

}  // namespace Core
