#pragma once
// What happened in play this frame, read from the level play controller without touching it:
// the launch, a kick, a catch, a release, a pillow's hand-over, broken glass, a fist punching, the
// win and a death. It follows whichever controller is current. The feedback, sound and juice
// components all read `ThisFrame()`, so the play is read once a frame however many listen.

#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/gameplay/play_manager.h"

namespace Core {

class FistBox;
class GlassWall;
class Pillow;
class Player;

struct PlayCues {
    bool launched = false;
    bool kicked = false;
    bool caught = false;
    bool released = false;
    bool landed = false;         // a pillow handed control to the next figure
    bool touchedPillow = false;  // the figure came down on a pillow (which hands over once squashed)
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

    // The cues of the current frame, polled by the first caller of the frame.
    static const PlayCues& ThisFrame();

private:
    void Reset(PlayManager* manager);
    int32_t BrokenGlass() const;
    int32_t OpenFists() const;
    int32_t ActivatedPillows() const;

    engine::Ref<PlayManager> _manager;
    engine::Ref<Player> _player;
    engine::RoutineHandle _kick;
    bool _wasAttached = false;
    PlayManager::State _state = PlayManager::State::WaitToStart;
    int32_t _brokenGlass = 0;
    int32_t _openFists = 0;
    int32_t _activatedPillows = 0;
    // The level's glass walls, fist boxes and pillows, found once when its controller is first seen (they
    // come with the level scene and never later).
    std::vector<engine::Ref<GlassWall>> _glassWalls;
    std::vector<engine::Ref<FistBox>> _fistBoxes;
    std::vector<engine::Ref<Pillow>> _pillows;
};

}  // namespace Core
