#pragma once
// The game flow machine of one level: waiting for the first tap, playing, won and lost. The
// states announce themselves on the event bus; the start state waits for the input manager's tap,
// the playing state ends in the win state on PlayerWinEvent or in the lose state on a death.
// The playing state's exit (which in this game runs when the scene holding the manager is
// unloaded) sends LevelEndedEvent, ProgressionEvent and GamePlayingEndedEvent.

#include "engine/core/handle.h"
#include "game/states/behaviour_process.h"

namespace Core {

class InputManager;

class GameStateManager : public BehaviourProcessor {
public:
    // The manager that last came to its first frame; reads as null once it is destroyed.
    static inline engine::Ref<GameStateManager> Instance;

    // For the gameplay, when the current figure dies: the live manager, if it is playing, moves to
    // GameLoseState. Otherwise nothing happens.
    static void OnCurrentFigureDied();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // PlayerWinEvent: a manager that is playing moves to GameWinState; in any other state nothing.
    void OnPlayerWin();
    // The current state, when it is a T that is not on its way out.
    template <class T>
    T* CurrentIf();
};

class GameState : public BehaviourProcess {};

class GameStartState : public GameState {
public:
    void InitState() override;
    void OnEnter() override;
    void OnExit() override;
    void ConnectSignals() override;
    void DisconnectSignals() override;

private:
    void OnTap();

    engine::Ref<InputManager> _inputManager;
};

class GamePlayingState : public GameState {
public:
    void InitState() override {}
    void OnEnter() override;
    void OnExit() override;
};

class GameWinState : public GameState {
public:
    static constexpr const char* kEnterLog = "Game win state";
    // The camera blend to the won-level view, seconds.
    static constexpr float kCameraBlendTime = 0.5f;

    void InitState() override {}
    void OnEnter() override;
    void OnExit() override {}
};

class GameLoseState : public GameState {
public:
    // The camera blend to the lost-level view, seconds.
    static constexpr float kCameraBlendTime = 0.5f;

    void InitState() override {}
    void OnEnter() override;
    void OnExit() override {}
};

}  // namespace Core
