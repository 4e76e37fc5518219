#include "game/gameplay/play_feedback.h"

#include "engine/core/engine.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "game/events/game_events.h"
#include "game/gameplay/hazards.h"
#include "game/gameplay/player.h"

namespace Core {

namespace {
bool Attached(const Player& player) {
    return player.isAttached && player.mainHingeJoint && player.mainHingeJoint->connectedBody;
}

int32_t BrokenGlass() {
    int32_t broken = 0;
    for (const GlassWall* wall : engine::Engine::Current().FindComponents<GlassWall>()) broken += wall->isBroken;
    return broken;
}
}  // namespace

void PlayFeedback::LateUpdate() {
    PlayManager* manager = PlayManager::IsNull() ? nullptr : &PlayManager::Instance();
    if (manager != _manager.Get()) {
        // A new level: nothing of it has happened yet.
        _manager = manager;
        _player = manager ? manager->player.Get() : nullptr;
        _wasAttached = false;
        _state = manager ? manager->state : PlayManager::State::WaitToStart;
        _brokenGlass = manager ? BrokenGlass() : 0;
    }
    if (!manager) return;

    using State = PlayManager::State;
    if (manager->state != _state) {
        if (manager->state == State::Completed) Send(winFeedback);
        if (manager->state == State::Failed) Send(failFeedback);
        _state = manager->state;
    }
    if (_state != State::Playing) return;

    Player* player = manager->player.Get();
    if (player != _player.Get()) {
        if (_player) Send(landingFeedback);  // a pillow handed control over
        _player = player;
        _wasAttached = player && Attached(*player);
    }
    const bool attached = player && Attached(*player);
    if (attached && !_wasAttached) Send(catchFeedback);
    _wasAttached = attached;

    const int32_t broken = BrokenGlass();
    if (broken > _brokenGlass) Send(glassFeedback);
    _brokenGlass = broken;
}

void PlayFeedback::Send(FeedbackType type) const {
    if (type != FeedbackType::None) FeedbackEvent::Send(type, speedRatio);
}

}  // namespace Core
