#include "game/feel/game_juice.h"

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/render/particles.h"
#include "game/events/game_events.h"

namespace Core {

void GameJuice::OnDisable() { EndSlowMotion(); }

void GameJuice::StartSlowMotion() {
    if (!(slowMotionSeconds > 0.0f) || slowMotionScale == 1.0f) return;
    _slowLeft = slowMotionSeconds;
    _slowing = true;
    engine::Time::SetTimeScale(slowMotionScale);
}

void GameJuice::EndSlowMotion() {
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

void GameJuice::LateUpdate() {
    if (_slowing) {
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
}

}  // namespace Core
