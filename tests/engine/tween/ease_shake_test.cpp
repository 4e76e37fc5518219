/*
 * Checks the easing curves against fixed values and runs shakes on real objects until they finish.
 * The ease tests call Evaluate directly and need no engine. The shake tests step an engine at 60
 * frames per second and compare the object's pose with its start, so their frame counts follow
 * from the duration: 0.5 s is 30 frames. The random swings come from the engine's seed, which is
 * why a run can be repeated exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/ease.h"
#include "engine/tween/shake.h"

using engine::Object;
using engine::Vec3;
namespace tween = engine::tween;
using tween::Ease;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Kept by hand: a new ease is not covered by the end point and clamping checks until it is listed
// here.
const std::vector<Ease> kAllEases = {
    Ease::Linear,      Ease::InQuad,     Ease::OutQuad,    Ease::InOutQuad,    Ease::InCubic,
    Ease::OutCubic,    Ease::InOutCubic, Ease::InSine,     Ease::OutSine,      Ease::InOutSine,
    Ease::InBack,      Ease::OutBack,    Ease::InOutBack,  Ease::InBounce,     Ease::OutBounce,
    Ease::InOutBounce, Ease::InElastic,  Ease::OutElastic, Ease::InOutElastic,
};

// The position after each frame of a shake, and where the object was once the shake had ended.
struct ShakeRun {
    std::vector<Vec3> positions;
    Vec3 end;
};

// One shake of a fresh engine seeded with `seed`, sampled every frame.
ShakeRun RunShake(uint64_t seed, tween::ShakeSettings settings) {
    engine::Engine engine(engine::EngineConfig{.seed = seed});
    Object& box = engine.CreateObject("Box");
    box.SetLocalPosition({2.0f, 3.0f, 4.0f});
    tween::Tween shake = tween::ShakePosition(box, settings);
    ShakeRun run;
    // The limit of 1000 frames turns a shake that does not end into a failed size check instead of
    // a hang.
    while (shake.IsActive() && run.positions.size() < 1000) {
        engine.Frame(kFrame);
        run.positions.push_back(box.LocalPosition());
    }
    run.end = box.LocalPosition();
    return run;
}

}  // namespace

TEST(Ease, EveryEaseStartsAtZeroEndsAtOneAndClampsItsInput) {
    for (Ease ease : kAllEases) {
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_NEAR(tween::Evaluate(ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(tween::Evaluate(ease, 1.0f), 1.0f, 1e-6f);
        // Exact equality is fair here: a clamped input leads to the very same calculation as the
        // end point.
        EXPECT_EQ(tween::Evaluate(ease, -3.0f), tween::Evaluate(ease, 0.0f));
        EXPECT_EQ(tween::Evaluate(ease, 2.0f), tween::Evaluate(ease, 1.0f));
    }
}

TEST(Ease, KnownValuesAlongTheWay) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The Out curves mirror the In curves: OutBounce at 0.5 is 0.765625, so InBounce there is 1 -
    // 0.765625 = 0.234375. InOut runs the In curve at half size over the first half, so
    // InOutBounce at 0.25 is half of that, 0.1171875. Back and Elastic leave the range 0..1 on the
    // way, so callers must not rely on it.
    const std::vector<Case> cases = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.25f, 0.578125f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::InOutElastic, 0.25f, -0.0078125f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(tween::Evaluate(c.ease, c.t), c.expected, 1e-5f)
            << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(Shake, ReturnsToItsStartStaysInItsAxesAndRepeatsWithTheSameSeed) {
    engine::log::SetPrinting(false);
    tween::ShakeSettings settings;
    settings.duration = 0.5f;
    settings.strength = Vec3(1.0f, 0.5f, 0.0f);
    settings.vibrato = 10;
    settings.randomness = 90.0f;

    const ShakeRun first = RunShake(7, settings);
    ASSERT_EQ(first.positions.size(), 30u);  // ends in the frame its half second is used up
    // Compared exactly, with no tolerance: the end must restore the stored start, since even a
    // tiny remainder would add up over repeated shakes.
    EXPECT_EQ(first.end, Vec3(2.0f, 3.0f, 4.0f));
    float largest = 0.0f;
    for (const Vec3& p : first.positions) {
        const Vec3 offset = p - Vec3(2.0f, 3.0f, 4.0f);
        EXPECT_LE(std::abs(offset.x), 1.0f + 1e-5f);
        EXPECT_LE(std::abs(offset.y), 0.5f + 1e-5f);
        EXPECT_EQ(offset.z, 0.0f);  // no strength on z: the shake stays in its plane
        largest = std::max(largest, glm::length(offset));
    }
    // Without this lower bound, a shake that left the box where it stood would pass the limits
    // above.
    EXPECT_GT(largest, 0.2f);  // it did shake

    // Each run builds a new engine, so an equal path shows that the seed alone decides the swings,
    // and the run with seed 8 shows that it is really used.
    const ShakeRun again = RunShake(7, settings);
    EXPECT_EQ(again.positions, first.positions);
    const ShakeRun otherSeed = RunShake(8, settings);
    EXPECT_NE(otherSeed.positions, first.positions);
    engine::log::SetPrinting(true);
}

TEST(Shake, FadeOutShrinksTheSwingsAndRotationAndScaleShakesReturnToo) {
    engine::log::SetPrinting(false);
    tween::ShakeSettings settings;
    settings.duration = 1.0f;
    settings.strength = Vec3(1.0f, 1.0f, 0.0f);
    settings.randomness = 0.0f;  // straight back and forth
    const ShakeRun faded = RunShake(3, settings);
    ASSERT_EQ(faded.positions.size(), 60u);
    auto offsetAt = [&](size_t frame) { return glm::length(faded.positions[frame] - Vec3(2.0f, 3.0f, 4.0f)); };
    // Direction changes every 6 frames; the swing at 0.1 s is larger than the one at 0.8 s.
    EXPECT_GT(offsetAt(5), offsetAt(47) + 0.3f);

    engine::Engine engine;
    Object& box = engine.CreateObject("Box");
    box.SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
    box.SetLocalScale(Vec3(2.0f));
    const engine::Quat startRotation = box.LocalRotation();
    tween::ShakeSettings turn;
    turn.duration = 0.5f;
    turn.strength = Vec3(0.0f, 0.0f, 20.0f);
    // Both shakes run on the same box at the same time, so this also shows that neither disturbs
    // the other's way back.
    tween::Tween rotation = tween::ShakeRotation(box, turn);
    tween::Tween scale = tween::ShakeScale(box, tween::ShakeSettings{.duration = 0.5f, .strength = Vec3(0.3f)});
    // Ten frames are a third of the way, when both must be visibly off their start; the 20 that
    // follow complete the 30 frames of the half second.
    engine.Frames(10, kFrame);
    EXPECT_NE(box.LocalRotation(), startRotation);
    EXPECT_NE(box.LocalScale(), Vec3(2.0f));
    engine.Frames(20, kFrame);
    EXPECT_FALSE(rotation.IsActive());
    EXPECT_FALSE(scale.IsActive());
    EXPECT_EQ(box.LocalRotation(), startRotation);
    EXPECT_EQ(box.LocalScale(), Vec3(2.0f));
    engine::log::SetPrinting(true);
}
