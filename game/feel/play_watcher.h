#pragma once
// What happened in play this frame, read from the level play controller without touching it:
// the launch, a kick, a catch, a release, a pillow's hand-over, broken glass, a fist punching, the
// win and a death. The sound and juice components each keep one and poll it after every frame;
// it follows whichever controller is current, so it may sit in any scene of the stack.

#include <cstdint>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/gameplay/play_manager.h"

namespace Core {

class Player;

struct PlayCues {
    bool launched = false;
    bool kicked = false;
    bool caught = false;
    bool released = false;
    bool landed = false;  // a pillow handed control to the next figure
    bool glassBroke = false;
    bool fistPunched = false;
    bool won = false;
    bool died = false;
    // Valid with the cues that need them.
    engine::Vec3 hips{0.0f};         // the current figure's hips
    engine::Vec3 attachPoint{0.0f};  // the figure's grabbing point
};

class PlayWatcher {
public:
    // Cues since the previous call; nothing on the first call for a new controller.
    PlayCues Poll();

private:
    void Reset(PlayManager* manager);

    engine::Ref<PlayManager> _manager;
    engine::Ref<Player> _player;
    engine::RoutineHandle _kick;
    bool _wasAttached = false;
    PlayManager::State _state = PlayManager::State::WaitToStart;
    int32_t _brokenGlass = 0;
    int32_t _openFists = 0;
};

}  // namespace Core
