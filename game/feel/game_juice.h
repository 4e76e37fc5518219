#pragma once
// Weight for the moments of play, through the engine's own systems: a short slow motion on a catch
// and on the win, a camera shake (CameraShakeEvent) on the fist, broken glass and a death, and a
// burst of particles at the hips on a kick, at the grabbing point on a catch and at the hips on a
// death, and a squash and stretch of the figure's look when it comes down on a pillow. None of it
// draws on the game's random stream (particle systems seed their own) or touches a body, so a tap
// script plays the same with it as without.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/gameplay/play_watcher.h"

namespace engine::render {
class ParticleSystem;
}

namespace Core {

class GameJuice : public engine::Component {
public:
    // The time scale of a slow motion, and how long it lasts in real seconds; 1 or 0 s: none.
    float slowMotionScale = 0.35f;
    float slowMotionSeconds = 0.15f;
    bool slowMotionOnCatch = true;
    bool slowMotionOnWin = true;

    // Amplitude gain of the camera's noise and seconds of each shake; 0 amplitude: none.
    float fistShake = 1.5f;
    float glassShake = 1.0f;
    float deathShake = 2.5f;
    float shakeSeconds = 0.3f;

    // Each is moved to where its moment happens and bursts `burstCount` particles; null: none.
    engine::Ref<engine::render::ParticleSystem> kickPuff;
    engine::Ref<engine::render::ParticleSystem> catchSpark;
    engine::Ref<engine::render::ParticleSystem> deathBurst;
    int32_t kickBurstCount = 8;
    int32_t catchBurstCount = 12;
    int32_t deathBurstCount = 30;

    // A landing on a pillow squashes every renderer of the figure to this share less height
    // (wider to keep its volume), stretches it half as much after and leaves it at rest after
    // `landingSquashSeconds` of game time; 0: none. The bodies keep their shapes.
    float landingSquash = 0.25f;
    float landingSquashSeconds = 0.2f;

    // Real seconds of slow motion left; 0 when none runs.
    float SlowMotionLeft() const { return _slowLeft; }
    bool IsSquashing() const { return !_squashed.empty(); }

protected:
    void OnDisable() override;
    void LateUpdate() override;

private:
    void StartSlowMotion();
    void EndSlowMotion();
    static void Burst(engine::render::ParticleSystem* system, engine::Vec3 at, int32_t count);
    static void Shake(float amplitude, float seconds);
    // The height factor of the squash `t` seconds into a landing: below 1 first, above 1 after.
    static float SquashHeight(float t, float amount, float seconds);
    void StartSquash();
    void UpdateSquash();
    void EndSquash();

    struct Squashed {
        engine::Ref<engine::Object> look;
        engine::Vec3 rest{1.0f};
    };

    float _slowLeft = 0.0f;  // seconds of real time
    bool _slowing = false;
    std::vector<Squashed> _squashed;  // the landing figure's renderers while a squash runs
    float _squashTime = 0.0f;         // game seconds into it
};

}  // namespace Core
