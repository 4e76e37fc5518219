/*
 * Reports arrival at the goal and progress towards it, both for PlayManager's current figure.
 * LevelFinish passes the win to PlayManager, whose Completed state then makes LevelProgress report
 * 1 even if the figure's root is short of the goal.
 */
#include "game/gameplay/level_finish.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/events/game_events.h"
#include "game/framework/setup_problem.h"
#include "game/gameplay/gameplay_names.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"

namespace Core {

void LevelFinish::OnTriggerStay(engine::physics::Collider& other) {
    if (isReached || PlayManager::IsNull()) return;
    engine::physics::Rigidbody* body = other.AttachedRigidbody();
    if (!body || !body->Owner().CompareTag(GameplayNames::kBodypartTag)) return;
    PlayManager& level = PlayManager::Instance();
    Player* current = level.player.Get();
    if (!current || !current->isAlive || FigureOf(other) != current) return;
    if (level.state != PlayManager::State::Playing) return;
    // Set before the calls below, so contacts that keep arriving cannot complete the level twice.
    isReached = true;
    level.OnPlayerReachedFinish();
    engine::content::Invoke(onReached);
}

void LevelProgress::Update() {
    if (PlayManager::IsNull()) return;
    PlayManager& level = PlayManager::Instance();
    const Player* current = level.player.Get();
    if (!current) return;
    // Taken once, so figures that take over later are measured from the same start.
    if (!_hasStart) {
        _hasStart = true;
        _startX = current->Owner().Position().x;
    }
    const engine::Object& goal = finish ? *finish.Get() : Owner();
    const float span = goal.Position().x - _startX;
    if (!(span > 0.0f)) {
        // _sent is still negative only on the first pass here, which limits the report to one.
        if (_sent < 0.0f) ReportSetupProblem(*this, "finish", "is not to the right of where the first figure waits");
        _sent = 0.0f;
        return;
    }
    // With a start at 2 and a goal at 42, a figure at 12 gives 10 / 40 = 0.25.
    const float ratio = std::clamp((current->Owner().Position().x - _startX) / span, 0.0f, 1.0f);
    _furthest = level.state == PlayManager::State::Completed ? 1.0f : std::max(_furthest, ratio);
    // The last clause lets the final step through: from 0.999 to 1 is less than kSendStep, yet the
    // bar must fill.
    if (_sent >= 0.0f && std::abs(_furthest - _sent) < kSendStep && !(_furthest == 1.0f && _sent < 1.0f)) return;
    _sent = _furthest;
    ProgressBarFillEvent::Send(progressBarId, _furthest, fillIndex);
}

}  // namespace Core
