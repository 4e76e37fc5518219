/*
 * Runs a one-way guide from Waiting through Showing to Done, polled each frame against
 * PlayManager's state and the current figure. Finish closes it from any step, and Done is never
 * left again.
 */
#include "game/gameplay/kick_guide.h"

#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "game/events/game_events.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"
#include "game/gameplay/tap.h"
#include "game/ui/guides.h"

namespace Core {

namespace {
GuidesManager* Guides() { return GuidesManager::IsNull() ? nullptr : &GuidesManager::Instance(); }
}  // namespace

void KickGuide::Start() {
    ProgressionStatusEventArgs status;
    // The event is sent to be answered: levelIndex is read back from status right after the send.
    ProgressionStatusEvent::Send(status);
    _firstLevel = status.levelIndex == 0;
    if (!_firstLevel) _step = Step::Done;
    if (MaterialAnimator* animator = pulse.Get(); animator && _firstLevel) {
        animator->StartAnimation();
        _pulsing = true;
    }
}

void KickGuide::Update() {
    if (PlayManager::IsNull()) return;
    PlayManager& manager = PlayManager::Instance();
    Player* player = manager.player.Get();
    // Handled before the Done check, so the pulse still stops on the first catch when the guide
    // has already ended.
    if (_pulsing && player && player->isAttached) {
        if (MaterialAnimator* animator = pulse.Get()) animator->StopAnimation();
        _pulsing = false;
    }
    if (_step == Step::Done) return;
    if (manager.state != PlayManager::State::Playing) {
        if (manager.state == PlayManager::State::Completed || manager.state == PlayManager::State::Failed) Finish();
        return;
    }
    const bool tapped = TapBeganThisFrame();
    if (_step == Step::Showing) {
        if (tapped || (player && player->isAttached)) Finish();
        return;
    }
    // The first tap in play is a kick: the player needs no telling any more.
    if (tapped) {
        _step = Step::Done;
        return;
    }
    engine::physics::Rigidbody* hips = player ? player->hipsRigidBody.Get() : nullptr;
    // A vertical speed of exactly 0 counts as the top; only a rising figure keeps the guide
    // waiting.
    if (!hips || player->isAttached || hips->Velocity().y > 0.0f) return;
    _step = Step::Showing;
    _shown = true;
    if (GuidesManager* guides = Guides()) guides->Activate(guideId);
}

void KickGuide::Finish() {
    // A guide that was never activated is not completed.
    if (_step == Step::Showing)
        if (GuidesManager* guides = Guides()) guides->Complete(guideId);
    _step = Step::Done;
}

}  // namespace Core
