/*
 * Checks which virtual camera a brain makes live, how it copies that view to the real camera and
 * how it blends when the choice changes. The tests run one frame to settle a first view, change a
 * priority, an enabled state or a position, then step frames of a sixtieth of a second and read
 * the real camera. Expected mixes follow from the number of frames stepped, so adding or dropping
 * a frame shifts the results after it.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/math.h"
#include "vcam_fixture.h"

using engine::Vec3;
using engine::vcam::BlendStyle;
using engine::vcam::CameraBrain;
using vcam_test::kFrame;
using vcam_test::VcamTest;

namespace {

// Compares axis by axis, so a failure shows which component is off.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(VcamTest, BrainShowsTheLiveCameraOfHighestPriorityAndOnATieTheOneEnabledLast) {
    auto& low = AddVcam("Low", 10, {1, 0, 0}, 40.0f);
    auto& high = AddVcam("High", 12, {2, 0, 0}, 50.0f);
    auto& tie = AddVcam("Tie", 12, {3, 0, 0}, 70.0f);

    engine.Frame(kFrame);
    EXPECT_EQ(brain->ActiveVirtualCamera(), &tie) << "equal priority: the most recently enabled wins";
    ExpectNear(CameraPosition(), {3, 0, 0});
    EXPECT_FLOAT_EQ(camera->fieldOfView, 70.0f);
    EXPECT_FALSE(brain->IsBlending()) << "the first view is a cut";

    // Positions are read one frame after the live camera changes, when a timed blend would still
    // show a mix, so the rest of the test runs with cuts.
    brain->defaultBlend.style = BlendStyle::Cut;
    high.Owner().SetActive(false);
    high.Owner().SetActive(true);  // re-enabled: now the most recent of the two
    engine.Frame(kFrame);
    EXPECT_EQ(brain->ActiveVirtualCamera(), &high);

    tie.SetEnabled(false);
    high.SetEnabled(false);
    engine.Frame(kFrame);
    EXPECT_EQ(brain->ActiveVirtualCamera(), &low) << "disabled cameras are not live";
    ExpectNear(CameraPosition(), {1, 0, 0});

    low.SetEnabled(false);
    engine.Frame(kFrame);
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
    SCOPED_TRACE("with nothing live the real camera stays put");
    ExpectNear(CameraPosition(), {1, 0, 0});
}

TEST_F(VcamTest, ChangeOfLiveCameraBlendsLinearlyOverTheDefaultBlendTime) {
    auto& from = AddVcam("From", 10, {0, 0, 0}, 40.0f);
    auto& to = AddVcam("To", 5, {6, 0, 0}, 100.0f);
    brain->defaultBlend = {BlendStyle::Linear, 0.5f};  // 30 frames
    engine.Frame(kFrame);
    ASSERT_EQ(brain->ActiveVirtualCamera(), &from);

    to.priority = 20;
    engine.Frame(kFrame);  // the change is seen: the blend starts at the old view
    EXPECT_EQ(brain->ActiveVirtualCamera(), &to);
    EXPECT_TRUE(brain->IsBlending());
    ExpectNear(CameraPosition(), {0, 0, 0});

    engine.Frames(15, kFrame);
    // Fifteen of 30 frames give a progress of 0.5, so x is 0 + 0.5 * 6 = 3 and the field of view
    // is 40 + 0.5 * 60 = 70.
    EXPECT_NEAR(brain->BlendProgress(), 0.5f, 1e-4f);
    ExpectNear(CameraPosition(), {3, 0, 0});
    EXPECT_NEAR(camera->fieldOfView, 70.0f, 1e-3f);

    // The end is checked from both sides: after 15 + 14 = 29 frames the blend still runs, and one
    // more frame finishes it.
    engine.Frames(14, kFrame);
    EXPECT_TRUE(brain->IsBlending()) << "29 of 30 frames";
    engine.Frame(kFrame);
    EXPECT_FALSE(brain->IsBlending());
    ExpectNear(CameraPosition(), {6, 0, 0});
    EXPECT_FLOAT_EQ(camera->fieldOfView, 100.0f);
}

TEST_F(VcamTest, BlendFollowsAMovingOutgoingCameraAndRotatesAlongTheShortArc) {
    auto& from = AddVcam("From", 10, {0, 0, 0});
    auto& to = AddVcam("To", 5, {4, 0, 0});
    to.Owner().SetEulerAngles({0, 90, 0});
    brain->defaultBlend = {BlendStyle::Linear, 1.0f};
    engine.Frame(kFrame);
    to.priority = 20;
    engine.Frame(kFrame);

    // The outgoing camera moves after the blend has begun. At half weight its height of 2 adds 1
    // to the view; a view stored at the start of the blend would leave y at 0.
    from.Owner().SetPosition({0, 2, 0});
    engine.Frames(30, kFrame);  // half way
    ExpectNear(CameraPosition(), {2, 1, 0});
    EXPECT_NEAR(glm::degrees(glm::angle(camera->Owner().Rotation())), 45.0f, 1e-2f);
}

TEST_F(VcamTest, CutStyleOrZeroTimeSwitchesAtOnce) {
    // The cut carries a time of 2 s that must have no effect, and the linear blend has no duration
    // over which progress could be measured.
    for (auto blend : {engine::vcam::CameraBlendDefinition{BlendStyle::Cut, 2.0f},
                       engine::vcam::CameraBlendDefinition{BlendStyle::Linear, 0.0f}}) {
        SCOPED_TRACE(static_cast<int>(blend.style));
        auto& a = AddVcam("A", 30, {0, 0, 0});
        auto& b = AddVcam("B", 29, {5, 0, 0});
        brain->defaultBlend = blend;
        engine.Frame(kFrame);
        b.priority = 31;
        engine.Frame(kFrame);
        EXPECT_FALSE(brain->IsBlending());
        ExpectNear(CameraPosition(), {5, 0, 0});
        // Both passes share one scene, so the pair has to go: the old B at priority 31 would
        // outrank the next A at 30.
        engine.Destroy(a.Owner());
        engine.Destroy(b.Owner());
    }
}

TEST_F(VcamTest, BlendCutShortByAnotherStartsFromWhatTheScreenShows) {
    auto& a = AddVcam("A", 10, {0, 0, 0});
    auto& b = AddVcam("B", 5, {10, 0, 0});
    auto& c = AddVcam("C", 5, {0, 10, 0});
    brain->defaultBlend = {BlendStyle::Linear, 1.0f};
    engine.Frame(kFrame);
    b.priority = 20;
    engine.Frame(kFrame);
    engine.Frames(30, kFrame);
    const Vec3 midway = CameraPosition();
    ExpectNear(midway, {5, 0, 0});

    c.priority = 30;
    engine.Frame(kFrame);
    {
        SCOPED_TRACE("no jump back to A or on to B");
        ExpectNear(CameraPosition(), midway);
    }
    engine.Frames(30, kFrame);
    // Half way from the interrupted view (5, 0, 0) to C at (0, 10, 0). Starting again from A would
    // give (0, 5, 0), and from B (5, 5, 0).
    ExpectNear(CameraPosition(), {2.5f, 5, 0});
    (void)a;
}

TEST_F(VcamTest, FollowAndLookAtTargetsPlaceAndTurnTheView) {
    auto& vcam = AddVcam("Follower", 10, {100, 100, 100});
    engine::Object& body = scene->CreateObject("Body");
    body.SetPosition({1, 2, 3});
    engine::Object& focus = scene->CreateObject("Focus");
    focus.SetPosition({1, 2, 13});
    vcam.follow = &body;
    vcam.followOffset = {0, 0, -5};
    vcam.lookAt = &focus;
    // The own position of (100, 100, 100) and this half turn are there to be overruled by the two
    // targets.
    vcam.Owner().SetEulerAngles({0, 180, 0});

    engine.Frame(kFrame);
    // The body's z of 3 plus the offset of -5 gives -2. The focus shares the body's x and y, so
    // the view looks straight along +z.
    ExpectNear(CameraPosition(), {1, 2, -2});
    ExpectNear(camera->Owner().Forward(), {0, 0, 1});

    body.SetPosition({4, 2, 3});
    engine.Frame(kFrame);
    ExpectNear(CameraPosition(), {4, 2, -2});
    // From (4, 2, -2) to the focus at (1, 2, 13) is (-3, 0, 15), so the direction is worked out
    // from the new position, within the same frame.
    ExpectNear(camera->Owner().Forward(), glm::normalize(Vec3(-3, 0, 15)));
}

}  // namespace
