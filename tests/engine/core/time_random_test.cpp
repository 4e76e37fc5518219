/*
 * Checks the engine clocks, the physics step limit and the random sequences, along with plane
 * raycasts and the handling of exceptions from systems and completion callbacks. The clocks are
 * read through static Time calls after frames of known length, and the random tests reseed the
 * shared generator to compare two runs.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace {

TEST(Time, ScaledAndUnscaledClocks) {
    engine::Engine engine;
    engine.Frame(0.1f);
    engine::Time::SetTimeScale(0.5f);
    engine.Frame(0.1f);
    EXPECT_FLOAT_EQ(engine::Time::DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(engine::Time::UnscaledDeltaTime(), 0.1f);
    // The first frame adds 0.1 at scale 1 and the second 0.05 at scale 0.5, giving 0.15, while the
    // unscaled clock reaches 0.2.
    EXPECT_NEAR(engine::Time::TimeSinceStart(), 0.15f, 1e-6f);
    EXPECT_NEAR(engine::Time::UnscaledTimeSinceStart(), 0.2f, 1e-6f);
    EXPECT_EQ(engine::Time::FrameCount(), 2u);
    engine::Time::SetTimeScale(-3.0f);
    // A negative scale is clamped to 0, so scaled time can stand still but not run backwards.
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
}

TEST(Time, FixedStepsAreBoundedPerFrame) {
    struct Counter : engine::Component {
        int steps = 0;
        float seenDelta = 0;
        void FixedUpdate() override {
            ++steps;
            seenDelta = engine::Time::DeltaTime();
        }
    };
    engine::Engine engine({.fixedDeltaTime = 0.02f, .maxFixedStepsPerFrame = 4});
    auto& counter = engine.CreateObject("c").AddComponent<Counter>();
    // One second holds 50 steps of 0.02, of which 4 run. If the other 46 were kept, the next frame
    // would run 4 again instead of at most 2.
    engine.Frame(1.0f);  // a long hitch: no more than the bound
    EXPECT_EQ(counter.steps, 4);
    EXPECT_FLOAT_EQ(counter.seenDelta, 0.02f) << "DeltaTime is the step length inside a step";
    counter.steps = 0;
    engine.Frame(0.02f);
    EXPECT_LE(counter.steps, 2) << "the backlog is dropped, not replayed";
}

TEST(Random, SeededSequencesRepeatAndStayInRange) {
    engine::random::Seed(42);
    std::vector<int32_t> first;
    for (int i = 0; i < 100; ++i) first.push_back(engine::random::Range(0, 7));
    engine::random::Seed(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(engine::random::Range(0, 7), first[i]);
    // The upper bound is exclusive, so 7 must not appear. An empty range such as (5, 5) returns
    // its lower bound.
    for (int v : first) EXPECT_TRUE(v >= 0 && v < 7);
    for (int i = 0; i < 100; ++i) {
        const float f = engine::random::Value();
        EXPECT_TRUE(f >= 0.0f && f < 1.0f);
    }
    EXPECT_EQ(engine::random::Range(5, 5), 5);
}

}  // namespace

namespace {

TEST(Plane, RaycastHitsInFrontBehindAndNeverWhenParallel) {
    // This is the plane z = 5, facing the origin. A ray from z = 0 along +z meets it at distance
    // 5.
    const engine::Plane plane = engine::Plane::FromNormalAndPoint({0, 0, -1}, {0, 0, 5});
    float enter = 0;
    ASSERT_TRUE(plane.Raycast({{1, 2, 0}, {0, 0, 1}}, enter));
    EXPECT_FLOAT_EQ(enter, 5.0f);
    ASSERT_TRUE(plane.Raycast({{0, 0, 8}, {0, 0, 1}}, enter));
    // Starting at z = 8 gives 5 - 8 = -3. Raycast still returns true, so a caller that wants only
    // hits ahead must check the sign of enter.
    EXPECT_FLOAT_EQ(enter, -3.0f) << "behind the origin";
    EXPECT_FALSE(plane.Raycast({{0, 0, 0}, {1, 0, 0}}, enter));
}

TEST(EngineSystems, AThrowingHookIsLoggedWithTheSystemTypeAndTheFrameGoesOn) {
    struct Broken : engine::EngineSystem {
        void OnRender() override { throw std::runtime_error("no backend"); }
    };
    struct Counter : engine::Component {
        int updates = 0;
        void Update() override { ++updates; }
    };
    engine::log::Capture capture;
    engine::Engine engine;
    engine.AddSystem(std::make_unique<Broken>());
    auto& counter = engine.CreateObject("c").AddComponent<Counter>();
    engine.Frames(2);
    EXPECT_EQ(counter.updates, 2);
    // One message per frame shows that the system stays registered after throwing and is called
    // again in the second frame.
    EXPECT_EQ(capture.Count("Broken.OnRender: no backend"), 2);
}

}  // namespace

namespace {

TEST(SceneOperation, AThrowingCompletionCallbackIsLoggedAndTheOthersStillRun) {
    engine::log::Capture capture;
    int ran = 0;
    // An unload of a scene that is not loaded completes, unsuccessfully, at the next frame.
    engine::Engine engine;
    auto unload = engine.RequestUnloadScene("Nowhere");
    // Registered ahead of the counting callback, so ran reaching 1 proves that the exception
    // didn't end the loop over the callbacks.
    unload->OnCompleted([] { throw std::runtime_error("listener broke"); });
    unload->OnCompleted([&] { ++ran; });
    EXPECT_NO_THROW(engine.Frame(0.1f));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(capture.Count("'Nowhere': a completion callback failed: listener broke"), 1);
}

}  // namespace

namespace {

TEST(Random, DerivedSeedsDependOnTheRunSeedAndKeyAndDrawNothing) {
    engine::random::Seed(5);
    const uint64_t a = engine::random::DerivedSeed("Level:Confetti/");
    // Drawn after one derivation, while the second run derives twice before its draw. Equal
    // results therefore mean that deriving takes nothing from the sequence. The wide range makes a
    // chance match very unlikely.
    const int32_t next = engine::random::Range(0, 1 << 30);
    engine::random::Seed(5);
    EXPECT_EQ(engine::random::DerivedSeed("Level:Confetti/"), a);
    EXPECT_NE(engine::random::DerivedSeed("Level:Shards/"), a);
    EXPECT_EQ(engine::random::Range(0, 1 << 30), next) << "deriving leaves the shared sequence where it was";
    engine::random::Seed(6);
    // The same key under another run seed must give another result, so effects vary from run to
    // run.
    EXPECT_NE(engine::random::DerivedSeed("Level:Confetti/"), a);
}

}  // namespace
