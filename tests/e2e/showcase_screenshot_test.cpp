// The showcase scene drawn by Mesa's software renderer in a 720x1280 window, started as
// `--scene Showcase` starts it: every label on screen and clear of the others, the pieces drawn
// where the camera projects them, the cubes shown exactly while they are awake, and a ball
// dragged into the box with the input overlay reporting the drag.
// PH_SHOT_DIR=<folder> keeps the pictures there to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/input/drag_and_drop.h"
#include "tests/e2e/picture.h"
#include "tests/e2e/scene_lookup.h"
#include "tests/e2e/window_game.h"
#include "tests/support/window_shots.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
const char* const kScene = "Showcase";

using e2e::LooksLitFrom;
using e2e::Near;
using e2e::Picture;

const e2e::Rgb kBackground{34, 54, 94};  // the camera's clear colour

class ShowcasePicture : public test_support::WindowShotsTest {
protected:
    bool Start() { return StartGame(kWidth, kHeight, {}, false, kScene); }

    engine::Object& Find(const std::string& path) {
        engine::Object* object = e2e::FindObject(game->engine, kScene, path);
        EXPECT_NE(object, nullptr) << path;
        // A reference can't stand for a missing object, and ASSERT macros don't work in a function
        // that returns a value, so the throw ends the test.
        if (!object) throw std::runtime_error("no object " + path);
        return *object;
    }
    // Where the main camera draws an object's centre, in window pixels with y up.
    engine::Vec2 ScreenOf(const engine::Object& object) {
        const engine::Vec3 at = engine::render::Camera::Main()->WorldToScreenPoint(object.Position());
        return {at.x, at.y};
    }
    // The object's own material, lit, at its projected centre (most of a 5x5 patch).
    bool DrawnAt(const Picture& picture, const engine::Object& object) {
        const auto* look = object.GetComponent<engine::render::MeshRenderer>();
        // An object without its own renderer counts as not drawn, so callers name the child that
        // carries the mesh, such as Followers/Pursuer/Body.
        if (!look) return false;
        const engine::Vec2 at = ScreenOf(object);
        int matching = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                matching +=
                    LooksLitFrom(picture.At(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy), look->color);
        // 13 of the 25 pixels is the smallest majority, which leaves room for an edge or highlight
        // crossing the patch.
        return matching >= 13;
    }
    static bool BackgroundAt(const Picture& picture, engine::Vec2 at) {
        return Near(picture.At(static_cast<int>(at.x), static_cast<int>(at.y)), kBackground, 6);
    }
};

const char* const kLabels[] = {
    "Canvas/Title",
    "Canvas/DistanceActivationLabel",
    "Canvas/TweenerLabel",
    "Canvas/DragAndDropLabel",
    "Canvas/InputOverlayLabel",
    "Canvas/InfoText",
    "Canvas/DeltaMovementText",
    "Canvas/TotalMovementText",
    "Followers/Labels/TargetLabel",
    "Followers/Labels/FollowerLabel",
    "Followers/Labels/PursuerLabel",
    "Followers/Labels/NameTagLabel",
    "Followers/Labels/EnvironmentLabel",
    "MeshTools/MeshToolsUI/Panel/PictureLabel",
};

