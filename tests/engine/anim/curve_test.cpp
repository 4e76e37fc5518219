/*
 * Checks the curve arithmetic alone, with no engine or animator: interpolation between keys,
 * behaviour outside their range, the ready-made curve shapes, key order and the report of bad
 * keys. Keys are written as time, value, arriving tangent, leaving tangent. Expected values follow
 * from the cubic Hermite formula and can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/anim/animation_curve.h"

using engine::anim::AnimationCurve;
using engine::anim::Keyframe;
using engine::anim::WrapMode;

namespace {

struct Sample {
    float time;
    float expected;
};

void ExpectSamples(const AnimationCurve& curve, std::initializer_list<Sample> samples) {
    for (const Sample& s : samples) EXPECT_NEAR(curve.Evaluate(s.time), s.expected, 1e-5f) << "at time " << s.time;
}

}  // namespace

TEST(AnimationCurve, EmptyIsZeroAndOneKeyIsConstant) {
    const AnimationCurve empty;
    ExpectSamples(empty, {{-1.0f, 0.0f}, {0.0f, 0.0f}, {5.0f, 0.0f}});
    EXPECT_TRUE(empty.Problem().empty());

    // With a single key there is no segment to shape, so its tangents of 3 have no effect.
    const AnimationCurve one({{2.0f, 7.0f, 3.0f, 3.0f}});
    ExpectSamples(one, {{-10.0f, 7.0f}, {2.0f, 7.0f}, {10.0f, 7.0f}});
}

TEST(AnimationCurve, PassesThroughKeysAndClampsOutsideTheirRange) {
    // The wrap modes are left at their defaults, which hold the first and last values outside the
    // keys.
    const AnimationCurve curve({{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 3.0f, 0.0f, 0.0f}, {3.0f, -1.0f, 0.0f, 0.0f}});
    ExpectSamples(curve, {{0.0f, 1.0f}, {1.0f, 3.0f}, {3.0f, -1.0f}, {-0.5f, 1.0f}, {4.0f, -1.0f}, {100.0f, -1.0f}});
    EXPECT_FLOAT_EQ(curve.StartTime(), 0.0f);
    EXPECT_FLOAT_EQ(curve.EndTime(), 3.0f);
}

TEST(AnimationCurve, TangentsShapeTheHermiteSegment) {
    // h10 * span * outTangent + h01 * value at s = 0.5: 0.125 * 2 + 0.5.
    const AnimationCurve steep({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    EXPECT_NEAR(steep.Evaluate(0.5f), 0.75f, 1e-6f);
    // An arriving tangent pulls the other way: h11 = -0.125 at s = 0.5.
    const AnimationCurve late({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 2.0f, 0.0f}});
    EXPECT_NEAR(late.Evaluate(0.5f), 0.25f, 1e-6f);
    // The span scales the tangent: the same slope over two seconds.
    const AnimationCurve wide({{0.0f, 0.0f, 0.0f, 1.0f}, {2.0f, 2.0f, 1.0f, 0.0f}});
    // Time 0.5 is a quarter of the span: 0.15625 * 2 + 0.140625 * 2 - 0.046875 * 2 = 0.5. Tangents
    // not multiplied by the span would give 0.40625.
    EXPECT_NEAR(wide.Evaluate(0.5f), 0.5f, 1e-6f);  // slope 1 at both ends and a rise of 2: a line
}

TEST(AnimationCurve, LinearEaseInOutAndConstantConstructors) {
    ExpectSamples(AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f),
                  {{0.25f, 0.25f}, {0.5f, 0.5f}, {0.9f, 0.9f}, {1.5f, 1.0f}});
    // Falls by 5 per second from 10 at time 1, so 2.5 is reached 1.5 s later.
    ExpectSamples(AnimationCurve::Linear(1.0f, 10.0f, 3.0f, 0.0f), {{1.0f, 10.0f}, {2.0f, 5.0f}, {2.5f, 2.5f}});

    const AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    // Flat tangents reduce the blend to 3s² - 2s³: at s = 0.25 that is 0.1875 - 0.03125 = 0.15625.
    ExpectSamples(ease, {{0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}});
    // Flat at the ends: far slower than linear near them.
    EXPECT_LT(ease.Evaluate(0.01f), 0.001f);
    EXPECT_GT(ease.Evaluate(0.99f), 0.999f);

    ExpectSamples(AnimationCurve::Constant(0.0f, 2.0f, 4.0f), {{-1.0f, 4.0f}, {1.0f, 4.0f}, {3.0f, 4.0f}});
    // A zero-length range gives the end value rather than a division by zero.
    ExpectSamples(AnimationCurve::Linear(1.0f, 0.0f, 1.0f, 5.0f), {{0.0f, 5.0f}, {1.0f, 5.0f}});
}

TEST(AnimationCurve, TwoKeysAtOneTimeMakeAStep) {
    const AnimationCurve step(
        {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 5.0f, 0.0f, 0.0f}, {2.0f, 5.0f, 0.0f, 0.0f}});
    // At the shared time the later key wins, and just before it the curve is still at the earlier
    // value.
    ExpectSamples(step, {{0.99f, 0.0f}, {1.0f, 5.0f}, {1.5f, 5.0f}});
}

TEST(AnimationCurve, WrapModesRepeatTheKeyRange) {
    AnimationCurve loop = AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 2.0f);
    loop.postWrapMode = WrapMode::Loop;
    loop.preWrapMode = WrapMode::Loop;
    // The range is 2 s long, so 5.0 wraps to 1.0, and -0.5 counts back from the end to 1.5.
    ExpectSamples(loop, {{2.5f, 0.5f}, {5.0f, 1.0f}, {-0.5f, 1.5f}});

    AnimationCurve pingPong = AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 2.0f);
    pingPong.postWrapMode = WrapMode::PingPong;
    // Past the end the curve runs backwards: 2.5 is 0.5 beyond, so it reads 1.5. At 4.0 it is back
    // at the start and turns forward again.
    ExpectSamples(pingPong, {{2.5f, 1.5f}, {4.0f, 0.0f}, {4.5f, 0.5f}, {-1.0f, 0.0f}});  // pre stays clamped
}

TEST(AnimationCurve, AddKeyKeepsTimeOrderAndConstructorSorts) {
    AnimationCurve curve;
    // The keys arrive last, first, middle, so both insertion at the front and insertion between
    // two keys are covered.
    curve.AddKey({1.0f, 10.0f, 0.0f, 0.0f});
    curve.AddKey({0.0f, 0.0f, 0.0f, 0.0f});
    curve.AddKey({0.5f, 5.0f, 0.0f, 0.0f});
    ASSERT_EQ(curve.keys.size(), 3u);
    EXPECT_FLOAT_EQ(curve.keys[0].time, 0.0f);
    EXPECT_FLOAT_EQ(curve.keys[1].time, 0.5f);
    EXPECT_FLOAT_EQ(curve.keys[2].time, 1.0f);
    EXPECT_TRUE(curve.Problem().empty());

    const AnimationCurve sorted({{1.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}});
    EXPECT_FLOAT_EQ(sorted.keys.front().time, 0.0f);
}

TEST(AnimationCurve, ProblemNamesTheKeyAtFault) {
    AnimationCurve unsorted;
    // Filling the field directly skips the sorting that the constructor and AddKey do, which is
    // how keys can end up out of order.
    unsorted.keys = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.8f, 1.0f, 0.0f, 0.0f}, {0.5f, 2.0f, 0.0f, 0.0f}};
    const std::string problem = unsorted.Problem();
    EXPECT_NE(problem.find("key 2 (time 0.5) comes before key 1 (time 0.8)"), std::string::npos) << problem;

    AnimationCurve notANumber;
    // Times are in order here; the infinite value alone makes key 1 a problem.
    notANumber.keys = {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, std::numeric_limits<float>::infinity(), 0.0f, 0.0f}};
    EXPECT_NE(notANumber.Problem().find("key 1"), std::string::npos);
}
