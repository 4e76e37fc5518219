#include "game/states/game_states.h"

#include "engine/core/log.h"
#include "game/events/game_events.h"
#include "game/input/input_manager.h"

namespace Core {

void GameStateManager::Start() {
    Instance = this;
    CreateBehaviour<GameStartState>();
}

void GameStateManager::OnCurrentFigureDied() {
    GameStateManager* manager = Instance.Get();
    if (!manager || manager->IsDestroyPending()) return;
    auto* playing = dynamic_cast<GamePlayingState*>(manager->currentBehaviour.Get());
    if (!playing || playing->IsDestroyPending()) return;
    manager->ChangeBehaviour<GameLoseState>();
}

void GameStartState::InitState() { _inputManager = &InputManager::Instance(); }

void GameStartState::OnEnter() { GameStartedEvent::Send(); }

void GameStartState::OnExit() { SetScreenEvent::Send(ScreenCode::GamePlay); }

void GameStartState::ConnectSignals() {
    if (InputManager* manager = _inputManager.Get()) manager->OnTap.Add({this, &GameStartState::OnTap});
}

void GameStartState::DisconnectSignals() {
    if (InputManager* manager = _inputManager.Get()) manager->OnTap.Remove({this, &GameStartState::OnTap});
}

void GameStartState::OnTap() { BehaviourProcessor->ChangeBehaviour<GamePlayingState>(); }

void GamePlayingState::OnEnter() { GameStartedPlayingEvent::Send(); }

void GamePlayingState::OnExit() {
    LevelEndedEvent::Send();
    ProgressionEvent::Send();
    GamePlayingEndedEvent::Send();
}

void GameWinState::OnEnter() { engine::log::Info(kEnterLog); }

void GameLoseState::OnEnter() {
    SetScreenEvent::Send(ScreenCode::LevelEndFail);
    CameraChangeEvent::Send(CameraCode::LevelLose, kCameraBlendTime);
}

}  // namespace Core
