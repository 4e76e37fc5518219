#include "game/gameplay/kick_guide.h"

#include "engine/input/input.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "game/events/game_events.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"
#include "game/ui/guides.h"

namespace Core {

namespace {
GuidesManager* Guides() { return GuidesManager::IsNull() ? nullptr : &GuidesManager::Instance(); }
}  // namespace

void KickGuide::Start() {
    ProgressionStatusEventArgs status;
    ProgressionStatusEvent::Send(status);
    // The main progression only counts up, so 0 is the very first level a player meets.
    const bool firstLevel = status.levelIndex == 0;
    if (!firstLevel) {
        _kick.step = Step::Done;
        _letGo.step = Step::Done;
        return;
    }
    if (MaterialAnimator* animator = pulse.Get()) {
        animator->StartAnimation();
        _pulsing = true;
    }
}

void KickGuide::Update() {
    if (PlayManager::IsNull()) return;
    PlayManager& manager = PlayManager::Instance();
    const Player* player = manager.player.Get();
    if (_pulsing && player && player->isAttached) {
        if (MaterialAnimator* animator = pulse.Get()) animator->StopAnimation();
        _pulsing = false;
    }
    if (manager.state != PlayManager::State::Playing) {
        if (manager.state == PlayManager::State::Completed || manager.state == PlayManager::State::Failed) {
            Finish(_kick, guideId);
            Finish(_letGo, letGoGuideId);
        }
        return;
    }
    const bool tapped = engine::input::Input::TapBeganThisFrame();
    // The figure may have let go on this very tap before this update runs.
    const bool hanging = (player && player->isAttached) || _wasAttached;
    _wasAttached = player && player->isAttached;
    UpdateLetGo(player, tapped);
    UpdateKick(player, tapped, hanging);
}

void KickGuide::UpdateLetGo(const Player* player, bool tapped) {
    if (_letGo.step == Step::Done) return;
    const bool attached = player && player->isAttached;
    if (_letGo.step == Step::Showing) {
        // The player's tap throws the figure on; a death on the ring lets it go as well.
        if (tapped || !attached) Finish(_letGo, letGoGuideId);
        return;
    }
    if (attached) Show(_letGo, letGoGuideId);
}

void KickGuide::UpdateKick(const Player* player, bool tapped, bool hanging) {
    if (_kick.step == Step::Done) return;
    const bool attached = player && player->isAttached;
    if (_kick.step == Step::Showing) {
        if (tapped || attached) Finish(_kick, guideId);
        return;
    }
    // Hanging, a tap lets go; only a tap in the air is the kick itself, after which the player
    // needs no telling any more.
    if (tapped && !hanging) {
        _kick.step = Step::Done;
        return;
    }
    const engine::physics::Rigidbody* hips = player ? player->hipsRigidBody.Get() : nullptr;
    if (!hips || attached || tapped || hips->Velocity().y > 0.0f) return;
    Show(_kick, guideId);
}

void KickGuide::Show(Teaching& teaching, const std::string& id) {
    teaching.step = Step::Showing;
    teaching.shown = true;
    if (GuidesManager* guides = Guides()) guides->Activate(id);
}

void KickGuide::Finish(Teaching& teaching, const std::string& id) {
    if (teaching.step == Step::Showing)
        if (GuidesManager* guides = Guides()) guides->Complete(id);
    teaching.step = Step::Done;
}

}  // namespace Core
