/*
 * Steps a particle system through an engine without a window and checks how many particles live
 * after each frame and how they move and fade. Add builds the emitter for most tests, which then
 * drive it through engine.Frame and the system's own calls. Rates, burst times and lifetimes are
 * chosen to fall on whole frames of 0.125 s, so the expected counts are exact integers. A
 * different frame length means working out those counts again.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/render/particles.h"
#include "render_fixture.h"

using engine::render::ParticlePreset;
using engine::render::ParticleSystem;

namespace {

// Frame lengths that are exact in binary, so counts do not hinge on rounding.
constexpr float kDt = 0.125f;

class Particles : public render_test::HeadlessRender {
protected:
    // The component goes onto an inactive object, so it is not enabled until SetActive(true) and
    // setUp can fill the fields before playback starts. setUp is a plain function pointer, so the
    // lambdas passed in cannot capture anything.
    ParticleSystem& Add(void (*setUp)(ParticleSystem&)) {
        engine::Object& o = engine.CreateObject("Emitter");
        o.SetActive(false);
        auto& ps = o.AddComponent<ParticleSystem>();
        setUp(ps);
        o.SetActive(true);
        return ps;
    }
};

TEST_F(Particles, RateAndLifetimeSettleToRateTimesLifetime) {
    ParticleSystem& ps = Add([](ParticleSystem& p) {
        p.rateOverTime = 8;
        p.startLifetime = {1, 1};
        // A duration of 100 s keeps the 1.5 s run inside one cycle, so no restart can disturb the
        // counts.
        p.duration = 100;
    });
    EXPECT_TRUE(ps.IsPlaying()) << "plays on enable";
    std::vector<size_t> counts;
    for (int i = 0; i < 12; ++i) {
        engine.Frame(kDt);
        counts.push_back(ps.ParticleCount());
    }
    // One per frame; a particle dies when its age reaches 1 s, the eighth frame after its birth.
    EXPECT_EQ(counts, (std::vector<size_t>{1, 2, 3, 4, 5, 6, 7, 8, 8, 8, 8, 8}));
    for (const auto& p : ps.Particles()) EXPECT_LT(p.age, p.lifetime);
}

TEST_F(Particles, BurstsFireOncePerCycle) {
    ParticleSystem& ps = Add([](ParticleSystem& p) {
        p.rateOverTime = 0;
        p.bursts = {{0.0f, 5}, {0.25f, 3}};
        p.duration = 1;
        p.looping = true;
        // A lifetime of 10 s outlasts the 1.25 s run, so no death lowers the counts and each rise
        // is a burst.
        p.startLifetime = {10, 10};
    });
    std::vector<size_t> counts;
    for (int i = 0; i < 10; ++i) {
        engine.Frame(kDt);
        counts.push_back(ps.ParticleCount());
    }
    // 5 at the start, 3 when 0.25 s is reached; the second cycle starts as frame 8 ends at 1 s.
    EXPECT_EQ(counts, (std::vector<size_t>{5, 8, 8, 8, 8, 8, 8, 13, 13, 16}));
}

TEST_F(Particles, ANonLoopingSystemStopsPlayingWhenItsLastParticleDies) {
    ParticleSystem& ps = Add([](ParticleSystem& p) {
        p.looping = false;
        p.duration = 0.5f;
        p.rateOverTime = 0;
        p.bursts = {{0.0f, 4}};
        p.startLifetime = {1, 1};
    });
    engine.Frame(kDt);
    EXPECT_EQ(ps.ParticleCount(), 4u);
    // Particles are born with age 0 in the first frame, so their age trails the system's clock by
    // one frame: 0.75 s here against 0.875 s. They reach their 1 s only in the ninth frame.
    for (int i = 0; i < 6; ++i) engine.Frame(kDt);  // 0.875 s: the cycle is over, particles live
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_TRUE(ps.IsPlaying());
    engine.Frame(kDt);
    EXPECT_EQ(ps.ParticleCount(), 4u) << "aged 0.875 s";
    EXPECT_TRUE(ps.IsPlaying());
    engine.Frame(kDt);
    EXPECT_EQ(ps.ParticleCount(), 0u);
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(Particles, StopEndsEmissionAndClearRemovesTheLiving) {
    ParticleSystem& ps = Add([](ParticleSystem& p) {
        p.rateOverTime = 8;
        p.startLifetime = {1, 1};
    });
    for (int i = 0; i < 4; ++i) engine.Frame(kDt);
    ps.Stop();
    EXPECT_FALSE(ps.IsPlaying());
    // The oldest particle is now 0.5 s old, half its lifetime, so a lower count could only mean
    // that Stop removed it.
    engine.Frame(kDt);
    EXPECT_EQ(ps.ParticleCount(), 4u) << "no new ones, the old ones live on";
    ps.Stop(true);
    EXPECT_EQ(ps.ParticleCount(), 0u);
    ps.Play();
    engine.Frame(kDt);
    EXPECT_EQ(ps.ParticleCount(), 1u);
}

TEST_F(Particles, SimulatesOnScaledTimeAndHonoursTheCap) {
    ParticleSystem& ps = Add([](ParticleSystem& p) {
        // 80 per second is 10 per frame. The five unpaused frames would give 50, so the cap of 25
        // cuts in during the third.
        p.rateOverTime = 80;
        p.maxParticles = 25;
        p.startLifetime = {5, 5};
        p.startSpeed = {2, 2};
        p.shape = engine::render::ParticleShape::Point;
    });
    engine::Time::SetTimeScale(0.0f);
    engine.Frame(kDt);
    EXPECT_EQ(ps.ParticleCount(), 0u) << "paused time emits nothing";
    engine::Time::SetTimeScale(1.0f);
    engine.Frame(kDt);
    EXPECT_EQ(ps.ParticleCount(), 10u);
    const engine::Vec3 origin = ps.Owner().Position();
    for (const auto& p : ps.Particles()) EXPECT_NEAR(glm::length(p.velocity), 2.0f, 1e-4f);
    engine.Frame(kDt);
    // Holds for both ages present: a newborn sits at the origin with age 0, and one from the frame
    // before is 0.125 s old and 0.25 m away. The Point shape adds no offset of its own.
    for (const auto& p : ps.Particles()) EXPECT_NEAR(glm::length(p.position - origin), p.age * 2.0f, 1e-4f);
    for (int i = 0; i < 3; ++i) engine.Frame(kDt);
    EXPECT_EQ(ps.ParticleCount(), 25u);
}

TEST_F(Particles, GravityPullsAndFadeOutLowersAlpha) {
    ParticleSystem& ps = Add([](ParticleSystem& p) {
        p.rateOverTime = 0;
        // With no automatic start and no rate, the particle from Emit is the only one, so index 0
        // is sure to be it.
        p.playOnAwake = false;
        p.startSpeed = {0, 0};
        p.startLifetime = {2, 2};
        p.gravityModifier = 1;
        p.startColorA = p.startColorB = {1, 0, 0, 1};
    });
    ps.Emit(1);
    for (int i = 0; i < 8; ++i) engine.Frame(kDt);
    const auto& p = ps.Particles().at(0);
    EXPECT_NEAR(p.velocity.y, -9.81f, 1e-4f);
    // One second of free fall is 4.9 m. In eight steps it comes to 4.29 m if position moves before
    // velocity and 5.52 m if after, so the bound of 4 m accepts either order.
    EXPECT_LT(p.position.y, ps.Owner().Position().y - 4.0f);
    EXPECT_NEAR(ps.ColorOf(p).w, 0.5f, 1e-5f) << "half its life gone";
}

TEST_F(Particles, PresetsBurstOnTheirFirstFrame) {
    struct Case {
        ParticlePreset preset;
        size_t burst;
    };
    for (const Case& c : {Case{ParticlePreset::Confetti, 120}, Case{ParticlePreset::GlassShards, 40}}) {
        engine::Object& o = engine.CreateObject("Effect");
        o.SetActive(false);
        auto& ps = o.AddComponent<ParticleSystem>();
        // The preset is chosen while the object is inactive, so it is in place when the system is
        // enabled.
        ps.preset = c.preset;
        o.SetActive(true);
        engine.Frame(kDt);
        EXPECT_EQ(ps.ParticleCount(), c.burst);
        EXPECT_FALSE(ps.looping);
        // With the frame above this makes 41 frames, or 5.125 s, by which time both effects must
        // have run out.
        for (int i = 0; i < 40; ++i) engine.Frame(kDt);
        EXPECT_FALSE(ps.IsAlive()) << "a one-shot effect ends by itself";
    }
}

}  // namespace
