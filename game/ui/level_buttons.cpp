/*
 * A click reaches UIButton::OnPointerClick, which drops the pointer data and calls the subclass's
 * OnClick; that override, like LevelButton's directly callable methods, only sends static events
 * and keeps no state.
 */
#include "game/ui/level_buttons.h"

#include "game/events/game_events.h"

namespace Core {

void UIButton::OnPointerClick(const engine::ui::PointerEventData& /*data*/) { OnClick(); }

void LevelButton::SendLoadNextLevelEvent() { LoadCurrentProgressionEvent::Send(); }

void LevelButton::SendRestartLevelEvent() { LoadCurrentProgressionEvent::Send(); }

void NextLevelButton::OnClick() { LoadCurrentProgressionEvent::Send(); }

void RetryLevelButton::OnClick() { LoadCurrentProgressionEvent::Send(); }

void SendProgressionNextLevelButton::OnClick() {
    NextLevelButton::OnClick();
    ProgressionEvent::Send();
}

}  // namespace Core
