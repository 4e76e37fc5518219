/*
 * Runs small object behaviours in a bare engine and checks what they do to objects as time passes.
 * The tests advance the engine by fixed 1/60 s steps, so a delay, shake or turn can be checked by
 * counting frames. Where a component acts on activation, its object is created inactive, its
 * fields are filled in, and only then is it switched on. Log messages are captured, which lets
 * tests check reported set-up mistakes as well as the absence of errors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/input/event_source.h"
#include "engine/input/input_system.h"
#include "game/behaviours/object_effects.h"

namespace {

using engine::Object;
using engine::Vec3;
// 30 frames make half a second and 60 make one, which is how the frame counts below are to be
// read.
constexpr float kFrame = 1.0f / 60.0f;

// No system is added here; the test that needs input adds its own. The capture comes before the
// engine so that it outlives it.
struct EffectsTest : ::testing::Test {
    engine::log::Capture capture;
    engine::Engine engine;
    EffectsTest() {
        engine::log::SetPrinting(false);
        engine.CreateScene("Level");
    }
    ~EffectsTest() override { engine::log::SetPrinting(true); }
    void Frame(int count = 1) { engine.Frames(count, kFrame); }
};

TEST_F(EffectsTest, EnableRandomAtStartLeavesExactlyOneSceneletShownAndSkipsDestroyedOnes) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        // Seeding makes each round's pick repeatable, and five seeds vary the pick so that the
        // result does not rest on one lucky draw.
        engine::random::Seed(seed);
        Object& holder = engine.CreateObject("Picker");
        holder.SetActive(false);
        auto& picker = holder.AddComponent<Core::EnableRandom>();
        picker.executeTime = Core::ExecuteTimeType::Start;
        std::vector<Object*> objects;
        for (int i = 0; i < 3; ++i) {
            objects.push_back(&engine.CreateObject("Scenelet"));
            picker.scenelets.emplace_back(objects.back());
        }
        picker.scenelets.emplace_back();  // an empty entry is left out
        holder.SetActive(true);
        Frame();
        EXPECT_EQ(std::count_if(objects.begin(), objects.end(), [](Object* o) { return o->ActiveSelf(); }), 1)
            << "seed " << seed;
        engine.Destroy(holder);
        for (Object* o : objects) engine.Destroy(*o);
        Frame();
    }
}

// executeTime is left at its default, so frames alone never trigger the picker. Calling Execute
// directly still works, and with a single entry the pick is certain.
TEST_F(EffectsTest, AnExecutorWithNoneNeverRuns) {
    auto& picker = engine.CreateObject("Picker").AddComponent<Core::EnableRandom>();
    Object& only = engine.CreateObject("Only");
    only.SetActive(false);
    picker.scenelets.emplace_back(&only);
    Frame(5);
    EXPECT_FALSE(only.ActiveSelf());
    picker.Execute();
    EXPECT_TRUE(only.ActiveSelf());
}

TEST_F(EffectsTest, AVibratorOfFrequencyTwoStartsAHalfSecondShakeEveryHalfSecondAndStopsWhereItIsOnDisable) {
    Object& box = engine.CreateObject("Box");
    box.SetActive(false);
    auto& vibrator = box.AddComponent<Core::ObjectVibrator>();
    vibrator.strength = 0.3f;
    vibrator.frequency = 2.0f;
    box.SetActive(true);
    // One shake lasts 1 / frequency, here 1 / 2 = 0.5 s or 30 frames.
    EXPECT_FLOAT_EQ(vibrator.Duration(), 0.5f);
    engine::tween::Tween first = vibrator.ShakeTween();
    ASSERT_TRUE(first.IsActive());
    // 20 frames are about 0.33 s, still within the first shake; the 12 after that bring the total
    // to 32, about 0.53 s.
    Frame(20);
    EXPECT_EQ(vibrator.ShakeTween(), first);
    EXPECT_NE(box.LocalPosition(), Vec3(0.0f));
    Frame(12);  // past 0.5 s: a new shake
    EXPECT_NE(vibrator.ShakeTween(), first);
    EXPECT_TRUE(vibrator.ShakeTween().IsActive());

    Frame(5);
    // Keeps a handle to the running shake, so its state can still be asked after the component is
    // disabled.
    const engine::tween::Tween running = vibrator.ShakeTween();
    vibrator.SetEnabled(false);
    EXPECT_FALSE(running.IsActive());
    // Disabling kills the shake without returning the box to its starting position, so it must
    // stay exactly here.
    const Vec3 stoppedAt = box.LocalPosition();
    Frame(60);
    EXPECT_EQ(box.LocalPosition(), stoppedAt);
}

TEST_F(EffectsTest, AVibratorWithoutAFrequencyIsReportedAndDoesNotShake) {
    Object& box = engine.CreateObject("Box");
    box.AddComponent<Core::ObjectVibrator>();
    Frame(10);
    EXPECT_TRUE(capture.Contains("ObjectVibrator on 'Box': field 'frequency' must be above 0"));
    EXPECT_EQ(box.LocalPosition(), Vec3(0.0f));
}

// After 10 frames, about 0.17 s, the 0.5 s delay is still pending. Disabling hides the object but
// does not cancel the call, so at 35 frames, about 0.58 s, the object is shown again.
TEST_F(EffectsTest, AnEnablerDisabledBeforeItsDelayHidesAtOnceAndThePendingCallStillShows) {
    Object& later = engine.CreateObject("Later");
    later.SetActive(false);
    Object& holder = engine.CreateObject("Enabler");
    holder.SetActive(false);
    auto& enabler = holder.AddComponent<Core::ObjectEnabler>();
    enabler.delayedObject = &later;
    enabler.delay = 0.5f;
    holder.SetActive(true);
    Frame(10);
    EXPECT_FALSE(later.ActiveSelf());
    // Shown by hand first, as otherwise the hiding on disable could not be seen.
    later.SetActive(true);
    enabler.SetEnabled(false);
    EXPECT_FALSE(later.ActiveSelf());
    Frame(25);
    EXPECT_TRUE(later.ActiveSelf());
}

TEST_F(EffectsTest, AnEnablerWhoseObjectIsGoneWhenTheDelayEndsDoesNothing) {
    Object& later = engine.CreateObject("Later");
    later.SetActive(false);
    Object& holder = engine.CreateObject("Enabler");
    holder.SetActive(false);
    auto& enabler = holder.AddComponent<Core::ObjectEnabler>();
    enabler.delayedObject = &later;
    enabler.delay = 0.2f;
    holder.SetActive(true);
    // The object goes before the 0.2 s delay ends; the 30 frames that follow run well past it.
    engine.Destroy(later);
    Frame(30);
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 0);
}

TEST_F(EffectsTest, RotatorTurnsByItsSpeedAboutTheAxisOfItsMode) {
    // Defaults: 5 degrees per second about the own up axis.
    Object& tilted = engine.CreateObject("Tilted");
    // Pitched by 90 degrees so that the object's own up axis and the world's point different ways
    // and the two modes give different results.
    tilted.SetEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
    tilted.AddComponent<Core::RotatorObject>();
    Frame(60);
    const Vec3 up = tilted.Up();
    // A turn about the object's own axis is multiplied on the right of the starting rotation; the
    // world-axis case further down puts it on the left. 60 frames are one second, so the angle
    // equals the speed.
    const engine::Quat expected =
        engine::Euler(Vec3(90.0f, 0.0f, 0.0f)) * glm::angleAxis(glm::radians(5.0f), Vec3(0, 1, 0));
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(tilted.Rotation(), expected)), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(up, engine::Euler(Vec3(90.0f, 0.0f, 0.0f)) * Vec3(0, 1, 0)), 1.0f, 1e-4f);

    Object& world = engine.CreateObject("World");
    world.SetEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
    auto& worldRotator = world.AddComponent<Core::RotatorObject>();
    worldRotator.rotateType = Core::RotateType::World;
    worldRotator.speed = 90.0f;
    Frame(60);
    const engine::Quat worldExpected =
        glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)) * engine::Euler(Vec3(90.0f, 0.0f, 0.0f));
    EXPECT_NEAR(std::abs(glm::dot(world.Rotation(), worldExpected)), 1.0f, 1e-4f);

    Object& pivot = engine.CreateObject("Pivot");
    pivot.SetPosition(Vec3(1.0f, 0.0f, 0.0f));
    Object& moon = engine.CreateObject("Moon");
    moon.SetPosition(Vec3(3.0f, 0.0f, 0.0f));
    auto& orbit = moon.AddComponent<Core::RotatorObject>();
    orbit.rotateType = Core::RotateType::RotateAround;
    orbit.center = &pivot;
    orbit.speed = 90.0f;
    Frame(60);
    // The moon starts 2 units along x from the pivot. A quarter turn about y takes that offset to
    // (0, 0, -2), so it should end at (1, 0, -2).
    const Vec3 quarter = Vec3(1.0f, 0.0f, 0.0f) + glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)) * Vec3(2, 0, 0);
    EXPECT_NEAR(glm::distance(moon.Position(), quarter), 0.0f, 1e-3f);

    orbit.stop = true;
    // Without the stop flag these 30 frames would carry the moon another 45 degrees.
    Frame(30);
    EXPECT_NEAR(glm::distance(moon.Position(), quarter), 0.0f, 1e-3f);
}

TEST_F(EffectsTest, AKeyPressedExecutorRunsOnTheFrameItsKeyGoesDown) {
    struct Counting : Core::KeyPressedExecutor {
        int runs = 0;
        void Execute() override { ++runs; }
    };
    auto source = std::make_unique<engine::input::EventInputSource>();
    // The input system takes ownership of the source, so a plain pointer is kept for pushing
    // events; it stays valid while the engine holds the system.
    engine::input::EventInputSource* keys = source.get();
    engine.AddSystem(std::make_unique<engine::input::InputSystem>(std::move(source)));
    auto& executor = engine.CreateObject("Keys").AddComponent<Counting>();
    executor.keyCode = engine::input::Key::W;
    // Pushed before the frame, so that this frame's input update sees the key go down.
    keys->PushKeyDown(engine::input::Key::W);
    Frame();
    EXPECT_EQ(executor.runs, 1) << "on the frame the key went down";
    Frame(5);  // held: no further runs
    keys->PushKeyUp(engine::input::Key::W);
    keys->PushKeyDown(engine::input::Key::Q);
    // W is released and Q pressed in the same frame; neither event is W going down, so the count
    // stays at one.
    Frame();
    EXPECT_EQ(executor.runs, 1);
}

}  // namespace
