/*
 * Turns the frame's play cues into slow motion, particle bursts, camera shakes and a squash of the
 * figure. LateUpdate drives it all. Bursts and shakes are handed off at once, while slow motion
 * and squash last over frames, held in _slowing and _squashed. Both must be ended to restore the
 * time scale and the looks, which is why OnDisable ends them too.
 */
#include "game/feel/game_juice.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "game/events/game_events.h"
#include "game/gameplay/play_manager.h"
#include "game/gameplay/player.h"

namespace Core {

void GameJuice::OnDisable() {
    EndSlowMotion();
    EndSquash();
}

void GameJuice::StartSlowMotion() {
    if (!(slowMotionSeconds > 0.0f) || slowMotionScale == 1.0f) return;
    // A start during a running slow motion refills the time rather than adding to it.
    _slowLeft = slowMotionSeconds;
    _slowing = true;
    engine::Time::SetTimeScale(slowMotionScale);
}

void GameJuice::EndSlowMotion() {
    // Without this guard, disabling the component would reset a time scale it had not set.
    if (!_slowing) return;
    _slowing = false;
    _slowLeft = 0.0f;
    engine::Time::SetTimeScale(1.0f);
}

void GameJuice::Burst(engine::render::ParticleSystem* system, engine::Vec3 at, int32_t count) {
    if (!system || count <= 0) return;
    system->Owner().SetPosition(at);
    system->Emit(count);
}

void GameJuice::Shake(float amplitude, float seconds) {
    if (amplitude > 0.0f && seconds > 0.0f) CameraShakeEvent::Send(amplitude, seconds);
}

// With amount 0.25 and seconds 0.2, t = 0.05 gives a wave of 1 and height 0.75, and t = 0.15 gives
// a wave of -1 and height 1.125. Outside the open interval from 0 to seconds the factor is 1.
float GameJuice::SquashHeight(float t, float amount, float seconds) {
    if (!(seconds > 0.0f) || !(t > 0.0f) || t >= seconds) return 1.0f;
    const float wave = std::sin(6.2831853f * t / seconds);  // down through the first half, up through the second
    return 1.0f - amount * wave * (wave > 0.0f ? 1.0f : 0.5f);
}

void GameJuice::StartSquash() {
    // Restores the looks first; otherwise a landing in mid-squash would record the squashed scale
    // as the rest scale.
    EndSquash();
    if (!(landingSquash > 0.0f) || !(landingSquashSeconds > 0.0f) || PlayManager::IsNull()) return;
    Player* figure = PlayManager::Instance().player.Get();
    if (!figure) return;
    std::vector<engine::render::Renderer*> renderers;
    figure->Owner().GetComponentsInChildren(renderers);
    for (engine::render::Renderer* renderer : renderers) {
        engine::Object& look = renderer->Owner();
        // Only pure looks: a scale on a body's own object would reach its colliders.
        if (look.GetComponent<engine::physics::Rigidbody>() || look.GetComponent<engine::physics::Collider>()) continue;
        _squashed.push_back({engine::Ref<engine::Object>(&look), look.LocalScale()});
    }
    _squashTime = 0.0f;
}

void GameJuice::UpdateSquash() {
    if (_squashed.empty()) return;
    _squashTime += engine::Time::DeltaTime();
    if (_squashTime >= landingSquashSeconds) {
        EndSquash();
        return;
    }
    const float height = SquashHeight(_squashTime, landingSquash, landingSquashSeconds);
    // Two axes share the widening, hence the square root: height 0.75 gives width 1.155, and 0.75
    // * 1.155 * 1.155 is about 1.
    const float width = 1.0f / std::sqrt(height);
    for (const Squashed& part : _squashed)
        if (engine::Object* look = part.look.Get()) look->SetLocalScale(part.rest * engine::Vec3(width, height, width));
}

void GameJuice::EndSquash() {
    for (const Squashed& part : _squashed)
        if (engine::Object* look = part.look.Get()) look->SetLocalScale(part.rest);
    _squashed.clear();
}

void GameJuice::LateUpdate() {
    if (_slowing) {
        // Counted in unscaled time: at scale 0.35, 0.15 s of game time would last about 0.43 real
        // seconds. It also runs before the cues, so a slow motion started this frame keeps its
        // full length.
        _slowLeft -= engine::Time::UnscaledDeltaTime();
        if (_slowLeft <= 0.0f) EndSlowMotion();
    }
    const PlayCues& cues = PlayWatcher::ThisFrame();
    if (cues.kicked) Burst(kickPuff.Get(), cues.hips, kickBurstCount);
    if (cues.caught) {
        Burst(catchSpark.Get(), cues.attachPoint, catchBurstCount);
        if (slowMotionOnCatch) StartSlowMotion();
    }
    if (cues.won && slowMotionOnWin) StartSlowMotion();
    if (cues.fistPunched) Shake(fistShake, shakeSeconds);
    if (cues.glassBroke) Shake(glassShake, shakeSeconds);
    if (cues.died) {
        Shake(deathShake, shakeSeconds);
        Burst(deathBurst.Get(), cues.hips, deathBurstCount);
    }
    // Advanced before a new landing is handled, so a fresh squash takes its first step in the next
    // frame.
    UpdateSquash();
    if (cues.touchedPillow) StartSquash();
}

}  // namespace Core
