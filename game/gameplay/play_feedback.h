#pragma once
// Praise and sympathy in play. The gameplay components stay silent about how a run goes; this one
// reads the frame's play cues (PlayWatcher) and sends FeedbackEvent when the current figure
// catches an apparatus, a pillow hands control to the next figure, a glass wall breaks, the level
// is won, or the figure dies. It may sit in any scene of the stack.

#include <cstdint>

#include "engine/core/component.h"
#include "game/events/event_enums.h"

namespace Core {

class PlayFeedback : public engine::Component {
public:
    FeedbackType catchFeedback = FeedbackType::Good;
    FeedbackType landingFeedback = FeedbackType::VeryGood;
    FeedbackType glassFeedback = FeedbackType::Good;
    FeedbackType winFeedback = FeedbackType::VeryGood;
    FeedbackType failFeedback = FeedbackType::Fail;
    // Passed on with every send: how fast the label shows and fades (1 as designed).
    float speedRatio = 1.0f;

protected:
    void LateUpdate() override;

private:
    void Send(FeedbackType type) const;
};

}  // namespace Core
