#pragma once
// The level play controller: the level's small state machine from the first tap to its end, the
// figure controlled now, and the launch from the jump starter.

#include <cstdint>

#include "engine/anim/animation_curve.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/framework/singleton_mono.h"

namespace engine::render {
class SkinnedMeshRenderer;
}

namespace Core {

class Player;

class PlayManager : public SingletonMono<PlayManager> {
public:
    enum class State : int32_t {
        WaitToStart = 0,
        Jumping = 1,
        Playing = 2,
        Completed = 3,
        Failed = 4,
        Transition = 5,  // declared; nothing enters it
    };

    State state = State::WaitToStart;
    bool isStarted = false;  // set on the first frame; the state handling waits for it
    engine::Ref<Player> player;
    engine::Ref<engine::Object> jumpStarter;
    engine::Ref<engine::Object> jumpStarterFinishPos;
    // The start pillow; blend shape 0 is its pressed-in shape (weight 0..100).
    engine::Ref<engine::render::SkinnedMeshRenderer> pillow;
    engine::anim::AnimationCurve moveCurve;  // over normalised launch time
    engine::Vec2 startJumpPower{0.0f};       // m/s given to the hips at the end of the launch
    bool isLoadingLevel = false;
    // A tap in Completed asks for the next level. Off where the win screen's own buttons move on,
    // so a tap meant for them (the bonus, paid before a delayed load) does not cut them short.
    bool tapLoadsWhenCompleted = true;

    // Length of the launch, seconds of frame time.
    static constexpr float kLaunchDuration = 1.0f;
    // Below this height of the jump starter the start pillow stays fully pressed.
    static constexpr float kPillowPressedHeight = 1.66f;

    void UpdatState();
    void UpdateState_WaitToStart();
    void UpdateState_Jumping() {}
    void UpdateState_Playing() {}
    void UpdateState_Completed();
    void UpdateState_Failed();

    void StartState_WaitToStart();
    void StartState_Jumping();
    void StartState_Playing();
    // Sends PlayerWinEvent.
    void StartState_Completed();
    void StartState_Failed();

    // Passivates the current figure and starts `newPlayer`; the state stays as it is.
    void SwitchPlayer(Player* newPlayer, engine::Vec2 jumpPower);
    // Playing -> Failed; any other state stays.
    void OnPlayerKilled();
    // Playing -> Completed; any other state stays, so a win after the death changes nothing.
    void OnPlayerReachedFinish();

protected:
    void UseThisInsteadOfAwake() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine IE_Jumping();
    void AskForReload();
};

}  // namespace Core
