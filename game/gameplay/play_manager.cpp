/*
 * Runs a level from the first tap to its win or loss by dispatching on one state each frame. A tap
 * in the waiting state starts the launch routine, which moves the jump starter for a fixed time
 * and then hands control to the current figure. From then on the state changes through calls from
 * outside: a death or an arrival at the finish ends play, and whichever comes first wins. After
 * the end, a tap asks once for the progression to be loaded.
 */
#include "game/gameplay/play_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "game/events/game_events.h"
#include "game/framework/setup_problem.h"
#include "game/gameplay/player.h"
#include "game/states/game_states.h"

namespace Core {

using engine::Vec3;

void PlayManager::UseThisInsteadOfAwake() { isLoadingLevel = false; }

void PlayManager::Start() {
    isStarted = true;
    RequireField(*this, player, "player");
    RequireField(*this, jumpStarter, "jumpStarter");
    RequireField(*this, jumpStarterFinishPos, "jumpStarterFinishPos");
    if (const std::string problem = moveCurve.Problem(); !problem.empty())
        ReportSetupProblem(*this, "moveCurve", problem);
}

void PlayManager::Update() {
    if (isStarted) UpdatState();
}

void PlayManager::UpdatState() {
    switch (state) {
        case State::WaitToStart: UpdateState_WaitToStart(); break;
        case State::Jumping: UpdateState_Jumping(); break;
        case State::Playing: UpdateState_Playing(); break;
        case State::Completed: UpdateState_Completed(); break;
        case State::Failed: UpdateState_Failed(); break;
        case State::Transition: break;
    }
}

// Taps are polled from the engine, not through the input manager, so a level plays the same with
// or without one.
void PlayManager::UpdateState_WaitToStart() {
    if (engine::input::Input::TapBeganThisFrame()) StartState_Jumping();
}

void PlayManager::UpdateState_Completed() {
    if (tapLoadsWhenCompleted) AskForReload();
}
void PlayManager::UpdateState_Failed() { AskForReload(); }

void PlayManager::AskForReload() {
    if (!engine::input::Input::TapBeganThisFrame() || isLoadingLevel) return;
    isLoadingLevel = true;  // before the send, so a handler that re-enters cannot ask twice
    LoadCurrentProgressionEvent::Send();
}

void PlayManager::StartState_WaitToStart() { state = State::WaitToStart; }

void PlayManager::StartState_Jumping() {
    // Leaving WaitToStart before the routine starts means a further tap cannot start a second
    // launch.
    state = State::Jumping;
    StartRoutine(IE_Jumping());
}

void PlayManager::StartState_Playing() {
    state = State::Playing;
    if (Player* current = player.Get()) current->StartPlay(startJumpPower);
}

void PlayManager::StartState_Completed() {
    // Set before the send, so a handler sees the level as completed and a second arrival or a late
    // death is ignored.
    state = State::Completed;
    PlayerWinEvent::Send();  // the game flow shows its win state
}
void PlayManager::StartState_Failed() {
    state = State::Failed;
    GameStateManager::OnCurrentFigureDied();  // the game flow shows its lose state
}

void PlayManager::SwitchPlayer(Player* newPlayer, engine::Vec2 jumpPower) {
    if (!newPlayer) {
        ReportSetupProblem(*this, "SwitchPlayer was given no figure");
        return;
    }
    // Passivating marks the old figure dead without calling OnPlayerKilled, so the hand-over does
    // not fail the level, and a later Kill on that figure returns early.
    if (Player* current = player.Get()) current->Pasifise();
    player = newPlayer;
    newPlayer->StartPlay(jumpPower);
}

void PlayManager::OnPlayerKilled() {
    if (state == State::Playing) StartState_Failed();
}

void PlayManager::OnPlayerReachedFinish() {
    if (state == State::Playing) StartState_Completed();
}

engine::Routine PlayManager::IE_Jumping() {
    float timer = 0.0f;
    const float launchDuration = kLaunchDuration;
    engine::Object* starter = jumpStarter.Get();
    // Taken once, because each step interpolates from this fixed start; the finish point is read
    // again every frame and may move.
    const Vec3 start = starter ? starter->Position() : Vec3(0.0f);
    while (timer < launchDuration) {
        timer += engine::Time::DeltaTime();
        // Fetched again after each wait, since the object may have gone meanwhile. Without a
        // starter or finish point nothing moves, but the timer still runs and play begins.
        starter = jumpStarter.Get();
        engine::Object* finishPoint = jumpStarterFinishPos.Get();
        if (starter && finishPoint) {
            // The last step can pass a time above 1 to the curve; the clamp keeps the starter
            // between its two ends whatever the curve returns.
            const float along = std::clamp(moveCurve.Evaluate(timer / launchDuration), 0.0f, 1.0f);
            const Vec3 finish = finishPoint->Position();
            starter->SetPosition(start + along * (finish - start));
            if (engine::render::SkinnedMeshRenderer* mesh = pillow.Get(); mesh && mesh->BlendShapeCount() > 0) {
                // Pressed while the starter is below the pressed height; a finish point at or below
                // that height leaves no span to relax over, so only a starter above it relaxes it.
                const float span = finish.y - kPillowPressedHeight;
                const float height = starter->Position().y - kPillowPressedHeight;
                // With the finish at height 3.66 the span is 2; a starter at 2.66 has height 1, so
                // the fraction is 0.5 and the weight below 50.
                float fraction = height <= 0.0f ? 0.0f : (span > 0.0f ? height / span : 1.0f);
                fraction = std::clamp(fraction, 0.0f, 1.0f);
                mesh->SetBlendShapeWeight(0, 100.0f + (0.0f - 100.0f) * fraction);
            }
        }
        co_await engine::EndOfFrame{};
    }
    StartState_Playing();
}

}  // namespace Core
