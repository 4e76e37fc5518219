// The follow camera's geometry: where a camera that does not turn may stand so that balls are in
// view, and the goal that leads to the pieces ahead (apparatus, the sweeps of moving hazards) and
// keeps a near chaser in view, only as far as the figure allows.

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "game/gameplay/camera_system.h"

namespace {

using namespace Core::framing;
using engine::Vec3;

const Lens kTall = MakeLens(engine::Euler(Vec3(5.0f, 0.0f, 0.0f)), 55.0f, 390.0f / 844.0f, 0.1f);
const Lens kPhone = MakeLens(engine::Euler(Vec3(5.0f, 0.0f, 0.0f)), 55.0f, 720.0f / 1280.0f, 0.1f);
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

bool AllInView(std::span<const Ball> balls, Vec3 camera, const Lens& lens) {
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
        const std::vector<Piece> pieces{ahead};
        const Vec3 goal = Goal({figure, pieces, {}, hips}, kRig, *c.lens);
        EXPECT_TRUE(AllInView(figure, goal, *c.lens));
        EXPECT_EQ(InView(ahead[0], goal, *c.lens), c.shown);
        EXPECT_GE(goal.z, hips.z - kRig.maxDistance - 0.01f) << "never further back than the rig may stand";
    }
    // With nothing ahead, a tall screen stands back to show the level's width across.
    const Vec3 tall = Goal({figure, {}, {}, hips}, kRig, kTall);
    const Vec3 wide = Goal({figure, {}, {}, hips}, kRig, kWide);
    EXPECT_NEAR(wide.z, hips.z + kRig.followDistance.z, 0.5f);
    EXPECT_LT(tall.z, wide.z - 2.0f);
}

// A sweep in view is every place of the piece in view: the hull of its balls, sampled along each
// pair of them.
bool SweepInView(std::span<const Ball> sweep, Vec3 camera, const Lens& lens) {
    for (const Ball& a : sweep)
        for (const Ball& b : sweep)
            for (float t = 0.0f; t <= 1.0f; t += 0.125f)
                if (!InView({glm::mix(a.centre, b.centre, t), glm::mix(a.radius, b.radius, t)}, camera, lens))
                    return false;
    return true;
}

TEST(CameraGeometry, TheGoalShowsTheWholeSweepOfAMovingHazardAheadAsFarAsTheRigMayStandBack) {
    const Vec3 hips(10.0f, 4.0f, 0.0f);
    const std::vector<Ball> figure = Figure(hips);
    // A turning cross sweeps one ball about its pivot; a slider a ball at each end of its way.
    const std::vector<Ball> cross{{Vec3(16.0f, 9.0f, 0.0f), 5.0f}};
    const std::vector<Ball> bigCross{{Vec3(18.0f, 10.0f, 0.0f), 7.0f}};
    const std::vector<Ball> slider{{Vec3(17.0f, 2.0f, 0.0f), 1.9f}, {Vec3(17.0f, 16.0f, 0.0f), 1.9f}};
    const std::vector<Ball> huge{{Vec3(30.0f, 4.0f, 0.0f), 20.0f}};
    struct Case {
        const char* what;
        const std::vector<Ball>* sweep;
        const Lens* lens;
        bool whole;
    };
    for (const Case& c : {Case{"a turning cross, 9:16", &cross, &kPhone, true},
                          Case{"a big cross, wide screen", &bigCross, &kWide, true},
                          Case{"a big cross, too wide for a tall screen", &bigCross, &kTall, false},
                          Case{"a slider's way, tall screen", &slider, &kTall, true},
                          Case{"a slider's way under a bar", &slider, &kTallUnderABar, true},
                          Case{"a sweep too big for any view", &huge, &kTall, false}}) {
        SCOPED_TRACE(c.what);
        const std::vector<Piece> pieces{*c.sweep};
        const Vec3 goal = Goal({figure, pieces, {}, hips}, kRig, *c.lens);
        EXPECT_TRUE(AllInView(figure, goal, *c.lens)) << "the figure first, always";
        EXPECT_EQ(SweepInView(*c.sweep, goal, *c.lens), c.whole);
        EXPECT_GE(goal.z, hips.z - kRig.maxDistance - 0.01f);
        // Its ends alone would not do: the middle of the way is where it passes the figure's path.
        if (c.whole) {
            EXPECT_FALSE(SweepInView(*c.sweep, Goal({figure, {}, {}, hips}, kRig, *c.lens), *c.lens));
        }
    }
    // The nearest piece is the hazard: a ring further on, low down, is shown only while both fit.
    const std::vector<Ball> lowRing{{Vec3(14.0f, -13.0f, 0.0f), 0.6f}};
    const std::vector<Piece> crossThenRing{cross, lowRing};
    const Vec3 goal = Goal({figure, crossThenRing, {}, hips}, kRig, kPhone);
    EXPECT_TRUE(SweepInView(cross, goal, kPhone));
    EXPECT_FALSE(InView(lowRing[0], goal, kPhone));
    const std::vector<Piece> ringAlone{lowRing};
    EXPECT_TRUE(InView(lowRing[0], Goal({figure, ringAlone, {}, hips}, kRig, kPhone), kPhone)) << "it fits alone";
}