TEST_F(ShowcasePicture, EveryLabelIsOnScreenApartFromTheOthersAndEachSectionIsDrawnWhereItStands) {
    if (!Start()) {
        if (skipped) GTEST_SKIP() << "PH_NO_GL=1 and no GL context";
        return;
    }
    game->RunTo(2.0);
    const Picture picture = Shoot("showcase");
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);

    // Holds the labels checked so far. Comparing each new one with these covers every pair once,
    // 91 pairs for the 14 labels.
    std::vector<std::pair<std::string, engine::ui::Rect>> rects;
    for (const char* name : kLabels) {
        engine::Object& label = Find(name);
        const engine::ui::Rect r = label.GetComponent<engine::ui::RectTransform>()->ScreenRect();
        EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= kWidth && r.max.y <= kHeight) << name;
        EXPECT_FALSE(label.GetComponent<engine::ui::Text>()->text.empty()) << name;
        // Letters in it: pixels far from the clear colour along the rectangle's middle.
        int ink = 0;
        // Every column but only every second row is sampled. The tolerance of 40 is much wider
        // than BackgroundAt's 6, so faint tints of the background don't count as ink.
        for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x)
            for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); y += 2)
                ink += !Near(picture.At(x, y), kBackground, 40);
        EXPECT_GT(ink, 40) << name << " shows no letters";
        // Two rectangles are apart when one ends before the other begins on either axis; touching
        // edges pass.
        for (const auto& [other, o] : rects)
            EXPECT_TRUE(r.max.x <= o.min.x || o.max.x <= r.min.x || r.max.y <= o.min.y || o.max.y <= r.min.y)
                << name << " overlaps " << other;
        rects.emplace_back(name, r);
    }

    for (const char* path : {"DragAndDrop/Box", "DragAndDrop/Ball1", "DragAndDrop/Ball2", "DragAndDrop/Ball3",
                             "DistanceActivation/Reference", "TweenedPlatform/Platform", "Followers/Follower",
                             "Followers/Pursuer/Body", "Followers/NameTag/Face"})
        EXPECT_TRUE(DrawnAt(picture, Find(path))) << path;
    // Two seconds in the ball has passed the first cube: at least one cube sleeps, one is awake,
    // and the picture shows exactly the awake ones.
    int awake = 0;
    for (const char* path :
         {"DistanceActivation/Sleeper1", "DistanceActivation/Sleeper2", "DistanceActivation/Sleeper3"}) {
        engine::Object& cube = Find(path);
        // ActiveSelf adds 1 for an awake cube. A sleeping cube still has a position to project,
        // and there the background must show through.
        awake += cube.ActiveSelf();
        EXPECT_TRUE(cube.ActiveSelf() ? DrawnAt(picture, cube) : BackgroundAt(picture, ScreenOf(cube))) << path;
    }
    EXPECT_GE(awake, 1);
    EXPECT_LE(awake, 2);
}

TEST_F(ShowcasePicture, ABallDraggedIntoTheBoxGlidesInAndGoesAndTheOverlayReportsTheDrag) {
    if (!Start()) {
        if (skipped) GTEST_SKIP() << "PH_NO_GL=1 and no GL context";
        return;
    }
    game->RunTo(1.0);
    engine::Object& box = Find("DragAndDrop/Box");
    // A Ref rather than a plain reference, because the ball is destroyed during the test and the
    // Ref then tests false.
    engine::Ref<engine::Object> ball = &Find("DragAndDrop/Ball2");
    auto* selector = Find("DragAndDrop/Selector").GetComponent<Core::DragAndDropObjectSelector>();
    ASSERT_NE(selector, nullptr);
    auto& events = game->loop->Events();
    // Both points are taken before the press: the ball moves with the drag, and its old place is
    // needed again for the last check.
    const engine::Vec2 from = ScreenOf(*ball), to = ScreenOf(box);
    // Pushed events are handled by the next frame, so each push here is followed by one before its
    // result is read.
    events.PushMouseButtonDown(engine::input::kLeftMouseButton, from);
    game->Frame();
    EXPECT_EQ(Find("Canvas/InfoText").GetComponent<engine::ui::Text>()->text, "On tap");
    EXPECT_EQ(selector->SelectedObject.Get(), ball->GetComponent<Core::DragAndDropObject>());
    for (int step = 1; step <= 10; ++step) {
        // Moves a tenth of the way per frame: step 3 is at 0.3 of the path and step 10 lands
        // exactly on the box. The cast avoids integer division, which would give 0 until the last
        // step.
        events.PushMouseMove(from + (to - from) * (static_cast<float>(step) / 10.0f));
        game->Frame();
    }
    EXPECT_NE(Find("Canvas/TotalMovementText").GetComponent<engine::ui::Text>()->text,
              "Total movement is (0.00, 0.00, 0.00)");
    events.PushMouseButtonUp(engine::input::kLeftMouseButton, to);
    game->Frame();
    EXPECT_EQ(Find("Canvas/InfoText").GetComponent<engine::ui::Text>()->text, "On tap up");
    // The total is checked one frame after the release, once the overlay has had another update.
    game->Frame();
    EXPECT_EQ(Find("Canvas/TotalMovementText").GetComponent<engine::ui::Text>()->text,
              "Total movement is (0.00, 0.00, 0.00)");
    EXPECT_TRUE(ball) << "it glides into the box first";
    // RunTo takes an absolute time, so the wait for the glide is added to the current one.
    game->RunTo(game->Time() + 0.7);
    EXPECT_FALSE(ball) << "consumed once the glide has ended";
    // The consumed ball has also left the selector's list, leaving the other two.
    EXPECT_EQ(selector->objectsToSelect.size(), 2u);
    const Picture picture = Shoot("showcase-dropped");
    // The pointer's starting point must now show the clear colour, so the ball isn't still drawn
    // there.
    EXPECT_TRUE(BackgroundAt(picture, from)) << "nothing left where the ball was";
}

}  // namespace
