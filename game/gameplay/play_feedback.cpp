/*
 * Turns the frame's play cues into feedback events in LateUpdate; cues that fall in the same frame
 * each send their own, the win first and broken glass last.
 */
#include "game/gameplay/play_feedback.h"

#include "game/events/game_events.h"
#include "game/gameplay/play_watcher.h"

namespace Core {

void PlayFeedback::LateUpdate() {
    const PlayCues& cues = PlayWatcher::ThisFrame();
    if (cues.won) Send(winFeedback);
    if (cues.died) Send(failFeedback);
    if (cues.landed) Send(landingFeedback);
    if (cues.caught) Send(catchFeedback);
    if (cues.glassBroke) Send(glassFeedback);
}

void PlayFeedback::Send(FeedbackType type) const {
    if (type != FeedbackType::None) FeedbackEvent::Send(type, speedRatio);
}

}  // namespace Core
