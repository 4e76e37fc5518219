/*
 * Writes a level label from the progression's answer and, separately, keeps an object's scale
 * swinging between two sizes while it is enabled.
 */
#include "game/ui/level_text.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "game/events/game_events.h"
#include "game/framework/setup_problem.h"
#include "game/ui/generic_text.h"

namespace Core {

void LevelText::Awake() {
    if (!genericText) genericText = Owner().GetComponent<GenericText>();
    if (!genericText) ReportSetupProblem(*this, "genericText", "is not set and no GenericText is on the object");
}

void LevelText::Refresh() {
    GenericText* target = genericText.Get();
    if (!target) return;
    // Stays 0 when no progression answers (a UI scene played alone).
    ProgressionStatusEventArgs status;
    // The handlers fill `status` in place, so it is read only after Send returns: an index of 2
    // gives "LEVEL 3".
    ProgressionStatusEvent::Send(status);
    target->SetText(prefix + std::to_string(status.levelIndex + 1));
}

void UIPulse::OnEnable() {
    _restScale = Owner().LocalScale();
    engine::tween::Scale(Owner(), _restScale * scale, duration)
        .SetEase(engine::tween::Ease::InOutSine)
        .SetLoops(-1, engine::tween::LoopType::Yoyo);
}

void UIPulse::OnDisable() {
    // The tween is killed first so that it cannot write over the restored scale. Without the
    // restore, the next OnEnable would take a mid-beat size as the resting one.
    engine::tween::KillAll(Owner());
    Owner().SetLocalScale(_restScale);
}

}  // namespace Core
