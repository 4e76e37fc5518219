/*
 * Advances scalar and vector followers in fixed time steps and checks the value they reach under
 * linear, direct and damped movement. The current value carries over from one step to the next, so
 * each expectation depends on the steps before it. Tests call Step with an explicit duration,
 * except the last, which goes through Update and takes the duration from the engine's clock.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/utility/speed_calculator.h"

using Core::SpeedCalculator;
using Core::SpeedCalculatorType;
using Core::SpeedCalculatorVector3;
using engine::Vec3;

TEST(SpeedCalculator, DefaultsAndStartAtZero) {
    const SpeedCalculator scalar;
    EXPECT_EQ(scalar.speedCalculatorType, SpeedCalculatorType::SmoothDamp);
    EXPECT_EQ(scalar.smoothTime, 0.5f);
    // The linear tests rely on this default: 5 per second over a step of 0.1 s moves the value by
    // 0.5.
    EXPECT_EQ(scalar.acceleration, 5.0f);
    EXPECT_EQ(scalar.CurrentValue(), 0.0f);
    const SpeedCalculatorVector3 vector;
    EXPECT_EQ(vector.speedCalculatorType, SpeedCalculatorType::SmoothDamp);
    EXPECT_EQ(vector.smoothTime, 0.5f);
    EXPECT_EQ(vector.speed, 5.0f);
    EXPECT_EQ(vector.CurrentValue(), Vec3(0.0f));
}

TEST(SpeedCalculator, LinearMovesAtAccelerationAndStopsOnTheTarget) {
    SpeedCalculator follower;
    follower.speedCalculatorType = SpeedCalculatorType::Linear;
    follower.targetValue = 1.0f;
    follower.Step(0.1f);
    EXPECT_EQ(follower.CurrentValue(), 0.5f);
    follower.Step(0.1f);
    EXPECT_EQ(follower.CurrentValue(), 1.0f);
    // With no distance left, a further step must neither overshoot nor oscillate.
    follower.Step(0.1f);
    EXPECT_EQ(follower.CurrentValue(), 1.0f);

    // The target changes between steps and the follower turns back from where it is: 1.0, 0.5,
    // 0.0. Only 0.2 then remains, less than a full step of 0.5, so the last move is cut short.
    follower.targetValue = -0.2f;
    follower.Step(0.1f);
    EXPECT_FLOAT_EQ(follower.CurrentValue(), 0.5f);
    follower.Step(0.1f);
    EXPECT_EQ(follower.CurrentValue(), 0.0f);
    follower.Step(0.1f);
    EXPECT_EQ(follower.CurrentValue(), -0.2f) << "never past the target";
}

TEST(SpeedCalculator, DirectAndUnknownTypesJumpToTheTarget) {
    // The cast yields a value outside the named types, which must behave like Direct.
    for (auto type : {SpeedCalculatorType::Direct, static_cast<SpeedCalculatorType>(17)}) {
        SpeedCalculator follower;
        follower.speedCalculatorType = type;
        // The follower is reused, so each jump starts from the previous target and covers both
        // rising and falling moves.
        for (float target : {3.0f, -8.5f, 0.25f}) {
            follower.targetValue = target;
            follower.Step(0.016f);
            EXPECT_EQ(follower.CurrentValue(), target);
        }
        SpeedCalculatorVector3 vector;
        vector.speedCalculatorType = type;
        vector.targetValue = {1, -2, 3};
        // A step of zero duration still reaches the target, so the jump does not depend on elapsed
        // time.
        vector.Step(0.0f);
        EXPECT_EQ(vector.CurrentValue(), Vec3(1, -2, 3));
    }
}

TEST(SpeedCalculator, SmoothDampApproachesWithoutPassing) {
    SpeedCalculator follower;
    follower.targetValue = 1.0f;
    float previous = 0.0f;
    // 300 frames at 60 per second are 5 s, ten times the default smoothTime.
    for (int frame = 0; frame < 300; ++frame) {
        follower.Step(1.0f / 60.0f);
        // A fatal assertion ends the test at the first bad frame instead of reporting every later
        // one too.
        ASSERT_LE(follower.CurrentValue(), 1.0f) << "frame " << frame;
        ASSERT_GE(follower.CurrentValue(), previous) << "frame " << frame;
        previous = follower.CurrentValue();
    }
    EXPECT_NEAR(follower.CurrentValue(), 1.0f, 1e-3f);

    // Roughly smoothTime to get most of the way: well started after 0.25 s, not there yet.
    SpeedCalculator fresh;
    fresh.targetValue = 1.0f;
    for (int frame = 0; frame < 15; ++frame) fresh.Step(1.0f / 60.0f);
    EXPECT_GT(fresh.CurrentValue(), 0.05f);
    EXPECT_LT(fresh.CurrentValue(), 0.95f);
}

TEST(SpeedCalculatorVector3, LinearMovesAlongTheLineAtSpeed) {
    SpeedCalculatorVector3 follower;
    follower.speedCalculatorType = SpeedCalculatorType::Linear;
    follower.targetValue = {3, 4, 0};
    // The distance is 5 and one step covers 0.5, a tenth of the way on each axis: (0.3, 0.4, 0).
    follower.Step(0.1f);
    EXPECT_FLOAT_EQ(follower.CurrentValue().x, 0.3f);
    EXPECT_FLOAT_EQ(follower.CurrentValue().y, 0.4f);
    EXPECT_EQ(follower.CurrentValue().z, 0.0f);
    // Counting starts at 1 because one step was already taken above.
    for (int i = 1; i < 10; ++i) follower.Step(0.1f);
    // Ten steps of 0.5 cover the distance of 5, up to the rounding of ten float additions.
    EXPECT_NEAR(glm::distance(follower.CurrentValue(), follower.targetValue), 0.0f, 1e-5f);
    // Whatever rounding left over is shorter than a full step, so this one lands exactly on the
    // target.
    follower.Step(0.1f);
    EXPECT_EQ(follower.CurrentValue(), Vec3(3, 4, 0)) << "then exactly on it";
    follower.Step(0.1f);
    EXPECT_EQ(follower.CurrentValue(), Vec3(3, 4, 0));
}

TEST(SpeedCalculatorVector3, SmoothDampNeverPassesTheTarget) {
    SpeedCalculatorVector3 follower;
    follower.targetValue = {2, -1, 0.5f};
    for (int frame = 0; frame < 300; ++frame) {
        follower.Step(1.0f / 30.0f);
        const Vec3 remaining = follower.targetValue - follower.CurrentValue();
        // The follower starts at the origin, so the target vector is also the direction of travel.
        // A negative dot product would mean the target has been passed; the small tolerance
        // absorbs rounding.
        ASSERT_GE(glm::dot(remaining, follower.targetValue), -1e-6f) << "frame " << frame;
    }
    EXPECT_NEAR(glm::distance(follower.CurrentValue(), follower.targetValue), 0.0f, 1e-3f);
}

TEST(SpeedCalculator, UpdateStepsByTheScaledFrameTime) {
    engine::Engine engine;
    SpeedCalculator follower;
    follower.speedCalculatorType = SpeedCalculatorType::Linear;
    follower.targetValue = 10.0f;

    // Frame has to run before Update, since it sets the frame time that Update reads.
    engine.Frame(0.1f);
    follower.Update();
    EXPECT_FLOAT_EQ(follower.CurrentValue(), 0.5f);

    // The scale is set before the frame it should affect. At zero the step has no duration, so the
    // value stays at 0.5.
    engine::Time::SetTimeScale(0.0f);
    engine.Frame(0.1f);
    follower.Update();
    EXPECT_FLOAT_EQ(follower.CurrentValue(), 0.5f) << "a paused game holds the follower";

    engine::Time::SetTimeScale(2.0f);
    engine.Frame(0.1f);
    follower.Update();
    // The scaled frame lasts 0.1 * 2 = 0.2 s, which at 5 per second adds 1.0 to the held 0.5.
    EXPECT_FLOAT_EQ(follower.CurrentValue(), 1.5f);
}
