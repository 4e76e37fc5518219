// The follow camera's geometry: where a camera that does not turn may stand so that balls are in
// view, and the goal that leads to the apparatus ahead only as far as the figure allows.

#include <gtest/gtest.h>

#include <vector>

#include "game/gameplay/camera_system.h"

namespace {

using namespace Core::framing;
using engine::Vec3;

const Lens kTall = MakeLens(engine::Euler(Vec3(5.0f, 0.0f, 0.0f)), 55.0f, 390.0f / 844.0f, 0.1f);
const Lens kWide = MakeLens(engine::Euler(Vec3(5.0f, 0.0f, 0.0f)), 55.0f, 1920.0f / 1080.0f, 0.1f);
// A bar over the top third of the upper half.
const Lens kTallUnderABar = MakeLens(engine::Euler(Vec3(5.0f, 0.0f, 0.0f)), 55.0f, 390.0f / 844.0f, 0.1f, 0.3f);
const Rig kRig{Vec3(2.0f, 1.6f, -14.5f), 8.5f, 28.0f};

std::vector<Ball> Figure(Vec3 at) {
    std::vector<Ball> balls;
    for (const Vec3 part : {Vec3(0, 0.6f, 0), Vec3(0, 0, 0), Vec3(0.5f, -0.9f, 0.1f), Vec3(-0.8f, 0.8f, -0.2f)})
        balls.push_back({at + part, 0.3f});
    return balls;
}

bool AllInView(const std::vector<Ball>& balls, Vec3 camera, const Lens& lens) {
    for (const Ball& ball : balls)
        if (!InView(ball, camera, lens)) return false;
    return true;
}

TEST(CameraGeometry, HoldMovesTheCameraOnlyAsFarAsItTakesToShowTheWholeFigure) {
    const std::vector<Ball> figure = Figure(Vec3(10.0f, 4.0f, 0.0f));
    struct Case {
        const char* what;
        Vec3 camera;
        const Lens* lens;
    };
    for (const Case& c :
         {Case{"far to the left", Vec3(-5.0f, 4.0f, -15.0f), &kTall},
          Case{"far above", Vec3(10.0f, 30.0f, -15.0f), &kTall},
          Case{"too near to fit", Vec3(10.0f, 4.0f, -1.0f), &kTall}, Case{"behind it", Vec3(10.0f, 4.0f, 5.0f), &kWide},
          Case{"far below, under a bar at the top", Vec3(10.0f, -20.0f, -15.0f), &kTallUnderABar}}) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(AllInView(figure, c.camera, *c.lens));
        const Vec3 held = Hold(c.camera, figure, *c.lens);
        EXPECT_TRUE(AllInView(figure, held, *c.lens));
        // Barely: a step back towards where it was loses a part again.
        EXPECT_FALSE(AllInView(figure, held + (c.camera - held) * 0.05f, *c.lens));
    }
    // Below a bar the figure is held lower in the frame: the camera comes up further to keep it.
    const Vec3 low(10.0f, -20.0f, -15.0f);
    EXPECT_GT(Hold(low, figure, kTallUnderABar).y, Hold(low, figure, kTall).y + 1.0f);
    const Vec3 inView(10.5f, 4.5f, -16.0f);
    ASSERT_TRUE(AllInView(figure, inView, kTall));
    EXPECT_EQ(Hold(inView, figure, kTall), inView) << "a camera that shows it all stays";
}

TEST(CameraGeometry, TheGoalShowsTheApparatusAheadWhenItFitsAndTheFigureAlways) {
    const Vec3 hips(10.0f, 4.0f, 0.0f);
    const std::vector<Ball> figure = Figure(hips);
    struct Case {
        const char* what;
        Vec3 ahead;
        const Lens* lens;
        bool shown;
    };
    for (const Case& c : {Case{"a ring just ahead", Vec3(14.0f, 8.0f, 0.0f), &kTall, true},
                          Case{"a pillow far below ahead", Vec3(19.0f, 0.5f, 0.0f), &kTall, true},
                          Case{"a ring too far for a tall screen", Vec3(40.0f, 8.0f, 0.0f), &kTall, false},
                          Case{"the same ring on a wide one", Vec3(30.0f, 8.0f, 0.0f), &kWide, true}}) {
        SCOPED_TRACE(c.what);
        const std::vector<Ball> ahead{{c.ahead, 0.6f}};
        const Vec3 goal = Goal({figure, ahead, hips}, kRig, *c.lens);
        EXPECT_TRUE(AllInView(figure, goal, *c.lens));
        EXPECT_EQ(InView(ahead[0], goal, *c.lens), c.shown);
        EXPECT_GE(goal.z, hips.z - kRig.maxDistance - 0.01f) << "never further back than the rig may stand";
    }
    // With nothing ahead, a tall screen stands back to show the level's width across.
    const Vec3 tall = Goal({figure, {}, hips}, kRig, kTall);
    const Vec3 wide = Goal({figure, {}, hips}, kRig, kWide);
    EXPECT_NEAR(wide.z, hips.z + kRig.followDistance.z, 0.5f);
    EXPECT_LT(tall.z, wide.z - 2.0f);
}

}  // namespace
