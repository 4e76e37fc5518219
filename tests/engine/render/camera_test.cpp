/*
 * These tests pin the camera's conversions between world, screen and ray, and the choice of the
 * main camera. AddCamera from the fixture places a camera by position and Euler angles, and most
 * expectations are worked out by hand from the field of view and the screen size. Screen points
 * have x and y in pixels from the bottom left, with z as the depth along the camera's forward
 * axis. The round-trip test then checks the two directions against each other at tilted angles,
 * where hand-made numbers would be hard to trust.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render_fixture.h"

using engine::Vec2;
using engine::Vec3;
using engine::render::Camera;

namespace {

class CameraTest : public render_test::HeadlessRender {};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST_F(CameraTest, WorldToScreenLandsOnTheExpectedPixel) {
    // Headless screen 1080x1920; 60 degrees vertical: tan(30) = 0.57735.
    Camera& camera = AddCamera({0, 0, -10});
    const float t = std::tan(glm::radians(30.0f));
    const float aspect = 1080.0f / 1920.0f;
    struct Case {
        Vec3 world;
        Vec3 screen;
    };
    // Half the view height at depth 10 is 10 * 0.57735 = 5.77 units, so one unit covers 960 / 5.77
    // = 166.3 pixels. Sideways gives the same 166.3, as the aspect narrows both the view and the
    // screen. The second case thus lands at x = 706.3. In the third, two units at depth 20 also
    // shift by 166.3.
    const Case cases[] = {
        {{0, 0, 0}, {540, 960, 10}},
        {{1, 0, 0}, {540 + 540 / (10 * t * aspect), 960, 10}},
        {{0, 2, 10}, {540, 960 + 960 * 2 / (20 * t), 20}},
        {{0, -1, 0}, {540, 960 - 960 / (10 * t), 10}},
    };
    for (const Case& c : cases) ExpectNear(camera.WorldToScreenPoint(c.world), c.screen, 0.01f, "world to screen");
}

TEST_F(CameraTest, RotatedCameraSeesAlongItsForward) {
    // Turned 90 degrees about y, the camera looks along +x; its right is -z.
    Camera& camera = AddCamera({0, 0, 0}, {0, 90, 0});
    const Vec3 ahead = camera.WorldToScreenPoint({5, 0, 0});
    ExpectNear(ahead, {540, 960, 5}, 0.01f, "a point on +x is at the centre");
    EXPECT_GT(camera.WorldToScreenPoint({5, 0, -1}).x, 540.0f) << "-z is to the right";
    EXPECT_LT(camera.WorldToScreenPoint({-5, 0, 0}).z, 0.0f) << "behind the camera the depth is negative";
}

TEST_F(CameraTest, ScreenToWorldAndBackRoundTrips) {
    Camera& camera = AddCamera({2, 3, -7}, {15, -30, 5});
    camera.fieldOfView = 45.0f;
    const Vec3 screens[] = {{0, 0, 1}, {1080, 1920, 50}, {123.5f, 1700, 0.5f}, {540, 960, 3}, {900, 20, 250}};
    for (const Vec3& s : screens) {
        const Vec3 world = camera.ScreenToWorldPoint(s);
        // The allowed pixel error grows with depth, from 0.02 up to depth 10 to 0.5 at depth 250,
        // because float rounding grows with the size of the world coordinates.
        ExpectNear(camera.WorldToScreenPoint(world), s, 0.02f * std::max(1.0f, s.z / 10.0f), "round trip");
        // The depth is the distance along the camera's forward axis.
        EXPECT_NEAR(glm::dot(world - camera.Owner().Position(), camera.Owner().Forward()), s.z, 1e-3f * s.z + 1e-4f);
    }
}

TEST_F(CameraTest, RayThroughTheCentreRunsAlongForwardFromTheNearPlane) {
    Camera& camera = AddCamera({1, 2, 3}, {20, 40, 0});
    const engine::render::Ray ray = camera.ScreenPointToRay({540, 960});
    ExpectNear(ray.direction, camera.Owner().Forward(), 1e-5f, "direction");
    ExpectNear(ray.origin, camera.Owner().Position() + camera.Owner().Forward() * camera.nearClipPlane, 1e-5f,
               "origin");

    // An off-centre ray passes through the world point of that pixel at any depth.
    const engine::render::Ray corner = camera.ScreenPointToRay({0, 1920});
    const Vec3 far = camera.ScreenToWorldPoint({0, 1920, 40});
    // With a unit direction, the length of this cross product is the distance from the point to
    // the ray's line, so zero means the point lies on it. The next check confirms the unit length
    // this relies on.
    EXPECT_NEAR(glm::length(glm::cross(far - corner.origin, corner.direction)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(corner.direction), 1.0f, 1e-6f);
}

TEST_F(CameraTest, ConversionsFollowTheScreenSizeTheWindowSets) {
    Camera& camera = AddCamera({0, 0, -10});
    engine.SetScreenSize({1280, 720});
    engine.Frame(1.0f / 60.0f);
    ExpectNear(camera.WorldToScreenPoint({0, 0, 0}), {640, 360, 10}, 0.01f, "centre of the new screen");
    const float t = std::tan(glm::radians(30.0f));
    // The new aspect is 1.78, so half the view width at depth 10 is 10.26 units and one unit moves
    // the point 62.4 pixels, to x = 702.4.
    EXPECT_NEAR(camera.WorldToScreenPoint({1, 0, 0}).x, 640 + 640 / (10 * t * 1280.0f / 720.0f), 0.01f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraElseTheFirstEnabled) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& first = AddCamera({0, 0, 0});
    Camera& second = AddCamera({0, 0, 0});
    EXPECT_EQ(Camera::Main(), &first);
    Camera& tagged = AddCamera({0, 0, 0}, {}, engine::render::kMainCameraTag);
    EXPECT_EQ(Camera::Main(), &tagged);
    // From here each step takes one candidate away by a different route: a disabled component, an
    // inactive owner and a destroyed object. None is restored, so the last check finds no camera
    // left.
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &first);
    first.Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(), &second);
    engine.Destroy(second.Owner());
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
