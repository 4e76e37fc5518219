#pragma once
// A CPU particle system: bursts and a steady rate, random lifetime, speed, size, colour and spin,
// gravity and drag. It simulates in Update on scaled time whether or not anything draws, so game
// logic may rely on it headless; the GL renderer draws each particle as a camera-facing quad.
// Particles live in world space: moving the emitter does not move particles already emitted.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::render {

enum class ParticleShape : int32_t {
    Point = 0,   // from the object's position, in random directions
    Sphere = 1,  // from inside a ball of shapeRadius, outwards
    Cone = 2,    // from a disc of shapeRadius, within coneAngle of the object's up (+y) axis
};

enum class ParticlePreset : int32_t { None = 0, Confetti = 1, GlassShards = 2 };

struct ParticleBurst {
    float time = 0.0f;  // seconds after the start of each cycle
    int32_t count = 10;
};

struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    Vec4 color{1.0f};  // at birth; see ParticleSystem::ColorOf
    float size = 0.1f;
    float age = 0.0f;
    float lifetime = 1.0f;
    float rotation = 0.0f;         // degrees, about the view axis
    float angularVelocity = 0.0f;  // degrees per second
};

class ParticleSystem : public Component {
public:
    // Not None: at Awake, ApplyPreset replaces the emission fields below with the preset's.
    ParticlePreset preset = ParticlePreset::None;
    bool playOnAwake = true;  // Play when enabled
    bool looping = true;
    float duration = 5.0f;       // seconds of one cycle
    float rateOverTime = 10.0f;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    bool emissionEnabled = true;  // off: nothing new is emitted, the cycle clock still runs
    int32_t maxParticles = 1000;

    // Ranges (min, max), picked uniformly per particle.
    Vec2 startLifetime{1.0f, 2.0f};
    Vec2 startSpeed{1.0f, 3.0f};
    Vec2 startSize{0.1f, 0.2f};
    Vec2 startAngularVelocity{0.0f, 0.0f};
    // A colour picked from the palette when it is not empty, else mixed between A and B.
    Vec4 startColorA{1.0f};
    Vec4 startColorB{1.0f};
    std::vector<Vec4> palette;
    bool fadeOut = true;  // alpha falls to 0 over each particle's life

    float gravityModifier = 0.0f;  // times (0, -9.81, 0)
    float drag = 0.0f;             // per second, linear
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 0.1f;
    float coneAngle = 25.0f;  // degrees

    void ApplyPreset(ParticlePreset which);

    // Starts a cycle (restarting bursts); does nothing while already playing.
    void Play();
    // Ends emission; the particles alive fade out on their own unless `clear`.
    void Stop(bool clear = false);
    // From Play until Stop, or until a non-looping cycle has ended and its last particle died.
    bool IsPlaying() const { return _playing; }
    bool IsEmitting() const { return _playing && _emitting; }
    // Playing, or particles still alive.
    bool IsAlive() const { return _playing || !_particles.empty(); }
    // Emits at once, playing or not (capped by maxParticles).
    void Emit(int count);
    void Clear() { _particles.clear(); }
    // Seconds into the current cycle.
    float CycleTime() const { return _cycleTime; }

    size_t ParticleCount() const { return _particles.size(); }
    const std::vector<Particle>& Particles() const { return _particles; }
    // The particle's colour now, with the fade applied.
    Vec4 ColorOf(const Particle& particle) const;

    // Advances by `dt` seconds; Update calls it with the scaled frame time.
    void Simulate(float dt);

    static const std::vector<ParticleSystem*>& AllEnabled();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float Random01();
    float RandomRange(Vec2 range) { return range.x + (range.y - range.x) * Random01(); }
    Vec3 RandomUnitVector();
    void EmitOne();

    std::vector<Particle> _particles;
    bool _playing = false;
    bool _emitting = false;
    float _cycleTime = 0.0f;
    float _rateCarry = 0.0f;
    bool _firstStep = true;  // bursts at time 0 fire in the first step of a cycle
    uint64_t _rng = 0x9E3779B97F4A7C15ull;
};

}  // namespace engine::render