TEST(CameraGeometry, AChaserBehindIsShownOnceNearWhileTheFigureAndTheNextPieceComeFirst) {
    const Vec3 hips(10.0f, 4.0f, 0.0f);
    const std::vector<Ball> figure = Figure(hips);
    const std::vector<Ball> ring{{Vec3(14.0f, 8.0f, 0.0f), 0.6f}};
    const std::vector<Ball> cross{{Vec3(17.0f, 9.0f, 0.0f), 5.0f}};
    const std::vector<Piece> nothing;
    const std::vector<Piece> nearRing{ring};
    const std::vector<Piece> bigCross{cross};
    struct Case {
        const char* what;
        float behind;  // metres from the hips to the chaser's nearest part
        const std::vector<Piece>* ahead;
        const Lens* lens;
        bool shown;
    };
    for (const Case& c : {Case{"near, nothing ahead", 6.0f, &nothing, &kTall, true},
                          Case{"near, a ring ahead: both", 6.0f, &nearRing, &kTall, true},
                          Case{"as far as a tall screen takes it", 10.0f, &nothing, &kTall, true},
                          Case{"beyond the rig's reach", 25.0f, &nothing, &kTall, false},
                          Case{"near, but the next piece takes the room", 9.0f, &bigCross, &kPhone, false},
                          Case{"as near with room beside the piece", 9.0f, &bigCross, &kWide, true}}) {
        SCOPED_TRACE(c.what);
        const std::vector<Ball> chaser{{hips - Vec3(c.behind, 0.0f, 0.0f), 0.6f}};
        const Vec3 goal = Goal({figure, *c.ahead, chaser, hips}, kRig, *c.lens);
        EXPECT_TRUE(AllInView(figure, goal, *c.lens));
        EXPECT_EQ(InView(chaser[0], goal, *c.lens), c.shown);
        if (!c.ahead->empty()) {
            EXPECT_TRUE(SweepInView(c.ahead->front(), goal, *c.lens)) << "the next piece stays";
        }
        EXPECT_GE(goal.z, hips.z - kRig.maxDistance - 0.01f);
    }
}

TEST(CameraGeometry, HoldWithAddsEachPieceThatFitsWithinTheRigsReachAndLeavesOutTheRest) {
    const Vec3 hips(10.0f, 4.0f, 0.0f);
    const std::vector<Ball> figure = Figure(hips);
    const std::vector<Ball> slider{{Vec3(16.0f, 0.0f, 0.0f), 1.9f}, {Vec3(16.0f, 12.0f, 0.0f), 1.9f}};
    const std::vector<Ball> chaser{{Vec3(6.0f, 4.0f, 0.0f), 0.6f}};
    const std::vector<Ball> tooFar{{Vec3(60.0f, 4.0f, 0.0f), 0.6f}};
    const Vec3 near = hips + kRig.followDistance;
    ASSERT_FALSE(SweepInView(slider, near, kPhone));
    ASSERT_FALSE(InView(chaser[0], near, kPhone));

    const std::vector<Piece> all{slider, tooFar, chaser};
    const Vec3 held = HoldWith(near, figure, all, hips, kRig.maxDistance, kPhone);
    EXPECT_TRUE(AllInView(figure, held, kPhone));
    EXPECT_TRUE(SweepInView(slider, held, kPhone));
    EXPECT_TRUE(InView(chaser[0], held, kPhone)) << "a piece that does not fit is skipped, not the ones after it";
    EXPECT_FALSE(InView(tooFar[0], held, kPhone));
    EXPECT_GE(held.z, hips.z - kRig.maxDistance - 0.01f);
    // Nothing to add: the plain hold of the figure.
    EXPECT_EQ(HoldWith(near, figure, {}, hips, kRig.maxDistance, kPhone), Hold(near, figure, kPhone));
}

}  // namespace
