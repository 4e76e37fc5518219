/*
 * Turns the level's current condition into one-frame cues by comparing it with a snapshot kept
 * from the previous poll. ThisFrame shares a single watcher among its callers and polls at most
 * once per frame. Poll compares state, figure, hold, kick and counts, storing each new value as it
 * goes. When the controller changes, Reset takes a new snapshot instead, so what already holds at
 * that moment raises no cue.
 */
#include "game/gameplay/play_watcher.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "game/gameplay/hazards.h"
#include "game/gameplay/pillow.h"
#include "game/gameplay/player.h"

namespace Core {

namespace {
// The flag alone is not enough: a figure whose joint is gone or connects to no body counts as not
// hanging.
bool Attached(const Player& player) {
    return player.isAttached && player.mainHingeJoint && player.mainHingeJoint->connectedBody;
}

template <class T>
std::vector<engine::Ref<T>> FindAll() {
    std::vector<engine::Ref<T>> found;
    for (T* t : engine::Engine::Current().FindComponents<T>()) found.emplace_back(t);
    return found;
}
}  // namespace

// Each true test adds 1, and an empty handle adds 0, so the count can also fall.
int32_t PlayWatcher::BrokenGlass() const {
    int32_t n = 0;
    for (const engine::Ref<GlassWall>& wall : _glassWalls) n += wall && wall->isBroken;
    return n;
}

int32_t PlayWatcher::OpenFists() const {
    int32_t n = 0;
    for (const engine::Ref<FistBox>& box : _fistBoxes) n += box && box->isOpened;
    return n;
}

int32_t PlayWatcher::ActivatedPillows() const {
    int32_t n = 0;
    for (const engine::Ref<Pillow>& pillow : _pillows) n += pillow && pillow->isActivated;
    return n;
}

// The result refers to a static that the next poll overwrites, so copy it to keep cues beyond the
// frame.
const PlayCues& PlayWatcher::ThisFrame() {
    static PlayWatcher watcher;
    static PlayCues cues;
    static const engine::Engine* polledBy = nullptr;
    static uint64_t polledAt = 0;
    const engine::Engine* engine = &engine::Engine::Current();
    const uint64_t frame = engine::Time::FrameCount();
    // The engine is compared too, because another run can reach the same frame number.
    if (engine != polledBy || frame != polledAt) {
        if (engine != polledBy) watcher = PlayWatcher{};  // another run: nothing of its play is known
        cues = watcher.Poll();
        polledBy = engine;
        polledAt = frame;
    }
    return cues;
}

void PlayWatcher::Reset(PlayManager* manager) {
    _glassWalls = manager ? FindAll<GlassWall>() : std::vector<engine::Ref<GlassWall>>{};
    _fistBoxes = manager ? FindAll<FistBox>() : std::vector<engine::Ref<FistBox>>{};
    _pillows = manager ? FindAll<Pillow>() : std::vector<engine::Ref<Pillow>>{};
    _manager = manager;
    _player = manager ? manager->player.Get() : nullptr;
    _kick = _player ? _player->drag : engine::RoutineHandle{};
    _wasAttached = _player && Attached(*_player);
    _state = manager ? manager->state : PlayManager::State::WaitToStart;
    // Counted from the lists filled above, so the order matters; glass already broken becomes the
    // baseline.
    _brokenGlass = manager ? BrokenGlass() : 0;
    _openFists = manager ? OpenFists() : 0;
    _activatedPillows = manager ? ActivatedPillows() : 0;
}

PlayCues PlayWatcher::Poll() {
    PlayCues cues;
    PlayManager* manager = PlayManager::IsNull() ? nullptr : &PlayManager::Instance();
    if (manager != _manager.Get()) {
        Reset(manager);  // a new level: nothing of it has happened yet
        return cues;
    }
    if (!manager) return cues;

    using State = PlayManager::State;
    // Only the states at two polls are compared, so one entered and left in between gives no cue.
    if (manager->state != _state) {
        cues.launched = _state == State::WaitToStart && manager->state == State::Jumping;
        cues.won = manager->state == State::Completed;
        cues.died = manager->state == State::Failed;
        _state = manager->state;
    }

    Player* player = manager->player.Get();
    // `_state` is already the new state here. The new figure's own kick and hold become the
    // baseline, so neither is reported as its first act.
    if (player != _player.Get()) {
        cues.landed = _player && _state == State::Playing;
        _player = player;
        _kick = player ? player->drag : engine::RoutineHandle{};
        _wasAttached = player && Attached(*player);
    }
    if (player) {
        const bool attached = Attached(*player);
        cues.caught = attached && !_wasAttached;
        // Kill throws a hanging figure off through Jump and then clears isAlive, so the poll
        // afterwards reports the death without a release or a kick.
        cues.released = !attached && _wasAttached && player->isAlive;
        _wasAttached = attached;
        // Jump starts a new routine each time, so a kick that restarts a running one is noticed by
        // its different handle.
        cues.kicked = player->drag && player->drag != _kick && player->isAlive;
        _kick = player->drag;
        // Places only for the cues that use them: a world position costs a matrix walk up the figure.
        if (cues.kicked || cues.died)
            if (engine::physics::Rigidbody* hips = player->hipsRigidBody.Get()) cues.hips = hips->Owner().Position();
        if (cues.caught)
            if (engine::Object* point = player->attachemnetPoint.Get()) cues.attachPoint = point->Position();
    }

    // Counts going from 1 to 3 still give one cue. The new count is stored even after a fall, so
    // the next rise is measured from there.
    const int32_t broken = BrokenGlass();
    cues.glassBroke = broken > _brokenGlass;
    _brokenGlass = broken;
    const int32_t fists = OpenFists();
    cues.fistPunched = fists > _openFists;
    _openFists = fists;
    const int32_t pillows = ActivatedPillows();
    cues.touchedPillow = pillows > _activatedPillows;
    _activatedPillows = pillows;
    return cues;
}

}  // namespace Core
