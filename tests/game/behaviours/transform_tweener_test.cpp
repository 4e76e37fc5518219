/*
 * Steps a tweener frame by frame and compares the pose with start + (goal - start) * ratio, where
 * the ratio is elapsed time over duration. MakeTween itself leaves the object at ratio 0, later
 * frames move it on, and the last pose lies just short of the goal. The fixture runs one frame
 * before each test, so the tweener is already set up when a tween starts. Frames of 1/60 s keep
 * the expected numbers easy to work out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/behaviours/transform_tweener.h"

namespace {

using engine::Object;
using engine::Quat;
using engine::Vec3;
constexpr float kFrame = 1.0f / 60.0f;
const Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

struct TransformTweenerTest : ::testing::Test {
    engine::Engine engine;
    Object* object = nullptr;
    Core::TransformTweener* tweener = nullptr;

    TransformTweenerTest() {
        engine::log::SetPrinting(false);
        object = &engine.CreateScene("Level").CreateObject("Platform");
        tweener = &object->AddComponent<Core::TransformTweener>();
        engine.Frame(kFrame);
    }
    // Printing is a shared switch that outlives the fixture, so it is turned back on for the tests
    // that follow.
    ~TransformTweenerTest() override { engine::log::SetPrinting(true); }
    void Frames(int count) { engine.Frames(count, kFrame); }
};

// Starts a tween from its first Update, as a control bound to the tweener would.
class TweenStarter : public engine::Component {
public:
    Core::TransformTweener* tweener = nullptr;
    Quat goal{1.0f, 0.0f, 0.0f, 0.0f};
    float startX = -1.0f;  // where the object stood when that frame ended

protected:
    void Update() override {
        // A negative startX means nothing is recorded yet. The first Update starts the tween,
        // LateUpdate of the same frame records x, and later Updates return here, since another
        // MakeTween would restart the motion from the current pose.
        if (startX >= 0.0f) return;
        tweener->MakeTween(Vec3(60, 0, 0), goal, 1.0f, engine::Space::World);
    }
    void LateUpdate() override {
        if (startX < 0.0f) startX = Owner().Position().x;
    }
};

TEST_F(TransformTweenerTest, ASecondOfTweenAppliesSixtyPosesFromRatioZeroToJustBelowOne) {
    const Quat turned = engine::Euler({0, 90, 0});
    for (const bool fromUpdate : {false, true}) {
        SCOPED_TRACE(fromUpdate ? "started in an Update" : "started between frames");
        // Both rounds share one object, so the pose the first round left behind has to be cleared.
        object->SetPosition(Vec3(0.0f));
        object->SetRotation(kIdentity);
        std::vector<float> poses;
        if (fromUpdate) {
            auto& starter = object->AddComponent<TweenStarter>();
            starter.tweener = tweener;
            starter.goal = turned;
            Frames(1);
            poses.push_back(starter.startX);
            engine.Destroy(starter);
        } else {
            tweener->MakeTween(Vec3(60, 0, 0), turned, 1.0f, engine::Space::World);
            poses.push_back(object->Position().x);
        }
        EXPECT_EQ(poses.front(), 0.0f) << "ratio 0 in the frame of the call";
        // Ninety frames outlast the tween of sixty. A pose is stored just when x changes, so
        // frames at rest add nothing to the count.
        for (int i = 0; i < 90; ++i) {
            Frames(1);
            if (object->Position().x != poses.back()) poses.push_back(object->Position().x);
        }
        // 60 steps of 1/60 s may add up to a hair under a second: one more pose just short of the goal.
        ASSERT_GE(poses.size(), 60u);
        ASSERT_LE(poses.size(), 61u);
        // 60 units over 60 frames: pose k stands at 60 * k / 60 = k.
        for (size_t k = 0; k < 60; ++k) EXPECT_NEAR(poses[k], static_cast<float>(k), 1e-3f) << k;
        EXPECT_LT(poses.back(), 60.0f) << "no final step at ratio 1";
        const float turn = engine::ToEuler(object->Rotation()).y;
        // At ratio 59/60 the turn is short of 90 degrees by at most about 1.5 degrees, which the
        // tolerance of 1.6 admits.
        EXPECT_NEAR(turn, 90.0f, 1.6f) << "turned with the last ratio, 59/60 or a hair under 1";
    }
}

// A duration of zero is not an instant jump: the object stays where it was, and the goal is never
// taken on.
TEST_F(TransformTweenerTest, ATweenOfNoTimeDoesNotMoveTheObject) {
    object->SetPosition({1, 2, 3});
    tweener->MakeTween(Vec3(60, 0, 0), kIdentity, 0.0f, engine::Space::World);
    Frames(5);
    EXPECT_EQ(object->Position(), Vec3(1, 2, 3));
}

TEST_F(TransformTweenerTest, ASecondTweenHalfWayStartsFromTheHalfWayPose) {
    tweener->MakeTween(Vec3(60, 0, 0), kIdentity, 1.0f, engine::Space::World);
    Frames(30);
    ASSERT_NEAR(object->Position().x, 30.0f, 1e-3f);
    tweener->MakeTween(Vec3(0, 60, 0), kIdentity, 1.0f, engine::Space::World);
    EXPECT_NEAR(glm::distance(object->Position(), Vec3(30, 0, 0)), 0.0f, 1e-3f) << "the new tween's ratio 0";
    // The second tween runs from (30, 0, 0) to (0, 60, 0), so ratio 0.5 gives (15, 30, 0).
    Frames(30);
    EXPECT_NEAR(glm::distance(object->Position(), Vec3(15, 30, 0)), 0.0f, 1e-3f)
        << "half-way from (30, 0, 0), not from the first tween's start";
    Frames(60);
    // The last ratio may be 59/60, which leaves x at 30 * 1/60 = 0.5, hence the tolerance of 0.6.
    EXPECT_NEAR(object->Position().x, 0.0f, 0.6f) << "the first tween no longer pulls";
}

TEST_F(TransformTweenerTest, AMovingTargetIsFollowedFromTheFixedStartPose) {
    object->SetPosition({0, 1, 0});
    Object& target = engine.ActiveScene()->CreateObject("Goal");
    target.SetPosition({12, 1, 0});
    target.SetRotation(engine::Euler({0, 0, 90}));
    tweener->MakeTween(target, 1.0f);
    for (int k = 1; k < 60; ++k) {
        // Moved before the frame runs, so the tween of frame k sees the new goal. At k = 30 the
        // goal is (42, 16, 0) and the pose, half-way from (0, 1, 0), is (21, 8.5, 0).
        target.SetPosition({12.0f + static_cast<float>(k), 1.0f + 0.5f * static_cast<float>(k), 0});
        Frames(1);
        const float ratio = static_cast<float>(k) / 60.0f;
        const Vec3 want = Vec3(0, 1, 0) + (target.Position() - Vec3(0, 1, 0)) * ratio;
        ASSERT_NEAR(glm::distance(object->Position(), want), 0.0f, 1e-3f) << "frame " << k;
        // A quaternion and its negation are the same rotation, so the dot product is compared by
        // its absolute value.
        ASSERT_NEAR(glm::abs(glm::dot(object->Rotation(), Core::Nlerp(kIdentity, target.Rotation(), ratio))), 1.0f,
                    1e-4f);
    }
}

TEST_F(TransformTweenerTest, InLocalSpaceThePoseIsTheLocalOneAndAtTimeScaleZeroNothingAdvances) {
    Object& parent = engine.ActiveScene()->CreateObject("Carrier");
    parent.SetPosition({100, 0, 0});
    object->SetParent(&parent, /*worldPositionStays=*/false);
    tweener->MakeTween(Vec3(0, 6, 0), kIdentity, 1.0f, engine::Space::Self);
    Frames(30);
    // Half of the 6 local units are done after 30 of 60 frames, while the parent's offset of 100
    // stays out of the tween.
    EXPECT_NEAR(glm::distance(object->LocalPosition(), Vec3(0, 3, 0)), 0.0f, 1e-3f);
    EXPECT_NEAR(object->Position().x, 100.0f, 1e-3f);

    engine::Time::SetTimeScale(0.0f);
    Frames(1);  // the step of this frame still adds the last frame's time
    const Vec3 held = object->LocalPosition();
    Frames(60);
    EXPECT_EQ(object->LocalPosition(), held);
    engine::Time::SetTimeScale(1.0f);
    Frames(10);
    // A greater y shows that the tween was paused with its elapsed time kept, not dropped.
    EXPECT_GT(object->LocalPosition().y, held.y) << "and goes on when time runs again";
}

}  // namespace
