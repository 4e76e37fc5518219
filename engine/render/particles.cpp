/*
 * Steps particles on the CPU. Update passes the frame time to Simulate, which first ages, moves
 * and removes the living particles, then advances a cycle clock that turns bursts and a steady
 * rate into EmitOne calls, where position, direction, ranges and colour are drawn from the
 * system's own random stream. Enabled systems sit in one process-wide list of plain pointers that
 * OnEnable and OnDisable keep. Simulate emits nothing until Play has run, whereas Emit works at
 * any time.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine::render {

namespace {
std::vector<ParticleSystem*>& EnabledList() {
    static std::vector<ParticleSystem*> list;
    return list;
}
constexpr Vec3 kGravity{0.0f, -9.81f, 0.0f};
}  // namespace

const std::vector<ParticleSystem*>& ParticleSystem::AllEnabled() { return EnabledList(); }

void ParticleSystem::Awake() {
    // Its own stream, derived from the run's seed and where it sits, so particles neither shift
    // the random numbers game logic draws nor depend on how many other systems exist.
    std::string path;
    // Prepends each ancestor's name, so B under A yields "A/B/".
    for (const Object* o = &Owner(); o; o = o->Parent()) path = o->Name() + "/" + path;
    if (const Scene* scene = Owner().GetScene()) path = scene->Name() + ":" + path;
    // A xorshift state of zero stays zero for good; setting the lowest bit rules that out.
    _rng = random::DerivedSeed(path) | 1u;
    if (preset != ParticlePreset::None) ApplyPreset(preset);
}

// Disabling does not stop a system, so one that was still playing when disabled goes on with its
// cycle here: Play returns early.
void ParticleSystem::OnEnable() {
    EnabledList().push_back(this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() { std::erase(EnabledList(), this); }

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

float ParticleSystem::Random01() {
    // xorshift64*: small, fast and good enough for looks.
    _rng ^= _rng >> 12;
    _rng ^= _rng << 25;
    _rng ^= _rng >> 27;
    // Keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and never
    // reaches 1.
    return static_cast<float>((_rng * 0x2545F4914F6CDD1Dull) >> 40) / static_cast<float>(1u << 24);
}

Vec3 ParticleSystem::RandomUnitVector() {
    // A uniform height and a uniform angle around the axis spread directions evenly over the
    // sphere, without crowding at the poles.
    const float z = Random01() * 2.0f - 1.0f;
    const float phi = Random01() * 6.2831853f;
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

void ParticleSystem::Play() {
    if (_playing) return;
    _playing = true;
    _emitting = true;
    _cycleTime = 0.0f;
    _rateCarry = 0.0f;
    _firstStep = true;
}

void ParticleSystem::Stop(bool clear) {
    _playing = false;
    _emitting = false;
    if (clear) _particles.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // At the cap the new particle is dropped rather than replacing an old one, and no random
    // numbers are used up. A negative cap counts as 0.
    if (static_cast<int64_t>(_particles.size()) >= std::max(maxParticles, 0)) return;
    const Object& o = Owner();
    Vec3 localPosition(0.0f);
    Vec3 localDirection(0.0f, 1.0f, 0.0f);
    switch (shape) {
        case ParticleShape::Point: localDirection = RandomUnitVector(); break;
        case ParticleShape::Sphere:
            localDirection = RandomUnitVector();
            // Volume grows with the cube of the radius, so the cube root fills the ball evenly: a
            // draw of 0.125 lands at half the radius.
            localPosition = localDirection * shapeRadius * std::cbrt(Random01());
            break;
        case ParticleShape::Cone: {
            const float phi = Random01() * 6.2831853f;
            // The same idea for a disc's area: a draw of 0.25 lands at half the radius.
            const float radius = shapeRadius * std::sqrt(Random01());
            localPosition = {radius * std::cos(phi), 0.0f, radius * std::sin(phi)};
            // Uniform over the cap of the cone's solid angle.
            const float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
            // Uniform in the cosine, from 1 down to cosMax. At a coneAngle of 60, cosMax is 0.5
            // and a draw of 0.5 gives 0.75, about 41 degrees off the axis.
            const float cosTheta = 1.0f - Random01() * (1.0f - cosMax);
            const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
            const float psi = Random01() * 6.2831853f;
            localDirection = {sinTheta * std::cos(psi), cosTheta, sinTheta * std::sin(psi)};
            break;
        }
    }
    Particle p;
    p.position = o.TransformPoint(localPosition);
    p.velocity = o.TransformDirection(localDirection) * RandomRange(startSpeed);
    // The floor keeps the division by lifetime in ColorOf away from zero.
    p.lifetime = std::max(RandomRange(startLifetime), 1e-4f);
    p.size = RandomRange(startSize);
    p.angularVelocity = RandomRange(startAngularVelocity);
    p.rotation = Random01() * 360.0f;
    if (!palette.empty()) {
        const auto pick =
            std::min(static_cast<size_t>(Random01() * static_cast<float>(palette.size())), palette.size() - 1);
        p.color = palette[pick];
    } else {
        p.color = glm::mix(startColorA, startColorB, Random01());
    }
    _particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    // Age and move what is alive; then emit, so a particle born this step starts at age 0.
    const Vec3 gravity = kGravity * gravityModifier;
    // Held at 0 because a long step with strong drag would otherwise reverse the velocity. Drag
    // 1.2 over 0.1 s leaves a factor of 0.88.
    const float dragFactor = std::max(0.0f, 1.0f - drag * dt);
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * dragFactor;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!_emitting) {
        if (_playing && !looping && _particles.empty()) _playing = false;
        return;
    }
    const float cycle = std::max(duration, 1e-3f);
    const float from = _cycleTime;
    const float to = from + dt;
    // The window is open at a and closed at b, so a burst that falls on the border between two
    // steps fires once. includeStart lets in a burst at exactly a, which time 0 needs. Bursts
    // timed at or after the cycle's end do not fire.
    auto burstsIn = [&](float a, float b, bool includeStart) {
        for (const ParticleBurst& burst : bursts)
            if ((burst.time > a || (includeStart && burst.time == a)) && burst.time <= b && burst.time < cycle)
                if (emissionEnabled) Emit(burst.count);
    };
    burstsIn(from, std::min(to, cycle), _firstStep);
    _firstStep = false;
    if (emissionEnabled) {
        // The fraction of a particle left over is carried to later steps. At 10 per second and
        // 0.016 s steps, 0.16 builds up per step; the seventh reaches 1.12, emits one and keeps
        // 0.12.
        _rateCarry += std::max(rateOverTime, 0.0f) * (std::min(to, cycle) - from);
        const int count = static_cast<int>(_rateCarry);
        _rateCarry -= static_cast<float>(count);
        Emit(count);
    }
    if (to < cycle) {
        _cycleTime = to;
        return;
    }
    // Emission ends here, but _playing holds until the last particle dies, which the early branch
    // above notices in a later step.
    if (!looping) {
        _cycleTime = cycle;
        _emitting = false;
        if (_particles.empty()) _playing = false;
        return;
    }
    // The next cycle begins within this step.
    _cycleTime = std::fmod(to - cycle, cycle);
    // With a cycle of 5 s, a step from 4.9 to 5.2 leaves the clock at 0.2. The start is included
    // so that bursts at time 0 fire again.
    burstsIn(0.0f, _cycleTime, true);
    if (emissionEnabled) {
        _rateCarry += std::max(rateOverTime, 0.0f) * _cycleTime;
        const int count = static_cast<int>(_rateCarry);
        _rateCarry -= static_cast<float>(count);
        Emit(count);
    }
}

Vec4 ParticleSystem::ColorOf(const Particle& p) const {
    Vec4 c = p.color;
    // Scales the birth alpha instead of replacing it: 0.75 at half the lifetime becomes 0.375.
    if (fadeOut) c.w *= std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f);
    return c;
}

void ParticleSystem::ApplyPreset(ParticlePreset which) {
    switch (which) {
        case ParticlePreset::None: return;
        case ParticlePreset::Confetti:
            looping = false;
            duration = 1.0f;
            rateOverTime = 0.0f;
            bursts = {{0.0f, 120}};
            startLifetime = {2.5f, 3.5f};
            startSpeed = {6.0f, 10.0f};
            startSize = {0.08f, 0.16f};
            startAngularVelocity = {-540.0f, 540.0f};
            palette = {{0.96f, 0.26f, 0.21f, 1}, {1.0f, 0.76f, 0.03f, 1},  {0.30f, 0.69f, 0.31f, 1},
                       {0.13f, 0.59f, 0.95f, 1}, {0.61f, 0.15f, 0.69f, 1}, {1.0f, 1.0f, 1.0f, 1}};
            fadeOut = true;
            gravityModifier = 0.5f;
            drag = 1.2f;
            shape = ParticleShape::Cone;
            shapeRadius = 0.2f;
            coneAngle = 35.0f;
            return;
        case ParticlePreset::GlassShards:
            looping = false;
            duration = 0.5f;
            rateOverTime = 0.0f;
            bursts = {{0.0f, 40}};
            startLifetime = {1.0f, 1.6f};
            startSpeed = {3.0f, 7.0f};
            startSize = {0.05f, 0.15f};
            startAngularVelocity = {-720.0f, 720.0f};
            // EmitOne prefers a palette that is not empty, so an old one would hide the two
            // colours set next.
            palette.clear();
            startColorA = {0.80f, 0.95f, 1.0f, 0.75f};
            startColorB = {1.0f, 1.0f, 1.0f, 0.5f};
            fadeOut = true;
            gravityModifier = 1.0f;
            drag = 0.2f;
            shape = ParticleShape::Sphere;
            shapeRadius = 0.3f;
            return;
    }
}

}  // namespace engine::render
