/*
 * Drives one level from the first tap to its result. The manager creates the start state, a tap
 * moves it to playing, and a win event or a death moves playing to the matching end state. States
 * act mostly by sending events on enter and exit, so the order of those calls is the order
 * listeners see.
 */
#include "game/states/game_states.h"

#include "engine/core/log.h"
#include "game/events/game_events.h"
#include "game/input/input_manager.h"

namespace Core {

void GameStateManager::Start() {
    // Set before the start state is created, because its OnEnter sends GameStartedEvent and a
    // listener may look for the manager.
    Instance = this;
    CreateBehaviour<GameStartState>();
    PlayerWinEvent::Subscribe({this, &GameStateManager::OnPlayerWin});
}

void GameStateManager::OnDestroy() {
    PlayerWinEvent::Unsubscribe({this, &GameStateManager::OnPlayerWin});
    // The base call exits the current state; without it a level unloaded during play would not
    // send its end events.
    BehaviourProcessor::OnDestroy();
}

template <class T>
T* GameStateManager::CurrentIf() {
    // An object waiting for destruction still exists until the frame ends, so it must be ruled out
    // explicitly.
    if (IsDestroyPending()) return nullptr;
    auto* state = dynamic_cast<T*>(currentBehaviour.Get());
    return state && !state->IsDestroyPending() ? state : nullptr;
}

void GameStateManager::OnCurrentFigureDied() {
    GameStateManager* manager = Instance.Get();
    if (manager && manager->CurrentIf<GamePlayingState>()) manager->ChangeBehaviour<GameLoseState>();
}

// A win and a death in one frame give one result: the first leaves GamePlayingState, and the
// second finds no playing state.
void GameStateManager::OnPlayerWin() {
    if (CurrentIf<GamePlayingState>()) ChangeBehaviour<GameWinState>();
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

void GameWinState::OnEnter() {
    engine::log::Info(kEnterLog);
    SetScreenEvent::Send(ScreenCode::LevelEndWin);
    CameraChangeEvent::Send(CameraCode::LevelWin, kCameraBlendTime);
}

void GameLoseState::OnEnter() {
    SetScreenEvent::Send(ScreenCode::LevelEndFail);
    CameraChangeEvent::Send(CameraCode::LevelLose, kCameraBlendTime);
}

}  // namespace Core
