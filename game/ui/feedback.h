#pragma once
// Feedback texts: short labels that flash (fade in, hold, fade out) when something noteworthy
// happens. Each label shows one FeedbackType; a data asset gives each type a pool of wordings and
// colours, and each play picks one at random. FeedBackManager plays a type on every label of it,
// called directly or through FeedbackEvent.

#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/data_asset.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/events/event_enums.h"
#include "game/framework/singleton_mono.h"

namespace engine::ui {
class Text;
}

namespace Core {

// "VeryGood"; "" for a value outside the enumeration.
std::string_view FeedbackTypeName(FeedbackType type);

class FeedbackData {
public:
    std::string feedback;
    // Only r, g and b are shown; the fade drives the alpha.
    engine::Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
};

class Feedback {
public:
    FeedbackType feedbackType = FeedbackType::None;
    std::vector<FeedbackData> feedBackPool;
};

class FeedbackInfo : public engine::content::DataAsset {
public:
    // One entry per type.
    std::vector<Feedback> feedBacks;
};

class FeedBackText;

class FeedBackManager : public SingletonMono<FeedBackManager> {
public:
    static constexpr std::string_view kMissingFeedback = "No feedback defined in resources for key ";

    const FeedbackInfo* feedBackInfo = nullptr;

    // Built from the asset at set-up.
    const std::map<FeedbackType, Feedback>& FeedBacks();

    // Registers a label of a type that has a pool; otherwise logs the missing key and leaves it out.
    void Subscribe(FeedBackText& feedBackText);
    void Unsubscribe(FeedBackText& feedBackText);

    void ShowAndHideText(FeedbackType feedback, float speedRatio);
    // Plays `feedback` on every registered label of it, in registration order, the wording
    // followed directly by `additionalString`.
    void ShowAndHideText(FeedbackType feedback, const std::string& additionalString, float speedRatio);

    void SubscribeEvents();
    void UnsubscribeEvents();

    size_t RegisteredCount() const { return _feedbackTexts.size(); }

protected:
    void UseThisInsteadOfAwake() override;
    void OnDestroy() override;

private:
    void BuildFeedbacks();

    std::vector<engine::Ref<FeedBackText>> _feedbackTexts;
    std::map<FeedbackType, Feedback> _feedbacks;
    bool _built = false;
};

class FeedBackText : public engine::Component {
public:
    // Two plays closer than this in game time show only the first.
    static constexpr float kMinPlayInterval = 0.1f;

    FeedbackType feedBackType = FeedbackType::None;
    engine::Ref<engine::ui::Text> text;
    // This label's pool, copied from the manager when it registers.
    Feedback feedback;

    void PlayFeedback(float speedRatio, const std::string& additionalString);

    bool IsFading() const { return static_cast<bool>(_showAndHideRoutine); }

protected:
    void Start() override;
    void OnDestroy() override;
    void OnDisable() override;

    // The fade at speed ratio `speedRatio`: in at 4 x ratio alpha per second, hold 0.4 / ratio
    // seconds, out at the same rate. Subclasses may replace the animation; theirs ends with
    // FadeEnded().
    virtual engine::Routine MakeAnimRoutine(float speedRatio);
    void FadeEnded() { _showAndHideRoutine = {}; }
    // Seconds at speed ratio 1 that a shown label holds before it goes.
    static constexpr float kHoldSeconds = 0.4f;

private:
    double _lastTime = -1.0e300;
    engine::RoutineHandle _showAndHideRoutine;
    // Wordings are picked from a stream of the label's own: a flash of praise must not shift the
    // numbers play draws from the run's generator (the figure's kicks).
    std::mt19937_64 _pick;
};

// A label that never shows the world through its letters: it pops in by scale at full opacity,
// holds and shrinks away, where the plain label fades its alpha in and out.
class PopFeedBackText : public FeedBackText {
public:
    // Seconds at speed ratio 1 of the growth and of the shrink; the hold is the plain label's.
    float popSeconds = 0.15f;
    // The scale the growth overshoots to before it settles at 1.
    float overshoot = 1.15f;

protected:
    void OnDisable() override;
    engine::Routine MakeAnimRoutine(float speedRatio) override;

private:
    void Hide();
};

}  // namespace Core
